// The budget chart as tables: which periods it picks, the three parts of each bar, the legend.
#include <gtest/gtest.h>

#include "model/ADate.h"
#include "ui/charts/BudgetChart.h"
#include "ui/charts/ValueLabels.h"

using namespace ui;
using vemar::ADate;
using History = vemar::TBudget::TBudgetHistory;

namespace {

// Builds count periods of one month each from January 2024; months count from 0, and day 0 of the
// next month serves as the end. Only the flags of the uncounted ones are cleared, and their
// indices must be below count because nothing checks them. A count over 12 gives month numbers
// past 11, which does no harm where only indices are compared.
std::vector<History> Periods(size_t count, std::vector<size_t> uncounted = {})
{
    std::vector<History> periods(count);
    for (size_t i = 0; i < count; ++i) {
        periods[i].start = ADate::Encode(2024, static_cast<uint32_t>(i), 1);
        periods[i].end = ADate::Encode(2024, static_cast<uint32_t>(i) + 1, 0);
        periods[i].inRange = true;
    }
    for (size_t i : uncounted)
        periods[i].inRange = false;
    return periods;
}

TEST(BudgetChartPeriods, PicksTheLastOrFirstDepthPlusOne)
{
    // The window of depth + 1 periods is taken first and the uncounted ones are dropped from it
    // afterwards, without reaching further for a replacement. Over 20 periods, depth 7 gives 20 -
    // 8 = 12 to 19; with 14 uncounted, seven remain and 11 is not added. A depth of -1 makes the
    // window empty. The depth of 2^40 has only zeros in its low 32 bits, so cutting it to 32 bits
    // would pick {0} instead of all five.
    struct Case {
        const char* what;
        size_t count;
        std::vector<size_t> uncounted;
        int64_t depth;
        bool history;
        std::vector<size_t> picked;
    } cases[] = {
        {"history of depth 7 over 20", 20, {}, 7, true, {12, 13, 14, 15, 16, 17, 18, 19}},
        {"an uncounted one leaves a gap", 20, {14}, 7, true, {12, 13, 15, 16, 17, 18, 19}},
        {"history longer than the list", 3, {}, 7, true, {0, 1, 2}},
        {"forecast of depth 3", 10, {}, 3, false, {0, 1, 2, 3}},
        {"forecast skipping an uncounted one", 10, {0}, 3, false, {1, 2, 3}},
        {"depth 0: the current period", 5, {}, 0, true, {4}},
        {"forecast depth 0", 5, {}, 0, false, {0}},
        {"a negative depth", 5, {}, -1, true, {}},
        {"a depth beyond 32 bits", 5, {}, int64_t{1} << 40, false, {0, 1, 2, 3, 4}},
        {"no periods", 0, {}, 7, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickBudgetPeriods(Periods(c.count, c.uncounted), c.depth, c.history), c.picked) << c.what;
}

TEST(BudgetChartBars, StackReachedExcessAndRemainder)
{
    // Each bar lists reached, excess and remainder. With the sign turned for negate, reached is
    // the smaller of target and actual, and the difference goes to excess or to remainder, never
    // to both. For -300 and -265.75 that is 265.75 reached, 0 excess and 300 - 265.75 = 34.25
    // left.
    struct Case {
        const char* what;
        bool negate;
        double target, actual;
        TBudgetBar bar;
    } cases[] = {
        {"expense overspent", true, -100, -120, {100, 20, 0}},
        {"expense within the target", true, -100, -60, {60, 0, 40}},
        {"savings beyond the target", false, 100, 130, {100, 30, 0}},
        {"negated 500 / 700", true, -500, -700, {500, 200, 0}},
        {"negated 500 / 300", true, -500, -300, {300, 0, 200}},
        {"income 1000 / 1200", false, 1000, 1200, {1000, 200, 0}},
        {"on target", false, 50, 50, {50, 0, 0}},
        {"November: 265.75 of 300 spent", true, -300, -265.75, {265.75, 0, 34.25}},
    };
    for (const Case& c : cases) {
        std::vector<History> periods = Periods(1);
        periods[0].target = c.target;
        periods[0].actual = c.actual;
        TBudgetChartInput input;
        input.negate = c.negate;
        input.periods = &periods;
        const TChartPlan plan = PlanBudgetChart(input, TBudgetChartTexts());
        ASSERT_EQ(plan.panes.size(), 1u) << c.what;
        const TPanePlan& pane = plan.panes[0];
        ASSERT_EQ(pane.series.size(), 3u) << c.what; // one period: no average
        // Exact comparison of doubles works here because the amounts in the table, quarters
        // included, have exact binary forms.
        EXPECT_EQ(pane.series[0].values, std::vector<double>{c.bar.reached}) << c.what;
        EXPECT_EQ(pane.series[1].values, std::vector<double>{c.bar.excess}) << c.what;
        EXPECT_EQ(pane.series[2].values, std::vector<double>{c.bar.remainder}) << c.what;
        EXPECT_EQ(pane.series[1].inLegend, c.bar.excess > 0) << c.what;
        EXPECT_EQ(pane.series[1].name, c.negate ? QStringLiteral("Overexpenditure") : QStringLiteral("Saved")) << c.what;
        // Above the bar: the amount it stands for, what was reached, never the target it is drawn up to.
        std::vector<TValueLabel> above;
        for (const TValueLabel& label : PaneValueLabels(pane))
            if (!label.centred) above.push_back(label);
        ASSERT_EQ(above.size(), 1u) << c.what;
        // Text and height differ when the target was not met: for -100 and -60 the label reads
        // 60.00 but stands at 60 + 0 + 40 = 100, the top of the stack.
        EXPECT_EQ(above[0].text, FormatChartValue(c.negate ? -c.actual : c.actual, TChartValueFormat::Amount, 2)) << c.what;
        EXPECT_DOUBLE_EQ(above[0].y, c.bar.reached + c.bar.excess + c.bar.remainder) << c.what;
    }
}

TEST(BudgetChartPlan, LabelsColoursAndTheAverage)
{
    // Period 1, February, is uncounted but still gets amounts below, so counting it by mistake
    // would show: the average would be 1000 / 4 = 250 instead of 700 / 3.
    std::vector<History> periods = Periods(4, {1});
    for (size_t i = 0; i < periods.size(); ++i) {
        periods[i].target = -200;
        periods[i].actual = i == 0 ? -100 : -300;
    }
    TBudgetChartTexts texts;
    texts.months[0] = u"Januar";
    texts.months[2] = u"März";
    texts.months[3] = u"April";
    texts.average = QStringLiteral("Mittel");
    TBudgetChartInput input;
    input.negate = true;
    input.periods = &periods;
    // More than the list holds, so every counted period is picked.
    input.depth = 30;
    input.history = true;
    // Formats like QString::number does by default, six significant digits, so the name expected
    // below ends in $233.333.
    input.formatAverage = [](double v) { return QStringLiteral("$%1").arg(v); };
    const TChartPlan plan = PlanBudgetChart(input, texts);
    const TPanePlan& pane = plan.panes[0];

    EXPECT_EQ(pane.axisLabels, (QStringList{QStringLiteral("Januar 2024"), QStringLiteral("März 2024"),
                                           QStringLiteral("April 2024")}));
    // The range counts positions among the three picked periods, not indices into the list of
    // four, where April is 3.
    EXPECT_EQ(pane.rangeFrom, 0);
    EXPECT_EQ(pane.rangeTo, 2);
    ASSERT_EQ(pane.series.size(), 4u);
    EXPECT_EQ(pane.series[0].colour, QColor(0x50, 0xB4, 0x32));
    EXPECT_EQ(pane.series[1].colour, QColor(0xF0, 0x56, 0x3B)); // an overexpenditure is red
    EXPECT_TRUE(pane.series[1].inLegend);
    EXPECT_TRUE(pane.series[1].showValues);
    EXPECT_EQ(pane.series[2].colour, QColor(Qt::white));
    // The average of what was spent, (100 + 300 + 300) / 3, as the legend writes it.
    const TSeriesPlan& average = pane.series[3];
    EXPECT_EQ(average.shape, TSeriesShape::Line);
    EXPECT_EQ(average.name, QStringLiteral("Mittel: $") + QString::number(700.0 / 3));
    // The line repeats the average once for each picked period, which draws it level across the
    // chart.
    EXPECT_EQ(average.values, std::vector<double>(3, 700.0 / 3));
    EXPECT_TRUE(pane.valueTotals);

    // Savings take the blue excess; nothing picked gives three empty series and the range 0 to -1.
    input.negate = false;
    EXPECT_EQ(PlanBudgetChart(input, texts).panes[0].series[1].colour, QColor(0x05, 0x8D, 0xC7));
    std::vector<History> none;
    input.periods = &none;
    // Copied, not bound by reference: the plan is a temporary, and a reference into its panes
    // would dangle after this statement.
    const TPanePlan empty = PlanBudgetChart(input, texts).panes[0];
    EXPECT_EQ(empty.series.size(), 3u);
    EXPECT_TRUE(empty.series[0].values.empty());
    EXPECT_EQ(empty.rangeTo, -1);
}

} // namespace
