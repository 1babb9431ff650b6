#include <gtest/gtest.h>

#include <random>

#include "tests/store/queries/QueryFixture.h"
#include "model/Budget.h"
#include "model/ByteStreams.h"
#include "store/history/History.h"
#include "store/schedules/Budgets.h"

namespace vemar::testing {
namespace {

// The indexed queries against the full pass over every transaction, on random data that changes
// between the queries (stores, deletes, undo), for nobody logged in and for two users with rights:
// from kMe kOther hides an account, a group with an account in it, a category (and so its child)
// and some transactions; from kOther only kMe's hidden account is hidden, so that the sums that hold
// for whole accounts are compared too.
class TransactionIndexTest : public QueryTest {
protected:
    std::mt19937 rng{20240315};
    size_t rows = 0;
    static inline size_t budgetEntries = 0;
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    void Fill()
    {
        Currency(100000);
        Currency(100001);
        ASSERT_TRUE(db.SetExRate(100001, 100000, 0.8));
        auto group = std::make_unique<TAccGroup>();
        Put(std::move(group), 900, {kOther, false, true});
        for (uint64_t i = 0; i < 6; ++i) {
            const Access access = i == 5 ? Access{kOther, false, true} : i == 3 ? Access{kMe, false, true} : Access{};
            Account(1000 + i, 100000 + i % 2, 10.0 * i, i == 4 ? 900 : 0, access);
        }
        Category(3001, 3);
        Category(3002, 3001, {kOther, false, true});
        Category(3003, 3002);
        for (int i = 0; i < 300; ++i)
            Random();
        // A monthly expense budget on a category, a weekly savings budget on an account and its
        // transfers, a yearly one on a tag.
        auto monthly = std::make_unique<TBudget>();
        monthly->amount = 100;
        monthly->interval = TBudget::kMonth;
        TBudgetFilter category;
        category.itemKind = TBudgetFilter::kCategory;
        category.itemId = 3001;
        monthly->filters.push_back(category);
        Put(std::move(monthly), 4001);
        auto weekly = std::make_unique<TBudget>();
        weekly->amount = 50;
        weekly->interval = TBudget::kWeek;
        weekly->incomes = 1;
        weekly->transfers = 1;
        weekly->leaveOutUncleared = 0;
        weekly->currencyId = 100001;
        TBudgetFilter account;
        account.itemId = 1001;
        weekly->filters.push_back(account);
        Put(std::move(weekly), 4002);
        auto yearly = std::make_unique<TBudget>();
        yearly->amount = 1000;
        yearly->interval = TBudget::kYear;
        yearly->customExclude = 1;
        TBudgetFilter tag;
        tag.itemKind = TBudgetFilter::kTag;
        tag.itemId = 3002;
        tag.mode = TBudgetFilter::kExclude;
        yearly->filters.push_back(tag);
        Put(std::move(yearly), 4003);
        Schedule(5001, {.from = 1001, .out = 7, .status = 0}, 3, 7);
    }
    uint64_t AnyAccount() { return Pick(4) == 0 ? 0 : 1000 + Pick(6); }
    void Random()
    {
        Tx t{.from = AnyAccount(), .to = AnyAccount(), .out = 1 + Pick(1000) / 8.0, .in = 1 + Pick(1000) / 8.0,
             .day = Pick(120) - 90, .status = static_cast<uint8_t>(Pick(3)),
             .category = static_cast<uint64_t>(Pick(4) == 0 ? 3001 + Pick(3) : 0),
             .split = static_cast<uint64_t>(Pick(5) == 0 ? 1500 + Pick(3) : 0),
             .loan = static_cast<uint64_t>(Pick(8) == 0 ? 1600 + Pick(2) : 0)};
        if (Pick(10) == 0)
            t.access = {kOther, false, true};
        clock.Advance(10);
        const uint64_t id = Transaction(0, t);
        if (Pick(2) == 0) {
            auto texts = std::make_unique<TTransaction>(*Stored(id));
            texts->description = u"Text " + std::u16string(1, static_cast<char16_t>(u'a' + Pick(26)));
            if (Pick(2) == 0)
                texts->tags = {3001u + Pick(3), 3001u + Pick(3)};
            if (Pick(3) == 0)
                texts->comment = u"Receipt " + std::u16string(1, static_cast<char16_t>(u'0' + Pick(10)));
            if (Pick(5) == 0)
                texts->files = u"/home/a/receipt.pdf;";
            db.StoreEntry(std::move(texts), CurrentTimestamp());
        }
    }
    void Change()
    {
        const auto& table = db.GetTable(tblTransactions);
        auto it = table.begin();
        std::advance(it, Pick(static_cast<int>(table.size())));
        const uint64_t id = it->first;
        db.BeginUndoStep(ukEdit);
        switch (Pick(6)) {
        case 0:
            db.DeleteEntry(tblTransactions, id);
            break;
        case 1:
            Random();
            break;
        case 2: {
            // Another description (or none), which an undo may bring back.
            auto t = std::make_unique<TTransaction>(*Stored(id));
            t->LoadStrings(db);
            t->description = Pick(4) == 0 ? u"" : u"Text " + std::u16string(1, static_cast<char16_t>(u'a' + Pick(26)));
            db.StoreEntry(std::move(t), CurrentTimestamp());
            break;
        }
        case 3: {
            // One value changes where the rows stay: what a bulk change must not take for a
            // change of the text alone (also of a transaction that names no account).
            auto t = std::make_unique<TTransaction>(*Stored(id));
            t->LoadStrings(db);
            switch (Pick(4)) {
            case 0:
                t->amountOut += 1;
                break;
            case 1:
                t->status = static_cast<uint8_t>((t->status + 1) % 3);
                break;
            case 2:
                t->tagged.categoryId = t->tagged.categoryId == 3001 ? 3002 : 3001;
                break;
            default:
                t->custom2 = t->custom2 == 0 ? 1 : 0;
            }
            if (Pick(3) == 0)
                t->description = u"Text " + std::u16string(1, static_cast<char16_t>(u'a' + Pick(26)));
            db.StoreEntry(std::move(t), CurrentTimestamp());
            break;
        }
        default: {
            auto t = std::make_unique<TTransaction>(*Stored(id));
            t->LoadStrings(db);
            t->date = today + Pick(120) - 90;
            t->status = static_cast<uint8_t>(Pick(3));
            t->fromAccountId = AnyAccount();
            t->amountIn += 1;
            db.StoreEntry(std::move(t), CurrentTimestamp());
        }
        }
        if (Pick(6) == 0)
            db.Undo();
    }

