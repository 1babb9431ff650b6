// A list grouped by day (every uncleared transaction up to today under "Awaiting approval", however
// far back) brought up to date after a change: the rows the list's cache gives equal a new query's,
// and the tree filled from them, keeping the rows that show the same, equals the tree filled whole
// (rows, cells, sums and order), change after change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ListFixture.h"
#include "foundation/SettingsStorage.h"
#include "foundation/SharedKeys.h"
#include "model/Account.h"
#include "model/Currency.h"
#include "model/ExRate.h"
#include "model/ScheduledTransaction.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "platform/rowtree/RowCompare.h"
#include "store/entries/Ids.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionQuery.h"

namespace uitest {
namespace {

using vemar::TTransaction;
using namespace ui;

constexpr uint64_t kHidden = 103; // an account the list does not show
constexpr uint64_t kTagA = 220, kTagB = 221;

std::string Bits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return std::to_string(bits);
}

// Everything a row holds that shows or sums, its children after it.
void Dump(const platform::TRowNode& node, std::string& out, int depth = 0)
{
    for (const platform::TRowNode* child : node.Children()) {
        const platform::VTRow& row = child->Row;
        // A projected occurrence takes a new id at every query.
        const std::string key = row.IsOccurrence ? "occurrence" : std::to_string(row.Key);
        out += std::string(static_cast<size_t>(depth), ' ') + std::to_string(row.RowKind) + "/" +
               std::to_string(row.GroupCode) + "/" + key + " present " +
               std::to_string(row.Present) + " awaiting " + std::to_string(row.Awaiting) + " dim " +
               std::to_string(row.Dimmed) + " stripe " + std::to_string(row.Stripe) + " date " +
               std::to_string(row.Date) + " sums " + Bits(row.Amount) + " " + Bits(row.Debit) + " " +
               Bits(row.Credit) + " " + Bits(row.Quantity) + " " + Bits(row.Tax) + " " + Bits(row.NetAmount) + ":";
        for (const platform::VTColumn& cell : row.Cells) {
            out += " [" + cell.Text.toStdString() + "|" + Bits(cell.Value) + "|" + std::to_string(cell.IntValue) +
                   "|" + std::to_string(static_cast<int>(cell.CellKind));
            for (int32_t image : cell.ImageIndexes)
                out += "|i" + std::to_string(image);
            out += "]";
        }
        out += "\n";
        Dump(*child, out, depth + 1);
    }
}

std::string Dump(const platform::TRowTree& tree)
{
    std::string out;
    Dump(tree.Root(), out);
    return out;
}

// A row as a query gives it, its texts and tags by value.
std::string RowText(const vemar::TTransactionRow& r)
{
    std::string out = r.whole != nullptr ? "occurrence" : "stored " + std::to_string(r.Record().GetId());
    out += " " + std::to_string(r.Record().date) + " " + Bits(r.signedAmount) +
           " " + Bits(r.balance);
    // What the row carries of its record to be placed by (an occurrence's id is new at each query).
    out += " (" + (r.whole != nullptr ? std::string("-") : std::to_string(r.id)) + " " + std::to_string(r.splitId) +
           " " + std::to_string(r.date) + " " + std::to_string(r.flags) + ")";
    for (int k = 0; k < vemar::TTransactionRow::tCount; ++k) {
        const std::u16string_view text = r.GetText(static_cast<vemar::TTransactionRow::Text>(k));
        out += " '" + QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString() + "'";
    }
    for (const uint64_t* tag = r.TagsBegin(); tag != r.TagsEnd(); ++tag)
        out += " #" + std::to_string(*tag);
    return out;
}

class TreeUpdateTest : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        whole = std::make_unique<TTransactionTreeFill>(wholeTree, *db);
        AddHousehold();
        Account(kHidden, u"Hidden", kUsd, 10);
        Category(kTagA, 5, u"Tag A");
        Category(kTagB, 5, u"Tag B");
        // Awaiting approval, well before the period: in each account, a transfer, in euros, with
        // tags, and a split of two parts; cleared ones before the period make its opening balance.
        Transaction(1010, {.from = kCash, .out = 5, .day = -40, .status = TTransaction::kUncleared,
                           .category = kCafe, .name = u"Old coffee"});
        Transaction(1011, {.from = kBank, .to = kSavings, .out = 80, .in = 40, .day = -60,
                           .status = TTransaction::kUncleared, .name = u"To savings"});
        Transaction(1012, {.to = kSavings, .in = 15, .day = -50, .status = TTransaction::kUncleared,
                           .name = u"Interest"});
        Transaction(1013, {.from = kBank, .out = 70, .day = -45, .category = kGroceries, .name = u"Market"});
        Transaction(1014, {.from = kCash, .out = 3, .day = -20, .status = TTransaction::kUncleared,
                           .category = kCafe, .name = u"Tea"});
        Split(1100, -30, u"Split purchase");
        Transaction(1101, {.from = kBank, .out = 20, .day = -30, .status = TTransaction::kUncleared,
                           .category = kGroceries, .name = u"Part one", .split = 1100});
        Transaction(1102, {.from = kBank, .out = 25, .day = -30, .status = TTransaction::kUncleared,
                           .category = kCafe, .name = u"Part two", .split = 1100});
        Transaction(1103, {.from = kHidden, .out = 9, .day = -25, .status = TTransaction::kUncleared,
                           .name = u"Elsewhere"});
        Edit(1010, [](TTransaction& t) { t.tags = {kTagA, kTagB}; });
        // A standing order: an occurrence in the period, which the list shows but does not store.
        vemar::TScheduledTransaction order;
        order.fromAccountId = kCash;
        order.amountOut = 15;
        order.description = u"Rent";
        order.schedule.kind = vemar::ScheduleRecord::kEveryNDays;
        order.schedule.start = today + 2;
        order.schedule.stepOrDay = 30;
        db->AddScheduledTransaction(order);
        db->DiscardUndoStep();

