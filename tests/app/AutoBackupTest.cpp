/*
 * Runs the automatic backup over real files in the fixture's data folder, with the day passed in
 * as a number so that no test waits or depends on the clock. Each test changes settings through
 * Set, calls AutoBackup, and checks both the outcome and the files left in the backup folder. The
 * day of the last backup carries over between calls, so the order of calls within a test matters.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "AppFixture.h"
#include "app/AutoBackup.h"
#include "foundation/SettingsStorage.h"
#include "foundation/core/Clock.h"

namespace {

using namespace apptest;

class Backup : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        home = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
        today = static_cast<int>(Clock::EncodeDate(2017, 11, 8));
    }
    // Sorted by name, which for one database is also the order of days, since the name ends in
    // year, month and day.
    QStringList Backups(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    QString BackupFolder() const { return DataFolder() + QStringLiteral("Backup/"); }
    void Set(const char* key, const QString& value) { SetSetting(QStringLiteral("Settings"), QLatin1String(key), value); }

    QString home;
    int today = 0;
};

TEST_F(Backup, OncePerPeriodUnderADatedName)
{
    const QString tag = app::FolderTagOf(home);
    EXPECT_EQ(app::BackupFileName(home, today), QStringLiteral("Home.xqd.") + tag + QStringLiteral(".backup.2017_11_08"));
    struct Case {
        int backupTime;
        int days;
    } periods[] = {{0, 1}, {1, 7}, {2, 30}, {5, 7}, {-1, 7}};
    // 5 and -1 are outside the known choices and fall back to a week.
    for (const Case& c : periods)
        EXPECT_EQ(app::BackupPeriodDays(c.backupTime), c.days) << c.backupTime;

    Set("BackupTime", QStringLiteral("0"));
    EXPECT_EQ(app::AutoBackup(home, today), app::TBackupOutcome::Made);
    EXPECT_EQ(app::AutoBackup(home, today), app::TBackupOutcome::NotDue);
    EXPECT_EQ(app::AutoBackup(home, today + 1), app::TBackupOutcome::Made);
    EXPECT_EQ(Backups(BackupFolder()),
              (QStringList{app::BackupFileName(home, today), app::BackupFileName(home, today + 1)}));
    EXPECT_EQ(QFileInfo(BackupFolder() + app::BackupFileName(home, today)).size(), QFileInfo(home).size());

    Set("BackupTime", QStringLiteral("5")); // counts as a week
    // The last backup was made on today + 1, so today + 7 is only 6 days later and not due, while
    // today + 8 completes the 7 days.
    EXPECT_EQ(app::AutoBackup(home, today + 7), app::TBackupOutcome::NotDue);
    EXPECT_EQ(app::AutoBackup(home, today + 8), app::TBackupOutcome::Made);

    Set("AutomaticBackup", QStringLiteral("0"));
    // 92 days after the last backup one would be due, so only the switch holds it back.
    EXPECT_EQ(app::AutoBackup(home, today + 100), app::TBackupOutcome::Off);
}

TEST_F(Backup, AFailedBackupIsNotCountedAndTriedAgain)
{
    // A missing file is not backed up, and nothing is recorded.
    EXPECT_EQ(app::AutoBackup(DataFolder() + QStringLiteral("Missing.xqd"), today), app::TBackupOutcome::Failed);
    // A folder whose parent is missing cannot be made.
    Set("BackupFolder", DataFolder() + QStringLiteral("no/such/folder"));
    EXPECT_EQ(app::AutoBackup(home, today), app::TBackupOutcome::Failed);
    Set("BackupFolder", QString());
    // Same day as the failures: had either been recorded as a backup, this call would answer
    // NotDue.
    EXPECT_EQ(app::AutoBackup(home, today), app::TBackupOutcome::Made);
}

TEST_F(Backup, DatabasesOfOneNameInTwoFoldersGetBackupsOfTheirOwn)
{
    const QString other = MakeDatabase(DataFolder() + QStringLiteral("Old/Home.xqd"));
    EXPECT_EQ(app::AutoBackup(home, today), app::TBackupOutcome::Made);
    // The backup just made of the other Home.xqd must not count for this one; the folder tag in
    // the name keeps the two copies apart.
    EXPECT_EQ(app::AutoBackup(other, today), app::TBackupOutcome::Made);
    EXPECT_NE(app::BackupFileName(home, today), app::BackupFileName(other, today));
    EXPECT_EQ(Backups(BackupFolder()).size(), 2);
}

TEST_F(Backup, TheFolderIsReadAgainstTheDataFolderAndTheBackupKeepsThePermissions)
{
    QDir().mkpath(DataFolder() + QStringLiteral("Saves"));
    // Leads to Saves inside the data folder, beside the default Backup folder, not to a folder
    // beside the data folder.
    Set("BackupFolder", QStringLiteral("../Saves"));
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0600), 0);
    EXPECT_EQ(app::AutoBackup(home, today), app::TBackupOutcome::Made);
    const QString made = DataFolder() + QStringLiteral("Saves/") + app::BackupFileName(home, today);
    ASSERT_TRUE(QFileInfo::exists(made));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0);
    // The mask drops the file type bits, leaving the permissions to compare with the 0600 set
    // above.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(app::BackupFolderOf(QString(), QStringLiteral("/d/")), QStringLiteral("/d/Backup/"));
    EXPECT_EQ(app::BackupFolderOf(QStringLiteral("/elsewhere"), QStringLiteral("/d/")), QStringLiteral("/elsewhere/"));
}

} // namespace
