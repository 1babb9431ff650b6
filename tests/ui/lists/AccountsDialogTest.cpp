// The accounts dialog and the account and group editors through their real controls, offscreen.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <tuple>

#include "ListsFixture.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Transaction.h"
#include "ui/lists/AccountEditDialog.h"
#include "ui/lists/AccountsDialog.h"
#include "ui/lists/CurrencyListDialog.h"
#include "ui/lists/ListItemEditDialog.h"
#include "ui/lists/ListTreeView.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace {

using namespace uitest;

// Drives the dialogs by clicks, keys and drops, then reads db back to see what was stored. SetUp
// leaves a group Family holding Cash and Bank, with Wallet outside it. Two records from the base
// fixture carry most checks: boxes collects the messages shown, and the length of db->Journal()
// shows whether anything was written, so an unchanged length means nothing was stored. Tests about
// rights add entries and set owners first, then log in, then prepare the form, so that its list is
// built for that user.
class AccountsDialog : public ListsFixture {
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        family = AddGroup(u"Family");
        cash = AddAccount(u"Cash", family);
        bank = AddAccount(u"Bank", family);
        loose = AddAccount(u"Wallet");
        // The setup itself cannot be undone, so what GetUndoKind and GetRedoKind report in a test
        // comes from that test's own steps.
        db->ClearUndoHistory();
    }
    // Null when the id is gone or belongs to another kind of entry, since dynamic_cast passes null
    // through; the tests use that to see a deletion. The pointer leads into the database, so it is
    // fetched again after a change instead of being kept.
    const vemar::TAccount* Account(uint64_t id)
    {
        return dynamic_cast<const vemar::TAccount*>(db->FindEntry(id, vemar::tblObjects));
    }
    // The name is read from a copy because LoadStrings fills in the object it is called on and the
    // stored entry is const. The account must exist: the pointer is dereferenced unchecked.
    std::u16string AccountName(uint64_t id)
    {
        vemar::TAccount copy = *Account(id);
        copy.LoadStrings(*db);
        return copy.name;
    }
    // Selects a row with a real click at its centre, so the form has to be shown first. The ASSERT
    // leaves only this helper: after a missing row the calling test goes on with whatever was
    // chosen before.
    void Choose(ui::TFormAccounts& form, uint64_t id)
    {
        const platform::TRowNode* node = form.List().NodeOf(id);
        ASSERT_NE(node, nullptr);
        const QRect rect = form.AccountsTree->visualRect(form.AccountsTree->IndexOf(node));
        QTest::mouseClick(form.AccountsTree->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Gives 0 when no account has the name, and the first match when several do.
    uint64_t AccountNamed(const std::u16string& name)
    {
        std::vector<vemar::TAccount> accounts;
        db->GetAccounts(accounts, true);
        for (const vemar::TAccount& a : accounts)
            if (a.name == name)
                return a.GetId();
        return 0;
    }
    // The group editor on Family or the account editor on Cash, prepared, with its currency controls.
    struct CurrencyControls {
        std::unique_ptr<QDialog> dialog; // none when it could not be prepared
        // Both controls belong to dialog and are valid only while it lives.
        QComboBox* box = nullptr;
        QToolButton* button = nullptr;
    };
    // A box still null at the end marks a failed Prepare, so callers need to test dialog alone.
    CurrencyControls OpenEditor(bool group)
    {
        CurrencyControls c;
        if (group) {
            auto editor = std::make_unique<ui::TFormEditAccGroup>(nullptr, db.get());
            if (editor->Prepare(family))
                c = {nullptr, editor->CBCurrency, editor->BtCurrency};
            // The move has to come last: it empties editor, which the assignment above still
            // reads, and that assignment sets dialog to null.
            c.dialog = std::move(editor);
        } else {
            auto editor = std::make_unique<ui::TFormEditAccount>(nullptr, db.get());
            if (editor->Prepare(cash))
                c = {nullptr, editor->CBCurrency, editor->BtCurrency};
            c.dialog = std::move(editor);
        }
        if (c.box == nullptr)
            c.dialog.reset();
        // Either a prepared dialog with both controls, or three nulls.
        return c;
    }
    // Takes only the target. What is dragged is the row chosen at the time, so Choose comes before
    // it.
    void DropOnto(ui::TFormAccounts& form, uint64_t target)
    {
        uitest::DropOntoRow(form.AccountsTree, form.List().NodeOf(target));
    }
    uint64_t family = 0, cash = 0, bank = 0, loose = 0;
};

// An account read-only for the user (by its own bytes or its group) stays where it is, and nothing
// goes into a group read-only for them: the drag is refused with the reason and nothing changes. An
// account of theirs moves into a group they may change.
TEST_F(AccountsDialog, AMoveTheUserMayNotMakeIsRefusedWithTheReason)
{
    const uint64_t me = AddUser(u"Me");
    const uint64_t locked = AddGroup(u"Locked");
    // Safe gets no owner of its own below; only its group does. It therefore tests the read-only
    // state taken over from a group, while Wallet tests an account's own.
    const uint64_t safe = AddAccount(u"Safe", locked);
    const uint64_t cards = AddGroup(u"Cards");
    db->FindEntryForChange(loose, vemar::tblObjects)->SetOwner(1, 0, 0);  // Wallet, read only
    db->FindEntryForChange(locked, vemar::tblObjects)->SetOwner(1, 0, 0); // a read-only group
    // From here on rights are judged for Me. The form is created afterwards, so it is prepared
    // with those rights in force.
    Login(me);
    db->ClearUndoHistory();
    ui::TFormAccounts form(nullptr, db.get());
    form.Prepare();
    form.show();

    const struct {
        uint64_t account;
        uint64_t target;
        const char* says;
    } refused[] = {
        {loose, family, "\"Wallet\" cannot be moved: it is read-only for you. Nothing was moved."},
        {safe, cards, "\"Safe\" cannot be moved: it is read-only for you. Nothing was moved."},
        {cash, locked, "\"Cash\" cannot be moved into \"Locked\": \"Locked\" is read-only for you. Nothing was moved."},
    };
    // Taken after the form is open, so that only the drags count.
    const size_t journal = db->Journal().size();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.says);
        // Emptied for each case, so that a size of 1 below means exactly one message for this
        // drag.
        boxes.clear();
        // Read before the drag because the starting group differs by case: Family for Cash, Locked
        // for Safe.
        const uint64_t group = Account(c.account)->groupId;
        Choose(form, c.account);
        DropOnto(form, c.target);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.says));
        EXPECT_EQ(Account(c.account)->groupId, group);
    }
    EXPECT_EQ(db->Journal().size(), journal);

    // The counterpart: Cash, just refused by Locked, goes into Cards without a message. That shows
    // the refusal came from the target and not from the account.
    boxes.clear();
    Choose(form, cash);
    DropOnto(form, cards);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Account(cash)->groupId, cards);
}

