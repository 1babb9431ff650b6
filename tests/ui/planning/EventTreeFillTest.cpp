// The events tree's rows against a real temporary database: placement by the groupings, the date
// grouping with "Awaiting approval" and empty days, the completed share of group rows, what the cells
// show, the search, the scheduled mode and the fixed order of group rows.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "foundation/SettingsStorage.h"
#include "foundation/SharedKeys.h"
#include "platform/rowtree/RowCompare.h"
#include "store/queries/QueryTypes.h"
#include "ui/planning/EventTreeFill.h"
#include "ui/transactions/TransactionColumns.h"

namespace eventstest {
namespace {

using ui::TEventTreeFill;
using vemar::ADate;
using vemar::TEvent;

class EventTreeFillTest : public EventsFixture {
protected:
    void SetUp() override
    {
        EventsFixture::SetUp();
        fill = std::make_unique<TEventTreeFill>(tree, *db);
        // Status of a task in progress yesterday, in Home below Garden, for Alice.
        plumber = AddEvent(u"Call plumber", {.day = today - 1, .category = garden, .payee = alice});
        AddEvent(u"Pay taxes", {.day = today - 2, .status = TEvent::kCompleted, .priority = 4, .category = work});
        AddEvent(u"Dentist", {.day = today + 2, .task = false});
        AddEvent(u"Party", {.day = today, .task = false, .category = home, .tags = {urgent, later}});
        AddEvent(u"Plant roses", {.day = today + 5, .status = TEvent::kFailed, .category = garden});
        LoadColumns(ui::ecName, true);
    }
    void LoadColumns(int sortType, bool asc)
    {
        std::vector<Settings::TColumn> columns;
        Settings::GetSettings().LoadColumnSettings(QStringLiteral("EventsView_1"), columns, ui::kEventColumnCount);
        tree.SetColumns(columns, sortType);
        ascending = asc;
    }
    void Show(ADate start, ADate end, bool overdue = false)
    {
        vemar::TEventQuery q;
        q.PeriodStart = start;
        q.PeriodEnd = end;
        q.IncludeOverdueTasks = overdue;
        std::vector<TEvent> events;
        db->QueryEvents(events, q);
        Place(events, start, end);
    }
    void Place(const std::vector<TEvent>& events, ADate start, ADate end)
    {
        fill->PeriodStart = start;
        fill->PeriodEnd = end;
        fill->Fill(events, today);
        platform::TStandardRowComparator comparator(tree.SortColumn(), ascending, fill->Options.DayOrder);
        tree.EndRefill(&comparator);
    }
    std::string Rows(const std::vector<int32_t>& types = {}) const { return Outline(tree, types); }

