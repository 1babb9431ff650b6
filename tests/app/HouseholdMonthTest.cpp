// A household's month entered through the program's own windows on a new database made from the
// template, the file saved and then read back by a database object of its own: every amount is
// stored as it was typed, and every balance follows, in the side panel as in the file.
#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <qpa/qwindowsysteminterface.h>

#include "AppFixture.h"
#include "app/MainForm.h"
#include "app/NewDatabase.h"
#include "app/TransactionEditors.h"
#include "foundation/core/NumberText.h"
#include "model/Account.h"
#include "model/Transaction.h"
#include "platform/rowtree/RowTreeView.h"
#include "store/DataBase.h"
#include "store/history/HistoryThread.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/AccountsFrame.h"
#include "ui/editor/BasicFieldsFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/lists/AccountEditDialog.h"
#include "ui/splits/BatchTransactionsForm.h"
#include "ui/splits/GridEditors.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/transactions/TransactionsViewFrame.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace {

using namespace apptest;

class HouseholdMonth : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        SetStartedBefore();
        answerYes = true; // the questions before a delete
    }
    void TearDown() override
    {
        form.reset();
        ui::SetTransactionEditors({});
        vemar::StopHistoryWork();
        AppFixture::TearDown();
    }

    static uint64_t AccountNamed(vemar::TDataBase& db, const std::u16string& name)
    {
        std::vector<vemar::TAccount> accounts;
        db.GetAccounts(accounts, true);
        for (const vemar::TAccount& a : accounts)
            if (a.name == name)
                return a.GetId();
        return 0;
    }
    // Picks the item by keyboard, as a user without a mouse would.
    static void Choose(QComboBox* box, const QString& name)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText().trimmed() != name; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText().trimmed(), name);
    }
    static void Retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QCoreApplication::sendPostedEvents();
    }
    void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // A command of the main window: its toolbar button, else its menu item.
    void Press(const char* name)
    {
        QAction* action = form->Action(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        if (QWidget* button = form->ToolBar1->widgetForAction(action))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            action->trigger();
        Settle();
    }
    void Click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        Settle();
    }
    // One transaction through the editor the list's Add opens.
    void Enter(ui::TTransactionsViewFrame& section, QAction* ui::TFormTransaction::*kind, const QString& account, const QString& target,
               const QString& description, const QString& amount, const QString& targetAmount = {})
    {
        uitest::WhenModalOf<ui::TFormTransaction>([=](ui::TFormTransaction* f) {
            ui::TTransactionBasicSettingsFrame* basic = f->TransactionBasicSettingsFrame1;
            QTest::mouseClick(f->TransactionType->widgetForAction(f->*kind), Qt::LeftButton);
            Choose(basic->CBAccount, account);
            if (!target.isEmpty())
                Choose(basic->CBTargetAccount, target);
            Retype(basic->EdDescription, description);
            if (targetAmount.isEmpty()) {
                Retype(basic->EdAmount, amount);
            } else {
                // A transfer between currencies: the amount taken from the source account is the
                // first amount field, the amount put into the target account the last.
                Retype(basic->EdPrice, amount);
                Retype(basic->EdAmount, targetAmount);
            }
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(f->FrameAccessRestrictions1->BtOk->isEnabled()) << f->LbOkReason->text().toStdString();
            QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
        });
        Click(section.TransactionsFrame->BtAdd);
    }
    // The balance the side panel paints for the account.
    QString Painted(ui::TTransactionsViewFrame& section, uint64_t account) const
    {
        platform::TRowTreeView* tree = section.AccountsFrame->AccountsTree;
        const platform::TRowNode* node = Find(tree->Tree().Root(), platform::rkEntry, account);
        return node ? tree->model()->data(tree->IndexOf(node, 1)).toString() : QStringLiteral("(no row)");
    }
    static const platform::TRowNode* Find(const platform::TRowNode& node, int32_t kind, uint64_t key)
    {
        for (const platform::TRowNode* child : node.Children()) {
            if (child->Row.RowKind == kind && child->Row.Key == key)
                return child;
            if (const platform::TRowNode* found = Find(*child, kind, key))
                return found;
        }
        return nullptr;
    }
    // The main window on a household made from the template (File > New), shown, the household open.
    void OpenWindow()
    {
        path = MakeHouseholdFromTemplate();
        ASSERT_FALSE(HasFailure());
        app::InstallTransactionEditor();
        form = std::make_unique<app::TFormMain>(QStringList{path});
        form->resize(1300, 860);
        form->show();
        form->FormActivate();
        ASSERT_TRUE(vemar::DataBase().IsOpen());
    }
    // ... and holding the keyboard.
    void OpenActiveWindow()
    {
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QString path; // of the household OpenWindow made
    std::unique_ptr<app::TFormMain> form;
};

