#include "ui/common/Calculator.h"

namespace ui {

namespace {
TCalculatorRunner& Runner()
{
    static TCalculatorRunner runner;
    return runner;
}
} // namespace

void SetCalculatorRunner(TCalculatorRunner runner) { Runner() = std::move(runner); }

bool HasCalculator() { return static_cast<bool>(Runner()); }

bool RunCalculator(QWidget* owner, double& value, QChar firstKey)
{
    if (!Runner())
        return false;
    double working = value;
    if (!Runner()(owner, working, firstKey))
        return false;
    value = working;
    return true;
}

} // namespace ui
