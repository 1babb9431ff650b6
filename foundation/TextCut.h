#pragma once
// The QString side of foundation/core/WholeCharacters.h: texts of the windows cut to a length
// without cutting a character in two, and a text mended where something else did.
#include <QString>
#include <algorithm>
#include <QStringView>

#include "foundation/core/WholeCharacters.h"

namespace vemar {

inline std::u16string_view Units(QStringView text)
{
    return {text.utf16(), static_cast<size_t>(text.size())};
}

// The first `units` code units of the text (all of it when shorter), one less where the last of
// them is the first half of a surrogate pair.
inline QString LeftWhole(const QString& text, qsizetype units)
{
    return text.left(static_cast<qsizetype>(WholeCharacterLength(Units(text), static_cast<size_t>(std::max<qsizetype>(0, units)))));
}

// Takes out every half of a surrogate pair that stands without its other half; how many units
// before `position` went is taken from it. True when anything went.
inline bool DropLoneSurrogates(QString& text, int& position)
{
    bool dropped = false;
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text.at(i).unicode();
        const bool paired = IsHighSurrogate(c) ? i + 1 < text.size() && IsLowSurrogate(text.at(i + 1).unicode())
                                               : !IsLowSurrogate(c);
        if (paired) {
            i += IsHighSurrogate(c) ? 2 : 1;
            continue;
        }
        text.remove(i, 1);
        if (i < position) --position;
        dropped = true;
    }
    return dropped;
}

} // namespace vemar
