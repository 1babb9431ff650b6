/*
 * Seeds the planning database with a few list entries, then turns short specs into stored events
 * and reads them back as detached copies that a test can edit and pass to an update.
 */
#include "EventsFixture.h"


namespace eventstest {

void EventsFixture::SetUp()
{
    PlanningFixture::SetUp();
    // A fatal assertion in the base setup only leaves that function, so stop here before using db.
    if (HasFatalFailure()) return;
    home = AddListEntry(u"Home", 10);
    // Takes the id just stored in home as its parent, so Home must be added first.
    garden = AddListEntry(u"Garden", home);
    work = AddListEntry(u"Work", 10);
    alice = AddListEntry(u"Alice", 7);
    house = AddListEntry(u"House", 11);
    urgent = AddListEntry(u"Urgent", 5);
    later = AddListEntry(u"Later", 5);
    db->ClearUndoHistory();
}

uint64_t EventsFixture::AddEvent(const std::u16string& name, const TEventSpec& spec)
{
    vemar::TEvent e;
    e.name = name;
    e.date = e.secondDate = spec.day;
    e.task = spec.task ? 1 : 0;
    e.status = spec.status;
    e.priority = spec.priority;
    e.tagged.categoryId = spec.category;
    e.tagged.payeeId = spec.payee;
    e.tags = spec.tags;
    return db->AddEvent(e);
}

uint64_t EventsFixture::AddWeekly(const std::u16string& name, vemar::ADate start, uint64_t category)
{
    vemar::TScheduledEvent s;
    s.name = name;
    s.task = 0;
    s.tagged.categoryId = category;
    s.schedule.kind = vemar::ScheduleRecord::kWeekly;
    // The first slot is Monday: starting 3 March 2025, the next occurrence from 12 March is the
    // 17th.
    s.schedule.weekdays = {1, 0, 0, 0, 0, 0, 0};
    s.schedule.start = start;
    s.date = start;
    return db->AddScheduledEvent(s);
}

vemar::TEvent EventsFixture::StoredEvent(uint64_t id)
{
    const vemar::TBaseEntry* e = db->FindEntry(id, vemar::tblEvents);
    EXPECT_NE(e, nullptr);
    if (e == nullptr) return {};
    vemar::TEvent copy(static_cast<const vemar::TEvent&>(*e));
    copy.LoadStrings(*db);
    return copy;
}

vemar::TScheduledEvent EventsFixture::StoredScheduled(uint64_t id)
{
    const vemar::TBaseEntry* e = db->FindEntry(id, vemar::tblObjects);
    EXPECT_NE(e, nullptr);
    // The cast below is valid only for this type; another type yields a default event.
    if (e == nullptr || e->GetType() != vemar::etScheduledEvent) return {};
    vemar::TScheduledEvent copy(static_cast<const vemar::TScheduledEvent&>(*e));
    copy.LoadStrings(*db);
    return copy;
}

} // namespace eventstest
