// Storing, deleting, lookups, string entries and child entries of the entry store.
#include <gtest/gtest.h>

#include "store/StoreFixtures.h"

using namespace storetest;

namespace {

// Bases are built before members and destroyed after them, so the scoped fixed clock is in place
// for the whole life of db. Time stands still unless a test calls clock.Advance.
class CoreDB : public ::testing::Test, public ClockFixture {
protected:
    TestStore db;
};

TEST_F(CoreDB, StoringANewEntryGivesItAnIdTheStampAnUndoPairAndAJournalItem)
{
    db.BeginUndoStep(ukAdd);
    // The stamp 5000 is passed on as given, while 0 would make Add use the current timestamp. With
    // no text and no tags SaveStrings has nothing to store, which is why exactly one created entry
    // and one journal item are expected below.
    const uint64_t id = db.Add(7, {}, {}, 5000);
    ASSERT_NE(0u, id);
    const TBaseEntry* stored = db.FindEntry(id, tblObjects);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(5000u, stored->GetStamp());
    EXPECT_EQ(id, stored->GetId());
    const auto& step = db.UndoSteps().at(db.UndoPosition());
    ASSERT_EQ(1u, step.createdEntries.size());
    EXPECT_EQ(std::make_pair(uint32_t{tblObjects}, id), step.createdEntries[0]);
    ASSERT_EQ(1u, db.Journal().size());
    EXPECT_EQ((TCoreDB::TAutomaticSyncItem{id, false, kItemType}), db.Journal()[0]);
    EXPECT_TRUE(db.IsModified());
}

TEST_F(CoreDB, ReplacingKeepsStampsGrowingPerEntry)
{
    const uint64_t id = db.Add(1, {}, {}, 9000);
    auto next = std::make_unique<TestItem>();
    next->SetId(id);
    // The offered stamp 5000 lies below the stored 9000, so the store must lift it to 9000 + 1 =
    // 9001. The later offer of 20000 is already above 9001 and is kept unchanged.
    EXPECT_EQ(id, db.StoreEntry(std::move(next), 5000));
    EXPECT_EQ(9001u, db.FindEntry(id, tblObjects)->GetStamp());

    auto later = std::make_unique<TestItem>();
    later->SetId(id);
    db.StoreEntry(std::move(later), 20000);
    EXPECT_EQ(20000u, db.FindEntry(id, tblObjects)->GetStamp());
}

TEST_F(CoreDB, DeletingLeavesATombstoneAboveTheEntrysStamp)
{
    // The entry is stamped a million ticks ahead of the fixed clock. A tombstone stamped with the
    // clock's time would be older than the entry it deletes, so the expected stamp is the entry's
    // own plus one.
    const uint64_t future = clock.NowTicks() + 1'000'000;
    const uint64_t id = db.Add(1, u"text", {}, future);
    ASSERT_TRUE(db.DeleteEntry(tblObjects, id));
    EXPECT_EQ(nullptr, db.FindEntry(id, tblObjects));
    const THeader& tomb = db.Tombstones().at(id);
    EXPECT_EQ(future + 1, tomb.stamp);
    EXPECT_EQ(uint32_t{etTombstone}, tomb.type);
    // In a tombstone the version field holds the type of the deleted entry, here 103, because the
    // type field itself says tombstone.
    EXPECT_EQ(kItemType, tomb.version);
    EXPECT_EQ(0u, tomb.size);

    // A second delete finds nothing and keeps the first tombstone.
    clock.Advance(5'000'000);
    // The clock has moved on, so a tombstone written anew would show a different stamp.
    EXPECT_FALSE(db.DeleteEntry(tblObjects, id));
    EXPECT_EQ(future + 1, db.Tombstones().at(id).stamp);

    // Storing the id again erases the tombstone and wins over it.
    auto again = std::make_unique<TestItem>();
    again->SetId(id);
    // The offered stamp 10 is far below the tombstone's future + 1, so the entry gets future + 2.
    // The stamp sequence of an id thus carries on through a delete.
    ASSERT_EQ(id, db.StoreEntry(std::move(again), 10));
    EXPECT_EQ(0u, db.Tombstones().count(id));
    EXPECT_EQ(future + 2, db.FindEntry(id, tblObjects)->GetStamp());
}

TEST_F(CoreDB, DeletingRemovesTextsAndChildrenBeforeTheEntry)
{
    // One text, two links and the item itself make four entries, hence four journal items and four
    // tombstones after the delete.
    const uint64_t id = db.Add(1, u"name", {501, 502});
    // The text id has to be read now, since the item is gone after the delete.
    const uint64_t textId = static_cast<TestItem*>(db.FindEntry(id, tblObjects))->textId;
    db.ClearJournal();
    db.BeginUndoStep(ukDelete);
    ASSERT_TRUE(db.DeleteEntry(tblObjects, id));
    const auto& journal = db.Journal();
    ASSERT_EQ(4u, journal.size());
    // DeleteStrings drops the text first and then sets an empty child list, so the text leads the
    // journal, the two links follow and the item comes last.
    EXPECT_EQ(textId, journal[0].id);
    EXPECT_EQ(id, journal.back().id);
    for (const auto& item : journal) EXPECT_TRUE(item.deleted);
    EXPECT_EQ(4u, db.Tombstones().size());
    EXPECT_TRUE(db.GetTable(tblChildren).empty());
    EXPECT_TRUE(db.GetTable(tblStrings).empty());
}

TEST_F(CoreDB, RefusedStoresChangeNothing)
{
    const uint64_t id = db.Add(1, u"keep");
    db.ClearJournal();
    // Another class under the same id in the same table.
    auto other = std::make_unique<TestItem>(kOtherType);
    // Types 105 and 103 share table 0, so this would replace an entry by one of another class. The
    // store answers 0 and leaves both the entry and the journal as they were.
    other->SetId(id);
    EXPECT_EQ(0u, db.StoreEntry(std::move(other), CurrentTimestamp()));
    EXPECT_EQ(kItemType, db.FindEntry(id, tblObjects)->GetType());
    EXPECT_EQ(0u, db.StoreEntry(nullptr, 1));
    EXPECT_TRUE(db.Journal().empty());
    // Ids are per table: the same id in another table is an entry of its own.
    auto movement = std::make_unique<TestItem>(kMovementType, tblTransactions);
    movement->SetId(id);
    EXPECT_EQ(id, db.StoreEntry(std::move(movement), CurrentTimestamp()));
    EXPECT_NE(nullptr, db.FindEntry(id, tblTransactions));
    EXPECT_EQ(nullptr, db.FindEntry(id, tblEvents));
    EXPECT_EQ(nullptr, db.FindEntry(0, tblObjects));
}

// Who may change and delete an entry of user A that is read-only, and what owner and flags result.
TEST_F(CoreDB, ReadOnlyAndOwnershipRules)
{
    constexpr uint64_t A = 11, B = 22;
    struct Case {
        uint64_t user;
        bool readOnly;
        bool storeAccepted;
        bool deleteAccepted;
        uint64_t ownerAfter;
        bool hiddenAfter; // the new version asks for hidden=0, readOnly=0, owner=B
    } cases[] = {
        {B, true, false, false, A, true},
        {B, false, true, true, A, true}, // B keeps A's flags
        {A, true, true, true, A, false},  // the owner takes its copy's flags
        {0, true, true, true, B, false},  // nobody logged in: as the caller set them
    };
    // Each case gets a fresh store. The item goes in before SetCurrentUser, with nobody logged in,
    // so its owner A and its flags are taken as set. SetOwner takes read-only, hidden and owner in
    // that order.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "user " << c.user << " readOnly " << c.readOnly);
        TestStore store;
        auto item = std::make_unique<TestItem>();
        item->SetOwner(c.readOnly, 1, A);
        const uint64_t id = store.StoreEntry(std::move(item), CurrentTimestamp());
        store.SetCurrentUser(c.user);
        auto change = std::make_unique<TestItem>();
        change->SetId(id);
        change->value = 99;
        change->SetOwner(0, 0, B);
        EXPECT_EQ(c.storeAccepted ? id : 0u, store.StoreEntry(std::move(change), CurrentTimestamp()));
        const TBaseEntry* stored = store.FindEntry(id, tblObjects);
        // In the refused case the ownerAfter and hiddenAfter columns are not compared.
        if (c.storeAccepted) {
            EXPECT_EQ(c.ownerAfter, stored->GetOwner());
            EXPECT_EQ(c.hiddenAfter, stored->IsHidden());
        }
        // The delete acts on whatever the store above left behind: the untouched read-only entry
        // in the first case, the changed one in the others.
        EXPECT_EQ(c.deleteAccepted, store.DeleteEntry(tblObjects, id));
    }
}

