// The program as a new user meets it: without a mode file it keeps its settings and databases in the
// user's folders and writes nothing beside itself, run from the build tree or installed under a prefix.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/ApplicationSettingsDialog.h"
#include "app/MainForm.h"
#include "app/MainRules.h"
#include "app/StartDialogs.h"
#include "foundation/IniFile.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "store/DataBase.h"
#include "store/users/PasswordHash.h"
#include "support/ui/WidgetTestSupport.h"

namespace {

// Every file below a folder with its size and time of change.
QMap<QString, QString> Snapshot(const QString& folder)
{
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files.insert(info.filePath().mid(folder.size()),
                     QString::number(info.size()) + u' ' +
                         QString::number(info.lastModified().toMSecsSinceEpoch()));
    }
    return files;
}

// A home folder of the test's own, with no configuration and no documents folder yet.
class FreshHome : public ::testing::Test, protected uitest::MessageBoxRecorder {
protected:
    void SetUp() override
    {
        uitest::EnsureApplication();
        app::PrepareApplicationLook();
        savedIterations_ = vemar::password::DefaultIterations();
        vemar::password::SetDefaultIterations(50);
        ASSERT_TRUE(root_.isValid());
        home = root_.path() + QStringLiteral("/home");
        ASSERT_TRUE(QDir().mkpath(home));
        savedHome_ = qgetenv("HOME");
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home));
        qunsetenv("XDG_CONFIG_HOME");
        savedExecutableFolder_ = GetExecutableFolder();
        StartRecording();
    }
    void TearDown() override
    {
        StopRecording();
        vemar::DataBase().CloseDataBase(true);
        Settings::FreeSettings();
        SetExecutableFolder(savedExecutableFolder_);
        qputenv("HOME", savedHome_);
        if (savedConfig_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig_);
        vemar::password::SetDefaultIterations(savedIterations_);
    }

    // The settings file of a program of that name in the per-user mode.
    QString SettingsFile(const QString& program) const
    {
        return home + QStringLiteral("/.config/Vemar/Hollowmere/") + QFileInfo(program).completeBaseName() +
               QStringLiteral(".ini");
    }

    // Starts the program on the database (the first-start dialogs already behind it), waits until it
    // has opened it, then ends it. The program's output when it did not within a minute.
    QString RunUntilOpened(const QString& program, const QString& database)
    {
        Settings::IniFile ini(SettingsFile(program));
        QDir().mkpath(QFileInfo(SettingsFile(program)).path());
        ini.Write(QStringLiteral("Main"), QStringLiteral("FirstLaunch"), QStringLiteral("0"));
        ini.Write(QStringLiteral("Main"), QStringLiteral("LastUpdatesCheck"), QString::number(app::TodayCount()));
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(home);
        process.start(program, {database});
        if (!process.waitForStarted(30000))
            return QStringLiteral("did not start: ") + process.errorString();
        const QString lock = database + QStringLiteral(".inuse");
        for (int waited = 0; waited < 60000 && process.state() == QProcess::Running; waited += 100) {
            if (QFileInfo::exists(lock) &&
                !ini.Read(QStringLiteral("Main"), QStringLiteral("LastOpened")).value_or(QString()).isEmpty())
                break;
            process.waitForFinished(100);
        }
        const bool opened = process.state() == QProcess::Running && QFileInfo::exists(lock);
        process.kill();
        process.waitForFinished(30000);
        return opened ? QString() : QString::fromLocal8Bit(process.readAll());
    }

    QString home;
    QTemporaryDir root_;

private:
    QByteArray savedHome_;
    QByteArray savedConfig_;
    QString savedExecutableFolder_;
    uint32_t savedIterations_ = 0;
};

