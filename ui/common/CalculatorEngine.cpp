/*
 * Turns single key presses into a running calculation and the tape lines that show it. Type maps
 * characters to Press, which moves state_ between a number being typed, an operator just chosen
 * and a finished result. The typed number lives in entryText_ and entryValue_, the left operand or
 * last result in accumulator_, and the waiting operation in pending_; Evaluate joins them for
 * operators, equals and Confirm. StartTyping has to come before a new entry is set, because
 * SetEntry and SetEntryValue overwrite the last tape line.
 */
#include "ui/common/CalculatorEngine.h"

#include <cmath>

#include "foundation/core/NumberText.h"

namespace ui {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits of a typed number from its first non-zero digit on.
int SignificantDigits(const std::u16string& text)
{
    // Leading zeros do not count, later ones do: "0.050" gives 2.
    int count = 0;
    for (char16_t c : text)
        if (IsDigit(c) && (count > 0 || c != u'0')) ++count;
    return count;
}

// A text in the general format of a value that typing cannot extend (exponent notation).
bool IsScientific(const std::u16string& text) { return text.find(u'E') != std::u16string::npos; }

} // namespace

// A start that is not finite counts as 0. The engine begins in isResult, so an operator takes the
// start value as its left operand while a digit replaces it. The memory pointer is read here and
// kept, so the register must outlive the engine.
TCalculatorEngine::TCalculatorEngine(double start, char16_t decimalSeparator, double* memory, TCalculatorErrorTexts errorTexts)
    : accumulator_(std::isfinite(start) ? start : 0.0), separator_(decimalSeparator), memory_(memory),
      errorTexts_(std::move(errorTexts))
{
    tape_.push_back(Format(accumulator_));
    if (*memory_ != 0) ShowMemory();
}

std::u16string TCalculatorEngine::Format(double value) const
{
    return FormatNumberWith(value, FloatFormat::General, 18, 10, separator_, 0);
}

void TCalculatorEngine::ReplaceLast(std::u16string line)
{
    if (!tape_.empty()) tape_.back() = std::move(line);
}

void TCalculatorEngine::SetEntry(std::u16string text)
{
    entryText_ = std::move(text);
    std::u16string number = entryText_;
    // "12." is parsed as "12", while the tape keeps the separator so that decimals can follow.
    if (!number.empty() && number.back() == separator_) number.pop_back();
    entryValue_ = ParseUserNumberWith(number, 0, separator_, 0);
    ReplaceLast(entryText_);
}

void TCalculatorEngine::SetEntryValue(double value)
{
    // The value keeps its full precision while the text is rounded; a digit or back-space
    // afterwards parses the text again.
    entryValue_ = value;
    entryText_ = Format(value);
    ReplaceLast(entryText_);
}

void TCalculatorEngine::Fail(const std::u16string& line)
{
    Append(line);
    error_ = true;
    accumulator_ = 0;
    entryValue_ = 0;
    pending_ = opNone;
    state_ = isResult;
}

void TCalculatorEngine::SetStateOperator(const std::u16string& symbol)
{
    // After 2 + 3, pressing * first evaluates to 5 and then appends its symbol. A second operator
    // in a row only swaps the symbol, and Press then replaces pending_.
    if (state_ != isOperator) {
        Evaluate();
        if (error_) return;
        state_ = isOperator;
        Append(symbol);
    } else {
        ReplaceLast(symbol);
    }
}

void TCalculatorEngine::StartTyping()
{
    if (state_ == isTyping) return;
    if (state_ == isResult) {
        tape_.clear();
        error_ = false;
    }
    // The entry gets a tape line of its own, which later edits overwrite; without it they would
    // overwrite the operator symbol.
    entryValue_ = 0;
    entryText_.assign(1, u'0');
    Append(entryText_);
    state_ = isTyping;
}

void TCalculatorEngine::Evaluate()
{
    if (state_ == isResult) return;
    // An operator with no second number uses the left operand twice: 5 + = gives 10.
    if (state_ == isOperator) {
        entryValue_ = accumulator_;
        Append(Format(entryValue_));
        state_ = isTyping;
    }
    // A lone number just becomes the accumulator; the state stays isTyping, so further digits
    // still extend it.
    if (pending_ == opNone) {
        accumulator_ = entryValue_;
        return;
    }
    double result = 0;
    switch (pending_) {
    case opDivide:
        if (entryValue_ == 0) {
            Fail(errorTexts_.divisionByZero);
            return;
        }
        result = accumulator_ / entryValue_;
        break;
    case opMultiply: result = accumulator_ * entryValue_; break;
    case opSubtract: result = accumulator_ - entryValue_; break;
    case opAdd: result = accumulator_ + entryValue_; break;
    case opNone: break;
    }
    if (!std::isfinite(result)) {
        Fail(errorTexts_.outOfRange);
        return;
    }
    accumulator_ = result;
    entryValue_ = 0;
    Append(u"=");
    Append(Format(accumulator_));
    state_ = isResult;
    pending_ = opNone;
}

void TCalculatorEngine::EnterDigit(int digit)
{
    StartTyping();
    if (IsScientific(entryText_) || SignificantDigits(entryText_) >= kMaxDigits) return;
    const char16_t c = static_cast<char16_t>(u'0' + digit);
    // A lone zero is replaced, so 0 then 5 reads "5" and not "05".
    if (entryText_ == u"0")
        SetEntry(std::u16string(1, c));
    else
        SetEntry(entryText_ + c);
}

