// A household moved to a new database through its QIF exports, over many households made from a seed:
// every account's file read in turn, as Tools > Import reads it, in the order the accounts are listed
// and in the reverse order, gives back every transaction once, every split whole with its lines, and
// every balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "foundation/core/NumberText.h"
#include "interchange/DuplicateMarking.h"
#include "interchange/ImportConversion.h"
#include "interchange/ImportStep.h"
#include "interchange/ListPaths.h"
#include "interchange/QifFormat.h"
#include "model/Split.h"
#include "store/queries/QueryTypes.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using namespace interchange_test;
using vemar::ADate;
using vemar::TTransaction;

namespace {

// The currencies a household may keep: their codes, decimals and worth in dollars.
struct CurrencyChoice {
    const char16_t* code;
    int decimals;
    double dollars;
};
constexpr CurrencyChoice kCurrencies[] = {
    {u"USD", 2, 1.0}, {u"EUR", 2, 1.08}, {u"JPY", 0, 0.0066}, {u"KWD", 3, 3.25}};

// Texts as the editors store them (no line breaks, no blanks at either end): blanks inside, emoji,
// letters of other scripts, and what the file's own lines look like.
const std::u16string kTexts[] = {
    u"Coffee", u"Rent  for March", u"Caf\u00e9 \u2615", u"Pizza \U0001F355 night", u"\u65e5\u672c\u8a9e\u306e\u30e1\u30e2",
    u"^ not the end", u"L[Savings]", u"50% off", u"a/b", u"Opening Balance", u"$-12.00", u"x",
};
const std::u16string kAccountNames[] = {
    u"Checking", u"Savings \U0001F4B0", u"Cash/Box", u"Card  Visa", u"Euro account", u"Kids' money", u"Fund [old]",
};
const std::u16string kExpenseNames[] = {
    u"Food", u"Food/Drinks", u"[Savings]", u"Telephone", u"Bills", u"Home", u"Caf\u00e9 \u2615", u"Gifts", u"Car", u"Fuel",
};
const std::u16string kIncomeNames[] = {u"Salary", u"Gifts", u"Interest", u"[Bonus]", u"Side/job"};
const std::u16string kPayeeNames[] = {
    u"Corner shop", u"Opening Balance", u"A/B Market", u"B\u00e4ckerei M\u00fcller", u"\U0001F355 Place", u"[Bracket] Co",
};

// What a transaction holds that a QIF file carries, by names and in units of its accounts'
// currencies, so that two databases can be compared.
struct RowKey {
    int32_t date = 0;
    std::u16string from, to;
    int64_t out = 0, in = 0;
    std::u16string category;
    bool income = false;
    std::u16string payee;
    std::u16string description;
    uint8_t status = 0;
    auto operator<=>(const RowKey&) const = default;
};

void PrintTo(const RowKey& k, std::ostream* os)
{
    *os << ADate(k.date).value << " " << A(k.from) << " -> " << A(k.to) << " out " << k.out << " in " << k.in << " cat '"
        << A(k.category) << "'" << (k.income ? " (income)" : "") << " payee '" << A(k.payee) << "' '" << A(k.description)
        << "' status " << int{k.status};
}

struct SplitKey {
    std::u16string account;
    int32_t date = 0;
    std::u16string description;
    uint8_t status = 0;
    std::vector<RowKey> lines; // sorted
    auto operator<=>(const SplitKey&) const = default;
};

void PrintTo(const SplitKey& k, std::ostream* os)
{
    *os << "split of " << A(k.account) << " on " << k.date << " '" << A(k.description) << "' status " << int{k.status};
    for (const RowKey& line : k.lines) {
        *os << "\n    ";
        PrintTo(line, os);
    }
}

int64_t Units(double amount, int decimals) { return std::llround(amount * std::pow(10.0, decimals)); }

// One database of a household: made, opened, and closed unsaved at the end.
struct Book {
    TempDir folder;
    vemar::TDataBase db;

