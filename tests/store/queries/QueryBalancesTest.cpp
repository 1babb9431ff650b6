/*
 * Checks the balance queries: movements and closing balance per day, and the four figures per
 * account, including visibility, currency conversion and scheduled transactions. The fixture
 * supplies a database, today's day number and helpers that store entries with days given relative
 * to today. Both suites take a bool that SetUp hands to UseTransactionIndex, so the same
 * expectations must hold with the index and without it. A test fills the store first, picks the
 * current user where rights matter, then queries and compares.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tests/store/queries/QueryFixture.h"

namespace vemar::testing {
namespace {

class DayBalances : public QueryTest, public ::testing::WithParamInterface<bool> {
protected:
    // Runs before the test body, so the choice is made before any entry is stored.
    void SetUp() override { db.UseTransactionIndex(GetParam()); }
    std::map<int32_t, TDayBalanceData> Days(int from, int to, std::set<uint64_t> ids, uint64_t currency = 0,
                                            bool loans = true)
    {
        std::map<int32_t, TDayBalanceData> out;
        // The bounds are offsets from today, which keeps the expectations independent of the date
        // on which the tests run.
        db.GetDayBalances(std::move(ids), currency, today + from, today + to, out, true, loans, true);
        return out;
    }
    // {closing, net, incoming, outgoing, has entries} of one day
    void ExpectDay(const std::map<int32_t, TDayBalanceData>& m, int day, TDayBalanceData want)
    {
        const auto it = m.find(today + day);
        // A missing day ends this helper before the iterator is read; the calling test goes on
        // with its next day.
        ASSERT_NE(it, m.end()) << "day " << day;
        // The tolerance absorbs rounding from currency conversion, such as 100 * 0.95.
        EXPECT_NEAR(want.ClosingBalance, it->second.ClosingBalance, 1e-9) << "day " << day;
        EXPECT_NEAR(want.DayNet, it->second.DayNet, 1e-9) << "day " << day;
        EXPECT_NEAR(want.DayIncoming, it->second.DayIncoming, 1e-9) << "day " << day;
        EXPECT_NEAR(want.DayOutgoing, it->second.DayOutgoing, 1e-9) << "day " << day;
        EXPECT_EQ(want.HasEntries, it->second.HasEntries) << "day " << day;
    }
};

TEST_P(DayBalances, OneRecordPerDayWithTheDaysMovements)
{
    Account(1000);
    Transaction(2001, {.to = 1000, .in = 100, .day = -4});
    const auto m = Days(-6, 0, {1000});
    // Both ends count: -6 to 0 is seven days. Days without movements still get a record, 0 before
    // the deposit and 100 carried on after it.
    ASSERT_EQ(7u, m.size());
    EXPECT_EQ(today - 6, m.begin()->first);
    ExpectDay(m, -6, {0, 0, 0, 0, false});
    ExpectDay(m, -5, {0, 0, 0, 0, false});
    ExpectDay(m, -4, {100, 100, 100, 0, true});
    for (int d = -3; d <= 0; ++d)
        ExpectDay(m, d, {100, 0, 0, 0, false});
    EXPECT_EQ(Days(0, -6, {1000}).size(), 7u); // ends the other way round
}

TEST_P(DayBalances, TableOfMovements)
{
    constexpr uint64_t kEuro = 100000, kDollar = 100001;
    Currency(kEuro);
    Currency(kDollar);
    // One dollar is worth 0.95 euros, so 100 dollars arriving count as 95 in the euro totals
    // below.
    ASSERT_TRUE(db.SetExRate(kDollar, kEuro, 0.95));
    Account(1000, kEuro, 500);
    Account(1001, kEuro);
    Account(1002, kDollar);
    Transaction(2001, {.from = 1000, .out = 40, .day = -9});                        // before the period
    Transaction(2002, {.from = 1000, .out = 40, .day = -3});                        // expense
    Transaction(2003, {.from = 1000, .to = 1001, .out = 100, .in = 100, .day = -2}); // internal, one currency
    Transaction(2004, {.from = 1000, .to = 1002, .out = 100, .in = 100, .day = -1}); // internal, -100 and +95
    Transaction(2005, {.from = 1000, .out = 7, .day = 0, .status = 0});             // uncleared today
    Transaction(2006, {.from = 1000, .out = 8, .day = 2, .status = 0});             // uncleared, future
    Transaction(2007, {.from = 1000, .out = 9, .day = 1, .loan = 77});              // loan repayment

    const auto m = Days(-3, 2, {1000, 1001, 1002}, kEuro);
    // The opening 500 less 40 from day -9 and 40 from this day gives 420. The earlier payment
    // shows up only in the closing balance.
    ExpectDay(m, -3, {420, -40, 0, -40, true});
    // A transfer between two of the chosen accounts cancels out, yet the day is still marked as
    // having entries.
    ExpectDay(m, -2, {420, 0, 0, 0, true});
    // -100 and +95 are netted before the split, so the day shows 5 outgoing and nothing incoming.
    ExpectDay(m, -1, {415, -5, 0, -5, true});
    // The uncleared payment of today is left out entirely, while the uncleared one on day 2 does
    // count.
    ExpectDay(m, 0, {415, 0, 0, 0, false});
    ExpectDay(m, 1, {406, -9, 0, -9, true});
    ExpectDay(m, 2, {398, -8, 0, -8, true});
    const auto noLoans = Days(1, 1, {1000, 1001, 1002}, kEuro, false);
    // Without loans the repayment of 9 disappears from the day's movements but stays in the
    // closing balance of 406.
    ExpectDay(noLoans, 1, {406, 0, 0, 0, true});
}

TEST_P(DayBalances, HiddenTransactionsHaveNoEffect)
{
    Account(1000);
    Category(3001, 3, {kOther, false, true});
    Transaction(2001, {.from = 1000, .out = 10, .day = -5, .category = 3001});
    Transaction(2002, {.from = 1000, .out = 20, .day = 0, .category = 3001});
    db.SetCurrentUser(kMe);
    const auto m = Days(-1, 0, {1000});
    // Both expenses have a category hidden by another user, so neither the one before the period
    // nor today's reaches the figures.
    ExpectDay(m, 0, {0, 0, 0, 0, false});
    db.SetCurrentUser(0);
    // With no user set, both count: -10 from day -5 and -20 from today close at -30.
    ExpectDay(Days(-1, 0, {1000}), 0, {-30, -20, 0, -20, true});
}

INSTANTIATE_TEST_SUITE_P(IndexedAndFullPass, DayBalances, ::testing::Bool());

class AccountsWithBalances : public QueryTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { db.UseTransactionIndex(GetParam()); }
    uint64_t Group(uint64_t id, int32_t icon)
    {
        auto g = std::make_unique<TAccGroup>();
        g->icon = icon;
        return Put(std::move(g), id);
    }
};

TEST_P(AccountsWithBalances, FourFiguresPerAccount)
{
    Account(1000, 0, 10);
    Account(1001, 0, 0);
    Transaction(2001, {.from = 1000, .out = 3, .day = 0, .status = 0});         // total only
    Transaction(2002, {.to = 1000, .in = 5, .day = -1, .status = 2});           // both
    Transaction(2003, {.from = 1000, .to = 1001, .out = 4, .in = 4, .day = 1}); // planned
    Transaction(2004, {.to = 1000, .in = 6, .day = 3});                         // beyond the limit

    std::vector<TAccount> out;
    // The limit is today + 2, so the transfer of day 1 is planned and the deposit of day 3 is
    // ignored.
    ASSERT_TRUE(db.GetAccountsWithBalances(out, true, true, today + 2));
    ASSERT_EQ(2u, out.size());
    // Total, cleared, planned in and planned out. For account 1000 the total is 10 - 3 + 5 = 12;
    // the cleared figure leaves out the uncleared 3 and gives 15; the transfer adds -4 to planned
    // out here and 4 to planned in of account 1001.
    const std::array<double, 4> first{12, 15, 0, -4};
    const std::array<double, 4> second{0, 0, 4, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(first[i], out[0].balances[i]) << i;
        EXPECT_DOUBLE_EQ(second[i], out[1].balances[i]) << i;
    }
    // A limit before today takes nothing into the planned figures.
    ASSERT_TRUE(db.GetAccountsWithBalances(out, true, true, today - 1));
    EXPECT_DOUBLE_EQ(0, out[0].balances[3]);
    // Without balances every figure is 0.
    ASSERT_TRUE(db.GetAccountsWithBalances(out, true, false, today));
    EXPECT_EQ((std::array<double, 4>{0, 0, 0, 0}), out[0].balances);
}

TEST_P(AccountsWithBalances, EqualOrderIndexesKeepIdOrderAndGroupsAreMarked)
{
    Group(500, 11);
    Group(501, 12);
    // Many accounts of one order index (0): an unstable sort would shuffle them.
    std::vector<uint64_t> ids;
    // In each run of five, the first account goes to group 500, the second to none and the other
    // three to 501.
    for (uint64_t i = 0; i < 40; ++i)
        ids.push_back(Account(1000 + i, 0, 0, i % 5 == 0 ? 500 : (i % 5 == 1 ? 0 : 501)));
    std::vector<TAccount> out;
    ASSERT_TRUE(db.GetAccountsWithBalances(out, true, false, today));
    ASSERT_EQ(ids.size(), out.size());
    uint64_t previous = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(ids[i], out[i].GetId());
        const uint64_t group = out[i].groupId;
        EXPECT_EQ(group != 0, out[i].inGroup != 0);
        if (group != 0) {
            EXPECT_EQ(group == 500 ? 11 : 12, out[i].groupIcon);
            // The mark starts a run, not the group as a whole: 1000 is first in 500, 1002 in 501,
            // and 1005 is marked again for 500. Accounts without a group are passed over.
            EXPECT_EQ(group != previous, out[i].firstInGroup != 0) << i;
            previous = group;
        }
    }
}

TEST_P(AccountsWithBalances, HiddenAccountsAndTransactions)
{
    const Access hidden{kOther, false, true};
    Account(1000, 0, 0, 0, hidden);
    Account(1001);
    auto notShown = std::make_unique<TAccount>();
    notShown->visible = 0;
    Put(std::move(notShown), 1002);
    Category(3001, 3, hidden);
    Transaction(2001, {.from = 1000, .out = 3, .day = -1});                         // hidden side only
    Transaction(2002, {.from = 1000, .to = 1001, .out = 5, .in = 5, .day = -1});    // into the visible
    Transaction(2003, {.from = 1002, .to = 1001, .out = 7, .in = 7, .day = -1});    // from a not shown one
    Transaction(2004, {.from = 1001, .out = 100, .day = -1, .category = 3001});     // hidden category
    // Set after the entries are stored, so that the rights are tested on the query alone.
    db.SetCurrentUser(kMe);
    std::vector<TAccount> out;
    ASSERT_TRUE(db.GetAccountsWithBalances(out, false, true, today));
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(1001u, out[0].GetId());
    // 5 + 7 arrive from accounts that are not listed; the expense of 100 drops out through its
    // hidden category.
    EXPECT_DOUBLE_EQ(12, out[0].balances[0]);
    ASSERT_TRUE(db.GetAccountsWithBalances(out, true, true, today));
    // The second argument brings in account 1002, which is marked as not visible. Account 1000,
    // hidden by another user, stays out.
    ASSERT_EQ(2u, out.size());
    EXPECT_DOUBLE_EQ(-7, out[1].balances[0]);
}

TEST_P(AccountsWithBalances, AWorkerEntersNothingAndCountsWhatIsDue)
{
    Account(1000);
    Transaction(2001, {.to = 1000, .in = 5, .day = -1});
    Schedule(2500, {.from = 1000, .out = 1}, -2, 1); // daily from two days ago
    // Taken before the worker runs, to show afterwards that its query stored and journalled
    // nothing.
    const size_t stored = db.GetTable(tblTransactions).size();
    const size_t journal = db.Journal().size();
    std::vector<TAccount> onWorker;
    std::thread worker([&] { db.GetAccountsWithBalances(onWorker, true, true, today + 2); });
    // Joined before onWorker and the tables are read, so the two threads never touch them at the
    // same time.
    worker.join();
    EXPECT_EQ(stored, db.GetTable(tblTransactions).size());
    EXPECT_EQ(journal, db.Journal().size());
    ASSERT_EQ(1u, onWorker.size());
    // The schedule falls due on days -2, -1 and 0. The worker must run before the writer's query,
    // which stores these three and leaves none to be counted.
    EXPECT_DOUBLE_EQ(2, onWorker[0].balances[0]);  // 5 - three due occurrences
    EXPECT_DOUBLE_EQ(-2, onWorker[0].balances[3]); // two later ones

    // The writer enters the three due occurrences and gets the same figures.
    std::vector<TAccount> onWriter;
    ASSERT_TRUE(db.GetAccountsWithBalances(onWriter, true, true, today + 2));
    EXPECT_EQ(stored + 3, db.GetTable(tblTransactions).size());
    EXPECT_EQ(onWorker[0].balances, onWriter[0].balances);
}

INSTANTIATE_TEST_SUITE_P(IndexedAndFullPass, AccountsWithBalances, ::testing::Bool());

} // namespace
} // namespace vemar::testing
