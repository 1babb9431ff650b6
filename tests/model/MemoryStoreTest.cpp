/*
 * Runs the in-memory store through the shared store contract, then checks its own rules directly:
 * what a deletion leaves behind, how stamps advance, and which entries the current user may
 * replace or see. The adapter class owns one store and passes the contract's user and weekday
 * settings on to it.
 */
#include <gtest/gtest.h>

#include "model/Transaction.h"
#include "support/EntityStoreContract.h"
#include "support/MemoryEntryStore.h"

using namespace vemar;
using vemar::test::MemoryEntryStore;

namespace {

class MemoryStoreUnderTest : public test::StoreUnderTest {
public:
    IEntryStore& Store() override { return store_; }
    void SetCurrentUser(uint64_t user) override { store_.SetCurrentUser(user); }
    void SetFirstDayOfWeek(int8_t day) override { store_.SetFirstDayOfWeek(day); }

private:
    MemoryEntryStore store_;
};

// Every call builds a separate store, so entries from one cannot show up in another.
std::unique_ptr<test::StoreUnderTest> MakeMemoryStore() { return std::make_unique<MemoryStoreUnderTest>(); }

} // namespace

namespace vemar::test {
// The macro builds identifiers from the suite's name, which therefore cannot be qualified; hence
// the reopened namespace.
INSTANTIATE_TEST_SUITE_P(Memory, EntityStoreContract, ::testing::Values(&MakeMemoryStore));
}

TEST(MemoryEntryStore, DeletingLeavesATombstoneWithTheDeletedType)
{
    MemoryEntryStore db;
    const uint64_t id = db.StoreEntry(std::make_unique<TTransaction>(), 5);
    ASSERT_TRUE(db.DeleteEntry(tblTransactions, id));
    ASSERT_EQ(1u, db.Tombstones().count(id));
    const THeader& tomb = db.Tombstones().at(id);
    EXPECT_EQ(uint32_t{etTombstone}, tomb.type);
    // A tombstone's version field carries the type of the deleted entry, not a record version.
    EXPECT_EQ(uint32_t{etTransaction}, tomb.version);
    EXPECT_EQ(0u, tomb.size);
    EXPECT_FALSE(db.DeleteEntry(tblTransactions, id));
}

TEST(MemoryEntryStore, StampsRiseAndReadOnlyEntriesOfOthersAreRefused)
{
    MemoryEntryStore db;
    auto t = std::make_unique<TTransaction>();
    t->SetOwner(1, 0, 7);
    const uint64_t id = db.StoreEntry(std::move(t), 100);
    auto again = std::make_unique<TTransactionRecord>(*static_cast<TTransactionRecord*>(db.FindEntry(id, tblTransactions)));
    // The stamp offered, 50, is below the stored 100, so the store takes 100 + 1 = 101 and keeps
    // the id.
    EXPECT_EQ(id, db.StoreEntry(std::move(again), 50));
    EXPECT_EQ(101u, db.FindEntry(id, tblTransactions)->GetStamp());
    db.SetCurrentUser(8);
    auto other = std::make_unique<TTransaction>();
    other->SetId(id);
    // An id of 0 reports the refusal: the stored entry is read-only and belongs to user 7, while
    // user 8 is current.
    EXPECT_EQ(0u, db.StoreEntry(std::move(other), 500));
    db.SetCurrentUser(7);
    auto own = std::make_unique<TTransaction>();
    own->SetId(id);
    EXPECT_EQ(id, db.StoreEntry(std::move(own), 500));
}

TEST(MemoryEntryStore, HiddenEntriesOfOthersAreSkippedWhileSomeoneIsLoggedIn)
{
    MemoryEntryStore db;
    auto t = std::make_unique<TTransaction>();
    t->SetOwner(0, 1, 7);
    db.StoreEntry(std::move(t), 1);
    db.StoreEntry(std::make_unique<TTransaction>(), 1);
    std::vector<TBaseEntry*> seen;
    db.GetEntries(etTransaction, tblTransactions, seen);
    // With no user set, the hidden entry is listed too; later user 7, its owner, gets both and
    // user 8 only the other.
    EXPECT_EQ(2u, seen.size());
    for (uint64_t user : {7u, 8u}) {
        db.SetCurrentUser(user);
        seen.clear();
        db.GetEntries(etTransaction, tblTransactions, seen);
        EXPECT_EQ(user == 7 ? 2u : 1u, seen.size());
    }
}

TEST(MemoryEntryStore, SplitPartsInIdOrder)
{
    MemoryEntryStore db;
    for (uint64_t split : {5u, 6u, 5u}) {
        auto t = std::make_unique<TTransaction>();
        t->splitId = split;
        t->description = u"part";
        db.StoreEntry(std::move(t), 1);
    }
    std::vector<TTransaction> parts;
    db.GetSplitParts(5, parts, true);
    ASSERT_EQ(2u, parts.size());
    EXPECT_LT(parts[0].GetId(), parts[1].GetId());
    EXPECT_EQ(u"part", parts[0].description);
    // Split id 0 yields no parts, and the two left from the call before are cleared out.
    db.GetSplitParts(0, parts, false);
    EXPECT_TRUE(parts.empty());
}
