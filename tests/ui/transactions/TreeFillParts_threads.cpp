// The cells of a long list's new transaction rows are written in parts on threads of their own: the
// tree must come out just as when every row is written on the filling thread (rows, cells, sums,
// order), on a first fill and on a refill over the rows the first one left, whatever the list's
// grouping. Built from the list's sources over QtCore only, so that the ThreadSanitizer tree runs it
// too.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/Clock.h"
#include "model/Currency.h"
#include "model/HeapMemory.h"
#include "model/Loan.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "model/User.h"
#include "platform/rowtree/RowCompare.h"
#include "platform/rowtree/RowTree.h"
#include "store/DataBase.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionQuery.h"
#include "ui/transactions/TransactionTreeFill.h"

namespace {

using namespace vemar;

constexpr uint64_t kUsd = 9001, kEur = 9002;
constexpr uint64_t kCash = 100, kBank = 101, kSavings = 102;
constexpr uint64_t kFood = 200, kCafe = 201, kShop = 300, kTag = 400, kProject = 500, kLoan = 600, kUser = 700;

// Every row of a tree as text: its place, fields and cells (without entryCells those of group
// rows only, and of entry rows neither the upper-case name nor the quantity, which a row left for
// later may get with its cells), children in their order.
void Dump(const platform::TRowNode& node, int depth, std::ostringstream& out, bool entryCells = true)
{
    for (const platform::TRowNode* child : node.Children()) {
        const platform::VTRow& r = child->Row;
        const bool withCells = entryCells || !r.IsEntryRow();
        out << std::string(static_cast<size_t>(depth), ' ') << r.Key << '/' << r.RowKind << '/' << r.GroupCode
            << " p" << r.Present << " a" << r.Awaiting << " d" << r.Dimmed << " o" << r.IsOccurrence << " date"
            << r.Date << ' ' << (withCells ? r.UpperName.toStdString() : std::string()) << " amt" << r.Amount
            << " q" << (withCells ? r.Quantity : 0.0) << " dr"
            << r.Debit << " cr" << r.Credit << " tax" << r.Tax << " net" << r.NetAmount << '\n';
        for (const platform::VTColumn& c : r.Cells) {
            if (!entryCells && r.IsEntryRow())
                break;
            out << std::string(static_cast<size_t>(depth) + 2, ' ') << '[' << c.Text.toStdString() << "] k"
                << static_cast<int>(c.CellKind) << " v" << c.Value << " i" << c.IntValue << " w" << c.Warn << " img"
                << (c.Images != nullptr);
            for (int32_t image : c.ImageIndexes)
                out << ',' << image;
            out << '\n';
        }
        Dump(*child, depth + 1, out, entryCells);
    }
}

std::string DumpOf(const platform::TRowTree& tree, bool entryCells = true)
{
    std::ostringstream out;
    Dump(tree.Root(), 0, out, entryCells);
    return out.str();
}

std::string DumpOfRow(const platform::TRowNode& node)
{
    std::ostringstream out;
    for (const platform::VTColumn& c : node.Row.Cells)
        out << '[' << c.Text.toStdString() << "] k" << static_cast<int>(c.CellKind) << " v" << c.Value << " i"
            << c.IntValue << " n" << c.ImageIndexes.size() << '\n';
    return out.str();
}

// The row of other standing where node stands in its tree (by the keys from the root down); null
// when there is none.
const platform::TRowNode* Counterpart(const platform::TRowNode& node, platform::TRowTree& other)
{
    if (node.Parent() == nullptr)
        return &other.Root();
    const platform::TRowNode* parent = Counterpart(*node.Parent(), other);
    return parent == nullptr ? nullptr : other.FindRow(const_cast<platform::TRowNode&>(*parent), node.Key());
}

// The first entry row below node whose cells wait.
platform::TRowNode* FirstWaiting(platform::TRowNode& node)
{
    for (platform::TRowNode* child : node.Children()) {
        if (child->Row.IsEntryRow() && platform::TRowTree::CellsWait(child->Row))
            return child;
        if (platform::TRowNode* found = FirstWaiting(*child))
            return found;
    }
    return nullptr;
}

class TreeFillParts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Settings::CreateSettings(dir.filePath(QStringLiteral("hollowmere.ini")));
        Settings::GetSettings().SetFormats(QStringLiteral("dd.MM.yyyy"), QLatin1Char('.'), QLatin1Char(','));
        db = std::make_unique<TDataBase>();
        db->BeginUndoStep(ukImport);
        auto usd = std::make_unique<TCurrency>();
        usd->symbol = u"$";
        Put(std::move(usd), kUsd);
        auto eur = std::make_unique<TCurrency>();
        eur->symbol = u" EUR";
        eur->symbolAfter = 1;
        Put(std::move(eur), kEur);
        db->SetExRate(kEur, kUsd, 2.0);
        for (const auto& [id, name, currency] :
             {std::tuple{kCash, u"Cash", kUsd}, std::tuple{kBank, u"Bank", kUsd}, std::tuple{kSavings, u"Savings", kEur}}) {
            auto a = std::make_unique<TAccount>();
            a->name = name;
            a->currencyId = currency;
            Put(std::move(a), id);
        }
        for (const auto& [id, parent, name] : {std::tuple{kFood, uint64_t{3}, u"Food"}, std::tuple{kCafe, kFood, u"Cafe"},
                                               std::tuple{kShop, uint64_t{7}, u"Corner shop"},
                                               std::tuple{kTag, uint64_t{8}, u"Holiday"},
                                               std::tuple{kProject, uint64_t{6}, u"Garden"}}) {
            auto c = std::make_unique<TCategory>();
            c->parentId = parent;
            c->name = name;
            Put(std::move(c), id);
        }
        auto loan = std::make_unique<TLoan>();
        loan->name = u"Car loan";
        Put(std::move(loan), kLoan);
        auto user = std::make_unique<TUser>();
        user->name = u"Ann";
        Put(std::move(user), kUser);
    }
    void TearDown() override
    {
        db.reset();
        Settings::FreeSettings();
    }

    void Put(std::unique_ptr<TBaseEntry> entry, uint64_t id, uint64_t owner = 0)
    {
        entry->SetOwner(0, 0, owner);
        ASSERT_EQ(db->AddEntry(std::move(entry), id, 1), id);
    }

    // count transactions over the 300 days before today and the 20 after it, most of them awaiting
    // approval (uncleared, today or earlier), with every kind of cell: texts shared and not,
    // transfers between accounts of both currencies, foreign amounts, tax, tags, a loan, owners;
    // one in ten is part of a split of three, its parts on days apart.
    void AddTransactions(int count)
    {
        std::mt19937 rng(20261215);
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        const uint64_t accounts[] = {kCash, kBank, kSavings};
        uint64_t split = 0;
        for (int i = 0; i < count; ++i) {
            auto t = std::make_unique<TTransaction>();
            if (i % 10 == 0) {
                if (i % 30 == 0) {
                    auto s = std::make_unique<TSplit>();
                    s->date = today - 300 + pick(320);
                    s->status = static_cast<uint8_t>(pick(3));
                    s->accountId = kCash;
                    s->description = u"Split " + std::u16string(1, static_cast<char16_t>(u'a' + pick(26)));
                    s->comment = u"Till receipt";
                    split = 90000 + static_cast<uint64_t>(i);
                    Put(std::move(s), split);
                }
                t->splitId = split;
            }
            t->date = today - 300 + pick(320);
            t->status = static_cast<uint8_t>(pick(5) < 3 ? TTransaction::kUncleared : pick(3));
            t->fromAccountId = pick(4) != 0 ? accounts[pick(3)] : 0;
            t->toAccountId = t->fromAccountId == 0 || pick(5) == 0 ? accounts[pick(3)] : 0;
            if (t->toAccountId == t->fromAccountId)
                t->toAccountId = 0;
            if (t->fromAccountId == 0 && t->toAccountId == 0)
                t->toAccountId = kBank;
            t->amountOut = t->amountIn = 1 + pick(100000) / 100.0;
            if (pick(10) == 0) {
                t->currencyId = kEur;
                t->currencyAmount = t->amountOut / 2;
            }
            t->tax = pick(6) == 0 ? 0.5 : 0;
            t->tagged.categoryId = pick(3) == 0 ? kFood : (pick(2) == 0 ? kCafe : 0);
            t->tagged.payeeId = pick(2) == 0 ? kShop : 0;
            t->tagged.projectId = pick(7) == 0 ? kProject : 0;
            if (pick(5) == 0)
                t->tags = {kTag};
            if (pick(40) == 0)
                t->loanId = kLoan;
            t->description = pick(3) == 0 ? u"Shop " + std::u16string(1, static_cast<char16_t>(u'a' + pick(26)))
                                          : u"Row " + std::u16string(1, static_cast<char16_t>(u'0' + pick(10))) +
                                                std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
            if (pick(4) == 0)
                t->comment = u"Note " + std::u16string(1, static_cast<char16_t>(u'0' + pick(10)));
            if (pick(9) == 0)
                t->custom1 = u"Extra";
            t->custom2 = static_cast<uint8_t>(pick(2));
            Put(std::move(t), 10000 + static_cast<uint64_t>(i), pick(6) == 0 ? kUser : 0);
        }
        db->EnsureTransactionIndex();
    }

    std::vector<Settings::TColumn> EveryColumn() const
    {
        std::vector<Settings::TColumn> columns;
        for (int32_t type = 0; type <= ui::tcRemainder; ++type) {
            Settings::TColumn column;
            column.ColumnType = type;
            column.Order = type;
            column.Visible = true;
            column.Width = 80;
            columns.push_back(column);
        }
        return columns;
    }

    // Days grouped with their sums and the rows ahead of today, as the Today section shows its month.
    static ui::TListOptions ByDay()
    {
        ui::TListOptions byDay;
        byDay.DayGrouping = true;
        byDay.ShowTotal = true;
        byDay.ShowFutureTransactions = true;
        return byDay;
    }

    // A list filled with its cells in parts beside the same list filled on one thread.
    struct TFillPair {
        explicit TFillPair(TreeFillParts& fixture, TDataBase& db) : apart(apartTree, db), one(oneTree, db)
        {
            apartTree.SetColumns(fixture.EveryColumn(), ui::tcName);
            oneTree.SetColumns(fixture.EveryColumn(), ui::tcName);
            apart.Texts.Localize();
            one.Texts.Localize();
        }
        platform::TRowTree apartTree, oneTree;
        ui::TTransactionTreeFill apart, one;
    };

    // The fill of the list q asks for, with options and a search, rows of cells per part.
    // The month before today and 20 days after it, with the awaiting rows before it, of the three accounts.
    TTransactionQuery MonthQuery() const
    {
        TTransactionQuery q;
        q.PeriodStart = today - 30;
        q.PeriodEnd = today + 20;
        q.AccountIds = {kCash, kBank, kSavings};
        q.DayGrouping = true;
        return q;
    }
    static void Prepare(ui::TTransactionTreeFill& fill, const ui::TListOptions& options, const TTransactionQuery& q,
                        const QString& search, size_t partRows)
    {
        fill.Options = options;
        fill.AccountIds = q.AccountIds;
        fill.CurrencyId = kUsd;
        fill.PeriodStart = q.PeriodStart;
        fill.PeriodEnd = q.PeriodEnd;
        fill.SearchText = search;
        fill.CellPartRows = partRows;
    }

    // The list of every account from 300 days back to 20 ahead with these options, filled into
    // tree with rows of cells per part (the list is always long enough to be split when that is
    // small).
    std::string FillAndDump(platform::TRowTree& tree, ui::TTransactionTreeFill& fill, const ui::TListOptions& options,
                            size_t partRows, const QString& search)
    {
        TTransactionQuery q;
        q.PeriodStart = today - 300;
        q.PeriodEnd = today + 20;
        q.AccountIds = {kCash, kBank, kSavings};
        q.DayGrouping = options.DayGrouping;
        TTransactionRows rows;
        db->QueryTransactionRows(rows, kUsd, q);
        Prepare(fill, options, q, search, partRows);
        fill.Fill(rows.rows, today);
        platform::TStandardRowComparator comparator(ui::tcName, true, false);
        tree.EndRefill(&comparator);
        std::ostringstream out;
        Dump(tree.Root(), 0, out);
        return out.str();
    }

    vemar::FixedClock clock{vemar::CivilDay{2024, 3, 15}, 17104896000000ull};
    vemar::ScopedClock pinned{clock};
    ADate today = ADate::Today();
    QTemporaryDir dir;
    std::unique_ptr<TDataBase> db;
};

