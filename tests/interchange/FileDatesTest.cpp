// Dates as files write them: their years, and the order of day and month.
#include <gtest/gtest.h>

#include <optional>

#include "foundation/core/DateText.h"
#include "interchange/FileDates.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using namespace interchange_test;

namespace {

class FileDates : public ClockedTest {
protected:
    const double today = Day(2026, 3, 15);
};

TEST_F(FileDates, ShortYearsFallInTheCenturyNearestTodayAndThreeDigitsCountFrom1900)
{
    const struct {
        const char16_t* text;
        const char16_t* format;
        std::optional<double> date;
    } cases[] = {
        {u"05/01/95", u"dd/MM/yy", Day(1995, 1, 5)},
        {u"03/05/72", u"dd/MM/yy", Day(2072, 5, 3)}, // 46 years ahead is nearer than 54 back
        // Fifty years either way: the day decides.
        {u"14/03/76", u"dd/MM/yy", Day(2076, 3, 14)},
        {u"16/03/76", u"dd/MM/yy", Day(1976, 3, 16)},
        {u"29/02/00", u"dd/MM/yy", Day(2000, 2, 29)},
        {u"1/ 5' 0", u"MM/dd/yy", Day(2000, 1, 5)},
        {u"12/31/099", u"MM/dd/yy", Day(1999, 12, 31)},
        {u"1/5/102", u"MM/dd/yyyy", Day(2002, 1, 5)},
        {u"5-Mar-099", u"d-MMM-yy", Day(1999, 3, 5)},
        // A year in full reads as written, back to a hundred years before today and fifty after.
        {u"03.05.1972", u"dd.MM.yyyy", Day(1972, 5, 3)},
        {u"31.12.1925", u"dd.MM.yyyy", std::nullopt},
        {u"31.12.2076", u"dd.MM.yyyy", std::nullopt},
        {u"31/13/95", u"dd/MM/yy", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.text));
        EXPECT_EQ(ReadFileDate(c.text, c.format, today), c.date);
    }
    // Typed dates keep their window: three digits stand as written.
    EXPECT_EQ(TryParseDateText(u"12/31/099", u"MM/dd/yy"), Day(99, 12, 31));
}

TEST_F(FileDates, ExportedDatesReadBackAsTheyWereWithFourDigitsWhereTwoWouldNot)
{
    const struct {
        double date;
        const char16_t* format;
        const char16_t* text;
    } cases[] = {
        {Day(1972, 5, 3), u"dd/MM/yy", u"03/05/1972"},
        {Day(1999, 12, 31), u"dd/MM/yy", u"31/12/99"},
        {Day(2026, 1, 5), u"MM/dd/yy", u"01/05/26"},
        {Day(1976, 3, 14), u"dd/MM/yy", u"14/03/1976"},
        {Day(1976, 3, 16), u"dd/MM/yy", u"16/03/76"},
        {Day(1972, 5, 3), u"d.M.yy", u"3.5.1972"},
        {Day(1972, 5, 3), u"dd-MMM-yy", u"03-May-1972"},
        {Day(1972, 5, 3), u"yyyy-MM-dd", u"1972-05-03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(A(c.text));
        EXPECT_EQ(WriteFileDate(c.date, c.format), c.text);
    }
    // Every day over two centuries reads back as itself.
    for (double day = Day(1900, 1, 1); day < Day(2100, 1, 1); day += 97) {
        const std::u16string text = WriteFileDate(day, u"dd/MM/yy");
        EXPECT_EQ(TryParseDateText(text, u"dd/MM/yy", ShortYears::file), day) << A(text);
    }
}

TEST_F(FileDates, DayAndMonthChangePlaces)
{
    const struct {
        const char16_t* format;
        const char16_t* swapped;
    } cases[] = {
        {u"dd/MM/yy", u"MM/dd/yy"}, {u"MM/dd/yyyy", u"dd/MM/yyyy"}, {u"d.M.yy", u"M.d.yy"},
        {u"dd/MM", u"MM/dd"},       {u"yyyy-MM-dd", u""},           {u"dd-MMM-yy", u""},
        {u"dd/yy", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(SwapDayAndMonth(c.format), c.swapped) << A(c.format);
}

// The D lines of a QIF file written month first, as most programs write them.
FileDateTexts MonthFirstDates()
{
    FileDateTexts dates;
    uint32_t line = 2;
    for (const char16_t* d : {u"1/5/95", u"1/5/95", u"1/28/95", u"2/3/95", u"2/14/95", u"3/1/95"}) {
        dates.Add(d, line);
        line += 5;
    }
    return dates;
}

TEST_F(FileDates, TheFilesOrderIsTakenWhereItsDatesReadOnlyOneWayRound)
{
    const FileDateTexts monthFirst = MonthFirstDates();
    ASSERT_EQ(monthFirst.Entries().size(), 5u);
    EXPECT_EQ(monthFirst.Dates(), 6u);
    EXPECT_EQ(monthFirst.Entries()[0].Count, 2u);

    // Read day first, two of the dates do not read and the rest are misdated: month first reads all.
    const DateReadings dayFirst = ReadDates(monthFirst, u"dd/MM/yy", today);
    EXPECT_EQ(dayFirst.Read, 4u);
    EXPECT_EQ(dayFirst.Unread, 2u);
    EXPECT_EQ(dayFirst.FirstUnreadLine, 12u);
    EXPECT_EQ(dayFirst.FirstUnreadText, u"1/28/95");
    const DateOrderChoice taken = ChooseDateOrder(monthFirst, u"dd/MM/yy", today);
    EXPECT_TRUE(taken.Swapped);
    EXPECT_EQ(taken.Format, u"MM/dd/yy");
    EXPECT_EQ(taken.Readings.Unread, 0u);
    EXPECT_EQ(ReadFileDate(u"1/5/95", taken.Format, today), Day(1995, 1, 5));

    // Ambiguous throughout: the user's choice stands.
    FileDateTexts ambiguous;
    ambiguous.Add(u"01/02/24", 1);
    ambiguous.Add(u"03/04/24", 6);
    for (const char16_t* chosen : {u"dd/MM/yy", u"MM/dd/yy"}) {
        const DateOrderChoice kept = ChooseDateOrder(ambiguous, chosen, today);
        EXPECT_FALSE(kept.Swapped);
        EXPECT_EQ(kept.Format, chosen);
    }
    // Neither order reads every date: the choice stands, with what does not read under it.
    FileDateTexts mixed = MonthFirstDates();
    mixed.Add(u"28/1/95", 40);
    const DateOrderChoice neither = ChooseDateOrder(mixed, u"dd/MM/yy", today);
    EXPECT_FALSE(neither.Swapped);
    EXPECT_EQ(neither.Format, u"dd/MM/yy");
    EXPECT_EQ(neither.Readings.Unread, 2u);
    // A format that has no day and month to swap is kept.
    EXPECT_FALSE(ChooseDateOrder(monthFirst, u"yyyy-MM-dd", today).Swapped);
}

} // namespace