    static void ExpectSamePeriods(const std::vector<TBudget::TBudgetHistory>& want,
                                  const std::vector<TBudget::TBudgetHistory>& got)
    {
        ASSERT_EQ(want.size(), got.size());
        for (size_t p = 0; p < want.size(); ++p) {
            EXPECT_NEAR(want[p].actual, got[p].actual, 1e-6) << p;
            EXPECT_NEAR(want[p].target, got[p].target, 1e-6) << p;
        }
    }
    static void ExpectSameBudgets(const std::vector<TBudget>& want, const std::vector<TBudget>& got)
    {
        ASSERT_EQ(want.size(), got.size());
        for (size_t b = 0; b < want.size(); ++b) {
            SCOPED_TRACE(::testing::Message() << "budget " << want[b].GetId());
            ExpectSamePeriods(want[b].pastPeriods, got[b].pastPeriods);
            ExpectSamePeriods(want[b].comingPeriods, got[b].comingPeriods);
            EXPECT_NEAR(want[b].projectedActual, got[b].projectedActual, 1e-6);
        }
    }
    // Every period's transactions, listed from the index and by the full pass: the same, and their
    // sum, added in the list's order (up to today in the history), is the period's actual amount as
    // the computation of that way gave it, to the last bit.
    void ExpectSameLists(const std::vector<TBudget>& indexed, const std::vector<TBudget>& scanned)
    {
        ASSERT_EQ(indexed.size(), scanned.size());
        for (size_t b = 0; b < indexed.size(); ++b)
            for (const bool history : {true, false}) {
                const auto& periods = history ? indexed[b].pastPeriods : indexed[b].comingPeriods;
                const auto& scannedPeriods = history ? scanned[b].pastPeriods : scanned[b].comingPeriods;
                for (size_t p = 0; p < periods.size(); ++p) {
                    // The transactions lie within 90 days before and 30 after today; a few
                    // periods with the schedule's occurrences alone beyond.
                    if (periods[p].end < today - 100 || periods[p].start > today + 60) continue;
                    SCOPED_TRACE(::testing::Message() << "budget " << indexed[b].GetId() << " period " << p);
                    std::vector<TBudget::TPeriodTransaction> want, got;
                    db.UseTransactionIndex(true);
                    db.ListBudgetPeriod(indexed[b], periods[p], got);
                    db.UseTransactionIndex(false);
                    db.ListBudgetPeriod(scanned[b], scannedPeriods[p], want);
                    ASSERT_EQ(want.size(), got.size());
                    double sumIndexed = 0, sumScanned = 0;
                    for (size_t i = 0; i < want.size(); ++i) {
                        const auto& w = want[i];
                        const auto& g = got[i];
                        EXPECT_EQ(w.occurrence, g.occurrence);
                        if (!w.occurrence) {
                            EXPECT_EQ(w.id, g.id) << i;
                        }
                        EXPECT_EQ(w.date, g.date) << i;
                        ++budgetEntries;
                        EXPECT_NEAR(w.amount, g.amount, 1e-9);
                        EXPECT_NEAR(w.progress, g.progress, 1e-9);
                        EXPECT_NEAR(w.remainder, g.remainder, 1e-6);
                        if (!history || g.date <= today) sumIndexed += g.amount;
                        if (!history || w.date <= today) sumScanned += w.amount;
                    }
                    EXPECT_EQ(sumIndexed, periods[p].actual);
                    EXPECT_EQ(sumScanned, scannedPeriods[p].actual);
                }
            }
    }

