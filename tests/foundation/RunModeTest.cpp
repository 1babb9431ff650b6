/*
 * Checks how the first byte of mode.dat, together with the environment and the folders on disk,
 * decides where the program, its settings and its data live. The fixture points the executable
 * folder and HOME into a temporary tree; a test then writes a mode file, calls ReadRunMode and
 * asks for the folders. The mode is remembered, so ReadRunMode must follow each change of the mode
 * file. Folders and environment variables are looked up when a folder is asked for, so changes to
 * them count at once. HOME and the executable folder belong to the whole process, which is why
 * they are reset after each test.
 */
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
        // Ends in a slash, as the returned folders do, so file names can be appended directly and
        // results compared without adjusting them.
        exe_ = QString::fromStdString(folder_.Path().string()) + "/bin/";
        home_ = QString::fromStdString(folder_.Path().string()) + "/home";
        QDir().mkpath(exe_);
        QDir().mkpath(home_);
        // Must be read before HOME is replaced on the next line, since TearDown writes it back.
        savedHome_ = qEnvironmentVariable("HOME");
        qputenv("HOME", home_.toLocal8Bit());
        // Values inherited from the user's session would lead the folders out of the temporary
        // tree.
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

    // Creates the parent folders too, so a path such as App/Hollowmere/mode.dat works. Opening for
    // writing only empties an existing file, so no old bytes remain. A failed ASSERT leaves this
    // helper only, not the test that called it.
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
    // The three-byte case passes its length because the text would otherwise end at its zero byte.
    // An empty file gives 3, while a missing one gives 0.
    const Case cases[] = {
        {nullptr, {}, 0},
        {"mode.dat", QByteArray(1, '\0'), 0},
        {"mode.dat", QByteArray("\x02\x00\x07", 3), 2},
        {"mode.dat", QByteArray(1, '\x03'), 3},
        {"mode.dat", QByteArray("2"), 50},  // the digit 2 is byte 50, not the portable mode
        {"mode.dat", QByteArray(), 3},
        {"App/Hollowmere/mode.dat", QByteArray(1, '\x02'), 2},
    };
    for (const Case& c : cases) {
        // Removes the mode file of the case before; one left beside the executable would win over
        // the file in App/Hollowmere.
        QDir(exe_).removeRecursively();
        QDir().mkpath(exe_);
        if (c.file != nullptr)
            WriteModeFile(c.file, c.bytes);
        ReadRunMode();
        EXPECT_EQ(c.mode, GetRunMode()) << (c.file ? c.file : "none") << " " << c.bytes.toHex().constData();
    }
    // Beside the executable wins over App/Hollowmere.
    WriteModeFile("mode.dat", QByteArray(1, '\x03'));
    // The last case left a 2 in App/Hollowmere, so the 3 can only come from the file beside the
    // executable.
    ReadRunMode();
    EXPECT_EQ(3, GetRunMode());
}

// A folder cannot be opened as a file, so the mode is 0 as without one. That differs from a file
// that opens but is empty, which gives 3.
TEST_F(RunModeTest, UnreadableModeFileCountsAsMissing)
{
    QDir().mkpath(exe_ + "mode.dat");  // a folder where the file should be
    ReadRunMode();
    EXPECT_EQ(0, GetRunMode());
}

