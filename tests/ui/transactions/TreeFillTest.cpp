// The rows of the transactions list on a small household: groups, sub-groups, sums, running balances
// and day rows for account selections, periods and groupings, as golden outlines.
#include <QString>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/SettingsStorage.h"
#include "foundation/SharedKeys.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "platform/rowtree/RowCompare.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"
#include "ui/transactions/TransactionQuery.h"

#include "ListFixture.h"
#include "ui/transactions/TransactionColumns.h"

namespace uitest {

using namespace ui;

class TreeFillTest : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        AddHousehold();
        LoadColumns(tcDate, true);
    }
};

TEST_F(TreeFillTest, GroupedByCategoryUnderIncomeAndExpenses)
{
    TListOptions& o = fill->Options;
    o.ShowIncomeExpense = o.ShowTotal = o.ShowFutureTransactions = true;
    o.GroupByCategory = true;
    Show({kCash, kBank}, -31, 0);
    EXPECT_EQ(Outline({tcAmount, tcBalance}),
              "Income | 2,000.00 | \n"
              "  Salary | 2,000.00 | \n"
              "    March salary | 2,000.00 | 3,100.00\n"
              "  To cash | $50.00 \u279D $50.00 | 3,050.00\n"
              "Expenses | -50.00 | \n"
              "  Food | -50.00 | \n"
              "    Groceries | -20.00 | \n"
              "      Bread | -12.50 | 3,087.50\n"
              "      bread | -7.50 | 3,080.00\n"
              "    Cafe | -30.00 | \n"
              "      Lunch | -30.00 | 3,050.00\n"
              "      Coffee | -4.00 |  (dim)\n" // uncleared today: no balance, not in the sums
              "Total | $1,950.00 | \n");
}

TEST_F(TreeFillTest, OneAccountByDayWithEveryDayAndAwaitingApproval)
{
    TListOptions& o = fill->Options;
    o.DayGrouping = o.AllDays = o.ShowTotal = o.ShowFutureTransactions = true;
    o.ShowIncomeExpense = true; // no effect with day rows
    Show({kCash}, -4, 1);
    // Day rows newest first; a day without rows shows its closing balance, dimmed.
    EXPECT_EQ(Outline({tcAmount, tcBalance}),
              "Awaiting approval | -4.00 | \n"
              "  Coffee | -4.00 |  (dim)\n"
              "Total | $42.50 | \n"
              "March, 16 |  | $130.00 (dim)\n"
              "March, 15 |  | $130.00 (dim)\n"
              "March, 14 |  | $130.00 (dim)\n"
              "March, 13 | 50.00 | $130.00\n"
              "  To cash | 50.00 | 130.00\n"
              "March, 12 | -7.50 | $80.00\n"
              "  bread | -7.50 | 80.00\n"
              "March, 11 |  | $87.50 (dim)\n");
}

// A day of several rows shows the balance after its last one, also when a row awaiting approval
// comes between them in the list's order.
TEST_F(TreeFillTest, ADayOfSeveralRowsShowsTheBalanceAfterItsLast)
{
    Transaction(2000, {.from = kBank, .out = 5, .day = -3, .status = vemar::TTransaction::kUncleared, .name = u"Tip"});
    Transaction(2001, {.from = kCash, .out = 2.25, .day = -3, .name = u"Paper"});
    TListOptions& o = fill->Options;
    o.DayGrouping = true;
    Show({kCash, kBank}, -4, -1);
    EXPECT_EQ(Outline({tcAmount, tcBalance}),
              "Awaiting approval | -5.00 | \n"
              "  Tip | -5.00 |  (dim)\n"
              "March, 13 | 0.00 | $3,047.75\n"
              "  To cash | $50.00 \u279D $50.00 | 3,047.75\n"
              "March, 12 | -39.75 | $3,047.75\n"
              "  bread | -7.50 | 3,080.00\n"
              "  Lunch | -30.00 | 3,050.00\n"
              "  Paper | -2.25 | 3,047.75\n");
}

