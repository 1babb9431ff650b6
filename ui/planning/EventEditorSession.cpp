#include "ui/planning/EventEditorSession.h"

#include <memory>

#include "foundation/SettingsStorage.h"
#include "store/DataBase.h"

namespace ui {

TEventEditorSession::TEventEditorSession(vemar::TDataBase& db) : db_(db) {}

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
    const vemar::TBaseEntry* entry = db_.FindEntry(id, vemar::tblObjects);
    if (entry == nullptr || entry->GetType() != vemar::etScheduledEvent) return false;
    out = static_cast<const vemar::TScheduledEvent&>(*entry);
    out.LoadStrings(db_);
    return true;
}

bool TEventEditorSession::LoadEvent(uint64_t id, vemar::TEvent& out) const
{
    const vemar::TBaseEntry* entry = db_.FindEntry(id, vemar::tblEvents);
    if (entry == nullptr || entry->GetType() != vemar::etEvent) return false;
    out = static_cast<const vemar::TEvent&>(*entry);
    out.LoadStrings(db_);
    return true;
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
    if (event_.task == 0) {
        event_.status = vemar::TEvent::kInProgress;
        event_.priority = vemar::TEvent::kMedium;
    }
}

bool TEventEditorSession::EntryStillThere() const
{
    const vemar::TBaseEntry* entry = db_.FindEntry(editedId_, scheduledMode_ ? vemar::tblObjects : vemar::tblEvents);
    return entry != nullptr && entry->GetType() == (scheduledMode_ ? vemar::etScheduledEvent : vemar::etEvent);
}

TEditorResult TEventEditorSession::Commit()
{
    TEditorResult result;
    if (flow_ == TEditorFlow::None) return result;
    Settings::GetSettings().LastEntryDate = vemar::ADate::ToDateTime(event_.date);
    if (flow_ == TEditorFlow::Edit) {
        if (!EntryStillThere()) {
            result.outcome = outcome_ = TEditorOutcome::Gone;
            return result;
        }
        db_.BeginUndoStep(vemar::ukEdit);
        bool stored;
        if (scheduledMode_) {
            scheduled_.AssignData(event_);
            stored = db_.UpdateScheduledEvent(scheduled_);
        } else {
            stored = db_.UpdateEvent(event_);
        }
        if (stored) {
            result = {TEditorOutcome::Stored, editedId_};
        } else {
            db_.DiscardUndoStep();
            result.outcome = TEditorOutcome::Refused;
        }
        outcome_ = result.outcome;
        return result;
    }

    db_.BeginUndoStep(vemar::ukAdd);
    uint64_t id;
    if (scheduledMode_ || scheduled_.schedule.kind != vemar::ScheduleRecord::kNotSet) {
        scheduled_.AssignData(event_);
        id = db_.AddScheduledEvent(scheduled_);
    } else {
        id = db_.AddEvent(event_);
    }
    if (id == 0) {
        db_.DiscardUndoStep();
        result.outcome = TEditorOutcome::Refused;
    } else {
        result = {TEditorOutcome::Added, id};
    }
    outcome_ = result.outcome;
    return result;
}

} // namespace ui
