#include "app/StatusMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/ShellTexts.h"
#include "store/file/DatabaseFile.h"
#include "store/file/FileEnv.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"

namespace app {

QString DbResultMessage(int code)
{
    switch (code) {
    case 1: return ui::Tr(1107, "Version mismatch. Update data base file first.");
    case 3: return ui::Tr(1108, "Data base ID mismatch, synchronization impossible.");
    case 4: return ui::Tr(1058, "Invalid password!");
    case 7: return ui::Tr(kTextOccurrencesHeldBack, kEnglishOccurrencesHeldBack);
    case -1: return ui::Tr(1109, "This is not a valid Hollowmere data base file.");
    case -2: return ui::Tr(1052, "Can't open file");
    case -3: return ui::Tr(1111, "Update failed.");
    case -4: return ui::Tr(1112, "Can't create backup file. Update failed.");
    case -5: return ui::Tr(1113, "Data base version too old. Update impossible.");
    case -6: return ui::Tr(1114, "Unknown data base version. Update software to latest version to open this file.");
    // A save waited in vain for another program's save of the same file.
    case -7: return ui::Tr(16110, "Another program is saving this database. Try again in a moment.");
    case -8:
        return ui::Tr(16111, "The database file is read-only, so it was not replaced. Use \"Save as\" to keep "
                             "your changes in another file.");
    // The new file could not be written whole; the file that was there is kept.
    case -9: return ui::Tr(16113, "There is no space left on the disk. Free some space and try again.");
    // Nothing could be made in the file's folder.
    case -10:
        return ui::Tr(16114, "The folder of the file no longer exists: it was removed or renamed, or its disk is no "
                             "longer attached. Nothing was written there. Use \"Save as\" to keep your changes in "
                             "another folder.");
    case -11:
        return ui::Tr(16115, "The folder of the file is on a disk that is read-only (it is mounted read-only or "
                             "locked against writing). Nothing was written there. Use \"Save as\" to keep your "
                             "changes in another folder.");
    case -12:
        return ui::Tr(16116, "You have no permission to write in the folder of the file. Nothing was written there. "
                             "Use \"Save as\" to keep your changes in another folder.");
    default: return QStringLiteral("Error code: ") + QString::number(code);
    }
}

namespace {

// The words of these statuses send the user to "Save as": the file or its folder cannot be
// written, where another folder may be.
bool SaveAsAdvised(int status)
{
    return status == vemar::dbReadOnlyFile || status == vemar::dbFolderMissing || status == vemar::dbReadOnlyDisk ||
           status == vemar::dbWriteDenied;
}

// Why the file at path cannot be read, in a sentence: no path, no file there, a folder, no
// permission, or the system's reason.
QString UnreadableFileReason(const QString& path)
{
    if (path.trimmed().isEmpty())
        return ui::Tr(kTextNoFileChosen, kEnglishNoFileChosen);
    const QFileInfo info(path);
    if (info.isDir())
        return ui::Tr(kTextIsAFolder, kEnglishIsAFolder);
    if (!info.exists())
        return ui::Tr(kTextNoSuchFile, kEnglishNoSuchFile);
    if (!info.isFile())
        return {}; // a device or a pipe: nothing is opened to find out more
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::PermissionsError)
            return ui::Tr(kTextNoReadPermission, kEnglishNoReadPermission);
        return file.errorString();
    }
    return {};
}

} // namespace

QString SaveFailedMessage(int status, const QString& path)
{
    // Of a folder that is gone, nothing can be said of a file on disk.
    const QString lead = status == vemar::dbFolderMissing
                             ? ui::Tr(kTextSaveFailedNoFolder, kEnglishSaveFailedNoFolder)
                             : ui::Tr(kTextSaveFailed, kEnglishSaveFailed);
    QString reason = DbResultMessage(status);
    // The copy "Save as" writes is not opened by it: without opening it, what the user does next
    // goes on into the file that cannot be saved.
    if (SaveAsAdvised(status))
        reason += u' ' + ui::Tr(kTextOpenTheCopy, kEnglishOpenTheCopy);
    return lead + QStringLiteral("\n\n") + reason + u'\n' + path;
}

QString SaveCopyFailedMessage(int status, const QString& path)
{
    const QString reason =
        status == vemar::dbSavingElsewhere
            ? ui::Tr(kTextCopySavedElsewhere, kEnglishCopySavedElsewhere)
            : DbResultMessage(status);
    return ui::Tr(kTextSaveCopyFailed, kEnglishSaveCopyFailed) + QStringLiteral("\n\n") + reason + u'\n' + path;
}

