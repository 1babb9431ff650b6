#pragma once
// TEventEditorSession: what the event and task editor (TFormEditEvent) decides, without a screen. It
// keeps the two records the editor works on - the event the form shows and collects, and the
// scheduled event whose schedule the schedule panel edits and which a scheduled entry stores - and
// runs the editor's flows:
//   - BeginNew: a new event or task (always stored as a scheduled event in scheduled mode, else as
//     one only when the user chose a recurrence);
//   - BeginEdit: a stored event, or a stored scheduled event (the whole series); an entry that no
//     longer exists is reported (Gone) and nothing is shown or stored;
//   - BeginCopy: a new entry copied from an event or a scheduled event (it starts plain), or an empty
//     one in the given classification;
// then Commit after OK, in one undo step, answering what happened: added, stored, refused by the
// store (another user's read-only entry: the undo step is dropped) or gone meanwhile.
//
// The access bar's read-only, hidden and owner choices reach scheduled events as they reach plain
// ones. User interface thread only.
#include <cstdint>

#include "model/ADate.h"
#include "model/Event.h"
#include "ui/editor/EditorSession.h"

namespace vemar {
class TDataBase;
}

namespace ui {

class TEventEditorSession {
public:
    explicit TEventEditorSession(vemar::TDataBase& db);

    void BeginNew(bool scheduledMode, vemar::ADate date);
    // False when the entry is gone (Outcome() is then Gone).
    bool BeginEdit(bool scheduled, uint64_t id);
    void BeginCopy(bool scheduled, uint64_t sourceId, vemar::ADate date, const vemar::TTaggedPart& ids);

    vemar::TEvent& Event() { return event_; }
    vemar::TScheduledEvent& Scheduled() { return scheduled_; }
    bool ScheduledMode() const { return scheduledMode_; }
    TEditorFlow Flow() const { return flow_; }
    // The date is edited here unless a scheduled event is edited (its schedule is).
    bool DateShown() const { return !(flow_ == TEditorFlow::Edit && scheduledMode_); }
    // A plain event that is edited cannot be given a schedule.
    bool ScheduleShown() const { return !(flow_ == TEditorFlow::Edit && !scheduledMode_); }
    // An edited entry in a classification the user may not change: the editor only shows it.
    bool ViewOnly() const { return viewOnly_; }
    // Whether OK may store the classification the event has now.
    bool ClassificationAllowed() const;

    // The collecting rules after the form was read into the records: the second date follows the
    // date, and a plain event (not a task) is in progress with medium priority.
    void CompleteCollect();
    TEditorResult Commit();
    TEditorOutcome Outcome() const { return outcome_; }

private:
    bool LoadScheduled(uint64_t id, vemar::TScheduledEvent& out) const;
    bool LoadEvent(uint64_t id, vemar::TEvent& out) const;
    bool EntryStillThere() const;
    void Reset(TEditorFlow flow, bool scheduledMode);

    vemar::TDataBase& db_;
    vemar::TEvent event_;
    vemar::TScheduledEvent scheduled_;
    TEditorFlow flow_ = TEditorFlow::None;
    bool scheduledMode_ = false;
    bool viewOnly_ = false;
    uint64_t editedId_ = 0;
    TEditorOutcome outcome_ = TEditorOutcome::None;
};

} // namespace ui