        for (TTransactionTreeFill* f : {fill.get(), whole.get()}) {
            f->Options.DayGrouping = true;
            f->Options.GroupBySplit = true;
            f->Options.ShowFutureTransactions = true;
        }
        whole->Texts.Localize();
        LoadColumns(ui::tcName, true);
        const QString section = ui::LayoutSectionOf(QStringLiteral("TransactionsFrame"), 1);
        wholeTree.SetColumns(ui::LoadTransactionColumns(Settings::GetSettings(), section, 28, false, {}), ui::tcName);
    }

    void Edit(uint64_t id, const std::function<void(TTransaction&)>& change)
    {
        TTransaction t(*Stored(id));
        t.LoadStrings(*db);
        change(t);
        db->StoreEntry(std::make_unique<TTransaction>(t), vemar::CurrentTimestamp());
    }

    void EditSplit(uint64_t id, const std::function<void(vemar::TSplit&)>& change)
    {
        auto split = std::make_unique<vemar::TSplit>(static_cast<const vemar::TSplit&>(*db->FindEntry(id, vemar::tblObjects)));
        split->LoadStrings(*db);
        change(*split);
        db->StoreEntry(std::move(split), vemar::CurrentTimestamp());
    }

    // Both lists queried and filled again: this one through the cache, kept rows and all, the
    // other from a new query, every row filled. Answers whether the cache brought its rows up to
    // date (rather than query them all). search (upper case): the filter bar's search, which this
    // list narrows its rows to when they are those of its last query, as the list does.
    bool Refresh(const QString& search = QString(), bool* narrowed = nullptr)
    {
        THostChoice host;
        host.AccountIds = shown;
        host.Start = today - 5;
        host.End = today + 5;
        host.CurrencyId = kUsd;
        const TPreparedQuery prepared = PrepareTransactionQuery(*db, host, nullptr, false, true);
        bool reused = false;
        const std::vector<vemar::TTransactionRow>& rows = cache.Query(*db, kUsd, prepared.Query, &reused);
        const bool updated = !cache.Unchanged().empty();
        db->QueryTransactionRows(fresh, kUsd, prepared.Query);
        EXPECT_EQ(rows.size(), fresh.rows.size());
        for (size_t i = 0; i < std::min(rows.size(), fresh.rows.size()); ++i)
            EXPECT_EQ(RowText(rows[i]), RowText(fresh.rows[i])) << "row " << i;

        for (TTransactionTreeFill* f : {fill.get(), whole.get()}) {
            f->AccountIds = prepared.AccountIds;
            f->CurrencyId = kUsd;
            f->PeriodStart = prepared.Query.PeriodStart;
            f->PeriodEnd = prepared.Query.PeriodEnd;
            f->SearchText = search;
        }
        const bool narrow = fill->Narrow(reused, today);
        if (!narrow)
            fill->Fill(rows, today, &cache);
        if (narrowed != nullptr)
            *narrowed = narrow;
        whole->Forget();
        whole->Fill(fresh.rows, today);
        platform::TStandardRowComparator comparator(tree.SortColumn(), ascending, false);
        tree.EndRefill(&comparator);
        platform::TStandardRowComparator wholeComparator(wholeTree.SortColumn(), ascending, false);
        wholeTree.EndRefill(&wholeComparator);
        return updated;
    }

    // leave: the list leaves its new rows' cells for later (the last test of these).
    void CheckEachChange(bool leave = false);
    void CheckSearchesBetweenChanges();

    void TearDown() override
    {
        whole.reset();
        wholeTree.Clear();
        cache.Clear();
        ListFixture::TearDown();
    }

    // Both trees with the default columns, Balance and these, sorted by the column of sortType.
    void ShowColumns(const std::vector<int32_t>& types, int32_t sortType, bool sortAscending)
    {
        const QString section = ui::LayoutSectionOf(QStringLiteral("TransactionsFrame"), 1);
        for (int32_t type : types)
            Settings::GetSettings().WriteInteger(section, Settings::PrefixedKey(SharedHeaderConstants::ShowColumns_, type), 1);
        LoadColumns(sortType, sortAscending);
        wholeTree.SetColumns(ui::LoadTransactionColumns(Settings::GetSettings(), section, 28, false, {}), sortType);
    }

    // Every row's cells, as the view has them written when it paints the row.
    void PaintAll(const platform::TRowNode& node)
    {
        tree.EnsureCells(node);
        for (const platform::TRowNode* child : node.Children())
            PaintAll(*child);
    }

    std::set<uint64_t> shown{kCash, kBank, kSavings};
    platform::TRowTree wholeTree;
    std::unique_ptr<TTransactionTreeFill> whole;
    TTransactionRowsCache cache;
    vemar::TTransactionRows fresh;
};

