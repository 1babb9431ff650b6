// The reconciliation: its sums (one account set for the base, the list and the dates; the
// adjustment in the account's own currency), storing only what changed in one undo step with the
// split parts keeping their ids, and the window through its real controls: base, calculated and
// difference, OK in one undo step, check marks kept across a trip to the calculator.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ListFixture.h"
#include "app/demo/DemoDatabase.h"
#include "foundation/SettingsStorage.h"
#include "ui/common/EntryIcons.h"
#include "model/Account.h"
#include "model/Split.h"
#include "support/ui/CalendarKeys.h"
#include "support/ui/DateFormat.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/CalculatorForm.h"
#include "ui/common/DatePopup.h"
#include "ui/common/MessageBoxes.h"
#include "ui/transactions/ReconciliationForm.h"
#include "ui/transactions/ReconciliationSums.h"
#include "ui/transactions/TransactionChanges.h"
#include "ui/transactions/TransactionCommands.h"
#include "ui/transactions/TransactionsFrame.h"

namespace uitest {
namespace {

using platform::TCheck;
using platform::TRowNode;
using ui::TFormReconciliation;
using vemar::ADate;
using vemar::TAccount;
using vemar::TTransaction;

// Sets just the fields the sums are tested on. Dates are plain day numbers here, and 0 stands for
// an account that was never reconciled.
TAccount MakeAccount(uint64_t id, uint64_t currency, double initial, ADate reconciled)
{
    TAccount a;
    a.SetId(id);
    a.currencyId = currency;
    a.initialBalance = initial;
    a.lastReconciled = reconciled;
    return a;
}

// Stands in for the database's rates. Only currencies 1 and 2 are used by these tests; any pair of
// different ids other than 2 to 1 gets 0.5.
double Rate(uint64_t from, uint64_t to)
{
    if (from == to) return 1;
    return from == 2 && to == 1 ? 2.0 : 0.5; // currency 2 is worth two of currency 1
}

// Item 0 means all offered accounts, item n the account at offered[n - 1], and an item past the
// end falls back to all. The previous date is the earliest of the chosen accounts: of 19990, 19980
// and 19995 it is 19980.
TEST(ReconciliationSums, OneAccountSetForEveryChoice)
{
    const ADate today = 20000;
    const std::vector<TAccount> offered = {MakeAccount(10, 1, 100, 19990), MakeAccount(11, 2, 50, 19980),
                                           MakeAccount(12, 1, 0, 19995)};
    struct {
        int item;
        std::set<uint64_t> accounts;
        uint64_t currency;
        int32_t previous;
        double initial;
    } const cases[] = {
        {0, {10, 11, 12}, 1, 19980, 100 + 2 * 50}, // every offered account, converted
        {1, {10}, 1, 19990, 100},
        {2, {11}, 2, 19980, 50}, // its own currency, unconverted
        {3, {12}, 1, 19995, 0},
        {9, {10, 11, 12}, 1, 19980, 200}, // no such item: all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const ui::TReconcileScope scope = ui::ScopeOf(offered, c.item, 1, Rate, today);
        EXPECT_EQ(scope.AccountIds, c.accounts);
        EXPECT_EQ(scope.CurrencyId, c.currency);
        EXPECT_EQ(static_cast<int32_t>(scope.PreviousDate), c.previous);
        EXPECT_DOUBLE_EQ(scope.InitialBalance, c.initial);
    }
    // Since the earliest date counts, one account with date 0 pulls the whole set down to 0,
    // although the other was reconciled on day 19990.
    EXPECT_EQ(static_cast<int32_t>(ui::ScopeOf({MakeAccount(10, 1, 0, 0), MakeAccount(11, 1, 0, 19990)}, 0, 1, Rate,
                                               today).PreviousDate),
              0)
        << "one account never reconciled";
    // The account's date of 30000 lies after today's 20000 and is cut back to it.
    EXPECT_EQ(static_cast<int32_t>(ui::ScopeOf({MakeAccount(10, 1, 0, 30000)}, 0, 1, Rate, today).PreviousDate),
              20000)
        << "never after today";
}

// TakeReconciled returns the sum of what goes into the base and shortens the list in place. The
// third entry is both reconciled and an occurrence: it leaves the list but is not summed, so the
// result is -10 and not -3. The remaining 5 and 3 keep their order.
TEST(ReconciliationSums, ReconciledTransactionsGoIntoTheBaseAndOccurrencesAway)
{
    std::vector<TTransaction> list(4);
    list[0].signedAmount = -10;
    list[0].status = TTransaction::kReconciled;
    list[1].signedAmount = 5;
    list[1].status = TTransaction::kCleared;
    list[2].signedAmount = 7;
    list[2].status = TTransaction::kReconciled;
    list[2].occurrence = 1;
    list[3].signedAmount = 3;
    list[3].status = TTransaction::kUncleared;
    EXPECT_DOUBLE_EQ(ui::TakeReconciled(list), -10);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_DOUBLE_EQ(list[0].signedAmount, 5);
    EXPECT_DOUBLE_EQ(list[1].signedAmount, 3);

    // The calculated balance is 100 + 30 = 130. The difference is the statement's figure less
    // that, 125 - 130 = -5, so it is negative when the statement shows less than the books.
    ui::TReconcileBalances b{.Base = 100, .CheckedTotal = 30, .Current = 125};
    EXPECT_DOUBLE_EQ(b.Calculated(), 130);
    EXPECT_DOUBLE_EQ(b.Difference(), -5);
}

// An adjustment goes to the chosen account, or to the first offered one when all are chosen. Its
// amount is converted from the currency of the difference into that account's: -25 in currency 1
// becomes -25 * 0.5 = -12.5 in currency 2.
TEST(ReconciliationSums, TheAdjustmentIsInTheAccountsCurrency)
{
    const std::vector<TAccount> offered = {MakeAccount(10, 2, 0, 0), MakeAccount(11, 1, 0, 0)};
    // The first two rows are differences too small to adjust, one of each sign; 0.01 is already
    // large enough. The currency column is the one the difference is given in.
    struct {
        double difference;
        int item;
        uint64_t currency;
        bool offeredAtAll;
        uint64_t account;
        double amount;
    } const cases[] = {
        {0.0001, 2, 1, false, 0, 0},
        {-0.00009, 2, 1, false, 0, 0},
        {0.01, 2, 1, true, 11, 0.01},
        {-25, 2, 1, true, 11, -25},
        {-25, 1, 2, true, 10, -25},
        {-25, 0, 1, true, 10, -12.5}, // all accounts: main currency 1 into the first account's 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difference);
        const auto adjustment = ui::AdjustmentOf(c.difference, offered, c.item, c.currency, Rate);
        ASSERT_EQ(adjustment.has_value(), c.offeredAtAll);
        // The rows that expect no adjustment end here, as there is nothing to dereference.
        if (!adjustment) continue;
        EXPECT_EQ(adjustment->AccountId, c.account);
        EXPECT_DOUBLE_EQ(adjustment->Amount, c.amount);
    }
    // With no account offered there is none to adjust, however large the difference.
    EXPECT_FALSE(ui::AdjustmentOf(5, {}, 0, 1, Rate).has_value());
}

// Adds to the household what a reconciliation treats specially: an entry already reconciled and a
// split whose two parts have to move together. The tests of this class call the storing function
// directly on a tree; the window is driven by the class derived from it.
class ReconciliationTest : public ListFixture {
protected:
    bool WantsFile() const override { return true; }
    void SetUp() override
    {
        ListFixture::SetUp();
        AddHousehold();
        // Bread was reconciled before; the split of two parts is cleared.
        Transaction(1020, {.from = kCash, .out = 3, .day = -20, .status = TTransaction::kReconciled, .name = u"Old"});
        // The parts refer to this split by its id 500. They are 20 and 5 out of Cash, so the split
        // counts -25 as one row.
        Split(500, -1, u"Weekly shop");
        Transaction(1010, {.from = kCash, .out = 20, .day = -1, .category = kGroceries, .name = u"Veg", .split = 500});
        Transaction(1011, {.from = kCash, .out = 5, .day = -1, .category = kCafe, .name = u"Snack", .split = 500});
        db->BeginUndoStep(vemar::ukEdit);
    }
    void TearDown() override
    {
        // The editors are set globally and a test may install one that refers to its own local
        // variables, so they are cleared before the next test can reach them.
        ui::SetTransactionEditors({});
        ListFixture::TearDown();
    }

