// Seeded mutations of the texts the program reads from files and from typing: language files,
// numbers, dates and the settings file. Nothing crashes, numbers read are finite or the caller's
// default, dates read lie in the calendar, and writing one setting never loses another.
#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <fstream>
#include <random>

#include "foundation/IniFile.h"
#include "foundation/TempFolder.h"
#include "foundation/core/DateText.h"
#include "foundation/core/FormatSettings.h"
#include "foundation/core/LanguageFile.h"
#include "foundation/core/Localization.h"
#include "foundation/core/NumberText.h"

namespace {

// A seeded source of changes to a text: characters replaced, inserted, removed, doubled, cut, or a
// long run of one character, taken from what makes readers stumble.
class TextMutator {
public:
    // A fixed seed repeats the same draws in each run of one build, so the case number in a
    // failure message leads back to the text that failed.
    explicit TextMutator(uint64_t seed) : rng_(seed) {}
    // Gives 0 to n - 1. For n of 0 it returns 0 without drawing, since a remainder by zero is
    // undefined.
    uint64_t Pick(uint64_t n) { return n ? rng_() % n : 0; }

    char16_t Char()
    {
        // Digits, separators and signs stand beside units that are no plain text: a NUL, lone
        // surrogates, a byte order mark, a no-break space and a digit from outside ASCII.
        static constexpr char16_t kNasty[] = {u'0', u'9', u'.', u',', u'-', u'+', u'e', u'E', u'(', u')', u' ',
                                              u'\u00a0', u'\'', u'/', u':', u'=', u'[', u']', u'"', u'\\', u';',
                                              u'\r', u'\n', u'\t', 0, 0xD800, 0xDFFF, 0xFFFF, 0xFEFF, u'\u0663'};
        // Three draws in four come from the table; the fourth may be any 16-bit unit, so the
        // result need not be valid UTF-16.
        return Pick(4) ? kNasty[Pick(std::size(kNasty))] : static_cast<char16_t>(Pick(0x10000));
    }

    // Makes one change to its own copy, so the caller's text stays as it was until the result is
    // assigned back.
    std::u16string operator()(std::u16string s)
    {
        // The position may equal the length, so that text can also grow at its end. Replacing and
        // erasing therefore test it first; inserting, resizing and substr accept it, even for an
        // empty text.
        const size_t at = Pick(s.size() + 1);
        switch (Pick(6)) {
        case 0: if (at < s.size()) s[at] = Char(); else s += Char(); break;
        case 1: s.insert(s.begin() + static_cast<ptrdiff_t>(at), Char()); break;
        case 2: if (at < s.size()) s.erase(at, 1 + Pick(3)); break;
        case 3: s.resize(at); break;
        // Repeats up to eight units from halfway before the position: "abcdef" at 4, with two
        // units taken, copies "cd" from 2 and becomes "abcdcdef".
        case 4: s.insert(at, s.substr(at / 2, 1 + Pick(8))); break;
        // One run in eight may reach 5000 units; the others stop at 40, which keeps most cases
        // quick.
        default: s.insert(at, std::u16string(1 + Pick(Pick(8) == 0 ? 5000 : 40), Char())); break;
        }
        return s;
    }

