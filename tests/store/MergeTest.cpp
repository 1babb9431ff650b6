// The entry stream: writing, reading, the merge rule, damaged streams and two copies converging.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "store/StoreFixtures.h"

using namespace storetest;

namespace {

class Merge : public ::testing::Test, public ClockFixture {
protected:
    TestStore db;
};

// Little builders of raw records.
void AppendHeader(std::vector<uint8_t>& out, const THeader& h)
{
    const auto bytes = h.Encode();
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A well-formed version 1 record: a header announcing 16 bytes, then the value in the first 8 and
// zeros in the other 8. The stamp is given outright instead of coming from the clock, so tests can
// place it before, at or after a stored one.
void AppendItem(std::vector<uint8_t>& out, uint64_t id, uint64_t stamp, uint64_t value, uint32_t type = kItemType)
{
    THeader h;
    h.id = id;
    h.stamp = stamp;
    h.type = type;
    h.version = 1;
    h.size = 16;
    AppendHeader(out, h);
    uint8_t body[16] = {};
    PutU64(body, value);
    out.insert(out.end(), body, body + 16);
}

// A tombstone has no body; its version field carries the type of the deleted entry, which the
// merge compares with the type of what is stored.
void AppendTombstone(std::vector<uint8_t>& out, uint64_t id, uint64_t stamp, uint32_t deletedType = kItemType)
{
    THeader h;
    h.id = id;
    h.stamp = stamp;
    h.type = etTombstone;
    h.version = deletedType;
    AppendHeader(out, h);
}

// Gives 0 for a missing entry as well as for a stored 0, so tests that must tell these apart use
// other values, such as 11 and 22.
uint64_t ValueOf(TestStore& store, uint64_t id)
{
    auto* item = static_cast<TestItem*>(store.FindEntry(id, tblObjects));
    return item ? item->value : 0;
}

TEST_F(Merge, AStreamRebuildsTheSameStoreAndLoadingItTwiceChangesNothing)
{
    const uint64_t a = db.Add(1, u"first", {3, 4});
    // This type is kept in the transactions table, so the stream has to cover both tables.
    db.Add(2, u"second", {}, 0, kMovementType);
    const uint64_t gone = db.Add(3, u"gone", {5});
    db.DeleteEntry(tblObjects, gone);
    ASSERT_EQ(1u, db.GetTable(tblTransactions).size());
    const auto stream = db.Stream();

    TestStore copy;
    ASSERT_TRUE(copy.Load(stream));
    // Comparing the bytes of two streams compares the whole stored state at once, ids and stamps
    // included.
    EXPECT_EQ(stream, copy.Stream());
    EXPECT_EQ(u"first", copy.Copy(a)->text);
    EXPECT_EQ(db.Tombstones(), copy.Tombstones());
    EXPECT_TRUE(copy.Journal().empty());
    EXPECT_TRUE(copy.UndoSteps().empty());

    // The first load counts as a change. Clearing the mark shows that the second, whose records
    // all carry the stamps already held, changes nothing.
    copy.SetModified(false);
    ASSERT_TRUE(copy.Load(stream));
    EXPECT_EQ(stream, copy.Stream());
    EXPECT_FALSE(copy.IsModified());

    TestStore empty;
    ASSERT_TRUE(empty.Load({}));
    EXPECT_TRUE(empty.Stream().empty());
}

// Hands a stream over in pieces of 1, 2, 3, ... bytes, so that headers and blocks straddle them.
class PiecesSource : public IEntrySource {
public:
    PiecesSource(std::vector<uint8_t> bytes, bool sound) : bytes_(std::move(bytes)), sound_(sound) {}
    // An empty piece means the end. The span points into bytes_, so it is valid as long as this
    // source lives.
    std::span<const uint8_t> NextPiece() override
    {
        // The sizes run from 1 to 53 and start over: the first call gives 1 byte, the 53rd gives
        // 53, the 54th gives 1 again. The minimum cuts the last piece to what is left, and to 0
        // after that.
        const size_t n = std::min(next_++ % 53 + 1, bytes_.size() - at_);
        const std::span<const uint8_t> piece(bytes_.data() + at_, n);
        at_ += n;
        return piece;
    }
    // The verdict is independent of the bytes, so a complete and well-formed stream can still be
    // reported as unsound at its end.
    bool EndedSoundly() const override { return sound_; }

private:
    std::vector<uint8_t> bytes_;
    bool sound_;
    size_t at_ = 0;
    size_t next_ = 0;
};

TEST_F(Merge, AStreamInPiecesLoadsLikeAWholeOneAndAnUnsoundSourceChangesNothing)
{
    // Texts of 0 to 39 characters make blocks of many lengths, so piece borders fall at many
    // different places within records.
    for (int i = 0; i < 40; ++i) db.Add(static_cast<uint64_t>(i), std::u16string(static_cast<size_t>(i), u'x'), {7});
    db.DeleteEntry(tblObjects, db.Add(99, u"gone"));
    const auto stream = db.Stream();

    TestStore copy;
    PiecesSource pieces(stream, true);
    ASSERT_TRUE(copy.LoadEntries(pieces));
    EXPECT_EQ(stream, copy.Stream());

    TestStore other;
    const uint64_t kept = other.Add(1, u"kept");
    const auto before = other.Stream();
    // Every record here is good and only the final verdict is bad, so a non-empty store may not
    // apply records before the source has ended.
    PiecesSource unsound(stream, false);
    EXPECT_FALSE(other.LoadEntries(unsound));
    EXPECT_EQ(before, other.Stream());
    EXPECT_NE(nullptr, other.FindEntry(kept, tblObjects));

    // An empty store (what opening a file reads into) takes records in as they come: a stream that
    // fails at its end leaves it empty all the same, ready for the next.
    TestStore fresh;
    PiecesSource unsoundToo(stream, false);
    EXPECT_FALSE(fresh.LoadEntries(unsoundToo));
    EXPECT_TRUE(fresh.Stream().empty());
    EXPECT_TRUE(fresh.Tombstones().empty());
    EXPECT_FALSE(fresh.IsModified());
    std::vector<uint8_t> damaged = stream;
    // One missing byte damages only the last record, after the earlier ones could already have
    // been taken in.
    damaged.resize(damaged.size() - 1);
    EXPECT_FALSE(fresh.Load(damaged));
    EXPECT_TRUE(fresh.Stream().empty());
    ASSERT_TRUE(fresh.Load(stream));
    EXPECT_EQ(stream, fresh.Stream());
}

// Stored state of id 1: nothing, an entry or a tombstone with stamp 100; incoming: an entry or a
// tombstone with stamp 50, 100 or 150.
TEST_F(Merge, NewerStampWinsAndATombstoneIsAVersion)
{
    enum Held { kNothing, kEntry, kTomb };
    enum Result { kHeldEntry, kIncomingEntry, kTombOnly, kNone };
    // On equal stamps a stored entry stays against another entry, and an entry beats a tombstone
    // from either side: held tombstone 100 with incoming entry 100 gives the entry, and so does
    // the reverse. Without this symmetry two copies that load each other's streams could end up
    // different.
    struct Case {
        Held held;
        bool incomingTomb;
        uint64_t stamp;
        Result result;
        uint64_t tombStamp; // expected tombstone stamp for kTombOnly
    } cases[] = {
        {kNothing, false, 50, kIncomingEntry, 0},
        {kEntry, false, 150, kIncomingEntry, 0},
        {kEntry, false, 100, kHeldEntry, 0},
        {kEntry, false, 50, kHeldEntry, 0},
        {kTomb, false, 50, kTombOnly, 100},
        {kTomb, false, 100, kIncomingEntry, 0},
        {kTomb, false, 150, kIncomingEntry, 0},
        {kNothing, true, 50, kTombOnly, 50},
        {kEntry, true, 150, kTombOnly, 150},
        {kEntry, true, 100, kHeldEntry, 0},
        {kEntry, true, 50, kHeldEntry, 0},
        // Of two tombstones the greater stamp stays, whichever copy held it.
        {kTomb, true, 150, kTombOnly, 150},
        {kTomb, true, 50, kTombOnly, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.held << " incoming tomb " << c.incomingTomb << " stamp "
                                        << c.stamp);
        TestStore store;
        // The held state is loaded too, not added, so its stamp is exactly 100. For kNothing the
        // stream stays empty, which loads successfully.
        std::vector<uint8_t> setup;
        if (c.held == kEntry) AppendItem(setup, 1, 100, 11);
        if (c.held == kTomb) AppendTombstone(setup, 1, 100);
        ASSERT_TRUE(store.Load(setup));
        std::vector<uint8_t> incoming;
        // The held entry has value 11 and the incoming one 22, so the value shows which version
        // survived.
        if (c.incomingTomb) AppendTombstone(incoming, 1, c.stamp);
        else AppendItem(incoming, 1, c.stamp, 22);
        ASSERT_TRUE(store.Load(incoming));

        const TBaseEntry* entry = store.FindEntry(1, tblObjects);
        switch (c.result) {
        case kHeldEntry:
            EXPECT_EQ(11u, ValueOf(store, 1));
            EXPECT_EQ(0u, store.Tombstones().count(1));
            break;
        case kIncomingEntry:
            EXPECT_EQ(22u, ValueOf(store, 1));
            EXPECT_EQ(c.stamp, entry->GetStamp());
            EXPECT_EQ(0u, store.Tombstones().count(1));
            break;
        case kTombOnly:
            EXPECT_EQ(nullptr, entry);
            // Must stop the test on failure, since at() below throws for a missing id.
            ASSERT_EQ(1u, store.Tombstones().count(1));
            EXPECT_EQ(c.tombStamp, store.Tombstones().at(1).stamp);
            break;
        case kNone: break;
        }
    }
}

TEST_F(Merge, ARecordOfAnotherTypeDoesNotReplaceTheStoredEntry)
{
    std::vector<uint8_t> setup;
    AppendItem(setup, 1, 100, 11, kItemType);
    ASSERT_TRUE(db.Load(setup));
    std::vector<uint8_t> incoming;
    AppendItem(incoming, 1, 500, 22, kOtherType);
    // Both incoming records are newer, 500 and 600 against 100, and would win by stamp alone. A
    // type mismatch makes the merge pass over them, but it is not damage: the load still succeeds.
    AppendTombstone(incoming, 1, 600, kOtherType);
    ASSERT_TRUE(db.Load(incoming));
    ASSERT_NE(nullptr, db.FindEntry(1, tblObjects));
    EXPECT_EQ(kItemType, db.FindEntry(1, tblObjects)->GetType());
    EXPECT_EQ(11u, ValueOf(db, 1));
    EXPECT_EQ(0u, db.Tombstones().count(1));
}

TEST_F(Merge, SkippedRecordsOlderVersionsAndTheLastId)
{
    std::vector<uint8_t> stream;
    THeader skip;
    // Type 0 is left from the default header. The size field is enough to step over the 12 bytes,
    // and the same holds for the unknown type below.
    skip.id = 5;
    skip.size = 12;
    AppendHeader(stream, skip); // type 0
    stream.insert(stream.end(), 12, 0xEE);
    THeader unknown;
    unknown.id = 6;
    unknown.type = 777;
    unknown.size = 12;
    AppendHeader(stream, unknown);
    stream.insert(stream.end(), 12, 0xEE);
    THeader old; // record version 0: the value only
    old.id = 7;
    old.stamp = 10;
    old.type = kItemType;
    // An older record is shorter: 8 bytes instead of 16. Once loaded, the entry reports the
    // current version, as checked below.
    old.version = 0;
    old.size = 8;
    AppendHeader(stream, old);
    uint8_t value[8];
    PutU64(value, 42);
    stream.insert(stream.end(), value, value + 8);
    // An id far ahead of every id issued, in a record that is dropped (older than what is held).
    const uint64_t farAhead = (uint64_t{1} << 62) + 5;
    AppendItem(db.Stream().empty() ? stream : stream, farAhead, 1, 1);

    std::vector<uint8_t> held;
    AppendItem(held, farAhead, 100, 9);
    // Loaded first, so that the record with stamp 1 in the other stream meets a stamp of 100 and
    // loses.
    ASSERT_TRUE(db.Load(held));
    ASSERT_TRUE(db.Load(stream));
    EXPECT_EQ(42u, ValueOf(db, 7));
    EXPECT_EQ(1u, db.FindEntry(7, tblObjects)->GetVersion()); // the class's current version
    EXPECT_EQ(9u, ValueOf(db, farAhead));
    EXPECT_EQ(nullptr, db.FindEntry(5, tblObjects));
    EXPECT_EQ(nullptr, db.FindEntry(6, tblObjects));
    // Ids met while loading push the generator forward; otherwise a new entry could later receive
    // an id that is already in use.
    EXPECT_GT(db.NewId(), farAhead);
}

// Damaged streams are refused as a whole: nothing of them is taken in.
TEST_F(Merge, DamagedStreamsAreRefusedAndChangeNothing)
{
    const uint64_t kept = db.Add(1, u"kept");
    const auto before = db.Stream();
    auto withGood = [](std::vector<uint8_t> tail) {
        std::vector<uint8_t> s;
        AppendItem(s, 900, 10, 1); // a good record first: it must not be taken in either
        s.insert(s.end(), tail.begin(), tail.end());
        return s;
    };
    // Builds just a header, whose size is a claim. The bytes that really follow come from plus, so
    // the claim and the truth can disagree.
    auto header = [](uint32_t type, uint32_t version, uint32_t size) {
        THeader h;
        h.id = 901;
        h.stamp = 5;
        h.type = type;
        h.version = version;
        h.size = size;
        std::vector<uint8_t> s;
        AppendHeader(s, h);
        return s;
    };
    auto plus = [](std::vector<uint8_t> s, size_t n) {
        s.insert(s.end(), n, 0x41);
        return s;
    };
    // A string's version field holds its length in characters, and its size must be twice that: 3
    // characters with size 8 fail. 0x7FFFFFFF doubled equals the claimed 0xFFFFFFFE, but only 64
    // bytes follow. 0x80000001 doubled is 0x100000002, which wraps to 2 in 32 bits and would match
    // the claimed size, so the check needs wider arithmetic.
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
    } cases[] = {
        {"header cut short", plus({}, 20)},
        {"size past the end", plus(header(kItemType, 1, 16), 8)},
        {"huge size", plus(header(kItemType, 1, 0xFFFFFFFFu), 64)},
        {"huge size of an unknown type", plus(header(777, 0, 0x80000000u), 64)},
        {"string size not twice its length", plus(header(etString, 3, 8), 8)},
        {"huge string length", plus(header(etString, 0x7FFFFFFFu, 0xFFFFFFFEu), 64)},
        {"string length wrapping the size", plus(header(etString, 0x80000001u, 2), 2)},
        {"record version the class does not read", plus(header(kItemType, 7, 16), 16)},
        {"block shorter than its version", plus(header(kItemType, 1, 8), 8)},
        {"tombstone with a body size", plus(header(etTombstone, kItemType, 16), 16)},
        {"stream ending inside a record", [] {
             std::vector<uint8_t> s;
             AppendItem(s, 902, 1, 1);
             // Leaves the full header and 13 of the 16 body bytes.
             s.resize(s.size() - 3);
             return s;
         }()},
    };
    // All cases run against the same store, so anything a refused stream left behind would also
    // show in the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(db.Load(withGood(c.stream)));
        EXPECT_EQ(before, db.Stream());
        EXPECT_EQ(nullptr, db.FindEntry(900, tblObjects));
        EXPECT_NE(nullptr, db.FindEntry(kept, tblObjects));
    }
}

