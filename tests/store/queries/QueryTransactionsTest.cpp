/*
 * Checks which transactions a period query lists, in what order, and with what signed amount and
 * running balance. A test stores accounts, categories and transactions through the fixture, builds
 * a query with Period, and has Expect compare what Query returns with rows worked out by hand.
 * Days are offsets from today, which matters because an uncleared amount enters the balance only
 * when it is dated after today. The last two tests go another way and check how a split's parts
 * and the texts of many transactions are read.
 */
#include <gtest/gtest.h>

#include "tests/store/queries/QueryFixture.h"

namespace vemar::testing {
namespace {

// What the tests compare of a result: amount is signed, negative for money leaving the queried
// accounts, and balance is the running total after the row.
struct Row {
    uint64_t id;
    double amount;
    double balance;
};

// Every query test runs on the indexed path and on the full pass.
class TransactionQuery : public QueryTest, public ::testing::WithParamInterface<bool> {
protected:
    // GetParam() is true for the indexed path and false for the full pass. It is set before the
    // test body stores anything.
    void SetUp() override { db.UseTransactionIndex(GetParam()); }

    // Reduces the transactions found to rows, keeping the order the database gave them, since
    // Expect compares by position. Currency 0 is what the tests pass when no conversion is wanted.
    std::vector<Row> Query(TTransactionQuery q, uint64_t currency = 0)
    {
        std::vector<TTransaction> out;
        const int32_t n = db.QueryTransactions(out, currency, q);
        // The returned count has to agree with the filled vector, so every call of Query checks
        // this too.
        EXPECT_EQ(static_cast<size_t>(n), out.size());
        std::vector<Row> rows;
        for (const TTransaction& t : out)
            rows.push_back({t.GetId(), t.signedAmount, t.balance});
        return rows;
    }
    static void Expect(const std::vector<Row>& want, const std::vector<Row>& got)
    {
        // Guards the indexing below. A failed ASSERT leaves only this helper, so the test goes on
        // to its next query.
        ASSERT_EQ(want.size(), got.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(want[i].id, got[i].id) << "row " << i;
            // Converted amounts pass through a rate such as 1 / 0.9, which has no exact binary
            // form, hence the small tolerance.
            EXPECT_NEAR(want[i].amount, got[i].amount, 1e-9) << "row " << i;
            EXPECT_NEAR(want[i].balance, got[i].balance, 1e-9) << "row " << i;
        }
    }
    // Both ends are day offsets from today and both days belong to the period, so Period(0, 0,
    // ...) is today alone. An empty account set stands for all accounts the user can see.
    TTransactionQuery Period(int from, int to, std::set<uint64_t> accounts)
    {
        TTransactionQuery q;
        q.PeriodStart = today + from;
        q.PeriodEnd = today + to;
        q.AccountIds = std::move(accounts);
        return q;
    }
};

TEST_P(TransactionQuery, RunningBalanceCountsClearedAndFutureOnly)
{
    Account(1000, 0, 100.0);
    Account(1001);
    Transaction(2001, {.from = 1000, .out = 50, .day = -10});                           // before, cleared
    Transaction(2002, {.from = 1000, .out = 20, .day = -9, .status = 0});               // before, uncleared
    Transaction(2003, {.to = 1000, .in = 200, .day = -2, .status = 2});                 // reconciled
    Transaction(2004, {.from = 1000, .out = 30, .day = -1, .status = 0});               // listed, not counted
    Transaction(2005, {.from = 1000, .out = 10, .day = 2, .status = 0});                // future: counts
    Transaction(2006, {.from = 1000, .to = 1001, .out = 40, .in = 40, .day = 0});        // transfer out
    Transaction(2007, {.from = 1001, .out = 5, .day = 0});                              // other account
    Transaction(2008, {.from = 1000, .out = 1, .day = 6});                              // after the period

    // The opening is 100 - 50 = 50, because the uncleared 2002 is left out. Then 50 + 200 = 250,
    // 2004 leaves it at 250, 250 - 40 = 210 and 210 - 10 = 200. The rows follow the dates, so 2005
    // comes last despite its id.
    const std::vector<Row> want{{2003, 200, 250}, {2004, -30, 250}, {2006, -40, 210}, {2005, -10, 200}};
    Expect(want, Query(Period(-5, 5, {1000})));
    Expect(want, Query(Period(5, -5, {1000}))); // ends given the other way round

    // Day grouping keeps the uncleared transaction before the period, first, at the opening.
    TTransactionQuery grouped = Period(-5, 5, {1000});
    grouped.DayGrouping = true;
    std::vector<Row> withWaiting{{2002, -20, 50}};
    withWaiting.insert(withWaiting.end(), want.begin(), want.end());
    Expect(withWaiting, Query(grouped));

    // Both accounts: the transfer nets to 0, the other account's expense appears.
    Expect({{2003, 200, 250}, {2004, -30, 250}, {2006, 0, 250}, {2007, -5, 245}, {2005, -10, 235}},
           Query(Period(-5, 5, {1000, 1001})));
    // No accounts given: every visible account.
    Expect({{2003, 200, 250}, {2004, -30, 250}, {2006, 0, 250}, {2007, -5, 245}, {2005, -10, 235}},
           Query(Period(-5, 5, {})));
}

TEST_P(TransactionQuery, ConvertsEachSideFromItsAccountCurrency)
{
    constexpr uint64_t kEuro = 100000, kDollar = 100001;
    Currency(kEuro);
    Currency(kDollar);
    ASSERT_TRUE(db.SetExRate(kDollar, kEuro, 0.9));
    Account(1000, kDollar);
    Account(1001, kEuro);
    Account(1002, kEuro);
    // Account 1002 is in none of the queries below, so only the outgoing side of this transfer
    // counts: -100 dollars, or -100 * 0.9 = -90 euros. In 2002 both sides can count and cancel
    // out.
    Transaction(2001, {.from = 1000, .to = 1002, .out = 100, .in = 90, .day = 0});
    Transaction(2002, {.from = 1000, .to = 1001, .out = 100, .in = 90, .day = 0});

    Expect({{2001, -90, -90}, {2002, -90, -180}}, Query(Period(0, 0, {1000}), kEuro));
    Expect({{2001, -90, -90}, {2002, 0, -90}}, Query(Period(0, 0, {1000, 1001}), kEuro));
    // In dollars the euro side converts at 1 / 0.9.
    Expect({{2001, -100, -100}, {2002, 0, -100}}, Query(Period(0, 0, {1000, 1001}), kDollar));
}

TEST_P(TransactionQuery, HiddenTransactionsAreNeitherListedNorCounted)
{
    const Access hiddenByOther{kOther, false, true};
    Account(1000, 0, 0, 0, hiddenByOther); // hidden account
    Account(1001);                         // visible
    Category(3001, 3, hiddenByOther);      // hidden category
    Category(3002, 3001);                  // under it: hidden too
    Transaction(2001, {.from = 1000, .out = 10, .day = -1});                      // only account hidden
    Transaction(2002, {.from = 1000, .to = 1001, .out = 20, .in = 20, .day = -1}); // into the visible one
    Transaction(2003, {.from = 1001, .out = 5, .day = -1, .category = 3002});       // hidden category
    Transaction(2004, {.from = 1001, .out = 1, .day = -1, .access = hiddenByOther}); // hidden entry
    Transaction(2005, {.from = 1001, .out = 2, .day = -1});
    // Lies before the period, so it can show only in the opening balance: nothing for kMe, to whom
    // its category is hidden, and -3 when nobody is logged in.
    Transaction(2006, {.from = 1001, .out = 3, .day = -3, .category = 3002}); // before the period

    db.SetCurrentUser(kMe);
    // The transfer 2002 counts only its visible side, +20, and 20 - 2 = 18.
    Expect({{2002, 20, 20}, {2005, -2, 18}}, Query(Period(-2, 0, {})));
    db.SetCurrentUser(0); // nobody logged in: nothing is hidden
    // From the opening of -3: -3 - 10 = -13, the transfer now nets to 0, and then -18, -19 and
    // -21.
    Expect({{2001, -10, -13}, {2002, 0, -13}, {2003, -5, -18}, {2004, -1, -19}, {2005, -2, -21}},
           Query(Period(-2, 0, {})));
}

TEST_P(TransactionQuery, FiltersNarrowRowsButNotBalances)
{
    Account(1000);
    Category(3001, 3);
    Category(3002, 3001);
    Category(3003, 3);
    Transaction(2001, {.from = 1000, .out = 10, .day = 0, .category = 3002});
    Transaction(2002, {.from = 1000, .out = 20, .day = 0, .category = 3003});
    Transaction(2003, {.from = 1000, .out = 30, .day = 0, .status = 0, .category = 3001});

    TTransactionQuery q = Period(0, 0, {1000});
    q.CategoryIds = {3001};
    // Category 3001 also takes in its child 3002. The balance of 2003 is -10 - 20 = -30: the
    // unlisted 2002 still counts, while the 30 of 2003 itself does not, being uncleared and dated
    // today.
    Expect({{2001, -10, -10}, {2003, -30, -30}}, Query(q));
    q.StatusOn = true;
    q.Status = 0;
    Expect({{2003, -30, -30}}, Query(q));
    q = Period(0, 0, {1000});
    q.TagIds = {5};
    Expect({}, Query(q)); // no transaction has tags
}

TEST_P(TransactionQuery, OrdersByDateThenSplitThenId)
{
    Account(1000);
    Transaction(2001, {.from = 1000, .out = 1, .day = 0, .split = 1500});
    Transaction(2002, {.from = 1000, .out = 2, .day = 0, .split = 1500});
    Transaction(2003, {.from = 1000, .out = 3, .day = 0});
    Transaction(2000, {.from = 1000, .out = 4, .day = 1});
    // A transaction without a split sorts as split 0, ahead of the parts of 1500 on the same day.
    // The date outranks the id, so 2000 comes last.
    Expect({{2003, -3, -3}, {2001, -1, -4}, {2002, -2, -6}, {2000, -4, -10}}, Query(Period(0, 1, {1000})));
}

TEST_P(TransactionQuery, LoansOnlyReturnsLinkedTransactionsWithoutFigures)
{
    Account(1000);
    Transaction(2001, {.from = 1000, .out = 5, .day = -400, .loan = 900});
    Transaction(2002, {.from = 1000, .out = 6, .day = 0});
    Transaction(2003, {.to = 1000, .in = 7, .day = -500, .loan = 901});
    TTransactionQuery q = Period(0, 0, {1000});
    q.LoansOnly = true;
    // The period is today alone, yet both linked transactions are found 400 and 500 days back:
    // with LoansOnly the period does not limit the list. It still runs by date, so 2003 precedes
    // 2001.
    Expect({{2003, 0, 0}, {2001, 0, 0}}, Query(q));
}

TEST_P(TransactionQuery, SplitPartsInIdOrder)
{
    Account(1000);
    Transaction(2003, {.from = 1000, .out = 1, .split = 1500});
    Transaction(2001, {.from = 1000, .out = 1, .split = 1500});
    Transaction(2002, {.from = 1000, .out = 1, .split = 1501});
    std::vector<TTransaction> parts;
    db.GetSplitParts(1500, parts, false);
    ASSERT_EQ(2u, parts.size());
    EXPECT_EQ(2001u, parts[0].GetId());
    EXPECT_EQ(2003u, parts[1].GetId());
    // The vector still holds the two parts of the first call, so an empty result also proves that
    // it is cleared. Split id 0 means no split and has no parts.
    db.GetSplitParts(0, parts, false);
    EXPECT_TRUE(parts.empty());
}

// Texts and tags read for many transactions at once are those LoadStrings reads for each: texts
// and tags of their own, none, a text whose string entry is gone, a transaction listed twice.
TEST_P(TransactionQuery, TextsReadAtOnceAreThoseReadOneByOne)
{
    Account(1000);
    std::vector<uint64_t> ids;
    // The different divisors mix the cases: 3 has no text and no tags, 17 has all three texts but
    // no tags, and 0 has tags alone.
    for (int i = 0; i < 40; ++i) {
        const uint64_t id = Transaction(2000 + i, {.from = 1000, .out = 1});
        auto t = std::make_unique<TTransaction>(*Stored(id));
        if (i % 3 != 0)
            t->description = u"Description " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        if (i % 4 == 1)
            t->comment = u"a comment";
        if (i % 5 == 2)
            t->files = u"./a.pdf;";
        if (i % 2 == 0)
            t->tags = {3000u + i % 7, 3100u + i % 3};
        db.StoreEntry(std::move(t), 2);
        ids.push_back(id);
    }
    // Transaction 5 was given a description, as 5 % 3 is 2. Its record keeps the description id
    // while the string behind it is gone, and both ways of reading must then give an empty text.
    db.DeleteString(Stored(ids[5])->descriptionId);
    // Number 8 has a description and two tags, so its second copy must receive them as well as the
    // first.
    ids.push_back(ids[8]);

    std::vector<TTransaction> atOnce, oneByOne;
    for (uint64_t id : ids) {
        atOnce.emplace_back(*Stored(id));
        oneByOne.emplace_back(*Stored(id));
        oneByOne.back().LoadStrings(db);
    }
    db.LoadTransactionTexts(atOnce);
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(oneByOne[i].description, atOnce[i].description) << i;
        EXPECT_EQ(oneByOne[i].comment, atOnce[i].comment) << i;
        EXPECT_EQ(oneByOne[i].files, atOnce[i].files) << i;
        EXPECT_EQ(oneByOne[i].tags, atOnce[i].tags) << i;
        EXPECT_TRUE(atOnce[i].tagsLoaded);
    }
    // Fixed values, so that the two ways of reading cannot pass by being wrong in the same manner.
    EXPECT_EQ(u"", atOnce[5].description);
    EXPECT_EQ((std::vector<uint64_t>{3000, 3100}), atOnce[0].tags);
}

// Bool() gives false and then true, so each test runs once on the full pass and once on the index.
INSTANTIATE_TEST_SUITE_P(IndexedAndFullPass, TransactionQuery, ::testing::Bool());

} // namespace
} // namespace vemar::testing
