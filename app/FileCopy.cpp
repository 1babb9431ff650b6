/*
 * Both public writers go through ReplaceSafely and give it a fill function that produces the
 * contents, from an open source file or from memory. ReplaceSafely owns the temporary file,
 * removes it when a step fails and leaves the cause in errno, which CopyFileSafely hands on
 * through TCopyOptions::error. The name helpers recognise by prefix and suffix what an interrupted
 * copy leaves behind.
 */
#include "app/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

const QString kPrefix = QStringLiteral(".~");
const QString kSuffix = QStringLiteral(".part");

class TFd {
public:
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    bool Close()
    {
        // The descriptor is given up before it is closed, so that the destructor does not close
        // the number a second time, when it may already belong to another file. The result counts,
        // as some file systems report a failed write only at close.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const char* data, ssize_t n)
{
    while (n > 0) {
        // write may take less than it is offered: when 40000 of 65536 bytes go out, the next round
        // offers the other 25536.
        const ssize_t w = ::write(fd, data, static_cast<size_t>(n));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= w;
    }
    return true;
}

// Renames without replacing: false when the target exists.
bool RenameNoReplace(const QByteArray& from, const QByteArray& to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only EINVAL and ENOSYS lead on to the hard link below; any other error, EEXIST among them,
    // is final and stays in errno.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // File systems without that rename: a hard link fails as well when the target exists.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    return false;
}

void SyncFolder(const QByteArray& folder)
{
    // Flushing a file does not flush its folder entry, so the rename outlasts a power cut only
    // after this. A failure is not reported, as the new file is already in place.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString TemporaryNameFor(const QString& target)
{
    const QFileInfo info(target);
    // For "a.db" the name is ".~a.db.", a random number in base 36 and ".part", in the same folder
    // because a rename cannot cross file systems.
    return info.dir().filePath(kPrefix + info.fileName() + u'.' +
                               QString::number(QRandomGenerator::global()->generate64(), 36) + kSuffix);
}

bool IsTemporaryName(const QString& fileName)
{
    return fileName.startsWith(kPrefix) && fileName.endsWith(kSuffix);
}

bool IsTemporaryNameOf(const QString& fileName, const QString& targetName)
{
    return IsTemporaryName(fileName) && fileName.startsWith(kPrefix + targetName + u'.');
}

namespace {

// Puts the complete contents that fill writes into a temporary file beside `to` and renames it into
// place; errno stays that of the step that failed (0 when beforeReplace gave up).
bool ReplaceSafely(const QString& to, mode_t permissions, const TCopyOptions& options,
                   const std::function<bool(int fd)>& fill)
{
    const QByteArray target = QFile::encodeName(to);
    const QByteArray temporary = QFile::encodeName(TemporaryNameFor(to));
    TFd out(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return false;
    int fault = 0;
    // Keeps the errno of the first step that failed; the close and the unlink that follow may
    // overwrite it.
    const auto step = [&fault](bool done) {
        if (!done && fault == 0)
            fault = errno != 0 ? errno : EIO;
        return done;
    };
    // The permissions are set exactly (no umask), before anyone can see the file under its name.
    bool ok = step(fill(out.get())) && step(::fchmod(out.get(), permissions) == 0) &&
              (!options.durable || step(::fsync(out.get()) == 0));
    // Close stands on the left so that it runs even when ok is already false.
    ok = step(out.Close()) && ok;
    if (ok && options.beforeReplace && !options.beforeReplace()) {
        ok = false;
        fault = 0;
    } else if (ok) {
        ok = step(options.mode == TCopyMode::Overwrite ? ::rename(temporary.constData(), target.constData()) == 0
                                                       : RenameNoReplace(temporary, target));
    }
    if (!ok) {
        ::unlink(temporary.constData());
        errno = fault;
        return false;
    }
    if (options.durable)
        SyncFolder(QFile::encodeName(QFileInfo(to).absolutePath()));
    return true;
}

bool Failed(const TCopyOptions& options, int error)
{
    if (options.error)
        *options.error = error;
    return false;
}

} // namespace

bool CopyFileSafely(const QString& from, const QString& to, const TCopyOptions& options)
{
    const QByteArray source = QFile::encodeName(from);
    // Spares the copying when the target is there already; one that appears later is caught by
    // RenameNoReplace.
    if (options.mode == TCopyMode::FailIfExists && QFileInfo::exists(to))
        return Failed(options, EEXIST);
    TFd in(::open(source.constData(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0)
        return Failed(options, errno);
    if (!S_ISREG(st.st_mode))
        return Failed(options, EINVAL);
    const mode_t permissions =
        static_cast<mode_t>(options.permissions >= 0 ? options.permissions : static_cast<int>(st.st_mode)) & 07777;
    const bool copied = ReplaceSafely(to, permissions, options, [&in](int fd) {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n == 0;
            if (!WriteAll(fd, buffer, n))
                return false;
        }
    });
    return copied || Failed(options, errno);
}

bool WriteFileSafely(const QString& to, const QByteArray& bytes, const QString& like)
{
    struct stat st {};
    const mode_t permissions =
        !like.isEmpty() && ::stat(QFile::encodeName(like).constData(), &st) == 0 ? st.st_mode & 07777 : 0600;
    TCopyOptions options;
    options.mode = TCopyMode::Overwrite;
    return ReplaceSafely(to, permissions, options,
                         [&bytes](int fd) { return WriteAll(fd, bytes.constData(), bytes.size()); });
}

} // namespace app
