#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

#include "foundation/RunMode.h"
#include "foundation/TempFolder.h"

namespace {

// Runs with a temporary folder as the executable's folder and as the home folder.
class RunModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        exe_ = QString::fromStdString(folder_.Path().string()) + "/bin/";
        home_ = QString::fromStdString(folder_.Path().string()) + "/home";
        QDir().mkpath(exe_);
        QDir().mkpath(home_);
        savedHome_ = qEnvironmentVariable("HOME");
        qputenv("HOME", home_.toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("U3_APP_DATA_PATH");
        qunsetenv("U3_DEVICE_DOCUMENT_PATH");
        SetExecutableFolder(exe_);
    }
    void TearDown() override
    {
        qputenv("HOME", savedHome_.toLocal8Bit());
        SetExecutableFolder(QString());
    }

    void WriteModeFile(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(exe_ + relative).path());
        QFile file(exe_ + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    foundation_test::TempFolder folder_;
    QString exe_;
    QString home_;
    QString savedHome_;
};

TEST_F(RunModeTest, FirstByteOfModeFileSelectsTheMode)
{
    struct Case {
        const char* file;  // nullptr: no mode.dat
        QByteArray bytes;
        uint8_t mode;
    };
    const Case cases[] = {
        {nullptr, {}, 3},
        {"mode.dat", QByteArray(1, '\0'), 0},
        {"mode.dat", QByteArray("\x02\x00\x07", 3), 2},
        {"mode.dat", QByteArray(1, '\x03'), 3},
        {"mode.dat", QByteArray("2"), 50},  // the digit 2 is byte 50, not the portable mode
        {"mode.dat", QByteArray(), 3},
        {"App/Hollowmere/mode.dat", QByteArray(1, '\x02'), 2},
    };
    for (const Case& c : cases) {
        QDir(exe_).removeRecursively();
        QDir().mkpath(exe_);
        if (c.file != nullptr)
            WriteModeFile(c.file, c.bytes);
        ReadRunMode();
        EXPECT_EQ(c.mode, GetRunMode()) << (c.file ? c.file : "none") << " " << c.bytes.toHex().constData();
    }
    // Beside the executable wins over App/Hollowmere.
    WriteModeFile("mode.dat", QByteArray(1, '\x03'));
    ReadRunMode();
    EXPECT_EQ(3, GetRunMode());
}

TEST_F(RunModeTest, UnreadableModeFileGivesThePlainFolderMode)
{
    QDir().mkpath(exe_ + "mode.dat");  // a folder where the file should be
    ReadRunMode();
    EXPECT_EQ(3, GetRunMode());
}

TEST_F(RunModeTest, PlainFolderKeepsEverythingBesideTheExecutable)
{
    for (const QByteArray& bytes : {QByteArray(1, '\x03'), QByteArray("2")}) {
        WriteModeFile("mode.dat", bytes);
        ReadRunMode();
        EXPECT_EQ(exe_, GetProgramFolder());
        EXPECT_EQ(exe_, GetSettingsFolder());
        EXPECT_EQ(exe_ + "Data/", GetDataFolder());
        EXPECT_TRUE(QFileInfo(exe_ + "Data").isDir());
    }
}

TEST_F(RunModeTest, PortablePackageCreatesItsDataFoldersStepByStep)
{
    WriteModeFile("mode.dat", QByteArray(1, '\x02'));
    ReadRunMode();
    EXPECT_EQ(exe_ + "App/Hollowmere/", GetProgramFolder());
    EXPECT_EQ(exe_, GetSettingsFolder());  // Data/ is missing: one level cannot be made
    EXPECT_EQ(exe_ + "Data/", GetDataFolder());
    EXPECT_EQ(exe_ + "Data/Settings/", GetSettingsFolder());
}

TEST_F(RunModeTest, InstalledModeUsesTheDesktopsFolders)
{
    WriteModeFile("mode.dat", QByteArray(1, '\0'));
    ReadRunMode();
    EXPECT_EQ(exe_, GetProgramFolder());
    EXPECT_EQ(home_ + "/.config/Vemar/Hollowmere/", GetSettingsFolder());
    EXPECT_TRUE(QFileInfo(home_ + "/.config/Vemar/Hollowmere").isDir());
    // Without a documents folder the data goes to the home folder, never to the root.
    EXPECT_EQ(home_ + "/Hollowmere/", GetDataFolder());
    QDir().mkpath(home_ + "/Documents");
    EXPECT_EQ(home_ + "/Documents/Hollowmere/", GetDataFolder());
}

TEST_F(RunModeTest, DriveModeReadsItsEnvironment)
{
    WriteModeFile("mode.dat", QByteArray(1, '\x01'));
    ReadRunMode();
    // Unset variables: the executable folder, with its UserIcons folder.
    EXPECT_EQ(exe_, GetSettingsFolder());
    EXPECT_EQ(exe_, GetDataFolder());
    EXPECT_TRUE(QFileInfo(exe_ + "UserIcons").isDir());

    const QString drive = QString::fromStdString(folder_.Path().string()) + "/drive";
    QDir().mkpath(drive + "/settings");
    qputenv("U3_APP_DATA_PATH", (drive + "/settings").toLocal8Bit());
    qputenv("U3_DEVICE_DOCUMENT_PATH", drive.toLocal8Bit());
    EXPECT_EQ(drive + "/settings/", GetSettingsFolder());
    EXPECT_EQ(drive + "/Hollowmere Data/", GetDataFolder());
    EXPECT_TRUE(QFileInfo(drive + "/Hollowmere Data/UserIcons").isDir());
    EXPECT_EQ(drive, GetEnvVar("U3_DEVICE_DOCUMENT_PATH"));
    qunsetenv("U3_APP_DATA_PATH");
    qunsetenv("U3_DEVICE_DOCUMENT_PATH");
}

TEST(RunMode, VersionAndInterfaceLanguage)
{
    EXPECT_TRUE(GetVersionString(true).startsWith(GetVersionString(false) + "."));
    EXPECT_EQ(3, GetVersionString(true).count(u'.'));
    EXPECT_EQ(1, GetVersionString(false).count(u'.'));
    EXPECT_EQ(1049, GetUILanguage(QLocale(QLocale::Russian, QLocale::Russia)));
    EXPECT_EQ(2058, GetUILanguage(QLocale(QLocale::Spanish, QLocale::Mexico)));
    EXPECT_EQ(1033, GetUILanguage(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    EXPECT_EQ(0, GetUILanguage(QLocale(QLocale::Welsh, QLocale::UnitedKingdom)));
}

}  // namespace