// Change after change, the list brought up to date (or queried whole) equals one filled whole.
void TreeUpdateTest::CheckEachChange(bool leave)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool updated; // brought up to date rather than queried whole
    };
    const Case cases[] = {
        {"nothing changed since", [] {}, false},
        {"a transaction added in the period", [&] { Transaction(1200, {.from = kCash, .out = 6, .day = -1, .name = u"Soap"}); }, true},
        {"an uncleared one added long ago", [&] {
             Transaction(1201, {.from = kBank, .out = 8, .day = -90, .status = TTransaction::kUncleared, .name = u"Late"});
         }, true},
        {"an amount in the period (later balances move)", [&] { Edit(1002, [](TTransaction& t) { t.amountOut = 9.5; }); }, true},
        {"an amount awaiting approval", [&] { Edit(1010, [](TTransaction& t) { t.amountOut = 6; }); }, true},
        {"a date from awaiting into the period", [&] { Edit(1014, [&](TTransaction& t) { t.date = today - 2; }); }, true},
        {"a date from the period to before it", [&] { Edit(1003, [&](TTransaction& t) { t.date = today - 30; }); }, true},
        {"awaiting approval cleared", [&] { Edit(1012, [](TTransaction& t) { t.status = TTransaction::kCleared; }); }, true},
        {"one of the period made uncleared", [&] { Edit(1001, [](TTransaction& t) { t.status = TTransaction::kUncleared; }); }, true},
        {"a cleared one before the period (the opening balance)", [&] { Edit(1013, [](TTransaction& t) { t.amountOut = 75; }); }, true},
        {"a description awaiting approval", [&] { Edit(1011, [](TTransaction& t) { t.description = u"To the savings"; }); }, true},
        {"tags awaiting approval", [&] { Edit(1010, [](TTransaction& t) { t.tags = {kTagB}; }); }, true},
        {"a split part awaiting approval", [&] { Edit(1101, [](TTransaction& t) { t.amountOut = 21; }); }, true},
        {"the split's own description", [&] { EditSplit(1100, [](vemar::TSplit& s) { s.description = u"Split shopping"; }); }, true},
        {"a split awaiting approval added", [&] {
             Split(1300, -35, u"Pending split", TTransaction::kUncleared);
             Transaction(1301, {.from = kBank, .out = 6, .day = -35, .status = TTransaction::kUncleared,
                                .category = kCafe, .name = u"Pending one", .split = 1300});
             Transaction(1302, {.from = kBank, .out = 7, .day = -35, .status = TTransaction::kUncleared,
                                .category = kGroceries, .name = u"Pending two", .split = 1300});
         }, true},
        {"a part of the awaiting split (its row kept)", [&] { Edit(1302, [](TTransaction& t) { t.amountOut = 8; }); }, true},
        {"the awaiting split's own comment", [&] { EditSplit(1300, [](vemar::TSplit& s) { s.comment = u"Half of it is mine"; }); }, true},
        {"a transaction in an account not shown", [&] { Edit(1103, [](TTransaction& t) { t.amountOut = 11; }); }, true},
        {"a transfer from an account not shown", [&] { Edit(1103, [](TTransaction& t) { t.toAccountId = kCash; t.amountIn = 11; }); }, true},
        {"one awaiting approval deleted", [&] { db->DeleteEntry(vemar::tblTransactions, 1010); }, true},
        {"one of the period deleted", [&] { db->DeleteEntry(vemar::tblTransactions, 1004); }, true},
        {"the deletion undone", [&] { db->Undo(); }, true},
        {"a rate stored", [&] { db->SetExRate(kEur, kUsd, 2.5); }, true},
        {"the standing order changed", [&] {
             std::vector<vemar::TScheduledTransaction> orders;
             db->GetScheduledTransactions(orders, true);
             auto order = std::make_unique<vemar::TScheduledTransaction>(orders.front());
             order->amountOut = 16;
             db->StoreEntry(std::move(order), vemar::CurrentTimestamp());
         }, true},
        {"an account renamed", [&] {
             auto account = std::make_unique<vemar::TAccount>(*db->FindAccount(kBank));
             account->LoadStrings(*db);
             account->name = u"Main bank";
             db->StoreEntry(std::move(account), vemar::CurrentTimestamp());
         }, false},
        {"two changes at once", [&] {
             Edit(1000, [](TTransaction& t) { t.amountIn = 2100; });
             Transaction(1202, {.from = kCash, .out = 1, .day = -70, .status = TTransaction::kUncleared, .name = u"Stamp"});
         }, true},
    };
    Refresh();
    if (!leave) {
        ASSERT_EQ(Dump(tree), Dump(wholeTree));
    }
    size_t left = fill->RowsWaiting(), keptWaiting = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        db->BeginUndoStep(vemar::ukEdit);
        c.change();
        EXPECT_EQ(Refresh(), c.updated) << c.what;
        if (!leave) {
            EXPECT_EQ(Dump(tree), Dump(wholeTree)) << c.what;
            continue;
        }
        // Rows wait through the refills after a fill that left them, until they are painted
        // (every third change; the list is then filled anew, so that rows wait again).
        if (i % 3 != 0)
            keptWaiting += fill->RowsWaiting();
        if (i % 3 == 2 || i + 1 == std::size(cases)) {
            PaintAll(tree.Root());
            EXPECT_EQ(Dump(tree), Dump(wholeTree)) << c.what;
            fill->Forget();
        }
        left += fill->RowsWaiting();
    }
    if (leave) {
        EXPECT_GT(left, 0u);
        EXPECT_GT(keptWaiting, 0u);
    }
}

