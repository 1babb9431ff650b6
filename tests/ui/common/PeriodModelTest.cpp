/*
 * Drives the period selector's model without a window and checks the period, its caption and the
 * messages it posts. The fixture pins the clock, sets English formats and collects posted messages
 * in a vector instead of sending them. A test sets a period as the host would, then runs a command
 * or a kind as the user would, and compares the result. Changes by the host post nothing, while a
 * change by the user posts one refresh. The caption follows the chosen period until the model is
 * told to take it from the host.
 */
#include <gtest/gtest.h>

#include "foundation/core/Clock.h"
#include "foundation/core/FormatSettings.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/PeriodModel.h"

namespace {

using ui::TPeriodModel;

// Dates are whole day numbers held in a double, so the tests can compare them exactly with
// EXPECT_EQ and add a fraction for a time of day.
double Day(int year, int month, int day) { return Clock::EncodeDate(year, month, day); }
vemar::ADate ADay(int year, int month, int day) { return vemar::ADate::FromDouble(Day(year, month, day)); }

// State shared by the tests: a clock they set, the model under test, and the messages it has
// posted so far.
class PeriodModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected captions, such as 3/1/2021 - 6/30/2021, depend on the current format
        // settings, so these are fixed before the model formats anything.
        Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
        // The callback stands in for the host's message queue, so a test can count what the host
        // would hear.
        model.Init([this](int id, intptr_t w, intptr_t l) { posted.push_back({id, w, l}); }, true);
        std::vector<QString> months;
        // The names go in calendar order, since the model picks one by the month's position.
        for (const char* name : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                                 "October", "November", "December"})
            months.push_back(QString::fromLatin1(name));
        model.Localize(months);
    }
    // The time is 10:30 and not midnight, so a kind that kept the time of day would miss the whole
    // day numbers expected.
    void Today(int year, int month, int day) { clock.SetLocal({year, month, day, 10, 30, 0, 0}); }

    // Must be declared before pinned, which is built from it and has to be gone before the clock
    // is.
    Clock::FixedClock clock;
    Clock::ScopedClock pinned{clock};
    TPeriodModel model;
    std::vector<platform::TMessage> posted;
};

// A span from the first of a month to the last of a month moves by its count of months: February
// to March 2021 is two, so the previous one is December 2020 to January 2021. Other spans move by
// their days, both ends counted: January 31 to February 28, 2023 is 29 days, so the previous one
// runs from January 2 to January 30.
TEST_F(PeriodModelTest, PreviousAndNextMoveWholeMonthsByMonthsAndOtherSpansByDays)
{
    struct Case {
        const char* what;
        double begin, end;
        int step; // -1 previous, +1 next
        double newBegin, newEnd;
        // The caption takes the shortest form that fits the new span: a year, a quarter, a month
        // or a single day, otherwise both dates.
        const char* caption;
    } cases[] = {
        {"a quarter back across the year", Day(2021, 1, 1), Day(2021, 3, 31), -1, Day(2020, 10, 1), Day(2020, 12, 31), "Q4 2020"},
        {"and forward again", Day(2020, 10, 1), Day(2020, 12, 31), 1, Day(2021, 1, 1), Day(2021, 3, 31), "Q1 2021"},
        {"two months back", Day(2021, 2, 1), Day(2021, 3, 31), -1, Day(2020, 12, 1), Day(2021, 1, 31), "12/1/2020 - 1/31/2021"},
        {"four months on", Day(2020, 11, 1), Day(2021, 2, 28), 1, Day(2021, 3, 1), Day(2021, 6, 30), "3/1/2021 - 6/30/2021"},
        {"leap February to March", Day(2024, 2, 1), Day(2024, 2, 29), 1, Day(2024, 3, 1), Day(2024, 3, 31), "March 2024"},
        {"March back to leap February", Day(2024, 3, 1), Day(2024, 3, 31), -1, Day(2024, 2, 1), Day(2024, 2, 29), "February 2024"},
        {"February of a common year", Day(2023, 3, 1), Day(2023, 3, 31), -1, Day(2023, 2, 1), Day(2023, 2, 28), "February 2023"},
        {"not whole months: 29 days", Day(2023, 1, 31), Day(2023, 2, 28), -1, Day(2023, 1, 2), Day(2023, 1, 30), "1/2/2023 - 1/30/2023"},
        {"a day", Day(2023, 5, 9), Day(2023, 5, 9), 1, Day(2023, 5, 10), Day(2023, 5, 10), "May 10, 2023"},
        {"a week", Day(2023, 5, 8), Day(2023, 5, 14), -1, Day(2023, 5, 1), Day(2023, 5, 7), "5/1/2023 - 5/7/2023"},
        {"a custom year", Day(2022, 1, 1), Day(2022, 12, 31), 1, Day(2023, 1, 1), Day(2023, 12, 31), "2023"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.SetPeriod(vemar::ADate::FromDouble(c.begin), vemar::ADate::FromDouble(c.end), 0);
        // Clearing after this call drops the message of the previous case, so the count below
        // belongs to the command alone.
        posted.clear();
        model.ExecuteCommand(c.step < 0 ? TPeriodModel::kPrevious : TPeriodModel::kNext);
        EXPECT_EQ(model.Begin(), c.newBegin);
        EXPECT_EQ(model.End(), c.newEnd);
        EXPECT_EQ(model.Caption(), QString::fromLatin1(c.caption));
        // Stops here if the vector is empty, because the next check reads its first element.
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0], (platform::TMessage{ui::kMsgRefresh, 0, 0}));
    }
}

