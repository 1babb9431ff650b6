#pragma once
// The calculator behind the amount and rate fields. The calculator dialog registers itself here; until
// it does, fields offer no calculator (their calculator button is hidden and operator keys are typed
// as they are). User interface thread only.
#include <QChar>
#include <functional>

class QWidget;

namespace ui {

// Runs the calculator modally on value, with firstKey (an operator, or a null QChar) already pressed;
// true when the user confirmed, value then holding the result; false leaves value as it was.
using TCalculatorRunner = std::function<bool(QWidget* owner, double& value, QChar firstKey)>;

void SetCalculatorRunner(TCalculatorRunner runner);
bool HasCalculator();
bool RunCalculator(QWidget* owner, double& value, QChar firstKey);

} // namespace ui