TEST_F(TreeUpdateTest, AfterEachChangeTheListEqualsOneFilledWhole)
{
    CheckEachChange();
}

// The same with every new row's cells written in parts on threads of their own, as in a long list:
// the rows kept through their nodes are still only those that stood under "Awaiting approval".
TEST_F(TreeUpdateTest, AfterEachChangeTheListWithCellsWrittenInPartsEqualsOneFilledWhole)
{
    fill->CellPartRows = 1;
    CheckEachChange();
    EXPECT_GT(fill->RowsWrittenLater(), 0u);
}

// The same with the cells of new rows left for later: they wait through the refills that keep them,
// each then written from the row the cache gives, and come out as rows written at once when the
// view paints them.
TEST_F(TreeUpdateTest, AfterChangesTheListWithCellsLeftForLaterEqualsOneFilledWhole)
{
    fill->CellPartRows = 1;
    fill->CellsAfterShowing = true;
    CheckEachChange(true);
}

// The same however the list is sorted or what it shows. Sorted by date, as by name, a row left for
// later holds what the query's row gives; sorted by amount its sort cell is written on threads from
// the record, and so are the rows of a list that shows quantities (whose groups sum them).
TEST_F(TreeUpdateTest, CellsLeftForLaterByDateEqualOneFilledWhole)
{
    ShowColumns({}, tcDate, false);
    fill->CellPartRows = 1;
    fill->CellsAfterShowing = true;
    CheckEachChange(true);
}