QString CloseAfterFailedSaveQuestion(int status, const QString& path, const QString& copy, const QString& changeFolder)
{
    QString question;
    if (!copy.isEmpty())
        question = ui::Tr(kTextCloseChangesInCopy, kEnglishCloseChangesInCopy).arg(copy);
    else if (!changeFolder.isEmpty())
        question = ui::Tr(kTextCloseChangesInChangeFiles, kEnglishCloseChangesInChangeFiles).arg(changeFolder);
    else
        question = ui::Tr(1105, "Failed to save file. Close anyway (unsaved data will be lost)?");
    return question + QStringLiteral("\n\n") + DbResultMessage(status) + u'\n' + path;
}

QString SharedFileRefusedMessage(int status, const QString& path)
{
    if (status != vemar::dbFileError)
        return DbResultMessage(status);
    QString text = DbResultMessage(status);
    if (!path.trimmed().isEmpty())
        text += u'\n' + QDir::toNativeSeparators(path);
    const QString reason = UnreadableFileReason(path);
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}

QString JoinSynchronisationQuestion(const QString& setUpFor, const QString& sharedFile)
{
    const QString shared = QDir::toNativeSeparators(sharedFile);
    const QString question =
        setUpFor.isEmpty()
            ? ui::Tr(kTextJoinUnnamedSynchronisation, kEnglishJoinUnnamedSynchronisation).arg(shared)
            : ui::Tr(kTextJoinSynchronisation, kEnglishJoinSynchronisation)
                  .arg(QDir::toNativeSeparators(setUpFor), shared);
    return question + QStringLiteral("\n\n") + ui::Tr(kTextJoinAnswers, kEnglishJoinAnswers);
}

QString SyncFailureText(int status, const QString& told)
{
    return ui::Tr(1116, "Synchronization failed") + QStringLiteral("\n\n") +
           (told.isEmpty() ? DbResultMessage(status) : told);
}

void ShowSyncOutcome(QWidget* owner, int status, const QString& told)
{
    if (status != 0)
        ui::ShowMessage(owner, ui::TMessageKind::Warning, SyncFailureText(status, told));
    else if (!told.isEmpty())
        ui::ShowMessage(owner, ui::TMessageKind::Information, told);
}

QString SharedFolderNotWrittenMessage(int error, const QString& folder)
{
    QString reason;
    switch (vemar::FaultOfErrno(error)) {
    case vemar::FileFault::readOnly: reason = ui::Tr(kTextSharedFolderReadOnly, kEnglishSharedFolderReadOnly); break;
    case vemar::FileFault::denied: reason = ui::Tr(kTextSharedFolderDenied, kEnglishSharedFolderDenied); break;
    case vemar::FileFault::noSpace: reason = ui::Tr(kTextSharedFolderFull, kEnglishSharedFolderFull); break;
    case vemar::FileFault::folderMissing:
        reason = ui::Tr(kTextSharedFolderMissing, kEnglishSharedFolderMissing);
        break;
    default:
        reason = ui::Tr(kTextSharedFolderOtherFault, kEnglishSharedFolderOtherFault).arg(qt_error_string(error));
        break;
    }
    return ui::Tr(kTextSharedFolderNotWritten, kEnglishSharedFolderNotWritten).arg(folder, reason);
}

namespace {

// Why the shared file at path could not be merged (the merge's status).
QString SharedFileReason(int status, const QString& path)
{
    QString reason;
    if (status == vemar::dbNotADatabase)
        reason = ui::Tr(kTextSharedFileDamaged, kEnglishSharedFileDamaged);
    else if (status == vemar::dbFileError)
        reason = UnreadableFileReason(path);
    return reason.isEmpty() ? DbResultMessage(status) : reason;
}

} // namespace

QString SharedFileNotMergedMessage(int status, const QString& path)
{
    return ui::Tr(kTextSharedFileNotMerged, kEnglishSharedFileNotMerged).arg(path, SharedFileReason(status, path));
}

QString ChangeFilesSetAsideMessage(const QString& aside, const QString& unreadable, const QStringList& stayed)
{
    if (!stayed.isEmpty())
        return ui::Tr(kTextChangesNotMovedAside, kEnglishChangesNotMovedAside).arg(stayed.join(QLatin1Char('\n')));
    if (unreadable.isEmpty())
        return ui::Tr(kTextChangesSetAside, kEnglishChangesSetAside).arg(aside);
    return ui::Tr(kTextChangeFileUnreadable, kEnglishChangeFileUnreadable).arg(unreadable, aside);
}

QString BroughtUpToDateMessage(const QString& sharedFile)
{
    return ui::Tr(kTextBroughtUpToDate, kEnglishBroughtUpToDate).arg(sharedFile);
}

QString NotBroughtUpToDateMessage(int status, const QString& sharedFile)
{
    // The file is named already; the advice of the synchronisation dialog (choose another file) is
    // not what is needed here.
    const QString path = QDir::toNativeSeparators(sharedFile);
    const QString text = ui::Tr(kTextNotBroughtUpToDate, kEnglishNotBroughtUpToDate).arg(path);
    return status == 0 ? text : text + QStringLiteral("\n\n") + SharedFileReason(status, path);
}

} // namespace app