    // The tree of a frame with the reconciliation's options, showing the Cash list up to today.
    void ShowCash()
    {
        LoadColumns();
        // These are set before Show so that the tree is filled with them: the split then stands as
        // one row with one check mark instead of two loose entries.
        fill->Options.CheckBoxes = fill->Options.GroupBySplit = fill->Options.ShowFutureTransactions = true;
        Show({kCash}, -31, 0);
    }
    // Searches the top level only, so a part below its split is not found. Both kind and key are
    // compared, because an entry and a split are different kinds of row. Null means the row is not
    // listed, which several tests rely on.
    TRowNode* Row(int32_t kind, uint64_t key)
    {
        for (TRowNode* n : tree.Root().Children())
            if (n->Row.RowKind == kind && n->Row.Key == key) return n;
        return nullptr;
    }
    // The entry has to exist, as the result of the lookup is used unchecked. Comparing stamps from
    // before and after shows whether a row was stored again, even if its values are equal.
    uint64_t StampOf(uint64_t id) { return db->FindEntry(id, vemar::tblTransactions)->GetStamp(); }
};

// Check marks become statuses: a checked row is stored as reconciled, an unchecked one as
// uncleared. Rows whose status already agrees are left alone, and the account's date moves to the
// statement's.
TEST_F(ReconciliationTest, StoresOnlyWhatChangedInOneUndoStepAndPartsKeepTheirIds)
{
    ShowCash();
    ASSERT_NE(Row(platform::rkSplit, 500), nullptr);
    // 1001 starts as cleared and therefore checked. Taking the mark away makes it a change in the
    // other direction from the rest.
    tree.SetCheck(*Row(platform::rkEntry, 1001), TCheck::Unchecked);
    const uint64_t untouched = StampOf(1005); // uncleared and left unchecked
    // The outcome counts rows and not stored transactions: the split adds one although both its
    // parts are written. With the account's date and the three entries that makes five.
    const ui::TChangeOutcome outcome = ui::StoreReconciliation(*db, {kCash}, today, tree);
    EXPECT_EQ(outcome.Passed, 0);
    // Cash's date, 1001 (cleared to uncleared), 1002, 1004 and the split (cleared to reconciled).
    EXPECT_EQ(outcome.Changed, 5);
    EXPECT_EQ(db->GetUndoKind(), vemar::ukReconciliation);
    EXPECT_EQ(Stored(1001)->status, TTransaction::kUncleared);
    EXPECT_EQ(Stored(1002)->status, TTransaction::kReconciled);
    EXPECT_EQ(StampOf(1005), untouched) << "an unchanged row is not stored again";
    for (uint64_t part : {1010u, 1011u}) {
        ASSERT_NE(Stored(part), nullptr) << "the part keeps its id";
        EXPECT_EQ(Stored(part)->status, TTransaction::kReconciled);
        EXPECT_EQ(Stored(part)->splitId, 500u);
    }
    EXPECT_EQ(static_cast<const TAccount*>(db->FindEntry(kCash, vemar::tblObjects))->lastReconciled, today);

    // The same marks again change nothing and open no step.
    const uint32_t after = db->UndoPosition();
    // The tree still has its marks and the statuses now agree with them, so nothing is left to
    // store. The equal undo position shows that no empty step was opened either.
    EXPECT_EQ(ui::StoreReconciliation(*db, {kCash}, today, tree).Changed, 0);
    EXPECT_EQ(db->UndoPosition(), after);

    // One undo takes the whole reconciliation back.
    db->Undo();
    // The entries are still there and cleared again after one undo, so the reconciliation was a
    // step of its own and not part of the one that added the household.
    EXPECT_NE(db->GetUndoKind(), vemar::ukReconciliation);
    EXPECT_EQ(Stored(1001)->status, TTransaction::kCleared);
    EXPECT_EQ(Stored(1010)->status, TTransaction::kCleared);
    EXPECT_EQ(static_cast<const TAccount*>(db->FindEntry(kCash, vemar::tblObjects))->lastReconciled, ADate(0));
}

// One entry that may not be changed does not stop the others: it is counted in Passed and keeps
// its status, while 1002 is still reconciled.
TEST_F(ReconciliationTest, EntriesTheUserMayNotChangeArePassedOver)
{
    Transaction(1030, {.from = kCash, .out = 9, .day = -2, .name = u"Theirs", .access = {.owner = 77, .readOnly = true}});
    db->BeginUndoStep(vemar::ukEdit);
    // The user is switched after the entry is in place. It belongs to user 77 and is read-only, so
    // user 55 sees it but may not change it.
    db->SetCurrentUser(55);
    ShowCash();
    // Without this the test could pass for the wrong reason, an entry that is not listed keeping
    // its status as well.
    ASSERT_NE(Row(platform::rkEntry, 1030), nullptr);
    const ui::TChangeOutcome outcome = ui::StoreReconciliation(*db, {kCash}, today, tree);
    EXPECT_EQ(outcome.Passed, 1);
    EXPECT_EQ(Stored(1030)->status, TTransaction::kCleared);
    EXPECT_EQ(Stored(1002)->status, TTransaction::kReconciled);
}

// Drives the real window. Execute does not return until the dialog closes, so each test registers
// its steps with WhenModalOf first and ends them with a click on OK or Cancel. What was stored is
// checked after Execute has returned.
class ReconciliationFormTest : public ReconciliationTest {
protected:
    void SetUp() override
    {
        ReconciliationTest::SetUp();
        // Takes the place of the message boxes, which would otherwise wait for a click: the text
        // is kept in boxes and the answer is the current value of answerYes, so a test can set it
        // at any time before the question.
        responder = std::make_unique<ui::TMessageResponder>([this](ui::TMessageKind, const QString& text) {
            boxes.push_back(text);
            return answerYes;
        });
    }
    static void Settle()
    {
        // Handling one event may queue the next, as with focus changes and refreshes, so a single
        // pass would not be enough.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // The window's counterpart of Row: it too looks at the top level only and gives null for a row
    // that is not listed.
    static TRowNode* RowOf(TFormReconciliation* f, int32_t kind, uint64_t key)
    {
        for (TRowNode* n : f->TransactionsFrame1->TransactionsTreeView->Tree().Root().Children())
            if (n->Row.RowKind == kind && n->Row.Key == key) return n;
        return nullptr;
    }
    // Clicks the check box of a row as a user does.
    static void ToggleCheck(TFormReconciliation* f, uint64_t key)
    {
        ui::TTransactionsTree* view = f->TransactionsFrame1->TransactionsTreeView;
        const QModelIndex index = view->IndexOf(RowOf(f, platform::rkEntry, key), 0);
        ASSERT_TRUE(index.isValid());
        // The rectangle of a row scrolled out of sight cannot be clicked, so the row is brought
        // into view before it is asked for.
        view->scrollTo(index);
        const QRect r = view->visualRect(index);
        // visualRect is in the viewport's coordinates, so the click goes to the viewport and not
        // to the view. Ten pixels from the left edge of the first column lands on the check box.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 10, r.center().y()));
        Settle();
    }
    // Types the statement balance over the field's text.
    static void TypeBalance(TFormReconciliation* f, const QString& text)
    {
        f->EdCurrentBalance->setFocus();
        Settle(); // entering the field selects its text once the focus settled
        f->EdCurrentBalance->selectAll();
        // The selected text is replaced by the first key. No Settle follows: the tests read the
        // difference straight away, so the figures have to follow each key at once.
        QTest::keyClicks(f->EdCurrentBalance, text);
    }
    // Home goes to the first item, all accounts, and Down moves on until the name shows. The count
    // limits the steps, so an unknown name ends in a failed assertion and not in an endless loop.
    static void ChooseAccount(TFormReconciliation* f, const QString& name)
    {
        QComboBox* box = f->CBAccounts;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != name; ++i) QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), name);
        Settle();
    }