TEST_F(CoreDB, GetEntriesHidesOnlyOtherUsersHiddenEntries)
{
    // The parameters are ordered owner, hidden, readOnly, unlike those of SetOwner. The entries
    // are stored before a user is set, so owners 5 and 6 are kept.
    auto add = [&](uint64_t owner, bool hidden, bool readOnly) {
        auto item = std::make_unique<TestItem>();
        item->SetOwner(readOnly, hidden, owner);
        return db.StoreEntry(std::move(item), CurrentTimestamp());
    };
    const uint64_t mineHidden = add(5, true, false);
    const uint64_t othersHidden = add(6, true, false);
    const uint64_t othersReadOnly = add(6, false, true);
    db.Add(0, {}, {}, 0, kOtherType);

    std::vector<TBaseEntry*> all;
    db.GetEntries(kItemType, tblObjects, all);
    // With nobody logged in, hidden entries are listed too. The fourth entry is left out only
    // because of its type.
    EXPECT_EQ(3u, all.size());

    db.SetCurrentUser(5);
    TBaseEntry* marker = nullptr;
    // The list starts with one null element, so a result of three means two visible entries: user
    // 5's own hidden one and the read-only one of user 6.
    std::vector<TBaseEntry*> seen{marker};
    ASSERT_TRUE(db.GetEntries(kItemType, tblObjects, seen));
    ASSERT_EQ(3u, seen.size()); // appended after what the list held
    EXPECT_EQ(mineHidden, seen[1]->GetId());
    EXPECT_EQ(othersReadOnly, seen[2]->GetId());
    (void)othersHidden;
}

