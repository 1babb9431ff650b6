// The attached files as stored: relative to the database's and the program's folders, and the
// checks before one is attached or opened.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ui/editor/AttachmentCodec.h"

namespace {

using namespace ui;

// Both folders end in a slash, so a folder that merely begins with the same letters, such as
// MoneyBox, is not taken for the database's own.
const QString kDatabase = "/home/ann/Money/";
const QString kProgram = "/opt/hollowmere/";

// A stored path starts with a dot if it lies in the database's folder and with a colon if it lies
// in the program's; the folder itself is cut off. So /home/ann/Money/Scans/r.pdf is stored as
// .Scans/r.pdf and a semicolon. Other paths are stored in full.
TEST(AttachmentCodec, StoredFormsRoundTrip)
{
    struct Case {
        QString path;
        QString stored;
    };
    const Case cases[] = {
        {"/home/ann/Money/Scans/r.pdf", ".Scans/r.pdf;"},
        {"/opt/hollowmere/Docs/a.txt", ":Docs/a.txt;"},
        {"/mnt/x.doc", "/mnt/x.doc;"},
        {"/home/ann/money/y.pdf", "/home/ann/money/y.pdf;"}, // another folder by letter case
        {"/home/ann/MoneyBox/z.pdf", "/home/ann/MoneyBox/z.pdf;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeFileList({c.path}, kDatabase, kProgram), c.stored);
        EXPECT_EQ(DecodeFileList(c.stored, kDatabase, kProgram), std::vector<QString>{c.path});
    }
    // Read where the database and the program moved.
    EXPECT_EQ(DecodeFileList(".Scans/r.pdf;:Docs/a.txt;/mnt/x.doc;", "/media/usb/", "/usr/lib/hm/"),
              (std::vector<QString>{"/media/usb/Scans/r.pdf", "/usr/lib/hm/Docs/a.txt", "/mnt/x.doc"}));
    // No database file: nothing is made relative to it.
    EXPECT_EQ(EncodeFileList({"/home/ann/Money/a"}, "", kProgram), "/home/ann/Money/a;");
}

// Decoding drops the empty pieces between, before and after separators, so the four spellings give
// the same two paths in the same order.
TEST(AttachmentCodec, EmptyEntriesAreSkippedAndTheLastSeparatorIsOptional)
{
    const std::vector<QString> two{"/a", "/b"};
    for (const char* stored : {"/a;/b;", "/a;/b", ";/a;;/b;", ";;/a;/b;;"})
        EXPECT_EQ(DecodeFileList(stored, kDatabase, kProgram), two) << stored;
    EXPECT_TRUE(DecodeFileList("", kDatabase, kProgram).empty());
    EXPECT_EQ(EncodeFileList({}, kDatabase, kProgram), "");
}

// A semicolon inside a path would split it into two entries on decoding, so such a file is refused
// before it is stored.
TEST(AttachmentCodec, ThePathSeparatorCannotBeAttached)
{
    EXPECT_TRUE(CanAttach("/home/ann/receipt.pdf"));
    EXPECT_FALSE(CanAttach("/home/ann/a;b.pdf"));
    EXPECT_FALSE(CanAttach(""));
}

TEST(AttachmentCodec, OpeningChecksTheFileFirst)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath("receipt.pdf");
    const QString script = dir.filePath("clean.sh");
    const QString program = dir.filePath("tool");
    // The file object goes out of scope with each pass, which closes the file and writes its
    // content out before the checks below.
    for (const QString& path : {doc, script, program}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // This file has no extension, so only the execute permission can make it a case to ask about.
    // The script is the reverse: it gets no such permission here and is told by its name.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::link(doc, dir.filePath("link.pdf")));
    QDir(dir.path()).mkdir("folder");

    struct Case {
        QString path;
        TOpenCheck check;
        QString resolved;
    };
    const Case cases[] = {
        {doc, TOpenCheck::Open, doc},
        {dir.filePath("link.pdf"), TOpenCheck::Open, doc}, // opened as the file behind the link
        {script, TOpenCheck::Ask, script},
        {program, TOpenCheck::Ask, program},
        {dir.filePath("gone.pdf"), TOpenCheck::Missing, ""},
        {dir.filePath("folder"), TOpenCheck::Missing, ""}, // not a regular file
        {"Scans/r.pdf", TOpenCheck::Missing, ""},          // relative: never resolved against anything
        {"", TOpenCheck::Missing, ""},
    };
    for (const Case& c : cases) {
        const TOpenDecision d = CheckOpen(c.path);
        EXPECT_EQ(d.check, c.check) << c.path.toStdString();
        // The expected path is made canonical as well, because the temporary folder may itself lie
        // behind a link. For a path that does not exist, canonicalFilePath returns an empty
        // string, which fits the missing cases.
        EXPECT_EQ(d.absolutePath, QFileInfo(c.resolved).canonicalFilePath()) << c.path.toStdString();
    }
    // The folder check is given the path of a file, not of the folder; it reports Missing where
    // the folder does not exist either.
    EXPECT_EQ(CheckOpenFolder(doc).check, TOpenCheck::Open);
    EXPECT_EQ(CheckOpenFolder(dir.filePath("nowhere/x.pdf")).check, TOpenCheck::Missing);
}

} // namespace
