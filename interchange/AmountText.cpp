// Reading amounts of imported files (AmountText.h).
#include "interchange/AmountText.h"

#include "foundation/core/NumberText.h"

namespace ExportUtils {

namespace {

bool IsAmountDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsThousandsSeparator(char16_t c)
{
    return c == u'.' || c == u',' || c == u'\'' || c == u' ' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2019';
}

// Whether the separator at `at` stands between digits as a thousands separator: after a digit,
// before the decimal character, followed by exactly three digits.
bool IsGroupingAt(std::u16string_view text, size_t at, bool decimalSeen)
{
    if (decimalSeen || at == 0 || !IsAmountDigit(text[at - 1])) return false;
    size_t digits = 0;
    for (size_t k = at + 1; k < text.size() && IsAmountDigit(text[k]); ++k) ++digits;
    return digits == 3;
}

} // namespace

std::optional<double> ReadAmountWith(std::u16string_view text, char16_t decimal)
{
    bool decimalSeen = false;
    bool exponent = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsAmountDigit(c)) continue;
        if (c == decimal) {
            decimalSeen = true;
            continue;
        }
        const bool digitBefore = i > 0 && IsAmountDigit(text[i - 1]);
        const bool digitAfter = i + 1 < text.size() && IsAmountDigit(text[i + 1]);
        if (c == u'e' || c == u'E') {
            // An exponent ("1.5E-05", "2e3") is read by the number reading; after it only its digits.
            if (digitBefore && !exponent) exponent = true;
            continue;
        }
        if (c == u'.' || c == u',') {
            // A point or comma beside a digit is a decimal mark or a thousands separator: never dropped.
            if ((digitBefore || digitAfter) && !IsGroupingAt(text, i, decimalSeen)) return std::nullopt;
            continue;
        }
        if (digitBefore && digitAfter) {
            if (exponent && (c == u'-' || c == u'+')) continue;
            if (!IsThousandsSeparator(c) || !IsGroupingAt(text, i, decimalSeen)) return std::nullopt;
        }
    }
    return TryParseNumberWith(text, decimal);
}

} // namespace ExportUtils
