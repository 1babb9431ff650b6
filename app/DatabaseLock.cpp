#include "app/DatabaseLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace app {

QString TDatabaseLock::LockPathOf(const QString& databasePath)
{
    return databasePath + QStringLiteral(".inuse");
}

TDatabaseLock::TDatabaseLock(QString databasePath, TStatus status, int fd)
    : databasePath_(std::move(databasePath)), status_(status), fd_(fd)
{
}

std::unique_ptr<TDatabaseLock> TDatabaseLock::Acquire(const QString& databasePath)
{
    const QByteArray lockPath = QFile::encodeName(LockPathOf(databasePath));
    // A lock file that a releasing program removed between our open and our lock would leave us
    // holding a lock nobody else sees: lock, then check that the path still names the locked file.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            break;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            if (busy)
                return std::unique_ptr<TDatabaseLock>(new TDatabaseLock(databasePath, TStatus::InUse, -1));
            break;
        }
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) == 0 && ::lstat(lockPath.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino)
            return std::unique_ptr<TDatabaseLock>(new TDatabaseLock(databasePath, TStatus::Held, fd));
        ::close(fd);
    }
    return std::unique_ptr<TDatabaseLock>(new TDatabaseLock(databasePath, TStatus::NotPossible, -1));
}

TDatabaseLock::~TDatabaseLock()
{
    if (fd_ < 0)
        return;
    // Removed while still held, so that nobody locks the file on its way out.
    ::unlink(QFile::encodeName(LockPathOf(databasePath_)).constData());
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

} // namespace app
