// Files made to hurt the reader (the shared folder brings them from anywhere): whatever their
// records claim, they are refused as damaged without holding what they claim, and a small file is
// read without a thread of its own.
#include "tests/store/DataBaseFixture.h"
#include "tests/store/file/HeapUse.h"
#include "tests/store/file/ZeroBomb.h"

#include "store/entries/Ids.h"
#include "store/file/PartFile.h"

using namespace vemar;
using namespace vemar::test;

namespace {

// A stream of the given length: the front, then zeros in pieces of 1 MiB. It counts the pieces asked
// for and watches the heap whenever one is.
class ZerosSource : public IEntrySource {
public:
    ZerosSource(Bytes front, uint64_t length) : front_(std::move(front)), length_(length), zeros_(1 << 20, 0) {}

    std::span<const uint8_t> NextPiece() override
    {
        const size_t now = HeapBytesInUse();
        if (pieces_ == 0) start_ = now;
        peak_ = std::max(peak_, now);
        ++pieces_;
        if (pieces_ == 1) {
            given_ = front_.size();
            return front_;
        }
        const size_t n = static_cast<size_t>(std::min<uint64_t>(zeros_.size(), length_ - given_));
        given_ += n;
        return {zeros_.data(), n};
    }
    bool EndedSoundly() const override { return true; }
    uint64_t MostBytes() const override { return length_; }

    size_t Pieces() const { return pieces_; }
    size_t GrowthMiB() const { return peak_ > start_ ? (peak_ - start_) >> 20 : 0; }

private:
    Bytes front_;
    uint64_t length_;
    Bytes zeros_;
    uint64_t given_ = 0;
    size_t pieces_ = 0;
    size_t start_ = 0;
    size_t peak_ = 0;
};

constexpr uint32_t kUnknownType = 555;

TEST(CraftedStreams, ABlockLargerThanTheStreamCanHoldIsRefusedBeforeItIsRead)
{
    for (uint32_t type : {uint32_t{etSkip}, kUnknownType, uint32_t{etTransaction}}) {
        SCOPED_TRACE(type);
        ZerosSource source(Record(THeader{.id = 5, .stamp = 1, .type = type, .version = 1, .size = 0xFFFFFFF0u}),
                           uint64_t{64} << 20);
        TDataBase db;
        EXPECT_FALSE(db.LoadEntries(source));
        EXPECT_EQ(1u, source.Pieces()) << "nothing read past the record's header";
        for (uint32_t t = 0; t < tblCount; ++t) EXPECT_TRUE(db.GetTable(t).empty());
    }
}

// Records to skip, of unknown types, and the rest of a block beyond what its class reads are passed
// over as they arrive, never gathered: a record of 200 MiB costs no memory.
TEST(CraftedStreams, WhatNoReaderWantsIsPassedOverWithoutGatheringIt)
{
    constexpr uint32_t kBlock = 200u << 20;
    for (uint32_t type : {uint32_t{etSkip}, kUnknownType, uint32_t{etTransaction}}) {
        SCOPED_TRACE(type);
        ZerosSource source(Record(THeader{.id = 5, .stamp = 1, .type = type, .version = 1, .size = kBlock}),
                           THeader::kSize + uint64_t{kBlock});
        TDataBase db;
        EXPECT_TRUE(db.LoadEntries(source));
        EXPECT_GT(source.Pieces(), 200u);
        EXPECT_LT(source.GrowthMiB(), 16u);
        EXPECT_EQ(type == etTransaction, db.EntryExists(5, tblTransactions));
    }
}

class CraftedFiles : public DataBaseTest {
protected:
    void SetUp() override
    {
        file = CreateAndOpen(db);
        good = ReadBytes(file);
    }

    // A database file with the header of this database around the given zlib stream.
    Bytes WithCompressed(const Bytes& zlib) const
    {
        Bytes f(good.begin(), good.begin() + kFileHeaderSize);
        f.insert(f.end(), zlib.begin(), zlib.end());
        return f;
    }
    Bytes Preamble() const
    {
        const auto p = EncodePartFilePreamble(db.Header().databaseId);
        return Bytes(p.begin(), p.end());
    }

