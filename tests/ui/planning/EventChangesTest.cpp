// The events tree's commands on the store: delete of a series with one undo, batch actions once per
// series (tags only appended when new), drops by the grouping, entries refused or read-only counted.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "store/queries/QueryTypes.h"
#include "ui/planning/EventChanges.h"

namespace eventstest {
namespace {

using platform::VTRow;
using vemar::TEvent;

class EventChangesTest : public EventsFixture {
protected:
    // The rows of the period as the tree would carry them (entry rows only).
    std::vector<VTRow> RowsOf(vemar::ADate start, vemar::ADate end)
    {
        vemar::TEventQuery q;
        q.PeriodStart = start;
        q.PeriodEnd = end;
        std::vector<TEvent> events;
        db->QueryEvents(events, q);
        std::vector<VTRow> rows;
        for (const TEvent& e : events) {
            VTRow row;
            row.RowKind = platform::rkEntry;
            row.Key = e.GetId();
            row.IsOccurrence = e.occurrence != 0;
            row.ScheduleId = row.IsOccurrence ? e.sourceId : 0;
            rows.push_back(row);
        }
        return rows;
    }
    static std::vector<const VTRow*> Pointers(const std::vector<VTRow>& rows)
    {
        std::vector<const VTRow*> out;
        for (const VTRow& r : rows) out.push_back(&r);
        return out;
    }
};

// Deleting occurrences removes their scheduled event once, with every occurrence, in one step
// that one Undo takes back whole.
TEST_F(EventChangesTest, DeleteOfASeriesIsOneUndoStep)
{
    const uint64_t gym = AddWeekly(u"Gym", today + 5); // Mondays from 17 March
    const uint64_t dentist = AddEvent(u"Dentist", {.day = today + 2, .task = false});
    db->ClearUndoHistory();
    const std::vector<VTRow> rows = RowsOf(today, today + 30);
    ASSERT_EQ(rows.size(), 5u); // four Mondays and the dentist
    EXPECT_EQ(ui::SeriesCount(Pointers(rows)), 1);

    const ui::TChangeOutcome outcome = ui::DeleteEventRows(*db, Pointers(rows));
    EXPECT_EQ(outcome.Changed, 2) << "the series once, the event once";
    EXPECT_EQ(outcome.Passed, 0);
    EXPECT_EQ(db->FindEntry(gym, vemar::tblObjects), nullptr);
    EXPECT_EQ(db->FindEntry(dentist, vemar::tblEvents), nullptr);
    EXPECT_TRUE(RowsOf(today, today + 30).empty());
    EXPECT_EQ(db->GetUndoKind(), vemar::ukDelete);

    db->Undo();
    EXPECT_NE(db->FindEntry(gym, vemar::tblObjects), nullptr);
    EXPECT_NE(db->FindEntry(dentist, vemar::tblEvents), nullptr);
    EXPECT_EQ(RowsOf(today, today + 30).size(), 5u);
    EXPECT_EQ(db->GetUndoKind(), 0u) << "nothing else to undo";
}

// A batch over three occurrences of one series changes the scheduled event once; tags already
// there are not appended again; no tag chosen removes them all.
TEST_F(EventChangesTest, BatchChangesASeriesOnceAndAppendsOnlyNewTags)
{
    const uint64_t gym = AddWeekly(u"Gym", today + 5);
    vemar::TScheduledEvent tagged = StoredScheduled(gym);
    tagged.tags = {urgent};
    ASSERT_TRUE(db->UpdateScheduledEvent(tagged));
    const uint64_t stampBefore = db->FindEntry(gym, vemar::tblObjects)->GetStamp();
    const std::vector<VTRow> rows = RowsOf(today, today + 30);
    ASSERT_EQ(rows.size(), 4u); // four Mondays of one series

    struct Case {
        const char* name;
        int code;
        ui::TEventBatchValues values;
        std::vector<uint64_t> tags;
        int priority;
    };
    const std::vector<Case> cases = {
        {"priority", 15, {.Priority = 4}, {urgent}, 4},
        {"tags: one there, one new", 4, {.TagIds = {urgent, later}}, {urgent, later}, 4},
        {"tags again", 4, {.TagIds = {later, urgent}}, {urgent, later}, 4},
        {"no tag chosen", 4, {}, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ui::TChangeOutcome outcome = ui::BatchEventRows(*db, c.code, c.values, Pointers(rows));
        EXPECT_EQ(outcome.Changed, 1) << "once per series";
        const vemar::TScheduledEvent stored = StoredScheduled(gym);
        EXPECT_EQ(stored.tags, c.tags);
        EXPECT_EQ(stored.priority, c.priority);
        EXPECT_EQ(db->GetUndoKind(), vemar::ukEdit);
    }
    EXPECT_GT(db->FindEntry(gym, vemar::tblObjects)->GetStamp(), stampBefore);
}

// The batch codes on one event, the owner only while nobody is logged in.
TEST_F(EventChangesTest, BatchCodesChangeTheirField)
{
    TEvent e;
    e.name = u"Old";
    const ui::TEventBatchValues v{.CategoryId = home, .PayeeId = alice, .ProjectId = house, .Text = u"New",
                                  .ReadOnly = true, .Hidden = true, .OwnerId = 77, .Priority = 9, .Status = 0};
    ui::ApplyActionToEvent(1, v, e, 0);
    ui::ApplyActionToEvent(3, v, e, 0);
    ui::ApplyActionToEvent(14, v, e, 0);
    ui::ApplyActionToEvent(7, v, e, 0);
    ui::ApplyActionToEvent(8, v, e, 0);
    ui::ApplyActionToEvent(11, v, e, 0);
    ui::ApplyActionToEvent(15, v, e, 0);
    ui::ApplyActionToEvent(16, v, e, 0);
    EXPECT_EQ(e.tagged.categoryId, home);
    EXPECT_EQ(e.tagged.payeeId, alice);
    EXPECT_EQ(e.tagged.projectId, house);
    EXPECT_EQ(e.name, u"New");
    EXPECT_EQ(e.comment, u"New");
    EXPECT_TRUE(e.IsReadOnly());
    EXPECT_FALSE(e.IsHidden());
    EXPECT_EQ(e.priority, 4) << "held within 0..4";
    EXPECT_EQ(e.status, 0);
    ui::ApplyActionToEvent(13, v, e, 5);
    EXPECT_EQ(e.GetOwner(), 0u) << "a logged-in user changes no owner";
    ui::ApplyActionToEvent(13, v, e, 0);
    EXPECT_EQ(e.GetOwner(), 77u);
    ui::ApplyActionToEvent(5, v, e, 0); // not an events code
    EXPECT_EQ(e.name, u"New");
}

// A drop gives the entries the target's classification of the grouping that is on; a drop on a
// group row clears it.
TEST_F(EventChangesTest, DropsTakeTheTargetsClassification)
{
    const uint64_t party = AddEvent(u"Party", {.day = today, .task = false, .category = home});
    const std::vector<VTRow> rows = RowsOf(today, today);
    VTRow workRow;
    workRow.RowKind = platform::rkSubGroup;
    workRow.GroupCode = platform::gcCategory;
    workRow.Key = work;
    ui::DropEventRows(*db, {.ByCategory = true}, workRow, Pointers(rows));
    EXPECT_EQ(StoredEvent(party).tagged.categoryId, work);
    VTRow tasksRow;
    tasksRow.RowKind = platform::rkGroup;
    tasksRow.GroupCode = platform::gcIncome;
    ui::DropEventRows(*db, {.ByCategory = true}, tasksRow, Pointers(rows));
    EXPECT_EQ(StoredEvent(party).tagged.categoryId, 0u);
    EXPECT_EQ(StoredEvent(party).date, today) << "a drop never changes the date";
}

// Another user's read-only entry is refused by the store: counted, not stored, not reported done.
TEST_F(EventChangesTest, RefusedEntriesAreCounted)
{
    const uint64_t owner = AddUser(u"Ann");
    const uint64_t me = AddUser(u"Bob");
    TEvent e;
    e.name = u"Ann's";
    e.date = e.secondDate = today;
    e.SetOwner(1, 0, owner);
    const uint64_t id = db->AddEvent(e);
    ASSERT_TRUE(db->LoginUser(me));
    const std::vector<VTRow> rows = RowsOf(today, today);
    ASSERT_EQ(rows.size(), 1u);
    const ui::TChangeOutcome batch = ui::BatchEventRows(*db, 7, {.Text = u"Mine"}, Pointers(rows));
    EXPECT_EQ(batch.Changed, 0);
    EXPECT_EQ(batch.Passed, 1);
    EXPECT_EQ(StoredEvent(id).name, u"Ann's");
    const ui::TChangeOutcome removal = ui::DeleteEventRows(*db, Pointers(rows));
    EXPECT_EQ(removal.Passed, 1);
    EXPECT_NE(db->FindEntry(id, vemar::tblEvents), nullptr);
}

} // namespace
} // namespace eventstest
