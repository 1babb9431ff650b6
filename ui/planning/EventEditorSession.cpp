/*
 * Holds the records of one editing run and decides how they are stored. A Begin method resets the
 * state and fills the records, the caller alters them in place, CompleteCollect applies the
 * closing rules and Commit writes. A scheduled entry is spread over two records: event_ has the
 * fields that are edited, scheduled_ the schedule, and AssignData joins them right before the
 * store call.
 */
#include "ui/planning/EventEditorSession.h"

#include "foundation/SettingsStorage.h"
#include "store/DataBase.h"
#include "ui/editor/EditorCommit.h"

namespace ui {

namespace {

// Table and entry type belong together: loading and the check in EntryStillThere use the same
// pair.
constexpr TEntryKind kEventEntry{vemar::tblEvents, vemar::etEvent};
constexpr TEntryKind kScheduledEventEntry{vemar::tblObjects, vemar::etScheduledEvent};

} // namespace

TEventEditorSession::TEventEditorSession(vemar::TDataBase& db) : db_(db) {}

// Both records start afresh, so nothing of an entry handled earlier, such as its schedule, reaches
// the next one.
void TEventEditorSession::Reset(TEditorFlow flow, bool scheduledMode)
{
    flow_ = flow;
    scheduledMode_ = scheduledMode;
    viewOnly_ = false;
    editedId_ = 0;
    outcome_ = TEditorOutcome::None;
    event_ = vemar::TEvent();
    scheduled_ = vemar::TScheduledEvent();
}

bool TEventEditorSession::LoadScheduled(uint64_t id, vemar::TScheduledEvent& out) const
{
    return LoadEntryOfKind(db_, id, kScheduledEventEntry, out);
}

bool TEventEditorSession::LoadEvent(uint64_t id, vemar::TEvent& out) const
{
    return LoadEntryOfKind(db_, id, kEventEntry, out);
}

void TEventEditorSession::BeginNew(bool scheduledMode, vemar::ADate date)
{
    Reset(TEditorFlow::New, scheduledMode);
    event_.SetOwner(false, false, db_.CurrentUser());
    event_.date = date;
}

bool TEventEditorSession::BeginEdit(bool scheduled, uint64_t id)
{
    Reset(TEditorFlow::Edit, scheduled);
    editedId_ = id;
    if (scheduled) {
        if (!LoadScheduled(id, scheduled_)) {
            outcome_ = TEditorOutcome::Gone;
            return false;
        }
        // The text ids stay, so that storing rewrites the scheduled event's own texts.
        scheduled_.CopyToEvent(event_, true);
    } else if (!LoadEvent(id, event_)) {
        outcome_ = TEditorOutcome::Gone;
        return false;
    }
    viewOnly_ = db_.IsAnyCategoryReadOnly(event_.tagged);
    return true;
}

void TEventEditorSession::BeginCopy(bool scheduled, uint64_t sourceId, vemar::ADate date,
                                    const vemar::TTaggedPart& ids)
{
    // A copy never runs in scheduled mode, even when its source is a series. Commit makes it a
    // series only if a schedule kind is chosen afterwards.
    Reset(TEditorFlow::WithValues, false);
    if (sourceId != 0) {
        if (scheduled) {
            LoadScheduled(sourceId, scheduled_);
            scheduled_.CopyToEvent(event_, false);
            event_.sourceId = 0; // the copy is no occurrence
            event_.sourceNoEntries = 0;
            scheduled_.schedule.kind = vemar::ScheduleRecord::kNotSet; // and starts plain
        } else {
            LoadEvent(sourceId, event_);
        }
        event_.ResetStringIds(); // the copy's texts are stored as texts of its own
    } else {
        event_.tagged.categoryId = ids.categoryId;
        event_.tagged.familyMemberId = ids.familyMemberId;
        event_.tagged.payeeId = ids.payeeId;
        event_.tagged.projectId = ids.projectId;
    }
    event_.date = date;
    // Set after the source was read, so the copy belongs to the current user and is neither
    // read-only nor hidden, whatever the source was.
    event_.SetOwner(false, false, db_.CurrentUser());
}

bool TEventEditorSession::ClassificationAllowed() const
{
    return !db_.IsAnyCategoryReadOnly(event_.tagged);
}

void TEventEditorSession::CompleteCollect()
{
    event_.reserved60 = 0;
    event_.secondDate = event_.date;
    // A plain event has no status or priority of its own, so values left over from a task are
    // replaced here.
    if (event_.task == 0) {
        event_.status = vemar::TEvent::kInProgress;
        event_.priority = vemar::TEvent::kMedium;
    }
}

bool TEventEditorSession::EntryStillThere() const
{
    return FindEntryOfKind(db_, editedId_, scheduledMode_ ? kScheduledEventEntry : kEventEntry) != nullptr;
}

TEditorResult TEventEditorSession::Commit()
{
    if (flow_ != TEditorFlow::None) Settings::GetSettings().LastEntryDate = vemar::ADate::ToDateTime(event_.date);
    // The first callback tells whether the edited entry still exists. The second does the storing
    // and answers the entry's id; an update the store refuses answers 0.
    return CommitInUndoStep(db_, flow_, outcome_, [this] { return EntryStillThere(); }, [this]() -> uint64_t {
        if (flow_ == TEditorFlow::Edit) {
            bool stored;
            if (scheduledMode_) {
                scheduled_.AssignData(event_);
                stored = db_.UpdateScheduledEvent(scheduled_);
            } else {
                stored = db_.UpdateEvent(event_);
            }
            return stored ? editedId_ : 0;
        }
        // Outside scheduled mode a chosen schedule kind is enough to make the new entry a series;
        // with kNotSet it becomes a plain event.
        if (scheduledMode_ || scheduled_.schedule.kind != vemar::ScheduleRecord::kNotSet) {
            scheduled_.AssignData(event_);
            return db_.AddScheduledEvent(scheduled_);
        }
        return db_.AddEvent(event_);
    });
}

} // namespace ui
