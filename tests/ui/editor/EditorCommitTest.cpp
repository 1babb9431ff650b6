// The store after an editor's OK, as the transaction and event editors share it: which undo step it
// opens, when it stores nothing, and what it answers.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "store/entries/CoreDB.h"
#include "ui/editor/EditorCommit.h"

namespace editortest {
namespace {

using ui::TEditorFlow;
using ui::TEditorOutcome;

class EditorCommitTest : public EditorFixture {};

TEST_F(EditorCommitTest, OneUndoStepOfTheFlowsKindOrNothing)
{
    enum class Store { Adds, Refuses };
    struct Case {
        const char* name;
        TEditorFlow flow;
        bool stillThere;
        Store store;
        bool storeAsked;
        TEditorOutcome outcome;
        uint32_t undoKind; // of the step left behind, 0 when none
    };
    const Case cases[] = {
        {"not begun", TEditorFlow::None, true, Store::Adds, false, TEditorOutcome::None, 0},
        {"new", TEditorFlow::New, true, Store::Adds, true, TEditorOutcome::Added, vemar::ukAdd},
        {"copy", TEditorFlow::WithValues, false, Store::Adds, true, TEditorOutcome::Added, vemar::ukAdd},
        {"new, refused", TEditorFlow::New, true, Store::Refuses, true, TEditorOutcome::Refused, 0},
        {"edit", TEditorFlow::Edit, true, Store::Adds, true, TEditorOutcome::Stored, vemar::ukEdit},
        {"edit, refused", TEditorFlow::Edit, true, Store::Refuses, true, TEditorOutcome::Refused, 0},
        {"edit, entry gone", TEditorFlow::Edit, false, Store::Adds, false, TEditorOutcome::Gone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->ClearUndoHistory();
        const uint32_t undo = db->UndoPosition();
        const size_t transactions = db->GetTable(vemar::tblTransactions).size();
        // What the session held before: an answer that is not given leaves it as it was.
        TEditorOutcome outcome = TEditorOutcome::NoAccount;
        bool storeAsked = false;
        uint64_t added = 0;
        const ui::TEditorResult result = ui::CommitInUndoStep(
            *db, c.flow, outcome, [&] { return c.stillThere; },
            [&]() -> uint64_t {
                storeAsked = true;
                if (c.store == Store::Refuses) return 0;
                vemar::TTransaction t;
                t.fromAccountId = cash;
                t.amountOut = 5;
                t.date = kDay;
                added = db->AddTransaction(t);
                return added;
            });
        EXPECT_EQ(storeAsked, c.storeAsked);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.id, c.undoKind != 0 ? added : 0u);
        EXPECT_EQ(outcome, c.flow == TEditorFlow::None ? TEditorOutcome::NoAccount : c.outcome);
        // Before GetUndoKind, which drops empty steps itself.
        EXPECT_EQ(db->UndoPosition(), c.undoKind != 0 ? undo + 1 : undo);
        EXPECT_EQ(db->GetUndoKind(), c.undoKind);
        if (c.undoKind == 0) {
            EXPECT_EQ(db->GetTable(vemar::tblTransactions).size(), transactions);
        }
    }
}

} // namespace
} // namespace editortest