TEST_F(TreeFillParts, CellsWrittenInPartsAreThoseWrittenOnOneThread)
{
    AddTransactions(3000);
    // The lists whose rows are filled: by day (most rows awaiting approval, the others under their
    // days), a year of every account under Income, Expenses, Transfers and Loans by category and
    // payee (the Transactions section's year), and by description under one combined row.
    const ui::TListOptions byDay = ByDay();
    ui::TListOptions byCategory;
    byCategory.ShowIncomeExpense = byCategory.ShowTransfers = byCategory.ShowLoans = byCategory.ShowTotal = true;
    byCategory.GroupByCategory = byCategory.GroupByPayee = true;
    ui::TListOptions byDescription;
    byDescription.ShowTransfers = byDescription.ShowTotal = byDescription.ShowFutureTransactions = true;
    byDescription.GroupByDescription = true;
    // By day with the parts of a split under its row, as the Today section shows its month.
    ui::TListOptions bySplit = byDay;
    bySplit.GroupBySplit = true;
    for (const auto& [name, options] : {std::pair{"by day", byDay}, std::pair{"by category", byCategory},
                                        std::pair{"by description", byDescription}, std::pair{"by split", bySplit}}) {
        SCOPED_TRACE(name);
        TFillPair pair(*this, *db);
        platform::TRowTree &apartTree = pair.apartTree, &oneTree = pair.oneTree;
        ui::TTransactionTreeFill &apart = pair.apart, &one = pair.one;
        // A first fill, a refill over its rows with a search (rows left out, the others written
        // again over their old cells), and one without a search again.
        for (const QString& search : {QString(), QStringLiteral("SHOP"), QString()}) {
            SCOPED_TRACE(search.toStdString());
            const std::string want = FillAndDump(oneTree, one, options, std::numeric_limits<size_t>::max(), search);
            const std::string got = FillAndDump(apartTree, apart, options, 300, search);
            ASSERT_NE(want.find("Shop"), std::string::npos);
            ASSERT_GT(oneTree.Root().Children().size(), 2u);
            EXPECT_EQ(one.RowsWrittenLater(), 0u);
            // Rows enough for four parts, wherever they stand, most of them handed to the threads
            // while the nodes of the others were still being made.
            EXPECT_GT(apart.RowsWrittenLater(), 4u * 300u);
            EXPECT_GT(apart.RowsHandedEarly(), apart.RowsWrittenLater() / 2);
            // Split rows, their texts read there too.
            if (options.GroupBySplit) {
                EXPECT_GT(apart.SplitRowsWrittenLater(), 50u);
            }
            EXPECT_TRUE(want == got) << "first difference at byte "
                                     << std::mismatch(want.begin(), want.end(), got.begin(), got.end()).first - want.begin();
        }
    }
}