TEST_F(TreeUpdateTest, CellsLeftForLaterByAmountEqualOneFilledWhole)
{
    ShowColumns({}, tcAmount, true);
    fill->CellPartRows = 1;
    fill->CellsAfterShowing = true;
    CheckEachChange(true);
}

TEST_F(TreeUpdateTest, CellsLeftForLaterWithQuantitiesEqualOneFilledWhole)
{
    ShowColumns({tcQuantity}, tcName, true);
    fill->CellPartRows = 1;
    fill->CellsAfterShowing = true;
    CheckEachChange(true);
}

// A stored rate changes the figures of the rows of the accounts it converts (their amounts, debit,
// credit, price and tax, every later balance, the groups' sums), not which rows there are: the list
// keeps its rows and writes those figures again. However the list is shown (more figures, sorted
// by the amount so that rows move, grouped by category, searched for a converted figure), it ends
// as one filled whole, rate after rate.
TEST_F(TreeUpdateTest, AfterEachStoredRateTheListEqualsOneFilledWhole)
{
    constexpr uint64_t kGbp = 9003, kPounds = 104;
    auto gbp = std::make_unique<vemar::TCurrency>();
    gbp->symbol = u"\u00A3";
    Put(std::move(gbp), kGbp);
    db->SetExRate(kGbp, kUsd, 1.25);
    Account(kPounds, u"Pounds", kGbp, 20);
    // Awaiting approval, from euros to pounds, as much out as in: with both rates moved by as much
    // its signed amount stays, its debit and credit do not.
    Transaction(1020, {.from = kSavings, .to = kPounds, .out = 10, .in = 10, .day = -15,
                       .status = TTransaction::kUncleared, .name = u"Euros to pounds"});
    // In the period: income in euros with tax, an expense in pounds, a transfer from dollars to euros.
    Transaction(1021, {.to = kSavings, .in = 15, .day = -4, .category = kSalary, .name = u"Dividend"});
    Edit(1021, [](TTransaction& t) { t.tax = 1.5; });
    Transaction(1022, {.from = kPounds, .out = 12, .day = -1, .category = kCafe, .name = u"Tea room"});
    Transaction(1023, {.from = kCash, .to = kSavings, .out = 30, .in = 14, .day = -2, .name = u"Cash to euros"});
    shown.insert(kPounds);
    db->DiscardUndoStep();

    const auto rates = [&](double eur, double gbp) {
        EXPECT_TRUE(db->SetExRates({{kEur, kUsd, eur}, {kGbp, kUsd, gbp}}) == std::vector<bool>({true, true}));
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a rate stored", [&] { db->SetExRate(kEur, kUsd, 2.5); }},
        {"the same rate stored again", [&] { db->SetExRate(kEur, kUsd, 2.5); }},
        {"the rate the other way round", [&] { db->SetExRate(kUsd, kEur, 0.25); }},
        {"both rates moved alike", [&] { rates(4.5, 1.75); }},
        {"a rate no account is converted with", [&] { db->SetExRate(kGbp, kEur, 3); }},
        {"a rate with a transaction of its account", [&] {
             db->SetExRate(kGbp, kUsd, 1.5);
             Edit(1022, [](TTransaction& t) { t.amountOut = 13; });
         }},
        {"a rate deleted", [&] {
             std::vector<vemar::TExRate> stored;
             db->GetAllExRates(stored, false);
             for (const vemar::TExRate& r : stored) {
                 if (std::min(r.firstId, r.secondId) == kUsd && std::max(r.firstId, r.secondId) == kGbp) {
                     EXPECT_TRUE(db->DeleteExRate(r.GetId()));
                 }
             }
         }},
        {"the deletion undone", [&] { db->Undo(); }},
        {"back to the start", [&] { rates(2, 1.25); }},
    };
    struct View {
        const char* what;
        std::vector<int32_t> columns;
        int32_t sortType;
        bool byCategory;
        QString search;
    };
    const View views[] = {
        {"by name, every figure shown", {tcDebit, tcCredit, tcPrice, tcTax, tcAmountWithoutTax}, tcName, false, {}},
        {"by amount, grouped by category", {tcDebit, tcCredit}, tcAmount, true, {}},
        {"searched for a figure that comes and goes", {}, tcName, false, QStringLiteral("37")},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.what);
        ShowColumns(view.columns, view.sortType, true);
        for (TTransactionTreeFill* f : {fill.get(), whole.get()})
            f->Options.GroupByCategory = view.byCategory;
        Refresh(view.search);
        ASSERT_EQ(Dump(tree), Dump(wholeTree));
        for (const Case& c : cases) {
            db->BeginUndoStep(vemar::ukEdit);
            c.change();
            EXPECT_TRUE(Refresh(view.search)) << c.what;
            EXPECT_EQ(Dump(tree), Dump(wholeTree)) << c.what;
        }
    }
}