    explicit Book(const char* name)
    {
        const std::u16string path = U(folder.File(name));
        EXPECT_EQ(db.CreateDataBase(path), 0);
        EXPECT_EQ(db.OpenDataBase(path), 0);
    }
    ~Book() { db.CloseDataBase(true); }

    // The currencies of the choices with their decimals, and a rate between every two of them.
    void SetCurrencies(const std::vector<const CurrencyChoice*>& chosen, const std::vector<double>& rates)
    {
        std::vector<vemar::TCurrency> all;
        db.GetCurrencies(all, true);
        size_t rate = 0;
        for (size_t i = 0; i < chosen.size(); ++i) {
            const uint64_t id = IdOf(*chosen[i], all);
            static_cast<vemar::TCurrency*>(db.FindEntryForChange(id, vemar::tblObjects))->decimals =
                static_cast<uint8_t>(chosen[i]->decimals);
            for (size_t j = 0; j < i; ++j) ASSERT_TRUE(db.SetExRate(IdOf(*chosen[j], all), id, rates[rate++]));
        }
    }
    static uint64_t IdOf(const CurrencyChoice& c, const std::vector<vemar::TCurrency>& all)
    {
        for (const vemar::TCurrency& mine : all)
            if (mine.GetCode() == c.code) return mine.GetId();
        return 0;
    }

    uint64_t AddAccount(const std::u16string& name, uint64_t currency, double initial)
    {
        auto a = std::make_unique<vemar::TAccount>();
        a->name = name;
        a->currencyId = currency;
        a->initialBalance = initial;
        return db.AddEntry(std::move(a), 0, vemar::CurrentTimestamp());
    }
    uint64_t AccountNamed(std::u16string_view name)
    {
        std::vector<vemar::TAccount> accounts;
        db.GetAccounts(accounts, true);
        for (const vemar::TAccount& a : accounts)
            if (a.name == name) return a.GetId();
        return 0;
    }
    int Decimals(uint64_t account) { return db.CurrencyDecimals(db.GetAccountCurrency(account)); }

    RowKey Key(const TTransaction& t)
    {
        RowKey k;
        k.date = t.date.value;
        k.from = t.fromAccountId != 0 ? db.GetAccountName(t.fromAccountId) : u"";
        k.to = t.toAccountId != 0 ? db.GetAccountName(t.toAccountId) : u"";
        k.out = t.fromAccountId != 0 ? Units(t.amountOut, Decimals(t.fromAccountId)) : 0;
        k.in = t.toAccountId != 0 ? Units(t.amountIn, Decimals(t.toAccountId)) : 0;
        k.category = t.tagged.categoryId != 0 ? db.GetCategoryPath(t.tagged.categoryId, u":") : u"";
        k.income = t.tagged.categoryId != 0 && db.IsDescendantOf(vemar::rootIncome, t.tagged.categoryId);
        k.payee = t.tagged.payeeId != 0 ? db.GetCategoryPath(t.tagged.payeeId, u":") : u"";
        k.description = t.description;
        k.status = t.status;
        return k;
    }