// A stored rate changes the figures of the kept rows of the accounts it converts: in a long list
// they are written in parts too, and the list comes out as when they are written on the filling
// thread, rate after rate (and with a search).
TEST_F(TreeFillParts, FiguresAMovedRateChangedWrittenInPartsAreThoseWrittenOnOneThread)
{
    AddTransactions(3000);
    const ui::TListOptions byDay = ByDay();
    TFillPair pair(*this, *db);
    platform::TRowTree &apartTree = pair.apartTree, &oneTree = pair.oneTree;
    ui::TTransactionTreeFill &apart = pair.apart, &one = pair.one;
    ui::TTransactionRowsCache apartRows, oneRows;
    // The month before today and the awaiting rows before it, through the cache as the lists read them.
    const auto fill = [&](platform::TRowTree& tree, ui::TTransactionTreeFill& f, ui::TTransactionRowsCache& cache,
                          size_t partRows, const QString& search) {
        const TTransactionQuery q = MonthQuery();
        bool reused = false;
        const std::vector<TTransactionRow>& rows = cache.Query(*db, kUsd, q, &reused);
        Prepare(f, byDay, q, search, partRows);
        f.Fill(rows, today, &cache);
        platform::TStandardRowComparator comparator(ui::tcName, true, false);
        tree.EndRefill(&comparator);
        std::ostringstream out;
        Dump(tree.Root(), 0, out);
        return out.str();
    };
    for (const QString& search : {QString(), QStringLiteral("SHOP")}) {
        SCOPED_TRACE(search.toStdString());
        for (double rate : {2.0, 2.5, 3.25}) {
            SCOPED_TRACE(rate);
            db->SetExRate(kEur, kUsd, rate);
            const std::string want = fill(oneTree, one, oneRows, std::numeric_limits<size_t>::max(), search);
            const std::string got = fill(apartTree, apart, apartRows, 300, search);
            EXPECT_EQ(one.RowsWrittenLater(), 0u);
            if (rate != 2.0) {
                // The kept rows a moved rate changed, in more than one part (with a search, the
                // rows it left out last time are new rows too).
                const std::vector<uint8_t>& changes = apartRows.Unchanged();
                const size_t refigured = static_cast<size_t>(std::count(changes.begin(), changes.end(), ui::rcNewAmount));
                EXPECT_GT(refigured, 300u);
                if (search.isEmpty())
                    EXPECT_EQ(apart.RowsWrittenLater(), refigured);
                else
                    EXPECT_GT(apart.RowsWrittenLater(), refigured);
            }
            EXPECT_TRUE(want == got) << "first difference at byte "
                                     << std::mismatch(want.begin(), want.end(), got.begin(), got.end()).first - want.begin();
        }
    }
}