    std::unique_ptr<ui::TMessageResponder> responder;
    std::vector<QString> boxes;
    // Questions are declined unless a test says otherwise.
    bool answerYes = false;
};

TEST_F(ReconciliationFormTest, ShowsBaseCalculatedAndDifferenceAndStoresOnOk)
{
    TFormReconciliation form(nullptr, db.get());
    // Registered before Execute, because the steps have to run while that call is blocking.
    WhenModalOf<TFormReconciliation>([this](TFormReconciliation* f) {
        Settle();
        EXPECT_EQ(f->CBAccounts->currentIndex(), 0);
        EXPECT_EQ(f->Scope().AccountIds, (std::set<uint64_t>{kCash, kBank, kSavings}));
        ChooseAccount(f, "Cash");
        // Base: 100 initial, less the reconciled 3. Checked: -12.5 - 7.5 + 50 - 25 (the split).
        EXPECT_DOUBLE_EQ(f->Balances().Base, 97);
        // 97 in the base and 5 checked make 102. The statement balance starts equal to it, so the
        // window opens without a difference.
        EXPECT_EQ(f->EdCalculatedBalance->text(), "102.00");
        EXPECT_EQ(f->EdCurrentBalance->text(), "102.00");
        EXPECT_EQ(f->EdDifference->text(), "0.00");
        // Cash has the date 0, never reconciled, which is shown as dashes and not as a day.
        EXPECT_EQ(f->LbLastReconciliation->text(), "Previous reconciliation date: --");
        EXPECT_EQ(RowOf(f, platform::rkEntry, 1020), nullptr) << "reconciled: in the base, not listed";
        EXPECT_EQ(RowOf(f, platform::rkEntry, 1005)->Check(), TCheck::Unchecked) << "uncleared";

        TypeBalance(f, "98");
        // 98 - 102 = -4.
        EXPECT_EQ(f->EdDifference->text(), "-4.00");
        ToggleCheck(f, 1005); // the coffee of 4 cleared on the statement
        // Checking the coffee takes its 4 off: 102 - 4 = 98, which is what the statement says.
        EXPECT_EQ(f->EdCalculatedBalance->text(), "98.00");
        EXPECT_EQ(f->EdDifference->text(), "0.00");
        ToggleCheck(f, 1001); // the bread not yet
        // Without the bread's -12.50 the calculated balance rises to 110.50, and 98 - 110.50 =
        // -12.50.
        EXPECT_EQ(f->EdDifference->text(), "-12.50");
        QTest::mouseClick(f->BtClearAll, Qt::LeftButton);
        // With no row checked the base of 97 is all that is left.
        EXPECT_EQ(f->EdCalculatedBalance->text(), "97.00");
        QTest::mouseClick(f->BtSelectAll, Qt::LeftButton);
        // All rows are checked now, the coffee included: 97 - 12.50 - 7.50 + 50 - 25 - 4 = 98.
        EXPECT_EQ(f->EdCalculatedBalance->text(), "98.00");
        ToggleCheck(f, 1001);
        EXPECT_EQ(f->EdDifference->text(), "-12.50");
        // Matches the calculated balance without the bread, so that OK has no difference to ask
        // about.
        TypeBalance(f, "110.50");
        EXPECT_EQ(f->EdDifference->text(), "0.00");
        QTest::mouseClick(f->BtOk, Qt::LeftButton);
    });
    form.Execute();
    EXPECT_TRUE(boxes.empty()) << "no difference: no question";
    EXPECT_EQ(db->GetUndoKind(), vemar::ukReconciliation);
    EXPECT_EQ(Stored(1001)->status, TTransaction::kUncleared);
    // The parts of the split were checked through one row but have to be stored each for itself.
    for (uint64_t id : {1002u, 1004u, 1005u, 1010u, 1011u}) EXPECT_EQ(Stored(id)->status, TTransaction::kReconciled) << id;
    EXPECT_EQ(Stored(1003)->status, TTransaction::kCleared) << "another account's";
    EXPECT_EQ(static_cast<const TAccount*>(db->FindEntry(kCash, vemar::tblObjects))->lastReconciled, today);
    // Only Cash was chosen, so Bank keeps its date as well as its lunch.
    EXPECT_EQ(static_cast<const TAccount*>(db->FindEntry(kBank, vemar::tblObjects))->lastReconciled, ADate(0));
    db->Undo();
    EXPECT_NE(db->GetUndoKind(), vemar::ukReconciliation);
    EXPECT_EQ(Stored(1002)->status, TTransaction::kCleared);
    EXPECT_EQ(Stored(1001)->status, TTransaction::kCleared);
    EXPECT_EQ(static_cast<const TAccount*>(db->FindEntry(kCash, vemar::tblObjects))->lastReconciled, ADate(0));
}