// "Awaiting approval" and the groups under it add up what they hold: none of it is in force yet, so
// it stays out of the days' sums and the Total, but the group does not read 0.00 over its rows.
TEST_F(TreeFillTest, AwaitingApprovalAddsUpWhatItHolds)
{
    Transaction(2000, {.from = kBank, .out = 23.4, .day = -5, .status = vemar::TTransaction::kUncleared,
                       .category = kGroceries, .name = u"Tea"});
    TListOptions& o = fill->Options;
    o.DayGrouping = o.ShowTotal = true;
    o.GroupByCategory = true;
    Show({kCash, kBank}, -4, 0);
    EXPECT_EQ(Outline({tcAmount}),
              "Awaiting approval | -27.40\n"
              "  Food | -27.40\n"
              "    Groceries | -23.40\n"
              "      Tea | -23.40 (dim)\n"
              "    Cafe | -4.00\n"
              "      Coffee | -4.00 (dim)\n"
              "Total | $-37.50\n"
              "March, 13 | 0.00\n"
              "  To cash | $50.00 \u279D $50.00\n"
              "March, 12 | -37.50\n"
              "  Food | -37.50\n"
              "    Groceries | -7.50\n"
              "      bread | -7.50\n"
              "    Cafe | -30.00\n"
              "      Lunch | -30.00\n");
}

// A transfer to an account hidden from the user shows in the visible account's list without that
// account's name (nor its picture), as every window and export writes it.
TEST_F(TreeFillTest, AnAccountHiddenFromTheUserIsNotNamed)
{
    constexpr uint64_t kMe = 55, kOther = 56, kSecret = 103;
    Account(kSecret, u"Secret stash", kUsd, 0, {.owner = kOther, .hidden = true});
    Transaction(2000, {.from = kBank, .to = kSecret, .out = 20, .in = 20, .day = -1, .name = u"Put aside"});
    Transaction(2001, {.from = kSecret, .to = kBank, .out = 5, .in = 5, .day = -1, .name = u"Taken back"});
    const QString section = ui::LayoutSectionOf(QStringLiteral("TransactionsFrame"), 1);
    for (int32_t type : {tcAccount, tcWithdrawAccount, tcTargetAccount})
        Settings::GetSettings().WriteInteger(section, Settings::PrefixedKey(SharedHeaderConstants::ShowColumns_, type), 1);
    LoadColumns(tcDate, true);
    db->SetCurrentUser(kMe);
    Show({kBank}, -1, -1);
    const std::string outline = Outline({tcAccount, tcWithdrawAccount, tcTargetAccount});
    EXPECT_EQ(outline.find("Secret"), std::string::npos) << outline;
    EXPECT_NE(outline.find("Put aside | Bank \u279D (an account hidden from you) | Bank | (an account hidden from you)"),
              std::string::npos)
        << outline;
    EXPECT_NE(outline.find("Taken back | (an account hidden from you) \u279D Bank | (an account hidden from you) | Bank"),
              std::string::npos)
        << outline;
    // Its owner reads its name.
    db->SetCurrentUser(kOther);
    Show({kBank}, -1, -1);
    EXPECT_NE(Outline({tcTargetAccount}).find("Put aside | Secret stash"), std::string::npos);
}