// A list naming transactions twice (a caller's own list) shows each one's row as its last mention
// writes it, whichever threads write the rows.
TEST_F(TreeFillParts, ARowNamedTwiceShowsItsLastMention)
{
    AddTransactions(3000);
    // Every seventh again, changed: half of them right after the first mention, the others at the end.
    std::vector<TTransaction> list, atEnd;
    for (uint64_t i = 0; i < 3000; ++i) {
        TTransaction t(*static_cast<const TTransactionRecord*>(db->FindEntry(10000 + i, tblTransactions)));
        t.LoadStrings(*db);
        list.push_back(t);
        if (i % 7 != 0)
            continue;
        t.description = u"Mentioned again";
        t.amountOut = t.amountIn = t.amountOut + 1;
        (i % 2 == 0 ? list : atEnd).push_back(t);
    }
    list.insert(list.end(), atEnd.begin(), atEnd.end());
    ui::TListOptions options;
    options.ShowIncomeExpense = options.ShowTransfers = options.ShowTotal = options.ShowFutureTransactions = true;
    std::string dumps[2];
    for (const size_t partRows : {std::numeric_limits<size_t>::max(), size_t{300}}) {
        platform::TRowTree tree;
        tree.SetColumns(EveryColumn(), ui::tcName);
        ui::TTransactionTreeFill fill(tree, *db);
        fill.Texts.Localize();
        fill.Options = options;
        fill.AccountIds = {kCash, kBank, kSavings};
        fill.CurrencyId = kUsd;
        fill.PeriodStart = today - 300;
        fill.PeriodEnd = today + 20;
        fill.CellPartRows = partRows;
        fill.Fill(list, today);
        platform::TStandardRowComparator comparator(ui::tcName, true, false);
        tree.EndRefill(&comparator);
        std::ostringstream out;
        Dump(tree.Root(), 0, out);
        dumps[partRows == 300 ? 1 : 0] = out.str();
        if (partRows == 300) {
            EXPECT_GT(fill.RowsHandedEarly(), 0u);
        }
    }
    size_t mentions = 0;
    for (size_t at = dumps[0].find("[Mentioned again]"); at != std::string::npos;
         at = dumps[0].find("[Mentioned again]", at + 1))
        ++mentions;
    EXPECT_EQ(mentions, (3000u + 6u) / 7u);
    EXPECT_TRUE(dumps[0] == dumps[1]) << "first difference at byte "
                                      << std::mismatch(dumps[0].begin(), dumps[0].end(), dumps[1].begin(),
                                                       dumps[1].end()).first - dumps[0].begin();
}