// OK tells how many listed entries it left as they were, in words that agree with the number.
TEST_F(ReconciliationFormTest, OkTellsHowManyEntriesItPassedOver)
{
    // Set before the window opens; the entries added below belong to user 77 and are read-only for
    // this one.
    db->SetCurrentUser(55);
    // The order matters: entries pile up in the database over the passes. 1030 is passed over the
    // first time, so it stays cleared and is listed again beside 1031, which makes the second
    // count 2.
    const struct {
        uint64_t id;
        const char* told;
    } cases[] = {{1030, "1 of the listed entries was left as it was: you may not change it."},
                 {1031, "2 of the listed entries were left as they were: you may not change them."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Transaction(c.id, {.from = kCash, .out = 9, .day = -2, .name = u"Theirs", .access = {.owner = 77, .readOnly = true}});
        // Drops the messages of the pass before, so that the last one belongs to this window.
        boxes.clear();
        TFormReconciliation form(nullptr, db.get());
        WhenModalOf<TFormReconciliation>([](TFormReconciliation* f) {
            Settle();
            ChooseAccount(f, "Cash");
            QTest::mouseClick(f->BtOk, Qt::LeftButton);
        });
        form.Execute();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back(), QString::fromUtf8(c.told));
    }
}

TEST_F(ReconciliationFormTest, CheckMarksSurviveATripToTheCalculator)
{
    TFormReconciliation form(nullptr, db.get());
    WhenModalOf<TFormReconciliation>([](TFormReconciliation* f) {
        Settle();
        ChooseAccount(f, "Cash");
        // One mark is taken away and one set, both unlike the state at opening: a refill of the
        // tree would undo them and be noticed. The calculated balance becomes 102 + 12.50 - 4 =
        // 110.50.
        ToggleCheck(f, 1001);
        ToggleCheck(f, 1005);
        const int refreshes = f->RefreshCount();
        // The calculator is a second modal window opened from inside the first, so its steps are
        // registered before the minus key that brings it up.
        WhenModalOf<ui::TFormCalculator>([](ui::TFormCalculator* c) {
            QTest::keyClicks(c->BtOK, "10=");
            QTest::mouseClick(c->BtOK, Qt::LeftButton);
        });
        f->EdCurrentBalance->setFocus();
        Settle();
        // Puts the cursor behind the number with nothing selected, so the minus continues the
        // 102.00 in the field and does not replace it.
        f->EdCurrentBalance->end(false);
        QTest::keyClick(f->EdCurrentBalance, Qt::Key_Minus);
        Settle();
        EXPECT_EQ(f->RefreshCount(), refreshes) << "coming back from the calculator queries nothing";
        EXPECT_EQ(RowOf(f, platform::rkEntry, 1001)->Check(), TCheck::Unchecked);
        EXPECT_EQ(RowOf(f, platform::rkEntry, 1005)->Check(), TCheck::Checked);
        // The field still held the 102.00 from opening: changing check marks moves the calculated
        // balance but not the statement's.
        EXPECT_EQ(f->EdCurrentBalance->text(), "92.00") << "102 - 10";
        EXPECT_EQ(f->EdCalculatedBalance->text(), "110.50");
        // 92 - 110.50 = -18.50.
        EXPECT_EQ(f->EdDifference->text(), "-18.50");
        // Another window taking the focus and giving it back changes nothing either.
        QWidget other;
        // The window is really shown and activated, so the dialog loses the focus and gets it back
        // the way it does when a user switches windows.
        other.show();
        QApplication::setActiveWindow(&other);
        Settle();
        QApplication::setActiveWindow(f);
        Settle();
        EXPECT_EQ(f->RefreshCount(), refreshes);
        EXPECT_EQ(RowOf(f, platform::rkEntry, 1001)->Check(), TCheck::Unchecked);
        QTest::mouseClick(f->BtCancel, Qt::LeftButton);
    });
    form.Execute();
    EXPECT_EQ(Stored(1001)->status, TTransaction::kCleared) << "Cancel stores nothing";
}

