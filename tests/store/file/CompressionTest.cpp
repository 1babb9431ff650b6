/*
 * Checks compression into a file and inflation back out of memory, through round trips, damaged
 * input and streams that grow far beyond their packed size. Helpers make repeatable plain data,
 * pack it into a memory file, and drain an inflate source piece by piece, either keeping the bytes
 * or only counting them. Several tests send the same packed bytes through both InflateAll, which
 * must leave its buffer empty on a fault, and InflateSource, which may hand out pieces before it
 * meets one. A source's status is therefore read only after an empty piece has ended the loop.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/store/file/ZeroBomb.h"
#include "store/file/Compression.h"

using namespace vemar;

namespace {

std::vector<uint8_t> Sample(size_t n)
{
    // The fixed seed gives the same bytes on every run, so packed sizes and cut positions stay the
    // same too.
    std::mt19937 rng(42);
    std::vector<uint8_t> v(n);
    // Text-like data: compressible but not trivially.
    for (auto& b : v) b = static_cast<uint8_t>('a' + rng() % 16);
    return v;
}

std::vector<uint8_t> Deflated(const std::vector<uint8_t>& plain)
{
    MemoryFile file;
    EXPECT_TRUE(DeflateAll(plain.data(), plain.size(), file));
    return file.bytes;
}

// Only Append fails; Sync and Close succeed, so a failure seen by the stream must come from the
// refused data.
class RefusingFile : public IWritableFile {
public:
    bool Append(const void*, size_t) override { return false; }
    bool Sync() override { return true; }
    bool Close() override { return true; }
};

// Everything an inflate source hands out, and its final status.
std::pair<std::vector<uint8_t>, InflateStatus> Pieces(const std::vector<uint8_t>& packed, size_t limit)
{
    InflateSource source(packed.data(), packed.size(), limit);
    std::vector<uint8_t> all;
    // An empty piece marks the end for sound and faulty streams alike, so the loop cannot tell
    // them apart; the status does.
    for (auto piece = source.NextPiece(); !piece.empty(); piece = source.NextPiece())
        all.insert(all.end(), piece.begin(), piece.end());
    EXPECT_EQ(source.Status() == InflateStatus::ok, source.EndedSoundly());
    EXPECT_TRUE(source.NextPiece().empty()) << "nothing more after the end";
    return {all, source.Status()};
}

// How many bytes an inflate source hands out in all, and its final status.
std::pair<size_t, InflateStatus> Count(const std::vector<uint8_t>& packed, size_t limit, size_t floor)
{
    // Inflates on the calling thread and keeps only a running sum, so a huge output is never
    // gathered in memory.
    InflateSource source(packed.data(), packed.size(), limit, InflateThread::never, floor);
    size_t total = 0;
    for (auto piece = source.NextPiece(); !piece.empty(); piece = source.NextPiece()) total += piece.size();
    return {total, source.Status()};
}

} // namespace

TEST(Compression, RoundTripsWhatIsWrittenInPieces)
{
    const auto plain = Sample(1 << 20);
    MemoryFile file;
    DeflateOutputStream stream(file);
    // 1048576 is a multiple of 64, so the loop makes 16384 full writes with no short one at the
    // end.
    for (size_t at = 0; at < plain.size(); at += 64)
        ASSERT_EQ(64, stream.Write(plain.data() + at, 64));
    // The position counts plain bytes taken, not packed bytes written.
    EXPECT_EQ(static_cast<int64_t>(plain.size()), stream.Position());
    ASSERT_TRUE(stream.Finish());
    ASSERT_GE(file.bytes.size(), 2u);
    EXPECT_EQ(0x78, file.bytes[0]) << "zlib wrapper";
    EXPECT_EQ(0x01, file.bytes[1]) << "level 1";
    ByteBuffer back;
    // The limit equals the plain size exactly, so this also shows that a stream that just fits is
    // accepted.
    EXPECT_EQ(InflateStatus::ok, InflateAll(file.bytes.data(), file.bytes.size(), plain.size(), back));
    EXPECT_EQ(plain, back.Vector());
    EXPECT_EQ(std::make_pair(plain, InflateStatus::ok), Pieces(file.bytes, plain.size()));
}

TEST(Compression, AnEmptyStreamIsValid)
{
    // Packing nothing still produces a stream, unlike the zero-byte input that the damage test
    // expects to be truncated.
    const auto packed = Deflated({});
    ByteBuffer back;
    EXPECT_EQ(InflateStatus::ok, InflateAll(packed.data(), packed.size(), 10, back));
    EXPECT_TRUE(back.empty());
}

TEST(Compression, AFileThatRefusesWritesFailsTheStream)
{
    const auto plain = Sample(1 << 20);
    RefusingFile file;
    DeflateOutputStream stream(file);
    int32_t taken = 0;
    // The sum must stay below the input size: the refusal has to show in what Write returns, not
    // only when the stream is finished.
    for (size_t at = 0; at < plain.size(); at += 4096) taken += stream.Write(plain.data() + at, 4096);
    EXPECT_FALSE(stream.Finish());
    EXPECT_TRUE(stream.Failed());
    EXPECT_LT(taken, static_cast<int32_t>(plain.size()));
}

TEST(Compression, DamagedStreamsAreReportedAndYieldNothing)
{
    const auto plain = Sample(200000);
    const auto good = Deflated(plain);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        InflateStatus expected;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    // XOR with 0x55 flips four bits, so the byte is sure to differ from the good one.
    auto flip = [&](size_t at) {
        auto b = good;
        b[at] ^= 0x55;
        return b;
    };
    // A zlib stream ends in a four-byte checksum: dropping four bytes removes it whole, dropping
    // one leaves three, and both count as truncated although all the data is there. Flipping the
    // first byte turns 0x78 into 0x2D, whose low four bits no longer name deflate (8), so that is
    // damage.
    const std::vector<Case> cases = {
        {"empty input", {}, InflateStatus::truncated},
        {"header only", cut(2), InflateStatus::truncated},
        {"cut in the middle", cut(good.size() / 2), InflateStatus::truncated},
        {"checksum missing", cut(good.size() - 4), InflateStatus::truncated},
        {"checksum partly there", cut(good.size() - 1), InflateStatus::truncated},
        {"checksum wrong", flip(good.size() - 1), InflateStatus::damaged},
        {"bad header", flip(0), InflateStatus::damaged},
        {"not zlib at all", {'V', 'e', 'm', 'a', 'r', ' ', 'D', 'B', 'E'}, InflateStatus::damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuffer out;
        EXPECT_EQ(c.expected, InflateAll(c.bytes.data(), c.bytes.size(), 1 << 30, out));
        EXPECT_TRUE(out.empty());
        // Piece by piece: whatever came before the fault, the source does not end soundly.
        EXPECT_EQ(c.expected, Pieces(c.bytes, 1 << 30).second);
    }
}

TEST(Compression, ABombStopsAtTheLimit)
{
    // The argument counts MiB of zeros: 200 MiB at about 1032 to 1 packs into roughly 203000
    // bytes.
    const auto bomb = vemar::test::ZeroBomb(200);
    ASSERT_LT(bomb.size(), 300000u) << "about a thousand bytes out for every byte in";
    const auto limit = InflateLimitFor(bomb.size());
    EXPECT_LT(limit, size_t{200} << 20);
    ByteBuffer out;
    EXPECT_EQ(InflateStatus::tooLarge, InflateAll(bomb.data(), bomb.size(), limit, out));
    EXPECT_TRUE(out.empty());
    // A refused stream must also give back its memory, not just report a size of zero.
    EXPECT_EQ(0u, out.capacity());
    // Exactly at the limit is still fine.
    const auto small = vemar::test::ZeroBomb(8);
    // One byte short of the 8388608 that come out is refused; the next line allows exactly that
    // many and reuses the same buffer.
    EXPECT_EQ(InflateStatus::tooLarge, InflateAll(small.data(), small.size(), (size_t{8} << 20) - 1, out));
    EXPECT_EQ(InflateStatus::ok, InflateAll(small.data(), small.size(), size_t{8} << 20, out));
    ASSERT_EQ(size_t{8} << 20, out.size());
    EXPECT_EQ(0, out.data()[out.size() - 1]);
    // Pieces may already have been handed out when the limit is hit, so the bytes are only bounded
    // here, not expected to be empty.
    const auto [bytes, status] = Pieces(bomb, limit);
    EXPECT_EQ(InflateStatus::tooLarge, status);
    EXPECT_LE(bytes.size(), limit);
    EXPECT_EQ(InflateStatus::tooLarge, Pieces(small, (size_t{8} << 20) - 1).second);
    EXPECT_EQ((std::make_pair(std::vector<uint8_t>(size_t{8} << 20, 0), InflateStatus::ok)),
              Pieces(small, size_t{8} << 20));
}

// A zero bomb (about 1032 bytes out for every byte in) is refused once it outruns the ratio, long
// before the limit its size allows: little more than the floor comes out.
TEST(Compression, ABombIsRefusedOnceItOutrunsTheRatio)
{
    // 1000 MiB of zeros pack into about a million bytes, enough input to raise the limit well
    // above its 64 MiB minimum. The ratio check, not the limit, must then be what stops the
    // stream.
    const auto bomb = vemar::test::ZeroBomb(1000);
    const size_t limit = InflateLimitFor(bomb.size());
    ASSERT_GT(limit, size_t{240} << 20);
    const auto [total, status] = Count(bomb, limit, kInflateFloor);
    EXPECT_EQ(InflateStatus::tooLarge, status);
    EXPECT_LE(total, kInflateFloor + kInflateFloor / 2) << "the limit alone would let " << limit << " out";
    // With a lower floor it stops that much earlier.
    const auto small = vemar::test::ZeroBomb(64);
    const auto [smallTotal, smallStatus] = Count(small, InflateLimitFor(small.size()), size_t{1} << 20);
    EXPECT_EQ(InflateStatus::tooLarge, smallStatus);
    EXPECT_LE(smallTotal, size_t{3} << 20);
}

// Our own writer never comes near the ratio, even on zeros: what it wrote is read back whole with a
// floor far below the size of the data.
TEST(Compression, WhatWeWriteStaysWithinTheRatioAtEveryPoint)
{
    // With 24 MiB of data and a floor of 1 MiB, most of the stream lies beyond the floor, where
    // the ratio counts.
    const size_t floor = size_t{1} << 20;
    std::vector<uint8_t> records(size_t{24} << 20);
    // Each 168-byte record starts with 16 bytes holding the number of the current MiB, 0 to 23,
    // and the other 152 are zero.
    for (size_t at = 0; at < records.size(); ++at)
        records[at] = at % 168 < 16 ? static_cast<uint8_t>(at >> 20) : 0; // alike records, empty fields
    for (const auto& plain : {std::vector<uint8_t>(size_t{24} << 20, 0), records}) {
        const auto packed = Deflated(plain);
        ASSERT_GT(plain.size() / packed.size(), 50u) << "highly compressible";
        EXPECT_EQ(std::make_pair(plain.size(), InflateStatus::ok), Count(packed, InflateLimitFor(packed.size()), floor));
        // Count inflated on the calling thread; this repeats the low floor on a background thread,
        // with the limit at exactly the plain size.
        InflateSource source(packed.data(), packed.size(), plain.size(), InflateThread::always, floor);
        std::vector<uint8_t> all;
        for (auto piece = source.NextPiece(); !piece.empty(); piece = source.NextPiece())
            all.insert(all.end(), piece.begin(), piece.end());
        EXPECT_TRUE(source.EndedSoundly());
        EXPECT_TRUE(all == plain);
    }
}

TEST(Compression, TheLimitGrowsWithTheInputBetweenAFloorAndACeiling)
{
    // Inputs of 0 and 1000 bytes both get the 64 MiB minimum, 1 MiB gets 256 times its size, and 1
    // TiB is held at 6 GiB.
    EXPECT_EQ(size_t{64} << 20, InflateLimitFor(0));
    EXPECT_EQ(size_t{64} << 20, InflateLimitFor(1000));
    EXPECT_EQ(size_t{256} << 20, InflateLimitFor(1 << 20));
    EXPECT_EQ(size_t{6} << 30, InflateLimitFor(size_t{1} << 40));
}

// A small file is inflated on the calling thread: no thread and no buffers of its own for it. A large
// one gets its thread; both hand out the same bytes.
TEST(Compression, OnlyALargeStreamIsInflatedOnAThreadOfItsOwn)
{
    std::mt19937 rng(7);
    // Random bytes hardly compress, so the packed size stays near the plain size; the extra 65536
    // bytes keep it above the threshold, which the assertion below confirms.
    std::vector<uint8_t> noise(kInflateThreadFrom + (1 << 16));
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    const auto small = Deflated(Sample(4096));
    const auto large = Deflated(noise);
    ASSERT_GE(large.size(), kInflateThreadFrom);
    struct Case {
        // A reference, not a copy: the loop compares its address with that of small to choose the
        // expected size.
        const std::vector<uint8_t>& packed;
        InflateThread thread;
        bool background;
    } cases[] = {
        {small, InflateThread::whenLarge, false}, {large, InflateThread::whenLarge, true},
        {large, InflateThread::never, false},     {small, InflateThread::always, true},
    };
    for (const Case& c : cases) {
        // The 64 MiB limit must stay above the plain size of both streams, or a case would end as
        // too large.
        InflateSource source(c.packed.data(), c.packed.size(), size_t{1} << 26, c.thread);
        EXPECT_EQ(c.background, source.InBackground()) << c.packed.size();
        size_t total = 0;
        for (auto piece = source.NextPiece(); !piece.empty(); piece = source.NextPiece()) total += piece.size();
        EXPECT_TRUE(source.EndedSoundly());
        EXPECT_EQ(&c.packed == &small ? 4096u : noise.size(), total);
    }
}
