#include "foundation/core/DateText.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "foundation/core/CharClass.h"
#include "foundation/core/Clock.h"
#include "foundation/core/FormatSettings.h"
#include "foundation/core/NumberText.h"

namespace {

using CharClass::IsAsciiDigit;

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

DateOrder OrderOf(std::u16string_view format)
{
    for (char16_t c : format) {
        switch (CharClass::FoldCase(c)) {
        case u'd': return DateOrder::DayMonthYear;
        case u'm': return DateOrder::MonthDayYear;
        case u'y':
        case u'e': return DateOrder::YearMonthDay;
        default: break;
        }
    }
    return DateOrder::MonthDayYear;
}

int ExpandYear(int year, int digits)
{
    if (digits > 2)
        return year;
    const int base = Clock::Now().year - 50;
    year += base / 100 * 100;
    if (year < base)
        year += 100;
    return year;
}

// The year that a text wrote with `digits` digits means, for the month and day read with it.
int ResolveYear(int year, int digits, int month, int day, ShortYears years)
{
    if (years == ShortYears::window || digits > 3)
        return ExpandYear(year, digits);
    if (digits == 3)
        return 1900 + year;
    // Of the centuries around today's, the one whose date lies nearest today (the earlier on a tie).
    const double today = Clock::TodayValue();
    const int century = Clock::Now().year / 100 * 100;
    int nearest = century + year;
    double distance = HUGE_VAL;
    for (int c = century - 100; c <= century + 100; c += 100) {
        double value = 0;
        if (Clock::TryEncodeDate(c + year, month, day, value) && std::fabs(value - today) < distance) {
            distance = std::fabs(value - today);
            nearest = c + year;
        }
    }
    return nearest;
}

// Reads a date (and time) from text[pos..]: the numeric reading of the date readers.
class DateScanner {
public:
    DateScanner(std::u16string_view text, char16_t separator, DateOrder order, ShortYears years)
        : text_(text), separator_(separator), order_(order), years_(years)
    {
    }

    // Date part (optionally skipping to the first digit) followed by an optional time. With
    // `wholeText` nothing may follow the date; with `allowTime` a time may also stand alone, unless
    // `dayRequired`.
    std::optional<double> ReadDateTime(bool skipToDigit, bool allowTime, bool wholeText, bool dayRequired = false)
    {
        pos_ = 0;
        if (skipToDigit)
            while (pos_ < text_.size() && !IsAsciiDigit(text_[pos_]))
                ++pos_;
        bool failed = false;
        std::optional<double> date = ReadDate(failed);
        if (failed)
            return std::nullopt;
        if (!date) {
            if (!allowTime || dayRequired)
                return std::nullopt;
            pos_ = 0;
            std::optional<double> time = ReadTime();
            SkipSpaces();
            if (!time || pos_ != text_.size())
                return std::nullopt;
            return *time;
        }
        if (wholeText)
            return pos_ == text_.size() ? date : std::nullopt;
        if (allowTime && pos_ + 1 < text_.size() && IsAsciiDigit(text_[pos_])) {
            std::optional<double> time = ReadTime();
            if (!time)
                return std::nullopt;
            return *date >= 0 ? *date + *time : *date - *time;
        }
        return date;
    }

private:
    void SkipSpaces()
    {
        while (pos_ < text_.size() && text_[pos_] == u' ')
            ++pos_;
    }

    bool ReadNumber(int& value, int& digits)
    {
        SkipSpaces();
        value = 0;
        digits = 0;
        while (pos_ < text_.size() && IsAsciiDigit(text_[pos_]) && value < 1000) {
            value = value * 10 + (text_[pos_] - u'0');
            ++digits;
            ++pos_;
        }
        return digits > 0;
    }

    bool ReadSeparator(char16_t separator)
    {
        const size_t saved = pos_;
        SkipSpaces();
        if (pos_ < text_.size() && text_[pos_] == separator) {
            ++pos_;
            return true;
        }
        pos_ = saved;
        return false;
    }

