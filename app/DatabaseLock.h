#pragma once
// The lock that says "this database is open in a Hollowmere window": held from the open to the close
// of a database, so that a second program does not open the same file. It is an advisory lock on a
// file beside the database (path + ".inuse"), separate from the lock the store takes while saving.
// The system drops the lock of a program that ended in any way, so a later program takes it over;
// the file itself is removed when the lock is released. A folder where no lock file can be made
// (read-only media) does not stop the open. User interface thread only.
#include <QString>
#include <memory>

namespace app {

class TDatabaseLock {
public:
    enum class TStatus {
        Held,        // this object holds the lock
        InUse,       // another program (or another lock object) holds it
        NotPossible, // no lock file can be made there; the database may still be opened
    };

    static std::unique_ptr<TDatabaseLock> Acquire(const QString& databasePath);
    ~TDatabaseLock();
    TDatabaseLock(const TDatabaseLock&) = delete;
    TDatabaseLock& operator=(const TDatabaseLock&) = delete;

    TStatus Status() const { return status_; }
    const QString& DatabasePath() const { return databasePath_; }
    static QString LockPathOf(const QString& databasePath);

private:
    TDatabaseLock(QString databasePath, TStatus status, int fd);

    QString databasePath_;
    TStatus status_;
    int fd_;
};

} // namespace app
