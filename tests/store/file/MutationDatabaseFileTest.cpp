// Seeded mutations of real database files and part files: whatever the bytes, opening, merging and
// reading a part file return a defined status, never take in part of a damaged file, never write
// over the file they could not read, and never hold more memory than a small file can justify.
#include "tests/store/DataBaseFixture.h"

#include <sys/resource.h>

#include <random>

#include "model/Account.h"
#include "model/ScheduledTransaction.h"
#include "model/Split.h"
#include "store/entries/Ids.h"
#include "store/file/PartFile.h"

using namespace vemar;
using namespace vemar::test;

namespace {

// The record boundaries of an entry stream (the offset of every record and the stream's end); empty
// when the stream is not a sound sequence of records: a header cut short, a size past the end, a
// string whose size is not twice its length, a tombstone with a size.
std::vector<size_t> Boundaries(const Bytes& s)
{
    std::vector<size_t> at;
    size_t p = 0;
    while (p < s.size()) {
        if (s.size() - p < THeader::kSize) return {};
        const THeader h = THeader::Decode(&s[p]);
        at.push_back(p);
        p += THeader::kSize;
        if (h.type == etTombstone) {
            if (h.size != 0) return {};
            continue;
        }
        if (h.size > s.size() - p) return {};
        if (h.type == etString && uint64_t{h.size} != uint64_t{h.version} * 2) return {};
        p += h.size;
    }
    at.push_back(s.size());
    return at;
}

// One seeded change of the bytes at or after `from`: a bit flip, a byte set to 0x00, 0xFF or 0x7F, a
// cut, a chunk duplicated, two chunks swapped, a chunk removed, or a huge 32-bit length written.
class Mutator {
public:
    explicit Mutator(uint64_t seed) : rng_(seed) {}

    uint64_t Pick(uint64_t n) { return n ? rng_() % n : 0; }