// A long list may show its first screen before it writes most of its rows' cells: those rows get
// their figures and the cell they are sorted by, so that they stand and sum as they will; the rest
// is written when the view paints the row, or all at once when the list asks (after the paint, and
// before its cache gives other rows). The list then equals one filled whole, and so does the
// refill after it. Should the store change first, the rows waiting get empty cells rather than be
// written from records that may be gone, and the next fill fills every row anew.
TEST_F(TreeFillParts, CellsLeftForLaterComeOutAsAWholeFill)
{
    AddTransactions(3000);
    // The columns but those whose figures the group sums read (share, debit, credit, tax, net):
    // with one of them shown every cell is written at once.
    std::vector<Settings::TColumn> columns;
    for (const Settings::TColumn& c : EveryColumn())
        if (c.ColumnType != ui::tcPercent && c.ColumnType != ui::tcDebit && c.ColumnType != ui::tcCredit &&
            c.ColumnType != ui::tcTax && c.ColumnType != ui::tcAmountWithoutTax)
            columns.push_back(c);
    ui::TListOptions bySplit = ByDay();
    bySplit.GroupBySplit = true;
    // Without quantities, sorted by name or date, the rows that wait are written from the query's
    // rows as their nodes are made, and only split rows on a thread meanwhile.
    std::vector<Settings::TColumn> noQuantity;
    for (const Settings::TColumn& c : columns)
        if (c.ColumnType != ui::tcQuantity)
            noQuantity.push_back(c);
    struct TCase {
        const char* name;
        ui::TListOptions options;
        int32_t sortType;
        bool storeChanges;
        bool quantities = true;
    };
    for (const TCase& c : {TCase{"by day, by name", ByDay(), ui::tcName, false},
                           TCase{"by split, by amount", bySplit, ui::tcAmount, false},
                           TCase{"by split, by date, no quantities", bySplit, ui::tcDate, false, false},
                           TCase{"by day, the store changed", ByDay(), ui::tcName, true}}) {
        SCOPED_TRACE(c.name);
        platform::TRowTree laterTree, wholeTree;
        laterTree.SetColumns(c.quantities ? columns : noQuantity, c.sortType);
        wholeTree.SetColumns(c.quantities ? columns : noQuantity, c.sortType);
        ui::TTransactionTreeFill later(laterTree, *db), whole(wholeTree, *db);
        later.Texts.Localize();
        whole.Texts.Localize();
        later.CellsAfterShowing = true;
        ui::TTransactionRowsCache laterRows, wholeRows;
        const auto fill = [&](platform::TRowTree& tree, ui::TTransactionTreeFill& f, ui::TTransactionRowsCache& cache,
                              size_t partRows) {
            const TTransactionQuery q = MonthQuery();
            bool reused = false;
            const std::vector<TTransactionRow>& rows = cache.Query(*db, kUsd, q, &reused);
            Prepare(f, c.options, q, QString(), partRows);
            f.Fill(rows, today, &cache);
            platform::TStandardRowComparator comparator(tree.SortColumn(), true, false);
            tree.EndRefill(&comparator);
        };
        fill(laterTree, later, laterRows, 300);
        fill(wholeTree, whole, wholeRows, std::numeric_limits<size_t>::max());
        ASSERT_GT(later.RowsWaiting(), 1000u);
        EXPECT_EQ(whole.RowsWaiting(), 0u);
        // The rows, their order, their figures and the group rows' sums are there already.
        EXPECT_EQ(DumpOf(laterTree, false), DumpOf(wholeTree, false));
        platform::TRowNode* waiting = FirstWaiting(laterTree.Root());
        ASSERT_NE(waiting, nullptr);
        const platform::TRowNode* same = Counterpart(*waiting, wholeTree);
        ASSERT_NE(same, nullptr);
        const int sortCell = laterTree.SortColumn();
        EXPECT_EQ(waiting->Row.Cells[static_cast<size_t>(sortCell)].Text, same->Row.Cells[static_cast<size_t>(sortCell)].Text);
        const int32_t notSorted = c.sortType == ui::tcDate ? ui::tcComment : ui::tcDate;
        EXPECT_FALSE(laterTree.HasCell(waiting->Row, notSorted));
        EXPECT_TRUE(laterTree.HasCell(same->Row, notSorted));

        if (c.storeChanges) {
            // A transaction edited: its old record is gone.
            TTransaction t(*static_cast<const TTransactionRecord*>(db->FindEntry(waiting->Row.Key, tblTransactions)));
            t.LoadStrings(*db);
            t.description = u"Edited meanwhile";
            db->StoreEntry(std::make_unique<TTransaction>(t), CurrentTimestamp());
            laterTree.EnsureCells(*waiting);
            EXPECT_FALSE(platform::TRowTree::CellsWait(waiting->Row));
            for (const platform::VTColumn& cell : waiting->Row.Cells)
                EXPECT_TRUE(cell.Text.isEmpty());
            EXPECT_EQ(later.RowsWaiting(), 0u);
            EXPECT_EQ(FirstWaiting(laterTree.Root()), nullptr);
        } else {
            // A row the view paints is written at once, the others when the list asks.
            laterTree.EnsureCells(*waiting);
            EXPECT_FALSE(platform::TRowTree::CellsWait(waiting->Row));
            EXPECT_EQ(DumpOfRow(*waiting), DumpOfRow(*same));
            laterTree.WriteLaterCells();
            EXPECT_EQ(later.RowsWaiting(), 0u);
            const std::string want = DumpOf(wholeTree), got = DumpOf(laterTree);
            EXPECT_TRUE(want == got) << "first difference at byte "
                                     << std::mismatch(want.begin(), want.end(), got.begin(), got.end()).first - want.begin();
        }
        // The next fill: over the rows kept (nothing changed), or every row anew after the change.
        fill(laterTree, later, laterRows, 300);
        fill(wholeTree, whole, wholeRows, std::numeric_limits<size_t>::max());
        laterTree.WriteLaterCells();
        const std::string want = DumpOf(wholeTree), got = DumpOf(laterTree);
        EXPECT_TRUE(want == got) << "first difference at byte "
                                 << std::mismatch(want.begin(), want.end(), got.begin(), got.end()).first - want.begin();
    }
}

