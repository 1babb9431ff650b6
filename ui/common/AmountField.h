#pragma once
// The number fields of every editor - amounts, prices, quantities, exchange rates, balances - read,
// refuse and write their texts here, so that they all behave alike:
//   - ReadAmountField / ReadNumberField: what a typed text stands for in the user's number format. A
//     text that does not read ("12abc", "1e300", "12,50" where "," groups thousands) or that needs
//     more than 15 significant digits is refused, never taken as 0 or as some other value. An amount
//     is rounded half away from zero to its currency's decimals, as the lists show it, so what is
//     stored is what is shown.
//   - AmountFieldText / NumberFieldText: what the program writes into a field. Never an exponent,
//     so a written text always reads back to the value shown.
//   - TNumberField: a field's text with the stored value it was loaded from, so that a stored value
//     the user leaves alone is handed back as it is (even with more decimals than its currency shows).
//   - FieldReason: the sentence a dialog shows beside its disabled OK while a field is refused.
// A dialog keeps OK disabled while any of its fields reads other than FieldNumberStatus::Read and
// shows FieldReason of the first such field. User interface thread only (texts follow the current
// number format).
#include <QString>
#include <cstdint>

#include "foundation/core/NumberText.h"

namespace vemar {
class TDataBase;
}

namespace ui {

// The decimals of a field that rounds nothing: quantities, rates, prices per unit.
inline constexpr int kNoRounding = -1;

struct TFieldRead {
    FieldNumberStatus status = FieldNumberStatus::Read;
    double value = 0; // 0 unless read
    bool Ok() const { return status == FieldNumberStatus::Read; }
    // The value, or fallback when the text was refused.
    double Or(double fallback) const { return Ok() ? value : fallback; }
};

// An amount with `decimals` decimals (kNoRounding: as typed).
TFieldRead ReadAmountField(const QString& text, int decimals);
// A quantity, a rate or a price per unit: not rounded.
TFieldRead ReadNumberField(const QString& text);

// An amount in a field: `decimals` decimals, grouped by the current format.
QString AmountFieldText(double value, int decimals);
// A quantity or a rate in a field: ten significant digits.
QString NumberFieldText(double value);

// A field's caption as a reason names the field: trimmed, without a trailing ":".
QString FieldName(const QString& caption);

// Empty when the text reads; else why the field is refused, naming it by its caption (FieldName):
// "Amount: "12,50" is not a number. ..."
QString FieldReason(const QString& caption, const QString& text, FieldNumberStatus status);
inline QString FieldReason(const QString& caption, const QString& text, const TFieldRead& read)
{
    return FieldReason(caption, text, read.status);
}

// The decimals of a currency's amounts as the store formats them (2 for an unknown id).
int CurrencyDecimals(vemar::TDataBase& db, uint64_t currencyId);
int AccountDecimals(vemar::TDataBase& db, uint64_t accountId);

// One field's text, and the stored value it was loaded with. While the text is the one loaded, the
// field reads as exactly that value; once typed over or computed anew, it reads from its text.
class TNumberField {
public:
    TNumberField() = default;
    explicit TNumberField(QString text) : text_(std::move(text)) {}

    // A stored value shown as text (values that are not finite are not kept: they read from the text).
    void Load(double value, const QString& text);
    // Typed by the user or computed by the program.
    void SetText(const QString& text) { text_ = text; }
    const QString& Text() const { return text_; }
    TFieldRead Read(int decimals) const;

private:
    QString text_;
    QString loadedText_;
    double loaded_ = 0;
    bool hasLoaded_ = false;
};

} // namespace ui