// Stepping to a day moves the period as its arrows do, by whole periods, until it holds the day, and
// posts once; a day it holds already moves nothing and posts nothing, and one beyond the bound of
// steps leaves the period where the steps ended.
TEST_F(PeriodModelTest, SteppingToADayMovesByWholePeriodsAndPostsOnce)
{
    // The quarter case takes two steps, over April to June, and the weeks case three, yet one
    // message is expected for each. In the last case the day lies ten years off: the single day
    // moves 366 times, from May 9, 2023 over a leap day to May 9, 2024, and stays there.
    const struct {
        const char* what;
        double begin, end, day;
        double newBegin, newEnd;
    } cases[] = {
        {"a month on", Day(2024, 3, 1), Day(2024, 3, 31), Day(2024, 4, 1), Day(2024, 4, 1), Day(2024, 4, 30)},
        {"two months back", Day(2024, 3, 1), Day(2024, 3, 31), Day(2024, 1, 31), Day(2024, 1, 1), Day(2024, 1, 31)},
        {"a quarter on", Day(2024, 1, 1), Day(2024, 3, 31), Day(2024, 8, 15), Day(2024, 7, 1), Day(2024, 9, 30)},
        {"weeks on", Day(2023, 5, 8), Day(2023, 5, 14), Day(2023, 5, 30), Day(2023, 5, 29), Day(2023, 6, 4)},
        {"days back", Day(2023, 5, 9), Day(2023, 5, 9), Day(2023, 4, 20), Day(2023, 4, 20), Day(2023, 4, 20)},
        {"held already", Day(2024, 3, 1), Day(2024, 3, 31), Day(2024, 3, 31), Day(2024, 3, 1), Day(2024, 3, 31)},
        {"a day beyond the bound", Day(2023, 5, 9), Day(2023, 5, 9), Day(2033, 5, 9), Day(2024, 5, 9), Day(2024, 5, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model.SetPeriod(vemar::ADate::FromDouble(c.begin), vemar::ADate::FromDouble(c.end), 0);
        posted.clear();
        model.StepTo(c.day);
        EXPECT_EQ(model.Begin(), c.newBegin);
        EXPECT_EQ(model.End(), c.newEnd);
        // An unchanged begin marks the case where the day was held already, the one in which no
        // message may appear.
        EXPECT_EQ(posted.size(), c.newBegin == c.begin ? 0u : 1u);
    }
}

TEST_F(PeriodModelTest, KindsStartFromToday)
{
    struct Case {
        const char* what;
        int year, month, day;     // today
        // The week starts on the latest such weekday that is not after today. With 2 for Wednesday
        // and today Tuesday, June 11, 2024, that is six days back, June 5.
        int firstDayOfWeek;       // 0 Monday .. 6 Sunday
        void (TPeriodModel::*kind)();
        double begin, end;
        const char* caption;
    } cases[] = {
        {"day", 2007, 9, 5, 0, &TPeriodModel::Day, Day(2007, 9, 5), Day(2007, 9, 5), "September 5, 2007"},
        {"week from Monday on a Monday", 2024, 6, 10, 0, &TPeriodModel::Week, Day(2024, 6, 10), Day(2024, 6, 16), "6/10/2024 - 6/16/2024"},
        {"week from Monday on a Sunday", 2024, 6, 16, 0, &TPeriodModel::Week, Day(2024, 6, 10), Day(2024, 6, 16), "6/10/2024 - 6/16/2024"},
        {"week from Sunday on a Saturday", 2024, 6, 15, 6, &TPeriodModel::Week, Day(2024, 6, 9), Day(2024, 6, 15), "6/9/2024 - 6/15/2024"},
        {"week from Wednesday on a Tuesday", 2024, 6, 11, 2, &TPeriodModel::Week, Day(2024, 6, 5), Day(2024, 6, 11), "6/5/2024 - 6/11/2024"},
        {"month of a leap February", 2024, 2, 10, 0, &TPeriodModel::Month, Day(2024, 2, 1), Day(2024, 2, 29), "February 2024"},
        {"month of a common February", 2100, 2, 10, 0, &TPeriodModel::Month, Day(2100, 2, 1), Day(2100, 2, 28), "February 2100"},
        {"quarter", 2007, 8, 20, 0, &TPeriodModel::Quarter, Day(2007, 7, 1), Day(2007, 9, 30), "Q3 2007"},
        {"quarter of December", 2007, 12, 31, 0, &TPeriodModel::Quarter, Day(2007, 10, 1), Day(2007, 12, 31), "Q4 2007"},
        {"year", 2007, 8, 20, 0, &TPeriodModel::Year, Day(2007, 1, 1), Day(2007, 12, 31), "2007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Today(c.year, c.month, c.day);
        // Sets the first day of the week, which Week reads, so it has to come before the kind is
        // chosen. The period in 1990 lies far from the expected ones, so a kind that did nothing
        // would fail.
        model.SetPeriod(ADay(1990, 1, 1), ADay(1990, 1, 1), c.firstDayOfWeek);
        (model.*c.kind)();
        EXPECT_EQ(model.Begin(), c.begin);
        EXPECT_EQ(model.End(), c.end);
        EXPECT_EQ(model.Caption(), QString::fromLatin1(c.caption));
    }
}

TEST_F(PeriodModelTest, OnlyTheUsersChangesArePostedAndOnlyOnce)
{
    Today(2023, 5, 9);
    model.SetPeriod(ADay(2023, 1, 1), ADay(2023, 1, 31), 9); // a first day beyond 0 .. 6 counts as Monday
    // The host set this period itself, so it is not told about it.
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(model.FirstDayOfWeek(), 0);
    model.Day();
    model.Day(); // the same period: nothing changes, nothing is posted
    EXPECT_EQ(posted.size(), 1u);
    model.ExecuteCommand(7); // not a command of the selector
    EXPECT_EQ(posted.size(), 1u);

    // Cuts the model off from its host: later moves still change the period but post nothing.
    model.Deinit();
    model.Next(); // the caption moves, the host hears nothing
    EXPECT_EQ(posted.size(), 1u);
    model.SetPeriod(ADay(2020, 1, 1), ADay(2020, 1, 1), 0); // ignored while detached
    // One day after May 9, from Next alone; had the SetPeriod above been taken, this would be in
    // 2020.
    EXPECT_EQ(model.Begin(), Day(2023, 5, 10));
}

TEST_F(PeriodModelTest, ACaptionFromTheHostNamesOnlyThePeriodTheHostShows)
{
    model.SetPeriod(ADay(2022, 1, 1), ADay(2022, 12, 31), 0);
    model.CaptionFromHost();
    EXPECT_EQ(model.Caption(), QString()); // nothing shown yet
    // The ends come in reverse order and still read as the whole year.
    model.ShowPeriod(Day(2022, 12, 31), Day(2022, 1, 1));
    EXPECT_EQ(model.Caption(), QStringLiteral("2022"));
    // Two steps of a whole year each lead from 2022 to 2020 and post twice, while the caption
    // waits for the host.
    model.Previous();
    model.Previous(); // chosen and posted, not yet shown
    EXPECT_EQ(model.Begin(), Day(2020, 1, 1));
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_EQ(model.Caption(), QStringLiteral("2022"));
    // The host may show another period than the one chosen: the caption names March although the
    // model's own begin is still January 1.
    model.ShowPeriod(Day(2020, 3, 1), Day(2020, 3, 31));
    EXPECT_EQ(model.Caption(), QStringLiteral("March 2020"));
    std::vector<QString> months(12, QStringLiteral("x"));
    months[2] = QStringLiteral("März");
    // New month names take effect on the current caption at once, with no new ShowPeriod.
    model.Localize(months);
    EXPECT_EQ(model.Caption(), QStringLiteral("März 2020"));
}

TEST_F(PeriodModelTest, AReversedPeriodIsTurnedAndTheCustomIntervalNeedsItsEndAfterItsBegin)
{
    model.SetPeriod(ADay(2021, 3, 31), ADay(2021, 1, 1), 0);
    EXPECT_EQ(model.Begin(), Day(2021, 1, 1));
    EXPECT_EQ(model.Caption(), QStringLiteral("Q1 2021"));
    // Marker values, to show that a refused interval leaves the caller's variable as it was.
    double begin = 1;
    double end = 2;
    EXPECT_FALSE(TPeriodModel::ConfirmInterval(Day(2021, 2, 2), Day(2021, 2, 1), begin, end));
    EXPECT_EQ(begin, 1);
    // The begin is half a day later than the end but on the same day. Only the days count, so it
    // is accepted and both ends come back without the time.
    EXPECT_TRUE(TPeriodModel::ConfirmInterval(Day(2021, 2, 1) + 0.5, Day(2021, 2, 1), begin, end));
    EXPECT_EQ(begin, Day(2021, 2, 1));
    EXPECT_EQ(end, Day(2021, 2, 1));
}

} // namespace
