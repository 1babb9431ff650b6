#pragma once
// The one seam through which the store touches files: reading a whole file, creating a new file
// exclusively, writing, flushing to disk, closing, renaming, removing, flushing a folder and the
// advisory lock beside a database. Every save path goes through it, so tests can make any step fail
// or stop (see tests/store/FaultFileEnv.h) and prove that a database file is only ever replaced
// whole. Paths are UTF-8 byte strings. Failures are false or null, never exceptions.
// PosixFileEnv is safe to use from any thread; a file object belongs to one thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vemar {

// What identifies the contents of a file on disk: a save compares it before replacing a database, so
// that a file another program wrote meanwhile is never overwritten unseen.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    uint32_t mode = 0; // permission bits; not part of the comparison

    bool SameContents(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
};

// A file being written. Append writes everything or reports false; the owner closes it explicitly
// and checks the result (the destructor closes quietly).
class IWritableFile {
public:
    virtual ~IWritableFile() = default;
    virtual bool Append(const void* data, size_t n) = 0;
    // Flushes the written data to the disk.
    virtual bool Sync() = 0;
    virtual bool Close() = 0;
    // True once an Append, Sync or Close failed because the disk (or the user's quota) was full.
    virtual bool NoSpace() const { return false; }
};

// Why a file could not be made or put in place, told apart where a person can act on it.
enum class FileFault {
    none,
    other,
    noSpace,       // the disk or the user's quota is full (ENOSPC, EDQUOT)
    readOnly,      // the file system is mounted read-only (EROFS)
    denied,        // the user may not write there (EACCES, EPERM)
    folderMissing, // the folder is not there (any more): ENOENT or ENOTDIR on a file being made
};

// The fault an errno of a failed call that makes, opens, renames or writes a file stands for.
FileFault FaultOfErrno(int error);

// Held while alive; released by destruction.
class IFileLock {
public:
    virtual ~IFileLock() = default;
};

// Why a lock could not be had.
enum class LockRefusal {
    none,
    busy,   // another holder kept it for the whole wait
    failed, // the lock file cannot be made or opened
};

enum class ReadStatus {
    ok,
    missing,  // nothing at the path
    failed,   // cannot be opened or read
    tooLarge, // larger than the caller's limit; nothing kept
};

class IFileEnv {
public:
    virtual ~IFileEnv() = default;

    // Reads the whole file into out (replacing its contents). identity, when given, receives the
    // identity of the file that was read, taken from the open file itself.
    virtual ReadStatus ReadAll(const std::string& path, std::vector<uint8_t>& out,
                               uint64_t maxBytes, FileIdentity* identity) = 0;
    // The first `head` and the last `tail` bytes of the file (fewer when it is shorter, the two
    // parts then overlap), and its identity, taken from the open file.
    virtual ReadStatus ReadEnds(const std::string& path, size_t head, size_t tail, std::vector<uint8_t>& out,
                                FileIdentity* identity) = 0;
    // Identity of what is at the path now (links are not followed); nullopt when nothing is there.
    virtual std::optional<FileIdentity> Identify(const std::string& path) = 0;
    // The path with every symbolic link resolved: of the file when it exists, else of its folder with
    // the file's name added; the path as given when neither can be resolved.
    virtual std::string RealPath(const std::string& path) = 0;
    // Names of the regular files in the folder (links are not followed); empty when it cannot be read.
    virtual std::vector<std::string> ListFiles(const std::string& folder) = 0;
    // Whether the file at the path may be written: a file of ours whose owner may not write it was
    // made read-only on purpose, even where the process could write it anyway. True when nothing is
    // there.
    virtual bool Writable(const std::string& path) = 0;
    // Creates a new regular file for writing; fails when anything, a link included, is at the path.
    // With a mode the file gets exactly those permission bits (the process's umask does not narrow
    // them); without one it gets the system's default for a new file.
    virtual std::unique_ptr<IWritableFile> CreateExclusive(const std::string& path,
                                                           std::optional<uint32_t> mode) = 0;
    // Replaces `to` by `from` in one step (same folder).
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    // Flushes the folder's entries (a rename in it) to the disk.
    virtual bool SyncFolder(const std::string& folder) = 0;
    // Takes the exclusive advisory lock of the lock file at the path (made when missing), waiting at
    // most timeoutMs; null when it cannot be had, and then why (when asked).
    virtual std::unique_ptr<IFileLock> Lock(const std::string& path, int timeoutMs, LockRefusal* why) = 0;
    // A random number for names of temporary files.
    virtual uint64_t RandomNumber() = 0;
    // Why the calling thread's last CreateExclusive, Rename or Lock that failed did; read it right
    // after the failure, before any other call of the seam. A seam that cannot tell says `other`.
    virtual FileFault LastFault() { return FileFault::other; }
};

// The real file system (POSIX calls).
class PosixFileEnv : public IFileEnv {
public:
    ReadStatus ReadAll(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes,
                       FileIdentity* identity) override;
    ReadStatus ReadEnds(const std::string& path, size_t head, size_t tail, std::vector<uint8_t>& out,
                        FileIdentity* identity) override;
    std::optional<FileIdentity> Identify(const std::string& path) override;
    std::string RealPath(const std::string& path) override;
    std::vector<std::string> ListFiles(const std::string& folder) override;
    bool Writable(const std::string& path) override;
    std::unique_ptr<IWritableFile> CreateExclusive(const std::string& path, std::optional<uint32_t> mode) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool SyncFolder(const std::string& folder) override;
    std::unique_ptr<IFileLock> Lock(const std::string& path, int timeoutMs, LockRefusal* why) override;
    uint64_t RandomNumber() override;
    FileFault LastFault() override;
};

// The program-wide real file system.
IFileEnv& DefaultFileEnv();

// The real file object over a descriptor open for writing, which it owns from then on (as
// CreateExclusive's files own theirs); for a device such as /dev/full that no exclusive create opens.
std::unique_ptr<IWritableFile> WritableFileOf(int fd);

// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path);
// The name part of a path (after its last "/").
std::string NameOf(const std::string& path);

} // namespace vemar
