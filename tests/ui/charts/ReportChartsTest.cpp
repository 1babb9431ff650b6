// The plans of the report charts: which series a summary and a trend draw, in which colours, shapes and
// panes, with which values and labels.
#include <gtest/gtest.h>

#include <string>

#include "ui/charts/ReportCharts.h"
#include "ui/charts/ReportData.h"

using namespace ui;
using vemar::ADate;

namespace {

// Months are written from 1 here and passed on zero-based, so D(2025, 1, 1) is 1 January and
// D(2025, 3, 31) is 31 March.
ADate D(int y, int m, int d) { return ADate::Encode(static_cast<uint32_t>(y), static_cast<uint32_t>(m - 1), static_cast<uint32_t>(d)); }

// A report of count series by month over January to March 2025: series k (key 100 + k) has the amount
// 10 * (count - k) and the quantity k in each month, so that sorting keeps the order of creation
// reversed to k = 0 first.
TReportData Report(int count)
{
    TReportData r;
    r.ResetReport(0);
    // Grouping and start day are set before the first amount goes in, and the amounts then arrive
    // month by month, so the dates never step back.
    r.SetGrouping(pkMonth);
    r.SetDayCursor(D(2025, 1, 1));
    for (int month = 1; month <= 3; ++month)
        for (int k = 0; k < count; ++k)
            r.AddValue(100 + static_cast<uint64_t>(k), D(2025, month, 5), 10.0 * (count - k), k, false);
    // Moves on to the last day that the labels below cover, so the three periods and their three
    // labels describe the same range.
    r.AdvanceToPeriod(D(2025, 3, 31));
    r.AppendPeriodLabels(D(2025, 1, 1), D(2025, 3, 31), {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
                                                          "Oct", "Nov", "Dec"});
    r.SortSeries();
    // Names come from the key, not from the position after sorting, so a test that finds "S2" at
    // some index also proves which series stands there. With count = 3 the monthly amounts of S0,
    // S1 and S2 are 30, 20 and 10, and their totals 90, 60 and 30.
    for (TTrendData& s : r.Series())
        s.name = QStringLiteral("S%1").arg(s.key - 100);
    return r;
}

// The index wraps round the palette, so this gives the expected colour only for places within it;
// tests of later places compare with SeriesColour instead.
QColor Palette(size_t i) { return ColourFromValue(kSeriesPalette[i % kSeriesPalette.size()]); }

TEST(ReportChartsTest, HiddenSeriesKeepTheColoursOfTheOthersBeyondThePaletteToo)
{
    TReportData r = Report(14);
    // With S1 hidden, every point after the first stands one place before its series: point 1 is
    // S2 and point 12 is S13. Colours must follow the place in the report, not the place among the
    // points, or hiding one series would recolour all those after it.
    r.Series()[1].shown = 0;
    r.Series()[0].ownColour = 1;
    r.Series()[0].colour = 0x1B56ED;
    for (int summaryKind : {0, 1}) {
        TReportChartOptions o;
        o.summaryKind = summaryKind;
        const TChartPlan plan = PlanSummaryChart(r, o);
        ASSERT_EQ(plan.panes.size(), 1u);
        const TSeriesPlan& s = plan.panes[0].series.at(0);
        // Stops the test here on a wrong count, since the checks below index up to point 12.
        ASSERT_EQ(s.values.size(), 13u);
        EXPECT_EQ(s.pointColours[0], ColourFromValue(0x1B56ED)); // its own colour
        EXPECT_EQ(s.pointColours[1], Palette(2));                 // the third series
        EXPECT_EQ(s.pointColours[2], Palette(3));
        // The 13th and 14th series: colours of their places, not the first ones' again.
        EXPECT_EQ(s.pointColours[11], SeriesColour(12, false, 0));
        EXPECT_EQ(s.pointColours[12], SeriesColour(13, false, 0));
        for (size_t i = 0; i < 11; ++i) EXPECT_NE(s.pointColours[11], s.pointColours[i]);
        EXPECT_EQ(s.pointNames[1], "S2");
        // S2 has 10 * (14 - 2) = 120 in each of three months, so 360.
        EXPECT_EQ(s.values[1], 3 * 10.0 * 12);
    }
    const TChartPlan trend = PlanTrendChart(r, TReportChartOptions{});
    const auto& series = trend.panes[0].series;
    ASSERT_EQ(series.size(), 13u);
    EXPECT_EQ(series[1].name, "S2");
    EXPECT_EQ(series[1].colour, Palette(2));
    EXPECT_EQ(series[12].colour, SeriesColour(13, false, 0));
    // Palette(1) is what place 13 would get by wrapping round a palette of twelve colours.
    EXPECT_NE(series[12].colour, Palette(1));
}

TEST(ReportChartsTest, APieShowsSharesOrAmountsAndBarsNameTheirPointsOnTheAxis)
{
    const TReportData r = Report(3);
    struct Case {
        int summaryKind;
        bool legend, values;
        bool axes, pieNames, piePercent, showValues;
        QStringList axisLabels;
        int rangeTo;
    } cases[] = {
        {0, true, false, false, true, true, true, {}, 2},
        {0, false, true, false, false, false, true, {}, 2},
        {1, true, true, true, false, false, true, {"S0", "S1", "S2"}, 2},
        {1, true, false, true, false, false, false, {"S0", "S1", "S2"}, 2},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: 10 is a pie with legend and no
        // values, 111 is bars with both.
        SCOPED_TRACE(c.summaryKind * 100 + c.legend * 10 + c.values);
        TReportChartOptions o;
        o.summaryKind = c.summaryKind;
        o.showLegend = c.legend;
        o.showValues = c.values;
        o.decimals = 0;
        const TChartPlan plan = PlanSummaryChart(r, o);
        const TPanePlan& pane = plan.panes.at(0);
        EXPECT_EQ(pane.axes, c.axes);
        EXPECT_EQ(pane.pieNames, c.pieNames);
        EXPECT_EQ(pane.piePercent, c.piePercent);
        EXPECT_EQ(pane.decimals, 0);
        // Holds for the cases that ask for a legend as well: in a summary the option changes what
        // the slices carry, not this flag of the pane.
        EXPECT_FALSE(pane.showLegend);
        EXPECT_EQ(pane.axisLabels, c.axisLabels);
        // The range ends at the index of the last point, so three points give 2 and no points give
        // -1.
        EXPECT_EQ(pane.rangeTo, c.rangeTo);
        const TSeriesPlan& s = pane.series.at(0);
        EXPECT_EQ(s.shape, c.summaryKind == 0 ? TSeriesShape::Pie : TSeriesShape::Bar);
        EXPECT_EQ(s.showValues, c.showValues);
        EXPECT_EQ(s.values, (std::vector<double>{90, 60, 30}));
    }

    // Nothing shown: an empty pie, bars ranging from 0 to -1.
    TReportData none = Report(2);
    for (TTrendData& s : none.Series()) s.shown = 0;
    TReportChartOptions bars;
    bars.summaryKind = 1;
    const TChartPlan empty = PlanSummaryChart(none, bars);
    EXPECT_TRUE(empty.panes[0].series[0].values.empty());
    EXPECT_EQ(empty.panes[0].rangeTo, -1);
}

// A summary draws at most 65 points: beyond that, the shown series left over are gathered into one
// "Other" point, so that the slices share the whole and the bars add up to it.
TEST(ReportChartsTest, ASummaryOfMoreSeriesThanItDrawsGathersTheRestIntoOther)
{
    // Adds up what the plan draws; compared with shownTotal, it shows a series that was lost or
    // counted twice.
    const auto sum = [](const std::vector<double>& values) {
        double total = 0;
        for (double v : values) total += v;
        return total;
    };
    const auto shownTotal = [](const TReportData& r) {
        double total = 0;
        for (const TTrendData& s : r.Series())
            if (s.shown != 0) total += s.amountTotal;
        return total;
    };
    // The limit applies to shown series: 106 with 41 hidden leaves 65, which just fit, while 107
    // leaves 66, so 64 keep their own point and the last two share "Other".
    struct Case {
        const char* what;
        int count;
        int hidden;        // hides S0 .. S(hidden - 1)
        bool ownOther;     // the report has an "Other" series of its own (first, after sorting)
        size_t points;
        bool gathered;     // the last point is "Other" holding the rest
    } cases[] = {
        {"sixty-five series: all drawn", 65, 0, false, 65, false},
        {"106 series", 106, 0, false, 65, true},
        {"hidden series neither drawn nor gathered", 106, 41, false, 65, false},
        {"hidden, one more than fits", 107, 41, false, 65, true},
        {"the report's own Other takes the rest", 106, 0, true, 65, true},
    };
    for (const Case& c : cases) {
        for (int summaryKind : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (summaryKind == 0 ? ", pie" : ", bars"));
            // Built anew for each kind of chart, because the steps below hide series and may add
            // one.
            TReportData r = Report(c.count);
            for (int k = 0; k < c.hidden; ++k) r.Series()[static_cast<size_t>(k)].shown = 0;
            if (c.ownOther) {
                // The total of 7 is smaller than that of any other series, yet this one must sort
                // to the front. It is sorted before it is named, as the name goes to whichever
                // series is first.
                r.AddValue(fsOther, D(2025, 3, 31), 7, 0, false, true);
                r.SortSeries();
                r.Series().front().name = QStringLiteral("Other");
            }
            TReportChartOptions o;
            o.summaryKind = summaryKind;
            const TChartPlan plan = PlanSummaryChart(r, o);
            const TPanePlan& pane = plan.panes.at(0);
            const TSeriesPlan& s = pane.series.at(0);
            ASSERT_EQ(s.values.size(), c.points);
            EXPECT_DOUBLE_EQ(sum(s.values), shownTotal(r)); // every shown series counts once
            EXPECT_EQ(pane.rangeTo, static_cast<int>(c.points) - 1);
            // Exactly one point may bear the name: when the report has its own "Other", the rest
            // joins it instead of forming a second.
            EXPECT_EQ(s.pointNames.count(QStringLiteral("Other")), c.gathered ? 1 : 0);
            if (!c.gathered) continue;
            if (c.ownOther) {
                // S0 .. S63 after the report's Other: 64 of the 106 drawn, 42 gathered into the first point.
                EXPECT_EQ(s.pointNames.front(), "Other");
                EXPECT_EQ(s.pointNames.back(), "S63");
                // S64 to S105 are gathered. Their monthly amounts run from 420 down to 10, so
                // three months give 30 * (42 + ... + 1) = 27090, and the report's own 7 makes
                // 27097.
                EXPECT_DOUBLE_EQ(s.values.front(), 7 + 30.0 * (42 * 43 / 2));
                EXPECT_EQ(s.pointColours.front(), Palette(0));
            } else {
                EXPECT_EQ(s.pointNames.back(), "Other");
                // Point 63 is the last with a series of its own: S63 when nothing is hidden, S104
                // when S0 to S40 are.
                EXPECT_EQ(s.pointNames[63], QStringLiteral("S%1").arg(c.hidden + 63));
                if (summaryKind == 1) {
                    EXPECT_EQ(pane.axisLabels.back(), "Other");
                }
            }
        }
    }