    // Each account's balance in its units: its initial balance and every stored transaction.
    std::vector<int64_t> Balances(const std::vector<uint64_t>& accounts)
    {
        std::vector<TTransaction> all;
        db.GetTransactions(all, false);
        std::vector<int64_t> out;
        for (const uint64_t account : accounts) {
            const int decimals = Decimals(account);
            int64_t sum = Units(db.FindAccount(account)->initialBalance, decimals);
            for (const TTransaction& t : all) {
                if (t.toAccountId == account) sum += Units(t.amountIn, decimals);
                if (t.fromAccountId == account) sum -= Units(t.amountOut, decimals);
            }
            out.push_back(sum);
        }
        return out;
    }
};

// What a database holds, compared by names: the transactions outside splits and the splits with
// their lines, each list sorted.
struct Contents {
    std::vector<RowKey> plain;
    std::vector<SplitKey> splits;
    size_t transfers = 0, lines = 0;
};

// The transactions sorted into their lists. `expect`, where given, is how each is to come back,
// a split's line without a name then taking the split's, as the import names it, and `owner` the
// account whose split each split is to come back as; without them they are taken as they stand, and
// the opening balances can be left out.
Contents Collect(Book& book, const std::vector<TTransaction>& all,
                 const std::function<TTransaction(const TTransaction&)>& expect, bool withoutOpeningBalances,
                 const std::function<uint64_t(const vemar::TSplit&)>& owner = {})
{
    Contents c;
    std::map<uint64_t, SplitKey> splits;
    for (const TTransaction& t : all) {
        TTransaction e = expect ? expect(t) : t;
        if (t.splitId == 0) {
            if (withoutOpeningBalances && t.description == u"Opening balance") continue;
            c.plain.push_back(book.Key(e));
            c.transfers += t.fromAccountId != 0 && t.toAccountId != 0 ? 1 : 0;
            continue;
        }
        SplitKey& split = splits[t.splitId];
        if (split.lines.empty()) {
            const auto* stored = dynamic_cast<const vemar::TSplit*>(book.db.FindEntry(t.splitId, vemar::tblObjects));
            EXPECT_NE(stored, nullptr);
            if (stored == nullptr) continue;
            vemar::TSplit named(*stored);
            named.LoadStrings(book.db);
            split.account = book.db.GetAccountName(owner ? owner(named) : named.accountId);
            split.date = named.date.value;
            split.description = named.description;
            split.status = expect ? e.status : named.status;
        }
        // A memo too long to name a line names the split alone.
        if (expect && e.description.empty() && split.description.size() <= kLongestLineMemo)
            e.description = split.description;
        split.lines.push_back(book.Key(e));
        ++c.lines;
    }
    for (auto& [id, split] : splits) {
        std::sort(split.lines.begin(), split.lines.end());
        c.splits.push_back(std::move(split));
    }
    std::sort(c.plain.begin(), c.plain.end());
    std::sort(c.splits.begin(), c.splits.end());
    return c;
}

Contents ContentsOf(Book& book, bool withoutOpeningBalances)
{
    std::vector<TTransaction> all;
    book.db.GetTransactions(all, true);
    return Collect(book, all, {}, withoutOpeningBalances);
}

// A household made from the seed: 2 to 5 accounts in 1 to 3 currencies (of 0, 2 and 3 decimals),
// nested categories and payees with names a QIF line could take for something else, expenses,
// income, transfers within a currency and between two (at the stored rate and at another), and
// splits with category lines and transfer lines. Days run from 2019 to 2029, 29 February among them,
// and several transactions share a day, some of them equal.
class HouseholdMaker {
public:
    explicit HouseholdMaker(uint32_t seed) : random_(seed) {}

