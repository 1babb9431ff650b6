/*
 * Implements the file environment on POSIX calls: reading whole files or their ends, creating,
 * renaming and locking files, and splitting paths. Failures come back as return values, and the
 * reason is kept aside: a writable file remembers that space ran out, while failed creates,
 * renames and locks leave their fault in a variable of the calling thread. That fault is derived
 * from errno, so it must be noted before any cleanup call can overwrite it. Descriptors belong to
 * the file and lock objects, whose destructors close them.
 */
#include "store/file/FileEnv.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "model/EntryPool.h"

namespace vemar {

namespace {

FileIdentity IdentityOf(const struct stat& st)
{
    FileIdentity id;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<uint64_t>(st.st_size);
    // Seconds and nanoseconds are joined into one count, so two changes within the same second can
    // still differ: 2 s and 5 ns give 2000000005.
    id.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    id.mode = static_cast<uint32_t>(st.st_mode & 07777);
    return id;
}

class PosixWritableFile : public IWritableFile {
public:
    explicit PosixWritableFile(int fd) : fd_(fd) {}
    ~PosixWritableFile() override
    {
        if (fd_ >= 0) ::close(fd_);
    }

    // write may take only part of the data, so the loop advances by what was taken until nothing
    // is left. After a failure, the part already written stays in the file.
    bool Append(const void* data, size_t n) override
    {
        const auto* p = static_cast<const uint8_t*>(data);
        while (n > 0) {
            if (fd_ < 0) return false;
            const ssize_t done = ::write(fd_, p, n);
            if (done < 0) {
                if (errno == EINTR) continue;
                return Failed();
            }
            if (done == 0) return false;
            p += done;
            n -= static_cast<size_t>(done);
        }
        return fd_ >= 0;
    }

    // A full disk may show only when the written blocks are allocated: at the flush or the close.
    bool Sync() override { return fd_ >= 0 && (::fsync(fd_) == 0 || Failed()); }

    bool Close() override
    {
        if (fd_ < 0) return false;
        const int fd = fd_;
        // Cleared before close, so that the destructor cannot close the same number again after
        // another open has been given it.
        fd_ = -1;
        // On Linux the descriptor is gone even when close reports an error; never retry it.
        return ::close(fd) == 0 || Failed();
    }

    bool NoSpace() const override { return noSpace_; }

private:
    // Notes why the call that just failed did; always false.
    bool Failed()
    {
        if (FaultOfErrno(errno) == FileFault::noSpace) noSpace_ = true;
        return false;
    }

    int fd_;
    bool noSpace_ = false;
};

// What the calling thread's last failed create, rename or lock failed of (LastFault).
thread_local FileFault lastFault = FileFault::none;

// Notes the errno of the call that just failed; always false.
bool NoteFault()
{
    lastFault = FaultOfErrno(errno);
    return false;
}

// Holds an flock for as long as the object lives. The destructor leaves the lock file on disk: if
// it were unlinked, a waiter could lock the old file while a newcomer locks a fresh one of the
// same name.
class PosixFileLock : public IFileLock {
public:
    explicit PosixFileLock(int fd) : fd_(fd) {}
    ~PosixFileLock() override
    {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }

private:
    int fd_;
};

} // namespace

FileFault FaultOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return FileFault::noSpace;
    case EROFS: return FileFault::readOnly;
    case EACCES:
    case EPERM: return FileFault::denied;
    case ENOENT:
    case ENOTDIR: return FileFault::folderMissing;
    default: return FileFault::other;
    }
}

ReadStatus PosixFileEnv::ReadAll(const std::string& path, std::vector<uint8_t>& out,
                                 uint64_t maxBytes, FileIdentity* identity)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadStatus::missing : ReadStatus::failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadStatus::failed;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return ReadStatus::tooLarge;
    }
    if (identity) *identity = IdentityOf(st);
    // The size is only a hint: the file may change while it is read; read until the end. A large
    // database is filled on huge pages where the system has them: far fewer page faults.
    out.reserve(static_cast<size_t>(st.st_size));
    // Has to stand between reserve and resize: resize clears the bytes and so touches the pages,
    // after which the advice would come too late for them.
    AdviseHugePages(out.data(), out.capacity());
    out.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            // Full: the buffer grows only when more actually comes (a copy of the whole otherwise).
            uint8_t more[65536];
            const ssize_t extra = ::read(fd, more, sizeof more);
            if (extra < 0) {
                if (errno == EINTR) continue;
                ::close(fd);
                out.clear();
                return ReadStatus::failed;
            }
            if (extra == 0) break;
            // The size test before reading covered only the size at opening; a file that grows
            // meanwhile must meet the limit here too.
            if (have + static_cast<uint64_t>(extra) > maxBytes) {
                ::close(fd);
                out.clear();
                return ReadStatus::tooLarge;
            }
            out.insert(out.end(), more, more + extra);
            have += static_cast<size_t>(extra);
            continue;
        }
        const ssize_t got = ::read(fd, out.data() + have, out.size() - have);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return ReadStatus::failed;
        }
        if (got == 0) break;
        have += static_cast<size_t>(got);
    }
    ::close(fd);
    // Cuts off the cleared rest when the file turned out shorter than its size at opening.
    out.resize(have);
    return ReadStatus::ok;
}