// A first start with Return alone through the settings and the start dialog opens the demo from the
// user's folders and leaves the program's folder in the build tree as it was.
TEST_F(FreshHome, FirstStartFromTheBuildTreeKeepsEverythingInTheHome)
{
    const QString programFolder = QStringLiteral(HOLLOWMERE_PROGRAM_FOLDER "/");
    const QMap<QString, QString> before = Snapshot(programFolder);
    ASSERT_TRUE(before.contains(QStringLiteral("Lang/English.txt")));
    SetExecutableFolder(programFolder);
    auto pressReturn = [](QWidget* dialog) {
        QWidget* focus = dialog->focusWidget();
        QTest::keyClick(focus != nullptr ? focus : dialog, Qt::Key_Return);
    };
    uitest::WhenModalOf<app::TFormApplicationSettings>(pressReturn);
    uitest::WhenModalOf<app::TFormOpenDemoWizard>(pressReturn);
    {
        app::TFormMain form({});
        form.ShowAtStart();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.Initialised() && vemar::DataBase().IsOpen(); }, 20000));
        EXPECT_EQ(GetRunMode(), 0);
        EXPECT_EQ(QString::fromStdU16String(vemar::DataBase().Path()), home + QStringLiteral("/Hollowmere/Demo.xqd"));
        EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        EXPECT_TRUE(form.close());
    }
    const QString settings = SettingsFile(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(QFileInfo::exists(settings));
    EXPECT_EQ(Settings::IniFile(settings).Read(QStringLiteral("Main"), QStringLiteral("FirstLaunch")).value_or(QString()),
              QStringLiteral("0"));
    EXPECT_EQ(before, Snapshot(programFolder));
}

// The real program, from the build tree and installed into a prefix, starts offscreen on the demo
// with its language file found; neither its own folder nor the prefix gets anything written.
TEST_F(FreshHome, TheRealProgramStartsOnTheDemoFromTheBuildTreeAndInstalled)
{
    const QString prefix = root_.path() + QStringLiteral("/prefix");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(HOLLOWMERE_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(HOLLOWMERE_BINARY_DIR), QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    for (const char* file : {"bin/hollowmere", "share/hollowmere/Lang/English.txt", "share/hollowmere/Help/help_en.html",
                             "share/hollowmere/Demo/demo_en.xqd", "share/hollowmere/Demo/demo_ru.xqd",
                             "share/hollowmere/Demo/template_en.xqd", "share/hollowmere/Demo/template_ru.xqd",
                             "share/applications/hollowmere.desktop",
                             "share/icons/hicolor/scalable/apps/hollowmere.svg"})
        EXPECT_TRUE(QFileInfo(prefix + u'/' + QLatin1String(file)).isFile()) << file;
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/bin/mode.dat")));
    const QString desktop = prefix + QStringLiteral("/share/applications/hollowmere.desktop");
    EXPECT_EQ(Settings::IniFile(desktop).Read(QStringLiteral("Desktop Entry"), QStringLiteral("Exec")).value_or(QString()),
              QStringLiteral("hollowmere %f"));

    struct Case {
        QString program;
        QString folder; // what the run must leave as it was
    };
    const Case cases[] = {
        {QStringLiteral(HOLLOWMERE_PROGRAM), QStringLiteral(HOLLOWMERE_PROGRAM_FOLDER)},
        {prefix + QStringLiteral("/bin/hollowmere"), prefix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        QDir(home).removeRecursively();
        const QString demo = home + QStringLiteral("/Hollowmere/Demo.xqd");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(demo).path()));
        ASSERT_TRUE(QFile::copy(prefix + QStringLiteral("/share/hollowmere/Demo/demo_en.xqd"), demo));
        const QMap<QString, QString> before = Snapshot(c.folder);
        const QString failure = RunUntilOpened(c.program, demo);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        const QString stored = Settings::IniFile(SettingsFile(c.program))
                                   .Read(QStringLiteral("Main"), QStringLiteral("LastOpened"))
                                   .value_or(QString());
        EXPECT_TRUE(stored.endsWith(QStringLiteral("Demo.xqd"))) << stored.toStdString();
        EXPECT_EQ(before, Snapshot(c.folder));
    }
}

} // namespace
