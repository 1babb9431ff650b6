#pragma once
// The number and date formats of a Qt locale in the form the text functions of foundation_core use.
#include <QLocale>

#include "foundation/core/FormatSettings.h"

namespace Settings {

// Separators (0 when the locale has none), short date format (Qt's pattern letters d, M, y agree
// with ours), the date separator (first character of the format that is not a letter), month and day
// names, and the first day of the week (0 Monday).
FormatSettings FormatSettingsFromLocale(const QLocale& locale);

// The first character of a date format that is not a letter (white space counts); 0 when none.
char16_t DateSeparatorOf(const std::u16string& format);

}  // namespace Settings
