#pragma once
// TCalculatorEngine: the key state machine and the tape of the calculator dialog, without a screen.
//
// Immediate execution (no precedence): an operator first completes the operation that waits. The
// tape holds the lines the dialog shows: numbers as typed or as results (the general number format,
// 10 significant digits), the operator symbols "/", "*", "-", "+", the rule "=" and, after a
// division by zero or a result beyond the range of a double, one error line. While the error line
// stands, OK is refused: only C, CE or a new number (which starts a fresh tape) clear it.
//
// The memory register is the caller's (the dialog passes the one of the whole program run), so
// that it outlives one engine. A number being typed is kept as its text, so trailing zeros and a
// trailing separator show as typed; it holds at most kMaxDigits significant digits, further digits
// are ignored. Any thread, one engine per thread.
#include <string>
#include <vector>

namespace ui {

enum class TCalculatorKey {
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Separator,
    Divide, Multiply, Subtract, Add,
    Equals,
    PlusMinus,
    Reciprocal,
    ClearEntry,
    Clear,
    Back,
    MemoryClear, MemoryRecall, MemoryStore, MemoryAdd,
};

// The tape lines of the two errors.
struct TCalculatorErrorTexts {
    std::u16string divisionByZero = u"Cannot divide by zero";
    std::u16string outOfRange = u"Result out of range";
};

class TCalculatorEngine {
public:
    static constexpr int kMaxDigits = 15;
    enum TInputState { isOperator = 0, isTyping = 1, isResult = 2 };
    enum TOperator { opNone = 0, opDivide = 1, opMultiply = 2, opSubtract = 3, opAdd = 4 };

    // start: the value in hand; memory: the register shared by every calculator (not null).
    TCalculatorEngine(double start, char16_t decimalSeparator, double* memory, TCalculatorErrorTexts errorTexts = {});

    void Press(TCalculatorKey key);
    // A typed character mapped to its key ("0".."9", back-space, "*", "+", "-", "/", "=", "," and
    // "."); false when the character has no key.
    bool Type(char16_t character);
    // OK: true when the dialog may close with Result(). With an operation waiting it is evaluated
    // instead (the result shows on the tape) and false is answered; false too while in error.
    bool Confirm();

    double Result() const { return accumulator_; }
    bool InError() const { return error_; }
    const std::vector<std::u16string>& Tape() const { return tape_; }
    // The memory label: empty until something was stored in this dialog while the memory is 0.
    const std::u16string& MemoryText() const { return memoryText_; }
    TInputState State() const { return state_; }
    TOperator PendingOperator() const { return pending_; }

    // The general number format of the tape.
    std::u16string Format(double value) const;

private:
    void SetStateOperator(const std::u16string& symbol);
    void StartTyping();
    void Evaluate();
    void EnterDigit(int digit);
    void EnterSeparator();
    void BackSpace();
    void SetEntry(std::u16string text);
    void SetEntryValue(double value);
    void Fail(const std::u16string& line);
    void Append(std::u16string line) { tape_.push_back(std::move(line)); }
    void ReplaceLast(std::u16string line);
    void ShowMemory() { memoryText_ = Format(*memory_); }

    double entryValue_ = 0;
    std::u16string entryText_; // the number being typed, as the tape shows it
    double accumulator_ = 0;
    TOperator pending_ = opNone;
    TInputState state_ = isResult;
    bool error_ = false;
    char16_t separator_;
    double* memory_;
    TCalculatorErrorTexts errorTexts_;
    std::u16string memoryText_;
    std::vector<std::u16string> tape_;
};

} // namespace ui