    platform::TRowTree tree;
    std::unique_ptr<TEventTreeFill> fill;
    bool ascending = true;
    uint64_t plumber = 0;
};

// Where the rows go, by the grouping options the hosts offer.
TEST_F(EventTreeFillTest, GroupingsPlaceTheRows)
{
    struct Case {
        const char* name;
        ui::TEventListOptions options;
        std::string rows;
    };
    const std::vector<Case> cases = {
        {"flat", {},
         "Call plumber\nDentist (dim)\nParty\nPay taxes (dim)\nPlant roses (dim)\n"},
        {"tasks and events", {.TasksEvents = true},
         "Tasks\n  Call plumber\n  Pay taxes (dim)\n  Plant roses (dim)\nEvents\n  Dentist (dim)\n  Party\n"},
        {"tasks and events by category", {.TasksEvents = true, .ByCategory = true},
         "Tasks\n  Home\n    Garden\n      Call plumber\n      Plant roses (dim)\n  Work\n    Pay taxes (dim)\n"
         "Events\n  Home\n    Party\n  Dentist (dim)\n"},
        {"by payee", {.ByPayee = true},
         "Alice\n  Call plumber\nDentist (dim)\nParty\nPay taxes (dim)\nPlant roses (dim)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill->Options = c.options;
        Show(today - 7, today + 7);
        EXPECT_EQ(Rows(), c.rows);
    }
}

// By days: a task in progress of today or earlier waits under "Awaiting approval", also from before
// the period; every day of the period has its row with day rows on, empty ones dimmed.
TEST_F(EventTreeFillTest, DateGroupingWithAwaitingAndEmptyDays)
{
    fill->Options = {.DateGrouping = true, .DayRows = true, .DayOrder = true};
    Show(today, today + 2, true);
    EXPECT_EQ(Rows(), "Awaiting approval\n  Call plumber\n"
                      "March, 12\n  Party\n"
                      "March, 13 (dim)\n"
                      "March, 14\n  Dentist (dim)\n");
    // The same task completed stands under its own day, and only while that day is in the period.
    vemar::TEvent done = StoredEvent(plumber);
    done.status = TEvent::kCompleted;
    ASSERT_TRUE(db->UpdateEvent(done));
    Show(today, today + 2, true);
    EXPECT_EQ(Rows().find("Call plumber"), std::string::npos);
    Show(today - 1, today, true);
    EXPECT_NE(Rows().find("March, 11\n  Call plumber (dim)\n"), std::string::npos) << Rows();
}

// Row heights follow the group row's code, not its place: "Awaiting approval" and "Tasks" 29, "Events"
// and every day row 49, the first day row of a list without awaiting tasks too.
TEST_F(EventTreeFillTest, RowHeightsFollowTheGroupCode)
{
    struct Case {
        const char* name;
        ui::TEventListOptions options;
        ADate start, end;
        bool overdue;
        std::string heights; // first cell and height, one row a line
    };
    const std::vector<Case> cases = {
        {"days without awaiting tasks", {.DateGrouping = true, .DayRows = true, .DayOrder = true}, today + 1,
         today + 2, false, "March, 13 49\nMarch, 14 49\n  Dentist 27\n"},
        {"awaiting first", {.DateGrouping = true, .DayOrder = true}, today, today, true,
         "Awaiting approval 29\n  Call plumber 27\nMarch, 12 49\n  Party 27\n"},
        {"tasks and events by category", {.TasksEvents = true, .ByCategory = true}, today - 2, today - 1, false,
         "Tasks 29\n  Home 29\n    Garden 29\n      Call plumber 27\n  Work 29\n    Pay taxes 27\nEvents 49\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill->Options = c.options;
        Show(c.start, c.end, c.overdue);
        std::string heights;
        std::vector<std::pair<const platform::TRowNode*, int>> stack;
        for (auto it = tree.Root().Children().rbegin(); it != tree.Root().Children().rend(); ++it)
            stack.push_back({*it, 0});
        while (!stack.empty()) {
            const auto [node, depth] = stack.back();
            stack.pop_back();
            heights += std::string(static_cast<size_t>(depth) * 2, ' ') + node->Row.Cells.front().Text.toStdString() + ' ' +
                       std::to_string(ui::EventRowHeight(*node)) + '\n';
            for (auto it = node->Children().rbegin(); it != node->Children().rend(); ++it)
                stack.push_back({*it, depth + 1});
        }
        EXPECT_EQ(heights, c.heights);
    }
}

// What the cells show, and the completed share of a group's tasks.
TEST_F(EventTreeFillTest, CellsAndCompletedShare)
{
    fill->Options = {.TasksEvents = true, .ByCategory = true};
    Show(today - 7, today + 7);
    EXPECT_EQ(Rows({ui::ecDate, ui::ecStatus, ui::ecPriority, ui::ecCategory, ui::ecPayee}),
              "Tasks |  |  |  |  | \n"
              "  Home |  |  |  |  | \n"
              "    Garden |  |  |  |  | \n"
              "      Call plumber | 11 Mar 2025 | In progress | Medium | Garden | Alice\n"
              "      Plant roses | 17 Mar 2025 | Failed | Medium | Garden |  (dim)\n"
              "  Work |  |  |  |  | \n"
              "    Pay taxes | 10 Mar 2025 | Completed | Very hi | Work |  (dim)\n"
              "Events |  |  |  |  | \n"
              "  Home |  |  |  |  | \n"
              "    Party | 12 Mar 2025 |  |  | Home | \n"
              "  Dentist | 14 Mar 2025 |  |  |  |  (dim)\n");
    const platform::TRowNode& tasks = *fill->TasksRow();
    EXPECT_EQ(tasks.Row.TaskCount, 3u);
    EXPECT_EQ(tasks.Row.DoneCount, 1u);
    const platform::VTColumn* share = tree.CellOf(tasks.Row, ui::ecStatus);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->CellKind, platform::TCellKind::Progress);
    EXPECT_NEAR(share->Value, 1.0 / 3, 1e-9);
    EXPECT_EQ(fill->EventsRow()->Row.TaskCount, 0u);
}

// Tags, owner and access: shown once their columns are.
TEST_F(EventTreeFillTest, TagsOwnerAndAccessColumns)
{
    const QString section = QStringLiteral("EventsView_1");
    for (int type : {ui::ecTags, ui::ecOwner, ui::ecAccess})
        Settings::GetSettings().WriteInteger(section, Settings::PrefixedKey(SharedHeaderConstants::ShowColumns_, type), 1);
    LoadColumns(ui::ecName, true);
    Show(today, today);
    EXPECT_EQ(Rows({ui::ecTags, ui::ecOwner}), "Party |  | Administrator\n");
    const platform::VTColumn* tags = tree.CellOf(tree.Root().Children().front()->Row, ui::ecTags);
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->ImageIndexes.size(), 2u) << "the icons of both tags";
}

// A search removes the rows without the text (upper case), and a classification row left empty.
TEST_F(EventTreeFillTest, SearchKeepsOnlyMatchingRows)
{
    fill->Options = {.ByCategory = true};
    fill->SearchText = QStringLiteral("PLUMB");
    Show(today - 7, today + 7);
    EXPECT_EQ(Rows(), "Home\n  Garden\n    Call plumber\n");
    fill->SearchText = QStringLiteral("ALICE"); // the payee cell
    Show(today - 7, today + 7);
    EXPECT_EQ(Rows(), "Home\n  Garden\n    Call plumber\n");
}

// Group rows keep their order whatever the column and direction; a fill keeps surviving rows.
TEST_F(EventTreeFillTest, GroupRowsKeepTheirOrderAndRowsSurvive)
{
    LoadColumns(ui::ecName, false);
    fill->Options = {.DateGrouping = true, .DayRows = true, .DayOrder = false};
    Show(today, today + 1, true);
    EXPECT_EQ(Rows(), "Awaiting approval\n  Call plumber\nMarch, 13 (dim)\nMarch, 12\n  Party\n");
    const platform::TRowNode* awaiting = tree.Root().Children().front();
    Show(today, today + 1, true);
    EXPECT_EQ(tree.Root().Children().front(), awaiting) << "a refill keeps the node";
}

// In the scheduled mode a row is one scheduled event at its next occurrence; one without any shows
// no date and is never dimmed.
TEST_F(EventTreeFillTest, ScheduledModeShowsNextOccurrences)
{
    AddWeekly(u"Gym", today - 9, work); // Mondays from 3 March
    vemar::TScheduledEvent over;
    over.name = u"Course";
    over.task = 0;
    over.schedule.kind = vemar::ScheduleRecord::kEveryNDays;
    over.schedule.stepOrDay = 7;
    over.schedule.start = today - 30;
    over.schedule.endOn = 1;
    over.schedule.end = today - 20;
    db->AddScheduledEvent(over);
    fill->Options = {.TasksEvents = true, .ScheduledMode = true};
    std::vector<TEvent> events;
    db->ScheduledEventOccurrences(events, {});
    Place(events, today, today);
    EXPECT_EQ(Rows({ui::ecDate}), "Tasks | \nEvents | \n  Course | \n  Gym | 17 Mar 2025\n");
    const platform::TRowNode* course = fill->EventsRow()->Children().front();
    EXPECT_TRUE(course->Row.IsOccurrence);
    EXPECT_NE(course->Row.ScheduleId, 0u);
    EXPECT_EQ(tree.CellOf(course->Row, ui::ecDate)->ImageIndexes, std::vector<int32_t>{ui::eiFinished});
}

} // namespace
} // namespace eventstest