// A statement balance that does not read changes no figure and keeps OK disabled with its reason; one
// that reads is taken rounded to the currency's decimals.
TEST_F(ReconciliationFormTest, AStatementBalanceThatDoesNotReadKeepsOkDisabled)
{
    TFormReconciliation form(nullptr, db.get());
    WhenModalOf<TFormReconciliation>([](TFormReconciliation* f) {
        Settle();
        ChooseAccount(f, "Cash");
        TypeBalance(f, "98");
        EXPECT_EQ(f->EdDifference->text(), "-4.00");
        // The text is typed key by key and passes through 98, so the difference of -4.00 is the
        // one that text gave.
        TypeBalance(f, "98,5");
        EXPECT_FALSE(f->BtOk->isEnabled());
        EXPECT_TRUE(f->LbOkReason->text().contains("98,5")) << f->LbOkReason->text().toStdString();
        EXPECT_EQ(f->EdDifference->text(), "-4.00") << "the refused text changes no figure";
        // 98.505 is rounded to 98.51 first, and 98.51 - 102 = -3.49. Unrounded it would be -3.495,
        // a difference no statement could show.
        TypeBalance(f, "98.505");
        EXPECT_TRUE(f->BtOk->isEnabled());
        EXPECT_TRUE(f->LbOkReason->text().isEmpty());
        EXPECT_EQ(f->EdDifference->text(), "-3.49");
        QTest::mouseClick(f->BtCancel, Qt::LeftButton);
    });
    form.Execute();
}

// A date that names no day ("0" read as 30 Dec 1899) is kept as typed and refused: the list stays
// that of the last date and OK waits with the reason; a day typed over it is taken.
TEST_F(ReconciliationFormTest, ADateThatNamesNoDayKeepsOkDisabled)
{
    TFormReconciliation form(nullptr, db.get());
    WhenModalOf<TFormReconciliation>([this](TFormReconciliation* f) {
        Settle();
        ChooseAccount(f, "Cash");
        // The three texts are short numbers that name no day. After the first pass the field still
        // holds a refused text, so the later ones also show that one bad date can follow another.
        for (const char* text : {"0", "10", "12"}) {
            f->EdDate->setFocus();
            f->EdDate->selectAll();
            QTest::keyClicks(f->EdDate, QString::fromLatin1(text));
            // Tab is part of the test: the date is judged when the field is left.
            QTest::keyClick(f->EdDate, Qt::Key_Tab);
            Settle();
            EXPECT_EQ(f->EdDate->text(), QString::fromLatin1(text)) << "kept as typed";
            EXPECT_FALSE(f->BtOk->isEnabled()) << text;
            // The reason quotes the text as typed, so the user can tell which field it means.
            EXPECT_TRUE(f->LbOkReason->text().contains(QStringLiteral("\"%1\"").arg(QLatin1String(text))))
                << f->LbOkReason->text().toStdString();
            EXPECT_NE(RowOf(f, platform::rkEntry, 1005), nullptr) << "the list of the last date stays";
        }
        f->EdDate->setFocus();
        f->EdDate->selectAll();
        // Typing a proper day over the refused one has to clear both the reason and the block on
        // OK.
        QTest::keyClicks(f->EdDate, ui::DateFieldText(today));
        QTest::keyClick(f->EdDate, Qt::Key_Tab);
        Settle();
        EXPECT_TRUE(f->BtOk->isEnabled());
        EXPECT_TRUE(f->LbOkReason->text().isEmpty());
        EXPECT_NE(RowOf(f, platform::rkEntry, 1005), nullptr);
        QTest::mouseClick(f->BtCancel, Qt::LeftButton);
    });
    form.Execute();
}