// The three folders of each mode, with and without the XDG configuration folder and the documents
// folder; the per-user modes never write beside the executable.
TEST_F(RunModeTest, FoldersOfEachModeFollowTheUsersFolders)
{
    const QString root = QString::fromStdString(folder_.Path().string());
    const QString xdg = root + "/xdg-config";
    struct Case {
        int mode;          // the byte of mode.dat; -1: no mode.dat
        bool xdgConfig;    // XDG_CONFIG_HOME set, its user-dirs.dirs naming "Papers" as the documents folder
        bool documents;    // the documents folder exists
        QString settings;
        QString data;
    };
    const QString perUserData = home_ + "/Hollowmere/";
    // No mode file and byte 0 follow the same rules. Bytes 3 and 255 keep everything beside the
    // executable, whatever the desktop's folders are.
    const Case cases[] = {
        {-1, false, false, home_ + "/.config/Vemar/Hollowmere/", perUserData},
        {-1, false, true, home_ + "/.config/Vemar/Hollowmere/", home_ + "/Documents/Hollowmere/"},
        {-1, true, false, xdg + "/Vemar/Hollowmere/", perUserData},
        {-1, true, true, xdg + "/Vemar/Hollowmere/", home_ + "/Papers/Hollowmere/"},
        {0, false, true, home_ + "/.config/Vemar/Hollowmere/", home_ + "/Documents/Hollowmere/"},
        {0, true, false, xdg + "/Vemar/Hollowmere/", perUserData},
        {3, true, true, exe_, exe_ + "Data/"},
        {3, false, false, exe_, exe_ + "Data/"},
        {255, true, true, exe_, exe_ + "Data/"},
    };
    for (const Case& c : cases) {
        const std::string label = "mode " + std::to_string(c.mode) + (c.xdgConfig ? " xdg" : "") +
                                  (c.documents ? " documents" : "");
        // Clears the whole tree, or a documents or configuration folder made for one case would
        // change the result of the next.
        QDir(root).removeRecursively();
        QDir().mkpath(exe_);
        QDir().mkpath(home_);
        if (c.mode >= 0)
            WriteModeFile("mode.dat", QByteArray(1, static_cast<char>(c.mode)));
        if (c.xdgConfig) {
            QDir().mkpath(xdg);
            QFile dirs(xdg + "/user-dirs.dirs");
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            // The name $HOME is written literally; reading it must replace it, which gives the
            // Papers folder under home_.
            dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
            dirs.close();
            qputenv("XDG_CONFIG_HOME", xdg.toLocal8Bit());
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
        if (c.documents)
            QDir().mkpath(home_ + (c.xdgConfig ? "/Papers" : "/Documents"));
        // Taken after the mode file is written but before the first call under test, so any new
        // entry comes from the program.
        const QStringList besideBefore = QDir(exe_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        ReadRunMode();
        EXPECT_EQ(exe_, GetProgramFolder()) << label;
        EXPECT_EQ(c.settings, GetSettingsFolder()) << label;
        EXPECT_EQ(c.data, GetDataFolder()) << label;
        // Nothing in this test makes the settings folder in the per-user cases, so asking for it
        // must have created it.
        EXPECT_TRUE(QFileInfo(c.settings).isDir()) << label;
        EXPECT_TRUE(QFileInfo(c.data).isDir()) << label;
        // Limited to mode 0, because the other modes here do create Data beside the executable.
        if (GetRunMode() == 0) {
            EXPECT_EQ(besideBefore, QDir(exe_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) << label;
        }
    }
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(RunModeTest, InstalledProgramFindsItsFilesUnderItsPrefix)
{
    const QString prefix = QString::fromStdString(folder_.Path().string()) + "/prefix";
    QDir().mkpath(prefix + "/bin");
    // Given without a closing slash, yet the folders returned below have one.
    SetExecutableFolder(prefix + "/bin");
    ReadRunMode();
    EXPECT_EQ(prefix + "/bin/", GetProgramFolder());  // not installed yet: the files lie beside it
    QDir().mkpath(prefix + "/share/hollowmere");
    // No new ReadRunMode is needed: the shared folder is looked for at each call.
    EXPECT_EQ(prefix + "/share/hollowmere/", GetProgramFolder());
    QDir().mkpath(prefix + "/bin/App/Hollowmere");
    QFile mode(prefix + "/bin/mode.dat");
    ASSERT_TRUE(mode.open(QIODevice::WriteOnly));
    mode.write(QByteArray(1, '\x02'));
    // The file object lives on to the end of the test, so without this the byte could still be in
    // its buffer when the mode is read.
    mode.close();
    ReadRunMode();
    EXPECT_EQ(prefix + "/bin/App/Hollowmere/", GetProgramFolder());  // the portable package keeps its own
}

TEST_F(RunModeTest, PlainFolderKeepsEverythingBesideTheExecutable)
{
    // The digit "2" is byte 50, which is no known mode and therefore behaves as 3 does.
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
    // The order of these calls is the point of the test. Settings would need Data/ and Settings/
    // at once, so the first call falls back; GetDataFolder then makes Data/, and the next request
    // has only one level left to create.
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
    // The documents folder has appeared since the last call, and the same mode now picks it.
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
    // Set after ReadRunMode on purpose: the variables are read when a folder is asked for.
    qputenv("U3_APP_DATA_PATH", (drive + "/settings").toLocal8Bit());
    qputenv("U3_DEVICE_DOCUMENT_PATH", drive.toLocal8Bit());
    EXPECT_EQ(drive + "/settings/", GetSettingsFolder());
    EXPECT_EQ(drive + "/Hollowmere Data/", GetDataFolder());
    EXPECT_TRUE(QFileInfo(drive + "/Hollowmere Data/UserIcons").isDir());
    // The variable comes back as it was set, without the slash that the folder functions add.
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
    // A locale may give 0, so a caller cannot count on a usable number.
    EXPECT_EQ(0, GetUILanguage(QLocale(QLocale::Welsh, QLocale::UnitedKingdom)));
}

}  // namespace
