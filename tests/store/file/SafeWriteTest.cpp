/*
 * Exercises the safe file replacement, the file lock and the file reading and writing code on real
 * temporary folders. A replacement test puts old bytes in a target, hands ReplaceFileSafely an
 * environment and a producer that appends the new bytes, then compares the result code with what
 * the target holds. Failures come from FaultFileEnv, whose steps are counted in a clean run and
 * then broken one by one, or from a real device that refuses writes.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/store/file/FaultFileEnv.h"
#include "tests/store/TempDir.h"
#include "store/file/SafeWrite.h"

using namespace vemar;
using vemar::test::FaultFileEnv;
using vemar::test::ReadBytes;
using vemar::test::TempDir;
using vemar::test::WriteBytes;

namespace {

// Differs from NewContents in length (5000 against 70000) and in bytes, so a cut or mixed file
// equals neither.
const std::vector<uint8_t> kOld(5000, 'o');

std::vector<uint8_t> NewContents()
{
    std::vector<uint8_t> v(70000);
    // 7 is odd, so the bytes pass through all 256 values before repeating: i = 37 gives 259,
    // stored as 3. The three pieces of InPieces start at different points of that cycle, so
    // swapped pieces would show.
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 7);
    return v;
}

// Writes the contents in three appends, so failures can strike between them.
FileProducer InPieces(const std::vector<uint8_t>& bytes)
{
    // The producer holds a reference, so the vector has to outlive the replacement call.
    return [&bytes](IWritableFile& f) {
        // 70000 bytes go out as 23333, 23333 and 23334, the last piece taking the remainder. The
        // first failed append ends the chain and makes the producer return false.
        const size_t third = bytes.size() / 3;
        return f.Append(bytes.data(), third) && f.Append(bytes.data() + third, third) &&
               f.Append(bytes.data() + 2 * third, bytes.size() - 2 * third);
    };
}

} // namespace

TEST(SafeWrite, ReplacesTheFileAndLeavesNothingElse)
{
    TempDir dir;
    const auto target = dir.File("money.xqd");
    // The mode is then set with chmod, which the umask does not alter, so the check below compares
    // against a known value.
    WriteBytes(target, kOld);
    ::chmod(target.c_str(), 0600);
    const auto fresh = NewContents();
    EXPECT_EQ(ReplaceResult::ok, ReplaceFileSafely(DefaultFileEnv(), target, InPieces(fresh)));
    EXPECT_EQ(fresh, ReadBytes(target));
    EXPECT_EQ(std::vector<std::string>{"money.xqd"}, dir.Names());
    struct stat st {};
    ASSERT_EQ(0, ::stat(target.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777) << "the new file keeps the permissions of the old one";
}

TEST(SafeWrite, CreatesAMissingFile)
{
    TempDir dir;
    const auto target = dir.File("new.xqd");
    const auto fresh = NewContents();
    EXPECT_EQ(ReplaceResult::ok, ReplaceFileSafely(DefaultFileEnv(), target, InPieces(fresh)));
    EXPECT_EQ(fresh, ReadBytes(target));
}

TEST(SafeWrite, AGuardThatSaysNoKeepsTheOldFile)
{
    TempDir dir;
    const auto target = dir.File("money.xqd");
    WriteBytes(target, kOld);
    const auto fresh = NewContents();
    // The guard's refusal has its own result, distinct from a failure, although the new contents
    // were available.
    EXPECT_EQ(ReplaceResult::cancelled,
              ReplaceFileSafely(DefaultFileEnv(), target, InPieces(fresh), [] { return false; }));
    EXPECT_EQ(kOld, ReadBytes(target));
    EXPECT_EQ(std::vector<std::string>{"money.xqd"}, dir.Names());
}

TEST(SafeWrite, AProducerFailureKeepsTheOldFile)
{
    TempDir dir;
    const auto target = dir.File("money.xqd");
    WriteBytes(target, kOld);
    EXPECT_EQ(ReplaceResult::failed,
              ReplaceFileSafely(DefaultFileEnv(), target, [](IWritableFile& f) {
                  // Four bytes are already written when the producer gives up, so this also shows
                  // that partial output does not reach the target.
                  f.Append("half", 4);
                  return false;
              }));
    EXPECT_EQ(kOld, ReadBytes(target));
    EXPECT_EQ(std::vector<std::string>{"money.xqd"}, dir.Names());
}

TEST(SafeWrite, NeverWritesThroughALink)
{
    TempDir dir;
    const auto victim = dir.File("victim");
    WriteBytes(victim, kOld);
    const auto link = dir.File("link");
    ASSERT_EQ(0, ::symlink(victim.c_str(), link.c_str()));
    EXPECT_EQ(nullptr, DefaultFileEnv().CreateExclusive(link, 0666));
    EXPECT_EQ(nullptr, DefaultFileEnv().CreateExclusive(victim, 0666)) << "an existing file is never reused";
    EXPECT_EQ(kOld, ReadBytes(victim));
}

// Every step that touches the disk fails once, or the program stops there: the target is always
// either the complete old file or the complete new one.
TEST(SafeWrite, EveryFailureOrStopLeavesTheOldOrTheNewFile)
{
    const auto fresh = NewContents();
    // With no fault set, this environment just counts and logs, which gives the number of steps
    // for the loop below.
    FaultFileEnv counter;
    int total = 0;
    {
        TempDir dir;
        WriteBytes(dir.File("money.xqd"), kOld);
        ASSERT_EQ(ReplaceResult::ok, ReplaceFileSafely(counter, dir.File("money.xqd"), InPieces(fresh)));
        total = counter.Steps();
        // Steps count from 0: create is 0, the appends 1 to 3, sync 4, close 5, rename 6 and
        // syncfolder 7. The sync has to precede the rename, or the name could point to contents
        // not yet on disk.
        EXPECT_EQ((std::vector<std::string>{"create", "append", "append", "append", "sync", "close",
                                             "rename", "syncfolder"}),
                  counter.Log());
    }
    for (int step = 0; step < total; ++step) {
        for (const bool stop : {false, true}) {
            SCOPED_TRACE(testing::Message() << (stop ? "stop" : "fail") << " at step " << step);
            TempDir dir;
            const auto target = dir.File("money.xqd");
            WriteBytes(target, kOld);
            FaultFileEnv env;
            if (stop)
                env.StopAt(step);
            else
                env.FailAt(step);
            const auto result = ReplaceFileSafely(env, target, InPieces(fresh));
            const auto after = ReadBytes(target);
            EXPECT_TRUE(after == kOld || after == fresh);
            // Both results claim that the new file is in place; unsure means that its rename may
            // not have reached the disk.
            if (result == ReplaceResult::ok || result == ReplaceResult::unsure) {
                EXPECT_EQ(fresh, after);
            }
            if (!stop && step == 0) {
                // A failed create is tried again under another name.
                EXPECT_EQ(ReplaceResult::ok, result);
            } else if (!stop) {
                const bool lastStep = step == total - 1; // the folder flush, after the rename
                // Failures at steps 1 to 6 come before the rename takes effect and leave the old
                // file. At step 7 the new file already has the name, so the answer cannot be
                // failed.
                EXPECT_EQ(lastStep ? ReplaceResult::unsure : ReplaceResult::failed, result);
                EXPECT_EQ(lastStep ? fresh : kOld, after);
                // Checked for failures but not for stops: a program that has ended cannot remove
                // its temporary file.
                EXPECT_EQ(std::vector<std::string>{"money.xqd"}, dir.Names()) << "no temporary file left";
            }
        }
    }
}

TEST(FileLock, IsExclusiveUntilReleased)
{
    TempDir dir;
    const auto lockPath = dir.File("money.xqd.lock");
    auto first = DefaultFileEnv().Lock(lockPath, 0, nullptr);
    ASSERT_NE(nullptr, first);
    // Both attempts come from one process, so the lock has to conflict within a process too, which
    // classic POSIX record locks do not.
    EXPECT_EQ(nullptr, DefaultFileEnv().Lock(lockPath, 30, nullptr));
    first.reset();
    EXPECT_NE(nullptr, DefaultFileEnv().Lock(lockPath, 0, nullptr));
}

TEST(FileEnv, ReadAllReportsMissingTooLargeAndIdentity)
{
    TempDir dir;
    // Starts filled, so the check below shows that a failed read empties the buffer.
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(ReadStatus::missing, DefaultFileEnv().ReadAll(dir.File("none"), bytes, 100, nullptr));
    EXPECT_TRUE(bytes.empty());
    WriteBytes(dir.File("f"), kOld);
    // The limit is inclusive: 4999 refuses the 5000 bytes, and 5000 accepts them.
    EXPECT_EQ(ReadStatus::tooLarge, DefaultFileEnv().ReadAll(dir.File("f"), bytes, kOld.size() - 1, nullptr));
    FileIdentity id;
    EXPECT_EQ(ReadStatus::ok, DefaultFileEnv().ReadAll(dir.File("f"), bytes, kOld.size(), &id));
    EXPECT_EQ(kOld, bytes);
    EXPECT_TRUE(id.SameContents(*DefaultFileEnv().Identify(dir.File("f"))));
    EXPECT_EQ(ReadStatus::failed, DefaultFileEnv().ReadAll(dir.Path(), bytes, 100, nullptr)) << "a folder";

    // A file whose size says nothing of its contents (as a file still growing): read to its end, and
    // still held to the limit.
    EXPECT_EQ(ReadStatus::ok, DefaultFileEnv().ReadAll("/proc/self/status", bytes, 1 << 20, nullptr));
    // Also guards the next lines: back() needs a byte, and the limit of 100 is exceeded only by
    // longer contents.
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ('\n', bytes.back());
    EXPECT_EQ(ReadStatus::tooLarge, DefaultFileEnv().ReadAll("/proc/self/status", bytes, 100, nullptr));
    EXPECT_TRUE(bytes.empty());
}

// The real file code tells a full disk from other failures. The system's "full" device fails every
// write with ENOSPC: a save whose temporary file writes there answers noSpace and keeps the old file.
TEST(FileEnv, AFullDiskIsToldApartFromOtherFailures)
{
    // An exhausted quota (EDQUOT) counts as a full disk.
    const struct {
        int error;
        bool full;
    } errors[] = {{ENOSPC, true}, {EDQUOT, true}, {EIO, false},  {EBADF, false},
                  {EACCES, false}, {EFBIG, false}, {EROFS, false}, {EINTR, false}};
    for (const auto& e : errors) EXPECT_EQ(e.full, FaultOfErrno(e.error) == FileFault::noSpace) << "errno " << e.error;

    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    const std::vector<uint8_t> bytes(4096, 'x');
    auto full = WritableFileOf(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    // The append itself has to report the failure, not a later flush or close.
    EXPECT_FALSE(full->Append(bytes.data(), bytes.size()));
    EXPECT_TRUE(full->NoSpace());

    // A write that fails for another reason (a descriptor open for reading only) is no full disk.
    TempDir dir;
    WriteBytes(dir.File("f"), kOld);
    auto readOnly = WritableFileOf(::open(dir.File("f").c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(readOnly->Append(bytes.data(), bytes.size()));
    EXPECT_FALSE(readOnly->NoSpace());
    EXPECT_EQ(kOld, ReadBytes(dir.File("f")));

    // The real file system whose new files land on the full device.
    struct FullDisk : PosixFileEnv {
        std::unique_ptr<IWritableFile> CreateExclusive(const std::string& path, std::optional<uint32_t> mode) override
        {
            // The real file is created and closed first, so an empty temporary file exists under
            // the given path and the last check can tell whether it was removed.
            auto made = PosixFileEnv::CreateExclusive(path, mode);
            if (made == nullptr || !made->Close()) return nullptr;
            return WritableFileOf(::open("/dev/full", O_WRONLY | O_CLOEXEC));
        }
    } env;
    const auto target = dir.File("money.xqd");
    WriteBytes(target, kOld);
    // The temporary vector lives until the end of this full expression, long enough for the
    // producer's reference.
    EXPECT_EQ(ReplaceResult::noSpace, ReplaceFileSafely(env, target, InPieces(NewContents())));
    EXPECT_EQ(kOld, ReadBytes(target));
    EXPECT_EQ((std::vector<std::string>{"f", "money.xqd"}), dir.Names()) << "no temporary file left";
}