    std::string Bytes(std::string b)
    {
        // An earlier cut at position 0 may have left nothing, and the cases below index a byte
        // that must exist.
        if (b.empty()) return b;
        const size_t at = Pick(b.size());
        switch (Pick(5)) {
        case 0: b[at] = static_cast<char>(b[at] ^ (1 << Pick(8))); break;
        // Each of the three values has one chance in three: 0x00 on the first draw, else 0xFF or
        // 0x7F on the second.
        case 1: b[at] = static_cast<char>(Pick(3) == 0 ? 0x00 : Pick(2) ? 0xFF : 0x7F); break;
        case 2: b.resize(at); break;
        case 3: b.insert(at, b.substr(Pick(b.size()), 1 + Pick(16))); break;
        default: b.insert(at, std::string(1 + Pick(300), static_cast<char>(Pick(256)))); break;
        }
        return b;
    }

private:
    // All draws come from this one engine, so adding or removing a single Pick changes every case
    // that follows it.
    std::mt19937_64 rng_;
};

TEST(MutatedNumbers, ReadAsFiniteValuesOrTheDefault)
{
    // ParseUserNumber without separators uses the settings in force, so they are fixed here
    // instead of being inherited from an earlier test.
    Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
    const std::u16string seeds[] = {u"1,234.56", u"-12.5e3", u"(5)", u"12-", u"0.001", u"1 234 567,89",
                                    u"$1,234.56", u"1.5E-05", u"99999999999999999", u"-0", u"", u"1e308"};
    TextMutator mutate(0x4E4B);
    // Must itself be finite, because falling back on it counts as a pass in the checks below.
    constexpr double kDefault = -7777;
    for (int i = 0; i < 4000; ++i) {
        std::u16string text = seeds[i % std::size(seeds)];
        // The limit is drawn anew before each pass. The first pass runs whatever is drawn, a
        // second needs a draw of 1 or 2 and a third needs a 2, so a text gets one to three
        // changes.
        for (int k = 0; k <= static_cast<int>(mutate.Pick(3)); ++k) text = mutate(text);
        SCOPED_TRACE(testing::Message() << "case " << i << " length " << text.size());
        for (auto [dec, thou] : {std::pair{u'.', u','}, std::pair{u',', u'.'}, std::pair{u',', u'\u00a0'}, std::pair{u'.', char16_t{0}}}) {
            const double typed = ParseUserNumberWith(text, kDefault, dec, thou);
            EXPECT_TRUE(std::isfinite(typed)) << typed;
            const double filed = ParseNumberWith(text, dec);
            EXPECT_TRUE(std::isfinite(filed)) << filed;
        }
        EXPECT_TRUE(std::isfinite(ParseUserNumber(text, kDefault)));
    }
    // Values past what a double holds are not numbers anyone typed or a file meant.
    for (const std::u16string& text : {std::u16string(u"1e999"), std::u16string(u"-1e400"), u"1" + std::u16string(400, u'0'),
                                       std::u16string(u"1e-99999")}) {
        // Cut to twenty characters, or the text of 401 digits would fill the failure message.
        SCOPED_TRACE(std::string(text.begin(), text.end()).substr(0, 20));
        EXPECT_TRUE(std::isfinite(ParseUserNumber(text, kDefault)));
        EXPECT_TRUE(std::isfinite(ParseNumberWith(text, u'.')));
    }
}

TEST(MutatedDates, ReadAsCalendarDatesOrNothing)
{
    Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
    Settings::SetLocaleFormatSettings(Settings::EnglishFormatSettings());
    const std::u16string texts[] = {u"15.03.2026", u"03/15/26", u"15-Mar-2026", u"2026-03-15 12:30", u"1/1", u"31.12.9999"};
    const std::u16string formats[] = {u"dd.MM.yyyy", u"MM/dd/yy", u"d-MMM-yyyy", u"yyyy-MM-dd", u"d/M", u"M"};
    TextMutator mutate(0xDA7E);
    // 1 January 0001 and 31 December 9999 in days from 30 December 1899.
    constexpr double kFirst = -693593, kLast = 2958466;
    for (int i = 0; i < 3000; ++i) {
        // Text and format are drawn separately, so a text is often read under a format that was
        // not meant for it.
        std::u16string text = texts[mutate.Pick(std::size(texts))];
        std::u16string format = formats[mutate.Pick(std::size(formats))];
        for (int k = 0; k <= static_cast<int>(mutate.Pick(3)); ++k) text = mutate(text);
        if (mutate.Pick(4) == 0) format = mutate(format);
        SCOPED_TRACE(i);
        const auto date = TryParseDateText(text, format);
        if (!date) continue;
        EXPECT_TRUE(std::isfinite(*date));
        EXPECT_GE(*date, kFirst);
        // The upper bound is exclusive: 31 December 9999 is day 2958465, and a time of day on it
        // still lies below 2958466.
        EXPECT_LT(*date, kLast);
        // The result is dropped on purpose: the call only has to return for an accepted date, even
        // when the format itself was mutated.
        FormatDateWith(*date, format);
    }
}

TEST(MutatedLanguageFiles, ReadLinesWithinTheirLimits)
{
    const std::map<uint32_t, std::u16string> texts = {
        {1, u"Open"}, {1007, u"Categories"}, {2000, u"Quote \" and \\ slash"}, {2147483647, u"Last \u00e9\u4e2d"}};
    const std::string utf16 = Localization::DefaultsFileBytes(texts);
    // Mixes CR LF, LF and a lone CR, and leaves the last line unended. A hex escape swallows any
    // hex digits after it, so the character following one must not be such a digit.
    std::string utf8 = "\xEF\xBB\xBF; comment\r\n1 = \"Open\";\n1007 = \"Cat\\\"egories\";\r2000=\"\xC3\xA9t\xC3\xA9\"";
    std::string be = "\xFE\xFF";
    // Swaps each pair of bytes, so 31 00 becomes 00 31. It starts at 2 because the new text
    // already has its own mark.
    for (size_t i = 2; i + 1 < utf16.size(); i += 2) (be += utf16[i + 1]) += utf16[i];
    const std::string seeds[] = {utf16, utf8, be};

    foundation_test::TempFolder folder;
    const auto path = folder.Path() / "mutated.lng";
    TextMutator mutate(0x1A46);
    for (int i = 0; i < 1500; ++i) {
        std::string bytes = seeds[i % 3];
        for (int k = 0; k <= static_cast<int>(mutate.Pick(4)); ++k) bytes = mutate.Bytes(bytes);
        SCOPED_TRACE(i);
        const std::u16string text = Localization::DecodeLanguageText(bytes);
        EXPECT_EQ(std::u16string::npos, text.find(char16_t{0})) << "a NUL ends the text";
        for (const auto& line : Localization::SplitLines(text)) {
            EXPECT_EQ(std::u16string::npos, line.find_first_of(u"\r\n"));
            if (auto parsed = Localization::ParseLanguageLine(line)) {
                EXPECT_LE(parsed->id, 2147483647u);
            }
        }
        // One round in ten, 150 in all, also goes through a real file and the loaded language,
        // which costs more than parsing in memory.
        if (i % 10 == 0) {
            // The temporary stream closes at the end of this statement, so the file is complete
            // before it is loaded.
            std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            Localization::LoadLanguage(path);
            Translate(1007, u"Categories");
            ASSERT_TRUE(Localization::CloseLanguage());
        }
    }
}

// A settings file damaged by hand or by a crash: every key that read before a write reads the same
// after it (unless it is the key written), and the written key reads back.
TEST(MutatedSettingsFiles, AWriteKeepsEveryOtherReadableKey)
{
    const std::string seed = "[Main]\nLanguage=English\nDecimal= , \n\n[Window]\nLeft=10\nTop=20\r\n[Paths]\nLast=/home/a=b;c\n";
    // Window/Width is not in the seed, so writing it tests adding a key to a section that is
    // already there.
    const std::pair<QString, QString> keys[] = {{"Main", "Language"}, {"Main", "Decimal"}, {"Window", "Left"},
                                                {"Window", "Top"}, {"Paths", "Last"}, {"Window", "Width"}};
    foundation_test::TempFolder folder;
    const QString path = QString::fromStdString((folder.Path() / "settings.ini").string());
    TextMutator mutate(0x141);
    for (int i = 0; i < 150; ++i) {
        std::string bytes = seed;
        for (int k = 0; k <= static_cast<int>(mutate.Pick(3)); ++k) bytes = mutate.Bytes(bytes);
        SCOPED_TRACE(testing::Message() << i << ": " << testing::PrintToString(bytes));
        {
            // The inner block closes the file, which flushes the bytes before IniFile reads the
            // same path.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
        Settings::IniFile ini(path);
        std::vector<std::optional<QString>> before;
        // Keeps absent keys as empty optionals, so a key that the damage made unreadable must
        // still be unreadable after the write.
        for (const auto& [section, key] : keys) before.push_back(ini.Read(section, key));
        const size_t written = mutate.Pick(std::size(keys));
        ASSERT_TRUE(ini.Write(keys[written].first, keys[written].second, "new value"));
        EXPECT_EQ(QString("new value"), ini.Read(keys[written].first, keys[written].second));
        for (size_t k = 0; k < std::size(keys); ++k) {
            if (k == written) continue;
            EXPECT_EQ(before[k], ini.Read(keys[k].first, keys[k].second)) << keys[k].first.toStdString() << "/"
                                                                        << keys[k].second.toStdString();
        }
    }
}

}  // namespace