TEST_F(AccountsDialog, NewAccountThroughTheEditorAndEditCancelled)
{
    ui::TFormAccounts form(nullptr, db.get());
    form.Prepare();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Nothing is chosen yet, so there is nothing to edit. Choosing Cash further down enables the
    // button.
    EXPECT_FALSE(form.BtEdit->isEnabled());
    Shoot(&form, "accounts");

    // The handler has to be in place before the click that opens the editor, because the click
    // returns only once the modal dialog has closed. An ASSERT inside it ends the handler, not the
    // test.
    WhenModalOf<ui::TFormEditAccount>([](ui::TFormEditAccount* editor) {
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->CBGroup->currentIndex(), 0); // "<none>"
        QTest::keyClicks(editor->EdName, QStringLiteral("Savings"));
        editor->CBGroup->setCurrentIndex(1);
        // keyClicks adds to the text already there, so the field is emptied first. The edit
        // further down relies on the same behaviour to turn "Cash" into "Cash box".
        editor->EdInitialBalance->clear();
        QTest::keyClicks(editor->EdInitialBalance, QStringLiteral("12.50"));
        QTest::mouseClick(editor->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    });
    QTest::mouseClick(form.BtAdd, Qt::LeftButton, {}, QPoint(8, form.BtAdd->height() / 2));
    const uint64_t savings = AccountNamed(u"Savings");
    ASSERT_NE(savings, 0u);
    EXPECT_EQ(Account(savings)->groupId, family);
    EXPECT_DOUBLE_EQ(Account(savings)->initialBalance, 12.5);
    EXPECT_NE(form.List().NodeOf(savings), nullptr);
    // The history was empty after SetUp, so this kind can only come from the account just added.
    EXPECT_EQ(db->GetUndoKind(), vemar::ukAdd);

    // Edit, then Cancel: nothing is stored.
    const size_t journal = db->Journal().size();
    Choose(form, cash);
    ASSERT_TRUE(form.BtEdit->isEnabled());
    WhenModalOf<ui::TFormEditAccount>([](ui::TFormEditAccount* editor) {
        EXPECT_EQ(editor->EdName->text(), QStringLiteral("Cash"));
        // Had Cancel stored anything, the name would now be "Cash box" and the journal longer;
        // both are checked after the click.
        QTest::keyClicks(editor->EdName, QStringLiteral(" box"));
        QTest::mouseClick(editor->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    QTest::mouseClick(form.BtEdit, Qt::LeftButton);
    EXPECT_EQ(db->Journal().size(), journal);
    EXPECT_EQ(AccountName(cash), u"Cash");
    EXPECT_TRUE(boxes.empty());
}

// Tab reaches every control of an entry editor, the icon button, the small buttons beside the fields
// and the access button beside OK included, and the access button pressed from the keyboard opens
// its menu under it.
TEST_F(AccountsDialog, TabReachesEveryControlOfAnEditor)
{
    const uint64_t rent = AddCategory(u"Rent", vemar::rootExpense);
    const uint64_t grocer = AddCategory(u"Green Grocer", vemar::rootPayees);
    ui::TFormEditAccount account(nullptr, db.get());
    ASSERT_TRUE(account.Prepare(cash));
    ui::TFormEditAccGroup group(nullptr, db.get());
    ASSERT_TRUE(group.Prepare(family));
    // Categories and payees share one editor class. The root the entry hangs under, rootExpense or
    // rootPayees, makes these two different cases.
    ui::TFormEditType category(nullptr, db.get());
    ASSERT_TRUE(category.Prepare(rent, 0));
    ui::TFormEditType payee(nullptr, db.get());
    ASSERT_TRUE(payee.Prepare(grocer, 0));
    const struct {
        const char* what;
        QDialog* editor;
    } cases[] = {{"account", &account}, {"account group", &group}, {"category", &category}, {"payee", &payee}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.editor->show();
        c.editor->activateWindow();
        // Keys are sent to the window and not to a control, so the window must be active for Tab
        // to move the focus from one control to the next.
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.editor));
        QSet<QWidget*> reached;
        // The count has to be at least the number of tab stops in the largest editor. Extra
        // presses do no harm, since the focus wraps round and the set ignores repeats.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(c.editor->windowHandle(), Qt::Key_Tab);
            reached.insert(c.editor->focusWidget());
        }
        // The search goes through all levels, so controls inside nested frames, such as the access
        // button, are checked too.
        for (QWidget* control : c.editor->findChildren<QWidget*>()) {
            // Tool buttons and check boxes count as QAbstractButton. A control of a kind not named
            // here is passed over, so a new kind has to be added to be covered.
            const bool interactive = qobject_cast<QAbstractButton*>(control) != nullptr ||
                                     qobject_cast<QLineEdit*>(control) != nullptr ||
                                     qobject_cast<QComboBox*>(control) != nullptr ||
                                     qobject_cast<QPlainTextEdit*>(control) != nullptr;
            // Tab skips hidden and disabled controls, so they are not expected in the set. A
            // button inside a line edit is a helper of that field and no tab stop of its own.
            if (!interactive || !control->isVisible() || !control->isEnabled() || control->parent() == nullptr ||
                qobject_cast<QLineEdit*>(control->parentWidget()) != nullptr) // a field's own button
                continue;
            EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString() << " not reached by Tab";
        }
        auto* access = c.editor->findChild<ui::TFrameAccessRestrictions*>()->BtAccess;
        // Near the top right corner, so a menu that opened at the mouse would have a different x
        // from the button and fail the check below.
        QCursor::setPos(c.editor->mapToGlobal(QPoint(c.editor->width() - 5, 5))); // away from the button
        access->setFocus();
        QTest::keyClick(c.editor->windowHandle(), Qt::Key_Space);
        // Polled, because the popup need not be up yet when keyClick returns.
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QWidget* menu = QApplication::activePopupWidget();
        EXPECT_EQ(menu->x(), access->mapToGlobal(QPoint(0, 0)).x()) << "not under the button";
        // Closed before the next editor, or activePopupWidget could still return this menu there.
        menu->close();
        c.editor->hide();
    }
}

