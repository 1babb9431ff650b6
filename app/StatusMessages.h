#pragma once
// The one place where the database status codes of the store (opening, saving, merging, change
// files) get their words. Callers test for 0 first and compose the final message themselves, but
// for the messages of a failed save, which are made here so that every road tells the same.
#include <QString>
#include <QStringList>

class QWidget;

namespace app {

// The localised text of a status code; "Error code: " and the number for a code without one.
// A code held in a byte is widened with its sign by the caller (the byte 254 arrives as -2).
QString DbResultMessage(int code);

// The error shown when saving the database at path failed with status: what became of the
// changes and of the file, the reason (where it advises "Save as": that the copy is then to be
// opened to go on working), the file.
QString SaveFailedMessage(int status, const QString& path);

// The error shown when "Save as" could not write the copy at path with status: that the copy was
// not written, the reason (another program saving is told of the copy's file, not the database),
// the file.
QString SaveCopyFailedMessage(int status, const QString& path);

// The question asked when the save before the database closes (the window closes, another
// database opens, a new one is made) failed with status: close anyway and what becomes of the
// changes, then the reason and the file. copy: a copy "Save as" wrote that still holds every change
// (empty when there is none); the question then names it. Else changeFolder: the folder whose change
// files hold every change the file does not (empty when there is none); the question then says that
// they come back at the next open. With neither, it says that the changes will be lost.
QString CloseAfterFailedSaveQuestion(int status, const QString& path, const QString& copy = {},
                                     const QString& changeFolder = {});

// The message when the shared file chosen for synchronisation does not merge with status: the
// status text; for a file that cannot be opened, the file and why (no path, no file there, a folder,
// no permission, or the system's reason).
QString SharedFileRefusedMessage(int status, const QString& path);

// Asked before a file takes part in the synchronisation set up for setUpFor (empty when the settings
// do not name it), which every copy of that file could join: it shares its database id.
QString JoinSynchronisationQuestion(const QString& setUpFor, const QString& sharedFile);

// The warning after a synchronisation run that failed with status: "Synchronization failed", then
// what the run told (TSyncDriver::TRunResult::message), else the status text.
QString SyncFailureText(int status, const QString& told);
// What the user is shown after a synchronisation run they wait for (the one after an open, Sync
// now): the warning of a failure; what a run that went through told, as information; else nothing.
void ShowSyncOutcome(QWidget* owner, int status, const QString& told);

// What a synchronisation run that could not write into the shared folder (for the errno) tells:
// that the changes stay here, the folder and why.
QString SharedFolderNotWrittenMessage(int error, const QString& folder);

// What a synchronisation run that could not merge the shared file at path (the merge's status)
// tells: that nothing of it came in and it is not replaced, the file, and why it cannot be read.
QString SharedFileNotMergedMessage(int status, const QString& path);

// At an open without synchronisation: change files beside the file that it is older than were not
// applied and were moved to the folder aside; unreadable, when not empty, is the change file that
// could not be read, after which nothing was applied; stayed, the change files that could not be
// moved and stay beside the file, not applied.
QString ChangeFilesSetAsideMessage(const QString& aside, const QString& unreadable, const QStringList& stayed = {});
// At an open of a file kept in step that is older than the change files beside it: brought up to
// date through the shared file, or not (the status of reading it, and why; 0 where what follows the
// text tells why) and opened as saved.
QString BroughtUpToDateMessage(const QString& sharedFile);
QString NotBroughtUpToDateMessage(int status, const QString& sharedFile);

} // namespace app