// Logged in as a user who may not see what another user hid: rows hidden or shown again by their
// owner, and hidden ones changed or added, come and go on the update path as in a new query.
TEST_F(TreeUpdateTest, EntriesHiddenFromTheUserComeAndGoAsInAFilledWholeList)
{
    constexpr uint64_t kUser = 55, kOther = 77;
    // A change the other user makes (the store keeps the owner's flags of what others store).
    const auto asOther = [&](const std::function<void()>& change) {
        db->SetCurrentUser(kOther);
        change();
        db->SetCurrentUser(kUser);
    };
    const auto own = [&](uint64_t id, bool hidden) {
        Edit(id, [hidden](TTransaction& t) { t.SetOwner(false, hidden, kOther); });
    };
    own(1014, false); // awaiting approval, seen
    own(1012, true);  // awaiting approval, hidden
    own(1003, false); // in the period, seen
    db->SetCurrentUser(kUser);
    db->BeginUndoStep(vemar::ukEdit);
    Refresh();
    const std::string before = Dump(tree);
    ASSERT_EQ(before, Dump(wholeTree));
    ASSERT_EQ(before.find("/1012 present"), std::string::npos) << "hidden from the user from the start";
    ASSERT_NE(before.find("/1014 present"), std::string::npos);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"one awaiting approval hidden by its owner", [&] { asOther([&] { own(1014, true); }); }},
        {"one of the period hidden by its owner", [&] { asOther([&] { own(1003, true); }); }},
        {"a hidden one awaiting approval changed", [&] {
             asOther([&] { Edit(1012, [](TTransaction& t) { t.amountIn = 16; }); });
         }},
        {"a hidden one added awaiting approval", [&] {
             asOther([&] {
                 Transaction(1203, {.from = kCash, .out = 4, .day = -80, .status = TTransaction::kUncleared,
                                    .name = u"Theirs", .access = {.owner = kOther, .hidden = true}});
             });
         }},
        {"one awaiting approval shown again", [&] { asOther([&] { own(1012, false); }); }},
        {"one of the period shown again", [&] { asOther([&] { own(1003, false); }); }},
        {"the user's own one hidden (the user still sees it)", [&] {
             Edit(1010, [](TTransaction& t) { t.SetOwner(false, true, kUser); });
         }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(Refresh()) << c.what;
        EXPECT_EQ(Dump(tree), Dump(wholeTree)) << c.what;
    }
    const std::string after = Dump(tree);
    EXPECT_EQ(after.find("/1014 present"), std::string::npos);
    EXPECT_EQ(after.find("/1203 present"), std::string::npos);
    EXPECT_NE(after.find("/1012 present"), std::string::npos);
    EXPECT_NE(after.find("/1003 present"), std::string::npos);
    EXPECT_NE(after.find("/1010 present"), std::string::npos);
}

