// The Today section inside the program's main window: a transaction of today shown in its list opens
// in the editor when the person presses Return on its row, the key the main window gives its Edit
// command.
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "AppFixture.h"
#include "app/MainForm.h"
#include "app/NewDatabase.h"
#include "model/Account.h"
#include "model/Transaction.h"
#include "platform/rowtree/RowTreeView.h"
#include "store/DataBase.h"
#include "store/history/HistoryThread.h"
#include "ui/reports/TodayViewFrame.h"
#include "ui/transactions/TransactionCommands.h"
#include "ui/transactions/TransactionsFrame.h"

namespace {

using namespace apptest;

// Drives the real main window on a household made from the template. The test puts a recording
// function in place of the transaction editor, adds two transactions dated today, switches to the
// section through its toolbar button and walks the list with the keyboard. Return must then reach
// the recorder as an Edit request carrying the focused row's id. The window is a fixture member,
// so TearDown destroys it even when an ASSERT leaves the test early.
class TodayInMainWindow : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        SetStartedBefore();
    }
    void TearDown() override
    {
        form.reset();
        ui::SetTransactionEditors({});
        vemar::StopHistoryWork();
        AppFixture::TearDown();
    }
    static void Settle()
    {
        // Handling one event can post others, so several rounds let such follow-up work run before
        // the test looks at the result.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    std::unique_ptr<app::TFormMain> form;
};

TEST_F(TodayInMainWindow, ReturnOnARowOpensItsTransaction)
{
    const QString path = MakeHouseholdFromTemplate();
    // An ASSERT inside a helper only returns from that helper, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFailure());
    std::vector<ui::TEditorRequest> opened;
    // The recorder answers false, as for an editor that stored nothing. It refers to a local of
    // this test, so it must not be called once the body has ended.
    ui::SetTransactionEditors({[&opened](QWidget*, const ui::TEditorRequest& r) {
                                   opened.push_back(r);
                                   return false;
                               },
                               {}});
    form = std::make_unique<app::TFormMain>(QStringList{path});
    form->resize(1300, 860);
    form->show();
    form->FormActivate();
    vemar::TDataBase& db = vemar::DataBase();
    ASSERT_TRUE(db.IsOpen());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    // Two expenses of today in the first account.
    std::vector<vemar::TAccount> accounts;
    db.GetAccounts(accounts, false);
    ASSERT_FALSE(accounts.empty());
    // Ids keep the order of adding: ids[0] is Bread and ids[1] is Milk, the row looked for below.
    std::vector<uint64_t> ids;
    for (const char16_t* text : {u"Bread", u"Milk"}) {
        db.BeginUndoStep(vemar::ukAdd);
        vemar::TTransaction t;
        t.fromAccountId = accounts.front().GetId();
        t.amountOut = 4.5;
        t.date = vemar::ADate::Today();
        t.description = text;
        ids.push_back(db.AddTransaction(t));
        ASSERT_NE(ids.back(), 0u);
    }

    QTest::mouseClick(form->ToolBar1->findChild<QToolButton*>(QStringLiteral("BtToday")), Qt::LeftButton);
    Settle();
    auto* section = dynamic_cast<ui::TTodayViewFrame*>(form->Frame(ui::siToday));
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(section->isVisible());
    form->activateWindow();
    // QApplication reports no focus widget while none of its windows is active, so the focus check
    // below depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ui::TTransactionsTree* list = section->TransactionsFrame1->TransactionsTreeView;
    ASSERT_EQ(QApplication::focusWidget(), list) << "the section opens with its list focused";

    // Down from the top to the second transaction's row, as the person would walk the list.
    list->expandAll();
    list->setCurrentIndex(list->model()->index(0, 0));
    // Both kind and key must match, so a row of another kind with the same number does not end the
    // walk. The limit of 12 presses turns a missing row into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 12 && (list->FocusedNode() == nullptr || list->FocusedNode()->Row.RowKind != platform::rkEntry ||
                               list->FocusedNode()->Row.Key != ids[1]);
         ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_NE(list->FocusedNode(), nullptr);
    ASSERT_EQ(list->FocusedNode()->Row.Key, ids[1]);

    QTest::keyClick(list, Qt::Key_Return);
    Settle();
    // A count of 0 means the key never reached the command, and 2 that it was handled twice.
    ASSERT_EQ(opened.size(), 1u) << "Return opens the focused transaction once";
    EXPECT_EQ(opened.front().Call, ui::TEditorCall::Edit);
    EXPECT_EQ(opened.front().Id, ids[1]);
}

} // namespace
