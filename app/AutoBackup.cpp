/*
 * Copies a database file into the backup folder once the period since its last backup has passed.
 * AutoBackup takes the switch, the period, the folder and the last date from the settings, and
 * notes the new date only after the copy. The folder tag goes into both the settings key and the
 * backup's name, so making it in another way would make each database due again.
 */
#include "app/AutoBackup.h"

#include <QDir>
#include <QFileInfo>

#include "app/FileCopy.h"
#include "app/SettingsSections.h"
#include "app/StoredPaths.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "foundation/core/Clock.h"

namespace app {

namespace {

// FNV-1a, enough to tell folders apart in a name.
uint32_t Hash(const QByteArray& bytes)
{
    uint32_t h = 2166136261u;
    for (char c : bytes) {
        // The cast keeps a negative char from setting the upper bits: 0xE9 must go in as 0xE9, not
        // as 0xFFFFFFE9.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

QString KeyOf(const QString& databasePath)
{
    return QStringLiteral("BackupFile_") + QFileInfo(databasePath).fileName() + u'.' + FolderTagOf(databasePath);
}

} // namespace

int BackupPeriodDays(int backupTime)
{
    switch (backupTime) {
    case 0: return 1;
    case 2: return 30;
    default: return 7;
    }
}

QString BackupFolderOf(const QString& stored, const QString& dataFolder)
{
    if (stored.isEmpty())
        return dataFolder + QStringLiteral("Backup/");
    QString folder = FromStoredPath(stored, dataFolder);
    // AutoBackup joins the file name on directly, so the slash has to be there.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString FolderTagOf(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    return QStringLiteral("%1").arg(Hash(QFile::encodeName(info.absolutePath())), 8, 16, QLatin1Char('0'));
}

QString BackupFileName(const QString& databasePath, int day)
{
    int year = 0, month = 0, dayOfMonth = 0;
    Clock::DecodeDate(day, year, month, dayOfMonth);
    return QFileInfo(databasePath).fileName() + u'.' + FolderTagOf(databasePath) + QStringLiteral(".backup.") +
           QStringLiteral("%1_%2_%3")
               .arg(year, 4, 10, QLatin1Char('0'))
               .arg(month, 2, 10, QLatin1Char('0'))
               .arg(dayOfMonth, 2, 10, QLatin1Char('0'));
}

TBackupOutcome AutoBackup(const QString& databasePath, int today)
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    if (settings.ReadInteger(kSettings, QStringLiteral("AutomaticBackup"), 1) != 1)
        return TBackupOutcome::Off;
    const int days = BackupPeriodDays(settings.ReadInteger(kSettings, QStringLiteral("BackupTime"), 1));
    const QString key = KeyOf(databasePath);
    const int last = settings.ReadInteger(kSettings, key, 0);
    // With last 45356 and 7 days, 45362 is too early and 45363 is due; a missing date reads as 0
    // and is due at once. The sum is taken in long long so that a huge stored date cannot
    // overflow.
    if (static_cast<long long>(today) < static_cast<long long>(last) + days)
        return TBackupOutcome::NotDue;
    const QString folder =
        BackupFolderOf(settings.ReadString(kSettings, QStringLiteral("BackupFolder"), QString()), GetDataFolder());
    // mkdir makes only the last level. Its result is not needed: without the folder the copy
    // fails.
    QDir().mkdir(folder);
    TCopyOptions options;
    options.mode = TCopyMode::Overwrite;
    if (!CopyFileSafely(databasePath, folder + BackupFileName(databasePath, today), options))
        return TBackupOutcome::Failed;
    settings.WriteInteger(kSettings, key, today);
    return TBackupOutcome::Made;
}

} // namespace app