// A loan on an account hidden from the user is hidden from them: a transaction they see that names
// it shows the placeholder in the loan column, never the loan's name.
TEST_F(TreeFillTest, ALoanHiddenFromTheUserIsNotNamed)
{
    constexpr uint64_t kMe = 55, kOther = 56, kSecret = 103, kLoan = 4000, kOpenLoan = 4001;
    Account(kSecret, u"Secret stash", kUsd, 0, {.owner = kOther, .hidden = true});
    for (const auto& [id, account, name] : {std::tuple{kLoan, kSecret, u"Secret loan"}, std::tuple{kOpenLoan, kBank, u"Car loan"}}) {
        auto loan = std::make_unique<vemar::TLoan>();
        loan->accountId = account;
        loan->name = name;
        Put(std::move(loan), id);
    }
    Transaction(2000, {.from = kBank, .out = 20, .day = -1, .name = u"Paid towards it"});
    Transaction(2001, {.from = kBank, .out = 30, .day = -1, .name = u"Car instalment"});
    for (const auto& [id, loan] : {std::pair{2000, kLoan}, std::pair{2001, kOpenLoan}}) {
        auto linked = std::make_unique<vemar::TTransaction>(*Stored(id));
        linked->LoadStrings(*db);
        linked->loanId = loan;
        db->StoreEntry(std::move(linked), vemar::CurrentTimestamp());
    }
    const QString section = ui::LayoutSectionOf(QStringLiteral("TransactionsFrame"), 1);
    Settings::GetSettings().WriteInteger(section, Settings::PrefixedKey(SharedHeaderConstants::ShowColumns_, tcLoan), 1);
    LoadColumns(tcDate, true);
    db->SetCurrentUser(kMe);
    Show({kBank}, -1, -1);
    const std::string outline = Outline({tcLoan});
    EXPECT_EQ(outline.find("Secret loan"), std::string::npos) << outline;
    EXPECT_NE(outline.find("Paid towards it | (a loan hidden from you)"), std::string::npos) << outline;
    EXPECT_NE(outline.find("Car instalment | Car loan"), std::string::npos) << outline;
    db->SetCurrentUser(kOther);
    Show({kBank}, -1, -1);
    EXPECT_NE(Outline({tcLoan}).find("Paid towards it | Secret loan"), std::string::npos);
}

// A month whose only rows are occurrences of a schedule hidden from the user (through its category,
// or by its own bytes) reads for them as a month with nothing does, its groups without a figure,
// whatever month the list showed before; its owner reads the rows. So does any group whose rows of
// the last fill this one leaves out.
TEST_F(TreeFillTest, AGroupNoneOfWhoseRowsTheUserSeesReadsAsOneWithoutRows)
{
    constexpr uint64_t kMe = 55, kOther = 56, kPrivate = 220;
    Category(kPrivate, kFood, u"Private", {.owner = kOther, .hidden = true});
    const auto schedule = [this](uint64_t id, uint64_t category, Access access) {
        auto s = std::make_unique<vemar::TScheduledTransaction>();
        s->schedule.kind = vemar::ScheduleRecord::kEveryNDays;
        s->schedule.start = today + 45;
        s->schedule.stepOrDay = 7;
        s->date = s->schedule.start;
        s->fromAccountId = kCash;
        s->amountOut = s->currencyAmount = 9;
        s->tagged.categoryId = category;
        s->description = u"Plan";
        Put(std::move(s), id, access);
    };
    TListOptions& o = fill->Options;
    o.ShowIncomeExpense = o.ShowTotal = o.ShowFutureTransactions = true;
    Show({kCash}, 100, 130); // a month with nothing
    const std::string nothing = Outline({tcAmount});
    EXPECT_EQ(nothing, "Income | \nExpenses | \nTotal | $0.00\n");
    for (const bool byOwnBytes : {false, true}) {
        SCOPED_TRACE(byOwnBytes ? "hidden by its own bytes" : "hidden through its category");
        db->SetCurrentUser(0);
        if (byOwnBytes) {
            db->DeleteEntry(vemar::tblObjects, 3000);
            schedule(3001, kGroceries, {.owner = kOther, .hidden = true});
        } else {
            schedule(3000, kPrivate, {});
        }
        db->SetCurrentUser(kOther);
        Show({kCash}, 40, 70);
        EXPECT_NE(Outline({tcAmount}).find("Expenses | -"), std::string::npos) << Outline({tcAmount});
        db->SetCurrentUser(kMe);
        for (const int before : {-31, 100}) { // a month with rows shown before, or one without
            Show({kCash}, before, before + 30);
            Show({kCash}, 40, 70);
            EXPECT_EQ(Outline({tcAmount}), nothing) << "after " << before;
        }
    }
    // The same for any group the list had rows in before.
    db->SetCurrentUser(0);
    Show({kBank}, -31, 0);
    ASSERT_NE(Outline({tcAmount}), nothing);
    Show({kBank}, 100, 130);
    EXPECT_EQ(Outline({tcAmount}), nothing);
}

