/*
 * Looks up an entry by id and kind, and wraps a caller's store function in an undo step that is
 * kept or dropped by the id it answers.
 */
#include "ui/editor/EditorCommit.h"

namespace ui {

const vemar::TBaseEntry* FindEntryOfKind(vemar::TDataBase& db, uint64_t id, TEntryKind kind)
{
    const vemar::TBaseEntry* entry = db.FindEntry(id, kind.table);
    // One table can hold several types, so the type is compared as well; the cast in
    // LoadEntryOfKind relies on it.
    return entry != nullptr && entry->GetType() == kind.type ? entry : nullptr;
}

TEditorResult CommitInUndoStep(vemar::TDataBase& db, TEditorFlow flow, TEditorOutcome& outcome,
                               const std::function<bool()>& stillThere, const std::function<uint64_t()>& store)
{
    TEditorResult result;
    if (flow == TEditorFlow::None) return result;
    const bool edit = flow == TEditorFlow::Edit;
    // Tested before BeginUndoStep, so a vanished entry leaves no step open.
    if (edit && !stillThere()) {
        result.outcome = outcome = TEditorOutcome::Gone;
        return result;
    }
    db.BeginUndoStep(edit ? vemar::ukEdit : vemar::ukAdd);
    const uint64_t id = store();
    if (id == 0) {
        db.DiscardUndoStep();
        result.outcome = TEditorOutcome::Refused;
    } else {
        result = {edit ? TEditorOutcome::Stored : TEditorOutcome::Added, id};
    }
    outcome = result.outcome;
    return result;
}

} // namespace ui