    // nullopt with failed == false: no date here (the text may be a time alone); failed: the reading
    // fails as a whole.
    std::optional<double> ReadDate(bool& failed)
    {
        int n1 = 0, n2 = 0, n3 = 0, d1 = 0, d2 = 0, d3 = 0;
        if (!ReadNumber(n1, d1) || !ReadSeparator(separator_) || !ReadNumber(n2, d2))
            return std::nullopt;
        int year = 0, month = 0, day = 0;
        if (ReadSeparator(separator_)) {
            if (!ReadNumber(n3, d3)) {
                failed = true;
                return std::nullopt;
            }
            switch (order_) {
            case DateOrder::DayMonthYear: day = n1; month = n2; year = ResolveYear(n3, d3, month, day, years_); break;
            case DateOrder::MonthDayYear: month = n1; day = n2; year = ResolveYear(n3, d3, month, day, years_); break;
            case DateOrder::YearMonthDay: month = n2; day = n3; year = ResolveYear(n1, d1, month, day, years_); break;
            }
        } else {
            year = Clock::Now().year;
            if (order_ == DateOrder::DayMonthYear) {
                day = n1;
                month = n2;
            } else {
                month = n1;
                day = n2;
            }
        }
        SkipSpaces();
        if (pos_ < text_.size() && text_[pos_] == separator_)
            ++pos_;
        SkipSpaces();
        double value = 0;
        if (!Clock::TryEncodeDate(year, month, day, value)) {
            failed = true;
            return std::nullopt;
        }
        return value;
    }

    // hour [":" minutes [":" seconds ["." milliseconds]]] [AM|PM]
    std::optional<double> ReadTime()
    {
        int hour = 0, minute = 0, second = 0, ms = 0, digits = 0;
        if (!ReadNumber(hour, digits))
            return std::nullopt;
        if (pos_ < text_.size() && text_[pos_] == u':') {
            ++pos_;
            if (!ReadNumber(minute, digits))
                return std::nullopt;
            if (pos_ < text_.size() && text_[pos_] == u':') {
                ++pos_;
                if (!ReadNumber(second, digits))
                    return std::nullopt;
                if (pos_ < text_.size() && text_[pos_] == u'.') {
                    ++pos_;
                    if (!ReadNumber(ms, digits))
                        return std::nullopt;
                }
            }
        }
        SkipSpaces();
        if (pos_ + 1 < text_.size() && CharClass::FoldCase(text_[pos_ + 1]) == u'm') {
            const char16_t marker = CharClass::FoldCase(text_[pos_]);
            if (marker == u'a' || marker == u'p') {
                if (hour < 1 || hour > 12)
                    return std::nullopt;
                hour = hour % 12 + (marker == u'p' ? 12 : 0);
                pos_ += 2;
            }
        }
        if (hour > 23 || minute > 59 || second > 59 || ms > 999)
            return std::nullopt;
        return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + ms) / 86400000.0;
    }

    std::u16string_view text_;
    char16_t separator_;
    DateOrder order_;
    ShortYears years_;
    size_t pos_ = 0;
};

bool EqualsFolded(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size() || a.empty())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (CharClass::FoldCase(a[i]) != CharClass::FoldCase(b[i]))
            return false;
    return true;
}

// A date with a month name: one day number, a month name or abbreviation and a year, in the usual
// orders ("5-Mar-2014", "Mar 5, 2014", "5 March 2014", "2014-Mar-05"); a day name may stand before it.
std::optional<double> ReadMonthNameDate(std::u16string_view text, const Settings::FormatSettings& names,
                                        ShortYears years, bool dayRequired = false)
{
    int month = 0;
    int numbers[2] = {0, 0};
    int digitCounts[2] = {0, 0};
    int numberCount = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (IsAsciiDigit(c)) {
            long long value = 0;
            int digits = 0;
            while (i < text.size() && IsAsciiDigit(text[i])) {
                value = std::min<long long>(value * 10 + (text[i] - u'0'), 100000);
                ++digits;
                ++i;
            }
            if (numberCount == 2)
                return std::nullopt;
            numbers[numberCount] = static_cast<int>(value);
            digitCounts[numberCount] = digits;
            ++numberCount;
        } else if (CharClass::IsLetter(c)) {
            const size_t start = i;
            while (i < text.size() && CharClass::IsLetter(text[i]))
                ++i;
            const std::u16string_view word = text.substr(start, i - start);
            int found = 0;
            for (int m = 0; m < 12 && found == 0; ++m)
                if (EqualsFolded(word, names.longMonthNames[m]) || EqualsFolded(word, names.shortMonthNames[m]))
                    found = m + 1;
            if (found != 0) {
                if (month != 0)
                    return std::nullopt;
                month = found;
                continue;
            }
            bool dayName = false;
            for (int d = 0; d < 7 && !dayName; ++d)
                dayName = EqualsFolded(word, names.longDayNames[d]) || EqualsFolded(word, names.shortDayNames[d]);
            if (!dayName)
                return std::nullopt;
        } else {
            ++i;
        }
    }
    if (month == 0 || numberCount == 0)
        return std::nullopt;
    // "Mar 2014" names a month; a box that wants a day does not take its first one for it.
    if (dayRequired && numberCount == 1 && digitCounts[0] > 2)
        return std::nullopt;
    int day = 1;
    int year = Clock::Now().year;
    if (numberCount == 1) {
        if (digitCounts[0] > 2)
            year = ResolveYear(numbers[0], digitCounts[0], month, day, years);
        else
            day = numbers[0];
    } else if (digitCounts[0] > 2) {
        day = numbers[1];
        year = ResolveYear(numbers[0], digitCounts[0], month, day, years);
    } else {
        day = numbers[0];
        year = ResolveYear(numbers[1], digitCounts[1], month, day, years);
    }
    double value = 0;
    if (!Clock::TryEncodeDate(year, month, day, value))
        return std::nullopt;
    return value;
}