// The statement date has the calendar of every date box: F4, Alt+Down or Alt+Up drop it down on the
// day typed, the arrows move the day, Return or Enter writes it into the field (the dialog stays
// open), Escape leaves the text as typed. The list follows the day taken, by the button too.
TEST_F(ReconciliationFormTest, TheDatesCalendarIsUsedByKeys)
{
    TFormReconciliation form(nullptr, db.get());
    WhenModalOf<TFormReconciliation>([this](TFormReconciliation* f) {
        Settle();
        ChooseAccount(f, "Cash");
        // The shared check of the calendar's keys, run here on the statement date. It leaves the
        // field at a day a week before today, which the next expectation builds on.
        uitest::CheckCalendarWays(f->windowHandle(), f->EdDate, today, ui::DateFieldText);
        EXPECT_EQ(RowOf(f, platform::rkEntry, 1002), nullptr) << "the list up to the last day taken, a week ago";
        // Back to today, so that the two steps to the left below start from a known day. The field
        // is not left first: the calendar has to open on the text as it stands.
        f->EdDate->selectAll();
        QTest::keyClicks(f->EdDate, ui::DateFieldText(today));
        const TCalendarUse use = UseCalendar(
            f->windowHandle(), [f] { QTest::mouseClick(f->BtDate, Qt::LeftButton); },
            {{Qt::Key_Left, {}}, {Qt::Key_Left, {}}, {Qt::Key_Return, {}}});
        EXPECT_TRUE(use.opened) << "the button";
        Settle();
        EXPECT_EQ(f->EdDate->text(), ui::DateFieldText(today - 2));
        // Two days back is the date of 1004 itself, so the last day is included in the list, while
        // the split of yesterday falls out.
        EXPECT_NE(RowOf(f, platform::rkEntry, 1004), nullptr) << "the list up to the day taken";
        EXPECT_EQ(RowOf(f, platform::rkSplit, 500), nullptr) << "the list up to the day taken";
        EXPECT_TRUE(f->BtOk->isEnabled());
        QTest::mouseClick(f->BtCancel, Qt::LeftButton);
    });
    form.Execute();
}

// Up and Down step the statement date, as in every date box, and the list follows; the calendar
// button is a part of the box, no Tab stop of its own: Tab goes from the date to the statement
// balance, which takes the digits typed after it.
TEST_F(ReconciliationFormTest, TheArrowsStepTheDateAndTabGoesOnToTheBalance)
{
    TFormReconciliation form(nullptr, db.get());
    WhenModalOf<TFormReconciliation>([this](TFormReconciliation* f) {
        Settle();
        ChooseAccount(f, "Cash");
        QWindow* window = f->windowHandle();
        f->EdDate->setFocus();
        f->EdDate->selectAll();
        // One day before 1004, so the list lacks it until the arrows have moved the date on.
        QTest::keyClicks(f->EdDate, ui::DateFieldText(today - 3));
        QTest::keyClick(window, Qt::Key_Tab);
        Settle();
        EXPECT_EQ(RowOf(f, platform::rkEntry, 1004), nullptr) << "the list up to the day typed";
        f->EdDate->setFocus();
        // Three steps up and one down make two days forward, from today - 3 to today - 1. The keys
        // go to the window, which hands them to the field that has the focus.
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Up}) QTest::keyClick(window, key);
        Settle();
        EXPECT_EQ(f->EdDate->text(), ui::DateFieldText(today - 1));
        EXPECT_NE(RowOf(f, platform::rkEntry, 1004), nullptr) << "the list up to the day stepped to";
        QTest::keyClick(window, Qt::Key_Tab);
        Settle();
        // Were the calendar button a Tab stop of its own, it would have the focus here.
        EXPECT_EQ(f->focusWidget(), f->EdCurrentBalance) << qPrintable(f->focusWidget()->objectName());
        // Nothing is selected by the test itself. The result is 12.34 alone because entering the
        // field by Tab selects its old text, which the first digit then replaces.
        for (const char c : {'1', '2', '.', '3', '4'}) QTest::keyClick(window, c);
        Settle();
        EXPECT_EQ(f->EdCurrentBalance->text(), QStringLiteral("12.34"));
        EXPECT_EQ(f->EdDate->text(), ui::DateFieldText(today - 1));
        QTest::mouseClick(f->BtCancel, Qt::LeftButton);
    });
    form.Execute();
}