    // The index the store kept up to date holds what one built afresh from its tables holds (the
    // numbers it gives accounts, classifications, owners and texts may differ: their meanings not).
    void ExpectIndexAsBuilt()
    {
        db.EnsureTransactionIndex();
        const TTransactionIndex& live = db.TransactionIndex();
        TTransactionIndex fresh(db.GetTable(tblTransactions), db.GetTable(tblStrings));
        fresh.Build();
        ASSERT_EQ(fresh.Size(), live.Size());
        auto sameRows = [&](const TTransactionIndex::Account& want, const TTransactionIndex::Account& got) {
            ASSERT_EQ(want.rows.size(), got.rows.size()) << want.id;
            auto g = got.rows.begin();
            for (const auto& [key, row] : want.rows) {
                const auto& [gotKey, gotRow] = *g++;
                ASSERT_EQ(key, gotKey) << want.id;
                EXPECT_EQ(row.amount, gotRow.amount);
                EXPECT_EQ(row.otherAmount, gotRow.otherAmount);
                EXPECT_EQ(fresh.AccountId(row.other), live.AccountId(gotRow.other));
                EXPECT_EQ(fresh.Classes(row.classes), live.Classes(gotRow.classes));
                EXPECT_EQ(fresh.Owner(row.owner), live.Owner(gotRow.owner));
                EXPECT_EQ(fresh.Text(row.text), live.Text(gotRow.text)) << key.id;
                EXPECT_EQ(row.status, gotRow.status);
                EXPECT_EQ(row.flags, gotRow.flags);
            }
            ASSERT_EQ(want.days.size(), got.days.size()) << want.id;
            for (size_t d = 0; d < want.days.size(); ++d) {
                EXPECT_EQ(want.days[d].date, got.days[d].date);
                EXPECT_EQ(want.days[d].sums.rows, got.days[d].sums.rows);
                EXPECT_NEAR(want.days[d].sums.allIn, got.days[d].sums.allIn, 1e-9);
                EXPECT_NEAR(want.days[d].sums.allOut, got.days[d].sums.allOut, 1e-9);
                EXPECT_NEAR(want.days[d].sums.clearedIn, got.days[d].sums.clearedIn, 1e-9);
                EXPECT_NEAR(want.days[d].sums.clearedOut, got.days[d].sums.clearedOut, 1e-9);
            }
            std::vector<TTransactionIndex::Key> wantUncleared, gotUncleared;
            for (const auto& [key, unused] : want.uncleared) wantUncleared.push_back(key);
            for (const auto& [key, unused] : got.uncleared) gotUncleared.push_back(key);
            EXPECT_EQ(wantUncleared, gotUncleared) << want.id;
        };
        sameRows(fresh.WithoutAccount(), live.WithoutAccount());
        for (uint64_t account = 1000; account < 1006; ++account) {
            const TTransactionIndex::Account* want = fresh.FindAccount(account);
            const TTransactionIndex::Account* got = live.FindAccount(account);
            ASSERT_EQ(want == nullptr, got == nullptr) << account;
            if (want) sameRows(*want, *got);
        }
        for (uint64_t split = 1500; split < 1503; ++split)
            EXPECT_EQ(fresh.SplitParts(split), live.SplitParts(split));
        EXPECT_EQ(fresh.LoanTransactions(), live.LoanTransactions());
        for (uint64_t user : {uint64_t{0}, kMe, kOther})
            EXPECT_EQ(fresh.HiddenNotOwnedBy(user), live.HiddenNotOwnedBy(user));
    }