// Reads the first head and the last tail bytes and places them back to back in out. In a short
// file the two overlap and the shared bytes appear twice: with 100 bytes, head 80 and tail 40, out
// gets 120 bytes, the second part starting at file offset 60.
ReadStatus PosixFileEnv::ReadEnds(const std::string& path, size_t head, size_t tail, std::vector<uint8_t>& out,
                                  FileIdentity* identity)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadStatus::missing : ReadStatus::failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadStatus::failed;
    }
    if (identity) *identity = IdentityOf(st);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const uint64_t first = std::min<uint64_t>(head, size);
    const uint64_t last = std::min<uint64_t>(tail, size);
    out.resize(first + last);
    auto readAt = [fd](uint8_t* to, size_t n, uint64_t at) {
        while (n > 0) {
            const ssize_t got = ::pread(fd, to, n, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR) continue;
            // Reaching the end here means the file shrank after fstat; unlike ReadAll, this counts
            // as a failure, since the ends would no longer be where they were computed.
            if (got <= 0) return false;
            to += got;
            at += static_cast<uint64_t>(got);
            n -= static_cast<size_t>(got);
        }
        return true;
    };
    const bool ok = readAt(out.data(), first, 0) && readAt(out.data() + first, last, size - last);
    ::close(fd);
    if (!ok) {
        out.clear();
        return ReadStatus::failed;
    }
    return ReadStatus::ok;
}

// lstat describes a symbolic link itself, whereas ReadAll and ReadEnds identify the file that was
// opened through it. Identities are comparable only when the last part of the path is no link.
std::optional<FileIdentity> PosixFileEnv::Identify(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return IdentityOf(st);
}

std::string PosixFileEnv::RealPath(const std::string& path)
{
    auto resolve = [](const std::string& p) -> std::optional<std::string> {
        char* resolved = ::realpath(p.c_str(), nullptr);
        if (resolved == nullptr) return std::nullopt;
        std::string result(resolved);
        std::free(resolved);
        return result;
    };
    if (auto whole = resolve(path)) return *whole;
    // realpath needs the whole path to exist. For a file not yet created, the folder is resolved
    // alone and the name put back: if /data/link leads to /srv, /data/link/new.db becomes
    // /srv/new.db. When that fails too, the path is returned unchanged.
    if (errno != ENOENT) return path;
    const std::string name = NameOf(path);
    if (name.empty() || name == "." || name == "..") return path;
    if (auto folder = resolve(FolderOf(path))) return *folder == "/" ? "/" + name : *folder + "/" + name;
    return path;
}

bool PosixFileEnv::Writable(const std::string& path)
{
    struct stat st {};
    // A missing file counts as writable, as no read-only mark stands against creating it.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
    // For the owner the mode bit decides. access would let root pass even where the file is marked
    // read-only.
    if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
    return ::access(path.c_str(), W_OK) == 0;
}

std::vector<std::string> PosixFileEnv::ListFiles(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // Links are not followed, so a link to a regular file is left out, as are folders.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Creates a new file and fails if the name is taken, even by a dangling link, so nothing existing
// is ever overwritten. Without a mode, the file gets 0666 narrowed by the umask.
std::unique_ptr<IWritableFile> PosixFileEnv::CreateExclusive(const std::string& path, std::optional<uint32_t> mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode ? *mode & 0777 : 0666));
    if (fd < 0) {
        NoteFault();
        return nullptr;
    }
    // The umask narrowed the bits given to open; a file that must match another gets them exactly.
    if (mode && ::fchmod(fd, static_cast<mode_t>(*mode & 0777)) != 0) {
        // Noted first, because close and unlink may change errno.
        NoteFault();
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::make_unique<PosixWritableFile>(fd);
}

bool PosixFileEnv::Rename(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 || NoteFault();
}

bool PosixFileEnv::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

// Creating or renaming a file changes its folder, and that change is sure to survive a crash only
// once the folder itself is flushed; call this after Rename.
bool PosixFileEnv::SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// flock has no timeout, so the lock is tried without blocking about every 10 ms until the
// deadline. At least one attempt is made, even with a timeout of 0. The lock belongs to this
// particular open, so a second Lock on the same path is refused within the same process as well.
std::unique_ptr<IFileLock> PosixFileEnv::Lock(const std::string& path, int timeoutMs, LockRefusal* why)
{
    auto refuse = [why](LockRefusal refusal) -> std::unique_ptr<IFileLock> {
        if (why) *why = refusal;
        return nullptr;
    };
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        NoteFault();
        return refuse(LockRefusal::failed);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (why) *why = LockRefusal::none;
            return std::make_unique<PosixFileLock>(fd);
        }
        // An interrupted attempt is treated like a held lock: it is retried, but still bounded by
        // the deadline.
        const bool busy = errno == EWOULDBLOCK || errno == EINTR;
        if (!busy) NoteFault();
        if (!busy || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return refuse(busy ? LockRefusal::busy : LockRefusal::failed);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

uint64_t PosixFileEnv::RandomNumber()
{
    // One generator per thread needs no locking. Its seed joins two draws of the device, the first
    // moved to the upper 32 bits.
    static thread_local std::mt19937_64 generator{[] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }()};
    return generator();
}

// A success does not reset the fault, so it has meaning only directly after a failed call on the
// same thread.
FileFault PosixFileEnv::LastFault() { return lastFault; }

IFileEnv& DefaultFileEnv()
{
    static PosixFileEnv env;
    return env;
}

// Takes ownership of fd: Close or the destructor closes it, and the caller must not.
std::unique_ptr<IWritableFile> WritableFileOf(int fd) { return std::make_unique<PosixWritableFile>(fd); }

// A bare name gives ".", /a.db gives "/", and /x/a.db gives /x, so the result can always be opened
// as a folder path and is never empty for these forms.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A path ending in a slash gives an empty name, which RealPath checks for.
std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace vemar