    Bytes operator()(Bytes b, size_t from = 0)
    {
        if (b.size() <= from) return b;
        const size_t span = b.size() - from;
        auto at = [&] { return from + Pick(span); };
        switch (Pick(7)) {
        case 0: b[at()] ^= static_cast<uint8_t>(1u << Pick(8)); break;
        case 1: {
            static constexpr uint8_t kValues[] = {0x00, 0xFF, 0x7F};
            const size_t p = at();
            const size_t n = 1 + Pick(4);
            for (size_t i = p; i < std::min(b.size(), p + n); ++i) b[i] = kValues[Pick(3)];
            break;
        }
        case 2: b.resize(at()); break;
        case 3: {
            const size_t p = at();
            const size_t n = std::min<size_t>(1 + Pick(64), b.size() - p);
            const Bytes chunk(b.begin() + static_cast<ptrdiff_t>(p), b.begin() + static_cast<ptrdiff_t>(p + n));
            b.insert(b.begin() + static_cast<ptrdiff_t>(at()), chunk.begin(), chunk.end());
            break;
        }
        case 4: {
            const size_t n = 1 + Pick(std::min<size_t>(48, span / 2 + 1));
            if (span < 2 * n) break;
            const size_t p = from + Pick(span - 2 * n + 1);
            const size_t q = p + n + Pick(b.size() - (p + n) - n + 1);
            std::swap_ranges(b.begin() + static_cast<ptrdiff_t>(p), b.begin() + static_cast<ptrdiff_t>(p + n),
                             b.begin() + static_cast<ptrdiff_t>(q));
            break;
        }
        case 5: {
            const size_t p = at();
            const size_t n = std::min<size_t>(1 + Pick(64), b.size() - p);
            b.erase(b.begin() + static_cast<ptrdiff_t>(p), b.begin() + static_cast<ptrdiff_t>(p + n));
            break;
        }
        default: {
            static constexpr uint32_t kHuge[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF0u};
            if (span < 4) break;
            const size_t p = from + Pick(span - 3);
            PutU32(&b[p], kHuge[Pick(4)]);
            break;
        }
        }
        return b;
    }

private:
    std::mt19937_64 rng_;
};

// The process's peak resident memory in MiB.
long PeakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

constexpr long kMemoryCeilingMiB = 1536;

class MutatedFiles : public DataBaseTest {
protected:
    // A database with accounts in two currencies, transactions with texts and tags, a split with its
    // lines, a schedule and a deleted entry (a tombstone), saved.
    void SetUp() override
    {
        file = CreateAndOpen(source);
        const uint64_t account = source.Header().viewState.lastAccountId;
        auto second = std::make_unique<TAccount>();
        second->initialBalance = 125.5;
        const uint64_t savings = source.AddEntry(std::move(second), source.NewId(), CurrentTimestamp());

        for (int i = 0; i < 6; ++i) AddSpending(source, 1.25 * (i + 1), u"Shop " + std::u16string(1, u'A' + i));
        std::vector<TBaseEntry*> categories;
        source.GetEntries(etCategory, tblObjects, categories);
        TTransaction tagged;
        tagged.fromAccountId = account;
        tagged.toAccountId = savings;
        tagged.amountOut = tagged.amountIn = 40;
        tagged.date = ADate::Encode(2026, 2, 12);
        tagged.description = u"Transfer \u00e9t\u00e9";
        for (size_t i = 0; i < std::min<size_t>(3, categories.size()); ++i) tagged.tags.push_back(categories[i]->GetId());
        source.BeginUndoStep(ukAdd);
        source.AddTransaction(tagged);

        auto split = std::make_unique<TSplit>();
        split->accountId = account;
        split->date = ADate::Encode(2026, 2, 14);
        const uint64_t splitId = source.AddEntry(std::move(split), source.NewId(), CurrentTimestamp());
        for (int i = 0; i < 2; ++i) {
            TTransaction line;
            line.fromAccountId = account;
            line.amountOut = 10 + i;
            line.splitId = splitId;
            line.date = ADate::Encode(2026, 2, 14);
            if (!categories.empty()) line.tagged.categoryId = categories.back()->GetId();
            source.AddTransaction(line);
        }

        TScheduledTransaction rent;
        rent.schedule.kind = ScheduleRecord::kMonthly;
        rent.schedule.start = ADate::Encode(2026, 5, 1);
        rent.schedule.stepOrDay = 1;
        rent.fromAccountId = account;
        rent.amountOut = 700;
        rent.description = u"Rent";
        source.AddScheduledTransaction(rent);

        const uint64_t gone = AddSpending(source, 9, u"Deleted");
        source.BeginUndoStep(ukDelete);
        source.DeleteEntry(tblTransactions, gone);
        ASSERT_EQ(0, source.SaveDataBase(true));
        ASSERT_FALSE(source.Tombstones().empty());

        good = ReadBytes(file);
        ASSERT_GT(good.size(), size_t{kFileHeaderSize});
        ByteBuffer plain;
        ASSERT_EQ(InflateStatus::ok,
                  InflateAll(good.data() + kFileHeaderSize, good.size() - kFileHeaderSize, 1 << 24, plain));
        stream = plain.Vector();
        boundaries = Boundaries(stream);
        ASSERT_GT(boundaries.size(), 20u);

        TDataBase reference;
        ASSERT_EQ(0, reference.OpenDataBase(U(file)));
        goodEntries = EntryStream(reference);
        probe = dir.File("probe.xqd");
    }

    // The file with its entry stream replaced (compressed as a database file keeps it).
    Bytes WithStream(const Bytes& s) const
    {
        Bytes f(good.begin(), good.begin() + kFileHeaderSize);
        const Bytes z = Deflate(s);
        f.insert(f.end(), z.begin(), z.end());
        return f;
    }

    // Opens the bytes in db; checks that the status is defined and that a failure leaves nothing.
    int8_t Open(TDataBase& db, const Bytes& bytes)
    {
        WriteBytes(probe, bytes);
        const int8_t status = db.OpenDataBase(U(probe));
        static const std::vector<int> kDefined = {0, 2, -1, -2, -3, -4, -5, -6};
        EXPECT_NE(kDefined.end(), std::find(kDefined.begin(), kDefined.end(), status)) << int{status};
        if (status != dbOk && status != dbConverted) {
            EXPECT_FALSE(db.IsOpen());
            for (uint32_t t = 0; t < tblCount; ++t) EXPECT_TRUE(db.GetTable(t).empty()) << "table " << t;
            EXPECT_TRUE(db.Tombstones().empty());
            EXPECT_TRUE(db.Journal().empty());
        }
        return status;
    }

