#pragma once
// The automatic dated backup of a database file, made before the file is opened: at most once per
// period (a day, a week or a month by the settings) for each database file, into the backup folder
// (by default "Backup/" in the data folder). The name of a backup holds the file's name, a short
// tag of the folder it lies in (two databases of one name in different folders get backups of their
// own) and the day: "Home.xqd.1a2b3c4d.backup.2024_03_05". The backup is written under a temporary
// name and renamed into place, with the database file's permission bits; a backup that could not be
// written is not counted as made, so the next open tries again. User interface thread only.
#include <QString>

namespace app {

enum class TBackupOutcome { Made, NotDue, Off, Failed };

// The period of the "BackupTime" setting in days: 0 a day, 2 a month (30 days), anything else a week.
int BackupPeriodDays(int backupTime);
// The folder of the backups from the "BackupFolder" setting (ends in "/").
QString BackupFolderOf(const QString& stored, const QString& dataFolder);
// The tag of the database's folder in backup names and keys: 8 hexadecimal digits.
QString FolderTagOf(const QString& databasePath);
// The backup's file name (without folder) for the database on the day (a whole-day count).
QString BackupFileName(const QString& databasePath, int day);

// today: the whole-day count (days since 30 December 1899).
TBackupOutcome AutoBackup(const QString& databasePath, int today);

} // namespace app