// The editor is opened with show() and not as a modal dialog, so the clicks on OK return at once.
// Visibility then tells whether OK accepted the input, and the test calls Commit itself.
TEST_F(AccountsDialog, ABalanceThatIsNoNumberKeepsTheEditorOpen)
{
    ui::TFormEditAccount editor(nullptr, db.get());
    ASSERT_TRUE(editor.Prepare(cash));
    editor.show();
    editor.EdInitialBalance->clear();
    QTest::keyClicks(editor.EdInitialBalance, QStringLiteral("12,x"));
    QTest::mouseClick(editor.FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    EXPECT_TRUE(editor.isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    // The message quotes the text as typed, so the user can see which input was refused.
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("12,x")));
    editor.EdInitialBalance->clear();
    // A negative balance is a valid number: -3 closes the editor and is stored as -3.
    QTest::keyClicks(editor.EdInitialBalance, QStringLiteral("-3"));
    QTest::mouseClick(editor.FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    // Commit gives the id of the stored entry. The same id as before means Cash was changed and no
    // second account added.
    EXPECT_EQ(editor.Commit(), cash);
    EXPECT_DOUBLE_EQ(Account(cash)->initialBalance, -3);
}

TEST_F(AccountsDialog, ADisabledCurrencyIsListedAndKept)
{
    auto krone = std::make_unique<vemar::TCurrency>();
    krone->name = u"Krone";
    krone->SetCode(u"KRX");
    // This is what makes the editors show the currency as "Krone (disabled)".
    krone->visible = 0;
    const uint64_t kroneId = db->AddEntry(std::move(krone), 0, vemar::CurrentTimestamp());
    // FindEntry gives a const entry, so the change is made on a copy, with its strings loaded, and
    // the whole account is stored again.
    vemar::TAccount account = *Account(cash);
    account.LoadStrings(*db);
    account.currencyId = kroneId;
    db->StoreEntry(account.Clone(), vemar::CurrentTimestamp());

    for (bool group : {false, true}) {
        // Family gets the krone only in the second pass, just before its editor is opened, because
        // the editor reads the entry in Prepare.
        if (group) {
            vemar::TAccGroup g = *dynamic_cast<const vemar::TAccGroup*>(db->FindEntry(family, vemar::tblObjects));
            g.LoadStrings(*db);
            g.currencyId = kroneId;
            db->StoreEntry(g.Clone(), vemar::CurrentTimestamp());
        }
        CurrencyControls editor = OpenEditor(group);
        ASSERT_NE(editor.dialog, nullptr);
        std::unique_ptr<QDialog>& dialog = editor.dialog;
        QComboBox* box = editor.box;
        EXPECT_EQ(box->currentText(), QStringLiteral("Krone (disabled)"));
        // The disabled currency comes last in the box, after the others.
        EXPECT_EQ(box->currentIndex(), box->count() - 1);
        // Nothing was touched in the editor, so Commit must store the currency it was given. The
        // dialog is held as a plain QDialog, which has no Commit; the cast has to match the flag
        // given to OpenEditor.
        const uint64_t stored = group ? static_cast<ui::TFormEditAccGroup*>(dialog.get())->Commit()
                                      : static_cast<ui::TFormEditAccount*>(dialog.get())->Commit();
        ASSERT_NE(stored, 0u);
        const auto* entry = db->FindEntry(stored, vemar::tblObjects);
        EXPECT_EQ(group ? static_cast<const vemar::TAccGroup*>(entry)->currencyId
                        : static_cast<const vemar::TAccount*>(entry)->currencyId,
                  kroneId);
    }
}

// The button beside the currency opens the currency list; once it closes, the editor lists the
// currencies as they now stand, with the entry's own chosen again.
TEST_F(AccountsDialog, TheCurrencyButtonOpensTheCurrencyListAndTheEditorListsWhatItLeft)
{
    for (bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "account");
        CurrencyControls editor = OpenEditor(group);
        ASSERT_NE(editor.dialog, nullptr);
        QComboBox* box = editor.box;
        QToolButton* button = editor.button;
        editor.dialog->show();
        Shoot(editor.dialog.get(), group ? "group-editor" : "account-editor");
        // The currency of the entry itself, noted before another one is chosen.
        const QString own = box->currentText();
        // Moves the box off the entry's own currency: from 0 to 1, from anything else to 0.
        // Without this the last check could not tell choosing it again from leaving the box alone.
        box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
        // A name for each pass, because Guilder is still in the database when the group editor
        // opens. A repeated name would be found there even if the box were not filled again.
        const std::u16string name = group ? u"Florin" : u"Guilder";
        ASSERT_TRUE(button->isEnabled());
        // Holding name by reference is sound here: the handler runs during the click below, while
        // name still exists.
        WhenModalOf<ui::TFormCurrences>([this, &name](ui::TFormCurrences* list) {
            ASSERT_NE(list, nullptr);
            // What the list's currency editor stores.
            auto added = std::make_unique<vemar::TCurrency>();
            added->name = name;
            added->SetCode(u"XFL");
            db->AddEntry(std::move(added), 0, vemar::CurrentTimestamp());
            QTest::mouseClick(list->BtExit, Qt::LeftButton);
        });
        // Returns after the currency list has closed, so the box can be checked directly.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_NE(box->findText(QString::fromStdU16String(name)), -1);
        EXPECT_EQ(box->currentText(), own);
    }
}

