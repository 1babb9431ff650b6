#pragma once
// The calculator behind the amount, price, quantity, rate and balance fields (the dialog is
// TFormCalculator; CalculatorField.h attaches it to a field). RunCalculator shows it unless a test
// installed a runner of its own in its place. User interface thread only.
#include <QChar>
#include <functional>

class QWidget;

namespace ui {

// Runs the calculator modally on value, with firstKey (an operator, or a null QChar) already pressed;
// true when the user confirmed, value then holding the result; false leaves value as it was.
using TCalculatorRunner = std::function<bool(QWidget* owner, double& value, QChar firstKey)>;

// Replaces the calculator dialog (an empty runner brings the dialog back).
void SetCalculatorRunner(TCalculatorRunner runner);
// Whether fields offer a calculator: always, now that the program has one.
bool HasCalculator();
bool RunCalculator(QWidget* owner, double& value, QChar firstKey);

} // namespace ui