TEST_F(TreeFillTest, FlatWithDescriptionGroupsAndSearch)
{
    TListOptions& o = fill->Options;
    o.GroupByDescription = true;
    Show({kCash, kBank}, -31, 1);
    // Tomorrow's Market is left out (no future rows); the second "bread" (any letter case) gathers
    // both under one row.
    EXPECT_EQ(Outline({tcAmount}),
              "March salary | 2,000.00\n"
              "Lunch | -30.00\n"
              "To cash | $50.00 \u279D $50.00\n"
              "Coffee | -4.00 (dim)\n"
              "bread | -20.00\n"
              "  Bread | -12.50\n"
              "  bread | -7.50\n");
    fill->SearchText = QStringLiteral("BREAD");
    Show({kCash, kBank}, -31, 1);
    EXPECT_EQ(Outline({tcAmount}), "bread | -20.00\n  Bread | -12.50\n  bread | -7.50\n");
}

// Without the Transfers group a transfer goes by its sign: money leaving the shown accounts under
// Expenses, money coming in, or moving between two shown accounts, under Income. The printout
// prints these rows as they stand.
TEST_F(TreeFillTest, TransfersGoByTheirSignWhenTheyHaveNoGroupOfTheirOwn)
{
    struct Case {
        const char* what;
        std::set<uint64_t> accounts;
        bool transfersGroup;
        std::string outline;
    };
    const Case cases[] = {
        {"out of the bank", {kBank}, false,
         "Income | 2,000.00\n  March salary | 2,000.00\nExpenses | -80.00\n  Lunch | -30.00\n  To cash | -50.00\n"},
        {"into the cash", {kCash}, false,
         "Income | 50.00\n  To cash | 50.00\nExpenses | -20.00\n  Bread | -12.50\n  bread | -7.50\n"
         "  Coffee | -4.00 (dim)\n"},
        {"between two shown accounts", {kCash, kBank}, false,
         "Income | 2,000.00\n  March salary | 2,000.00\n  To cash | $50.00 \u279D $50.00\n"
         "Expenses | -50.00\n  Bread | -12.50\n  bread | -7.50\n  Lunch | -30.00\n  Coffee | -4.00 (dim)\n"},
        {"with the Transfers group", {kBank}, true,
         "Income | 2,000.00\n  March salary | 2,000.00\nExpenses | -30.00\n  Lunch | -30.00\n"
         "Transfers | -50.00\n  To cash | -50.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TListOptions& o = fill->Options;
        o = TListOptions();
        o.ShowIncomeExpense = o.ShowFutureTransactions = true;
        o.ShowTransfers = c.transfersGroup;
        tree.Clear();
        Show(c.accounts, -31, 0);
        EXPECT_EQ(Outline({tcAmount}), c.outline);
    }
}

// A transfer between two currencies at the stored rate nets to the conversions' rounding residue
// (-100 EUR x 1.1 + 110 USD is -1.4e-14 USD): it reads 0.00, so it is no expense and no warning;
// a real loss of a cent still is.
TEST_F(TreeFillTest, ATransferThatNetsToARoundingResidueIsNoExpense)
{
    db->SetExRate(kEur, kUsd, 1.1);
    Transaction(1030, {.from = kSavings, .to = kBank, .out = 100, .in = 110, .day = -1, .name = u"From euros"});
    Transaction(1031, {.from = kSavings, .to = kBank, .out = 10, .in = 10.99, .day = -1, .name = u"Short"});
    TListOptions& o = fill->Options;
    o = TListOptions();
    o.ShowIncomeExpense = true;
    Show({kSavings, kBank}, -1, -1);
    const std::string outline = Outline({});
    EXPECT_NE(outline.find("Income\n  From euros"), std::string::npos) << outline;
    EXPECT_NE(outline.find("Expenses\n  Short"), std::string::npos) << outline;
    const auto amountWarns = [this](uint64_t id) {
        for (const platform::TRowNode* group : tree.Root().Children())
            for (const platform::TRowNode* node : group->Children())
                if (node->Row.Key == id) {
                    const platform::VTColumn* cell = tree.CellOf(node->Row, tcAmount);
                    return cell != nullptr && cell->Warn;
                }
        ADD_FAILURE() << "no row " << id;
        return false;
    };
    EXPECT_FALSE(amountWarns(1030));
    EXPECT_TRUE(amountWarns(1031));
}

TEST_F(TreeFillTest, SplitsHoldTheirPartsAndSumThemAll)
{
    Split(500, -1, u"Weekly shop");
    Transaction(1010, {.from = kCash, .out = 20, .day = -1, .category = kGroceries, .name = u"Veg", .split = 500});
    Transaction(1011, {.from = kCash, .out = 5, .day = -1, .category = kCafe, .name = u"Snack", .split = 500});
    TListOptions& o = fill->Options;
    o.ShowIncomeExpense = o.GroupBySplit = true;
    o.GroupByCategory = true; // no effect with splits
    Show({kCash}, -1, -1);
    EXPECT_EQ(Outline({tcAmount, tcBalance}),
              "Income |  | \n"
              "Expenses | -25.00 | \n"
              "  Weekly shop | -25.00 | 105.00\n"
              "    Veg | -20.00 | 110.00\n"
              "    Snack | -5.00 | 105.00\n");
}

TEST_F(TreeFillTest, ForeignAccountInItsCurrencyAndInTheMainOne)
{
    Transaction(1020, {.from = kSavings, .out = 10, .day = -1, .category = kCafe, .name = u"Bistro"});
    TListOptions& o = fill->Options;
    o.ShowTotal = true;
    Show({kSavings}, -1, -1, kEur);
    EXPECT_EQ(Outline({tcAmount, tcBalance}), "Bistro | -10.00 | 40.00\nTotal | -10.00 EUR | \n");
    Show({kSavings}, -1, -1, kUsd);
    EXPECT_EQ(Outline({tcAmount, tcBalance}), "Bistro | -20.00 | 80.00\nTotal | $-20.00 | \n");
}

// A list longer than the rows the fill reads ahead: rows are placed while the ones before them are
// still being added, yet the outline is the one of a fill that places every row first (the
// description grouping does, and adds no row of its own where no name is met twice). Rows of equal
// amounts keep the list's order, rows without a category stand beside the category rows, and
// future rows are left out.
TEST_F(TreeFillTest, ALongListComesOutAsWhenEveryRowIsPlacedFirst)
{
    constexpr uint64_t kWallet = 103;
    Account(kWallet, u"Wallet", kUsd, 500);
    const uint64_t categories[] = {0, kGroceries, kCafe, kFood, kSalary};
    for (int i = 0; i < 150; ++i) {
        const bool income = i % 7 == 0;
        const double amount = 5.0 + (i % 3) * 5.0;
        Transaction(5000 + static_cast<uint64_t>(i),
                    {.from = income ? 0 : kWallet, .to = income ? kWallet : 0, .out = amount, .in = amount,
                     .day = i % 11 == 0 ? 2 : -(i % 20), .category = categories[i % 5],
                     .name = u"Item " + QString::number(i).toStdU16String()});
    }
    LoadColumns(tcAmount, true);
    TListOptions& o = fill->Options;
    o.ShowIncomeExpense = o.GroupByCategory = true;
    Show({kWallet}, -25, 3);
    const std::string placedAhead = Outline({tcAmount, tcBalance, tcDate});
    size_t items = 0;
    for (size_t at = placedAhead.find("Item"); at != std::string::npos; at = placedAhead.find("Item", at + 1))
        ++items;
    EXPECT_EQ(items, 150u - 14u); // every eleventh is in the future
    tree.Clear();
    o.GroupByDescription = true;
    Show({kWallet}, -25, 3);
    EXPECT_EQ(Outline({tcAmount, tcBalance, tcDate}), placedAhead);
}

TEST_F(TreeFillTest, ARefillKeepsTheNodesOfRowsThatStay)
{
    TListOptions& o = fill->Options;
    o.ShowIncomeExpense = o.GroupByCategory = true;
    Show({kCash, kBank}, -31, 0);
    const platform::TRowNode* groceries = nullptr;
    for (const platform::TRowNode* food : tree.Root().Children()[1]->Children()[0]->Children())
        if (food->Row.Key == kGroceries)
            groceries = food;
    ASSERT_NE(groceries, nullptr);
    const platform::TRowNode* bread = groceries->Children()[0];
    db->DeleteEntry(vemar::tblTransactions, 1002);
    Show({kCash, kBank}, -31, 0);
    EXPECT_EQ(tree.Root().Children()[1]->Children()[0]->Children()[0], groceries);
    ASSERT_EQ(groceries->Children().size(), 1u);
    EXPECT_EQ(groceries->Children()[0], bread);
}

TEST_F(TreeFillTest, SearchMatchesWhatTheRowShowsNotDayNumbers)
{
    const QString dayNumber = QString::number(static_cast<int32_t>(today) - 9); // Bread's day number
    fill->SearchText = dayNumber.left(4);
    Show({kCash, kBank}, -31, 0);
    EXPECT_EQ(Outline({}), "");
    fill->SearchText = QStringLiteral("12.50");
    Show({kCash, kBank}, -31, 0);
    EXPECT_EQ(Outline({}), "Bread\n");
}

// A search narrowed over the rows of the last fill comes out as a fill with that search; anything
// else changed since that fill makes the fill's rows unfit, and Narrow leaves the work to Fill.
class TreeNarrowTest : public TreeFillTest {
protected:
    void SetUp() override
    {
        TreeFillTest::SetUp();
        TListOptions& o = fill->Options;
        o.ShowIncomeExpense = o.ShowTotal = true;
        o.GroupByCategory = o.GroupByDescription = true;
        ui::THostChoice host;
        host.AccountIds = {kCash, kBank};
        host.Start = today - 31;
        host.End = today + 1;
        host.CurrencyId = kUsd;
        const ui::TPreparedQuery prepared = ui::PrepareTransactionQuery(*db, host, nullptr, false, false);
        db->QueryTransactionRows(rows, kUsd, prepared.Query);
        fill->AccountIds = prepared.AccountIds;
        fill->CurrencyId = kUsd;
        fill->PeriodStart = prepared.Query.PeriodStart;
        fill->PeriodEnd = prepared.Query.PeriodEnd;
    }
    // Narrows to the search when it may, else fills; true when it narrowed.
    bool Search(const QString& upper, bool sameRows = true, vemar::ADate day = vemar::ADate())
    {
        fill->SearchText = upper;
        const vemar::ADate at = day == vemar::ADate() ? today : day;
        const bool narrowed = fill->Narrow(sameRows, at);
        if (!narrowed)
            fill->Fill(rows.rows, at);
        platform::TStandardRowComparator comparator(tree.SortColumn(), ascending, false);
        tree.EndRefill(&comparator);
        return narrowed;
    }
    std::string Filled(const QString& upper)
    {
        fill->Forget();
        EXPECT_FALSE(Search(upper));
        return Outline({tcAmount, tcCategory});
    }
    vemar::TTransactionRows rows;
};

TEST_F(TreeNarrowTest, EachLongerSearchGivesTheRowsSumsAndOrderOfAFill)
{
    EXPECT_FALSE(Search(QString()));
    const std::string all = Outline({tcAmount, tcCategory});
    // Letters of a description, of a category ("GROC"), of an amount's figure ("12.5"), and none.
    for (const auto& steps : {std::vector<QString>{QStringLiteral("B"), QStringLiteral("BR"), QStringLiteral("BREAD")},
                              std::vector<QString>{QStringLiteral("G"), QStringLiteral("GROC")},
                              std::vector<QString>{QStringLiteral("1"), QStringLiteral("12.5")},
                              std::vector<QString>{QStringLiteral("Z"), QStringLiteral("ZZ")}}) {
        Search(QString());
        for (const QString& upper : steps) {
            EXPECT_TRUE(Search(upper)) << upper.toStdString();
            const std::string narrowed = Outline({tcAmount, tcCategory});
            EXPECT_EQ(narrowed, Filled(upper)) << upper.toStdString();
        }
        // Back to every row: a fill, which gives the list as it was.
        EXPECT_FALSE(Search(QString()));
        EXPECT_EQ(Outline({tcAmount, tcCategory}), all);
    }
}

TEST_F(TreeNarrowTest, AnythingElseChangedSinceTheFillMakesItFillAgain)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool sameRows;
        vemar::ADate day;
    };
    const Case cases[] = {
        {"other rows", [] {}, false, {}},
        {"check boxes", [&] { fill->Options.CheckBoxes = true; }, true, {}},
        {"other options", [&] { fill->Options.GroupByPayee = true; }, true, {}},
        {"other accounts", [&] { fill->AccountIds = {kCash}; }, true, {}},
        {"other currency", [&] { fill->CurrencyId = kEur; }, true, {}},
        {"other period", [&] { fill->PeriodEnd = today + 2; }, true, {}},
        {"another day", [] {}, true, today + 1},
        {"the tree refilled", [&] { tree.BeginRefill(); tree.EndRefill(nullptr); }, true, {}},
        {"texts changed", [&] { fill->Forget(); }, true, {}},
    };
    for (const Case& c : cases) {
        fill->Options.CheckBoxes = false;
        fill->Options.GroupByPayee = false;
        fill->AccountIds = {kCash, kBank};
        fill->CurrencyId = kUsd;
        fill->PeriodEnd = today + 1;
        Search(QString());
        ASSERT_TRUE(Search(QStringLiteral("B"))) << c.what;
        c.change();
        EXPECT_FALSE(Search(QStringLiteral("BR"), c.sameRows, c.day)) << c.what;
    }
    // A search that does not hold the last fill's search fills too, and so does the same search
    // asked again.
    Search(QString());
    fill->Forget();
    ASSERT_FALSE(Search(QStringLiteral("BR")));
    EXPECT_FALSE(Search(QStringLiteral("BX")));
    EXPECT_FALSE(Search(QStringLiteral("B")));
    EXPECT_FALSE(Search(QStringLiteral("B"))) << "the same search asked again";
    ASSERT_TRUE(Search(QStringLiteral("BR")));
    EXPECT_FALSE(Search(QStringLiteral("BR"))) << "the same search asked again";
}