TEST_F(Merge, LoadingNeitherJournalsNorLeavesAnUndoStepButEndsRedo)
{
    db.BeginUndoStep(ukAdd);
    db.Add(1);
    db.Undo();
    ASSERT_EQ(uint32_t{ukAdd}, db.GetRedoKind());
    // Drops what the add and the undo recorded, so that an entry in the journal below could come
    // only from the load.
    db.ClearJournal();
    std::vector<uint8_t> stream;
    AppendItem(stream, 77, 10, 1);
    ASSERT_TRUE(db.Load(stream));
    EXPECT_TRUE(db.Journal().empty());
    // What redo would restore belongs to the state before the load, so it cannot be kept across
    // it.
    EXPECT_EQ(uint32_t{ukNone}, db.GetRedoKind());
    EXPECT_EQ(uint32_t{ukNone}, db.GetUndoKind());
    EXPECT_TRUE(db.IsModified());
}

// A load tells its entries to nobody one by one: whoever asks what changed since a count from before
// it, while it runs or after it, must hear that this is not known (and read everything again); the
// changes after it are known.
TEST_F(Merge, ChangesSinceBeforeALoadAreUnknownAndThoseAfterItKnown)
{
    // Asks at every entry of a load into empty tables, as a reader on another thread may.
    struct Asker : ITableObserver {
        TCoreDB* db = nullptr;
        uint64_t since = 0;
        int asked = 0, known = 0;
        void EntryChanged(uint32_t, const TBaseEntry*, const TBaseEntry*) override {}
        void TablesReset() override {}
        // Asks from inside the running load, when some entries are already in the tables but the
        // load as a whole is not finished.
        void EntryLoaded(uint32_t, const TBaseEntry*, const TBaseEntry*) override
        {
            std::vector<TCoreDB::TChangedEntry> out;
            ++asked;
            known += db->ChangesSince(since, out) ? 1 : 0;
        }
    } asker;
    asker.db = &db;
    db.AddTableObserver(&asker);
    std::vector<TCoreDB::TChangedEntry> changes;
    // The order matters: the first pass needs empty tables, and what it loads and adds turns the
    // second into a merge.
    for (const bool intoEmpty : {true, false}) {
        SCOPED_TRACE(intoEmpty ? "into empty tables" : "merged");
        const uint64_t before = db.ChangeCount();
        ASSERT_TRUE(db.ChangesSince(before, changes));
        asker.since = before;
        std::vector<uint8_t> stream;
        for (uint64_t id = intoEmpty ? 100 : 200, n = 0; n < 3; ++id, ++n)
            AppendItem(stream, id, 10, n);
        ASSERT_TRUE(db.Load(stream));
        EXPECT_FALSE(db.ChangesSince(before, changes));
        // The count after the load is the new starting point: from here on changes can be told one
        // by one again.
        const uint64_t loaded = db.ChangeCount();
        const uint64_t added = db.Add(intoEmpty ? 1 : 2);
        ASSERT_TRUE(db.ChangesSince(loaded, changes));
        EXPECT_TRUE(std::any_of(changes.begin(), changes.end(),
                                [&](const TCoreDB::TChangedEntry& c) { return c.id == added && c.inserted; }));
    }
    // db belongs to the fixture and outlives asker, a local of this test, so it must not keep a
    // pointer to it.
    db.RemoveTableObserver(&asker);
    // Three records came in the first load. The merge also brought three but called EntryLoaded
    // for none of them.
    EXPECT_EQ(3, asker.asked); // the load into empty tables
    EXPECT_EQ(0, asker.known);
}

