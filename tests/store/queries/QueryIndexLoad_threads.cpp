#include <gtest/gtest.h>

#include <random>

#include "tests/store/queries/QueryFixture.h"
#include "model/ByteStreams.h"

namespace vemar::testing {
namespace {

// While a file loads, the transaction index gathers on a thread of its own what its build needs;
// the balances it then gives are those of the full pass, also when the stream replaces and removes
// transactions it stored before (the gathering thread stops before the replaced one is gone).
class IndexGatheredWhileLoading : public QueryTest {
protected:
    std::vector<uint8_t> Save()
    {
        OutputStream out;
        out.CreateMemory();
        EXPECT_TRUE(db.SaveEntries(out));
        return out.TakeBytes();
    }
    void Load(const std::vector<uint8_t>& bytes)
    {
        db.ClearDatabase();
        db.UseTransactionIndex(true);
        InputStream in;
        in.Attach(bytes);
        ASSERT_TRUE(db.LoadEntries(in));
    }
    std::vector<double> Balances(bool indexed)
    {
        db.UseTransactionIndex(indexed);
        db.EnsureTransactionIndex();
        std::vector<TAccount> accounts;
        db.GetAccountsWithBalances(accounts, true, true, today + 400);
        std::vector<double> balances;
        for (const TAccount& a : accounts)
            balances.insert(balances.end(), std::begin(a.balances), std::end(a.balances));
        return balances;
    }
};

TEST_F(IndexGatheredWhileLoading, BalancesAreThoseOfTheFullPass)
{
    std::mt19937 rng(5);
    Currency(100000);
    for (uint64_t i = 0; i < 8; ++i)
        Account(1000 + i, 100000);
    std::vector<uint64_t> ids;
    for (int i = 0; i < 6000; ++i) {
        clock.Advance(10);
        ids.push_back(Transaction(0, Tx{.from = 1000 + rng() % 8, .to = rng() % 3 == 0 ? 1000 + rng() % 8 : 0,
                                        .out = 1.0 + rng() % 500, .in = 1.0 + rng() % 500,
                                        .day = static_cast<int>(rng() % 3000) - 2800,
                                        .status = static_cast<uint8_t>(rng() % 2)}));
    }
    const std::vector<uint8_t> first = Save();
    Load(first);
    const std::vector<double> loaded = Balances(true);
    EXPECT_EQ(Balances(false), loaded);
    EXPECT_FALSE(loaded.empty());

    // Later versions of some transactions, and some deleted, in the same stream after the first.
    for (int i = 0; i < 50; ++i) {
        clock.Advance(10);
        const uint64_t id = ids[rng() % ids.size()];
        if (!Stored(id))
            continue;
        if (i % 2) {
            db.DeleteEntry(tblTransactions, id);
            continue;
        }
        auto t = std::make_unique<TTransaction>(*Stored(id));
        t->amountOut += 1;
        db.StoreEntry(std::move(t), CurrentTimestamp());
    }
    std::vector<uint8_t> twice = first;
    const std::vector<uint8_t> second = Save();
    twice.insert(twice.end(), second.begin(), second.end());
    Load(twice);
    const std::vector<double> replaced = Balances(true);
    EXPECT_EQ(Balances(false), replaced);
    EXPECT_NE(loaded, replaced);
}

} // namespace
} // namespace vemar::testing