    // The rows query hands out what the value query does: the same rows in the same order, with
    // the same figures, texts and tags.
    static void ExpectSameRows(const std::vector<TTransaction>& want, const TTransactionRows& got)
    {
        ASSERT_EQ(want.size(), got.rows.size());
        for (size_t i = 0; i < want.size(); ++i) {
            const TTransaction& w = want[i];
            const TTransactionRow& g = got.rows[i];
            ASSERT_EQ(w.occurrence, g.Occurrence()) << i;
            ASSERT_EQ(w.sourceId, g.SourceId()) << i;
            if (w.occurrence == 0) { // an occurrence gets an id of its own in every query
                ASSERT_EQ(w.GetId(), g.Record().GetId()) << i;
            }
            ASSERT_EQ(w.date, g.Record().date) << i;
            EXPECT_EQ(w.amountOut, g.Record().amountOut) << i;
            EXPECT_EQ(w.signedAmount, g.signedAmount) << i;
            EXPECT_EQ(w.balance, g.balance) << i;
            EXPECT_EQ(w.description, g.Description()) << i;
            EXPECT_EQ(w.comment, g.Comment()) << i;
            EXPECT_EQ(w.custom1, g.Custom1()) << i;
            EXPECT_EQ(w.custom3, g.Custom3()) << i;
            EXPECT_EQ(w.files, g.Files()) << i;
            EXPECT_EQ(w.tags, std::vector<uint64_t>(g.TagsBegin(), g.TagsEnd())) << i;
            EXPECT_EQ(w.GetPrice(), g.GetPrice()) << i;
        }
    }