TEST_F(TreeNarrowTest, AShorterSearchOrNoneBringsBackTheRowsAsAFillGivesThem)
{
    // What a fill gives for each search.
    const std::vector<QString> searches = {QString(),          QStringLiteral("B"),    QStringLiteral("BR"),
                                           QStringLiteral("BREAD"), QStringLiteral("G"), QStringLiteral("GROC"),
                                           QStringLiteral("12.5"),  QStringLiteral("ZZ")};
    std::map<QString, std::string> filled;
    for (const QString& upper : searches)
        filled[upper] = Filled(upper);
    // Then searches made longer, shorter and cleared in turn over the rows of one fill: each but the
    // first only marks rows again, the rows of no match and whole groups coming back included.
    fill->Forget();
    EXPECT_FALSE(Search(QString()));
    const size_t rows = tree.RowCount();
    for (const QString& upper :
         {QStringLiteral("B"), QStringLiteral("BR"), QStringLiteral("BREAD"), QStringLiteral("BR"), QString(),
          QStringLiteral("ZZ"), QStringLiteral("G"), QStringLiteral("GROC"), QStringLiteral("B"),
          QStringLiteral("12.5"), QString()}) {
        EXPECT_TRUE(Search(upper)) << upper.toStdString();
        EXPECT_EQ(Outline({tcAmount, tcCategory}), filled[upper]) << upper.toStdString();
    }
    EXPECT_EQ(tree.RowCount(), rows);
    // A fill after them makes every row anew from the rows it is given.
    ASSERT_TRUE(Search(QStringLiteral("BR")));
    fill->Forget();
    EXPECT_FALSE(Search(QString()));
    EXPECT_EQ(Outline({tcAmount, tcCategory}), filled[QString()]);
    EXPECT_EQ(tree.RowCount(), rows);
}

} // namespace uitest
