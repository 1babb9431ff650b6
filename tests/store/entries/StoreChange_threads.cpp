#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <random>
#include <thread>

#include "tests/store/history/HistoryFixture.h"
#include "model/ByteStreams.h"
#include "model/Split.h"
#include "store/history/HistoryThread.h"
#include "store/entries/StoreLock.h"

using namespace vemar;

namespace {

// Whether a reader on another thread would have to wait for the store lock right now.
bool ReaderWouldWait()
{
    return std::async(std::launch::async, [] {
               if (!StoreLock().try_lock_shared())
                   return true;
               StoreLock().unlock_shared();
               return false;
           }).get();
}

// Asks, at every change the store reports, whether a reader is kept out.
struct LockProbe : ITableObserver {
    int changes = 0;
    int unlocked = 0;
    void EntryChanged(uint32_t, const TBaseEntry*, const TBaseEntry*) override { Probe(); }
    void TablesReset() override { Probe(); }
    void Probe()
    {
        ++changes;
        if (!ReaderWouldWait())
            ++unlocked;
    }
};

class StoreChangeTest : public historytest::HistoryFixture {
protected:
    StoreChangeTest() { StopHistoryWork(); }
    ~StoreChangeTest() override { StopHistoryWork(); }

    std::unique_ptr<TTransaction> NewTransaction(uint64_t id, double amount)
    {
        auto t = std::make_unique<TTransaction>();
        t->SetId(id);
        t->description = u"Groceries";
        t->fromAccountId = 1;
        t->amountOut = amount;
        t->date = ADate::Encode(2024, 2, 1);
        return t;
    }

    // Entries of another copy of the file, merged in as a stream.
    std::vector<uint8_t> OtherCopy(uint64_t firstId, int count)
    {
        historytest::HistoryDB other;
        for (int i = 0; i < count; ++i)
            other.AddEntry(NewTransaction(0, 2), firstId + static_cast<uint64_t>(i), 5);
        OutputStream out;
        out.CreateMemory();
        EXPECT_TRUE(other.SaveEntries(out));
        return out.TakeBytes();
    }

    void Merge(const std::vector<uint8_t>& bytes)
    {
        InputStream in;
        in.Attach(bytes);
        EXPECT_TRUE(db.LoadEntries(in));
    }
};

// Every kind of change holds the store lock for readers while it changes the tables, with no guard
// taken by the caller, and lets go of it afterwards (nested changes included).
TEST_F(StoreChangeTest, EveryChangeKeepsReadersOutWhileItRuns)
{
    Account(1);
    LockProbe probe;
    db.AddTableObserver(&probe);
    const auto merged = OtherCopy(900, 3);
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"add", [&] { db.BeginUndoStep(ukAdd); db.AddEntry(NewTransaction(0, 4), 500, 1); }},
        {"edit", [&] { db.BeginUndoStep(ukEdit); db.StoreEntry(NewTransaction(500, 6), 2); }},
        {"set string", [&] { db.SetString(0, u"Note"); }},
        {"delete", [&] { db.BeginUndoStep(ukDelete); db.DeleteEntry(tblTransactions, 500); }},
        {"undo", [&] { db.Undo(); }},
        {"redo", [&] { db.Redo(); }},
        {"merge", [&] { Merge(merged); }},
        {"clear", [&] { db.ClearDatabase(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        const int before = probe.changes;
        step();
        EXPECT_GT(probe.changes, before);
        EXPECT_EQ(probe.unlocked, 0);
        EXPECT_FALSE(ReaderWouldWait());
    }
    db.RemoveTableObserver(&probe);
}

// A reader under the shared lock and accounts workers run while the user interface thread adds,
// edits, deletes, undoes, redoes and merges without any guard of its own; ThreadSanitizer watches.
TEST_F(StoreChangeTest, ReadersBesideUnguardedChanges)
{
    Account(1);
    Account(2);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            std::shared_lock lock(StoreLock());
            double sum = 0;
            for (const auto& [id, entry] : db.GetTable(tblTransactions))
                if (const auto* t = dynamic_cast<const TTransactionRecord*>(entry.get()))
                    sum += t->amountOut;
            std::vector<TAccount> accounts;
            db.GetAccountsWithBalances(accounts, true, true, ADate::Encode(2024, 3, 1));
            EXPECT_GE(sum, 0);
            ++reads;
        }
    });

    std::mt19937 random(7);
    std::shared_ptr<TAccountsLoadThread> worker;
    for (int step = 0; step < 400; ++step) {
        const uint64_t id = 1000 + random() % 60;
        switch (random() % 6) {
        case 0:
            db.BeginUndoStep(ukDelete);
            db.DeleteEntry(tblTransactions, id);
            break;
        case 1:
            db.Undo();
            break;
        case 2:
            db.Redo();
            break;
        case 3:
            db.BeginUndoStep(ukEdit);
            db.StoreEntry(NewTransaction(id, 1 + random() % 9), static_cast<uint64_t>(step) + 10);
            break;
        default:
            db.BeginUndoStep(ukAdd);
            db.AddEntry(NewTransaction(0, 1 + random() % 9), id, static_cast<uint64_t>(step) + 10);
            break;
        }
        if (step % 50 == 0)
            Merge(OtherCopy(5000 + static_cast<uint64_t>(step), 5));
        if (step % 40 == 0) {
            if (worker)
                worker->Cancel();
            worker = TAccountsLoadThread::Start(db, [](std::vector<TAccount>) {});
        }
    }
    if (worker)
        worker->Join();
    stop = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
}

