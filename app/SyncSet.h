#pragma once
// Which database files a synchronisation belongs to. The settings keep one synchronisation per
// database id (section "Synchronization": the shared file under the id, id + "_enabled", id +
// "_automatic"), but every copy of a file shares its id: a Save as copy, a backup, a copy of the
// demo. So a synchronisation belongs to the file it was set up for (id + "_Database"); another file
// of that id takes part only once the user said so (asked when it opens, or by switching it on in
// the synchronisation dialog there) and stays apart otherwise: nothing of it goes to the shared
// file or folder, and nothing comes from them.
//
// A copy's answer is kept under id + "." + a tag of its path: "_Database" (its path), "_InStep"
// (1 or 0) and "_With" (the file the synchronisation was set up for when it answered; set up anew
// for another file, the question comes again). Each file in step keeps its own record of the runs
// (when the shared file was last replaced and seen, the last exchange): the file it was set up for
// under the id, as before, a copy under its own prefix, so that a copy that joins starts with a
// full run. Settings of a version that did not record the file are taken as set up for no file
// known: every file of the id is asked, and the first to say yes becomes the file. The shared file
// itself, opened, is no copy: it is not asked about and not kept in step (with itself).
// User interface thread only.
#include <QString>
#include <cstdint>

namespace vemar {
class TDataBase;
}

namespace app {

enum class TSyncPart {
    NotSetUp,  // synchronisation is off for the id (or was never set up)
    SetUpHere, // the file it was set up for
    Joined,    // a copy of it whose user chose to keep it in step
    KeptApart, // a copy of it whose user chose to keep it apart
    Undecided, // a copy nobody was asked about yet
    SharedFile, // the shared file itself
};

class TSyncSet {
public:
    TSyncSet(uint64_t databaseId, const QString& databasePath);
    // The set of the database's file.
    static TSyncSet Of(const vemar::TDataBase& db);

    QString SharedFile() const;
    bool Automatic() const;
    // The file the synchronisation was set up for; empty when the settings do not name one.
    QString SetUpFor() const;
    TSyncPart Part() const;
    // This file is kept in step through the shared file.
    bool InStep() const;
    static bool InStep(TSyncPart part) { return part == TSyncPart::SetUpHere || part == TSyncPart::Joined; }
    // The key of one of this file's records of the runs ("_FullSyncDate", "_FileDate", "_FileStamp",
    // "_FileHeldIn", "_LastDate").
    QString RunKey(const char* suffix) const;
    // Those records: the stamps ("_FullSyncDate", "_FileDate", "_LastDate"; 0 when none) and the
    // shared file as last seen ("_FileStamp") with the state of the database file that holds it
    // ("_FileHeldIn").
    int32_t RunDate(const char* suffix) const;
    void SetRunDate(const char* suffix, int32_t stamp);
    QString RunText(const char* suffix) const;
    void SetRunText(const char* suffix, const QString& text);

    // The user's answer for this file (a copy): keep it in step, or apart. Joining starts this file's
    // records of the runs afresh, so that its first run is full; with no file named in the settings
    // this file becomes the one it is set up for.
    void Join();
    void KeepApart();
    // The synchronisation dialog's OK in this file. Switched on: this file takes part (the one it is
    // set up for when synchronisation was off; a copy already in step keeps its records of the runs),
    // and the shared file and the automatic exchange are the set's; in the shared file itself only
    // the settings change. Switched off: in the file it was set up for (or while it is off)
    // synchronisation goes off; a copy in step, or one nobody asked yet, is kept apart, and a copy
    // apart or the shared file itself changes nothing.
    void Store(bool on, const QString& sharedFile, bool automatic);

private:
    // The path as the settings name files: the file behind links, absolute.
    static QString Normalised(const QString& path);
    bool On() const;
    QString Id() const;
    QString CopyPrefix() const;
    void ForgetRuns();

    uint64_t databaseId_;
    QString path_;
};

} // namespace app