    void CompareRows(TTransactionQuery q, uint64_t currency)
    {
        if (Pick(3) == 0)
            q.TagIds = {3001u + Pick(3)};
        q.WithoutTexts = Pick(4) == 0;
        q.FavoritesOn = Pick(4) == 0;
        q.FavoriteWanted = Pick(2) == 0;
        q.StatusOn = Pick(4) == 0;
        q.Status = Pick(3);
        if (Pick(4) == 0)
            q.CategoryIds = {3001u + Pick(3)};
        for (bool indexed : {true, false}) {
            SCOPED_TRACE(indexed ? "rows from the index" : "rows from the full pass");
            db.UseTransactionIndex(indexed);
            std::vector<TTransaction> want;
            db.QueryTransactions(want, currency, q);
            TTransactionRows got;
            db.QueryTransactionRows(got, currency, q);
            ExpectSameRows(want, got);
            if (q.WithoutTexts)
                continue;
            // Asked for the descriptions alone, the stored rows carry no other text, and tags only for
            // the tag filter.
            TTransactionQuery descriptions = q;
            descriptions.DescriptionOnly = true;
            TTransactionRows only;
            db.QueryTransactionRows(only, currency, descriptions);
            ASSERT_EQ(only.rows.size(), got.rows.size());
            for (size_t i = 0; i < only.rows.size(); ++i) {
                const TTransactionRow& a = only.rows[i];
                const TTransactionRow& b = got.rows[i];
                EXPECT_EQ(a.Description(), b.Description()) << i;
                if (a.Occurrence() != 0 || !indexed)
                    continue; // values carry all they have
                EXPECT_TRUE(a.Comment().empty()) << i;
                EXPECT_EQ(a.tagCount, q.TagIds.empty() ? 0u : b.tagCount) << i;
            }
        }
    }