    // About 40 records to aim at: the first of every run of one type code, and an even spread.
    std::vector<size_t> Sample() const
    {
        std::vector<size_t> picked;
        const size_t stride = std::max<size_t>(1, boundaries.size() / 30);
        for (size_t k = 0; k + 1 < boundaries.size(); ++k) {
            const bool newType = k == 0 || THeader::Decode(&stream[boundaries[k]]).type !=
                                               THeader::Decode(&stream[boundaries[k - 1]]).type;
            if (newType || k % stride == 0) picked.push_back(k);
        }
        return picked;
    }

    TDataBase source;
    std::string file, probe;
    Bytes good, stream, goodEntries;
    std::vector<size_t> boundaries;
};

// Damage to the compressed bytes is caught by the zlib checks: either the file is refused whole or
// (for bytes past the stream's end) exactly the saved contents load.
TEST_F(MutatedFiles, DamagedCompressedDataIsRefusedWhole)
{
    Mutator mutate(0xC0FFEE);
    TDataBase db;
    int refused = 0;
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        Bytes bytes = mutate(good, kFileHeaderSize);
        if (mutate.Pick(4) == 0) bytes = mutate(bytes, kFileHeaderSize);
        const int8_t status = Open(db, bytes);
        if (status == dbOk)
            ASSERT_EQ(goodEntries, EntryStream(db)) << "a damaged stream loaded as something else";
        else
            ++refused;
    }
    EXPECT_GT(refused, 250);
    EXPECT_LT(PeakMiB(), kMemoryCeilingMiB);
}

// Any change to the header gives a defined status and a failure loads nothing.
TEST_F(MutatedFiles, DamagedHeadersGiveADefinedStatus)
{
    Mutator mutate(0x4EAD);
    TDataBase db;
    for (int i = 0; i < 250; ++i) {
        SCOPED_TRACE(i);
        Bytes bytes = good;
        for (int k = 0; k <= static_cast<int>(mutate.Pick(3)); ++k) {
            const size_t at = mutate.Pick(kFileHeaderSize);
            switch (mutate.Pick(3)) {
            case 0: bytes[at] ^= static_cast<uint8_t>(1u << mutate.Pick(8)); break;
            case 1: bytes[at] = mutate.Pick(2) ? 0xFF : 0x7F; break;
            default: PutU32(&bytes[at & ~size_t{3}], 0xFFFFFFFFu >> mutate.Pick(32)); break;
            }
        }
        Open(db, bytes);
    }
    // Every cut inside the header or the first bytes of the stream.
    for (size_t n = 0; n < kFileHeaderSize + 16; n += (n < 40 ? 1 : 61)) {
        SCOPED_TRACE(n);
        const Bytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(n));
        const int8_t status = Open(db, cut);
        EXPECT_TRUE(status == dbNotADatabase || status == dbFileError) << int{status};
    }
}

// The entry stream is cut at every record boundary (a sound, shorter stream: it opens), and at
// every other point tried (it does not).
TEST_F(MutatedFiles, StreamsCutAtRecordBoundariesOpenAndOthersDoNot)
{
    TDataBase db;
    EXPECT_EQ(dbOk, Open(db, WithStream(stream)));
    for (size_t k : Sample()) {
        const size_t b = boundaries[k];
        SCOPED_TRACE(b);
        EXPECT_EQ(dbOk, Open(db, WithStream(Bytes(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(b)))));
        const size_t next = boundaries[k + 1];
        for (size_t cut : {b + 1, b + 20, b + THeader::kSize - 1, b + THeader::kSize + 1, (b + next) / 2, next - 1}) {
            if (cut <= b || cut >= next || (cut == b + THeader::kSize && next == cut)) continue;
            EXPECT_EQ(dbNotADatabase, Open(db, WithStream(Bytes(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(cut)))))
                << "cut at " << cut;
        }
    }
}