    TDataBase db;
    std::string file;
    Bytes good;
};

// A record claims a huge block in front of 256 MB of zeros in 256 KB: refused, and the reader never
// holds more than a few pieces of the inflated stream.
TEST_F(CraftedFiles, AHugeBlockInFrontOfAZeroBombIsRefusedWithoutGatheringIt)
{
    struct Case {
        const char* name;
        THeader header;
    } cases[] = {
        {"more than the file can hold", {.id = 5, .stamp = 1, .type = etTransaction, .version = 1, .size = 0xFFFFFFF0u}},
        {"a known type, within what it can hold", {.id = 5, .stamp = 1, .type = etTransaction, .version = 1, .size = 60u << 20}},
        {"an unknown type, within what it can hold", {.id = 5, .stamp = 1, .type = kUnknownType, .size = 60u << 20}},
        {"a record to skip, within what it can hold", {.id = 5, .stamp = 1, .type = etSkip, .size = 60u << 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto probe = dir.File("bomb.xqd");
        WriteBytes(probe, WithCompressed(ZeroBomb(256, Record(c.header))));
        TDataBase other;
        HeapPeak heap;
        EXPECT_EQ(dbNotADatabase, other.OpenDataBase(U(probe)));
        EXPECT_LT(heap.GrowthMiB(), 24u);
        EXPECT_FALSE(other.IsOpen());
    }
}

// A change file is read as a database file is, piece by piece: a zero bomb behind a sound preamble
// is refused at its first record, and a huge record never gathers.
TEST_F(CraftedFiles, AChangeFileIsReadAsItIsInflated)
{
    Bytes hugeRecord = Preamble();
    const Bytes record = Record(THeader{.id = 5, .stamp = 1, .type = kUnknownType, .size = 60u << 20});
    hugeRecord.insert(hugeRecord.end(), record.begin(), record.end());
    const auto part = dir.File("changes.part");
    for (const Bytes& front : {Preamble(), hugeRecord}) {
        WriteBytes(part, ZeroBomb(256, front));
        const Bytes before = EntryStream(db);
        HeapPeak heap;
        EXPECT_EQ(dbNotADatabase, db.ReadPartFile(U(part)));
        EXPECT_LT(heap.GrowthMiB(), 24u);
        EXPECT_EQ(before, EntryStream(db));
    }
}

// No record of this program lies under id 0 or the id of a projected occurrence: a file holding one
// was damaged or made to mislead, and is refused rather than opened without it.
TEST_F(CraftedFiles, RecordsUnderIdZeroOrAProjectionsIdAreRefused)
{
    AddSpending(db, 3, u"Coffee");
    const Bytes stream = EntryStream(db);
    TTransaction t;
    t.amountOut = 1;
    OutputStream out;
    out.CreateMemory();
    ASSERT_TRUE(t.WriteBody(out));
    const Bytes block = out.TakeBytes();
    const uint32_t size = static_cast<uint32_t>(block.size());
    const uint64_t projected = NewTransientId();
    struct Case {
        const char* name;
        Bytes record;
    } cases[] = {
        {"an entry under id 0", Record({.id = 0, .stamp = 1, .type = etTransaction, .version = 1, .size = size}, block)},
        {"an entry under a projection's id", Record({.id = projected, .stamp = 1, .type = etTransaction, .version = 1, .size = size}, block)},
        {"a text under id 0", Record({.id = 0, .stamp = 1, .type = etString, .version = 1, .size = 2}, Bytes{'A', 0})},
        {"a tombstone under id 0", Record({.id = 0, .stamp = 1, .type = etTombstone, .version = etTransaction})},
        {"a record to skip under id 0", Record({.id = 0, .stamp = 1, .type = etSkip, .size = 4}, Bytes(4, 0))},
        {"an unknown type under a projection's id", Record({.id = projected, .stamp = 1, .type = kUnknownType, .size = 4}, Bytes(4, 0))},
    };
    const auto probe = dir.File("probe.xqd");
    const auto part = dir.File("changes.part");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes s = stream;
        s.insert(s.end(), c.record.begin(), c.record.end());
        WriteBytes(probe, CraftFile(kFormatVersion, db.Header(), s));
        TDataBase other;
        EXPECT_EQ(dbNotADatabase, other.OpenDataBase(U(probe)));

        Bytes changes = Preamble();
        changes.insert(changes.end(), c.record.begin(), c.record.end());
        WriteBytes(part, Deflate(changes));
        const Bytes before = EntryStream(db);
        EXPECT_EQ(dbNotADatabase, db.ReadPartFile(U(part)));
        EXPECT_EQ(before, EntryStream(db));
    }
}

} // namespace
