// Inflating in the background, ahead of the reader.
#include <gtest/gtest.h>

#include <random>

#include "ZeroBomb.h"
#include "store/Compression.h"

using namespace vemar;

namespace {

std::vector<uint8_t> Deflated(const std::vector<uint8_t>& plain)
{
    MemoryFile file;
    // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not compile
    // in a function that returns one.
    EXPECT_TRUE(DeflateAll(plain.data(), plain.size(), file));
    return file.bytes;
}

} // namespace

TEST(InflateInBackground, HandsOutTheWholeStreamInOrderAndReportsFaultsAtTheEnd)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> plain(9 << 20);
    // Sixteen random letters, 'a' to 'p', carry four bits each, so the 9 MiB shrink only to about
    // half and the packed stream stays megabytes long.
    for (auto& b : plain) b = static_cast<uint8_t>('a' + rng() % 16);
    const auto packed = Deflated(plain);

    auto cut = packed;
    cut.resize(cut.size() / 2);
    auto flipped = packed;
    // XOR with a nonzero value is sure to change the byte, and this close to the end the data
    // before it still inflates.
    flipped[flipped.size() - 2] ^= 0x55;
    const auto bomb = vemar::test::ZeroBomb(40);
    struct Case {
        const char* name;
        // A reference, so the vectors named in the table must outlive it.
        const std::vector<uint8_t>& bytes;
        size_t limit;
        InflateStatus expected;
    } cases[] = {
        {"whole", packed, plain.size(), InflateStatus::ok},
        {"cut short", cut, plain.size(), InflateStatus::truncated},
        {"checksum wrong", flipped, plain.size(), InflateStatus::damaged},
        {"past the limit", bomb, size_t{20} << 20, InflateStatus::tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InflateSource source(c.bytes.data(), c.bytes.size(), c.limit, true);
        std::vector<uint8_t> all;
        // An empty piece ends the stream after a fault too, so only the status read afterwards
        // tells the cases apart.
        for (auto piece = source.NextPiece(); !piece.empty(); piece = source.NextPiece())
            all.insert(all.end(), piece.begin(), piece.end());
        EXPECT_TRUE(source.NextPiece().empty());
        EXPECT_EQ(c.expected, source.Status());
        EXPECT_EQ(c.expected == InflateStatus::ok, source.EndedSoundly());
        EXPECT_LE(all.size(), c.limit);
        if (c.expected == InflateStatus::ok) EXPECT_EQ(plain, all);
        else EXPECT_TRUE(std::equal(all.begin(), all.end(), plain.begin()) || c.expected == InflateStatus::tooLarge);
    }
}

TEST(InflateInBackground, AReaderMayStopAtAnyPiece)
{
    const auto bomb = vemar::test::ZeroBomb(64);
    for (int stopAfter = 0; stopAfter < 8; ++stopAfter) {
        InflateSource source(bomb.data(), bomb.size(), size_t{1} << 30, true);
        // With stopAfter 0 the source is destroyed before any piece was asked for.
        for (int i = 0; i < stopAfter; ++i) ASSERT_FALSE(source.NextPiece().empty());
        EXPECT_FALSE(source.EndedSoundly());
    } // the worker is stopped and joined here, whatever it was doing
}