void TCalculatorEngine::EnterSeparator()
{
    StartTyping();
    if (IsScientific(entryText_) || entryText_.find(separator_) != std::u16string::npos) return;
    SetEntry(entryText_ + separator_);
}

void TCalculatorEngine::BackSpace()
{
    if (state_ != isTyping || IsScientific(entryText_)) return;
    std::u16string text = entryText_.substr(0, entryText_.empty() ? 0 : entryText_.size() - 1);
    if (text.empty() || text == u"-") text.assign(1, u'0');
    SetEntry(text);
}

void TCalculatorEngine::Press(TCalculatorKey key)
{
    using K = TCalculatorKey;
    if (error_) {
        // Only what clears the error line works: C, CE, or a new number on a fresh tape.
        const bool clears = key == K::Clear || key == K::ClearEntry || key == K::Separator ||
                            key == K::MemoryRecall || (key >= K::Digit0 && key <= K::Digit9);
        if (!clears) return;
        if (key == K::ClearEntry) key = K::Clear;
    }
    switch (key) {
    case K::Digit0: case K::Digit1: case K::Digit2: case K::Digit3: case K::Digit4:
    case K::Digit5: case K::Digit6: case K::Digit7: case K::Digit8: case K::Digit9:
        EnterDigit(static_cast<int>(key) - static_cast<int>(K::Digit0));
        break;
    case K::Separator: EnterSeparator(); break;
    case K::Divide:
    case K::Multiply:
    case K::Subtract:
    case K::Add: {
        static const char16_t* const kSymbols[] = {u"/", u"*", u"-", u"+"};
        // The key enum, kSymbols and TOperator share one order: Subtract has index 2, which picks
        // "-" and opDivide + 2 = opSubtract. Reordering one of them breaks the match.
        const int index = static_cast<int>(key) - static_cast<int>(K::Divide);
        SetStateOperator(kSymbols[index]);
        // Set only after SetStateOperator, because Evaluate inside it still needs the old operator
        // and then resets pending_.
        if (!error_) pending_ = static_cast<TOperator>(opDivide + index);
        break;
    }
    case K::Equals: Evaluate(); break;
    case K::PlusMinus:
        if (state_ == isTyping) {
            // The sign goes on the text as typed, so its trailing zeros stay; a zero keeps none.
            entryValue_ = -entryValue_;
            if (entryValue_ != 0) {
                if (entryText_.front() == u'-')
                    entryText_.erase(0, 1);
                else
                    entryText_.insert(0, 1, u'-');
            }
            ReplaceLast(entryText_);
        } else if (state_ == isResult) {
            accumulator_ = -accumulator_;
            ReplaceLast(Format(accumulator_));
        }
        break;
    case K::Reciprocal:
        // Zero is left as it is, without an error; a number so small that its reciprocal overflows
        // goes to Fail.
        if (state_ == isTyping && entryValue_ != 0) {
            if (std::isfinite(1 / entryValue_))
                SetEntryValue(1 / entryValue_);
            else
                Fail(errorTexts_.outOfRange);
        } else if (state_ == isResult && accumulator_ != 0) {
            if (std::isfinite(1 / accumulator_)) {
                accumulator_ = 1 / accumulator_;
                ReplaceLast(Format(accumulator_));
            } else {
                Fail(errorTexts_.outOfRange);
            }
        }
        break;
    case K::ClearEntry:
        if (state_ == isTyping) SetEntry(u"0");
        break;
    case K::Clear:
        entryValue_ = 0;
        entryText_.clear();
        accumulator_ = 0;
        state_ = isResult;
        pending_ = opNone;
        error_ = false;
        tape_.assign(1, u"0");
        break;
    case K::Back: BackSpace(); break;
    case K::MemoryClear:
        *memory_ = 0;
        memoryText_.clear();
        break;
    case K::MemoryRecall:
        StartTyping();
        SetEntryValue(*memory_);
        break;
    case K::MemoryStore:
    case K::MemoryAdd: {
        // Right after an operator no new number is in hand, so the register stays and the label
        // alone is refreshed.
        if (state_ == isOperator) {
            ShowMemory();
            break;
        }
        const double value = state_ == isTyping ? entryValue_ : accumulator_;
        const double next = key == K::MemoryStore ? value : *memory_ + value;
        if (std::isfinite(next)) *memory_ = next;
        ShowMemory();
        break;
    }
    }
}

bool TCalculatorEngine::Type(char16_t c)
{
    using K = TCalculatorKey;
    if (IsDigit(c)) {
        Press(static_cast<K>(static_cast<int>(K::Digit0) + (c - u'0')));
        return true;
    }
    switch (c) {
    case u'\b': Press(K::Back); return true;
    case u'*': Press(K::Multiply); return true;
    case u'+': Press(K::Add); return true;
    case u'-': Press(K::Subtract); return true;
    case u'/': Press(K::Divide); return true;
    case u'=': Press(K::Equals); return true;
    case u',':
    case u'.': Press(K::Separator); return true;
    default:
        if (c != 0 && c == separator_) {
            Press(K::Separator);
            return true;
        }
        return false;
    }
}

bool TCalculatorEngine::Confirm()
{
    if (error_) return false;
    // Decided before Evaluate, which changes state_. With 2 + 3 the first OK shows 5 and answers
    // false; the second finds isResult and answers true. A lone typed number closes at once, as
    // Evaluate moves it into accumulator_ for Result.
    const bool closes = state_ == isResult || (state_ == isTyping && pending_ == opNone);
    Evaluate();
    return closes && !error_;
}

} // namespace ui
