/*
 * Sends a calculator request to the installed runner or, when that is empty, to a modal
 * TFormCalculator.
 */
#include "ui/common/Calculator.h"

#include "ui/common/CalculatorForm.h"

namespace ui {

namespace {
TCalculatorRunner& Runner()
{
    static TCalculatorRunner runner;
    return runner;
}
} // namespace

void SetCalculatorRunner(TCalculatorRunner runner) { Runner() = std::move(runner); }

bool HasCalculator() { return true; }

bool RunCalculator(QWidget* owner, double& value, QChar firstKey)
{
    // The work is done on a copy, so a cancelled run cannot leave a half-finished number in value.
    double working = value;
    bool ok = false;
    if (Runner()) {
        ok = Runner()(owner, working, firstKey);
    } else {
        TFormCalculator form(owner);
        ok = form.Execute(working, firstKey.unicode());
    }
    if (ok) value = working;
    return ok;
}

} // namespace ui