TEST_F(AccountsDialog, AnotherUsersReadOnlyAccountIsViewOnlyAndItsDeleteIsRefusedBeforeAnythingChanges)
{
    const uint64_t me = AddUser(u"Me");
    const uint64_t other = AddUser(u"Other");
    const uint64_t locked = AddAccount(u"Locked", 0, {other, true});
    const uint64_t mine = AddAccount(u"Mine", 0, {me, false});
    const uint64_t category = AddCategory(u"Food", vemar::rootExpense);
    // Mine belongs to Me, but this transaction in it is Other's and read-only. Deleting Mine would
    // have to change it, which is the second case of the loop.
    const uint64_t lockedTransaction = AddTransaction(mine, category, {other, true});
    Login(me);
    db->ClearUndoHistory();

    ui::TFormEditAccount editor(nullptr, db.get());
    // Prepare succeeds for a read-only account: the editor opens for viewing, with only OK
    // disabled.
    ASSERT_TRUE(editor.Prepare(locked));
    EXPECT_FALSE(editor.FrameAccessRestrictions1->BtOk->isEnabled());

    ui::TFormAccounts form(nullptr, db.get());
    form.Prepare();
    form.show();
    const size_t journal = db->Journal().size();
    for (uint64_t id : {locked, mine}) { // the account itself, or a transaction it would change
        boxes.clear();
        Choose(form, id);
        QTest::mouseClick(form.BtDel, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning); // said, not asked
        EXPECT_NE(Account(id), nullptr);
    }
    // Neither attempt wrote anything, not even a part of a deletion that was stopped later on.
    EXPECT_EQ(db->Journal().size(), journal);
    EXPECT_EQ(db->FindTransaction(lockedTransaction)->fromAccountId, mine);
}

