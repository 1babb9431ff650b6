// The editor's balance loads: a load started while another runs supersedes it, and what arrives is
// always the newest load's own result, whole. Runs under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "HistoryFixture.h"
#include "model/Clock.h"
#include "store/entries/StoreLock.h"
#include "store/history/BalanceLoader.h"
#include "store/history/HistoryThread.h"

namespace {

using namespace vemar;

// The owner thread's event queue: closures posted from any thread, run when the test drains it.
class OwnerQueue {
public:
    void Post(std::function<void()> f)
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(f));
        wake_.notify_all();
    }
    // Waits for at least one closure (up to a generous limit), then runs what is queued.
    void WaitAndDrain()
    {
        std::deque<std::function<void()>> now;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::seconds(30), [this] { return !queue_.empty(); });
            now.swap(queue_);
        }
        for (auto& f : now) f();
    }
    size_t Size()
    {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
};

class BalanceLoads : public historytest::HistoryFixture {
protected:
    BalanceLoads() : scopedClock(clock) { StopHistoryWork(); }
    ~BalanceLoads() override { StopHistoryWork(); }

    void Spend(uint64_t id, double amount)
    {
        TStoreChange change;
        auto t = std::make_unique<TTransaction>();
        t->fromAccountId = 1;
        t->amountOut = amount;
        t->date = ADate::Encode(2024, 2, 1);
        db.AddEntry(std::move(t), id, 0);
    }
    std::vector<TAccount> Expected()
    {
        std::vector<TAccount> accounts;
        db.GetAccountsWithBalances(accounts, true, true, ADate::Today());
        return accounts;
    }

    FixedClock clock{CivilDay{2024, 3, 1}};
    ScopedClock scopedClock;
    OwnerQueue queue;
};

void ExpectSameBalances(const std::vector<TAccount>& got, const std::vector<TAccount>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].GetId(), expected[i].GetId());
        EXPECT_EQ(got[i].balances, expected[i].balances);
    }
}

TEST_F(BalanceLoads, ALoadReplacedMidRunDeliversOnlyTheNewestResult)
{
    for (int round = 0; round < 40; ++round) {
        std::vector<std::vector<TAccount>> delivered;
        TBalanceLoader loader([this](std::function<void()> f) { queue.Post(std::move(f)); },
                              [&delivered](std::vector<TAccount> a) { delivered.push_back(std::move(a)); });
        loader.Start(db);
        Spend(1000 + round, 10 + round); // the store changes while the first load may still read
        loader.Start(db);                // a second load while the first runs
        const std::vector<TAccount> expected = Expected();
        while (loader.Pending()) queue.WaitAndDrain();
        ASSERT_EQ(delivered.size(), 1u) << round;
        ExpectSameBalances(delivered[0], expected);
    }
}

// A first result already on its way to the owner when the second load starts is dropped.
TEST_F(BalanceLoads, AResultAlreadyPostedForASupersededLoadIsDropped)
{
    std::vector<std::vector<TAccount>> delivered;
    TBalanceLoader loader([this](std::function<void()> f) { queue.Post(std::move(f)); },
                          [&delivered](std::vector<TAccount> a) { delivered.push_back(std::move(a)); });
    loader.Start(db);
    while (queue.Size() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Spend(2000, 99);
    loader.Start(db);
    const std::vector<TAccount> expected = Expected();
    while (loader.Pending()) queue.WaitAndDrain();
    ASSERT_EQ(delivered.size(), 1u);
    ExpectSameBalances(delivered[0], expected);
}

TEST_F(BalanceLoads, NothingArrivesAfterTheLoaderIsGone)
{
    int delivered = 0;
    {
        TBalanceLoader loader([this](std::function<void()> f) { queue.Post(std::move(f)); },
                              [&delivered](std::vector<TAccount>) { ++delivered; });
        loader.Start(db);
        while (queue.Size() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    queue.WaitAndDrain();
    EXPECT_EQ(delivered, 0);
}

} // namespace
