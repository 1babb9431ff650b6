#include <gtest/gtest.h>

#include "store/history/SuggestionText.h"

using namespace vemar;

namespace {

struct WordsCase {
    std::u16string text;
    std::vector<std::u16string> words;
};

TEST(SuggestionText, WordsOfATextAreItsRunsAndTheWholeTextBeforeTheLastRun)
{
    const WordsCase cases[] = {
        {u"Coffee & tea, cups", {u"COFFEE", u"TEA", u"COFFEE & TEA, CUPS", u"CUPS"}},
        {u"Rent", {u"RENT"}},
        {u"Rent.", {u"RENT", u"RENT."}},
        {u"A1-B2", {u"A1", u"A1-B2", u"B2"}},
        {u"-5%", {u"5", u"-5%"}},
        {u"-Rent", {u"RENT"}},
        {u"", {}},
        {u"   ", {}},
        {u"--", {}},
        {u"  Lunch break  ", {u"LUNCH", u"LUNCH BREAK", u"BREAK"}},
        // Accented letters and other scripts are word characters.
        {u"Café crème", {u"CAFÉ", u"CAFÉ CRÈME", u"CRÈME"}},
        {u"Молоко хлеб", {u"МОЛОКО", u"МОЛОКО ХЛЕБ", u"ХЛЕБ"}},
        {u"東京 駅", {u"東京", u"東京 駅", u"駅"}},
        {u"Nº7", {u"Nº7"}},
        {u"\u0870\u0871 x", {u"\u0870\u0871", u"\u0870\u0871 X", u"X"}}, // letters new in Unicode 14
        // A character outside the basic plane (two surrogates) separates words.
        {u"a\U0001F600b", {u"A", u"A\U0001F600B", u"B"}},
        // The sharp s is one letter and stays one code unit, so the words keep their bounds.
        {u"Maßband x", {u"MAßBAND", u"MAßBAND X", u"X"}},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(MatchWords(MatchKey(c.text)), c.words);
    }
}

TEST(SuggestionText, UpperCasingMapsEachCodeUnitToOne)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"rent", u"RENT"},
        {u"straße", u"STRAßE"},         // no expansion to SS
        {u"\uFB01le", u"\uFB01LE"},     // the fi ligature stays one unit
        {u"ÿ", u"\u0178"},
        {u"µ", u"\u039C"},              // micro sign to capital mu
        {u"ı i", u"I I"},
        {u"\u1F80", u"\u1F88"},         // alpha with psili and ypogegrammeni: its one-unit form
        {u"çà€1", u"ÇÀ€1"},
        {u"\U0001F600", u"\U0001F600"}, // surrogates unchanged
        // Letters of recent Unicode versions follow the system's character data.
        {u"\u2C5F\uA7C1\uA7D9", u"\u2C2F\uA7C0\uA7D8"},
    };
    for (const auto& [text, upper] : cases) {
        EXPECT_EQ(UpperText(text), upper);
        EXPECT_EQ(UpperText(text).size(), text.size());
    }
}

TEST(SuggestionText, TrimmingRemovesCodeUnitsUpToSpaceAtBothEnds)
{
    EXPECT_EQ(TrimText(u" \t\r\nRent me\x01 "), u"Rent me");
    EXPECT_EQ(TrimText(u"\u00A0Rent"), u"\u00A0Rent"); // a no-break space is no control or space
    EXPECT_EQ(TrimText(u"    "), u"");
    EXPECT_EQ(MatchKey(u"  lunch b "), u"LUNCH B");
}

} // namespace