// A user deletes an account they may change: an account whose transactions reach what is hidden
// from them (a transfer with a hidden account, a hidden category) or what is read-only for them (a
// transfer with a read-only account) is refused with the reason, and nothing in the file changes;
// a read-only account is refused for being read-only. The question of an allowed delete counts the
// transactions the user sees.
TEST_F(AccountsDialog, ADeleteThatWouldChangeWhatTheUserMayNotSeeOrChangeIsRefusedWithTheReason)
{
    const uint64_t me = AddUser(u"Me");
    const uint64_t savings = AddAccount(u"Savings");
    db->FindEntryForChange(savings, vemar::tblObjects)->SetOwner(0, 1, 0); // hidden from Me
    db->FindEntryForChange(loose, vemar::tblObjects)->SetOwner(1, 0, 0);   // Wallet: read-only for Me
    const uint64_t salary = AddCategory(u"Salary", vemar::rootIncome);
    db->FindEntryForChange(salary, vemar::tblObjects)->SetOwner(0, 1, 0);
    const uint64_t food = AddCategory(u"Food", vemar::rootExpense);
    // Makes an ordinary transaction first, then stores a changed copy of it with a receiving
    // account and an amount. The id stays the same, so the one returned finds the transfer.
    const auto transfer = [this](uint64_t from, uint64_t to) {
        const uint64_t id = AddTransaction(from, 0);
        auto t = std::make_unique<vemar::TTransaction>(*db->FindTransaction(id));
        t->toAccountId = to;
        t->amountIn = 5;
        db->StoreEntry(std::move(t), vemar::CurrentTimestamp());
        return id;
    };
    struct Row {
        uint64_t id, from, to, category;
    };
    // Keeps what each transaction was made with, to compare with the database after the refusals.
    std::vector<Row> rows;
    // The first three rows each block deleting Cash: a transfer to hidden Savings, the hidden
    // category Salary, a transfer to read-only Wallet. The fourth would not. The fifth is the one
    // transaction of Bank, which may be deleted.
    for (const auto& [from, to, category] : std::vector<std::tuple<uint64_t, uint64_t, uint64_t>>{
             {cash, savings, 0}, {cash, 0, salary}, {cash, loose, 0}, {cash, 0, food}, {bank, 0, food}}) {
        // A receiving account makes the row a transfer, and its category is not passed on; the
        // rows with one have category 0.
        const uint64_t id = to != 0 ? transfer(from, to) : AddTransaction(from, category);
        rows.push_back({id, from, to, category});
    }
    Login(me);
    db->ClearUndoHistory();
    ui::TFormAccounts form(nullptr, db.get());
    form.Prepare();
    form.show();
    const size_t journal = db->Journal().size();
    struct Case {
        uint64_t account;
        const char* says;
    } cases[] = {
        {cash, "\"Cash\" cannot be deleted: entries that would have to be changed or deleted with it are hidden from "
               "you or read-only for you. Nothing was deleted."},
        {loose, "\"Wallet\" cannot be deleted: it is read-only for you. Nothing was deleted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        boxes.clear();
        Choose(form, c.account);
        QTest::mouseClick(form.BtDel, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning); // said, not asked
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.says));
        EXPECT_NE(Account(c.account), nullptr);
    }
    EXPECT_EQ(db->Journal().size(), journal);
    // Both ends are compared, since a deletion could also leave a transaction in place and merely
    // clear the account from it.
    for (const Row& r : rows) {
        const vemar::TTransactionRecord* t = db->FindTransaction(r.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->fromAccountId, r.from);
        EXPECT_EQ(t->toAccountId, r.to);
    }

    boxes.clear();
    // Answered with no, so Bank stays; only the kind of message and its count matter here. The
    // count is 1, from the last row above.
    answerYes = false;
    Choose(form, bank);
    QTest::mouseClick(form.BtDel, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Question);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("1 transaction uses what is deleted"))) << boxes[0].text.toStdString();
}

