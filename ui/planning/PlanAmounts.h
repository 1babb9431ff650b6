#pragma once
// The amounts the budget and loan editors take: read as every number field reads them
// (AmountField.h), and no larger than their currency keeps to its smallest unit - 15 digits with
// its decimals, so 9,999,999,999,999.99 at most with two decimals. A larger amount would show in the
// lists in an exponent form that no field reads back. Whatever is refused, the reason says what is
// wrong with it. User interface thread only (texts follow the current number format).
#include <QString>

#include "ui/common/AmountField.h"

namespace ui {

// Whether an amount is held exactly to `decimals` decimals.
bool PlanAmountFits(double value, int decimals);

// Empty when the text reads as an amount of `decimals` decimals that fits; else why not, naming
// the field by its caption.
QString PlanAmountReason(const QString& caption, const QString& text, int decimals);

} // namespace ui
