// Inflating in the background, ahead of the reader.
#include <gtest/gtest.h>

#include <random>

#include "tests/store/file/ZeroBomb.h"
#include "store/file/Compression.h"

using namespace vemar;

namespace {

// EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only in a void
// function. A failed deflate is recorded and the test runs on.
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& plain)
{
    MemoryFile file;
    EXPECT_TRUE(DeflateAll(plain.data(), plain.size(), file));
    return file.bytes;
}

} // namespace

TEST(InflateInBackground, HandsOutTheWholeStreamInOrderAndReportsFaultsAtTheEnd)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> plain(9 << 20);
    // Sixteen equally likely letters carry 4 bits a byte, so the 9 MiB pack to roughly half. The
    // fixed seed gives the same bytes in each run.
    for (auto& b : plain) b = static_cast<uint8_t>('a' + rng() % 16);
    const auto packed = Deflated(plain);

    auto cut = packed;
    cut.resize(cut.size() / 2);
    auto flipped = packed;
    // A zlib stream ends with a four-byte checksum of the plain data. This changes the third of
    // those bytes, so the data itself still inflates and only the final check can fail.
    flipped[flipped.size() - 2] ^= 0x55;
    const auto bomb = vemar::test::ZeroBomb(40);
    struct Case {
        const char* name;
        // A reference, so the packed streams are not copied into the table and must outlive it.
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
        InflateSource source(c.bytes.data(), c.bytes.size(), c.limit, InflateThread::always);
        std::vector<uint8_t> all;
        // An empty piece ends the loop after a sound stream and after a fault alike, which is why
        // the status is asked for only afterwards.
        for (auto piece = source.NextPiece(); !piece.empty(); piece = source.NextPiece())
            all.insert(all.end(), piece.begin(), piece.end());
        EXPECT_TRUE(source.NextPiece().empty());
        EXPECT_EQ(c.expected, source.Status());
        EXPECT_EQ(c.expected == InflateStatus::ok, source.EndedSoundly());
        EXPECT_LE(all.size(), c.limit);
        // The bomb's output is left out of the comparison: it was not made from plain, and up to
        // 20 MiB of it could run past plain's 9 MiB.
        if (c.expected == InflateStatus::ok) {
            EXPECT_EQ(plain, all);
        } else if (c.expected != InflateStatus::tooLarge) {
            // What came before the fault is the stream's beginning.
            EXPECT_TRUE(std::equal(all.begin(), all.end(), plain.begin()));
        }
    }
}

TEST(InflateInBackground, AReaderMayStopAtAnyPiece)
{
    const auto bomb = vemar::test::ZeroBomb(64);
    for (int stopAfter = 0; stopAfter < 8; ++stopAfter) {
        InflateSource source(bomb.data(), bomb.size(), size_t{1} << 30, InflateThread::always);
        for (int i = 0; i < stopAfter; ++i) ASSERT_FALSE(source.NextPiece().empty());
        // Stopping early is no fault, yet the source must not claim a sound end that it has not
        // handed out.
        EXPECT_FALSE(source.EndedSoundly());
    } // the worker is stopped and joined here, whatever it was doing
}

namespace {

// Takes a number of appends, then refuses every one.
class FailingFile : public IWritableFile {
public:
    explicit FailingFile(int appends) : left_(appends) {}
    bool Append(const void* data, size_t n) override
    {
        // With 3 appends the counter reads 3, 2, 1 and these are taken; the fourth call sees 0. It
        // keeps falling below zero, so no later append succeeds.
        if (left_-- <= 0) return false;
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
        return true;
    }
    bool Sync() override { return true; }
    bool Close() override { return true; }
    std::vector<uint8_t> bytes;

private:
    int left_;
};

} // namespace

TEST(DeflateInBlocks, MakesOneZlibStreamWhateverTheSizeAndTheWrites)
{
    std::mt19937 rng(11);
    std::vector<uint8_t> plain(5 << 20);
    for (auto& b : plain) b = static_cast<uint8_t>('a' + rng() % 16);
    const size_t block = 256 * 1024;
    // Size 0 makes no write at all, so Finish alone must produce a valid stream. The next sizes
    // lie one byte either side of 256 KiB, to catch a byte lost or doubled at the edge.
    for (const size_t size : {size_t{0}, size_t{1}, block - 1, block, block + 1, 3 * block, size_t{5} << 20}) {
        for (const size_t write : {size_t{7}, size_t{4096}, size_t{3} << 20}) {
            SCOPED_TRACE(testing::Message() << size << " bytes in writes of " << write);
            MemoryFile file;
            DeflateOutputStream stream(file);
            for (size_t at = 0; at < size; at += write) {
                // The last write is cut to what remains: 262145 bytes in writes of 4096 make 64
                // full writes and one of a single byte.
                const auto n = static_cast<int32_t>(std::min(write, size - at));
                ASSERT_EQ(n, stream.Write(plain.data() + at, n));
            }
            ASSERT_TRUE(stream.Finish());
            ByteBuffer back;
            // The limit passed is exactly the plain size, so output that just reaches the limit
            // must still count as ok.
            ASSERT_EQ(InflateStatus::ok, InflateAll(file.bytes.data(), file.bytes.size(), size, back));
            EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + static_cast<ptrdiff_t>(size), back.data()) &&
                        back.size() == size);
        }
    }
}

TEST(DeflateInBlocks, AFileThatStopsTakingFailsTheStreamAtAnyPoint)
{
    std::vector<uint8_t> plain(4 << 20);
    std::mt19937 rng(12);
    for (auto& b : plain) b = static_cast<uint8_t>(rng());
    for (int appends = 0; appends < 20; appends += 3) {
        SCOPED_TRACE(appends);
        // Declared outside the inner scope, so the file outlives the stream and its bytes can be
        // examined after the stream is destroyed.
        FailingFile file(appends);
        {
            DeflateOutputStream stream(file);
            // The results of the 64 writes are ignored, since the test does not fix which one
            // first meets the refusal; Finish must report it in any case.
            for (size_t at = 0; at < plain.size(); at += 65536) stream.Write(plain.data() + at, 65536);
            EXPECT_FALSE(stream.Finish());
            EXPECT_TRUE(stream.Failed());
        }
        ByteBuffer back;
        EXPECT_NE(InflateStatus::ok, InflateAll(file.bytes.data(), file.bytes.size(), plain.size(), back));
    }
}
