#include <gtest/gtest.h>

#include <QFile>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/TempFolder.h"

namespace {

using Settings::IniFile;

// Runs the check in a child process as a user without privileges (the tests may run as root, whom
// permission bits do not stop); true when it returned true.
bool AsUnprivilegedUser(const std::function<bool()>& check)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(IniFile, WritesAndReadsKeysBySection)
{
    foundation_test::TempFolder folder;
    const QString path = QString::fromStdString((folder.Path() / "a.ini").string());
    IniFile ini(path);
    EXPECT_FALSE(ini.Read("Main", "Key").has_value());  // no file yet

    ASSERT_TRUE(ini.Write("Main", "Key", "one"));
    ASSERT_TRUE(ini.Write("Other", "Key", "two"));
    ASSERT_TRUE(ini.Write("Main", "Second", " spaced "));
    ASSERT_TRUE(ini.Write("main", "KEY", "three"));  // names ignore case: replaces Main/Key
    ASSERT_TRUE(ini.Write("Main", "Path", "C:\\a=b;c,d \"q\""));
    ASSERT_TRUE(ini.Write("Main", "Injected", "x\nEvil=1"));

    EXPECT_EQ("three", ini.Read("Main", "Key"));
    EXPECT_EQ("two", ini.Read("Other", "Key"));
    EXPECT_EQ(" spaced ", ini.Read("Main", "Second"));
    EXPECT_EQ("C:\\a=b;c,d \"q\"", ini.Read("Main", "Path"));
    EXPECT_EQ("x", ini.Read("Main", "Injected"));
    EXPECT_FALSE(ini.Read("Main", "Evil").has_value());
    EXPECT_FALSE(ini.Read("Missing", "Key").has_value());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("[Main]\nKey=three\nSecond= spaced \nPath=C:\\a=b;c,d \"q\"\nInjected=x\n\n[Other]\nKey=two\n"),
              file.readAll());
}

TEST(IniFile, ReadsHandWrittenFiles)
{
    foundation_test::TempFolder folder;
    const QString path = QString::fromStdString((folder.Path() / "b.ini").string());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF; comment\r\n  [ Main ]  \r\nWidth=800\r\n = no key\r\nUnicode=\xC3\xA9\r\n[Empty]\r\n");
    file.close();
    IniFile ini(path);
    EXPECT_EQ("800", ini.Read("Main", "Width"));
    EXPECT_EQ(QString::fromUtf8("\xC3\xA9"), ini.Read("Main", "Unicode"));
    ASSERT_TRUE(ini.Write("Empty", "New", "1"));
    EXPECT_EQ("1", ini.Read("Empty", "New"));
    EXPECT_EQ("800", ini.Read("Main", "Width"));
}

// Several keys read at once give, each, what Read gives: the first line of the key in any block of
// the section, names compared without regard to case, nothing for a key that is not there.
TEST(IniFile, KeysReadAtOnceAreThoseReadOneByOne)
{
    foundation_test::TempFolder folder;
    const QString path = QString::fromStdString((folder.Path() / "c.ini").string());
    const std::vector<QString> keys = {"Width", "width", "Order", "Empty", "Missing", "Late", "Other", "Twice"};
    IniFile ini(path);
    EXPECT_EQ(std::vector<std::optional<QString>>(keys.size()), ini.ReadKeys("View", keys)); // no file yet
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF[Other]\r\nWidth=1\r\n[view]\r\nWIDTH=2\r\nOrder= 3 \r\n; Missing=4\r\nEmpty=\r\n"
               "Twice=a\r\nTwice=b\r\n[Other]\r\nOther=5\r\n[ View ]\r\nLate=6\r\nWidth=7\r\n");
    file.close();
    for (const QString& section : {QString("View"), QString("Other"), QString("None")}) {
        SCOPED_TRACE(section.toStdString());
        const std::vector<std::optional<QString>> got = ini.ReadKeys(section, keys);
        ASSERT_EQ(keys.size(), got.size());
        for (size_t k = 0; k < keys.size(); ++k)
            EXPECT_EQ(ini.Read(section, keys[k]), got[k]) << keys[k].toStdString();
    }
    const std::vector<std::optional<QString>> view = ini.ReadKeys("View", keys);
    EXPECT_EQ((std::vector<std::optional<QString>>{"2", "2", " 3 ", "", std::nullopt, "6", std::nullopt, "a"}), view);
    EXPECT_TRUE(IniFile(QString()).ReadKeys("View", keys).size() == keys.size());
}

// A settings file that is there but cannot be read is not an empty one: a write refuses rather than
// replace it with a file that holds only the new key.
TEST(IniFile, AFileThatCannotBeReadIsNeverWrittenOver)
{
    foundation_test::TempFolder folder;
    ASSERT_EQ(0, ::chmod(folder.Path().c_str(), 0777));
    const QString path = QString::fromStdString((folder.Path() / "settings.ini").string());
    const QByteArray settings("[Main]\nWidth=800\n[Other]\nKey=1\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    ASSERT_EQ(0, ::chmod(path.toLocal8Bit().constData(), 0222)); // others may write it, nobody read it
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        IniFile ini(path);
        return !ini.Read("Main", "Width").has_value() && !ini.Write("Main", "Height", "600");
    }));
    ASSERT_EQ(0, ::chmod(path.toLocal8Bit().constData(), 0644));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings, file.readAll());

    // Absent is not unreadable: the first write makes the file.
    IniFile fresh(QString::fromStdString((folder.Path() / "new.ini").string()));
    EXPECT_TRUE(fresh.Write("Main", "Height", "600"));
    EXPECT_EQ("600", fresh.Read("Main", "Height"));
}

// Writing the value a key already holds leaves the file as it is (no rewrite, no wait for the disk);
// any other value, or the same value under another section, is written.
TEST(IniFile, AValueTheFileHoldsIsNotWrittenAgain)
{
    foundation_test::TempFolder folder;
    const QString path = QString::fromStdString((folder.Path() / "c.ini").string());
    const std::string local = path.toStdString();
    IniFile ini(path);
    ASSERT_TRUE(ini.Write("Main", "Key", "three"));
    ASSERT_TRUE(ini.Write("Main", "Blank", ""));
    // Each rewrite renames a new file over the old one, so the file's inode tells whether it was.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(local.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        bool rewritten;
    };
    const Case cases[] = {
        {"Main", "Key", "three", false},
        {"MAIN", "key", "three", false},        // names ignore case
        {"Main", "Key", "three\nEvil=1", false}, // cut at the line break: the same value
        {"Main", "Blank", "", false},
        {"Main", "Key", "Three", true},         // values keep their case
        {"Main", "Key", "three ", true},
        {"Other", "Key", "three", true},        // another section
        {"Main", "New", "", true},              // a key not there yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.value);
        const auto before = inode();
        ASSERT_NE(0u, before);
        EXPECT_TRUE(ini.Write(c.section, c.key, c.value));
        EXPECT_EQ(c.rewritten, inode() != before);
        EXPECT_EQ(QString::fromUtf8(c.value).section(u'\n', 0, 0), ini.Read(c.section, c.key));
    }
}

TEST(IniFile, FailedWriteKeepsTheOldFile)
{
    foundation_test::TempFolder folder;
    IniFile inFolder(QString::fromStdString(folder.Path().string()));
    EXPECT_FALSE(inFolder.Write("Main", "Key", "1"));
    IniFile noPath(QString{});
    EXPECT_FALSE(noPath.Write("Main", "Key", "1"));
    EXPECT_FALSE(noPath.Read("Main", "Key").has_value());
}

}  // namespace