// A long list's query has the heap it will work in brought in beforehand, on a thread of its own,
// not page by page on the thread that queries; a short list's query leaves the heap as it is. How
// many page faults that saves depends on how soon the other thread runs, so no count of them is
// checked here, only that the query asks for the heap. Release builds only: the sanitizer builds
// allocate plainly and bring nothing in.
class LongQueryHeap : public TreeFillParts {
protected:
    // Queries the three accounts from `first` to `last` days after today.
    size_t Query(int32_t first, int32_t last)
    {
        TTransactionQuery q;
        q.PeriodStart = today + first;
        q.PeriodEnd = today + last;
        q.AccountIds = {kCash, kBank, kSavings};
        ui::TTransactionRowsCache cache;
        bool reused = false;
        return cache.Query(*db, kUsd, q, &reused).size();
    }
};

TEST_F(LongQueryHeap, ALongListsQueryHasItsHeapBroughtIn)
{
#ifdef HOLLOWMERE_PLAIN_ALLOCATION
    GTEST_SKIP() << "sanitizer build: the heap is not brought in";
#else
    AddTransactions(40000);
    vemar::RetainFreedMemory();

    // A short list: nothing brought in, so work of a megabyte still brings its own.
    vemar::GiveBackFreedMemory();
    ASSERT_LT(Query(-2, 0), 2000u);
    EXPECT_GT(vemar::BringInHeapFor(1 << 20), 0u);

    // A long one: the heap for its rows (128 bytes each at the least) was asked for by the query.
    vemar::GiveBackFreedMemory();
    const size_t rows = Query(-300, 20);
    ASSERT_GT(rows, 30000u);
    EXPECT_EQ(vemar::BringInHeapFor(rows * 128), 0u);
#endif
}

} // namespace
