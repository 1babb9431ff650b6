#pragma once
// The number and date formats in force for the whole process.
//
// Two sets are kept: the user's locale (as the desktop reports it) and the current one, which is the
// locale with the separators and the short date format replaced by the user's settings. The QtCore
// side fills both: Settings::CSettingsStorage publishes the locale when it is created and the current
// set whenever it reads or changes the formats (and the first day of the week). Code below Qt - the
// store formatting an amount, the importers reading a date - only reads them through these functions.
// Until the settings storage exists both sets hold the English defaults of EnglishFormatSettings.
//
// Any thread may read or set them; a reader sees either the old or the new set, never a mix.
#include <array>
#include <memory>
#include <string>

namespace Settings {

struct FormatSettings {
    char16_t decimalSeparator = u'.';
    char16_t thousandsSeparator = u',';  // 0: no grouping
    char16_t dateSeparator = u'/';
    std::u16string shortDateFormat = u"M/d/yyyy";
    std::array<std::u16string, 12> shortMonthNames;  // January first
    std::array<std::u16string, 12> longMonthNames;
    std::array<std::u16string, 7> shortDayNames;  // Sunday first
    std::array<std::u16string, 7> longDayNames;
    int firstDayOfWeek = 0;  // 0 Monday .. 6 Sunday
};

// English month and day names, "." and "," as separators, M/d/yyyy, week from Monday.
FormatSettings EnglishFormatSettings();

std::shared_ptr<const FormatSettings> LocaleFormatSettings();
void SetLocaleFormatSettings(const FormatSettings& settings);

std::shared_ptr<const FormatSettings> CurrentFormatSettings();
// Also publishes the separators read by CurrentNumberFormat.
void SetCurrentFormatSettings(const FormatSettings& settings);

// The separators in force, read without a lock (the hot path of writing amounts).
struct NumberFormat {
    char16_t decimalSeparator = u'.';
    char16_t thousandsSeparator = u',';  // 0: no grouping
};
NumberFormat CurrentNumberFormat();

// The first day of the week in force, 0 Monday .. 6 Sunday.
int CurrentFirstDayOfWeek();
void SetCurrentFirstDayOfWeek(int day);

}  // namespace Settings
