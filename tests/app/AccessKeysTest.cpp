// The access letters of one menu's captions: a letter of the caption's own (a language file's) kept,
// every other caption given one that begins a word where it can, no two alike, reserved ones never,
// and "&" that marks nothing shown as it is.
#include <gtest/gtest.h>

#include <QString>
#include <random>
#include <set>
#include <vector>

#include "app/AccessKeys.h"

namespace {

using app::AccessKey;
using app::MarkAccessKey;
using app::MarkAccessKeys;
using app::ShownCaption;

std::vector<QString> Texts(std::initializer_list<const char*> texts)
{
    std::vector<QString> out;
    for (const char* t : texts) out.push_back(QString::fromUtf8(t));
    return out;
}

TEST(AccessKeys, EachCaptionGetsAFreeLetter)
{
    const struct {
        const char* what;
        std::vector<QString> captions;
        QString reserved;
        std::vector<QString> expected;
    } cases[] = {
        {"the menu bar, Alt+C taken by a shortcut",
         Texts({"File", "Edit", "View", "Directories", "Tools", "Help"}), QStringLiteral("C"),
         Texts({"&File", "&Edit", "&View", "&Directories", "&Tools", "&Help"})},
        {"a word's first letter before any other",
         Texts({"Save", "Save as...", "Sync now", "Set password", "Print...", "Exit"}), {},
         Texts({"&Save", "Save &as...", "Sync &now", "Set &password", "P&rint...", "&Exit"})},
        {"a reserved letter is never given", Texts({"Calendar", "Currencies"}), QStringLiteral("c"),
         Texts({"C&alendar", "C&urrencies"})},
        {"a language file's own letters are kept, the others fit around them",
         Texts({"Bearbeiten", "&Datei", "Ansicht", "E&xtras"}), {},
         Texts({"&Bearbeiten", "&Datei", "&Ansicht", "E&xtras"})},
        {"a language file's letter that another took first is moved", Texts({"&Save", "&Send"}), {},
         Texts({"&Save", "S&end"})},
        {"a language file's letter that is reserved is moved", Texts({"&Calculator"}), QStringLiteral("C"),
         Texts({"C&alculator"})},
        {"a plain ampersand stays one", Texts({"Tom & Jerry", "R&&D"}), {}, Texts({"&Tom && Jerry", "&R&&D"})},
        {"letters of other scripts and digits", Texts({"Ärger", "Äpfel", "1 file"}), {},
         Texts({"&Ärger", "Ä&pfel", "&1 file"})},
        {"nothing free, nothing marked; empty stays empty", Texts({"ab", "ba", "ab", "...", ""}), {},
         Texts({"&ab", "&ba", "ab", "...", ""})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MarkAccessKeys(c.captions, c.reserved), c.expected);
        // Marking again what was marked changes nothing.
        EXPECT_EQ(MarkAccessKeys(c.expected, c.reserved), c.expected);
    }
}

TEST(AccessKeys, ACaptionShowsWithoutItsMarks)
{
    EXPECT_EQ(ShownCaption(QStringLiteral("Save &as...")), QStringLiteral("Save as..."));
    EXPECT_EQ(ShownCaption(QStringLiteral("&Tom && Jerry")), QStringLiteral("Tom & Jerry"));
    EXPECT_EQ(ShownCaption(QStringLiteral("Q & A")), QStringLiteral("Q & A"));
    EXPECT_EQ(AccessKey(QStringLiteral("Save &As...")), QChar(u'a'));
    EXPECT_TRUE(AccessKey(QStringLiteral("R&&D")).isNull());
    // A caption that grows keeps its letter (Undo names what it undoes).
    EXPECT_EQ(MarkAccessKey(QStringLiteral("Undo add"), u'u'), QStringLiteral("&Undo add"));
    EXPECT_EQ(MarkAccessKey(QStringLiteral("Save as"), u'a'), QStringLiteral("Save &as"));
    EXPECT_EQ(MarkAccessKey(QStringLiteral("Q & A"), QChar()), QStringLiteral("Q && A"));
    EXPECT_EQ(MarkAccessKey(QStringLiteral("&Redo"), u'd'), QStringLiteral("Re&do")) << "its own mark dropped";
    EXPECT_EQ(MarkAccessKey(QStringLiteral("Redo"), u'x'), QStringLiteral("Redo"));
}

// A caption of the language file's that marks two letters keeps the first: it is the one Qt
// underlines and takes, and the other stays free for another item.
TEST(AccessKeys, ACaptionWithTwoMarksKeepsTheFirst)
{
    EXPECT_EQ(AccessKey(QStringLiteral("&Datei &Neu")), QChar(u'd'));
    const std::vector<QString> marked = MarkAccessKeys(Texts({"&Datei &Neu", "&Neu"}));
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(AccessKey(marked[0]), QChar(u'd')) << marked[0].toStdString();
    EXPECT_EQ(AccessKey(marked[1]), QChar(u'n')) << marked[1].toStdString();
}

// Over many generated menus: no two captions share a letter, no reserved letter is given, the text
// shown is the caption's, and a caption goes without a letter only when every letter of it is taken.
TEST(AccessKeys, NoTwoItemsOfAMenuShareALetter)
{
    std::mt19937 random(12105);
    const QString alphabet = QStringLiteral("abcdeEFGHÄö12 &.");
    for (int menu = 0; menu < 500; ++menu) {
        std::vector<QString> captions(std::uniform_int_distribution<size_t>(1, 14)(random));
        for (QString& caption : captions) {
            const int length = std::uniform_int_distribution<int>(0, 9)(random);
            for (int i = 0; i < length; ++i)
                caption += alphabet.at(std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random));
        }
        const QString reserved = menu % 3 == 0 ? QStringLiteral("aE") : QString();
        const std::vector<QString> marked = MarkAccessKeys(captions, reserved);
        ASSERT_EQ(marked.size(), captions.size());
        std::set<char16_t> letters;
        for (size_t i = 0; i < marked.size(); ++i) {
            SCOPED_TRACE(captions[i].toStdString() + " -> " + marked[i].toStdString());
            EXPECT_EQ(ShownCaption(marked[i]), ShownCaption(captions[i]));
            const QChar key = AccessKey(marked[i]);
            if (key.isNull()) continue;
            EXPECT_TRUE(letters.insert(key.unicode()).second) << "a letter given twice";
            EXPECT_FALSE(reserved.contains(key, Qt::CaseInsensitive)) << "a reserved letter given";
        }
        for (size_t i = 0; i < marked.size(); ++i) {
            if (!AccessKey(marked[i]).isNull()) continue;
            for (QChar c : ShownCaption(captions[i])) {
                if (!c.isLetterOrNumber()) continue;
                EXPECT_TRUE(letters.count(c.toCaseFolded().unicode()) != 0 || reserved.contains(c, Qt::CaseInsensitive))
                    << captions[i].toStdString() << " left without its free letter " << QString(c).toStdString();
            }
        }
    }
}

} // namespace
