#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>

#include "foundation/core/Clock.h"
#include "foundation/core/DateText.h"
#include "foundation/core/FormatSettings.h"
#include "foundation/NarrowText.h"

namespace {

using Clock::EncodeDate;

// A fixed clock (15 June 2024, 09:30) and English formats with "dd.MM.yyyy" as the user's format.
class DateTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock_.SetLocal({2024, 6, 15, 9, 30, 0, 0});
        Settings::FormatSettings locale = Settings::EnglishFormatSettings();
        locale.shortDateFormat = u"M/d/yyyy";
        locale.dateSeparator = u'/';
        Settings::SetLocaleFormatSettings(locale);
        Settings::FormatSettings current = locale;
        current.shortDateFormat = u"dd.MM.yyyy";
        current.dateSeparator = u'.';
        Settings::SetCurrentFormatSettings(current);
    }
    void TearDown() override
    {
        Settings::SetLocaleFormatSettings(Settings::EnglishFormatSettings());
        Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
    }

    const double today_ = EncodeDate(2024, 6, 15);
    Clock::FixedClock clock_;
    Clock::ScopedClock pinned_{clock_};
};

struct ParseCase {
    std::u16string text;
    std::u16string format;
    double expected;  // nan: unreadable
};

TEST_F(DateTextTest, ParseDateTextReadsByTheFormatsDayOrder)
{
    const double unreadable = std::nan("");
    const double tenOClock = 10.0 / 24;
    const ParseCase cases[] = {
        {u"12/03/2014", u"dd.MM.yyyy", EncodeDate(2014, 3, 12)},
        {u"12.03.2014", u"dd.MM.yyyy", EncodeDate(2014, 3, 12)},
        {u"03-12-14", u"MM/dd/yy", EncodeDate(2014, 3, 12)},
        {u"2014.03.12", u"yyyy.MM.dd", EncodeDate(2014, 3, 12)},
        {u"12.03", u"dd.MM.yyyy", EncodeDate(2024, 3, 12)},
        {u"03/12", u"MM/dd/yy", EncodeDate(2024, 3, 12)},
        {u"12.03.2014 10:30", u"dd.MM.yyyy", EncodeDate(2014, 3, 12) + tenOClock},
        {u"  12.03.2014", u"dd.MM.yyyy", EncodeDate(2014, 3, 12)},
        {u"12.03.80", u"dd.MM.yy", EncodeDate(1980, 3, 12)},
        {u"12.03.73", u"dd.MM.yy", EncodeDate(2073, 3, 12)},
        {u"29.02.2012", u"dd.MM.yyyy", EncodeDate(2012, 2, 29)},
        {u"10", u"dd.MM.yyyy", tenOClock},
        {u"12.03.2014 25:00", u"dd.MM.yyyy", unreadable},
        {u"12 03 2014", u"dd.MM.yyyy", unreadable},
        {u"31.02.2014", u"dd.MM.yyyy", unreadable},
        {u"12.03.", u"dd.MM.yyyy", unreadable},
        {u"abc", u"dd.MM.yyyy", unreadable},
        {u"", u"dd.MM.yyyy", unreadable},
        {u"5-Mar-2014", u"d-MMM-yyyy", EncodeDate(2014, 3, 5)},
        {u"5-mar-2014", u"d-mmm-yyyy", EncodeDate(2014, 3, 5)},
        {u"March 5, 2014", u"d-MMM-yyyy", EncodeDate(2014, 3, 5)},
        {u"2014-Mar-05", u"yyyy-MMM-dd", EncodeDate(2014, 3, 5)},
        {u"3/5/2014", u"d-MMM-yyyy", EncodeDate(2014, 3, 5)},
        {u"41703", u"d-MMM-yyyy", 41703},
        {u"Smarch 5, 2014", u"d-MMM-yyyy", unreadable},
    };
    for (const ParseCase& c : cases) {
        const std::optional<double> read = TryParseDateText(c.text, c.format);
        if (std::isnan(c.expected)) {
            EXPECT_FALSE(read.has_value()) << Narrow(c.text);
        } else {
            ASSERT_TRUE(read.has_value()) << Narrow(c.text);
            EXPECT_NEAR(c.expected, *read, 1e-9) << Narrow(c.text);
        }
    }
}

