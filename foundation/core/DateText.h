#pragma once
// Reading dates from text and writing dates as text by a short date format such as "dd.MM.yyyy",
// "MM/dd/yy" or "d-MMM-yyyy" (format letters d, m, y in any case; "/" stands for the date separator).
//
// Date values count days from 30 December 1899 (see Clock.h). Month and day names and the default date
// separator come from the locale set (Settings::LocaleFormatSettings); FormatDateValue uses the
// current set, which holds the user's stored date format. Every function here may be called from any
// thread and changes no process-wide state.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/core/FormatSettings.h"

// How a year written with fewer than four digits is read.
enum class ShortYears {
    // One or two digits fall in the hundred years around today (window 50); more stand as written.
    window,
    // As files of other programs write them: one or two digits fall in the century that puts the
    // date nearest today; three digits count from 1900 ("099" is 1999, "102" is 2002).
    file,
};

// Reads a date (and a time of day after it) in the day order of `format`. A format that holds "MMM"
// reads a month name. Short years are read by `years`; without a year the current one is taken.
// nullopt when the text cannot be read.
std::optional<double> TryParseDateText(std::u16string_view text, std::u16string_view format,
                                       ShortYears years = ShortYears::window);
// As TryParseDateText, for a text typed into a date box, which must name a day: a time alone ("10",
// "10:30"), a bare day number ("41703") and a month without its day ("Mar 2014") name none and give
// nullopt. A time after the day is read. Whatever the format, the month may be typed by its name
// ("5 Mar 2014", "March 5, 2014"), a day name before the date is passed over ("Wednesday, 5 March
// 2014", "Wed 05.03.2014"); numbers alone follow the format's day order.
// Unlike the readers of files, which take any mark (a colon too) between numbers as the date's
// separator, it keeps a colon as a time's: "9:30" is no day, "12.03.2014 10:30" keeps its minutes.
// A day's name typed with the date must be that day's own: "Monday, 20 November 2025" (a Thursday)
// and "Sun 20.11.2025" name no day; nor does a text with a word that names neither a day nor a month
// (nor AM or PM, nor a word the format writes): "Mond 20.11.2025", "Xyz 20.11.2025".
std::optional<double> TryParseDayText(std::u16string_view text, std::u16string_view format);
// What TryParseDayText makes of a text, with the day a refused day's name was typed with.
struct DayTextReading {
    // The day the text names; nullopt when it names none.
    std::optional<double> day;
    // Set, day being nullopt, where the rest of the text names this day but a day's name typed with
    // it is another day's.
    std::optional<double> namedOtherwise;
    // That other day's name as a weekday, 0 Sunday .. 6 Saturday; -1 unless namedOtherwise is set.
    int namedWeekday = -1;
};
DayTextReading ReadDayText(std::u16string_view text, std::u16string_view format);
// As TryParseDateText, but an unreadable text gives today (the value typing expects); `ok`, when
// given, tells whether the text was read.
double ParseDateText(std::u16string_view text, std::u16string_view format, bool* ok = nullptr);

// Writes the whole-day part of the date: d/dd the day, ddd/dddd the short/long day name, m/mm the
// month, mmm/mmmm the short/long month name, y/yy two digits of the year, yyy.. at least four digits;
// "/" writes the format's own separator (its first character that is not a letter); text in quotes is
// copied without them; every other character is copied.
std::u16string FormatDateWith(double date, std::u16string_view format);
// The date in the user's current short date format and date separator. Where the format writes
// the year in two digits, a day whose two digits would read back as another year (outside the
// hundred years around today: 1 January 0001, 31 December 9999) is written with its whole year.
std::u16string FormatDateValue(double date);
// The date in the short date format, date separator and names of `settings`.
std::u16string FormatDateValueWith(double date, const Settings::FormatSettings& settings);

// The caption of a date range: "March 12, 2014" for one day, "March 2014" for a whole month,
// "Q2 2014" for a whole quarter, "2014" for a whole year, else both dates in the current short date
// format joined by " - ". The two dates may come in either order. monthNames holds twelve names,
// January first (missing names are empty).
std::u16string PeriodCaption(double first, double last, std::span<const std::u16string> monthNames);