TEST_F(Merge, ChangesWriteTheCurrentStateOfEachJournalledIdOnce)
{
    const uint64_t a = db.Add(1);
    // From here the history matters: a is added, stored again and deleted; b is added, deleted and
    // stored again under its old id. Six operations on two ids must shrink to two records.
    auto again = db.Copy(a);
    db.StoreEntry(std::move(again), CurrentTimestamp());
    db.DeleteEntry(tblObjects, a);
    const uint64_t b = db.Add(2);
    db.DeleteEntry(tblObjects, b);
    auto back = std::make_unique<TestItem>();
    back->SetId(b);
    back->value = 3;
    db.StoreEntry(std::move(back), CurrentTimestamp());

    OutputStream out;
    out.CreateMemory();
    ASSERT_TRUE(db.SaveChanges(out));
    EXPECT_TRUE(db.Journal().empty());
    const auto bytes = out.TakeBytes();
    // a: only its tombstone; b: only the entry (its tombstone is gone).
    ASSERT_EQ(size_t{THeader::kSize * 2 + 16}, bytes.size());
    const THeader first = THeader::Decode(bytes.data());
    EXPECT_EQ(a, first.id);
    EXPECT_EQ(uint32_t{etTombstone}, first.type);
    // The tombstone before it has no body, so the second header starts right after the first.
    const THeader second = THeader::Decode(bytes.data() + THeader::kSize);
    EXPECT_EQ(b, second.id);
    EXPECT_EQ(kItemType, second.type);

    // Kept for a caller whose file may still fail.
    db.Add(4);
    OutputStream keep;
    keep.CreateMemory();
    // With false the journal is kept, so the same changes can be written again if the caller's
    // file fails.
    ASSERT_TRUE(db.SaveChanges(keep, false));
    EXPECT_EQ(1u, db.Journal().size());
}