TEST_F(DateTextTest, ParseDateTextGivesTodayForTypingButTellsTheFailure)
{
    bool ok = true;
    EXPECT_EQ(today_, ParseDateText(u"31.02.2014", u"dd.MM.yyyy", &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(EncodeDate(2014, 3, 12), ParseDateText(u"12.03.2014", u"dd.MM.yyyy", &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(today_, ParseDateText(u"", u"dd.MM.yyyy"));
}

// A date box takes only a text that names a day: a time alone or a bare day number is no date
// (they read as 30 Dec 1899 and the days after it, "9:30" as 30 September), while every day
// written in the box's format, with or without a time after it, reads back as itself.
TEST_F(DateTextTest, ADayTextMustNameADay)
{
    const double unreadable = std::nan("");
    const ParseCase cases[] = {
        {u"0", u"dd.MM.yyyy", unreadable},
        {u"10", u"dd.MM.yyyy", unreadable},
        {u"12", u"dd.MM.yyyy", unreadable},
        {u"10:30", u"dd.MM.yyyy", unreadable},
        {u"10 PM", u"dd.MM.yyyy", unreadable},
        {u"0", u"dd MMM yyyy", unreadable},
        {u"10", u"dd MMM yyyy", unreadable},
        {u"41703", u"d-MMM-yyyy", unreadable},
        {u"", u"dd.MM.yyyy", unreadable},
        {u"12.03.2014", u"dd.MM.yyyy", EncodeDate(2014, 3, 12)},
        {u"12.03", u"dd.MM.yyyy", EncodeDate(2024, 3, 12)},
        {u"12.03.2014 10:30", u"dd.MM.yyyy", EncodeDate(2014, 3, 12) + 10.5 / 24},
        {u"9:30", u"M/d/yyyy", unreadable},
        {u"02 Dec 2026", u"dd MMM yyyy", EncodeDate(2026, 12, 2)},
        {u"3/5/2014", u"d-MMM-yyyy", EncodeDate(2014, 3, 5)},
        // Under a format of month names, a month's number reads in the locale's order, whatever
        // mark parts the numbers.
        {u"3.5.2014", u"d MMM yyyy", EncodeDate(2014, 3, 5)},
        {u"Wed 3-5-2014", u"d MMM yyyy", EncodeDate(2014, 3, 5)},
        {u"13.5.2014", u"d MMM yyyy", unreadable},
        {u"3.5.", u"d MMM yyyy", unreadable},
        // A month by its name and a day name before the date, whatever the format.
        {u"20 Nov 2025", u"dd.MM.yyyy", EncodeDate(2025, 11, 20)},
        {u"20 nov 2025", u"yyyy-MM-dd", EncodeDate(2025, 11, 20)},
        {u"Nov 20, 2025", u"dd.MM.yyyy", EncodeDate(2025, 11, 20)},
        {u"2025 November 20", u"M/d/yyyy", EncodeDate(2025, 11, 20)},
        {u"20 Nov", u"dd.MM.yyyy", EncodeDate(2024, 11, 20)},
        {u"Tuesday, 20 October 2026", u"dd.MM.yyyy", EncodeDate(2026, 10, 20)},
        {u"Tuesday, October 20, 2026", u"yyyy-MM-dd", EncodeDate(2026, 10, 20)},
        {u"Tue 20.10.2026", u"dd.MM.yyyy", EncodeDate(2026, 10, 20)},
        {u"Tuesday, 2026-10-20", u"yyyy-MM-dd", EncodeDate(2026, 10, 20)},
        {u"Nov 2025", u"dd.MM.yyyy", unreadable},
        {u"Nov 2025", u"dd MMM yyyy", unreadable},
        {u"31 Feb 2026", u"dd.MM.yyyy", unreadable},
        {u"20 Nox 2025", u"dd.MM.yyyy", unreadable},
        {u"Tuesday", u"dd.MM.yyyy", unreadable},
        {u"20 Nov 2025 10 Dec", u"dd.MM.yyyy", unreadable},
        // A day's name typed must be the day's own, in any case, long or short.
        {u"THU 20.11.2025", u"dd.MM.yyyy", EncodeDate(2025, 11, 20)},
        {u"Monday, 20 November 2025", u"dd.MM.yyyy", unreadable},
        {u"Sun 20.11.2025", u"dd.MM.yyyy", unreadable},
        {u"Sunday, 2026-10-20", u"yyyy-MM-dd", unreadable},
        {u"Wed 3-5-2014", u"d MMM yyyy", EncodeDate(2014, 3, 5)},
        {u"Thu 3-5-2014", u"d MMM yyyy", unreadable},
        {u"Thursday Monday 20.11.2025", u"dd.MM.yyyy", unreadable},
        // Nor is a word that names neither a day nor a month passed over: a day's name cut short,
        // a word of no meaning, before or after the numbers.
        {u"Mond 20/11/2025", u"dd/MM/yyyy", unreadable},
        {u"Monda 20/11/2025", u"dd/MM/yy", unreadable},
        {u"Xyz 20.11.2025", u"dd.MM.yyyy", unreadable},
        {u"20.11.2025 xyz", u"dd.MM.yyyy", unreadable},
        {u"Thurs 20.11.2025", u"dd.MM.yyyy", unreadable},
        {u"Xyz 20-11-2025", u"d MMM yyyy", unreadable},
        {u"x 11/20/2025", u"M/d/yyyy", unreadable},
        // Words that mean something stay: a time's AM, and what the format writes itself.
        {u"12.03.2014 10:30 am", u"dd.MM.yyyy", EncodeDate(2014, 3, 12) + 10.5 / 24},
        {u"20.11.2025 r.", u"dd.MM.yyyy 'r.'", EncodeDate(2025, 11, 20)},
    };
    for (const ParseCase& c : cases) {
        const std::optional<double> read = TryParseDayText(c.text, c.format);
        if (std::isnan(c.expected)) {
            EXPECT_FALSE(read.has_value()) << Narrow(c.text) << " in " << Narrow(c.format);
        } else {
            ASSERT_TRUE(read.has_value()) << Narrow(c.text) << " in " << Narrow(c.format);
            EXPECT_NEAR(c.expected, *read, 1e-9) << Narrow(c.text);
        }
    }

    // A locale whose own format writes month names parts its numbers with a blank: typed with any
    // mark, they read in its order.
    Settings::FormatSettings blank = Settings::EnglishFormatSettings();
    blank.shortDateFormat = u"d MMM yyyy";
    blank.dateSeparator = u' ';
    Settings::SetLocaleFormatSettings(blank);
    EXPECT_EQ(TryParseDayText(u"31.03.2027", u"d MMM yyyy"), std::optional<double>(EncodeDate(2027, 3, 31)));
    EXPECT_EQ(TryParseDayText(u"31/03/2027", u"d MMM yyyy"), std::optional<double>(EncodeDate(2027, 3, 31)));
    EXPECT_FALSE(TryParseDayText(u"31 03 2027", u"d MMM yyyy").has_value());
    Settings::FormatSettings locale = Settings::EnglishFormatSettings();
    locale.shortDateFormat = u"M/d/yyyy";
    Settings::SetLocaleFormatSettings(locale);

    std::mt19937 random(1105);
    const std::u16string formats[] = {u"dd.MM.yyyy", u"M/d/yyyy", u"yyyy-MM-dd", u"dd MMM yyyy", u"d-MMMM-yyyy"};
    for (int i = 0; i < 2000; ++i) {
        const std::u16string& format = formats[static_cast<size_t>(i) % std::size(formats)];
        const double day = EncodeDate(1900, 1, 1) + std::uniform_int_distribution<int>(0, 80000)(random);
        const std::optional<double> read = TryParseDayText(FormatDateWith(day, format), format);
        ASSERT_TRUE(read.has_value()) << Narrow(FormatDateWith(day, format));
        EXPECT_EQ(*read, day) << Narrow(FormatDateWith(day, format));
        // The same day with its name and its month's, as a person writes it, under every format.
        for (const std::u16string_view spelled : {u"dddd, d mmmm yyyy", u"ddd mmm d, yyyy", u"d mmm yyyy"}) {
            const std::u16string text = FormatDateWith(day, spelled);
            EXPECT_EQ(TryParseDayText(text, format), std::optional<double>(day)) << Narrow(text) << " in " << Narrow(format);
        }
        const std::string hour = std::to_string(std::uniform_int_distribution<int>(0, 23)(random));
        const std::string timeText = i % 2 == 0 ? hour + ":30" : hour;
        const std::u16string time(timeText.begin(), timeText.end());
        EXPECT_FALSE(TryParseDayText(time, format).has_value()) << Narrow(time) << " in " << Narrow(format);
    }
}

// A date typed with another day's name: the day the rest of the text names and the weekday of the
// name typed, so that a box can say which is which; a day's own name, or none, gives neither.
TEST_F(DateTextTest, ADayTypedWithAnotherDaysNameTellsBoth)
{
    const struct {
        const char16_t* text;
        double otherwise;
        int weekday;
    } cases[] = {
        {u"Monday, 20 November 2025", EncodeDate(2025, 11, 20), 1},
        {u"sat 20.11.2025", EncodeDate(2025, 11, 20), 6},
        {u"Thursday, 20 November 2025 Fri", EncodeDate(2025, 11, 20), 5},
        {u"Thursday, 20 November 2025", std::nan(""), -1},
        {u"20.11.2025", std::nan(""), -1},
        {u"Monday, 31 November 2025", std::nan(""), -1},
    };
    for (const auto& c : cases) {
        const DayTextReading read = ReadDayText(c.text, u"dd.MM.yyyy");
        EXPECT_EQ(read.namedWeekday, c.weekday) << Narrow(c.text);
        if (std::isnan(c.otherwise)) {
            EXPECT_FALSE(read.namedOtherwise.has_value()) << Narrow(c.text);
        } else {
            EXPECT_FALSE(read.day.has_value()) << Narrow(c.text);
            EXPECT_EQ(read.namedOtherwise, std::optional<double>(c.otherwise)) << Narrow(c.text);
        }
    }
    // The month's name is the month's where a day shares it.
    Settings::FormatSettings shared = Settings::EnglishFormatSettings();
    shared.shortDayNames[2] = u"Mar";
    Settings::SetLocaleFormatSettings(shared);
    EXPECT_EQ(TryParseDayText(u"20 Mar 2025", u"dd.MM.yyyy"), std::optional<double>(EncodeDate(2025, 3, 20)));
}

TEST_F(DateTextTest, FormatDateWithWritesEachFormatLetter)
{
    const double day = EncodeDate(2014, 3, 5);  // a Wednesday
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"dd.MM.yyyy", u"05.03.2014"},
        {u"d/M/yy", u"5/3/14"},
        {u"d-MMM-yyyy", u"5-Mar-2014"},
        {u"dd.MM/yy", u"05.03.14"},
        {u"DD MMMM YYYY", u"05 March 2014"},
        {u"ddd, d mmm", u"Wed, 5 Mar"},
        {u"dddd", u"Wednesday"},
        {u"yyyy-MM-dd", u"2014-03-05"},
        {u"ddMMyyyy", u"05032014"},
        {u"d 'of' MMMM", u"5 of March"},
        {u"yyy", u"2014"},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(expected, FormatDateWith(day, format)) << Narrow(format);
    EXPECT_EQ(u"5/3/0014", FormatDateWith(EncodeDate(14, 3, 5), u"d/M/yyyy"));
    EXPECT_EQ(u"05.03.2014", FormatDateWith(day + 0.75, u"dd.MM.yyyy"));
}

TEST_F(DateTextTest, FormatDateValueUsesTheStoredFormat)
{
    EXPECT_EQ(u"05.03.2014", FormatDateValue(EncodeDate(2014, 3, 5)));
}

// Under a format of two-digit years, what is shown reads back as the day shown: a day of the hundred
// years around today (1974 to 2073 on 15 June 2024) keeps two digits, any other is written whole.
TEST_F(DateTextTest, AShortYearThatWouldReadBackOtherwiseIsWrittenWhole)
{
    Settings::FormatSettings settings = Settings::EnglishFormatSettings();
    settings.dateSeparator = u'/';
    const struct {
        const char16_t* format;
        int year, month, day;
        const char16_t* expected;
    } cases[] = {
        {u"dd/MM/yy", 9999, 12, 31, u"31/12/9999"},
        {u"dd/MM/yy", 1, 1, 1, u"01/01/0001"},
        {u"dd/MM/yy", 1930, 1, 1, u"01/01/1930"},
        {u"dd/MM/yy", 1973, 12, 31, u"31/12/1973"},
        {u"dd/MM/yy", 1974, 1, 1, u"01/01/74"},
        {u"dd/MM/yy", 2073, 12, 31, u"31/12/73"},
        {u"dd/MM/yy", 2074, 1, 1, u"01/01/2074"},
        {u"MM/dd/yy", 2099, 7, 4, u"07/04/2099"},
        {u"d/M/y", 1850, 3, 5, u"5/3/1850"},
        {u"yy-MM-dd 'yy'", 1900, 2, 3, u"1900-02-03 yy"},
        {u"dd.MM.yyyy", 1, 1, 1, u"01.01.0001"},
    };
    for (const auto& c : cases) {
        settings.shortDateFormat = c.format;
        EXPECT_EQ(FormatDateValueWith(EncodeDate(c.year, c.month, c.day), settings), c.expected) << Narrow(c.format);
    }

    // Every day of the calendar's years, written and typed back under each format, is itself.
    std::mt19937 random(1230);
    const std::u16string formats[] = {u"dd/MM/yy", u"MM/dd/yy", u"d/M/yy", u"dd.MM.yyyy", u"yy-MM-dd"};
    const double first = EncodeDate(1, 1, 1), last = EncodeDate(9999, 12, 31);
    for (int i = 0; i < 3000; ++i) {
        const std::u16string& format = formats[static_cast<size_t>(i) % std::size(formats)];
        settings.shortDateFormat = format;
        Settings::SetCurrentFormatSettings(settings);
        const double day = i < 10 ? (i % 2 == 0 ? first + i : last - i)
                                  : std::uniform_int_distribution<int>(static_cast<int>(first), static_cast<int>(last))(random);
        const std::u16string text = FormatDateValue(day);
        EXPECT_EQ(TryParseDayText(text, format), std::optional<double>(day)) << Narrow(text) << " in " << Narrow(format);
    }
}

TEST_F(DateTextTest, PeriodCaptionNamesWholeDaysMonthsQuartersAndYears)
{
    const std::array<std::u16string, 12> months = Settings::EnglishFormatSettings().longMonthNames;
    struct Case {
        double first, last;
        std::u16string expected;
    };
    const Case cases[] = {
        {EncodeDate(2014, 3, 12), EncodeDate(2014, 3, 12), u"March 12, 2014"},
        {EncodeDate(2014, 3, 12), EncodeDate(2014, 3, 12) + 0.5, u"March 12, 2014"},
        {EncodeDate(2014, 3, 1), EncodeDate(2014, 3, 31), u"March 2014"},
        {EncodeDate(2012, 2, 1), EncodeDate(2012, 2, 29), u"February 2012"},
        {EncodeDate(2012, 2, 1), EncodeDate(2012, 2, 28), u"01.02.2012 - 28.02.2012"},
        {EncodeDate(2014, 4, 1), EncodeDate(2014, 6, 30), u"Q2 2014"},
        {EncodeDate(2014, 10, 1), EncodeDate(2014, 12, 31), u"Q4 2014"},
        {EncodeDate(2014, 2, 1), EncodeDate(2014, 4, 30), u"01.02.2014 - 30.04.2014"},
        {EncodeDate(2014, 1, 1), EncodeDate(2014, 12, 31), u"2014"},
        {EncodeDate(2014, 1, 1), EncodeDate(2015, 12, 31), u"01.01.2014 - 31.12.2015"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, PeriodCaption(c.first, c.last, months)) << Narrow(c.expected);
        EXPECT_EQ(c.expected, PeriodCaption(c.last, c.first, months)) << Narrow(c.expected);
    }
}

TEST(Clock, DateValuesMatchTheCalendar)
{
    EXPECT_EQ(0, Clock::EncodeDate(1899, 12, 30));
    EXPECT_EQ(25569, Clock::EncodeDate(1970, 1, 1));
    EXPECT_EQ(-693593, Clock::EncodeDate(1, 1, 1));
    EXPECT_EQ(2958465, Clock::EncodeDate(9999, 12, 31));
    int y = 0, m = 0, d = 0;
    Clock::DecodeDate(Clock::EncodeDate(2000, 2, 29) + 0.99, y, m, d);
    EXPECT_EQ(2000, y);
    EXPECT_EQ(2, m);
    EXPECT_EQ(29, d);
    EXPECT_EQ(6, Clock::DayOfWeekFromSunday(0));  // a Saturday
    double value = 0;
    EXPECT_FALSE(Clock::TryEncodeDate(1900, 2, 29, value));
    EXPECT_FALSE(Clock::TryEncodeDate(10000, 1, 1, value));
    EXPECT_TRUE(Clock::TryEncodeDate(2000, 2, 29, value));
}

}  // namespace
