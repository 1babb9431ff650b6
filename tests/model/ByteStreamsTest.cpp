/*
 * Exercises the input and output streams over two kinds of backing: bytes in memory and real
 * files. The memory tests attach a vector for reading or let the output stream grow its own, then
 * follow position, size and end of data across reads, writes and seeks. The file tests work in a
 * directory of their own and check round trips and sharing: readers may hold a file together,
 * while a writer needs it alone. Streams with nothing behind them answer with zero or false.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "model/ByteStreams.h"

using vemar::InputStream;
using vemar::OutputStream;

namespace {

class StreamFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep parallel runs from touching each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("hollowmere-streams-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // Streams local to a test body are destroyed before this runs, so their files are closed by
    // then.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

} // namespace

TEST(MemoryStreams, ShortReadAndEof)
{
    std::vector<uint8_t> bytes(12, 7);
    InputStream in;
    ASSERT_TRUE(in.Attach(bytes));
    EXPECT_EQ(12, in.Size());
    std::array<uint8_t, 40> buf{};
    EXPECT_EQ(0, in.Read(buf.data(), 0));
    // Asks for 40 bytes with 12 left: a short read returns what there is.
    EXPECT_EQ(12, in.Read(buf.data(), 40));
    EXPECT_TRUE(in.Eof());
    EXPECT_EQ(0, in.Read(buf.data(), 0));
    EXPECT_EQ(0, in.Read(buf.data(), 1));
    EXPECT_TRUE(in.Seek(4));
    EXPECT_FALSE(in.Eof());
    EXPECT_EQ(4, in.Position());
}

TEST(MemoryStreams, EmptyAttachedBufferIsAtEndAtOnce)
{
    std::vector<uint8_t> none;
    InputStream in;
    in.Attach(none);
    EXPECT_TRUE(in.Eof());
}

TEST(MemoryStreams, AttachedBufferSurvivesTheStream)
{
    std::vector<uint8_t> bytes{1, 2, 3};
    {
        InputStream in;
        in.Attach(bytes);
        uint8_t b = 0;
        in.Read(&b, 1);
    }
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), bytes);
}

TEST(MemoryStreams, OverwriteAfterSeekKeepsSize)
{
    OutputStream out;
    ASSERT_TRUE(out.CreateMemory());
    std::array<uint8_t, 40> a{};
    a.fill(1);
    EXPECT_EQ(40, out.Write(a.data(), 40));
    out.Seek(0);
    a.fill(2);
    EXPECT_EQ(40, out.Write(a.data(), 40));
    // The second write replaced the same 40 bytes; an append would give 80.
    EXPECT_EQ(40, out.Size());
    EXPECT_EQ(2, out.Bytes()[39]);
    EXPECT_EQ(0, out.Write(a.data(), 0));
    const auto taken = out.TakeBytes();
    EXPECT_EQ(40u, taken.size());
    EXPECT_EQ(0, out.Size());
}

TEST(MemoryStreams, SeekPastTheEndFillsWithZeros)
{
    OutputStream out;
    out.CreateMemory();
    out.Seek(3);
    const uint8_t b = 9;
    // Offsets 0 to 2 were never written, so the byte at 3 makes four in all.
    out.Write(&b, 1);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 9}), out.Bytes());
}

TEST(StreamsWithoutStream, DoNothing)
{
    InputStream in;
    OutputStream out;
    uint8_t b = 0;
    EXPECT_EQ(0, in.Read(&b, 1));
    EXPECT_EQ(0, out.Write(&b, 1));
    EXPECT_EQ(0, in.Size());
    EXPECT_FALSE(in.IsOpen());
}

TEST_F(StreamFiles, OpenMissingFileFails)
{
    InputStream in;
    EXPECT_FALSE(in.Open(dir_ / "missing.xqd"));
    EXPECT_FALSE(in.IsOpen());
}

TEST_F(StreamFiles, WriteThenReadBack)
{
    const auto path = dir_ / "a.bin";
    {
        OutputStream out;
        ASSERT_TRUE(out.Create(path));
        const char text[] = "0123456789";
        EXPECT_EQ(10, out.Write(text, 10));
        out.Seek(2);
        EXPECT_EQ(1, out.Write("X", 1));
        EXPECT_EQ(10, out.Size());
        EXPECT_TRUE(out.Close());
    }
    InputStream in;
    ASSERT_TRUE(in.Open(path));
    EXPECT_EQ(10, in.Size());
    // Zeroed, so the 10 bytes read are followed by the terminator EXPECT_STREQ needs.
    char buf[16] = {};
    EXPECT_EQ(10, in.Read(buf, 16));
    EXPECT_STREQ("01X3456789", buf);
    EXPECT_TRUE(in.Eof());
    in.Seek(8);
    EXPECT_EQ(2, in.Read(buf, 16));
}

TEST_F(StreamFiles, ReadersShareWritersExclude)
{
    const auto path = dir_ / "b.bin";
    // The temporary closes at the end of the statement, so only r1 and r2 hold the file below.
    std::ofstream(path) << "data";
    InputStream r1, r2;
    ASSERT_TRUE(r1.Open(path));
    EXPECT_TRUE(r2.Open(path));
    OutputStream w;
    EXPECT_FALSE(w.Create(path)); // readers hold it: not emptied
    EXPECT_EQ(4, std::filesystem::file_size(path));
}

TEST_F(StreamFiles, CreatedFileIsExclusive)
{
    const auto path = dir_ / "c.bin";
    OutputStream w;
    ASSERT_TRUE(w.Create(path));
    InputStream r;
    EXPECT_FALSE(r.Open(path));
    OutputStream w2;
    EXPECT_FALSE(w2.Create(path));
    w.Close();
    EXPECT_TRUE(r.Open(path));
}

TEST_F(StreamFiles, CreateEmptiesAnExistingFile)
{
    const auto path = dir_ / "d.bin";
    std::ofstream(path) << "old contents";
    OutputStream w;
    ASSERT_TRUE(w.Create(path));
    EXPECT_EQ(0, w.Size());
}
