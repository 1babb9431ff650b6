/*
 * Checks how language files are decoded, parsed and served, and how log lines are written. The
 * first tests feed single lines and raw bytes to the parser and decoder; the fixture tests then go
 * through a whole file, from LoadLanguage over Translate to CloseLanguage. The loaded kit is
 * shared by the whole process, so a test that loads one has to close it again. While a kit is
 * loaded, Translate records the texts it lacks, and CloseLanguage with a path writes that record
 * out. Log output is seen only while a LogCapture lives, so it is made before the call under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/core/LanguageFile.h"
#include "foundation/core/Localization.h"
#include "foundation/core/Logger.h"
#include "foundation/LogCapture.h"
#include "foundation/NarrowText.h"
#include "foundation/TempFolder.h"

namespace {

using namespace Localization;

// Splits each unit by shifts, so the byte order does not depend on the machine. No byte order mark
// is added: callers put it in front where they want one.
std::string Utf16Le(std::u16string_view text)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string Utf16Be(std::u16string_view text)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit >> 8));
        bytes.push_back(static_cast<char>(unit & 0xFF));
    }
    return bytes;
}

// Binary mode keeps "\r\n" and the marks byte for byte. The stream closes on return, so the file
// is complete before the test loads it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using foundation_test::LogCapture;

TEST(LanguageLine, ReadsEachFormOfLine)
{
    struct Case {
        std::u16string line;
        uint32_t id;
        std::u16string text;
    };
    // Digits are gathered from the whole part before the first "=", so "1a2b" gives 12 and "-5"
    // gives 5. A number above 2147483647, or one with a digit outside ASCII, gives 0. In the text,
    // one final ";" goes first, then a quote at either end: in "17 = "x" ;" a blank follows the
    // second quote, which therefore stays. A backslash yields the character after it, so "\n" is a
    // plain n, and a backslash at the very end is dropped.
    const Case cases[] = {
        {u"1007 = \"Categories\";", 1007, u"Categories"},
        {u"1007=\"Categories\";", 1007, u"Categories"},
        {u"1007 = \"Categories\"", 1007, u"Categories"},
        {u"   1007   =   \"Categories\";   ", 1007, u"Categories"},
        {u"\t1007 = \"Categories\";\x01", 1007, u"Categories"},
        {u"12 = \"Say \\\"yes\\\"\";", 12, u"Say \"yes\""},
        {u"13 = \"C:\\\\Data\";", 13, u"C:\\Data"},
        {u"14 = \"a\\nb\";", 14, u"anb"},
        {u"15 = \" padded \";", 15, u" padded "},
        {u"16 =   no quotes", 16, u"no quotes"},
        {u"17 = \"x\" ;", 17, u"x\" "},
        {u"18 = \"a;\";", 18, u"a;"},
        {u"19 = \"\";", 19, u""},
        {u"1a2b = \"x\";", 12, u"x"},
        {u"-5 = \"x\";", 5, u"x"},
        {u"007 = \"x\";", 7, u"x"},
        {u"2147483647 = \"x\";", 2147483647, u"x"},
        {u"2147483648 = \"x\";", 0, u"x"},
        {u"99999999999999999999 = \"x\";", 0, u"x"},
        {u"1\u0662 = \"x\";", 0, u"x"},
        {u"abc", 0, u""},
        {u"21 = \"end\\", 21, u"end"},
        {u"22 = \"a=b\";", 22, u"a=b"},
    };
    for (const Case& c : cases) {
        const std::optional<LanguageLine> line = ParseLanguageLine(c.line);
        // A line without a number still gives a value, with id 0; nothing is returned just for
        // blank lines and comments.
        ASSERT_TRUE(line.has_value()) << Narrow(c.line);
        EXPECT_EQ(c.id, line->id) << Narrow(c.line);
        EXPECT_EQ(c.text, line->text) << Narrow(c.line);
    }
    for (std::u16string_view skipped : {u"", u"   \t", u"; 20 = \"x\";", u"   ;x"})
        EXPECT_FALSE(ParseLanguageLine(skipped).has_value()) << Narrow(skipped);
}

TEST(LanguageText, DecodesEachByteOrderMarkAndLineEnd)
{
    // "\r\n" ends one line, but "\n\r" ends two, which is where the empty fifth entry comes from.
    // The final "\n" adds no empty line after it.
    const std::u16string text = u"1 = \"\u00E9t\u00E9\";\r\n2 = \"\u20AC\";\n3 = \"c\";\r4 = \"d\";\n\r5 = \"e\";\n";
    const std::vector<std::u16string> expected = {u"1 = \"\u00E9t\u00E9\";", u"2 = \"\u20AC\";", u"3 = \"c\";",
                                                  u"4 = \"d\";", u"", u"5 = \"e\";"};
    const std::string utf8 = "1 = \"\xC3\xA9t\xC3\xA9\";\r\n2 = \"\xE2\x82\xAC\";\n3 = \"c\";\r4 = \"d\";\n\r5 = \"e\";\n";
    const std::string encodings[] = {
        "\xFF\xFE" + Utf16Le(text),
        "\xFE\xFF" + Utf16Be(text),
        "\xEF\xBB\xBF" + utf8,
        utf8,
    };
    for (const std::string& bytes : encodings)
        EXPECT_EQ(expected, SplitLines(DecodeLanguageText(bytes)));

    // Bytes that are not UTF-8 read as Latin-1, one by one, beside valid sequences.
    EXPECT_EQ(u"\u00E9t\u00E9 \u20AC", DecodeLanguageText("\xE9t\xE9 \xE2\x82\xAC"));
    // The first two bytes of a three-byte sequence: cut short, each becomes a character of its
    // own.
    EXPECT_EQ(u"\u00E2\u0082", DecodeLanguageText("\xE2\x82"));
    // A NUL ends the text; UTF-16 without its mark therefore gives its first character.
    EXPECT_EQ(u"ab", DecodeLanguageText(std::string("ab\0cd", 5)));
    EXPECT_EQ(u"1", DecodeLanguageText(Utf16Le(u"1 = \"x\";")));
    EXPECT_EQ(u"", DecodeLanguageText("\xFF\xFE"));
    // The literal is split because a hex escape takes every hex digit after it: "\xFEa" would be
    // one escape. The length is given since the text holds a NUL.
    EXPECT_EQ(u"a", DecodeLanguageText(std::string("\xFF\xFE" "a\x00" "b", 5)));  // odd last byte ignored
}

class LocalizationKitTest : public ::testing::Test {
protected:
    // Also covers tests that leave a kit loaded, such as one where CloseLanguage fails.
    void TearDown() override { CloseLanguage(); }
    std::filesystem::path Write(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = folder_.Path() / name;
        WriteFile(path, bytes);
        return path;
    }
    foundation_test::TempFolder folder_;
};

TEST_F(LocalizationKitTest, TranslateGivesLoadedTextsAndRecordsMisses)
{
    EXPECT_EQ(u"Five", Translate(5, u"Five"));  // no kit: English, nothing recorded

    LoadLanguage(Write("German.txt", "; comment\n19 = \"\";\n7 = \"Sieben\";\n"));
    EXPECT_EQ(u"Sieben", Translate(7, u"Seven"));
    // An empty text in the file counts as a translation, so the default is not used and no miss is
    // recorded.
    EXPECT_EQ(u"", Translate(19, u"Nineteen"));
    EXPECT_EQ(u"Five", Translate(5, u"Five"));
    // The second miss of id 5 replaces the first, so the defaults file holds "Fuenf".
    EXPECT_EQ(u"Fuenf", Translate(5, u"Fuenf"));
    EXPECT_EQ(u"", Translate(6, u""));
    // 300 is asked for before 20, yet the file lists 5, 20, 300: it is ordered by number, not by
    // time of asking. Id 6 is absent, as its default is empty.
    EXPECT_EQ(u"Three hundred", Translate(300, u"Three hundred"));
    EXPECT_EQ(u"Twenty", Translate(20, u"Twenty"));

    const std::filesystem::path defaults = folder_.Path() / "defaults.txt";
    ASSERT_TRUE(CloseLanguage(defaults));
    EXPECT_EQ("\xFF\xFE" + Utf16Le(u"5 = Fuenf\r\n20 = Twenty\r\n300 = Three hundred\r\n"), ReadFile(defaults));
    EXPECT_EQ(nullptr, CurrentKit());
    EXPECT_EQ(u"Seven", Translate(7, u"Seven"));
}

TEST_F(LocalizationKitTest, DefaultsFileWithoutMissesHoldsOnlyTheMark)
{
    // A file that is not there still gives a kit, which can record misses.
    LoadLanguage(folder_.Path() / "missing.txt");
    const std::filesystem::path defaults = folder_.Path() / "defaults.txt";
    ASSERT_TRUE(CloseLanguage(defaults));
    EXPECT_EQ("\xFF\xFE", ReadFile(defaults));
}

TEST_F(LocalizationKitTest, DefaultsFileThatCannotBeWrittenKeepsTheKit)
{
    LoadLanguage(folder_.Path() / "missing.txt");
    EXPECT_FALSE(CloseLanguage(folder_.Path() / "no-such-folder" / "defaults.txt"));
    EXPECT_NE(nullptr, CurrentKit());
}

// Writing the defaults fails halfway (the file-size limit of the process stops it): the defaults
// file written before is still there, whole.
TEST_F(LocalizationKitTest, AFailedDefaultsWriteLeavesTheOldFileWhole)
{
    const std::filesystem::path defaults = folder_.Path() / "defaults.txt";
    WriteFile(defaults, "\xFF\xFE" + Utf16Le(u"1 = One\r\n"));
    const std::string before = ReadFile(defaults);
    // The size limit and the kit stay in the child, and _exit leaves without running the rest of
    // the tests there.
    const pid_t child = ::fork();
    if (child == 0) {
        LoadLanguage(folder_.Path() / "missing.txt");
        // Each text is 36 characters, 72 bytes in UTF-16, so 2000 of them go far beyond 4096
        // bytes.
        for (uint32_t id = 1; id <= 2000; ++id) Translate(id, u"A text long enough to pass the limit");
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write beyond the limit returns an error instead of killing the
        // child.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(CloseLanguage(defaults) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    // The child exits with 0 when CloseLanguage returned false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write is reported as failed";
    EXPECT_EQ(before, ReadFile(defaults));
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
        EXPECT_NE(".tmp", entry.path().extension()) << entry.path();
}

TEST_F(LocalizationKitTest, DefaultsFileReadsBackAsLanguageFile)
{
    // Defaults are written without quotes or escapes, so not every text survives the round trip.
    LoadLanguage(folder_.Path() / "missing.txt");
    Translate(1, u"Plain text");
    Translate(2, u"Ends with;");
    Translate(3, u"C:\\Data");
    const std::filesystem::path defaults = folder_.Path() / "defaults.txt";
    ASSERT_TRUE(CloseLanguage(defaults));
    LoadLanguage(defaults);
    EXPECT_EQ(u"Plain text", Translate(1, u"x"));
    EXPECT_EQ(u"Ends with", Translate(2, u"x"));  // the ";" is taken as the line's end
    EXPECT_EQ(u"C:Data", Translate(3, u"x"));     // the backslash escapes
}

TEST_F(LocalizationKitTest, DuplicateIdsKeepTheLastLineAndAreLogged)
{
    LogCapture log;
    // The repeated id stands on the third line but is logged as string 2, so that number is not a
    // line number counted from one.
    LoadLanguage(Write("dup.txt", "7 = \"A\";\r\n\r\n7 = \"B\";\r\n"));
    EXPECT_EQ(u"B", Translate(7, u"Seven"));
    EXPECT_NE(std::u16string::npos, log.text.find(u"<font color=\"#ff0000\"><b>[LocKit] Dublicate ID = 7 in string 2</b></font><br>"));
    EXPECT_NE(std::u16string::npos, log.text.find(u"LocalizationKit v1.0 initialized"));
}

TEST_F(LocalizationKitTest, UnreadableFileGivesAnEmptyKitAndAnError)
{
    LogCapture log;
    // A folder under the file's name exists but cannot be read as a file.
    std::filesystem::create_directory(folder_.Path() / "Folder.txt");
    const std::u16string error = LoadLanguage(folder_.Path() / "Folder.txt");
    EXPECT_FALSE(error.empty());
    ASSERT_NE(nullptr, CurrentKit());
    EXPECT_EQ(0u, CurrentKit()->LoadedCount());
    EXPECT_NE(std::u16string::npos, log.text.find(u"[LocalizationKit] "));
    EXPECT_EQ(u"Seven", Translate(7, u"Seven"));
}

TEST_F(LocalizationKitTest, ReloadingDropsTheOldKitsRecord)
{
    const auto path = Write("en.txt", "1 = \"One\";");
    LoadLanguage(path);
    Translate(2, u"Two");
    // Loading the same path again still starts a new kit, so the miss of id 2 is gone.
    LoadLanguage(path);
    const std::filesystem::path defaults = folder_.Path() / "defaults.txt";
    ASSERT_TRUE(CloseLanguage(defaults));
    EXPECT_EQ("\xFF\xFE", ReadFile(defaults));
}

TEST(Logger, WritesNothingWithoutATarget)
{
    // No LogCapture exists here; the test passes if the calls simply return.
    Logger::WriteLog(2, u"nothing");
    Logger::LogDebug(u"");
    Logger::LogInfo(u"x");
    Logger::LogError(u"y");
    SUCCEED();
}

TEST(Logger, WritesOneHtmlFragmentPerLine)
{
    LogCapture log;
    Logger::WriteLog(2, u"warn");
    Logger::WriteLog(7, u"");
    // Markup in the message passes through unescaped, and level 255 gets the same white as level
    // 7.
    Logger::WriteLog(255, u"<b>\U0001F600</b>");
    Logger::LogDebug(u"d");
    Logger::LogInfo(u"i");
    EXPECT_EQ(u"<font color=\"#ffff00\"><b>warn</b></font><br>"
              u"<font color=\"#ffffff\"><b></b></font><br>"
              u"<font color=\"#ffffff\"><b><b>\U0001F600</b></b></font><br>"
              u"<font color=\"#8f8f8f\"><b>d</b></font><br>"
              u"<font color=\"#4f4f4f\"><b>i</b></font><br>",
              log.text);
}

}  // namespace

namespace {

TEST(LanguageFile, ShippedEnglishFileHoldsTheMonthNames)
{
    const std::filesystem::path path = std::filesystem::path(HOLLOWMERE_SOURCE_DIR) / "resources/Lang/English.txt";
    foundation_test::LogCapture log;
    Localization::LoadLanguage(path);
    ASSERT_NE(nullptr, Localization::CurrentKit());
    // Ids 100 to 111 are exactly twelve, one for each month.
    EXPECT_EQ(12u, Localization::CurrentKit()->LoadedCount());
    // The default "x" would show up if the id were missing.
    EXPECT_EQ(u"January", Localization::Translate(100, u"x"));
    EXPECT_EQ(u"December", Localization::Translate(111, u"x"));
    // Must keep the spelling of the logged message, or this check would pass whatever is logged.
    EXPECT_FALSE(log.Contains(u"Dublicate"));
    // There is no fixture here to close the kit.
    Localization::CloseLanguage();
}

}  // namespace
