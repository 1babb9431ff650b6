// Why a file could not be made or put in place, as the real seam tells it: the errno of the failed
// call, and what a safe replace answers of it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/store/TempDir.h"
#include "store/file/SafeWrite.h"

using namespace vemar;
using vemar::test::ReadBytes;
using vemar::test::TempDir;
using vemar::test::WriteBytes;

namespace {

const std::vector<uint8_t> kKept(300, 'k');

FileProducer Writes(const std::vector<uint8_t>& bytes)
{
    return [&bytes](IWritableFile& f) { return f.Append(bytes.data(), bytes.size()); };
}

TEST(FileFault, EachErrnoNamesWhatAPersonCanActOn)
{
    const struct {
        int error;
        FileFault fault;
    } cases[] = {
        {ENOSPC, FileFault::noSpace}, {EDQUOT, FileFault::noSpace},        {EROFS, FileFault::readOnly},
        {EACCES, FileFault::denied},  {EPERM, FileFault::denied},          {ENOENT, FileFault::folderMissing},
        {ENOTDIR, FileFault::folderMissing}, {EIO, FileFault::other},      {EEXIST, FileFault::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fault, FaultOfErrno(c.error)) << c.error;
}

// A folder removed while the program runs: making the lock, making a file, renaming into it and a
// safe replace all say that the folder is gone.
TEST(FileFault, AFolderThatIsGoneIsToldAtEveryStep)
{
    TempDir dir;
    const std::string gone = dir.File("gone");
    ASSERT_TRUE(std::filesystem::create_directory(gone));
    ASSERT_TRUE(std::filesystem::remove(gone));
    IFileEnv& env = DefaultFileEnv();

    EXPECT_EQ(nullptr, env.CreateExclusive(gone + "/money.xqd", 0600));
    EXPECT_EQ(FileFault::folderMissing, env.LastFault());

    LockRefusal why = LockRefusal::none;
    EXPECT_EQ(nullptr, env.Lock(gone + "/money.xqd.lock", 0, &why));
    EXPECT_EQ(LockRefusal::failed, why);
    EXPECT_EQ(FileFault::folderMissing, env.LastFault());

    WriteBytes(dir.File("here"), kKept);
    EXPECT_FALSE(env.Rename(dir.File("here"), gone + "/there"));
    EXPECT_EQ(FileFault::folderMissing, env.LastFault());
    EXPECT_EQ(kKept, ReadBytes(dir.File("here")));

    EXPECT_EQ(ReplaceResult::folderMissing, ReplaceFileSafely(env, gone + "/money.xqd", Writes(kKept)));
    EXPECT_EQ(std::vector<std::string>{"here"}, dir.Names());
}

// A folder the user may not write in: the replace says so, and the file there stays as it was. The
// system's administrator writes anywhere, so it cannot be shown under that account.
TEST(FileFault, AFolderThatMayNotBeWrittenIsToldApart)
{
    TempDir dir;
    const std::string target = dir.File("money.xqd");
    WriteBytes(target, kKept);
    ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0555));
    if (::access(dir.Path().c_str(), W_OK) == 0) {
        ::chmod(dir.Path().c_str(), 0700);
        GTEST_SKIP() << "this user may write in a folder of mode 0555";
    }
    const std::vector<uint8_t> fresh(5000, 'n');
    EXPECT_EQ(ReplaceResult::denied, ReplaceFileSafely(DefaultFileEnv(), target, Writes(fresh)));
    EXPECT_EQ(FileFault::denied, DefaultFileEnv().LastFault());
    EXPECT_EQ(kKept, ReadBytes(target));
    ::chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(std::vector<std::string>{"money.xqd"}, dir.Names());
}

} // namespace