TEST_F(HouseholdMonth, EnteredThroughTheWindowsIsReadBackAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    vemar::TDataBase& db = vemar::DataBase();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    // An account of our own, with its opening balance, through Directories > Accounts.
    uitest::WhenModal(
        [](QWidget* accounts) {
            uitest::WhenModalOf<ui::TFormEditAccount>([](ui::TFormEditAccount* editor) {
                QTest::keyClicks(editor->EdName, QStringLiteral("Cash box"));
                Retype(editor->EdInitialBalance, QStringLiteral("150.00"));
                QTest::mouseClick(editor->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
            });
            auto* add = accounts->findChild<QToolButton*>(QStringLiteral("BtAdd"));
            ASSERT_NE(add, nullptr);
            QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(8, add->height() / 2));
            auto* close = accounts->findChild<QPushButton*>(QStringLiteral("BtExit"));
            ASSERT_NE(close, nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
        },
        [](QWidget* w) { return w->objectName() == QStringLiteral("FormAccounts"); });
    form->Action(QStringLiteral("BtMenuAccounts"))->trigger();
    Settle();
    const uint64_t checking = AccountNamed(db, u"Checking");
    const uint64_t cashBox = AccountNamed(db, u"Cash box");
    const uint64_t euro = AccountNamed(db, u"Euro account");
    ASSERT_NE(checking, 0u);
    ASSERT_NE(cashBox, 0u);
    ASSERT_NE(euro, 0u);

    // The month in the Transactions section.
    QTest::mouseClick(form->ToolBar1->findChild<QToolButton*>(QStringLiteral("BtTransactions")), Qt::LeftButton);
    Settle();
    auto* section = dynamic_cast<ui::TTransactionsViewFrame*>(form->Frame(ui::siTransactions));
    ASSERT_NE(section, nullptr);
    using F = ui::TFormTransaction;
    Enter(*section, &F::BtIncome, QStringLiteral("Checking"), {}, QStringLiteral("Salary"), QStringLiteral("2400.00"));
    Enter(*section, &F::BtExpense, QStringLiteral("Checking"), {}, QStringLiteral("Rent"), QStringLiteral("850.00"));
    Enter(*section, &F::BtExpense, QStringLiteral("Cash box"), {}, QStringLiteral("Groceries"), QStringLiteral("63.27"));
    Enter(*section, &F::BtTransfer, QStringLiteral("Checking"), QStringLiteral("Euro account"), QStringLiteral("To euros"),
          QStringLiteral("200.00"), QStringLiteral("184.50"));

    // A split typed with the keyboard alone: the lines' texts and amounts, Tab between the cells,
    // Insert for a new line, Ctrl+Enter to store.
    uitest::WhenModalOf<ui::TFormBatchTransactions>([](ui::TFormBatchTransactions* f) {
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        Choose(f->CBAccount, QStringLiteral("Cash box"));
        const auto typeLine = [f](const QString& text, const QString& amount) {
            f->EdTransactionName->setFocus();
            QTest::keyClicks(f->EdTransactionName, text);
            for (int i = 0; i < 12 && QApplication::focusWidget() != f->EdValueEdit; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), f->EdValueEdit);
            QTest::keyClicks(f->EdValueEdit, amount);
        };
        typeLine(QStringLiteral("Apples"), QStringLiteral("7.25"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        QCoreApplication::sendPostedEvents();
        typeLine(QStringLiteral("Bread"), QStringLiteral("2.40"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        if (f->isVisible())
            f->reject();
    });
    section->TransactionsFrame->BtAddSplit->trigger();
    Settle();

    // Rent deleted from the list and brought back with Undo, the side panel watched.
    const auto money = [&](double v, uint64_t account) {
        return QString::fromStdU16String(db.FormatAccountAmount(v, account, true));
    };
    if (!QTest::qWaitFor([&] { return Painted(*section, checking) == money(1350, checking); })) {
        EXPECT_EQ(Painted(*section, checking), money(1350, checking));
    }
    uint64_t rent = 0;
    std::vector<vemar::TTransaction> stored;
    db.GetTransactions(stored, true);
    for (const vemar::TTransaction& t : stored)
        if (t.description == u"Rent")
            rent = t.GetId();
    ASSERT_NE(rent, 0u);
    ui::TTransactionsTree* list = section->TransactionsFrame->TransactionsTreeView;
    const platform::TRowNode* rentRow = Find(list->Tree().Root(), platform::rkEntry, rent);
    ASSERT_NE(rentRow, nullptr);
    const QModelIndex at = list->IndexOf(rentRow);
    list->scrollTo(at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
    Click(section->TransactionsFrame->BtDelete);
    EXPECT_EQ(db.FindTransaction(rent), nullptr);
    if (!QTest::qWaitFor([&] { return Painted(*section, checking) == money(2200, checking); })) {
        EXPECT_EQ(Painted(*section, checking), money(2200, checking));
    }
    Press("BtUndo");
    EXPECT_NE(db.FindTransaction(rent), nullptr);
    if (!QTest::qWaitFor([&] { return Painted(*section, checking) == money(1350, checking); })) {
        EXPECT_EQ(Painted(*section, checking), money(1350, checking));
    }
    EXPECT_EQ(Painted(*section, cashBox), money(77.08, cashBox));
    EXPECT_EQ(Painted(*section, euro), money(184.5, euro));

    Press("BtSave");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->Saving(); }, 60000)); // written beside the window
    EXPECT_TRUE(boxes.empty() || boxes.back().kind != ui::TMessageKind::Error);
    EXPECT_FALSE(db.IsModified());

    // The file, read back by a database object of its own.
    vemar::TDataBase file;
    ASSERT_EQ(file.OpenDataBase(path.toStdU16String()), 0);
    std::vector<vemar::TTransaction> read;
    file.GetTransactions(read, true);
    std::map<std::u16string, std::pair<double, double>> amounts; // description: out, in
    std::map<uint64_t, double> balances;
    std::vector<vemar::TAccount> accounts;
    file.GetAccounts(accounts, true);
    for (const vemar::TAccount& a : accounts)
        balances[a.GetId()] = a.initialBalance;
    for (const vemar::TTransaction& t : read) {
        amounts[t.description] = {t.amountOut, t.amountIn};
        if (t.fromAccountId != 0)
            balances[t.fromAccountId] -= t.amountOut;
        if (t.toAccountId != 0)
            balances[t.toAccountId] += t.amountIn;
    }
    const std::map<std::u16string, std::pair<double, double>> typed = {
        {u"Salary", {0, 2400}},        {u"Rent", {850, 0}},  {u"Groceries", {63.27, 0}},
        {u"To euros", {200, 184.5}},   {u"Apples", {7.25, 0}}, {u"Bread", {2.4, 0}},
    };
    for (const auto& [description, pair] : typed) {
        ASSERT_EQ(amounts.count(description), 1u) << QString::fromStdU16String(description).toStdString();
        EXPECT_EQ(amounts[description], pair) << QString::fromStdU16String(description).toStdString();
    }
    EXPECT_EQ(file.FindAccount(cashBox)->initialBalance, 150);
    const auto cents = [](double v) { return std::llround(v * 100); };
    EXPECT_EQ(cents(balances[checking]), 135000);
    EXPECT_EQ(cents(balances[cashBox]), 7708);
    EXPECT_EQ(cents(balances[euro]), 18450);
    file.CloseDataBase(true);
}

// Keys typed right after Insert, before the editor's window has the keyboard: the system still
// hands them to the main window, which the editor already blocks. They go into the editor's first
// field, however fast they came (here all of them are waiting before Insert is even handled).
TEST_F(HouseholdMonth, KeysTypedRightAfterInsertGoIntoTheNewEntry)
{
    ASSERT_NO_FATAL_FAILURE(OpenActiveWindow());
    for (const char* section : {"BtTodayView", "BtTransactionsView", "BtTodayView"}) {
        SCOPED_TRACE(section);
        Press(section);
        Settle();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QString typed;
        QString focusName;
        uitest::WhenModalOf<ui::TFormTransaction>([&](ui::TFormTransaction* f) {
            QLineEdit* description = f->TransactionBasicSettingsFrame1->EdDescription;
            // Whatever reached the field by then; five letters end the wait.
            (void)QTest::qWaitFor([description] { return description->text().size() >= 5; }, 2000);
            typed = description->text();
            if (QWidget* focus = f->focusWidget()) focusName = focus->objectName();
            f->reject();
        });
        QWindow* window = form->windowHandle();
        const auto post = [window](int key, const QString& text) {
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window, QEvent::KeyPress, key, Qt::NoModifier, text);
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window, QEvent::KeyRelease, key, Qt::NoModifier, text);
        };
        post(Qt::Key_Insert, QString());
        for (const QChar c : QStringLiteral("qwik1")) post(c.toUpper().unicode(), QString(c));
        ASSERT_TRUE(QTest::qWaitFor([&typed] { return !typed.isNull(); }, 10000)) << "Insert opened no editor";
        Settle();
        EXPECT_EQ(typed, QStringLiteral("qwik1"));
        EXPECT_EQ(focusName, QStringLiteral("EdDescription"));
    }
}