// A user deletes an account group: its accounts show at the top level afterwards, so a group that
// holds an account hidden from them (Savings in Bank) or read-only for them (Wallet in Cash) is refused
// with the reason and nothing in the file changes. A group none of whose accounts they see (Foreign)
// is not shown to them; an empty one is. A group of accounts they may change goes after the question.
TEST_F(AccountsDialog, DeletingAGroupThatHoldsWhatTheUserMayNotChangeIsRefusedWithTheReason)
{
    const uint64_t me = AddUser(u"Me");
    // Bank, Cash and Wallet are also the names of accounts from SetUp. The ids keep them apart, so
    // rows are looked up by id and not by name.
    const uint64_t bankGroup = AddGroup(u"Bank");
    const uint64_t checking = AddAccount(u"Checking", bankGroup);
    const uint64_t savings = AddAccount(u"Savings", bankGroup);
    const uint64_t foreign = AddGroup(u"Foreign");
    const uint64_t euro = AddAccount(u"Euro account", foreign);
    const uint64_t cashGroup = AddGroup(u"Cash");
    const uint64_t wallet = AddAccount(u"Wallet", cashGroup);
    const uint64_t cards = AddGroup(u"Cards");
    const uint64_t card = AddAccount(u"Credit card", cards);
    const uint64_t empty = AddGroup(u"Empty");
    // Savings shares its group with Checking, which Me sees, so the group Bank stays in the list.
    // Euro account is alone in Foreign, so that group drops out of it.
    for (uint64_t hidden : {savings, euro})
        db->FindEntryForChange(hidden, vemar::tblObjects)->SetOwner(0, 1, 0);
    db->FindEntryForChange(wallet, vemar::tblObjects)->SetOwner(1, 0, 0);
    Login(me);
    db->ClearUndoHistory();
    ui::TFormAccounts form(nullptr, db.get());
    form.Prepare();
    form.show();
    EXPECT_EQ(form.List().NodeOf(foreign), nullptr);
    EXPECT_NE(form.List().NodeOf(empty), nullptr);
    EXPECT_NE(form.List().NodeOf(cards), nullptr);

    const size_t journal = db->Journal().size();
    const std::pair<uint64_t, const char*> refused[] = {{bankGroup, "Bank"}, {cashGroup, "Cash"}};
    for (const auto& [group, name] : refused) {
        SCOPED_TRACE(name);
        boxes.clear();
        Choose(form, group);
        QTest::mouseClick(form.BtDel, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning); // said, not asked
        EXPECT_EQ(boxes[0].text, QStringLiteral("\"%1\" cannot be deleted: entries that would have to be changed or "
                                                "deleted with it are hidden from you or read-only for you. Nothing "
                                                "was deleted.")
                                     .arg(QString::fromLatin1(name)));
        EXPECT_NE(db->FindEntry(group, vemar::tblObjects), nullptr);
    }
    EXPECT_EQ(db->Journal().size(), journal);
    // Read from the database and not from the list, so the check also covers Savings and Euro
    // account, which Me does not see.
    for (const auto& [account, group] : {std::pair{checking, bankGroup}, std::pair{savings, bankGroup},
                                         std::pair{wallet, cashGroup}, std::pair{euro, foreign}})
        EXPECT_EQ(Account(account)->groupId, group);

    boxes.clear();
    Choose(form, cards);
    // answerYes is left as the fixture sets it. The group is gone afterwards, so the question was
    // answered with yes.
    QTest::mouseClick(form.BtDel, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Question);
    EXPECT_EQ(db->FindEntry(cards, vemar::tblObjects), nullptr);
    // Looked up after the deletion, because the account now has a different place in the tree.
    const platform::TRowNode* cardRow = form.List().NodeOf(card);
    ASSERT_NE(cardRow, nullptr);
    // The parent has no row of its own, which means it is the root of the tree.
    EXPECT_EQ(form.List().RowOf(cardRow->Parent()), nullptr) << "at the top level";
}