TEST_F(CoreDB, GetEntriesFollowsEveryChangeOfTheObjectsTable)
{
    // Queries the store afresh on each call and compares every pointer with FindEntry. A listing
    // kept from before a change would show up as a wrong id list or as a pointer to a replaced
    // entry.
    const auto ids = [&] {
        std::vector<TBaseEntry*> found;
        db.GetEntries(kItemType, tblObjects, found);
        std::vector<uint64_t> out;
        for (TBaseEntry* e : found) {
            EXPECT_EQ(db.FindEntry(e->GetId(), tblObjects), e); // the entry stored now, not one it replaced
            out.push_back(e->GetId());
        }
        return out;
    };
    const uint64_t a = db.Add(1);
    const uint64_t b = db.Add(2);
    db.Add(3, {}, {}, 0, kOtherType);
    EXPECT_EQ((std::vector<uint64_t>{a, b}), ids());
    EXPECT_EQ((std::vector<uint64_t>{a, b}), ids()); // read again unchanged

    // The copy has the same id but is a new object, so the id list stays equal while the pointer
    // behind a must change.
    db.StoreEntry(db.Copy(a), CurrentTimestamp()); // replaced by a new entry
    EXPECT_EQ((std::vector<uint64_t>{a, b}), ids());
    db.BeginUndoStep(ukDelete);
    ASSERT_TRUE(db.DeleteEntry(tblObjects, b));
    EXPECT_EQ((std::vector<uint64_t>{a}), ids());
    // The undone delete must bring b back under its old id and in its old place after a.
    db.Undo();
    EXPECT_EQ((std::vector<uint64_t>{a, b}), ids());
    const uint64_t c = db.Add(4);
    EXPECT_EQ((std::vector<uint64_t>{a, b, c}), ids());
    db.ClearDatabase();
    EXPECT_TRUE(ids().empty());
}

TEST_F(CoreDB, AFailedLoadLeavesNoObjectsToList)
{
    // An observer reads the objects as the load ends, before the failed load empties the tables.
    struct Reader : ITableObserver {
        TestStore* db = nullptr;
        size_t seen = 0;
        void EntryChanged(uint32_t, const TBaseEntry*, const TBaseEntry*) override {}
        void TablesReset() override {}
        void LoadEnded(bool) override
        {
            std::vector<TBaseEntry*> found;
            db->GetEntries(kItemType, tblObjects, found);
            seen = found.size();
        }
    } reader;
    TestStore other;
    other.Add(1);
    other.Add(2);
    other.Add(3);
    std::vector<uint8_t> bytes = other.Stream();
    bytes.resize(bytes.size() - 3); // the last record cut short
    reader.db = &db;
    db.AddTableObserver(&reader);
    EXPECT_FALSE(db.Load(bytes));
    // Two whole records had been read when LoadEnded ran, so the observer's query lists two
    // objects. That listing must not survive the emptying of the tables, which the query after the
    // load checks.
    EXPECT_EQ(2u, reader.seen);
    std::vector<TBaseEntry*> after;
    db.GetEntries(kItemType, tblObjects, after);
    EXPECT_TRUE(after.empty());
    // The reader is a local and db outlives it, so it must be unregistered before the test body
    // ends.
    db.RemoveTableObserver(&reader);
}