// The statement covers every day up to its date, those before 1970 as much as the others: to today
// it lists the transactions of year 1, 1900 and 1960 among the household's; to 31 December 1950 only
// those of year 1 and 1900, which OK reconciles.
TEST_F(ReconciliationFormTest, DaysBefore1970AreListedUpToTheStatementsDate)
{
    // Encode counts months from 0: (1900, 5, 1) is 1 June 1900 and (1960, 0, 15) is 15 January
    // 1960.
    const ADate y1900 = ADate::Encode(1900, 5, 1), y1960 = ADate::Encode(1960, 0, 15);
    // The fixture takes a day as an offset from today, so an absolute date is passed as its
    // distance, here a large negative number.
    Transaction(1040, {.from = kCash, .out = 1, .day = ADate::kFirstDay - today, .name = u"Year one"});
    Transaction(1041, {.from = kCash, .out = 2, .day = y1900 - today, .name = u"1900"});
    Transaction(1042, {.from = kCash, .out = 4, .day = y1960 - today, .name = u"1960"});
    db->BeginUndoStep(vemar::ukEdit);
    // Month 11 is December.
    const ADate statement = ADate::Encode(1950, 11, 31);
    // The pass up to today is cancelled and stores nothing, so the second one starts from the same
    // entries.
    for (const bool toToday : {true, false}) {
        SCOPED_TRACE(toToday ? "to today" : "to 31 December 1950");
        TFormReconciliation form(nullptr, db.get());
        WhenModalOf<TFormReconciliation>([&](TFormReconciliation* f) {
            Settle();
            ChooseAccount(f, "Cash");
            if (!toToday) {
                f->EdDate->setFocus();
                f->EdDate->selectAll();
                QTest::keyClicks(f->EdDate, ui::DateFieldText(statement));
                QTest::keyClick(f->EdDate, Qt::Key_Tab);
                Settle();
                EXPECT_EQ(ui::ReadDateField(f->EdDate->text()), statement) << f->EdDate->text().toStdString();
            }
            for (uint64_t id : {1040u, 1041u}) EXPECT_NE(RowOf(f, platform::rkEntry, id), nullptr) << id;
            // Compares two truths: the row has to be listed in the first pass and missing in the
            // second.
            EXPECT_EQ(RowOf(f, platform::rkEntry, 1042) != nullptr, toToday);
            EXPECT_EQ(RowOf(f, platform::rkEntry, 1002) != nullptr, toToday);
            if (toToday) {
                QTest::mouseClick(f->BtCancel, Qt::LeftButton);
                return;
            }
            QTest::mouseClick(f->BtSelectAll, Qt::LeftButton);
            // Copies the calculated balance into the statement's, so there is no difference and OK
            // stores without a question, as the empty boxes confirm below.
            TypeBalance(f, f->EdCalculatedBalance->text());
            QTest::mouseClick(f->BtOk, Qt::LeftButton);
        });
        form.Execute();
    }
    EXPECT_TRUE(boxes.empty());
    for (uint64_t id : {1040u, 1041u}) EXPECT_EQ(Stored(id)->status, TTransaction::kReconciled) << id;
    for (uint64_t id : {1042u, 1002u}) EXPECT_NE(Stored(id)->status, TTransaction::kReconciled) << id;
    // The account gets the statement's date, not today's, and so can go back as far as 1950.
    EXPECT_EQ(static_cast<const TAccount*>(db->FindEntry(kCash, vemar::tblObjects))->lastReconciled, statement);
}

// Under a format of two-digit years, a day outside the hundred years around today is shown with its
// whole year: taken from the box, the calendar opens on the day typed, not on the same date a
// hundred years on, and Return takes that day.
TEST_F(ReconciliationFormTest, TheCalendarOpensOnTheDayOfATwoDigitYearFormatsBox)
{
    // Set before the window is made and put back at the end of the test.
    const uitest::ScopedDateFormat format(u"dd/MM/yy");
    const ADate day = ADate::Encode(1930, 0, 1);
    TFormReconciliation form(nullptr, db.get());
    WhenModalOf<TFormReconciliation>([&](TFormReconciliation* f) {
        Settle();
        f->EdDate->setFocus();
        f->EdDate->selectAll();
        QTest::keyClicks(f->EdDate, QStringLiteral("01/01/1930"));
        QTest::keyClick(f->EdDate, Qt::Key_Tab);
        Settle();
        EXPECT_EQ(f->EdDate->text(), QStringLiteral("01/01/1930"));
        f->EdDate->setFocus();
        // Return is pressed with no arrow before it, so the day written into the field is the very
        // one the calendar opened on.
        const TCalendarUse use = UseCalendar(
            f->windowHandle(), [f] { QTest::keyClick(f->EdDate, Qt::Key_F4); }, {{Qt::Key_Return, {}}});
        EXPECT_TRUE(use.opened);
        Settle();
        EXPECT_EQ(f->EdDate->text(), QStringLiteral("01/01/1930"));
        // The text alone would not tell the century under a two-digit format, so it is also read
        // back as a date.
        EXPECT_EQ(ui::ReadDateField(f->EdDate->text()), day);
        QTest::mouseClick(f->BtCancel, Qt::LeftButton);
    });
    form.Execute();
}

