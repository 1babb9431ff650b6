#pragma once
// What the editors' sessions (the transaction editor's and the event editor's) share in their
// dealings with the store: the entry opened for an edit or a copy, the check that the edited entry is
// still there, and the store after OK in one undo step. User interface thread only.
#include <cstdint>
#include <functional>

#include "store/DataBase.h"
#include "ui/editor/EditorSession.h"

namespace ui {

// Where entries of one kind are stored: their table and their entry type.
struct TEntryKind {
    uint32_t table = 0;
    uint32_t type = 0;
};

// The stored entry of that id, when it is of that kind; else null.
const vemar::TBaseEntry* FindEntryOfKind(vemar::TDataBase& db, uint64_t id, TEntryKind kind);

// A copy of the stored entry of that id and kind (Stored is the type it is stored as), with its
// texts read; false, and out as it was, when there is none.
template <class Entry, class Stored = Entry>
bool LoadEntryOfKind(vemar::TDataBase& db, uint64_t id, TEntryKind kind, Entry& out)
{
    const vemar::TBaseEntry* entry = FindEntryOfKind(db, id, kind);
    if (entry == nullptr) return false;
    out = Entry(static_cast<const Stored&>(*entry));
    out.LoadStrings(db);
    return true;
}

// The store after OK: an edit in an undo step of its own kind (3), anything else in one of an add
// (2); nothing before a flow began. An edit whose entry is gone (stillThere answers false) stores
// nothing and reports Gone. store writes the records and answers the stored entry's id, 0 when the
// store refused: the undo step is then dropped and the answer is Refused. outcome takes the answer's
// outcome once a flow began.
TEditorResult CommitInUndoStep(vemar::TDataBase& db, TEditorFlow flow, TEditorOutcome& outcome,
                               const std::function<bool()>& stillThere, const std::function<uint64_t()>& store);

} // namespace ui