// Saving empties the journal, so each call hands over only what changed since the previous one,
// and the result has to reach the other copy or those changes are not sent again.
std::vector<uint8_t> Changes(TestStore& store)
{
    OutputStream out;
    out.CreateMemory();
    EXPECT_TRUE(store.SaveChanges(out));
    return out.TakeBytes();
}

// Two copies make random adds, edits, deletes and undos and exchange either whole entry streams or
// the changes since their last exchange, in either order; after a final exchange both ways they
// hold the same entries and tombstones.
TEST_F(Merge, TwoCopiesConvergeAfterExchangingStreams)
{
    for (bool changesOnly : {false, true}) {
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (changesOnly ? " changes" : " whole"));
            // A fixed seed repeats the same run, so a failure can be reproduced from the seed in
            // the trace.
            std::mt19937 rng(seed);
            // Gives 0 to n - 1. n must not be 0, since n - 1 would then wrap to the largest size.
            auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
            TestStore a, b;
            a.Ids().SetNode(static_cast<uint32_t>(rng()));
            // The XOR flips bits of the first node, so that both copies create ids independently
            // without giving two entries the same one.
            b.Ids().SetNode(a.Ids().Node() ^ 0x5A5A5);
            for (int i = 0; i < 10; ++i) a.Add(i, u"base", {1, 2});
            ASSERT_TRUE(b.Load(a.Stream()));
            // Both copies hold the base entries now, so they need not be sent as changes. b has
            // nothing to clear because loading is not journalled.
            a.ClearJournal();

            auto randomOp = [&](TestStore& s) {
                // Moves the shared clock by at least 1 before each operation, so that a later edit
                // in either copy gets a later time.
                clock.Advance(1 + pick(50));
                std::vector<uint64_t> ids;
                for (const auto& [id, e] : s.GetTable(tblObjects)) ids.push_back(id);
                // Of ten values, 0 to 2 add, 3 to 6 edit, 7 and 8 delete, and 9 undoes. With no
                // objects left it adds whatever the value, which also keeps pick from being called
                // with 0.
                const size_t op = pick(10);
                if (op < 3 || ids.empty()) {
                    s.BeginUndoStep(ukAdd);
                    s.Add(pick(1000), pick(2) ? u"new" : u"", {pick(5), pick(5)}, 0,
                          pick(3) ? kItemType : kMovementType);
                } else if (op < 7) {
                    s.BeginUndoStep(ukEdit);
                    auto item = s.Copy(ids[pick(ids.size())]);
                    item->value = pick(1000);
                    if (pick(2)) item->text = pick(2) ? u"edited" : u"";
                    if (pick(2)) item->tags = {pick(5), pick(5), pick(5)};
                    s.StoreEntry(std::move(item), CurrentTimestamp());
                } else if (op < 9) {
                    s.BeginUndoStep(ukDelete);
                    s.DeleteEntry(tblObjects, ids[pick(ids.size())]);
                } else {
                    s.Undo();
                }
            };
            auto send = [&](TestStore& from, TestStore& to) {
                // Entries taken in by a load are not journalled, so in changes mode a copy sends
                // on its own edits and not those it received.
                return to.Load(changesOnly ? Changes(from) : from.Stream());
            };
            for (int round = 0; round < 40; ++round) {
                for (int k = 0; k < 5; ++k) {
                    randomOp(a);
                    randomOp(b);
                }
                // Two of the four values exchange nothing and the others go one way only, so the
                // copies drift apart for several rounds and conflicts build up.
                switch (pick(4)) {
                case 0: ASSERT_TRUE(send(b, a)); break;
                case 1: ASSERT_TRUE(send(a, b)); break;
                default: break;
                }
            }
            // After the first transfer the receiver holds the merge of both, and the second brings
            // the sender level. Either order must give the same result, so the seed picks one.
            if (pick(2)) {
                ASSERT_TRUE(send(b, a));
                ASSERT_TRUE(send(a, b));
            } else {
                ASSERT_TRUE(send(a, b));
                ASSERT_TRUE(send(b, a));
            }
            EXPECT_EQ(a.Stream(), b.Stream());
            EXPECT_EQ(a.Tombstones(), b.Tombstones());
        }
    }
}

} // namespace