TEST_F(AccountsDialog, DeleteAsksWithTheCountAndUndoRestoresAll)
{
    const uint64_t category = AddCategory(u"Food", vemar::rootExpense);
    // Cash gets two transactions and Bank one, so both the singular and the plural wording below
    // are reached. The id of this one is kept to follow it through the deletion and the undo.
    const uint64_t t1 = AddTransaction(cash, category);
    AddTransaction(cash, category);
    AddTransaction(bank, category);
    // Leaves the deletion as the only step that can be undone, which the last line of the test
    // depends on.
    db->ClearUndoHistory();
    ui::TFormAccounts form(nullptr, db.get());
    form.Prepare();
    form.show();

    // The count, in words that agree with it.
    answerYes = false;
    Choose(form, bank);
    QTest::mouseClick(form.BtDel, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("\n\n1 transaction uses what is deleted and will be changed or "
                                                      "deleted with it."))) << boxes[0].text.toStdString();
    boxes.clear();
    Choose(form, cash);
    QTest::mouseClick(form.BtDel, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Question);
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("\n\n2 transactions use what is deleted and will be changed or "
                                                      "deleted with it."))) << boxes[0].text.toStdString();
    EXPECT_NE(Account(cash), nullptr);

    answerYes = true;
    // Cash is still the chosen row after the question was answered with no, so it is not chosen
    // again.
    QTest::mouseClick(form.BtDel, Qt::LeftButton);
    EXPECT_EQ(Account(cash), nullptr);
    EXPECT_EQ(db->FindTransaction(t1), nullptr); // it named no other account
    EXPECT_EQ(form.List().NodeOf(cash), nullptr);
    // One undo brings back the account together with its transaction: the deletion is a single
    // step, and nothing is left to undo after it.
    db->Undo();
    EXPECT_NE(Account(cash), nullptr);
    ASSERT_NE(db->FindTransaction(t1), nullptr);
    EXPECT_EQ(db->FindTransaction(t1)->fromAccountId, cash);
    EXPECT_EQ(db->GetUndoKind(), 0u);
}