    void Compare(const std::set<uint64_t>& accounts, uint64_t currency)
    {
        TTransactionQuery q;
        q.PeriodStart = today - 30 + Pick(20);
        q.PeriodEnd = today + Pick(20);
        q.AccountIds = accounts;
        q.DayGrouping = Pick(2) == 0;
        const bool transfers = Pick(3) != 0, loans = Pick(3) != 0, future = Pick(3) != 0;
        const ADate limit = today + Pick(30) - 5;
        std::vector<TTransaction> indexed, scanned, loansIndexed, loansScanned;
        TTransactionQuery loansOnly;
        loansOnly.LoansOnly = true;
        db.UseTransactionIndex(true);
        db.QueryTransactions(indexed, currency, q);
        db.QueryTransactions(loansIndexed, currency, loansOnly);
        std::map<int32_t, TDayBalanceData> daysIndexed, daysScanned;
        db.GetDayBalances(accounts, currency, q.PeriodStart, q.PeriodEnd, daysIndexed, transfers, loans, future);
        std::vector<TAccount> accIndexed, accScanned;
        db.GetAccountsWithBalances(accIndexed, true, true, limit);
        std::vector<TTransaction> partsIndexed, partsScanned;
        db.GetSplitParts(1500 + Pick(3), partsIndexed, false);
        const uint64_t from = Pick(2) ? 1000 : 0, to = Pick(2) ? 1000 : 0;
        const uint32_t recent = Pick(3) == 0 ? 0 : 1 + Pick(30);
        std::vector<TransactionHistory> recentIndexed, recentScanned, templates;
        CollectTransactionHistory(db, recentIndexed, templates, recent, 0, from, to);
        std::vector<TBudget> budgetsIndexed, budgetsScanned, budgetsSplit;
        db.ComputeBudgets(budgetsIndexed, TBudgetQuery{});
        // Split into parts read on threads of their own: the same sums to the last bit.
        db.ComputeBudgets(budgetsSplit, TBudgetQuery{}, 3);
        ASSERT_EQ(budgetsSplit.size(), budgetsIndexed.size());
        for (size_t b = 0; b < budgetsSplit.size(); ++b)
            for (const bool history : {true, false}) {
                const auto& want = history ? budgetsIndexed[b].pastPeriods : budgetsIndexed[b].comingPeriods;
                const auto& got = history ? budgetsSplit[b].pastPeriods : budgetsSplit[b].comingPeriods;
                ASSERT_EQ(want.size(), got.size());
                for (size_t p = 0; p < want.size(); ++p) EXPECT_EQ(want[p].actual, got[p].actual) << b << " " << p;
            }
        db.UseTransactionIndex(false);
        db.QueryTransactions(scanned, currency, q);
        db.QueryTransactions(loansScanned, currency, loansOnly);
        db.GetDayBalances(accounts, currency, q.PeriodStart, q.PeriodEnd, daysScanned, transfers, loans, future);
        db.GetAccountsWithBalances(accScanned, true, true, limit);
        db.GetSplitParts(partsIndexed.empty() ? 0 : partsIndexed[0].splitId, partsScanned, false);
        CollectTransactionHistory(db, recentScanned, templates, recent, 0, from, to);
        EXPECT_EQ(recentScanned, recentIndexed) << "history of " << recent << " " << from << " " << to;
        db.ComputeBudgets(budgetsScanned, TBudgetQuery{});
        ExpectSameBudgets(budgetsScanned, budgetsIndexed);
        ExpectSameLists(budgetsIndexed, budgetsScanned);
        db.UseTransactionIndex(false);

        ASSERT_EQ(scanned.size(), indexed.size());
        rows += scanned.size();
        for (size_t i = 0; i < scanned.size(); ++i) {
            // A projected occurrence has an id of its own in every query.
            ASSERT_EQ(scanned[i].occurrence, indexed[i].occurrence) << i;
            if (scanned[i].occurrence) {
                ASSERT_EQ(scanned[i].sourceId, indexed[i].sourceId) << i;
                ASSERT_EQ(scanned[i].date, indexed[i].date) << i;
            } else {
                ASSERT_EQ(scanned[i].GetId(), indexed[i].GetId()) << i;
            }
            EXPECT_NEAR(scanned[i].signedAmount, indexed[i].signedAmount, 1e-9);
            EXPECT_NEAR(scanned[i].balance, indexed[i].balance, 1e-6) << i;
            EXPECT_EQ(scanned[i].description, indexed[i].description) << i;
            EXPECT_EQ(scanned[i].tags, indexed[i].tags) << i;
        }
        ASSERT_EQ(loansScanned.size(), loansIndexed.size());
        for (size_t i = 0; i < loansScanned.size(); ++i)
            ASSERT_EQ(loansScanned[i].GetId(), loansIndexed[i].GetId()) << i;
        ASSERT_EQ(partsScanned.size(), partsIndexed.size());
        for (size_t i = 0; i < partsScanned.size(); ++i)
            ASSERT_EQ(partsScanned[i].GetId(), partsIndexed[i].GetId()) << i;
        ASSERT_EQ(daysScanned.size(), daysIndexed.size());
        for (const auto& [day, want] : daysScanned) {
            const TDayBalanceData& got = daysIndexed.at(day);
            EXPECT_NEAR(want.ClosingBalance, got.ClosingBalance, 1e-6) << day;
            EXPECT_NEAR(want.DayNet, got.DayNet, 1e-6) << day;
            EXPECT_NEAR(want.DayIncoming, got.DayIncoming, 1e-6) << day;
            EXPECT_NEAR(want.DayOutgoing, got.DayOutgoing, 1e-6) << day;
            EXPECT_EQ(want.HasEntries, got.HasEntries) << day;
        }
        ASSERT_EQ(accScanned.size(), accIndexed.size());
        for (size_t i = 0; i < accScanned.size(); ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(accScanned[i].balances[k], accIndexed[i].balances[k], 1e-6) << i << " " << k;
        CompareRows(q, currency);
    }
};

// How many rows a list should make room for before it asks: the index's count of the accounts'
// rows in the period (a transfer between two of them twice, and with day grouping every uncleared
// row of theirs), never fewer than the query gives; nothing without an index or accounts.
class RowEstimateTest : public QueryTest {};

TEST_F(RowEstimateTest, CountsTheAccountsRowsOfThePeriodFromTheIndex)
{
    Account(1000);
    Account(1001);
    Transaction(5001, {1000, 0, 10, 0, -40});                          // before the period
    Transaction(5002, {1000, 0, 10, 0, -5});
    Transaction(5003, {0, 1000, 0, 20, 0});
    Transaction(5004, {1000, 1001, 5, 5, 1});                          // a transfer between both
    Transaction(5005, {1001, 0, 3, 0, -2, TTransaction::kUncleared});  // uncleared, in the period
    Transaction(5006, {1000, 0, 7, 0, -20, TTransaction::kUncleared}); // uncleared, before it
    Transaction(5007, {1000, 0, 1, 0, 30});                            // after the period
    TTransactionQuery q;
    q.PeriodStart = today + 10; // either way round
    q.PeriodEnd = today - 10;
    q.AccountIds = {1000};
    EXPECT_EQ(db.EstimateTransactionRows(q), 0u) << "no index yet";

    struct Case {
        std::set<uint64_t> accounts;
        bool dayGrouping;
        size_t estimate;
        size_t rows; // the query's
    };
    const Case cases[] = {
        {{1000}, false, 3, 3}, {{1001}, false, 2, 2}, {{1000, 1001}, false, 5, 4},
        {{1000}, true, 4, 4},  {{1001}, true, 3, 2},  {{}, false, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.accounts.size() << " accounts, day grouping " << c.dayGrouping);
        q.AccountIds = c.accounts;
        q.DayGrouping = c.dayGrouping;
        TTransactionRows got;
        db.QueryTransactionRows(got, 0, q);
        EXPECT_EQ(got.rows.size(), c.rows);
        EXPECT_EQ(db.EstimateTransactionRows(q), c.estimate);
    }
}

TEST_F(TransactionIndexTest, AnswersLikeTheFullPassThroughChanges)
{
    Fill();
    const std::set<uint64_t> sets[] = {{}, {1000}, {1001, 1002}, {1000, 1001, 1002, 1003, 1004, 1005}, {1005}, {1003, 1004}};
    const uint64_t users[] = {0, kMe, kOther};
    for (int round = 0; round < 90; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        db.SetCurrentUser(users[round % 3]);
        Compare(sets[round % 6], round % 2 ? 100000 : 100001);
        if (HasFatalFailure())
            return;
        db.SetCurrentUser(0);
        for (int i = 0; i < 5; ++i)
            Change();
    }
    EXPECT_GT(rows, 1000u); // the periods held transactions
    EXPECT_GT(budgetEntries, 1000u);
}

// A large table is built with its descriptions read on a thread of their own while the rows are
// counted: the same index as the one kept up to date change by change.
TEST_F(TransactionIndexTest, ALargeBuildMatchesTheIndexKeptUpToDate)
{
    Fill();
    db.EnsureTransactionIndex();
    for (int i = 0; i < 20500; ++i)
        Random();
    ExpectIndexAsBuilt();
}

// A list of many rows has its texts and tags read in parts at once: the same rows, texts and tags
// as the value query, with and without day grouping and the tag filter, and with the descriptions
// alone.
TEST_F(TransactionIndexTest, ALongListReadsItsTextsAndTagsAsTheValueQuery)
{
    Fill();
    db.EnsureTransactionIndex();
    for (int i = 0; i < 20500; ++i)
        Random();
    const std::set<uint64_t> every = {1000, 1001, 1002, 1003, 1004, 1005};
    for (const bool grouping : {false, true})
        for (const bool tagged : {false, true})
            for (const bool descriptionOnly : {false, true}) {
                SCOPED_TRACE(::testing::Message() << grouping << tagged << descriptionOnly);
                TTransactionQuery q;
                q.PeriodStart = today - 100;
                q.PeriodEnd = today + 40;
                q.AccountIds = every;
                q.DayGrouping = grouping;
                if (tagged)
                    q.TagIds = {3001};
                std::vector<TTransaction> want;
                TTransactionRows got;
                db.UseTransactionIndex(true);
                db.QueryTransactions(want, 100000, q);
                q.DescriptionOnly = descriptionOnly;
                db.QueryTransactionRows(got, 100000, q);
                EXPECT_GT(got.rows.size(), tagged ? 3000u : 16384u); // read in two parts
                if (!descriptionOnly) {
                    ExpectSameRows(want, got);
                    continue;
                }
                ASSERT_EQ(want.size(), got.rows.size());
                for (size_t i = 0; i < want.size(); ++i) {
                    ASSERT_EQ(want[i].description, got.rows[i].Description()) << i;
                    if (got.rows[i].Occurrence() != 0)
                        continue;
                    ASSERT_EQ(tagged ? want[i].tags : std::vector<uint64_t>{},
                              std::vector<uint64_t>(got.rows[i].TagsBegin(), got.rows[i].TagsEnd()))
                        << i;
                }
            }
}

// Opening a file, the index gathers its first pass while the entries load (on a thread of its own
// past the first batch) and is built from that: the same index as one built from the tables, and the
// same answers as the full pass. A stream that replaces or removes a transaction while it loads, and
// a change after the load, leave the build to the tables.
TEST_F(TransactionIndexTest, AnIndexGatheredWhileLoadingIsTheOneBuiltFromTheTables)
{
    Fill();
    for (int i = 0; i < 3000; ++i)
        Random();
    auto save = [&] {
        OutputStream out;
        out.CreateMemory();
        EXPECT_TRUE(db.SaveEntries(out));
        return out.TakeBytes();
    };
    auto load = [&](const std::vector<uint8_t>& bytes) {
        db.ClearDatabase();
        db.UseTransactionIndex(true);
        InputStream in;
        in.Attach(bytes);
        ASSERT_TRUE(db.LoadEntries(in));
    };
    auto compare = [&] {
        ExpectIndexAsBuilt();
        if (HasFatalFailure())
            return;
        for (uint64_t user : {uint64_t{0}, kMe, kOther}) {
            db.SetCurrentUser(user);
            Compare({}, 100000);
            Compare({1001, 1002}, 100001);
            if (HasFatalFailure())
                return;
        }
        db.SetCurrentUser(0);
    };
    const std::vector<uint8_t> first = save();
    load(first);
    {
        SCOPED_TRACE("loaded");
        compare();
    }
    for (int i = 0; i < 40; ++i)
        Change();
    std::vector<uint8_t> twice = first;
    const std::vector<uint8_t> second = save();
    twice.insert(twice.end(), second.begin(), second.end());
    load(twice);
    {
        SCOPED_TRACE("transactions replaced and removed while loading");
        compare();
    }
    load(second);
    Random();
    {
        SCOPED_TRACE("a transaction stored after the load");
        compare();
    }
}

// Many changes taken in as one bulk change (as an account delete and an undo step are) leave the
// index as the same changes taken in one by one: as if built afresh, and answering as the full pass.
TEST_F(TransactionIndexTest, ABulkChangeEndsAsTheChangesOneByOne)
{
    Fill();
    ExpectIndexAsBuilt();
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        {
            TCoreDB::TBulkChange bulk(db);
            const int changes = 1 + Pick(round % 4 == 0 ? 60 : 8);
            for (int i = 0; i < changes; ++i)
                Change();
            if (Pick(4) == 0) {
                // A read in the middle takes in what was noted so far; the rest follows at the end.
                db.EnsureTransactionIndex();
                Change();
            }
        }
        ExpectIndexAsBuilt();
        if (HasFatalFailure())
            return;
        Compare({}, 100000);
        if (HasFatalFailure())
            return;
    }
    // An account deleted with its transactions, its undo and redo.
    for (uint64_t account : {uint64_t{1001}, uint64_t{1004}}) {
        db.BeginUndoStep(ukDelete);
        ASSERT_TRUE(db.DeleteAccount(account));
        ExpectIndexAsBuilt();
        db.Undo();
        ExpectIndexAsBuilt();
        db.Redo();
        ExpectIndexAsBuilt();
        db.Undo();
        ExpectIndexAsBuilt();
        Compare({}, 100000);
    }
}

} // namespace
} // namespace vemar::testing
