// The calculator's key state machine: key sequences as a user types them, the tape they leave, and
// what OK answers.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ui/common/CalculatorEngine.h"

namespace {

using ui::TCalculatorEngine;
using ui::TCalculatorKey;
using Tape = std::vector<std::u16string>;

// Keys of a sequence: typed characters go through Type; these letters press the buttons that have no
// key: C clear, E clear entry, N +/-, R 1/x, m MC, r MR, s MS, a M+, < back-space.
void Press(TCalculatorEngine& engine, std::u16string_view keys)
{
    for (char16_t c : keys) {
        switch (c) {
        case u'C': engine.Press(TCalculatorKey::Clear); break;
        case u'E': engine.Press(TCalculatorKey::ClearEntry); break;
        case u'N': engine.Press(TCalculatorKey::PlusMinus); break;
        case u'R': engine.Press(TCalculatorKey::Reciprocal); break;
        case u'm': engine.Press(TCalculatorKey::MemoryClear); break;
        case u'r': engine.Press(TCalculatorKey::MemoryRecall); break;
        case u's': engine.Press(TCalculatorKey::MemoryStore); break;
        case u'a': engine.Press(TCalculatorKey::MemoryAdd); break;
        case u'<': engine.Type(u'\b'); break;
        // Type answers whether the character is one of the calculator's keys, not whether it
        // changed anything: a sixteenth digit, or an operator during an error, is ignored and
        // still has to return true here. A failed ASSERT leaves only this helper, and the calling
        // test goes on.
        default: ASSERT_TRUE(engine.Type(c)) << static_cast<int>(c);
        }
    }
}

// Joins the tape into one string, such as "2 | + | 3", so that a mismatch prints readably.
// Characters beyond ASCII all become "?", so expected lines should stay within ASCII to be told
// apart.
std::string Text(const Tape& tape)
{
    std::string out;
    for (const std::u16string& line : tape) {
        out += out.empty() ? "" : " | ";
        for (char16_t c : line) out += static_cast<char>(c < 128 ? c : '?');
    }
    return out;
}

// The engine gets its error texts from its creator and puts them on the tape as the last line, so
// the cases compare against these same constants.
const std::u16string kDivision = u"Cannot divide by zero";
const std::u16string kRange = u"Result out of range";

// The cases fill this by position, so a new or moved field means changing each row of the table.
struct KeyCase {
    const char* what;
    double start;
    std::u16string keys;
    Tape tape;         // after the keys, before OK
    int oksToClose;    // OK presses until the dialog closes; 0: OK never closes it
    double result;     // the value OK hands back
};

TEST(CalculatorEngine, KeySequences)
{
    // Operations run strictly left to right: in 2+3*4= the "*" first completes 2+3, puts "=" and 5
    // on the tape, and then 5*4 gives 20. The last tape line is the number in hand and is
    // rewritten in place, which is why +/- after 2+3= turns the 5 into -5 and adds no line.
    const KeyCase cases[] = {
        {"an operator typed into the field goes first", 100, u"-30", {u"100", u"-", u"30"}, 2, 70},
        {"a number typed first replaces the start value", 100, u"5", {u"5"}, 1, 5},
        {"an operator first keeps the start value", 100, u"+5=", {u"100", u"+", u"5", u"=", u"105"}, 1, 105},
        {"chained operations run as typed", 0, u"2+3*4=", {u"2", u"+", u"3", u"=", u"5", u"*", u"4", u"=", u"20"}, 1, 20},
        {"a second operator replaces the first", 0, u"5+-3=", {u"5", u"-", u"3", u"=", u"2"}, 1, 2},
        {"equals after an operator takes the number twice", 0, u"5+=", {u"5", u"+", u"5", u"=", u"10"}, 1, 10},
        {"a repeated equals changes nothing", 0, u"5+==", {u"5", u"+", u"5", u"=", u"10"}, 1, 10},
        {"times equals squares", 0, u"5*=", {u"5", u"*", u"5", u"=", u"25"}, 1, 25},
        {"equals without an operator only takes the number", 0, u"7=3", {u"73"}, 1, 73},
        {"a percentage of an amount", 80, u"*15/100=", {u"80", u"*", u"15", u"=", u"1200", u"/", u"100", u"=", u"12"}, 1, 12},
        {"trailing zeros show as typed", 0, u"12.50", {u"12.50"}, 1, 12.5},
        {"back-space takes the last typed character", 0, u"12.50<", {u"12.5"}, 1, 12.5},
        {"back-space to a trailing separator", 0, u"12.5<", {u"12."}, 1, 12},
        {"back-space through the separator", 0, u"12.5<<<", {u"1"}, 1, 1},
        {"back-space of the last digit leaves 0", 0, u"12.5<<<<", {u"0"}, 1, 0},
        {"back-space of a zero decimal", 0, u"0.0<", {u"0."}, 1, 0},
        {"back-space of a negative digit", 0, u"5N<", {u"0"}, 1, 0},
        {"a comma is the separator too", 0, u"1,5+1=", {u"1.5", u"+", u"1", u"=", u"2.5"}, 1, 2.5},
        {"+/- keeps the typed zeros", 0, u"2.50N", {u"-2.50"}, 1, -2.5},
        {"+/- on a result", 0, u"2+3=N", {u"2", u"+", u"3", u"=", u"-5"}, 1, -5},
        {"+/- after an operator does nothing", 0, u"2+N", {u"2", u"+"}, 2, 4},
        {"CE after an operator does nothing", 0, u"2+E", {u"2", u"+"}, 2, 4},
        {"CE clears the number being typed", 0, u"2+34E5=", {u"2", u"+", u"5", u"=", u"7"}, 1, 7},
        {"1/x of the value in hand", 4, u"R", {u"0.25"}, 1, 0.25},
        {"1/x of 0 does nothing", 0, u"R", {u"0"}, 1, 0},
        {"C starts over", 5, u"+3C", {u"0"}, 1, 0},
        {"digits past fifteen are ignored", 0, u"12345678901234567", {u"123456789012345"}, 1, 123456789012345.0},
        {"OK with an operation waiting shows its result first", 10, u"/4", {u"10", u"/", u"4"}, 2, 2.5},
        {"division by zero is an error", 8, u"/0=", {u"8", u"/", u"0", kDivision}, 0, 0},
        {"OK does not close on an error", 8, u"/0", {u"8", u"/", u"0"}, 0, 0},
        {"keys other than clearing ones do nothing on an error", 8, u"/0=+<N5", {u"5"}, 1, 5},
        {"an operator after the error is ignored", 8, u"/0=*", {u"8", u"/", u"0", kDivision}, 0, 0},
        {"C clears the error", 8, u"/0=C", {u"0"}, 1, 0},
        {"CE clears the error too", 8, u"/0=E", {u"0"}, 1, 0},
        {"a new number clears the error", 8, u"/0=3", {u"3"}, 1, 3},
        {"an overflow is an error", 1e308, u"*10=", {u"1E308", u"*", u"10", kRange}, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh memory for each case keeps one case from feeding the next. The engine writes
        // through this pointer, so the variable is declared first and outlives it.
        double memory = 0;
        TCalculatorEngine engine(c.start, u'.', &memory, {kDivision, kRange});
        Press(engine, c.keys);
        // A case ending on an error shows its error line before OK; the others their tape.
        if (c.oksToClose == 0 && engine.InError()) {
            EXPECT_EQ(Text(c.tape), Text(engine.Tape()));
        } else if (c.oksToClose != 0) {
            EXPECT_EQ(Text(c.tape), Text(engine.Tape()));
        }
        int oks = 0;
        bool closed = false;
        // No case expects more than two presses, so a third is enough to show that an error keeps
        // refusing to close, and the bound stops the loop when it does.
        while (!closed && oks < 3) {
            ++oks;
            // With an operation waiting, Confirm works it out, shows the result and returns false;
            // the next call returns true. From 10, "/4" needs two presses: the first shows 2.5,
            // the second closes. For 8 and "/0" the first press is what raises the error.
            closed = engine.Confirm();
        }
        if (c.oksToClose == 0) {
            EXPECT_FALSE(closed);
            EXPECT_TRUE(engine.InError());
        } else {
            EXPECT_TRUE(closed);
            EXPECT_EQ(c.oksToClose, oks);
            EXPECT_DOUBLE_EQ(c.result, engine.Result());
        }
    }
}

TEST(CalculatorEngine, TheSeparatorOfTheSettingsIsTypedAndShown)
{
    double memory = 0;
    // The start value is shown with the separator passed in, and the error texts may be left out.
    TCalculatorEngine engine(1.5, u',', &memory);
    EXPECT_EQ(Text({u"1,5"}), Text(engine.Tape()));
    // Both "." and "," are typed on purpose: either one enters the separator, and the tape shows
    // the one given to the constructor.
    Press(engine, u"2.25+1,25=");
    EXPECT_EQ(Text({u"2,25", u"+", u"1,25", u"=", u"3,5"}), Text(engine.Tape()));
    EXPECT_DOUBLE_EQ(3.5, engine.Result());
}

TEST(CalculatorEngine, MemoryOutlivesOneCalculator)
{
    // The test owns the memory and each engine only points to it, which is how a value passes from
    // one calculator to the next.
    double memory = 0;
    {
        TCalculatorEngine first(42, u'.', &memory);
        EXPECT_EQ(u"", first.MemoryText()) << "a memory of 0 shows nothing at opening";
        Press(first, u"s");
        EXPECT_DOUBLE_EQ(42, memory) << "MS at the start stores the start value";
        EXPECT_EQ(u"42", first.MemoryText());
        // The 8 replaces the start value as the number in hand, and M+ adds it to the stored 42,
        // giving 50.
        Press(first, u"8a");
        EXPECT_DOUBLE_EQ(50, memory);
        Press(first, u"+a");
        EXPECT_DOUBLE_EQ(50, memory) << "M+ right after an operator changes nothing";
    }
    {
        TCalculatorEngine second(0, u'.', &memory);
        EXPECT_EQ(u"50", second.MemoryText()) << "the next calculator shows the memory";
        // MR supplies the 50 as the second operand, so the result is 2*50 = 100.
        Press(second, u"2*r=");
        EXPECT_DOUBLE_EQ(100, second.Result());
        Press(second, u"m");
        EXPECT_DOUBLE_EQ(0, memory);
        EXPECT_EQ(u"", second.MemoryText());
        // MC emptied the memory but left the number in hand alone, so MS now stores the 100 from
        // the last result.
        Press(second, u"s");
        EXPECT_EQ(u"100", second.MemoryText());
        Press(second, u"C0s");
        EXPECT_EQ(u"0", second.MemoryText()) << "storing 0 shows 0";
    }
    // The memory is 0 again, but this engine stored nothing itself and shows no memory text.
    // Whether a 0 is shown therefore depends on the engine's own MS, not on the shared number.
    TCalculatorEngine third(0, u'.', &memory);
    EXPECT_EQ(u"", third.MemoryText());
}

TEST(CalculatorEngine, OnlyItsKeysAreTaken)
{
    double memory = 0;
    TCalculatorEngine engine(0, u'.', &memory);
    // Type has to return false for these, spaces and the carriage return included, so a caller can
    // tell them from keys the engine took.
    for (char16_t c : std::u16string(u"xe%^ \t\r(")) EXPECT_FALSE(engine.Type(c)) << static_cast<int>(c);
    EXPECT_FALSE(engine.Type(0xFF0B)) << "a full-width plus is another character";
    // The tape still holds just the start value, so refused characters left no trace.
    EXPECT_EQ(Text({u"0"}), Text(engine.Tape()));
}

} // namespace
