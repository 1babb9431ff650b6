#pragma once
// Which state of the database file each change file beside it follows. A change file carries the
// changes made since the one before it, so it can be applied only onto the file it was written (or
// applied) after, together with every change file since: onto an older file (a backup put back) the
// newest change files alone would make a state that never existed.
//
// The record lies in the change folder as ".states", one line per change file: "<name> after
// <state>" (written or applied while the file was in that state, which does not hold it) or "<name>
// in <state>" (that state of the file holds it). A state is what TDataBase::FileState tells, so a
// backup has the state of the file it copies. Change files of earlier versions and those another
// computer put into a shared folder have no record. The record is rewritten whole under a temporary
// name and renamed into place. User interface thread only.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace app {

class TChangeLedger {
public:
    enum class TKind { After, In };
    struct TRecord {
        TKind kind = TKind::After;
        QString state;
        bool operator==(const TRecord&) const = default;
    };

    // The record of the change folder (ending in "/"), empty when there is none or it cannot be read.
    static TChangeLedger Read(const QString& folder);
    const QString& Folder() const { return folder_; }
    std::optional<TRecord> Find(const QString& name) const;
    void Set(const QString& name, TKind kind, const QString& state);
    void Drop(const QString& name);
    // Forgets the records of change files that are not there any more.
    void KeepOnly(const QStringList& names);
    // Writes the record when it changed, with the permission bits of the file `like`; false when it
    // could not be written (it then stays to be written).
    bool Write(const QString& like);
    bool Unwritten() const { return changed_; }

private:
    QString folder_;
    QMap<QString, TRecord> records_;
    bool changed_ = false;
};

// How the change files beside a database stand to the file as it was read.
struct TChangeFileSorting {
    // They follow the file: the changes made since it was written, to be applied whole, oldest first.
    QStringList follow;
    // The file holds them.
    QStringList held;
    // They hold changes the file does not and follow another state of it (the file went back, as a
    // backup put back does, or they follow one that could not be read), oldest first.
    QStringList ahead;
    // Change files that could not be read: neither applied nor judged.
    QStringList unreadable;
    // One of `ahead` is recorded against another state of the file: the file itself went back.
    bool wentBack = false;
};

// Sorts the change files (names newest first, as ListSyncFiles gives them) of a file in the state.
// compare tells of a change file whether the file holds it: 0 and newer set, or the status of a
// file that cannot be read. In a folder of one file's own change files (consecutive: a file not
// synchronised lets only the oldest go, those its file holds) one without a record that the file
// does not hold follows it when the change file before it does or is held; elsewhere (the other
// computers' change files come in too) such a one is ahead of the file.
TChangeFileSorting SortChangeFiles(const QStringList& newestFirst, const TChangeLedger& ledger, const QString& state,
                                   bool consecutive,
                                   const std::function<int(const QString& name, bool& newer)>& compare);

} // namespace app
