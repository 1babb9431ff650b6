#pragma once
// The calculator as a number field offers it: the operator keys "*", "+", "-", "/" and "=" typed
// into the field open it with that key typed first (a "-" where the field's text starts is left to
// the field as a minus sign, when the field takes a sign), and the calculator button opens it with
// no key. It starts on the number in the field; on OK the result is written back in the field's own
// format and reported through textEdited, as if the user had typed it, so the field's handlers
// take it like any edit. The key is swallowed whether or not the user chose OK. Such a number field
// also selects its whole text whenever it gets the focus (SelectAllOnFocus), so that a number typed
// replaces the one shown. User interface thread only.
#include <QString>
#include <functional>

class QAction;
class QKeyEvent;
class QLineEdit;

namespace ui {

// The text of a calculator result in a field.
using TResultFormat = std::function<QString(double)>;

// The operator key of a key press in the field that opens the calculator; 0 for any other key.
char16_t CalculatorKeyOf(const QKeyEvent& event, const QLineEdit& field, bool signAllowed = true);

// Opens the calculator owned by the field's window on the field's number, firstKey (0 for none)
// typed first; true when the result was written into the field.
bool OpenCalculatorFor(QLineEdit* field, char16_t firstKey, const TResultFormat& format);

// Opens the calculator from the field's operator keys; the field selects its text when entered.
void AttachCalculatorKeys(QLineEdit* field, TResultFormat format, bool signAllowed = true);

// Offers the calculator from the field both ways: its operator keys, and a calculator button at
// the field's right end (named after the field with "Calc" appended), which it returns.
QAction* AttachCalculator(QLineEdit* field, TResultFormat format, bool signAllowed = true);

} // namespace ui
