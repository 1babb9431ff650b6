// The transactions list's Add, Copy and Edit open the transaction editor once the program installed it.
#include <gtest/gtest.h>

#include "app/TransactionEditors.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/MessageBoxes.h"
#include "ui/transactions/TransactionCommands.h"

namespace {

TEST(TransactionEditors, TheListsCommandsOpenTheTransactionEditor)
{
    uitest::EnsureApplication();
    ui::SetTransactionEditors({});
    EXPECT_FALSE(ui::CanRunEditor(ui::TEditorCall::NewTransaction));
    app::InstallTransactionEditor();
    for (ui::TEditorCall call : {ui::TEditorCall::NewTransaction, ui::TEditorCall::WithValues, ui::TEditorCall::Edit,
                                 ui::TEditorCall::Split})
        EXPECT_TRUE(ui::CanRunEditor(call));

    // Editing an entry that is not stored is told, and reported as nothing stored.
    int messages = 0;
    ui::TMessageResponder responder([&messages](ui::TMessageKind, const QString&) {
        ++messages;
        return false;
    });
    ui::TEditorRequest edit;
    edit.Call = ui::TEditorCall::Edit;
    edit.Id = 987654321;
    EXPECT_FALSE(ui::RunEditor(nullptr, edit));
    EXPECT_EQ(messages, 1);
    // Without an open database the split editor does not open.
    ui::TEditorRequest split;
    split.Call = ui::TEditorCall::Split;
    EXPECT_FALSE(ui::RunEditor(nullptr, split));
    ui::SetTransactionEditors({});
}

} // namespace