// The entry stream itself is damaged and compressed again, so that the zlib checks pass: what the
// records' structure shows as damaged is refused, whatever opens saves and reopens as it loaded.
TEST_F(MutatedFiles, DamagedEntryStreamsRecompressed)
{
    Mutator mutate(0x57EA4);
    TDataBase db;
    int opened = 0, refused = 0, roundTrips = 0;
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        Bytes s = mutate(stream);
        if (mutate.Pick(3) == 0) {
            // Aim at one record header: its type, version or size.
            const size_t r = boundaries[mutate.Pick(boundaries.size() - 1)];
            static constexpr size_t kFields[] = {24, 28, 32};
            static constexpr uint32_t kValues[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0, 1, 10, 555};
            if (r + THeader::kSize <= s.size()) PutU32(&s[r + kFields[mutate.Pick(3)]], kValues[mutate.Pick(7)]);
        }
        const int8_t status = Open(db, WithStream(s));
        ASSERT_TRUE(status == dbOk || status == dbNotADatabase) << int{status};
        if (Boundaries(s).empty()) {
            EXPECT_EQ(dbNotADatabase, status) << "a broken record sequence opened";
        }
        if (status != dbOk) {
            ++refused;
            continue;
        }
        ++opened;
        if (roundTrips < 15) {
            // What was taken in is written back whole and reads back the same.
            ++roundTrips;
            const Bytes loaded = EntryStream(db);
            const auto copy = dir.File("copy.xqd");
            ASSERT_EQ(0, db.SaveDataBaseCopy(U(copy)));
            TDataBase again;
            ASSERT_EQ(dbOk, again.OpenDataBase(U(copy)));
            EXPECT_EQ(loaded, EntryStream(again));
        }
    }
    EXPECT_GT(opened, 15);
    EXPECT_GT(refused, 150);
    EXPECT_LT(PeakMiB(), kMemoryCeilingMiB);
}

// Every record in turn claims a huge size, or (for texts) a huge length: refused, quickly and in
// little memory.
TEST_F(MutatedFiles, HugeLengthFieldsAreRefused)
{
    TDataBase db;
    for (size_t k : Sample()) {
        const size_t r = boundaries[k];
        const THeader h = THeader::Decode(&stream[r]);
        for (uint32_t huge : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u,
                              static_cast<uint32_t>(stream.size() - r - THeader::kSize + 1)}) {
            SCOPED_TRACE(::testing::Message() << "record at " << r << " size " << huge);
            Bytes s = stream;
            PutU32(&s[r + 32], huge);
            EXPECT_EQ(dbNotADatabase, Open(db, WithStream(s)));
            if (h.type == etString) {
                Bytes t = stream;
                PutU32(&t[r + 28], huge / 2);
                EXPECT_EQ(dbNotADatabase, Open(db, WithStream(t)));
            }
        }
    }
    EXPECT_LT(PeakMiB(), kMemoryCeilingMiB);
}

// A merge of a damaged copy changes nothing, and a save over a damaged file writes nothing.
TEST_F(MutatedFiles, AFailedMergeOrSaveChangesNothing)
{
    Mutator mutate(0x3E46E);
    const Bytes entriesBefore = EntryStream(source);
    const FileHeaderRecord headerBefore = source.Header();
    int failedSaves = 0;
    for (int i = 0; i < 250; ++i) {
        SCOPED_TRACE(i);
        const Bytes bytes = i % 2 ? WithStream(mutate(stream)) : mutate(good, kFileHeaderSize);
        WriteBytes(probe, bytes);
        const int8_t merged = source.MergeDataBaseFile(U(probe));
        if (merged != dbOk) {
            EXPECT_EQ(entriesBefore, EntryStream(source)) << "status " << int{merged};
            EXPECT_EQ(headerBefore, source.Header());
        } else if (EntryStream(source) != entriesBefore) {
            // A sound copy with other contents was taken in: start the next round from the saved file.
            ASSERT_EQ(0, source.OpenDataBase(U(file)));
            ASSERT_EQ(entriesBefore, EntryStream(source));
        }
        if (merged == dbNotADatabase && failedSaves < 30) {
            // The open database's own file is the damaged one now: the save refuses to write.
            ++failedSaves;
            WriteBytes(file, bytes);
            EXPECT_EQ(dbNotADatabase, source.SaveDataBase(false));
            EXPECT_EQ(bytes, ReadBytes(file)) << "the damaged file was written over";
            EXPECT_EQ(entriesBefore, EntryStream(source));
            WriteBytes(file, good);
        }
    }
    EXPECT_GT(failedSaves, 15);
}