bool ContainsMonthName(std::u16string_view format)
{
    int run = 0;
    for (char16_t c : format) {
        run = CharClass::FoldCase(c) == u'm' ? run + 1 : 0;
        if (run >= 3)
            return true;
    }
    return false;
}

std::u16string TwoDigits(int value)
{
    std::u16string out;
    out.push_back(static_cast<char16_t>(u'0' + value / 10 % 10));
    out.push_back(static_cast<char16_t>(u'0' + value % 10));
    return out;
}

std::u16string DecimalText(long long value)
{
    std::u16string out;
    for (char c : std::to_string(value))
        out.push_back(static_cast<char16_t>(c));
    return out;
}

std::u16string FormatDateCore(double date, std::u16string_view format, char16_t separator,
                              const Settings::FormatSettings& names)
{
    int year = 0, month = 0, day = 0;
    Clock::DecodeDate(date, year, month, day);
    const int weekday = Clock::DayOfWeekFromSunday(date);
    std::u16string out;
    size_t i = 0;
    while (i < format.size()) {
        const char16_t c = format[i];
        const char16_t lower = CharClass::FoldCase(c);
        if (lower == u'd' || lower == u'm' || lower == u'y') {
            size_t run = 1;
            while (i + run < format.size() && CharClass::FoldCase(format[i + run]) == lower)
                ++run;
            i += run;
            if (lower == u'd') {
                if (run == 1) out += DecimalText(day);
                else if (run == 2) out += TwoDigits(day);
                else if (run == 3) out += names.shortDayNames[static_cast<size_t>(weekday)];
                else out += names.longDayNames[static_cast<size_t>(weekday)];
            } else if (lower == u'm') {
                if (run == 1) out += DecimalText(month);
                else if (run == 2) out += TwoDigits(month);
                else if (run == 3) out += names.shortMonthNames[static_cast<size_t>(month - 1)];
                else out += names.longMonthNames[static_cast<size_t>(month - 1)];
            } else {
                if (run <= 2) {
                    out += TwoDigits(year % 100);
                } else {
                    std::u16string y = DecimalText(year);
                    if (y.size() < 4)
                        y.insert(0, 4 - y.size(), u'0');
                    out += y;
                }
            }
        } else if (c == u'/') {
            out.push_back(separator);
            ++i;
        } else if (c == u'"' || c == u'\'') {
            size_t close = format.find(c, i + 1);
            if (close == std::u16string_view::npos)
                close = format.size();
            out.append(format.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

// The format with every year it writes in one or two digits written whole ("dd/MM/yy" as
// "dd/MM/yyyy"); quoted text stays as it is.
std::u16string WholeYears(std::u16string_view format)
{
    std::u16string out;
    size_t i = 0;
    while (i < format.size()) {
        const char16_t c = format[i];
        if (c == u'"' || c == u'\'') {
            size_t close = format.find(c, i + 1);
            close = close == std::u16string_view::npos ? format.size() : close + 1;
            out.append(format.substr(i, close - i));
            i = close;
            continue;
        }
        if (CharClass::FoldCase(c) != u'y') {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < format.size() && CharClass::FoldCase(format[i + run]) == u'y')
            ++run;
        out.append(run <= 2 ? std::u16string_view(u"yyyy") : format.substr(i, run));
        i += run;
    }
    return out;
}

char16_t FirstNonLetter(std::u16string_view format, bool whiteSpaceCounts, char16_t fallback)
{
    for (char16_t c : format)
        if (!CharClass::IsLetter(c) && (whiteSpaceCounts || !CharClass::IsWhiteSpace(c)))
            return c;
    return fallback;
}

// The numbers of a date in the order given, any mark between them parting them as the separator
// does; where a day is required, a colon still marks a time ("9:30" is half past nine, not
// 30 September).
std::optional<double> ReadDateNumbers(std::u16string_view text, char16_t separator, DateOrder order, ShortYears years,
                                      bool dayRequired)
{
    // A date text is short: its copy lives on the stack (the import readers read one per line).
    char16_t small[64];
    std::u16string large;
    char16_t* copy = small;
    if (text.size() > std::size(small)) {
        large.assign(text);
        copy = large.data();
    }
    // A blank separator (a locale's "d MMM yyyy") would be passed over as room between the numbers.
    const char16_t mark = CharClass::IsWhiteSpace(separator) ? u'/' : separator;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool keep = CharClass::IsDecimalDigit(c) || CharClass::IsWhiteSpace(c) || (dayRequired && c == u':');
        copy[i] = keep ? c : mark;
    }
    DateScanner scanner(std::u16string_view(copy, text.size()), mark, order, years);
    return scanner.ReadDateTime(true, true, false, dayRequired);
}

// The next run of letters in text at or after pos (pos is left past it); empty when none is left.
std::u16string_view NextWord(std::u16string_view text, size_t& pos)
{
    while (pos < text.size() && !CharClass::IsLetter(text[pos]))
        ++pos;
    const size_t start = pos;
    while (pos < text.size() && CharClass::IsLetter(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

// Whether word is a month's name, long or short.
bool NamesMonth(std::u16string_view word, const Settings::FormatSettings& names)
{
    for (size_t m = 0; m < 12; ++m)
        if (EqualsFolded(word, names.longMonthNames[m]) || EqualsFolded(word, names.shortMonthNames[m]))
            return true;
    return false;
}

// The weekday (0 Sunday) of the first word of text that names a day of the week, long or short,
// other than `own`; -1 when it names no other (a word that also names a month is the month's, as
// the readers take it).
int OtherDayName(std::u16string_view text, const Settings::FormatSettings& names, int own)
{
    size_t i = 0;
    for (auto word = NextWord(text, i); !word.empty(); word = NextWord(text, i)) {
        if (NamesMonth(word, names))
            continue;
        for (int d = 0; d < 7; ++d) {
            const auto index = static_cast<size_t>(d);
            if (d != own && (EqualsFolded(word, names.longDayNames[index]) || EqualsFolded(word, names.shortDayNames[index])))
                return d;
        }
    }
    return -1;
}

// Whether every word of a typed day's text means something to the readers: a month's or a day's
// name (long or short), the AM or PM after a time, or a word the format itself writes ("r." of
// "d.M.yyyy 'r.'"). The readers pass any other word over, so "Mond 20.11.2025" or "Xyz 20.11.2025"
// would be taken for the day the numbers name, whatever the word was meant to say.
bool EveryWordNamesSomething(std::u16string_view text, std::u16string_view format, double day,
                             const Settings::FormatSettings& names)
{
    const std::u16string written = FormatDateCore(day, format, u'/', names);
    const auto writtenWord = [&written](std::u16string_view word) {
        size_t i = 0;
        for (auto own = NextWord(written, i); !own.empty(); own = NextWord(written, i))
            if (EqualsFolded(word, own))
                return true;
        return false;
    };
    size_t i = 0;
    for (auto word = NextWord(text, i); !word.empty(); word = NextWord(text, i)) {
        bool known = EqualsFolded(word, u"am") || EqualsFolded(word, u"pm") || writtenWord(word) || NamesMonth(word, names);
        for (size_t n = 0; n < 7 && !known; ++n)
            known = EqualsFolded(word, names.longDayNames[n]) || EqualsFolded(word, names.shortDayNames[n]);
        if (!known)
            return false;
    }
    return true;
}

// What TryParseDateText and TryParseDayText share; dayRequired refuses a time alone and a day number.
std::optional<double> ReadDateTextAs(std::u16string_view text, std::u16string_view format, ShortYears years,
                                     bool dayRequired)
{
    const auto locale = Settings::LocaleFormatSettings();
    if (ContainsMonthName(format)) {
        if (auto value = ReadMonthNameDate(text, *locale, years, dayRequired))
            return value;
        // A day typed with its month's number reads in the locale's order, whatever mark parts
        // the numbers ("5.3.2014" as "5/3/2014").
        if (dayRequired)
            return ReadDateNumbers(text, locale->dateSeparator, OrderOf(locale->shortDateFormat), years, true);
        DateScanner scanner(text, locale->dateSeparator, OrderOf(locale->shortDateFormat), years);
        if (auto value = scanner.ReadDateTime(false, false, true))
            return value;
        const double number =
            ParseUserNumberWith(text, std::nan(""), locale->decimalSeparator, 0);
        if (!text.empty() && std::isfinite(number) && number >= -693593 && number < 2958466)
            return number;
        return std::nullopt;
    }
    // A day typed into a box may name its month ("5 Mar 2014", "Wednesday, March 5, 2014") whatever
    // the format; the numbers of the format are read below.
    if (dayRequired && std::any_of(text.begin(), text.end(), CharClass::IsLetter))
        if (auto value = ReadMonthNameDate(text, *locale, years, true))
            return value;
    return ReadDateNumbers(text, FirstNonLetter(format, false, locale->dateSeparator), OrderOf(format), years,
                           dayRequired);
}

}  // namespace

std::optional<double> TryParseDateText(std::u16string_view text, std::u16string_view format, ShortYears years)
{
    return ReadDateTextAs(text, format, years, false);
}

std::optional<double> TryParseDayText(std::u16string_view text, std::u16string_view format)
{
    return ReadDayText(text, format).day;
}

DayTextReading ReadDayText(std::u16string_view text, std::u16string_view format)
{
    DayTextReading reading;
    const std::optional<double> day = ReadDateTextAs(text, format, ShortYears::window, true);
    if (!day)
        return reading;
    const auto names = Settings::LocaleFormatSettings();
    if (!EveryWordNamesSomething(text, format, *day, *names))
        return reading;
    // The readers pass a day's name over; typed, it must be the day's own.
    const int own = Clock::DayOfWeekFromSunday(*day);
    const int other = OtherDayName(text, *names, own);
    if (other >= 0) {
        reading.namedOtherwise = day;
        reading.namedWeekday = other;
        return reading;
    }
    reading.day = day;
    return reading;
}

double ParseDateText(std::u16string_view text, std::u16string_view format, bool* ok)
{
    const std::optional<double> value = TryParseDateText(text, format);
    if (ok != nullptr)
        *ok = value.has_value();
    return value ? *value : Clock::TodayValue();
}

std::u16string FormatDateWith(double date, std::u16string_view format)
{
    const auto locale = Settings::LocaleFormatSettings();
    return FormatDateCore(date, format, FirstNonLetter(format, true, locale->dateSeparator), *locale);
}

std::u16string FormatDateValue(double date)
{
    return FormatDateValueWith(date, *Settings::CurrentFormatSettings());
}

std::u16string FormatDateValueWith(double date, const Settings::FormatSettings& settings)
{
    // A year of two digits reads back within the hundred years around today (ExpandYear): a day
    // outside them is written with its whole year, so that the text names the day it stands for.
    int year = 0, month = 0, day = 0;
    Clock::DecodeDate(date, year, month, day);
    if (ExpandYear((year % 100 + 100) % 100, 2) == year)
        return FormatDateCore(date, settings.shortDateFormat, settings.dateSeparator, settings);
    return FormatDateCore(date, WholeYears(settings.shortDateFormat), settings.dateSeparator, settings);
}

std::u16string PeriodCaption(double first, double last, std::span<const std::u16string> monthNames)
{
    if (first > last)
        std::swap(first, last);
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    Clock::DecodeDate(first, y1, m1, d1);
    Clock::DecodeDate(last, y2, m2, d2);
    const auto name = [&](int month) {
        return month >= 1 && static_cast<size_t>(month) <= monthNames.size() ? monthNames[static_cast<size_t>(month - 1)]
                                                                              : std::u16string();
    };
    if (std::trunc(first) == std::trunc(last))
        return name(m1) + u" " + DecimalText(d1) + u", " + DecimalText(y1);
    if (y1 == y2 && m1 == m2 && d1 == 1 && d2 == Clock::DaysInMonth(y2, m2))
        return name(m1) + u" " + DecimalText(y1);
    if (y1 == y2 && (m1 == 1 || m1 == 4 || m1 == 7 || m1 == 10) && m2 == m1 + 2 && d1 == 1 &&
        d2 == Clock::DaysInMonth(y2, m2))
        return u"Q" + DecimalText(m1 / 3 + 1) + u" " + DecimalText(y1);
    if (y1 == y2 && m1 == 1 && m2 == 12 && d1 == 1 && d2 == 31)
        return DecimalText(y1);
    return FormatDateValue(first) + u" - " + FormatDateValue(last);
}
