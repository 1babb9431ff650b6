/*
 * Turns a budget's periods into the plan of a stacked bar chart. PlanBudgetChart picks the
 * periods, applies the sign to their amounts and splits each into its parts with BudgetBar. One
 * pass adds a label and a value to each of the three bar series, so the same index means the same
 * period in all of them.
 */
#include "ui/charts/BudgetChart.h"

#include <algorithm>

#include "foundation/core/DateText.h"
#include "model/ADate.h"

namespace ui {

std::vector<size_t> PickBudgetPeriods(const std::vector<vemar::TBudget::TBudgetHistory>& periods, int64_t depth,
                                      bool history)
{
    std::vector<size_t> picked;
    if (depth < 0)
        return picked;
    const auto count = static_cast<int64_t>(periods.size());
    for (int64_t p = 0; p < count; ++p) {
        if (!history && p > depth)
            break;
        // With 5 periods and a depth of 1, count - p runs from 5 down to 1 and only values up to 2
        // stay: positions 3 and 4. A forecast of that depth stops after positions 0 and 1.
        if (history && count - p > depth + 1)
            continue;
        if (periods[static_cast<size_t>(p)].inRange)
            picked.push_back(static_cast<size_t>(p));
    }
    return picked;
}

// Reached and excess add up to the actual, reached and remainder to the target. For a target of
// 100, an actual of 130 gives 100, 30 and 0, and an actual of 70 gives 70, 0 and 30. A negative
// actual is not cut off: -20 gives -20, 0 and 120.
TBudgetBar BudgetBar(double target, double actual)
{
    TBudgetBar bar;
    bar.reached = std::min(target, actual);
    bar.excess = actual > target ? actual - target : 0.0;
    bar.remainder = target > actual ? target - actual : 0.0;
    return bar;
}

TChartPlan PlanBudgetChart(const TBudgetChartInput& input, const TBudgetChartTexts& texts)
{
    // Stands in when there are no periods; static, so that the reference stays valid.
    static const std::vector<vemar::TBudget::TBudgetHistory> kNone;
    const auto& periods = input.periods != nullptr ? *input.periods : kNone;
    const std::vector<size_t> picked = PickBudgetPeriods(periods, input.depth, input.history);
    // With negate, a target of -100 and an actual of -130 become 100 and 130, which leaves an
    // excess of 30.
    const double sign = input.negate ? -1.0 : 1.0;

    TPanePlan pane;
    pane.showLegend = true;
    pane.valueTotals = true;
    pane.zeroBased = true;
    pane.decimals = input.decimals;
    pane.barWidth = 0.99 * 0.7; // 1 % spacing, bars 70 % of what is left
    pane.xAxisSize = 40;

    TSeriesPlan reached;
    reached.name = texts.actual;
    reached.shape = TSeriesShape::StackedBar;
    reached.colour = ColourFromValue(0x32B450);
    reached.opacity = 228;
    reached.cylinder = true;

    TSeriesPlan excess;
    excess.name = input.negate ? texts.overexpenditure : texts.saved;
    excess.shape = TSeriesShape::StackedBar;
    excess.colour = ColourFromValue(input.negate ? 0x3B56F0 : 0xC78D05);
    excess.opacity = 160;
    excess.cylinder = true;
    excess.showValues = true;
    excess.inLegend = false;

    TSeriesPlan remainder;
    remainder.name = texts.remainder;
    remainder.shape = TSeriesShape::StackedBar;
    remainder.colour = Qt::white;
    remainder.opacity = 64;
    remainder.cylinder = true;
    // The total above a bar is what was reached: the remainder only draws the bar up to its target.
    remainder.inTotals = false;

    double sum = 0;
    for (size_t p : picked) {
        const vemar::TBudget::TBudgetHistory& period = periods[p];
        const double target = sign * period.target;
        const double actual = sign * period.actual;
        const TBudgetBar bar = BudgetBar(target, actual);
        pane.axisLabels.push_back(QString::fromStdU16String(PeriodCaption(
            vemar::ADate::ToDateTime(period.start), vemar::ADate::ToDateTime(period.end), texts.months)));
        reached.values.push_back(bar.reached);
        excess.values.push_back(bar.excess);
        if (bar.excess > 0)
            excess.inLegend = true;
        remainder.values.push_back(bar.remainder);
        sum += actual;
    }
    const size_t n = picked.size();
    // Copies the series, so their values and the legend flag of the excess must be final by now.
    pane.series = {reached, excess, remainder};
    // Also keeps the division away from an empty selection. The average covers the picked periods
    // only, with the sign applied.
    if (n > 1) {
        const double average = sum / static_cast<double>(n);
        TSeriesPlan line;
        line.name = texts.average + QStringLiteral(": ") +
                    (input.formatAverage ? input.formatAverage(average)
                                         : FormatChartValue(average, TChartValueFormat::Amount, input.decimals));
        line.shape = TSeriesShape::Line;
        line.colour = Qt::black;
        line.opacity = 64;
        line.lineWidth = 2;
        line.values.assign(n, average);
        pane.series.push_back(std::move(line));
    }
    pane.rangeFrom = 0;
    // The last position is included: 3 periods give 0 to 2, none gives 0 to -1.
    pane.rangeTo = static_cast<int>(n) - 1;

    TChartPlan plan;
    plan.panes.push_back(std::move(pane));
    return plan;
}

} // namespace ui