// A section chosen by its toolbar button (or its key, Alt+4 for the Calendar) takes the keys in its
// list or grid at once, wherever the focus stood before: Insert through the window opens the editor
// of a new entry, in every section that adds entries, the Calendar's grid of events included.
TEST_F(HouseholdMonth, ASectionChosenByItsButtonTakesTheKeysInItsList)
{
    ASSERT_NO_FATAL_FAILURE(OpenActiveWindow());
    const struct {
        const char* command;
        int section;
        const char* editor; // the class of the editor Insert opens
        bool byKey = false; // the command's shortcut instead of its button
    } cases[] = {{"BtTransactionsView", ui::siTransactions, "ui::TFormTransaction"},
                 {"BtSchedulerView", ui::siScheduler, "ui::TFormTransaction"},
                 {"BtCalendarView", ui::siCalendar, "ui::TFormEditEvent"},
                 {"BtEventsView", ui::siEvents, "ui::TFormEditEvent"},
                 {"BtBudgetView", ui::siBudget, "ui::TFormEditBudget"},
                 {"BtLoansView", ui::siLoans, "ui::TFormEditLoan"},
                 {"BtTransactionsView", ui::siTransactions, "ui::TFormTransaction"},
                 {"BtCalendarView", ui::siCalendar, "ui::TFormEditEvent", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.byKey ? " by its key" : ""));
        // The focus somewhere else first: a control of the section shown before.
        if (QWidget* other = form->Frame(form->ActiveSection())->nextInFocusChain(); other != nullptr)
            other->setFocus();
        if (c.byKey) {
            // The window has the keys again once the editor before closed, as the desktop gives them.
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            QAction* action = form->Action(QLatin1String(c.command));
            ASSERT_NE(action, nullptr);
            // As the system gives it, with the character of its key.
            const QKeyCombination key = action->shortcut()[0];
            ASSERT_LT(key.key(), 0x80);
            QTest::keyClick(form->windowHandle(), static_cast<char>(key.key()), key.keyboardModifiers());
            Settle();
        } else {
            Press(c.command); // its toolbar button
        }
        ASSERT_EQ(form->ActiveSection(), c.section);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus == form->Frame(c.section)->KeysTarget() && form->Frame(c.section)->isAncestorOf(focus))
            << "the keys go to " << focus->metaObject()->className() << " " << focus->objectName().toStdString();
        QString opened;
        uitest::WhenModal(
            [&opened](QWidget* w) {
                opened = QString::fromLatin1(w->metaObject()->className());
                static_cast<QDialog*>(w)->reject();
            },
            [](QWidget* w) { return qobject_cast<QDialog*>(w) != nullptr; });
        QTest::keyClick(form->windowHandle(), Qt::Key_Insert);
        Settle();
        EXPECT_EQ(opened, QString::fromLatin1(c.editor)) << "Insert opened no editor, or another one";
    }
}

} // namespace
