#pragma once
// Texts of the main window and its dialogs that the older program did not have. Their ids lie apart
// from every id the older language files use.
namespace app {

inline constexpr int kTextDatabaseInUse = 41001;
inline constexpr const char* kEnglishDatabaseInUse =
    "This database is open in another Hollowmere window. Close it there first, or open a copy of it.";
inline constexpr int kTextSaveFailed = 41002;
inline constexpr const char* kEnglishSaveFailed =
    "The database was not saved. Your changes are still open here; the file on disk was not changed.";
inline constexpr int kTextSaveFailedNoFolder = 41014;
inline constexpr const char* kEnglishSaveFailedNoFolder = "The database was not saved. Your changes are still open here.";
// After "Save as", the window stays on the file that could not be saved: only the copy, opened, takes
// what the user does next.
inline constexpr int kTextOpenTheCopy = 41020;
inline constexpr const char* kEnglishOpenTheCopy =
    "Then open that copy (File > Open) to go on working in it: this window stays on the file below, which "
    "cannot be saved.";
inline constexpr int kTextCloseChangesInCopy = 41021;
inline constexpr const char* kEnglishCloseChangesInCopy =
    "Failed to save file. Close anyway? Nothing is lost: every change is in the copy saved with \"Save as\". "
    "Open it to go on working:\n%1";
// Opened, while some schedules had more occurrences due than one pass enters.
inline constexpr int kTextOccurrencesHeldBack = 41022;
inline constexpr const char* kEnglishOccurrencesHeldBack =
    "Some schedules have more occurrences due than can be entered at once. The rest are entered step by step "
    "while the database is in use.";
// After a failed save, while every change the file does not hold is in change files beside it.
inline constexpr int kTextCloseChangesInChangeFiles = 41033;
inline constexpr const char* kEnglishCloseChangesInChangeFiles =
    "Failed to save file. Close anyway? The changes that were not saved are kept in change files beside the "
    "file, and come back into it the next time it is opened here:\n%1";
// A file whose database id has a synchronisation set up for another file (every copy of a file shares
// its id): asked before it takes part.
inline constexpr int kTextJoinSynchronisation = 41030;
inline constexpr const char* kEnglishJoinSynchronisation =
    "This file is a copy of %1, which is kept in step through %2: keep it in step too?";
inline constexpr int kTextJoinUnnamedSynchronisation = 41031;
inline constexpr const char* kEnglishJoinUnnamedSynchronisation =
    "A file with this database id is kept in step through %1; every copy of a file shares its id (a \"Save "
    "as\" copy, a backup, a copy of the demo). Keep this file in step through it?";
inline constexpr int kTextJoinAnswers = 41032;
inline constexpr const char* kEnglishJoinAnswers =
    "Yes: the changes made in this file go to the shared file, and those made there come into this file.\nNo: "
    "this file stays apart; nothing goes from it to the shared file or comes from there. It can be kept in step "
    "later with Tools > Synchronization.";
// Why a file chosen as the shared copy cannot be read.
inline constexpr int kTextNoFileChosen = 41034;
inline constexpr const char* kEnglishNoFileChosen = "No file is chosen: choose the shared copy of this database.";
inline constexpr int kTextNoSuchFile = 41035;
inline constexpr const char* kEnglishNoSuchFile =
    "There is no file at this path. Choose the shared copy of this database, or put one there first with "
    "\"Save as\".";
inline constexpr int kTextIsAFolder = 41036;
inline constexpr const char* kEnglishIsAFolder = "This is a folder, not a file.";
inline constexpr int kTextNoReadPermission = 41037;
inline constexpr const char* kEnglishNoReadPermission = "You have no permission to read this file.";
inline constexpr int kTextAutoSaveFailed = 41003;
inline constexpr const char* kEnglishAutoSaveFailed =
    "Automatic save failed: %1. Your changes are kept in the program; save them with Save or Save as.";
inline constexpr int kTextSaveCopyFailed = 41004;
inline constexpr const char* kEnglishSaveCopyFailed = "The copy was not written.";
// A Save as waited in vain for another program's save of the file chosen for the copy.
inline constexpr int kTextCopySavedElsewhere = 41023;
inline constexpr const char* kEnglishCopySavedElsewhere =
    "Another program is saving the file chosen for the copy. Try again in a moment.";
inline constexpr int kTextNewBaseFailed = 41005;
inline constexpr const char* kEnglishNewBaseFailed =
    "The new database could not be written. The database that was open stays open.";
inline constexpr int kTextCopyNeedsAdministrator = 41040;
inline constexpr const char* kEnglishCopyNeedsAdministrator =
    "Only the Administrator can copy the structure: a copy holds every account and category, also those "
    "hidden from you.";
inline constexpr int kTextReplaceFile = 41006;
inline constexpr const char* kEnglishReplaceFile = "%1 already exists. Replace it?";
inline constexpr int kTextSeparatorsEqual = 41010;
inline constexpr const char* kEnglishSeparatorsEqual = "The decimal separator and the thousand separator must differ.";
inline constexpr int kTextDateFormatUnreadable = 41011;
inline constexpr const char* kEnglishDateFormatUnreadable =
    "Dates written with the format \"%1\" cannot be read back. Use a day, a month and a year (d, M, y).";
inline constexpr int kTextNoHelp = 41012;
inline constexpr const char* kEnglishNoHelp = "No help is installed. The help pages belong in the folder %1.";
inline constexpr int kTextNoBrowser = 41013;
inline constexpr const char* kEnglishNoBrowser =
    "The desktop found no program to show %1. Open it in your web browser yourself.";
// At an open, change files beside the file that it is older than (synchronisation not set up): not
// applied, moved aside.
inline constexpr int kTextChangesSetAside = 43200;
inline constexpr const char* kEnglishChangesSetAside =
    "This file is older than changes kept beside it, which were made after a later state of the file (as when "
    "a backup is put back). They were not applied, so that the file does not open as a mix of two states: it "
    "opens as it was saved. Those change files were moved to:\n%1";
inline constexpr int kTextChangeFileUnreadable = 43201;
inline constexpr const char* kEnglishChangeFileUnreadable =
    "A change file kept beside this file cannot be read:\n%1\nThe changes kept before it were applied; those "
    "after it were not, so that the file does not open as a mix of states. The change files not applied were "
    "moved to:\n%2";
// The same where some of them could not be moved aside: they stay beside the file, not applied.
inline constexpr int kTextChangesNotMovedAside = 43211;
inline constexpr const char* kEnglishChangesNotMovedAside =
    "This file is older than changes kept beside it, which were made after a later state of the file (as when "
    "a backup is put back). They were not applied, so that the file does not open as a mix of two states: it "
    "opens as it was saved. These change files could not be moved aside and stay beside the file, not "
    "applied:\n%1";
// At an open of a file kept in step that is older than the change files beside it.
inline constexpr int kTextBroughtUpToDate = 43202;
inline constexpr const char* kEnglishBroughtUpToDate =
    "This file was older than changes kept beside it (as when a backup is put back). It was brought up to date "
    "through the shared file:\n%1";
inline constexpr int kTextNotBroughtUpToDate = 43203;
inline constexpr const char* kEnglishNotBroughtUpToDate =
    "This file is older than changes kept beside it (as when a backup is put back), and the shared file could "
    "not be read to bring it up to date:\n%1\nThe changes kept beside the file were not applied, so that it "
    "does not open as a mix of states: it opens as it was saved. They are applied with the shared file at the "
    "next synchronization that can read it.";
// A synchronisation that could not write into the shared folder what it had to.
inline constexpr int kTextSharedFolderNotWritten = 43204;
inline constexpr const char* kEnglishSharedFolderNotWritten =
    "This computer's changes could not be written to the shared folder, so the other computers do not have "
    "them yet. They are kept here and go out with the next synchronization that can write there.\n%1\n\n%2";
inline constexpr int kTextSharedFolderReadOnly = 43205;
inline constexpr const char* kEnglishSharedFolderReadOnly =
    "The shared folder is on a disk that is read-only (it is mounted read-only or locked against writing).";
inline constexpr int kTextSharedFolderDenied = 43206;
inline constexpr const char* kEnglishSharedFolderDenied =
    "You have no permission to write in the shared folder or in its files.";
inline constexpr int kTextSharedFolderFull = 43207;
inline constexpr const char* kEnglishSharedFolderFull = "There is no space left on the disk of the shared folder.";
inline constexpr int kTextSharedFolderMissing = 43208;
inline constexpr const char* kEnglishSharedFolderMissing =
    "The shared folder is not there: it was removed or renamed, or its disk is not attached.";
inline constexpr int kTextSharedFolderOtherFault = 43209;
inline constexpr const char* kEnglishSharedFolderOtherFault = "The system gave this reason: %1";
// A synchronisation run that could not read the shared file: the file, then why.
inline constexpr int kTextSharedFileNotMerged = 43230;
inline constexpr const char* kEnglishSharedFileNotMerged =
    "The shared file could not be read, so the changes it holds were not taken in. It is not replaced until "
    "a synchronization can read it.\n%1\n\n%2";
inline constexpr int kTextSharedFileDamaged = 43231;
inline constexpr const char* kEnglishSharedFileDamaged =
    "The file is damaged or incomplete: it may have been cut short while it was copied there, or another "
    "computer may still be writing it.";
// The status bar after a synchronisation run that failed.
inline constexpr int kTextLastSyncFailed = 43210;
inline constexpr const char* kEnglishLastSyncFailed = "%1 (the last synchronization failed)";

} // namespace app
