#pragma once
// The chart of a budget's periods: one stacked bar per period (what was reached within the target,
// what went beyond it, what is left of it) and a line at the average. Plain functions without widgets;
// TChartFrame::ShowBudgetChart draws their plan.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Budget.h"
#include "ui/charts/ChartPlan.h"

namespace ui {

// The positions of the periods a chart of depth d shows: a history the last d + 1 of the list, a forecast
// the first d + 1; of those only the counted ones, so that an uncounted period leaves a gap instead of
// letting an earlier one in. A negative depth shows nothing.
std::vector<size_t> PickBudgetPeriods(const std::vector<vemar::TBudget::TBudgetHistory>& periods, int64_t depth,
                                      bool history);

// The three stacked parts of one period's bar, from target T and actual A (both as shown):
// reached = min(T, A), excess = A - T when A > T, remainder = T - A when T > A.
struct TBudgetBar {
    double reached = 0;
    double excess = 0;
    double remainder = 0;
};
TBudgetBar BudgetBar(double target, double actual);

struct TBudgetChartTexts {
    QString actual = QStringLiteral("Actual");
    QString remainder = QStringLiteral("Remainder");
    QString overexpenditure = QStringLiteral("Overexpenditure");
    QString saved = QStringLiteral("Saved");
    QString average = QStringLiteral("Average");
    std::array<std::u16string, 12> months; // January first
};

struct TBudgetChartInput {
    bool negate = false; // amounts shown with the opposite sign; the excess is then an overexpenditure
    const std::vector<vemar::TBudget::TBudgetHistory>* periods = nullptr;
    int64_t depth = 0;
    bool history = true;
    int decimals = 2; // of the currency
    // The average as the legend writes it (an amount of the currency, with its symbol).
    std::function<QString(double)> formatAverage;
};

// One pane: "Actual", the excess ("Overexpenditure" or "Saved", in the legend only once a period has
// one), "Remainder", and with more than one period the average line; labelled with the periods' captions.
// Above each bar stands its actual amount (what was reached and what went beyond the target).
TChartPlan PlanBudgetChart(const TBudgetChartInput& input, const TBudgetChartTexts& texts);

} // namespace ui