// A search typed between changes narrows the rows the list holds, setting the others aside (they
// are freed by the next fill); the changes after it, with the search kept, longer or cleared, still
// leave the list equal to one filled whole. Under the sanitizers a row kept through a node the
// narrowing set aside is a use after free.
// Searches typed between changes (each narrowing the rows of the last fill, or filling anew).
void TreeUpdateTest::CheckSearchesBetweenChanges()
{
    Refresh();
    db->BeginUndoStep(vemar::ukEdit);
    Edit(1014, [](TTransaction& t) { t.amountOut = 4; });
    ASSERT_TRUE(Refresh()) << "the rows of the awaiting ones are kept from here on";
    struct Step {
        const char* what;
        QString search;
        std::function<void()> change;
        bool narrowed;
    };
    const auto nothing = [] {};
    const Step steps[] = {
        {"a search typed", QStringLiteral("T"), nothing, true},
        {"a change, the search kept", QStringLiteral("T"), [&] { Edit(1010, [](TTransaction& t) { t.amountOut = 7; }); }, false},
        {"a longer search", QStringLiteral("TE"), nothing, true},
        {"one awaiting approval added, the search kept", QStringLiteral("TE"), [&] {
             Transaction(1204, {.from = kCash, .out = 2, .day = -75, .status = TTransaction::kUncleared, .name = u"Teacup"});
         }, false},
        {"a split part changed, the search kept", QStringLiteral("TE"), [&] { Edit(1102, [](TTransaction& t) { t.amountOut = 26; }); }, false},
        {"the search cleared", QString(), nothing, false},
        {"a change after it", QString(), [&] { Edit(1011, [](TTransaction& t) { t.amountOut = 81; }); }, false},
        {"a search typed again", QStringLiteral("O"), nothing, true},
        {"one awaiting approval deleted, the search kept", QStringLiteral("O"), [&] {
             db->DeleteEntry(vemar::tblTransactions, 1010);
         }, false},
        {"the search cleared after the deletion", QString(), nothing, false},
    };
    for (const Step& step : steps) {
        step.change();
        bool narrowed = false;
        Refresh(step.search, &narrowed);
        EXPECT_EQ(narrowed, step.narrowed) << step.what;
        PaintAll(tree.Root());
        EXPECT_EQ(Dump(tree), Dump(wholeTree)) << step.what;
    }
    EXPECT_NE(Dump(tree).find("/1204 present"), std::string::npos);
    EXPECT_EQ(Dump(tree).find("/1010 present"), std::string::npos);
}