TEST_F(ReconciliationFormTest, ADifferenceOffersAnAdjustmentInTheAccountsCurrency)
{
    std::vector<ui::TEditorRequest> asked;
    // Takes the place of the transaction editor: it keeps the request and returns false, as if the
    // user had closed the editor without saving.
    ui::SetTransactionEditors({[&asked](QWidget*, const ui::TEditorRequest& r) {
                                   asked.push_back(r);
                                   return false;
                               },
                               {}});
    // Yes to the question, so that the editor is asked for at all.
    answerYes = true;
    TFormReconciliation form(nullptr, db.get());
    WhenModalOf<TFormReconciliation>([](TFormReconciliation* f) {
        Settle();
        // All accounts, in dollars: Savings' 50 euros count 100 dollars.
        EXPECT_EQ(f->Scope().CurrencyId, kUsd);
        // Formatted with two decimals, as a user would type it. It is 20 below the calculated
        // balance, which makes the difference -20.
        TypeBalance(f, QString::number(f->Balances().Calculated() - 20, 'f', 2));
        QTest::mouseClick(f->BtOk, Qt::LeftButton);
    });
    form.Execute();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Adjust balance?");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Call, ui::TEditorCall::WithValues);
    EXPECT_EQ(asked[0].Description, "Balance adjustment");
    // With all accounts chosen the adjustment goes to the first one. Cash is in dollars like the
    // total, so the amount stays -20 unconverted.
    EXPECT_EQ(asked[0].FromAccountId, kCash) << "the first offered account";
    EXPECT_DOUBLE_EQ(asked[0].Amount, -20);
    EXPECT_EQ(asked[0].Date, today);
    // The declined editor does not hold the reconciliation back: Bank's lunch is stored with the
    // rest.
    EXPECT_EQ(Stored(1003)->status, TTransaction::kReconciled) << "stored after the adjustment was declined";
}

TEST_F(ReconciliationFormTest, AllAccountsAreTheOfferedOnes)
{
    // An account hidden from the pickers is not offered: its transactions are not listed and not
    // reconciled, and its initial balance is not in the base.
    auto hidden = std::make_unique<TAccount>(*static_cast<const TAccount*>(db->FindEntry(kBank, vemar::tblObjects)));
    hidden->visible = 0;
    // A changed copy is stored in place of the old entry, as the one from FindEntry is const; the
    // database takes over its ownership.
    db->StoreEntry(std::move(hidden), vemar::CurrentTimestamp());
    TFormReconciliation form(nullptr, db.get());
    WhenModalOf<TFormReconciliation>([](TFormReconciliation* f) {
        Settle();
        EXPECT_EQ(f->CBAccounts->count(), 3) << "all, Cash and Savings";
        EXPECT_EQ(f->Scope().AccountIds, (std::set<uint64_t>{kCash, kSavings}));
        EXPECT_EQ(RowOf(f, platform::rkEntry, 1003), nullptr) << "Bank's lunch";
        // Cash's 100 less the reconciled 3, and Savings' 50 euros at two dollars each: 197. Bank
        // adds nothing.
        EXPECT_DOUBLE_EQ(f->Balances().Base, 100 - 3 + 2 * 50);
        QTest::mouseClick(f->BtOk, Qt::LeftButton);
    });
    form.Execute();
    EXPECT_EQ(Stored(1003)->status, TTransaction::kCleared);
    EXPECT_EQ(static_cast<const TAccount*>(db->FindEntry(kBank, vemar::tblObjects))->lastReconciled, ADate(0));
    EXPECT_EQ(static_cast<const TAccount*>(db->FindEntry(kSavings, vemar::tblObjects))->lastReconciled, today);
}

TEST_F(ReconciliationFormTest, OverTheDemoDatabase)
{
    const std::u16string path = dir->filePath("demo.xqd").toStdU16String();
    ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, today), 0);
    // A second database beside the fixture's own. It is declared before the window, which holds a
    // pointer to it, and so outlives it.
    vemar::TDataBase demoDb;
    ASSERT_EQ(demoDb.OpenDataBase(path), 0);
    ui::FillEntryIcons();
    TFormReconciliation form(nullptr, &demoDb);
    WhenModalOf<TFormReconciliation>([](TFormReconciliation* f) {
        Settle();
        QTest::qWait(200);
        // At opening the statement balance is the calculated one.
        EXPECT_GT(f->TransactionsFrame1->TransactionsTreeView->Tree().Root().Children().size(), 0u);
        EXPECT_EQ(f->EdCurrentBalance->text(), f->EdCalculatedBalance->text());
        EXPECT_EQ(f->EdDifference->text(), "0.00");
        // A label narrower than its size hint would cut its text, so each visible one is measured
        // with the long names and figures of the demo.
        for (QLabel* label : f->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
        // Item 0 is all accounts, so 1 is the first single one; taking its name from the box keeps
        // the test free of the demo's names.
        ChooseAccount(f, f->CBAccounts->itemText(1));
        TypeBalance(f, "1234.56");
        const QString shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
        // The picture is written only when the variable names a directory, so a normal run leaves
        // no file behind.
        if (!shots.isEmpty()) f->grab().save(QDir(shots).filePath("reconciliation.png"));
        QTest::mouseClick(f->BtCancel, Qt::LeftButton);
    });
    form.Execute();
    // The fallback 7 is no value the window would store, so reading 0 proves that the setting was
    // written when it closed.
    EXPECT_EQ(Settings::GetSettings().ReadInteger(QStringLiteral("Reconciliation"), QStringLiteral("WindowMaximized"), 7),
              0);
}

TEST_F(ReconciliationFormTest, NoAccountShowsNothing)
{
    for (uint64_t id : {kCash, kBank, kSavings}) db->DeleteAccount(id);
    TFormReconciliation form(nullptr, db.get());
    // No steps are registered, so a window that did open would block here. With no account to
    // offer Execute returns at once.
    form.Execute();
    EXPECT_FALSE(form.isVisible());
    // The fallback comes back, so a window that was never shown has stored no state either.
    EXPECT_EQ(Settings::GetSettings().ReadInteger(QStringLiteral("Reconciliation"), QStringLiteral("WindowMaximized"), 7), 7);
}

} // namespace
} // namespace uitest
