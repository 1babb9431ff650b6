#include <gtest/gtest.h>

#include <random>

#include "tests/store/queries/QueryFixture.h"

namespace vemar::testing {
namespace {

constexpr uint64_t kMe = 7001;
constexpr uint64_t kOther = 7002;

// The indexed queries against the full pass over every transaction, on random data that changes
// between the queries (stores, deletes, undo), with and without a logged-in user who has hidden
// accounts, categories and transactions.
class TransactionIndexTest : public QueryTest {
protected:
    std::mt19937 rng{20240315};
    size_t rows = 0;
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    void Fill()
    {
        Currency(100000);
        Currency(100001);
        ASSERT_TRUE(db.SetExRate(100001, 100000, 0.8));
        for (uint64_t i = 0; i < 6; ++i)
            Account(1000 + i, 100000 + i % 2, 10.0 * i, 0, i == 5 ? Access{kOther, false, true} : Access{});
        Category(3001, 3);
        Category(3002, 3001, {kOther, false, true});
        Category(3003, 3002);
        for (int i = 0; i < 300; ++i)
            Random();
    }
    uint64_t AnyAccount() { return Pick(4) == 0 ? 0 : 1000 + Pick(6); }
    void Random()
    {
        Tx t{.from = AnyAccount(), .to = AnyAccount(), .out = 1 + Pick(1000) / 8.0, .in = 1 + Pick(1000) / 8.0,
             .day = Pick(120) - 90, .status = static_cast<uint8_t>(Pick(3)),
             .category = static_cast<uint64_t>(Pick(4) == 0 ? 3001 + Pick(3) : 0),
             .split = static_cast<uint64_t>(Pick(5) == 0 ? 1500 + Pick(3) : 0)};
        if (Pick(10) == 0)
            t.access = {kOther, false, true};
        clock.Advance(10);
        Transaction(0, t);
    }
    void Change()
    {
        const auto& table = db.GetTable(tblTransactions);
        auto it = table.begin();
        std::advance(it, Pick(static_cast<int>(table.size())));
        const uint64_t id = it->first;
        db.BeginUndoStep(ukEdit);
        switch (Pick(4)) {
        case 0:
            db.DeleteEntry(tblTransactions, id);
            break;
        case 1:
            Random();
            break;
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

    void Compare(const std::set<uint64_t>& accounts, uint64_t currency)
    {
        TTransactionQuery q;
        q.PeriodStart = today - 30 + Pick(20);
        q.PeriodEnd = today + Pick(20);
        q.AccountIds = accounts;
        q.DayGrouping = Pick(2) == 0;
        std::vector<TTransaction> indexed, scanned;
        db.UseTransactionIndex(true);
        db.QueryTransactions(indexed, currency, q);
        std::map<int32_t, TDayBalanceData> daysIndexed, daysScanned;
        db.GetDayBalances(accounts, currency, q.PeriodStart, q.PeriodEnd, daysIndexed, true, true, true);
        std::vector<TAccount> accIndexed, accScanned;
        db.GetAccountsWithBalances(accIndexed, true, true, today + 10);
        db.UseTransactionIndex(false);
        db.QueryTransactions(scanned, currency, q);
        db.GetDayBalances(accounts, currency, q.PeriodStart, q.PeriodEnd, daysScanned, true, true, true);
        db.GetAccountsWithBalances(accScanned, true, true, today + 10);

        ASSERT_EQ(scanned.size(), indexed.size());
        rows += scanned.size();
        for (size_t i = 0; i < scanned.size(); ++i) {
            ASSERT_EQ(scanned[i].GetId(), indexed[i].GetId()) << i;
            EXPECT_NEAR(scanned[i].signedAmount, indexed[i].signedAmount, 1e-9);
            EXPECT_NEAR(scanned[i].balance, indexed[i].balance, 1e-6) << i;
        }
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
    }
};

TEST_F(TransactionIndexTest, AnswersLikeTheFullPassThroughChanges)
{
    Fill();
    const std::set<uint64_t> sets[] = {{}, {1000}, {1001, 1002}, {1000, 1001, 1002, 1003, 1004, 1005}, {1005}};
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        db.SetCurrentUser(round % 3 == 0 ? kMe : 0);
        Compare(sets[round % 5], round % 2 ? 100000 : 100001);
        if (HasFatalFailure())
            return;
        db.SetCurrentUser(0);
        for (int i = 0; i < 5; ++i)
            Change();
    }
    EXPECT_GT(rows, 1000u); // the periods held transactions
}

} // namespace
} // namespace vemar::testing