    // A pie has no room below zero: the totals it gathers are those it would draw.
    TReportData refunds = Report(70);
    // Set after sorting, so S69 stays last and falls among the six gathered series, S64 to S69.
    // The other five total 30 * 20 = 600: the pie leaves the refund out and shows 600, the bars
    // include it and show -400.
    refunds.Series().back().amountTotal = -1000;
    TReportChartOptions pie;
    const TChartPlan piePlan = PlanSummaryChart(refunds, pie);
    const TSeriesPlan& slices = piePlan.panes[0].series[0];
    EXPECT_DOUBLE_EQ(slices.values.back(), 30.0 * (2 + 3 + 4 + 5 + 6));
    TReportChartOptions bars;
    bars.summaryKind = 1;
    const TChartPlan barPlan = PlanSummaryChart(refunds, bars);
    const TSeriesPlan& columns = barPlan.panes[0].series[0];
    EXPECT_DOUBLE_EQ(columns.values.back(), 30.0 * (2 + 3 + 4 + 5 + 6) - 1000);
}

TEST(ReportChartsTest, TrendPanesShapesAndValues)
{
    TReportData r = Report(2);
    // S1 has no quantity: its price is 0.
    struct Case {
        const char* what;
        // Stack mode 0 draws side by side, 1 stacked and 2 to 100 %. Lines take no notice of it,
        // which is why the first case sets 2 and still expects a plain line.
        int trendKind, stackMode;
        bool amount, quantity, price;
        TSeriesShape shape;
        int opacity, lineWidth;
        // True in the cases that show more than one pane; a single pane needs no title on top.
        bool titled;
    } cases[] = {
        {"lines, amount only", 0, 2, true, false, false, TSeriesShape::Line, 255, 3, false},
        {"bars side by side, three panes", 1, 0, true, true, true, TSeriesShape::Bar, 220, 0, true},
        {"stacked bars", 1, 1, true, false, true, TSeriesShape::StackedBar, 220, 0, true},
        {"bars to 100 %", 1, 2, false, true, false, TSeriesShape::PercentBar, 220, 0, false},
        {"areas", 2, 0, true, false, false, TSeriesShape::Area, 128, 2, false},
        {"stacked areas", 2, 1, true, false, false, TSeriesShape::StackedArea, 128, 2, false},
        {"areas to 100 %", 2, 2, true, false, false, TSeriesShape::PercentArea, 128, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TReportChartOptions o;
        o.trendKind = c.trendKind;
        o.stackMode = c.stackMode;
        o.showAmount = c.amount;
        o.showQuantity = c.quantity;
        o.showPrice = c.price;
        o.showLegend = true;
        o.zeroBased = true;
        const TChartPlan plan = PlanTrendChart(r, o);
        // Hidden panes keep their place in the plan, so index 0 is always the amount, 1 the
        // quantity and 2 the price.
        ASSERT_EQ(plan.panes.size(), 3u);
        const bool shown[] = {c.amount, c.quantity, c.price};
        for (size_t p = 0; p < 3; ++p) {
            const TPanePlan& pane = plan.panes[p];
            EXPECT_EQ(pane.shown, shown[p]) << p;
            // The title is set even when the pane is hidden, so it is checked before the hidden
            // panes are skipped.
            EXPECT_EQ(pane.title, (QStringList{"Amount", "Quantity", "Price"}[static_cast<qsizetype>(p)]));
            if (!pane.shown) {
                EXPECT_TRUE(pane.series.empty()) << p;
                continue;
            }
            EXPECT_EQ(pane.titleOnTop, c.titled);
            EXPECT_TRUE(pane.showLegend);
            EXPECT_TRUE(pane.zeroBased);
            EXPECT_EQ(pane.axisLabels, (QStringList{"Jan 2025", "Feb 2025", "Mar 2025"}));
            EXPECT_EQ(pane.rangeFrom, 0);
            EXPECT_EQ(pane.rangeTo, 2);
            ASSERT_EQ(pane.series.size(), 2u);
            for (const TSeriesPlan& s : pane.series) {
                EXPECT_EQ(s.shape, c.shape);
                EXPECT_EQ(s.opacity, c.opacity);
                EXPECT_EQ(s.lineWidth, c.lineWidth);
                // A price is a sum of money, so its pane uses the format of amounts.
                EXPECT_EQ(s.format, p == 1 ? TChartValueFormat::Quantity : TChartValueFormat::Amount);
            }
            // Outer index is the pane, inner the series, then one value per month. The first
            // series has quantity 0, so its price is 0 instead of a division by zero; the second
            // has 10 / 1 = 10.
            const std::vector<double> expected[3][2] = {{{20, 20, 20}, {10, 10, 10}},
                                                         {{0, 0, 0}, {1, 1, 1}},
                                                         {{0, 0, 0}, {10, 10, 10}}};
            EXPECT_EQ(pane.series[0].values, expected[p][0]) << p;
            EXPECT_EQ(pane.series[1].values, expected[p][1]) << p;
        }
    }
}

TEST(ReportChartsTest, APaneDrawsAtMostSixtyFiveSeries)
{
    TReportData r = Report(70);
    // Leaves 69 shown series for 65 places. From index 3 on each name is one ahead of its index,
    // so the last one drawn is S65.
    r.Series()[3].shown = 0;
    const TChartPlan plan = PlanTrendChart(r, TReportChartOptions{});
    const auto& series = plan.panes[0].series;
    ASSERT_EQ(series.size(), 65u);
    EXPECT_EQ(series[2].name, "S2");
    EXPECT_EQ(series[3].name, "S4");
    // Unlike a summary, a trend gathers nothing: the last place holds an ordinary series, and S66
    // to S69 are not drawn.
    EXPECT_EQ(series[64].name, "S65");

    // A trend without periods gives panes without points.
    TReportData empty;
    empty.ResetReport(0);
    const TChartPlan nothing = PlanTrendChart(empty, TReportChartOptions{});
    EXPECT_TRUE(nothing.panes[0].series.empty());
    EXPECT_EQ(nothing.panes[0].rangeTo, -1);
}

} // namespace