    void Make(Book& book)
    {
        book_ = &book;
        vemar::TDataBase& db = book.db;
        db.BeginUndoStep(vemar::ukAdd);
        // The currencies, the first kept in every case (the new database's own).
        std::vector<const CurrencyChoice*> chosen = {&kCurrencies[0]};
        const int count = Pick(1, 3);
        std::vector<size_t> others = {1, 2, 3};
        std::shuffle(others.begin(), others.end(), random_);
        for (int i = 1; i < count; ++i) chosen.push_back(&kCurrencies[others[static_cast<size_t>(i - 1)]]);
        for (size_t i = 0; i < chosen.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                rates_.push_back(RoundToDecimals(chosen[j]->dollars / chosen[i]->dollars * Between(0.9, 1.1), 6));
        currencies_ = chosen;
        ASSERT_NO_FATAL_FAILURE(book.SetCurrencies(chosen, rates_));
        std::vector<vemar::TCurrency> all;
        db.GetCurrencies(all, true);

        std::vector<size_t> names(std::size(kAccountNames));
        for (size_t i = 0; i < names.size(); ++i) names[i] = i;
        std::shuffle(names.begin(), names.end(), random_);
        // With the account every new database has, in the first currency.
        const size_t accounts = static_cast<size_t>(Pick(1, 4));
        for (size_t i = 0; i < accounts; ++i) {
            // The other currencies chosen first, one account each.
            const size_t at = i + 1 < chosen.size() ? i + 1 : static_cast<size_t>(Pick(0, count - 1));
            const CurrencyChoice& c = *chosen[at];
            const double initial = Chance(0.5) ? 0.0 : Amount(c.decimals) * (Chance(0.2) ? -1 : 1);
            book.AddAccount(kAccountNames[names[i]], Book::IdOf(c, all), initial);
        }
        // Read in the order the program lists them.
        std::vector<vemar::TAccount> listed;
        db.GetAccounts(listed, true);
        for (const vemar::TAccount& a : listed) order_.push_back(a.GetId());

        MakeList(book, expenses_, vemar::rootExpense, kExpenseNames, Pick(3, 8));
        MakeList(book, incomes_, vemar::rootIncome, kIncomeNames, Pick(1, 4));
        MakeList(book, payees_, vemar::rootPayees, kPayeeNames, Pick(0, 4));

        const int transactions = Pick(8, 30);
        for (int i = 0; i < transactions; ++i) {
            const int kind = Pick(0, 9);
            if (kind <= 2) {
                Add(book, Expense(Account()));
            } else if (kind == 3) {
                Add(book, Income(Account()));
            } else if (kind <= 6) {
                const size_t a = Account();
                size_t b = Account();
                if (a == b) b = (b + 1) % order_.size();
                Add(book, Transfer(a, b));
            } else {
                ASSERT_NO_FATAL_FAILURE(AddSplit(book));
            }
        }
        db.DiscardUndoStep();
    }

    const std::vector<const CurrencyChoice*>& Currencies() const { return currencies_; }
    const std::vector<double>& Rates() const { return rates_; }
    // The accounts in the order they are listed and read.
    const std::vector<uint64_t>& Order() const { return order_; }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double Between(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    size_t Account() { return static_cast<size_t>(Pick(0, static_cast<int>(order_.size()) - 1)); }
    int DecimalsOf(size_t account) { return book_->Decimals(order_[account]); }

    // An amount of the currency's smallest unit, of everyday size, or large.
    double Amount(int decimals)
    {
        const double unit = std::pow(10.0, decimals);
        const int size = Pick(0, 9);
        int64_t units = 1;
        if (size == 1) {
            units = std::uniform_int_distribution<int64_t>(1'000'000'000, 9'999'999'999)(random_);
        } else if (size > 1) {
            units = std::uniform_int_distribution<int64_t>(1, 2'000 * static_cast<int64_t>(unit))(random_);
        }
        return static_cast<double>(units) / unit;
    }

    ADate Day()
    {
        // Several transactions of one day, so that a file's rows meet stored ones of their day.
        if (!days_.empty() && Chance(0.3)) return days_[static_cast<size_t>(Pick(0, static_cast<int>(days_.size()) - 1))];
        ADate day;
        if (Chance(0.15)) {
            const int years[] = {2020, 2024, 2028};
            day = ADate::Encode(years[Pick(0, 2)], 1, 29);
        } else {
            day = ADate::Encode(2019, 0, 2) + Pick(0, 365 * 11);
        }
        days_.push_back(day);
        return day;
    }

    std::u16string Text(double empty)
    {
        if (Chance(empty)) return u"";
        if (Chance(0.05)) return std::u16string(static_cast<size_t>(Pick(300, 3000)), u'w') + u" \U0001F600";
        return kTexts[static_cast<size_t>(Pick(0, static_cast<int>(std::size(kTexts)) - 1))];
    }

    uint64_t From(const std::vector<uint64_t>& list, double none)
    {
        if (list.empty() || Chance(none)) return 0;
        return list[static_cast<size_t>(Pick(0, static_cast<int>(list.size()) - 1))];
    }

    template <size_t N>
    void MakeList(Book& book, std::vector<uint64_t>& made, uint64_t root, const std::u16string (&names)[N], int count)
    {
        std::vector<std::pair<uint64_t, std::u16string>> taken; // parent and name
        std::vector<int> depth;
        for (int i = 0; i < count; ++i) {
            const std::u16string& name = names[static_cast<size_t>(Pick(0, static_cast<int>(N) - 1))];
            // Under the root or, for categories, under one made before, three deep at most.
            size_t parentAt = made.size();
            if (root != vemar::rootPayees && !made.empty() && Chance(0.5)) {
                parentAt = static_cast<size_t>(Pick(0, static_cast<int>(made.size()) - 1));
                if (depth[parentAt] >= 3) parentAt = made.size();
            }
            const uint64_t parent = parentAt < made.size() ? made[parentAt] : root;
            if (std::find(taken.begin(), taken.end(), std::pair{parent, name}) != taken.end()) continue;
            taken.emplace_back(parent, name);
            auto c = std::make_unique<vemar::TCategory>();
            c->name = name;
            c->parentId = parent;
            made.push_back(book.db.AddEntry(std::move(c), 0, vemar::CurrentTimestamp()));
            depth.push_back(parentAt < made.size() - 1 ? depth[parentAt] + 1 : 1);
        }
    }

    TTransaction Plain()
    {
        TTransaction t;
        t.date = Day();
        t.description = Text(0.3);
        t.tagged.payeeId = From(payees_, 0.5);
        t.status = static_cast<uint8_t>(Pick(0, 2));
        return t;
    }

    TTransaction Expense(size_t account)
    {
        TTransaction t = Plain();
        t.fromAccountId = order_[account];
        t.amountOut = Amount(DecimalsOf(account));
        t.tagged.categoryId = From(expenses_, 0.1);
        return t;
    }

    TTransaction Income(size_t account)
    {
        TTransaction t = Plain();
        t.toAccountId = order_[account];
        t.amountIn = Amount(DecimalsOf(account));
        t.tagged.categoryId = From(incomes_, 0.1);
        return t;
    }

    // From account a to b: the same amount within a currency; between two, at the stored rate or
    // at one of the day.
    TTransaction Transfer(size_t a, size_t b)
    {
        TTransaction t = Plain();
        t.fromAccountId = order_[a];
        t.toAccountId = order_[b];
        const int inDecimals = DecimalsOf(b);
        for (;;) {
            t.amountOut = Amount(DecimalsOf(a));
            double rate = book_->db.GetAccountsExRate(t.fromAccountId, t.toAccountId);
            if (rate != 1.0 && Chance(0.5)) rate *= Chance(0.5) ? Between(0.8, 0.99) : Between(1.01, 1.2);
            t.amountIn = RoundToDecimals(t.amountOut * rate, inDecimals);
            if (t.amountIn > 0 && t.amountIn < 1e13) break; // an amount on either side
        }
        return t;
    }

    // A split of one account: expense, income and transfer lines, the transfers to any other account
    // in either direction, now and then two of them to one account (whose file writes those two as a
    // split of its own).
    void AddSplit(Book& book)
    {
        const size_t a = Account();
        vemar::TSplit split;
        split.date = Day();
        split.accountId = order_[a];
        split.description = Text(0.2);
        split.status = static_cast<uint8_t>(Pick(0, 2));
        const uint64_t payee = From(payees_, 0.5); // one payee a split, as a QIF record has
        const int lines = Pick(2, 5);
        for (int i = 0; i < lines; ++i) {
            const int kind = Pick(0, 9);
            TTransaction line;
            if (kind >= 6 && order_.size() > 1) {
                size_t b = Account();
                if (b == a) b = (b + 1) % order_.size();
                line = kind == 9 ? Transfer(b, a) : Transfer(a, b);
            } else {
                line = kind == 5 ? Income(a) : Expense(a);
            }
            line.description = Text(0.4);
            line.tagged.payeeId = payee;
            split.lines.push_back(line);
        }
        ASSERT_TRUE(book.db.StoreSplit(split));
    }

    void Add(Book& book, const TTransaction& t)
    {
        ASSERT_NE(book.db.AddTransaction(t), 0u);
        // Now and then the same again, as two equal purchases of a day.
        if (Chance(0.05)) {
            ASSERT_NE(book.db.AddTransaction(t), 0u);
        }
    }

    std::mt19937 random_;
    std::vector<const CurrencyChoice*> currencies_;
    std::vector<double> rates_;
    Book* book_ = nullptr;
    std::vector<uint64_t> order_;
    std::vector<uint64_t> expenses_, incomes_, payees_;
    std::vector<ADate> days_;
};

// Two sorted lists hold the same, or a failure names what one holds that the other does not.
template <typename Key>
void ExpectSame(const std::vector<Key>& back, const std::vector<Key>& expected)
{
    std::vector<Key> missing, extra;
    std::set_difference(expected.begin(), expected.end(), back.begin(), back.end(), std::back_inserter(missing));
    std::set_difference(back.begin(), back.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty() && extra.empty()) << "not read back: " << ::testing::PrintToString(missing)
                                                  << "\nread back instead: " << ::testing::PrintToString(extra);
}

// The account a line of a split moves money with, beside the split's own; 0 for a category line.
uint64_t OtherAccount(const TTransaction& line, uint64_t account)
{
    return line.fromAccountId == account ? line.toAccountId : line.fromAccountId;
}

class HouseholdRoundTrip : public ClockedTest {
protected:
    static std::ptrdiff_t At(const std::vector<uint64_t>& order, uint64_t account)
    {
        return std::find(order.begin(), order.end(), account) - order.begin();
    }

    // The transaction as the new database is to hold it: a transfer between two currencies keeps the
    // amount of the file read first and, on the other side, that amount at the stored rate, as a
    // single file gives it. A file writes no status for an uncleared transaction, and a record
    // without one reads as cleared.
    static TTransaction Expected(Book& book, const std::vector<uint64_t>& order, TTransaction t)
    {
        if (t.status == TTransaction::kUncleared) t.status = TTransaction::kCleared;
        vemar::TDataBase& db = book.db;
        // A split's transfer line without a name, read first from the other account's file (which
        // writes it alone, named by the split's memo), is stored so and joins the split as stored.
        if (t.splitId != 0 && t.description.empty() && t.fromAccountId != 0 && t.toAccountId != 0) {
            if (const auto* split = dynamic_cast<const vemar::TSplit*>(db.FindEntry(t.splitId, vemar::tblObjects))) {
                vemar::TSplit named(*split);
                named.LoadStrings(db);
                const uint64_t other = OtherAccount(t, named.accountId);
                std::vector<TTransaction> lines;
                db.GetSplitParts(named.GetId(), lines, false);
                const auto withOther = std::count_if(lines.begin(), lines.end(), [&](const TTransaction& line) {
                    return OtherAccount(line, named.accountId) == other;
                });
                if (named.description.size() > kLongestLineMemo && withOther == 1 &&
                    At(order, other) < At(order, named.accountId))
                    t.description = named.description;
            }
        }
        if (t.fromAccountId != 0 && t.toAccountId != 0 &&
            db.GetAccountCurrency(t.fromAccountId) != db.GetAccountCurrency(t.toAccountId)) {
            if (At(order, t.fromAccountId) < At(order, t.toAccountId)) {
                t.amountIn = RoundToDecimals(t.amountOut * db.GetAccountsExRate(t.fromAccountId, t.toAccountId),
                                             book.Decimals(t.toAccountId));
            } else {
                t.amountOut = RoundToDecimals(t.amountIn * db.GetAccountsExRate(t.toAccountId, t.fromAccountId),
                                              book.Decimals(t.fromAccountId));
            }
        }
        return t;
    }

    // The account whose split a split comes back as: its own; but a split of transfers with one
    // other account alone is that account's as much (its file writes the split whole, as a split of
    // that account), and read from that file first it stays that account's.
    static uint64_t ExpectedOwner(Book& book, const std::vector<uint64_t>& order, const vemar::TSplit& split)
    {
        std::vector<TTransaction> lines;
        book.db.GetSplitParts(split.GetId(), lines, false);
        uint64_t other = 0;
        for (const TTransaction& line : lines) {
            const uint64_t with = OtherAccount(line, split.accountId);
            if (with == 0 || (other != 0 && with != other)) return split.accountId;
            other = with;
        }
        return At(order, other) < At(order, split.accountId) ? other : split.accountId;
    }

    // What the new database is to hold; a split's line without a name takes the split's, as the
    // import names it.
    static Contents ExpectedContents(Book& book, const std::vector<uint64_t>& order, const std::vector<TTransaction>& all)
    {
        return Collect(
            book, all, [&](const TTransaction& t) { return Expected(book, order, t); }, false,
            [&](const vemar::TSplit& split) { return ExpectedOwner(book, order, split); });
    }

    // Every account's QIF export of the original read into `copy`, in the given order, as the import
    // dialog reads it: the preview's duplicate marking, splits held whole, the ticked rows stored.
    // Returns how many stored transfers became lines of a split.
    size_t ReadEveryAccount(Book& original, const std::vector<uint64_t>& order, Book& copy)
    {
        std::vector<vemar::TAccount> offered;
        copy.db.GetAccounts(offered, true);
        const ADate first = ADate::Encode(2019, 0, 1), last = ADate::Encode(2029, 11, 31);
        std::vector<uint64_t> done;
        size_t joinedAll = 0;
        for (const uint64_t account : order) {
            const std::u16string name = original.db.GetAccountName(account);
            SCOPED_TRACE(A(name));
            QifExportRequest request;
            request.AccountId = account;
            request.First = first;
            request.Last = last;
            request.DateFormat = u"MM/dd/yyyy";
            request.Categories = true;
            size_t written = 0;
            const ImportFile file = ParseQifText(BuildQifExport(original.db, request, &written), u"MM/dd/yyyy", u'.');
            EXPECT_TRUE(file.Ok) << A(file.Message);
            if (!file.Ok) return joinedAll;
            // The rows of transfers with the accounts read before are found stored, and no other;
            // those that are lines of this account's splits become those lines, the others are
            // duplicates.
            vemar::TTransactionQuery q;
            q.PeriodStart = first;
            q.PeriodEnd = last;
            q.AccountIds = {account};
            std::vector<TTransaction> rows;
            original.db.QueryTransactions(rows, original.db.GetAccountCurrency(account), q);
            EXPECT_EQ(rows.size(), written);
            size_t stored = 0, joined = 0;
            for (const TTransaction& t : rows) {
                const uint64_t side = t.fromAccountId == account ? t.toAccountId : t.fromAccountId;
                if (std::find(done.begin(), done.end(), side) == done.end()) continue;
                const auto* split = t.splitId != 0 ? dynamic_cast<const vemar::TSplit*>(
                                                         original.db.FindEntry(t.splitId, vemar::tblObjects))
                                                   : nullptr;
                const bool own = split != nullptr && split->accountId == account;
                if (own && ExpectedOwner(original, order, *split) == account)
                    ++joined;
                else
                    ++stored;
            }

            TImportStep step(copy.db);
            TListResolver lists(copy.db);
            QifConversion options;
            options.Account = copy.AccountNamed(name);
            options.PayeeTarget = ttPayee;
            options.SkipOpeningBalance = false;
            ImportRows imported = ConvertQifRecords(copy.db, file, TAccountNames(offered), options, lists);
            EXPECT_EQ(imported.ProblemRows(), 0u);
            MarkDuplicates(copy.db, imported);
            EXPECT_EQ(imported.DuplicateRows(), stored);
            EXPECT_EQ(std::count_if(imported.Transactions.begin(), imported.Transactions.end(),
                                    [](const TTransaction& t) { return t.importMark == 0; }),
                      static_cast<std::ptrdiff_t>(stored));
            EXPECT_EQ(std::count_if(imported.Problems.begin(), imported.Problems.end(),
                                    [](uint32_t p) { return (p & ipStoredLine) != 0; }),
                      static_cast<std::ptrdiff_t>(joined));
            EXPECT_EQ(step.Commit(imported).Stored, written + 1 - stored); // and the opening balance
            done.push_back(account);
            joinedAll += joined;
        }
        return joinedAll;
    }
};

TEST_F(HouseholdRoundTrip, EveryAccountsQifReadIntoANewDatabaseInEitherOrderGivesTheHouseholdBack)
{
    bool sawDecimals[4] = {}; // 0 to 3
    size_t reworked = 0, joined = 0, splitTransfers = 0;
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        Book original("original.xqd");
        HouseholdMaker maker(seed);
        ASSERT_NO_FATAL_FAILURE(maker.Make(original));
        const std::vector<uint64_t>& order = maker.Order();
        std::vector<TTransaction> all;
        original.db.GetTransactions(all, true);
        ASSERT_GT(all.size(), 0u);
        for (const TTransaction& t : all) splitTransfers += t.splitId != 0 && t.IsTransfer() ? 1 : 0;

        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(reversed ? "the accounts read in the reverse order" : "the accounts read in the listed order");
            const std::vector<uint64_t> read = reversed ? std::vector<uint64_t>(order.rbegin(), order.rend()) : order;
            // The new database: accounts of the same names and currencies, the same rates.
            Book copy("copy.xqd");
            copy.db.BeginUndoStep(vemar::ukAdd);
            ASSERT_NO_FATAL_FAILURE(copy.SetCurrencies(maker.Currencies(), maker.Rates()));
            std::vector<uint64_t> copyOrder;
            for (const uint64_t account : order) {
                // The account every new database has is there already.
                const std::u16string name = original.db.GetAccountName(account);
                const uint64_t there = copy.AccountNamed(name);
                copyOrder.push_back(there != 0 ? there
                                               : copy.AddAccount(name, original.db.GetAccountCurrency(account), 0));
            }
            copy.db.DiscardUndoStep();
            joined += ReadEveryAccount(original, read, copy);

            // What the copy is to hold, and the balances that follow from it.
            std::vector<int64_t> expectedBalances = original.Balances(order);
            for (const TTransaction& t : all) {
                const TTransaction e = Expected(original, read, t);
                for (size_t i = 0; i < order.size(); ++i) {
                    const int decimals = original.Decimals(order[i]);
                    if (t.toAccountId == order[i]) expectedBalances[i] += Units(e.amountIn - t.amountIn, decimals);
                    if (t.fromAccountId == order[i]) expectedBalances[i] -= Units(e.amountOut - t.amountOut, decimals);
                }
                reworked += t.amountIn != e.amountIn || t.amountOut != e.amountOut ? 1 : 0;
            }
            EXPECT_EQ(copy.Balances(copyOrder), expectedBalances);

            const Contents expected = ExpectedContents(original, read, all);
            const Contents back = ContentsOf(copy, true);
            EXPECT_EQ(back.transfers, expected.transfers);
            EXPECT_EQ(back.lines, expected.lines);
            EXPECT_EQ(back.plain.size(), expected.plain.size());
            EXPECT_EQ(back.splits.size(), expected.splits.size());
            ExpectSame(back.plain, expected.plain);
            ExpectSame(back.splits, expected.splits);
        }

        for (const CurrencyChoice* c : maker.Currencies()) sawDecimals[c->decimals] = true;
        if (HasFailure()) break;
    }
    // The cases held what they are for.
    EXPECT_TRUE(sawDecimals[0] && sawDecimals[2] && sawDecimals[3]);
    EXPECT_GT(reworked, 100u);
    EXPECT_GT(splitTransfers, 100u);
    EXPECT_GT(joined, 50u);
}

} // namespace