// The entry stream reader on its own, merging into a store that holds entries: a stream it refuses
// leaves the entries, the journal, the undo history and the modified flag as they were.
TEST_F(MutatedFiles, ARefusedEntryStreamLeavesTheStoreAsItWas)
{
    Bytes entries;
    size_t journal = 0;
    uint32_t undo = 0;
    bool modified = false;
    auto baseline = [&] {
        AddSpending(source, 4, u"Pending");
        entries = EntryStream(source);
        journal = source.Journal().size();
        undo = source.UndoPosition();
        modified = source.IsModified();
    };
    baseline();
    Mutator mutate(0x10AD);
    int refused = 0;
    for (int i = 0; i < 600 && refused < 300; ++i) {
        SCOPED_TRACE(i);
        const Bytes s = mutate(stream);
        InputStream in;
        in.Attach(s);
        if (source.LoadEntries(in)) {
            EXPECT_FALSE(Boundaries(s).empty()) << "a broken record sequence was taken in";
            ASSERT_EQ(0, source.OpenDataBase(U(file)));
            baseline();
            continue;
        }
        ++refused;
        EXPECT_EQ(entries, EntryStream(source));
        EXPECT_EQ(journal, source.Journal().size());
        EXPECT_EQ(undo, source.UndoPosition());
        EXPECT_EQ(modified, source.IsModified());
    }
    EXPECT_GT(refused, 200);
}

// Part files: damaged compressed bytes or a damaged record stream (compressed again) are refused
// with a defined status and take nothing in.
TEST_F(MutatedFiles, DamagedPartFilesTakeNothingIn)
{
    TDataBase other;
    ASSERT_EQ(0, other.OpenDataBase(U(file)));
    source.ClearJournal();
    for (int i = 0; i < 4; ++i) AddSpending(source, 2.5 + i, u"Part " + std::u16string(1, u'0' + i));
    source.BeginUndoStep(ukDelete);
    std::vector<TBaseEntry*> moves;
    source.GetEntries(etTransaction, tblTransactions, moves);
    ASSERT_FALSE(moves.empty());
    source.DeleteEntry(tblTransactions, moves.front()->GetId());
    const auto partPath = dir.File("changes.part");
    ASSERT_EQ(0, source.WritePartFile(U(partPath)));
    const Bytes part = ReadBytes(partPath);
    ByteBuffer plainBuffer;
    ASSERT_EQ(InflateStatus::ok, InflateAll(part.data(), part.size(), 1 << 24, plainBuffer));
    const Bytes plain = plainBuffer.Vector();
    const Bytes records(plain.begin() + kPartFilePreambleSize, plain.end());
    ASSERT_FALSE(Boundaries(records).empty());

    const Bytes before = EntryStream(other);
    Mutator mutate(0x9A47);
    int refused = 0;
    for (int i = 0; i < 500; ++i) {
        SCOPED_TRACE(i);
        const bool ofRecords = i % 2 == 1;
        Bytes bytes;
        Bytes mutatedRecords;
        if (ofRecords) {
            mutatedRecords = mutate(records);
            Bytes p(plain.begin(), plain.begin() + kPartFilePreambleSize);
            p.insert(p.end(), mutatedRecords.begin(), mutatedRecords.end());
            bytes = Deflate(p);
        } else {
            bytes = mutate(part);
        }
        WriteBytes(partPath, bytes);
        const int8_t status = other.ReadPartFile(U(partPath));
        ASSERT_TRUE(status == dbOk || status == dbNotADatabase || status == dbTooNew) << int{status};
        if (ofRecords && Boundaries(mutatedRecords).empty()) {
            EXPECT_EQ(dbNotADatabase, status) << "a broken record sequence was taken in";
        }
        if (status != dbOk) {
            ++refused;
            EXPECT_EQ(before, EntryStream(other)) << "status " << int{status};
            EXPECT_TRUE(other.Journal().empty());
        } else if (EntryStream(other) != before) {
            ASSERT_EQ(0, other.OpenDataBase(U(file)));
        }
    }
    EXPECT_GT(refused, 220);
    EXPECT_LT(PeakMiB(), kMemoryCeilingMiB);
}

} // namespace
