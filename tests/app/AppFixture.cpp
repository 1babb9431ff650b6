/*
 * Gives each test a temporary program folder and points the program's shared state at it:
 * executable folder, run mode, settings and message boxes. SetUp builds the folder, and TearDown
 * releases what uses it before deleting it and restoring the saved values. The helpers make
 * databases and read or write the settings file directly, so a test can prepare a start or check
 * what was stored.
 */
#include "AppFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/MainForm.h"
#include "app/MainRules.h"
#include "app/NewDatabase.h"
#include "foundation/RunMode.h"
#include "store/users/PasswordHash.h"
#include "foundation/SettingsStorage.h"
#include "foundation/IniFile.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "support/ui/WidgetTestSupport.h"

namespace apptest {

void AppFixture::SetUp()
{
    // The application object must exist first: the look is applied to it, and SettingsPath asks it
    // for the path of the executable.
    uitest::EnsureApplication();
    app::PrepareApplicationLook();
    // Verifiers with a small count keep the tests short; what is checked does not depend on it.
    savedIterations_ = vemar::password::DefaultIterations();
    vemar::password::SetDefaultIterations(50);
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    savedExecutableFolder_ = GetExecutableFolder();
    SetExecutableFolder(dir->path());
    QFile mode(ProgramFolder() + QStringLiteral("mode.dat"));
    ASSERT_TRUE(mode.open(QIODevice::WriteOnly));
    // One byte of value 3, not the digit "3". The file is closed before ReadRunMode so that the
    // byte is no longer in the write buffer.
    mode.write(QByteArray(1, '\x03'));
    mode.close();
    ReadRunMode();
    ASSERT_EQ(GetRunMode(), 3);
    QDir(dir->path()).mkpath(QStringLiteral("Demo"));
    for (const char* name : {"demo_en.xqd", "demo_ru.xqd", "template_en.xqd", "template_ru.xqd"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(HOLLOWMERE_DEMO_FOLDER "/") + QLatin1String(name),
                                ProgramFolder() + QStringLiteral("Demo/") + QLatin1String(name)));
    QDir(dir->path()).mkpath(QStringLiteral("Help"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HOLLOWMERE_HELP_FOLDER "/help_en.html"),
                            ProgramFolder() + QStringLiteral("Help/help_en.html")));
    Settings::CreateSettings(SettingsPath());
    // answerYes is read when a box appears, so a test may change the answer between two boxes.
    responder_ = std::make_unique<ui::TMessageResponder>([this](ui::TMessageKind kind, const QString& text) {
        boxes.push_back({kind, text});
        return answerYes;
    });
}

// The responder goes first because it holds a pointer to this fixture. The database is closed and
// the settings freed while their folder still exists; dir.reset() then deletes it.
void AppFixture::TearDown()
{
    responder_.reset();
    vemar::DataBase().CloseDataBase(true);
    vemar::DataBase().SetFileEnv(nullptr);
    Settings::FreeSettings();
    SetExecutableFolder(savedExecutableFolder_);
    dir.reset();
    vemar::password::SetDefaultIterations(savedIterations_);
}

QString AppFixture::ProgramFolder() const
{
    return dir->path() + u'/';
}

QString AppFixture::DataFolder() const
{
    return GetDataFolder();
}

QString AppFixture::SettingsPath() const
{
    return ProgramFolder() + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           QStringLiteral(".ini");
}

// Uses a database object of its own, so the shared one stays as it was. A failed creation fails
// the test but still returns the path.
QString AppFixture::MakeDatabase(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    vemar::TDataBase db;
    EXPECT_EQ(db.CreateDataBase(path.toStdU16String()), 0);
    return path;
}

QString AppFixture::MakeHouseholdFromTemplate()
{
    const QString path = DataFolder() + QStringLiteral("Household.xqd");
    vemar::TDataBase scratch;
    int status = 0;
    EXPECT_EQ(app::WriteNewDatabase(scratch, path, {}, app::PrepareTemplateBase(), status),
              app::TNewDatabaseOutcome::Written);
    return path;
}

// A missing key reads as empty text, which is no number, so it gives the default just as "abc"
// does; "7" gives 7.
int AppFixture::SettingInt(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    const int value = SettingText(section, key).toInt(&ok);
    return ok ? value : defaultValue;
}

QString AppFixture::SettingText(const QString& section, const QString& key) const
{
    return Settings::IniFile(SettingsPath()).Read(section, key).value_or(QString());
}

uint64_t AddTransaction(vemar::TDataBase& db, double amount)
{
    db.BeginUndoStep(vemar::ukAdd);
    vemar::TTransaction t;
    t.amountOut = amount;
    return db.AddTransaction(t);
}

void AppFixture::SetSetting(const QString& section, const QString& key, const QString& value)
{
    Settings::IniFile(SettingsPath()).Write(section, key, value);
}

void AppFixture::SetStartedBefore()
{
    SetSetting(QStringLiteral("Main"), QStringLiteral("FirstLaunch"), QStringLiteral("0"));
    // Today's count is taken at the call, since a fixed day would grow old.
    SetSetting(QStringLiteral("Main"), QStringLiteral("LastUpdatesCheck"), QString::number(app::TodayCount()));
    SetSetting(QStringLiteral("Main"), QStringLiteral("OpenBaseWizard"), QStringLiteral("0"));
}

} // namespace apptest