// Operations that make several changes are one change to a reader: storing or deleting a split,
// deleting an account, setting a rate. Each begins exactly one change of the store.
TEST_F(StoreChangeTest, EachCompoundOperationIsOneChange)
{
    Account(1);
    Account(2);
    auto split = [] {
        TSplit s;
        s.accountId = 1;
        s.date = ADate::Encode(2024, 2, 1);
        for (double amount : {10.0, 20.0, 30.0}) {
            TTransaction part;
            part.fromAccountId = 1;
            part.amountOut = amount;
            s.lines.push_back(part);
        }
        return s;
    };
    auto lastSplit = [&] {
        std::vector<TBaseEntry*> splits;
        db.GetEntries(etSplit, tblObjects, splits);
        return splits.empty() ? 0 : splits.back()->GetId();
    };
    db.AddEntry(NewTransaction(0, 4), 700, 1);
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"store a split", [&] { TSplit s = split(); EXPECT_TRUE(db.StoreSplit(s)); }},
        {"store it again changed", [&] {
             TSplit s(dynamic_cast<const TSplit&>(*db.FindEntry(lastSplit(), tblObjects)));
             db.GetSplitParts(s.GetId(), s.lines, true);
             s.lines.pop_back();
             s.lines[0].amountOut = 11;
             EXPECT_TRUE(db.StoreSplit(s));
         }},
        {"delete the split", [&] { EXPECT_TRUE(db.DeleteTransaction(lastSplit())); }},
        {"delete an account", [&] { EXPECT_TRUE(db.DeleteAccount(1)); }},
        {"set a rate", [&] { EXPECT_TRUE(db.SetExRate(100, 101, 1.5)); }},
        {"set it again", [&] { EXPECT_TRUE(db.SetExRate(101, 100, 2.0)); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        const uint64_t before = TStoreChange::Begun();
        operation();
        EXPECT_EQ(TStoreChange::Begun(), before + 1);
    }
}

// A reader under the shared lock checks that every split it sees has all its parts, while the user
// interface thread stores, changes and deletes splits; ThreadSanitizer watches. The writer waits for
// a read before it starts and after every round, so that the reads fall between and into the
// changes however the threads are scheduled.
TEST_F(StoreChangeTest, AReaderNeverSeesASplitHalfStored)
{
    Account(1);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            std::shared_lock lock(StoreLock());
            std::map<uint64_t, double> sums;
            for (const auto& [id, entry] : db.GetTable(tblTransactions))
                if (const auto* t = dynamic_cast<const TTransactionRecord*>(entry.get()); t && t->splitId != 0)
                    sums[t->splitId] += t->amountOut;
            for (const auto& [id, entry] : db.GetTable(tblObjects))
                if (entry->GetType() == etSplit && sums[id] != 60.0)
                    ++torn;
            ++reads;
        }
    });
    const auto waitForARead = [&reads](int after) {
        while (reads.load() <= after)
            std::this_thread::yield();
    };
    waitForARead(0);
    for (int round = 0; round < 300; ++round) {
        const int readsBefore = reads.load();
        TSplit s;
        s.accountId = 1;
        for (double amount : {10.0, 20.0, 30.0}) {
            TTransaction part;
            part.fromAccountId = 1;
            part.amountOut = amount;
            s.lines.push_back(part);
        }
        db.BeginUndoStep(ukAdd);
        ASSERT_TRUE(db.StoreSplit(s));
        if (round % 2 == 0) {
            std::vector<TBaseEntry*> splits;
            db.GetEntries(etSplit, tblObjects, splits);
            db.BeginUndoStep(ukDelete);
            db.DeleteTransaction(splits.front()->GetId());
        }
        waitForARead(readsBefore);
    }
    stop = true;
    reader.join();
    EXPECT_GT(reads.load(), 300);
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
