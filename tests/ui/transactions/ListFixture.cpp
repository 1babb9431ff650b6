/*
 * Builds a small accounting database with fixed ids and turns it into the rows of a transactions
 * list, so that tests can compare texts and figures exactly. SetUp stores currencies, accounts and
 * categories, and tests add transactions, each entry going through Put. LoadColumns must come
 * before Show, which queries the database, fills the shared tree and sorts it. Outline then prints
 * that tree, while CutCells measures the rows of a real view. Days are given as offsets from the
 * pinned today.
 */
#include "ListFixture.h"

#include <QFontMetrics>

#include "foundation/SettingsStorage.h"
#include "foundation/SharedKeys.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Split.h"
#include "platform/rowtree/RowCompare.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/transactions/TransactionChanges.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionQuery.h"

namespace uitest {

using namespace vemar;

// Walks the tree rather than the view's visible rows, which is how closed branches are included.
// The explicit stack takes later siblings first, so the result is not in the list's order;
// comparing it with an empty list is unaffected.
std::vector<std::string> CutCells(platform::TRowTreeView& view, const std::vector<int32_t>& types)
{
    const platform::TRowTree& tree = view.Tree();
    const QFontMetrics metrics(view.font());
    std::vector<std::string> cut;
    std::vector<std::pair<const platform::TRowNode*, int>> stack;
    // With a decorated root Qt indents even the top rows by one step, so levels start at 1.
    for (const platform::TRowNode* top : tree.Root().Children()) stack.emplace_back(top, view.rootIsDecorated() ? 1 : 0);
    while (!stack.empty()) {
        const auto [node, level] = stack.back();
        stack.pop_back();
        for (const platform::TRowNode* child : node->Children()) stack.emplace_back(child, level + 1);
        // Skipped only after its children are on the stack, otherwise the entries below group rows
        // would never be reached.
        if (node->Row.RowKind != platform::rkEntry)
            continue;
        for (const int32_t type : types) {
            const int column = tree.ColumnOfType(type);
            const platform::VTColumn* cell = tree.CellOf(node->Row, type);
            if (column < 0 || cell == nullptr || cell->Text.isEmpty())
                continue;
            // A picture takes its width and a quarter more as a gap: 16 pixels count as 20.
            int pictures = 0;
            if (cell->Images != nullptr) {
                const int size = cell->Images->ImageSize().width();
                pictures = static_cast<int>(cell->ImageIndexes.size()) * (size + size / 4);
            }
            // For a level 2 row in the first column, with an indentation of 20, one 16 pixel
            // picture and a text of 80, this gives 44 + 20 + 80 + 6 = 150. A column of 150 still
            // fits; 149 is reported.
            const int needed = (column == 0 ? level * view.indentation() + 4 : 2) + pictures +
                               metrics.horizontalAdvance(cell->Text) + 6;
            if (needed > view.columnWidth(column))
                cut.push_back(cell->Text.toStdString() + ": " + std::to_string(needed) + " > " +
                              std::to_string(view.columnWidth(column)));
        }
    }
    return cut;
}

void ListFixture::SetUp()
{
    // A fatal failure inside a helper ends only the helper; the macro makes SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(MakeFolder());
    // Fixed formats keep expected texts such as "06.03.2024" and "$2,000.00" independent of the
    // machine's locale.
    Settings::GetSettings().SetFormats(QStringLiteral("dd.MM.yyyy"), QLatin1Char('.'), QLatin1Char(','));
    db = std::make_unique<ListDB>();
    if (WantsFile()) {
        ASSERT_NO_FATAL_FAILURE(OpenNewFile(*db, QStringLiteral("list.xqd")));
        DeleteDefaultAccounts(*db); // only the household's accounts
    }
    db->BeginUndoStep(ukImport);
    auto usd = std::make_unique<TCurrency>();
    usd->symbol = u"$";
    Put(std::move(usd), kUsd);
    auto eur = std::make_unique<TCurrency>();
    // The leading blank belongs to the symbol, which follows the amount: "50.00 EUR".
    eur->symbol = u" EUR";
    eur->symbolAfter = 1;
    Put(std::move(eur), kEur);
    db->SetExRate(kEur, kUsd, 2.0);
    db->GetViewState().mainCurrencyId = kUsd;
    Account(kCash, u"Cash", kUsd, 100);
    Account(kBank, u"Bank", kUsd, 1000);
    Account(kSavings, u"Savings", kEur, 50);
    Category(kFood, 3, u"Food");
    Category(kGroceries, kFood, u"Groceries");
    Category(kCafe, kFood, u"Cafe");
    Category(kSalary, 2, u"Salary");
    // Payees are stored as categories too, told apart by their parent.
    Category(kShop, 7, u"Corner shop");
    Category(kEmployer, 7, u"Employer");
    fill = std::make_unique<ui::TTransactionTreeFill>(tree, *db);
    fill->Texts.Localize();
}

// The fill was built on the tree and the database, so it goes first, and the database is gone
// before its folder is removed.
void ListFixture::TearDown()
{
    fill.reset();
    tree.Clear();
    db.reset();
    RemoveFolder();
}

uint64_t ListFixture::Put(std::unique_ptr<TBaseEntry> entry, uint64_t id, Access a)
{
    // The argument order differs from the fields of Access: both flags come first, then the owner.
    entry->SetOwner(a.readOnly, a.hidden, a.owner);
    return db->AddEntry(std::move(entry), id, 1);
}

uint64_t ListFixture::Account(uint64_t id, const std::u16string& name, uint64_t currency, double initial, Access a)
{
    auto account = std::make_unique<TAccount>();
    account->name = name;
    account->currencyId = currency;
    account->initialBalance = initial;
    // Sorting by id gives Cash, Bank, Savings, whatever their names.
    account->sortIndex = static_cast<uint32_t>(id);
    return Put(std::move(account), id, a);
}

uint64_t ListFixture::Category(uint64_t id, uint64_t parent, const std::u16string& name, Access a)
{
    auto category = std::make_unique<TCategory>();
    category->parentId = parent;
    category->name = name;
    return Put(std::move(category), id, a);
}

// Amounts are positive on both sides; the accounts tell the direction. An expense sets only from
// and out, an income only to and in, a transfer all four. A day of -9 becomes 6 March.
uint64_t ListFixture::Transaction(uint64_t id, const Tx& t)
{
    auto x = std::make_unique<TTransaction>();
    x->fromAccountId = t.from;
    x->toAccountId = t.to;
    x->amountOut = t.out;
    x->amountIn = t.in;
    x->date = today + t.day;
    x->status = t.status;
    x->tagged.categoryId = t.category;
    x->tagged.payeeId = t.payee;
    x->description = t.name;
    x->splitId = t.split;
    return Put(std::move(x), id, t.access);
}

// Stores the split alone; its parts are transactions whose split field holds this id.
uint64_t ListFixture::Split(uint64_t id, int day, const std::u16string& name, uint8_t status)
{
    auto s = std::make_unique<TSplit>();
    s->date = today + day;
    s->description = name;
    s->status = status;
    return Put(std::move(s), id);
}

// Null once the transaction is deleted. To read or change its texts, copy the record and call
// LoadStrings on the copy.
const TTransactionRecord* ListFixture::Stored(uint64_t id)
{
    return ui::StoredTransaction(*db, id);
}

// Cash starts at 100 and stands at 100 - 12.5 - 7.5 + 50 = 130 without the uncleared coffee. Bank
// starts at 1000 and stands at 1000 + 2000 - 30 - 50 = 2920 before tomorrow's market. Changing an
// amount here shifts figures expected in many tests.
void ListFixture::AddHousehold()
{
    Transaction(1000, {.to = kBank, .in = 2000, .day = -10, .category = kSalary, .payee = kEmployer, .name = u"March salary"});
    Transaction(1001, {.from = kCash, .out = 12.5, .day = -9, .category = kGroceries, .payee = kShop, .name = u"Bread"});
    Transaction(1002, {.from = kCash, .out = 7.5, .day = -3, .category = kGroceries, .payee = kShop, .name = u"bread"});
    Transaction(1003, {.from = kBank, .out = 30, .day = -3, .category = kCafe, .name = u"Lunch"});
    Transaction(1004, {.from = kBank, .to = kCash, .out = 50, .in = 50, .day = -2, .name = u"To cash"});
    // Uncleared today: not yet effective.
    Transaction(1005, {.from = kCash, .out = 4, .day = 0, .status = TTransaction::kUncleared, .category = kCafe, .name = u"Coffee"});
    // Tomorrow.
    Transaction(1006, {.from = kBank, .out = 100, .day = 1, .category = kGroceries, .name = u"Market"});
}

void ListFixture::LoadColumns(int sortType, bool asc)
{
    const QString section = ui::LayoutSectionOf(QStringLiteral("TransactionsFrame"), 1);
    // Written before the columns are loaded from the same section, which is how Balance joins the
    // defaults.
    Settings::GetSettings().WriteInteger(section, Settings::PrefixedKey(SharedHeaderConstants::ShowColumns_, ui::tcBalance), 1);
    tree.SetColumns(ui::LoadTransactionColumns(Settings::GetSettings(), section, 28, false, {}), sortType);
    // Only remembered here; the next Show applies it.
    ascending = asc;
}

// Show(accounts, -31, 0) covers 13 February to 15 March. The fill's options must be set
// beforehand, as day grouping already goes into preparing the query.
void ListFixture::Show(const std::set<uint64_t>& accounts, int start, int end, uint64_t currency)
{
    ui::THostChoice host;
    host.AccountIds = accounts;
    host.Start = today + start;
    host.End = today + end;
    host.CurrencyId = currency;
    ui::TPreparedQuery prepared = ui::PrepareTransactionQuery(*db, host, nullptr, false, fill->Options.DayGrouping);
    vemar::TTransactionRows result; // as the list reads them
    db->QueryTransactionRows(result, currency, prepared.Query);
    // Accounts and period are taken from the prepared query, not from the arguments, so the fill
    // describes exactly what was queried.
    fill->AccountIds = prepared.AccountIds;
    fill->CurrencyId = currency;
    fill->PeriodStart = prepared.Query.PeriodStart;
    fill->PeriodEnd = prepared.Query.PeriodEnd;
    fill->Fill(result.rows, today);
    // Day rows have a direction of their own, apart from that of the sorted column.
    platform::TStandardRowComparator comparator(tree.SortColumn(), ascending, fill->Options.DaysAscending);
    tree.EndRefill(&comparator);
}

namespace {

// Writes a row before its children. The first cell is taken by position, the others by column
// type.
void OutlineRows(const platform::TRowTree& tree, const platform::TRowNode& node, int depth,
                 const std::vector<int32_t>& types, std::string& out)
{
    for (const platform::TRowNode* child : node.Children()) {
        const platform::VTRow& row = child->Row;
        std::string line(static_cast<size_t>(depth * 2), ' ');
        line += row.Cells.empty() ? std::string() : row.Cells.front().Text.toStdString();
        for (int32_t type : types) {
            const platform::VTColumn* cell = tree.CellOf(row, type);
            // A missing cell still gets its separator, so each line has the same number of fields.
            line += " | " + (cell ? cell->Text.toStdString() : std::string());
        }
        if (row.Dimmed)
            line += " (dim)";
        out += line + "\n";
        OutlineRows(tree, *child, depth + 1, types, out);
    }
}

} // namespace

// The root itself is not printed: its children start at depth 0, and an empty tree gives an empty
// string.
std::string ListFixture::Outline(const std::vector<int32_t>& types) const
{
    std::string out;
    OutlineRows(tree, tree.Root(), 0, types, out);
    return out;
}

} // namespace uitest
