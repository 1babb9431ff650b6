/*
 * Copies the separators, short date pattern, month names and day names of a QLocale into one
 * FormatSettings, keeping only the first character where Qt gives a separator as text.
 */
#include "foundation/LocaleFormats.h"

#include "foundation/core/CharClass.h"

namespace Settings {

char16_t DateSeparatorOf(const std::u16string& format)
{
    for (char16_t c : format)
        if (!CharClass::IsLetter(c))
            return c;
    return 0;
}

FormatSettings FormatSettingsFromLocale(const QLocale& locale)
{
    FormatSettings s;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    s.decimalSeparator = decimal.isEmpty() ? u'.' : decimal.at(0).unicode();
    s.thousandsSeparator = group.isEmpty() ? char16_t{0} : group.at(0).unicode();
    s.shortDateFormat = locale.dateFormat(QLocale::ShortFormat).toStdU16String();
    const char16_t separator = DateSeparatorOf(s.shortDateFormat);
    // "dd.MM.yyyy" gives "."; a pattern of letters only gives 0, and the slash stands in.
    s.dateSeparator = separator != 0 ? separator : u'/';
    for (int m = 0; m < 12; ++m) {
        s.longMonthNames[static_cast<size_t>(m)] = locale.monthName(m + 1, QLocale::LongFormat).toStdU16String();
        s.shortMonthNames[static_cast<size_t>(m)] = locale.monthName(m + 1, QLocale::ShortFormat).toStdU16String();
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;  // ours start on Sunday, Qt's on Monday
        s.longDayNames[static_cast<size_t>(d)] = locale.dayName(qtDay, QLocale::LongFormat).toStdU16String();
        s.shortDayNames[static_cast<size_t>(d)] = locale.dayName(qtDay, QLocale::ShortFormat).toStdU16String();
    }
    // Qt counts Monday as 1 and Sunday as 7, so they become 0 and 6. The day names above start on
    // Sunday instead, so this number is no index into them.
    s.firstDayOfWeek = static_cast<int>(locale.firstDayOfWeek()) - 1;
    return s;
}

}  // namespace Settings