TEST_F(AccountsDialog, UpDownAndOpeningTheDialogKeepRedo)
{
    // Makes something to redo: the comment "x" is stored as one step and then undone.
    db->BeginUndoStep(vemar::ukEdit);
    vemar::TAccount copy = *Account(loose);
    copy.LoadStrings(*db);
    copy.comment = u"x";
    db->StoreEntry(copy.Clone(), vemar::CurrentTimestamp());
    db->Undo();
    // Without a redo step here the later checks would prove nothing, so the test stops.
    ASSERT_NE(db->GetRedoKind(), 0u);
    const size_t journal = db->Journal().size();

    ui::TFormAccounts form(nullptr, db.get());
    form.Prepare();
    form.show();
    EXPECT_EQ(db->Journal().size(), journal); // opening stores nothing
    Choose(form, bank);
    const int before = form.List().NodeOf(bank)->Index();
    // Up for a row that has one above it, otherwise Down. Bank shares Family with Cash, so there
    // is a neighbour to change places with either way.
    QTest::mouseClick(before > 0 ? form.BtUp : form.BtDown, Qt::LeftButton);
    EXPECT_NE(form.List().NodeOf(bank)->Index(), before);
    EXPECT_NE(db->GetRedoKind(), 0u);
    // The step must still work and not merely be reported: after the move it brings back the
    // comment "x".
    db->Redo();
    vemar::TAccount redone = *Account(loose);
    redone.LoadStrings(*db);
    EXPECT_EQ(redone.comment, u"x");
}

TEST_F(AccountsDialog, AnAccountDeletedMeanwhileIsSaidAndNotStoredAgain)
{
    ui::TFormEditAccount editor(nullptr, db.get());
    ASSERT_TRUE(editor.Prepare(cash));
    // Deleted directly in the database, behind the back of the editor that has already loaded
    // Cash.
    db->DeleteEntry(vemar::tblObjects, cash);
    // Taken after the deletion, so that it measures Commit alone.
    const size_t journal = db->Journal().size();
    // 0 says nothing was stored. Storing the loaded copy would have brought the deleted account
    // back.
    EXPECT_EQ(editor.Commit(), 0u);
    EXPECT_EQ(Account(cash), nullptr);
    EXPECT_EQ(db->Journal().size(), journal);
    ASSERT_EQ(boxes.size(), 1u);

    ui::TFormEditAccGroup gone(nullptr, db.get());
    // No entry has this id, so Prepare fails and adds its own message. The boxes are not cleared
    // in between, which makes the total 2.
    EXPECT_FALSE(gone.Prepare(4242));
    EXPECT_EQ(boxes.size(), 2u);
}

} // namespace
