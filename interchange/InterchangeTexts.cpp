/*
 * Looks each text up through Localization by its id, passing the English wording along, and builds
 * line-numbered messages from the results.
 */
#include "interchange/InterchangeTexts.h"

#include "foundation/core/Localization.h"

namespace ExportUtils {

std::u16string Text(const TextId& text) { return Localization::Translate(text.id, text.english); }

std::u16string LineMessage(uint32_t line, const TextId& text)
{
    return Text(kTextLine) + u" " + Decimal(line) + u": " + Text(text);
}

std::u16string Decimal(uint64_t value)
{
    std::u16string out;
    // Runs at least once, so 0 gives "0"; 42 grows as "2", then "42".
    do {
        out.insert(out.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return out;
}

} // namespace ExportUtils
