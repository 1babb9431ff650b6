// Each user's order and expanded state of tree nodes.
#include <gtest/gtest.h>

#include "model/Clock.h"
#include "model/SortOrder.h"
#include "store/entries/VemarDB.h"

using namespace vemar;

namespace {

// Checks that the store keeps one etSortOrder record per user and tree node, holding an index and
// an expanded flag. SetSortOrder and GetSortOrder work for the current user, while Records lists a
// node's records of all users, so the tests can compare ids, stamps and counts. LogIn must clear
// the sort cache after the switch.
class SortOrderStore : public TVemarDB {
public:
    void LogIn(uint64_t user)
    {
        SetCurrentUser(user);
        ClearSortCache();
    }
    std::vector<TBaseEntry*> Records(uint64_t node)
    {
        std::vector<TBaseEntry*> out;
        GetChildEntries(node, etSortOrder, out);
        return out;
    }
};

class SortOrder : public ::testing::Test {
protected:
    // The order of these members matters: scoped refers to clock, and db comes last, so the fixed
    // clock is in place for the store's whole life.
    FixedClock clock{CivilDay{2026, 1, 5}, 17'670'000'000'000ull};
    ScopedClock scoped{clock};
    SortOrderStore db;
    static constexpr uint64_t kNode = 4242;
};

TEST_F(SortOrder, WithoutARecordTheCallersDefaultsStay)
{
    // Both start values are non-zero, so a lookup that reset them to zero would fail the test.
    uint32_t index = 7;
    uint8_t expanded = 1;
    db.GetSortOrder(kNode, index, expanded);
    EXPECT_EQ(7u, index);
    EXPECT_EQ(1, expanded);
}

TEST_F(SortOrder, EachUserKeepsAnOwnRecord)
{
    db.SetSortOrder(kNode, 3, 0); // the administrator
    db.LogIn(9);
    db.SetSortOrder(kNode, 5, 1);
    uint32_t index = 0;
    uint8_t expanded = 0;
    db.GetSortOrder(kNode, index, expanded);
    EXPECT_EQ(5u, index);
    EXPECT_EQ(1, expanded);
    db.LogIn(0);
    db.GetSortOrder(kNode, index, expanded);
    EXPECT_EQ(3u, index);
    EXPECT_EQ(0, expanded);
    EXPECT_EQ(2u, db.Records(kNode).size());
    for (TBaseEntry* record : db.Records(kNode)) {
        // The record written by user 9 has owner 0 as well; its user is kept in the record's own
        // userId.
        EXPECT_EQ(0u, record->GetOwner());
        EXPECT_FALSE(record->IsHidden());
    }
}

TEST_F(SortOrder, ChangesAreJournalledButNotUndoable)
{
    db.BeginUndoStep(ukAdd);
    db.SetString(0, u"the user's own step");
    db.SetSortOrder(kNode, 1, 1);
    const uint64_t id = db.Records(kNode).at(0)->GetId();
    const uint64_t stamp = db.Records(kNode).at(0)->GetStamp();
    db.SetSortOrder(kNode, 2, 0);
    ASSERT_EQ(1u, db.Records(kNode).size());
    EXPECT_EQ(id, db.Records(kNode)[0]->GetId());
    // The clock stands still between the two calls, so the larger stamp has to come from the store
    // and not from time passing.
    EXPECT_GT(db.Records(kNode)[0]->GetStamp(), stamp);
    EXPECT_EQ(uint32_t{ukAdd}, db.GetUndoKind());
    EXPECT_EQ(uint32_t{ukNone}, db.GetRedoKind());
    db.Undo();
    ASSERT_EQ(1u, db.Records(kNode).size());
    // Undo took back the string step, yet the index stays at 2, the value set last.
    EXPECT_EQ(2u, static_cast<TSortOrder*>(db.Records(kNode)[0])->index);
    int journalled = 0;
    for (const auto& item : db.Journal()) journalled += item.type == etSortOrder;
    // One entry for creating the record with index 1 and one for updating it to index 2.
    EXPECT_EQ(2, journalled);
}

TEST_F(SortOrder, TheRedoHistorySurvivesAndAnUnchangedRecordIsNotStoredAgain)
{
    db.BeginUndoStep(ukAdd);
    db.SetString(0, u"undone, then redone");
    db.Undo();
    ASSERT_EQ(uint32_t{ukAdd}, db.GetRedoKind());
    db.SetSortOrder(kNode, 4, 1);
    db.SetSortOrder(kNode + 1, 5, 0);
    EXPECT_EQ(uint32_t{ukAdd}, db.GetRedoKind());
    EXPECT_EQ(uint32_t{ukNone}, db.GetUndoKind());

    // Clearing the flag first makes it show whether the repeated call below, with the same 4 and
    // 1, stores anything.
    db.SetModified(false);
    const size_t journal = db.Journal().size();
    const uint64_t stamp = db.Records(kNode).at(0)->GetStamp();
    db.SetSortOrder(kNode, 4, 1);
    EXPECT_FALSE(db.IsModified());
    EXPECT_EQ(journal, db.Journal().size());
    EXPECT_EQ(stamp, db.Records(kNode).at(0)->GetStamp());
    db.Redo();
    EXPECT_EQ(uint32_t{ukAdd}, db.GetUndoKind());
}

TEST_F(SortOrder, TwoRecordsOfOneUserFromTwoCopies_TheOlderIsUpdatedTheNewerDeleted)
{
    for (uint32_t i = 0; i < 2; ++i) {
        auto record = std::make_unique<TSortOrder>();
        record->userId = 0;
        record->ownerEntryId = kNode;
        record->index = 10 + i;
        // Moving the clock gives the second record, with index 11, a later stamp than the first,
        // with index 10.
        clock.Advance(10);
        db.AddEntry(std::move(record), 0, CurrentTimestamp());
    }
    const auto before = db.Records(kNode);
    ASSERT_EQ(2u, before.size());
    const uint64_t older = before[0]->GetId(), newer = before[1]->GetId();
    uint32_t index = 0;
    uint8_t expanded = 0;
    db.GetSortOrder(kNode, index, expanded);
    EXPECT_EQ(10u, index);
    db.SetSortOrder(kNode, 20, 1);
    const auto after = db.Records(kNode);
    ASSERT_EQ(1u, after.size());
    EXPECT_EQ(older, after[0]->GetId());
    // The duplicate leaves a tombstone under its id, while the older record keeps its id and takes
    // index 20.
    EXPECT_EQ(1u, db.Tombstones().count(newer));
    db.GetSortOrder(kNode, index, expanded);
    EXPECT_EQ(20u, index);
    std::vector<TSortOrder> all;
    db.GetSortOrders(all, false);
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(20u, all[0].index);
}

} // namespace