TEST_F(CoreDB, StringEntries)
{
    db.SetCurrentUser(3);
    const uint64_t id = db.SetString(0, u"abc");
    ASSERT_NE(0u, id);
    auto* entry = static_cast<TStringEntry*>(db.FindEntry(id, tblStrings));
    EXPECT_EQ(3u, entry->GetOwner());
    OutputStream out;
    out.CreateMemory();
    entry->WriteHeader(out);
    const THeader written = THeader::Decode(out.Bytes().data());
    EXPECT_EQ(3u, written.version);
    // Three UTF-16 units of two bytes each make 6; no terminator is counted.
    EXPECT_EQ(6u, written.size);

    const uint64_t before = entry->GetStamp();
    db.BeginUndoStep(ukEdit);
    EXPECT_EQ(id, db.SetString(id, u"changed"));
    // The fixed clock has not moved since the first store, yet the stamp has to rise.
    EXPECT_GT(db.FindEntry(id, tblStrings)->GetStamp(), before);
    // The undo step keeps the replaced text, so there is one previous version.
    EXPECT_EQ(1u, db.UndoSteps().at(db.UndoPosition()).previousVersions.size());

    // The same text again keeps the entry as it is.
    const uint64_t changedStamp = db.FindEntry(id, tblStrings)->GetStamp();
    const size_t journalBefore = db.Journal().size();
    // Moving the clock makes an unwanted second store visible as a newer stamp.
    clock.Advance(100);
    EXPECT_EQ(id, db.SetString(id, u"changed"));
    EXPECT_EQ(changedStamp, db.FindEntry(id, tblStrings)->GetStamp());
    EXPECT_EQ(journalBefore, db.Journal().size());

    std::u16string text = u"stale";
    // The zero character sits in the middle of 1000 units, so a reader that stopped there would
    // return only 500. The stale content must be replaced as well.
    std::u16string withNul(1000, u'x');
    withNul[500] = u'\0';
    const uint64_t nulId = db.SetString(0, withNul);
    EXPECT_TRUE(db.GetString(nulId, text));
    EXPECT_EQ(withNul, text);

    // Setting an empty text deletes the string entry and returns 0, the id that stands for no
    // text. With id 0 there is nothing to delete, so the journal must not grow.
    EXPECT_EQ(0u, db.SetString(id, u""));
    EXPECT_EQ(1u, db.Tombstones().count(id));
    const size_t journalSize = db.Journal().size();
    EXPECT_EQ(0u, db.SetString(0, u""));
    EXPECT_EQ(journalSize, db.Journal().size());
    // The variable still holds the 1000 units read above, so the check for emptiness shows that a
    // failed lookup clears its output.
    EXPECT_FALSE(db.GetString(0, text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(db.GetString(id, text));
}

TEST_F(CoreDB, AddEntryCopiesTextsIntoNewStringEntries)
{
    const uint64_t id = db.Add(1, u"original");
    auto copy = db.Copy(id);
    const uint64_t oldText = copy->textId;
    // The copy still carries the original's textId. Adding it must create a string entry of its
    // own, otherwise both items would share one text and deleting or editing either would affect
    // the other.
    const uint64_t copyId = db.AddEntry(std::move(copy), 0, CurrentTimestamp());
    ASSERT_NE(0u, copyId);
    EXPECT_NE(id, copyId);
    auto readBack = db.Copy(copyId);
    EXPECT_NE(oldText, readBack->textId);
    EXPECT_EQ(u"original", readBack->text);
    EXPECT_TRUE(db.EntryExists(oldText, tblStrings));
}

TEST_F(CoreDB, ChildEntriesKeepTheirIdsInOrderAndLeaveUnchangedOnesAlone)
{
    const uint64_t owner = db.Add(1, {}, {10, 20, 30});
    // Reads the links back as pairs of id and tag in the order the store lists them, so one
    // comparison covers both identity and content.
    auto links = [&] {
        std::vector<TBaseEntry*> out;
        db.GetChildEntries(owner, kLinkType, out);
        std::vector<std::pair<uint64_t, uint64_t>> r; // id, tag
        for (auto* e : out) r.emplace_back(e->GetId(), static_cast<TestLink*>(e)->Tag());
        return r;
    };
    // Works on a copy that has its text and tags loaded, replaces the tags and stores it. The
    // clock moves by 100 each time, so a link that is stored without need gets a newer stamp.
    auto store = [&](std::vector<uint64_t> tags) {
        auto item = db.Copy(owner);
        item->tags = std::move(tags);
        clock.Advance(100);
        db.StoreEntry(std::move(item), CurrentTimestamp());
    };
    const auto first = links();
    ASSERT_EQ(3u, first.size());
    EXPECT_LT(first[0].first, first[1].first);
    EXPECT_LT(first[1].first, first[2].first);
    std::map<uint64_t, uint64_t> stampOf;
    for (const auto& [id, tag] : first) stampOf[id] = db.FindEntry(id, tblChildren)->GetStamp();

    // The same tags again: no link is stored again, none gets a journal item.
    db.ClearJournal();
    store({10, 20, 30});
    for (const auto& [id, tag] : links()) EXPECT_EQ(stampOf[id], db.FindEntry(id, tblChildren)->GetStamp());
    // The item itself is stored again, so the journal is searched by type rather than expected to
    // be empty.
    for (const auto& item : db.Journal()) EXPECT_NE(kLinkType, item.type);

    // One tag changed: only its link is stored again, in place.
    store({10, 25, 30});
    auto now = links();
    ASSERT_EQ(3u, now.size());
    EXPECT_EQ(first[0], now[0]);
    // The second link keeps its id and changes its tag from 20 to 25.
    EXPECT_EQ((std::pair<uint64_t, uint64_t>{first[1].first, 25}), now[1]);
    EXPECT_EQ(first[2], now[2]);
    EXPECT_EQ(stampOf[first[0].first], db.FindEntry(first[0].first, tblChildren)->GetStamp());
    EXPECT_GT(db.FindEntry(first[1].first, tblChildren)->GetStamp(), stampOf[first[1].first]);
    EXPECT_EQ(stampOf[first[2].first], db.FindEntry(first[2].first, tblChildren)->GetStamp());

    // One tag fewer: the others keep their links untouched, the removed one's link is deleted.
    store({10, 30});
    // Links are matched by tag, not by position. Going from 10, 25, 30 to 10, 30 must delete the
    // middle link and leave the third alone; matching by position would write 30 into the second
    // link and delete the third.
    now = links();
    ASSERT_EQ(2u, now.size());
    EXPECT_EQ(first[0], now[0]);
    EXPECT_EQ(first[2], now[1]);
    EXPECT_EQ(stampOf[first[2].first], db.FindEntry(first[2].first, tblChildren)->GetStamp());
    EXPECT_EQ(1u, db.Tombstones().count(first[1].first));

    // One tag more at the end: a new link after the stored ones.
    store({10, 30, 50});
    now = links();
    ASSERT_EQ(3u, now.size());
    EXPECT_EQ(first[0], now[0]);
    EXPECT_EQ(first[2], now[1]);
    EXPECT_EQ(50u, now[2].second);
    // LoadStrings rebuilds the tag list in listing order, so a link added at the end needs an id
    // above those already stored.
    EXPECT_GT(now[2].first, first[2].first);

    // An empty list deletes every child of the owner.
    store({});
    EXPECT_TRUE(links().empty());
    std::vector<TBaseEntry*> none;
    EXPECT_FALSE(db.GetChildEntries(0, kLinkType, none));
}

TEST_F(CoreDB, ChildIndexFollowsEveryChangeOfTableThree)
{
    const uint64_t a = db.Add(1, {}, {1, 2});
    const uint64_t b = db.Add(2, {}, {3});
    db.BeginUndoStep(ukDelete);
    db.DeleteEntry(tblObjects, a);
    std::vector<TBaseEntry*> out;
    db.GetChildEntries(a, kLinkType, out);
    EXPECT_TRUE(out.empty());
    db.Undo();
    // The undo restores both links, and the lookup by owner must find them again.
    db.GetChildEntries(a, kLinkType, out);
    EXPECT_EQ(2u, out.size());
    // Loading fills the child table by another route than StoreEntry. Copy reads tags through
    // GetChildEntries, so correct tags in the other store show that its children can be found by
    // owner after a load.
    const auto stream = db.Stream();
    TestStore other;
    ASSERT_TRUE(other.Load(stream));
    EXPECT_EQ((std::vector<uint64_t>{3}), other.Copy(b)->tags);
    EXPECT_EQ((std::vector<uint64_t>{1, 2}), other.Copy(a)->tags);
}

TEST_F(CoreDB, ClearDatabaseEmptiesEverything)
{
    db.BeginUndoStep(ukAdd);
    const uint64_t id = db.Add(1, u"x", {4});
    // The delete leaves tombstones for the item, its text and its link, so there are some to clear
    // along with the journal and the undo step.
    db.DeleteEntry(tblObjects, id);
    db.SetCurrentUser(4);
    db.FixedTexts()[1] = {5, 6};
    db.Header().databaseId = 77;
    db.ClearDatabase();
    for (uint32_t t = 0; t < tblCount; ++t) EXPECT_TRUE(db.GetTable(t).empty());
    EXPECT_TRUE(db.Tombstones().empty());
    EXPECT_TRUE(db.Journal().empty());
    EXPECT_TRUE(db.UndoSteps().empty());
    EXPECT_EQ(0u, db.UndoPosition());
    EXPECT_EQ(0u, db.CurrentUser());
    EXPECT_EQ(0u, db.FixedTexts()[1].id);
    EXPECT_EQ(FileHeaderRecord::Default(), db.Header());
    // The id counter starts over too, as in a new store.
    EXPECT_EQ(0u, db.Ids().LastId());
}

} // namespace

namespace {

struct CountingObserver : ITableObserver {
    int inserted = 0, replaced = 0, removed = 0, resets = 0;
    // A null before means an insert and a null after a removal; with both set, one entry replaced
    // another.
    void EntryChanged(uint32_t, const TBaseEntry* before, const TBaseEntry* after) override
    {
        if (!before) ++inserted;
        else if (!after) ++removed;
        else ++replaced;
    }
    void TablesReset() override { ++resets; }
};

TEST_F(CoreDB, ObserversHearOfEveryChangeAndOfALoadOnce)
{
    CountingObserver observer;
    db.AddTableObserver(&observer);
    db.BeginUndoStep(ukAdd);
    const uint64_t id = db.Add(1, u"text"); // the text, then the item
    EXPECT_EQ(2, observer.inserted);
    db.StoreEntry(db.Copy(id), CurrentTimestamp());
    EXPECT_EQ(1, observer.replaced); // the item; its unchanged text is not stored again
    // The replacement belongs to the same undo step as the two inserts, so a single undo removes
    // both text and item instead of bringing back the first version.
    db.Undo();
    EXPECT_EQ(2, observer.removed);

    TestStore other;
    other.Add(5, u"x");
    // Only the counters are reset; the object keeps its address and stays registered with db.
    observer = {};
    ASSERT_TRUE(db.Load(other.Stream()));
    // The loaded stream holds an item and its text, yet no insert is reported for them, only one
    // reset. An observer with state of its own has to rebuild it from the tables at that point.
    EXPECT_EQ(0, observer.inserted);
    EXPECT_EQ(1, observer.resets);
    db.RemoveTableObserver(&observer);
    db.Add(2);
    // After its removal the observer must not hear of the new item.
    EXPECT_EQ(0, observer.inserted);
}

} // namespace

namespace {

TEST_F(CoreDB, AProjectedOccurrenceBeingEnteredGetsARealId)
{
    auto projected = std::make_unique<TestItem>();
    const uint64_t transient = NewTransientId();
    projected->SetId(transient);
    // A transient id must not end up in the tables, so the store assigns a new one and returns it.
    // Callers have to go on with the returned id, as the old one finds nothing.
    const uint64_t id = db.StoreEntry(std::move(projected), CurrentTimestamp());
    ASSERT_NE(0u, id);
    EXPECT_FALSE(IsTransientId(id));
    EXPECT_EQ(nullptr, db.FindEntry(transient, tblObjects));
    EXPECT_NE(nullptr, db.FindEntry(id, tblObjects));
}

} // namespace