TEST_F(TreeUpdateTest, ASearchBetweenChangesLeavesTheListEqualToOneFilledWhole)
{
    CheckSearchesBetweenChanges();
}

// The same with the cells of new rows left for later: a search writes every row that waits before
// it looks at them (a row found by its category alone, here).
TEST_F(TreeUpdateTest, ASearchOverRowsLeftForLaterFindsWhatAWholeListFinds)
{
    fill->CellPartRows = 1;
    fill->CellsAfterShowing = true;
    Refresh();
    ASSERT_GT(fill->RowsWaiting(), 0u);
    bool narrowed = false;
    Refresh(QStringLiteral("GROCER"), &narrowed);
    EXPECT_TRUE(narrowed);
    PaintAll(tree.Root());
    EXPECT_EQ(Dump(tree), Dump(wholeTree));
    EXPECT_NE(Dump(tree).find("/1006 present"), std::string::npos);

    fill->Forget();
    Refresh();
    CheckSearchesBetweenChanges();
}

// The store keeps the changes it told of for a while; past that, or after a reset, it says it no
// longer knows them and the list queries everything again.
TEST_F(TreeUpdateTest, ChangesTheStoreNoLongerKnowsMakeTheListQueryAgain)
{
    std::vector<vemar::TCoreDB::TChangedEntry> changes;
    const uint64_t start = db->ChangeCount();
    Edit(1010, [](TTransaction& t) { t.amountOut = 7; });
    ASSERT_TRUE(db->ChangesSince(start, changes));
    EXPECT_TRUE(std::any_of(changes.begin(), changes.end(), [](const auto& c) {
        return c.table == vemar::tblTransactions && c.id == 1010 && !c.inserted;
    }));
    EXPECT_FALSE(db->ChangesSince(db->ChangeCount() + 1, changes)) << "a count not given yet";

    Refresh();
    for (size_t i = 0; i <= vemar::TCoreDB::kChangeLogSize; ++i)
        Edit(1014, [i](TTransaction& t) { t.amountOut = 3 + static_cast<double>(i % 7); });
    EXPECT_FALSE(db->ChangesSince(start, changes));
    EXPECT_FALSE(Refresh());
    EXPECT_EQ(Dump(tree), Dump(wholeTree));
}

// The rows of a year followed by those of a month: the room left over goes, not the rows.
TEST(RowsRoomTest, RoomFarBeyondTheRowsGoesAndTheRowsStay)
{
    struct Case {
        size_t capacity, size;
        bool shrinks;
    };
    // 16-byte elements: 1 MiB is 65536 of them.
    const Case cases[] = {
        {200000, 1000, true},    // a year's room, a month's rows
        {200000, 0, true},       // nothing left
        {200000, 50001, false},  // a quarter or more in use: kept for the next rows
        {200000, 49999, true},   //
        {65536 + 100, 100, true}, // 1 MiB of room exactly
        {65535 + 100, 100, false}, // under 1 MiB: small lists keep theirs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capacity) + " " + std::to_string(c.size));
        std::vector<std::pair<uint64_t, std::unique_ptr<int>>> v;
        v.reserve(c.capacity);
        for (size_t i = 0; i < c.size; ++i)
            v.emplace_back(i, std::make_unique<int>(static_cast<int>(i)));
        ui::ShrinkWhenFarLarger(v);
        if (c.shrinks) {
            EXPECT_GE(v.capacity(), c.size);
            EXPECT_LE(v.capacity(), c.size + c.size / 8 + 64);
        } else {
            EXPECT_EQ(v.capacity(), c.capacity);
        }
        ASSERT_EQ(v.size(), c.size);
        for (size_t i = 0; i < c.size; ++i)
            ASSERT_TRUE(v[i].first == i && *v[i].second == static_cast<int>(i));
    }
}

} // namespace
} // namespace uitest
