// The rules of what a chart shows, without widgets: colours, value texts, value ranges, the staggered
// axis labels, zoom and pan limits and the place of a printed chart.
#include <cmath>
#include <gtest/gtest.h>

#include <QLineF>
#include <algorithm>
#include <numbers>
#include <optional>
#include <random>

#include "foundation/core/FormatSettings.h"
#include "ui/charts/ChartPlan.h"
#include "ui/charts/ValueLabels.h"

using namespace ui;

namespace {

TEST(ChartPalette, HiddenSeriesKeepTheColoursOfTheOthers)
{
    // Colours go by position in the report, shown or not: hiding the second of five leaves the third,
    // fourth and fifth in entries 2, 3 and 4.
    EXPECT_EQ(SeriesColour(2, false, 0), QColor(0xED, 0x56, 0x1B));
    EXPECT_EQ(SeriesColour(3, false, 0), QColor(0xED, 0xEF, 0x00));
    EXPECT_EQ(SeriesColour(4, false, 0), QColor(0x24, 0xCB, 0xE5));
    EXPECT_EQ(SeriesColour(13, false, 0), SeriesColour(13, false, 0x32B450));
    EXPECT_EQ(SeriesColour(0, false, 0), QColor(0x05, 0x8D, 0xC7));
    EXPECT_EQ(SeriesColour(11, false, 0), QColor(0xFE, 0xF8, 0xB0));
    // A series with a colour of its own keeps it wherever it stands.
    EXPECT_EQ(SeriesColour(5, true, 0x32B450), QColor(0x50, 0xB4, 0x32));
}

// Series without colours of their own never share one: the palette's twelve, then colours of their
// own, each of the first 65 (as many as a pane draws) told apart from every other at a glance and
// from the white of the pane, and none repeated among the first five hundred.
TEST(ChartPalette, NoTwoSeriesShareAColour)
{
    const auto apart = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    std::vector<QColor> colours;
    for (size_t i = 0; i < 500; ++i) colours.push_back(SeriesColour(i, false, 0));
    int closest = 1000;
    for (size_t i = 0; i < 65; ++i) {
        EXPECT_GE(apart(colours[i], Qt::white), 60) << i;
        for (size_t j = i + 1; j < 65; ++j) closest = std::min(closest, apart(colours[i], colours[j]));
    }
    EXPECT_GE(closest, 40);
    std::vector<QRgb> values;
    for (const QColor& c : colours) values.push_back(c.rgb());
    std::sort(values.begin(), values.end());
    EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());
}

TEST(ChartValueTexts, FormatsByKind)
{
    Settings::FormatSettings german = Settings::EnglishFormatSettings();
    german.decimalSeparator = u',';
    german.thousandsSeparator = u'.';
    struct Case {
        double value;
        TChartValueFormat format;
        int decimals;
        const char* english;
        const char* withComma;
    } cases[] = {
        {1234.567, TChartValueFormat::Amount, 2, "1234.57", "1234,57"}, // never grouped
        {1234.5, TChartValueFormat::Amount, 0, "1235", "1235"},
        {-20, TChartValueFormat::Amount, 3, "-20.000", "-20,000"},
        {12.345678, TChartValueFormat::Quantity, 2, "12.346", "12,346"},
        {3, TChartValueFormat::Quantity, 2, "3", "3"},
        {123456.7, TChartValueFormat::Quantity, 2, "1.2346E5", "1,2346E5"},
        {33.333, TChartValueFormat::Percent, 2, "33.3", "33,3"},
        {5, TChartValueFormat::Amount, 40, "5.000000000000", "5,000000000000"}, // decimals limited to 12
    };
    for (const Case& c : cases) {
        Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
        EXPECT_EQ(FormatChartValue(c.value, c.format, c.decimals), QString::fromLatin1(c.english)) << c.english;
        Settings::SetCurrentFormatSettings(german);
        EXPECT_EQ(FormatChartValue(c.value, c.format, c.decimals), QString::fromLatin1(c.withComma)) << c.withComma;
    }
    Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
}

TSeriesPlan Series(TSeriesShape shape, std::vector<double> values)
{
    TSeriesPlan s;
    s.shape = shape;
    s.values = std::move(values);
    return s;
}

TEST(ChartStacks, PileBarsBySignAndAreasAsTheyCome)
{
    TPanePlan pane;
    pane.series = {Series(TSeriesShape::StackedBar, {10, -5}), Series(TSeriesShape::StackedBar, {-4, 20}),
                   Series(TSeriesShape::StackedBar, {6, -1}), Series(TSeriesShape::Line, {1, 2})};
    const auto stacks = StackSegments(pane);
    ASSERT_EQ(stacks.size(), 4u);
    EXPECT_EQ(stacks[0].top, (std::vector<double>{10, -5}));
    EXPECT_EQ(stacks[1].bottom, (std::vector<double>{0, 0}));
    EXPECT_EQ(stacks[1].top, (std::vector<double>{-4, 20}));
    EXPECT_EQ(stacks[2].bottom, (std::vector<double>{10, -5}));
    EXPECT_EQ(stacks[2].top, (std::vector<double>{16, -6}));
    EXPECT_TRUE(stacks[3].top.empty()); // a line does not stack

    TPanePlan areas;
    areas.series = {Series(TSeriesShape::PercentArea, {1, 0}), Series(TSeriesShape::PercentArea, {3, 0})};
    const auto shares = StackSegments(areas);
    EXPECT_EQ(shares[0].top, (std::vector<double>{25, 0}));
    EXPECT_EQ(shares[1].bottom, (std::vector<double>{25, 0}));
    EXPECT_EQ(shares[1].top, (std::vector<double>{100, 0}));
}

// Shares of a stack to 100 % end on 100 exactly, whatever the figures (a refund below zero among
// them counts by its size), so that the value axis of such a chart ends on 100 and not a step above
// it for a sum that missed 100 by a rounding.
TEST(ChartStacks, EveryStackOfSharesEndsOnAHundredExactly)
{
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> cents(1, 500000), count(1, 8), days(1, 40);
    int checked = 0;
    for (int n = 0; n < 2000; ++n) {
        for (const TSeriesShape shape : {TSeriesShape::PercentBar, TSeriesShape::PercentArea}) {
            TPanePlan pane;
            const int points = days(random);
            for (int k = count(random); k > 0; --k) {
                std::vector<double> values;
                for (int i = 0; i < points; ++i) {
                    const int roll = static_cast<int>(random() % 6);
                    values.push_back((roll == 0 ? 0 : roll == 1 ? -cents(random) : cents(random)) / 100.0);
                }
                pane.series.push_back(Series(shape, std::move(values)));
            }
            const auto stacks = StackSegments(pane);
            bool any = false;
            for (size_t i = 0; i < static_cast<size_t>(points); ++i) {
                double top = 0;
                for (const TStackSegments& stack : stacks) {
                    top = std::max(top, stack.top[i]);
                    EXPECT_GE(std::min(stack.bottom[i], stack.top[i]), 0.0) << "pane " << n << ", point " << i;
                }
                if (top > 0) {
                    EXPECT_EQ(top, 100.0) << "pane " << n << ", point " << i;
                    ++checked;
                    any = true;
                }
            }
            if (any) {
                EXPECT_EQ(PaneValueRange(pane).max, 100.0) << "pane " << n;
                EXPECT_EQ(PaneValueRange(pane).min, 0.0) << "pane " << n;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST(ChartValueRange, CoversWhatThePaneDraws)
{
    struct Case {
        const char* what;
        std::vector<TSeriesPlan> series;
        bool zeroBased;
        double min, max;
    } cases[] = {
        {"lines keep their own range", {Series(TSeriesShape::Line, {120, 180})}, false, 120, 180},
        {"zero-based lines include 0", {Series(TSeriesShape::Line, {120, 180})}, true, 0, 200},
        {"bars grow from 0", {Series(TSeriesShape::Bar, {-30, 70})}, false, -40, 80},
        {"stacks count summed", {Series(TSeriesShape::StackedBar, {60, 10}), Series(TSeriesShape::StackedBar, {30, 10})}, true, 0, 100},
        {"percent stacks run to 100", {Series(TSeriesShape::PercentBar, {1, 2}), Series(TSeriesShape::PercentBar, {3, 0})}, false, 0, 100},
        {"an empty pane", {}, false, 0, 1},
        {"one value", {Series(TSeriesShape::Line, {5, 5})}, false, 4.4, 5.6},
    };
    for (const Case& c : cases) {
        TPanePlan pane;
        pane.series = c.series;
        pane.zeroBased = c.zeroBased;
        const TValueRange range = PaneValueRange(pane);
        EXPECT_DOUBLE_EQ(range.min, c.min) << c.what;
        EXPECT_DOUBLE_EQ(range.max, c.max) << c.what;
        EXPECT_GE(range.tickCount, 2) << c.what;
    }
    // Values that are not numbers stay out of the range.
    const TValueRange nan = RoundValueRange(std::nan(""), 3, false);
    EXPECT_TRUE(std::isfinite(nan.min) && std::isfinite(nan.max));
    EXPECT_EQ(RoundValueRange(0, 0.25, true).decimals, 2);
}

// The value axis writes its labels with the decimals its step needs: a step of 2,500 or 25 reads
// "2500", "25", not "2500.0"; one of 2.5 or 0.25 shows the digit its 5 needs.
TEST(ChartValueRange, AxisLabelsCarryTheDecimalsOfTheirStep)
{
    const struct {
        double high;
        double step;
        int decimals;
    } cases[] = {
        {12500, 2500, 0}, {125, 25, 0}, {5000, 1000, 0}, {12.5, 2.5, 1}, {1.25, 0.25, 2}, {2.5, 0.5, 1}, {0.125, 0.025, 3},
    };
    for (const auto& c : cases) {
        const TValueRange range = RoundValueRange(0, c.high, true, 5);
        EXPECT_DOUBLE_EQ((range.max - range.min) / (range.tickCount - 1), c.step) << c.high;
        EXPECT_EQ(range.decimals, c.decimals) << c.high;
    }
}

TEST(ChartValueRange, AShortPlotTakesFewerSteps)
{
    // Each step at least two lines of text high, one to five of them.
    struct Case {
        double plotHeight, lineHeight;
        int intervals;
    } cases[] = {{400, 15, 5}, {150, 15, 5}, {100, 15, 3}, {45, 15, 1}, {10, 15, 1}, {0, 15, 1}, {300, 0, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(ValueAxisIntervals(c.plotHeight, c.lineHeight), c.intervals) << c.plotHeight << " " << c.lineHeight;

    // Fewer steps make each one wider: 0 to 120 in five steps of 25, or in one of 200.
    const TValueRange usual = RoundValueRange(0, 120, true);
    EXPECT_EQ(usual.tickCount, 6);
    EXPECT_DOUBLE_EQ(usual.max, 125);
    const TValueRange one = RoundValueRange(0, 120, true, 1);
    EXPECT_EQ(one.tickCount, 2);
    EXPECT_DOUBLE_EQ(one.max, 200);
    EXPECT_EQ(RoundValueRange(0, 120, true, 0).tickCount, 2); // never below one step
}

TEST(ChartAxisLabels, AlternateBetweenTwoRowsAndNeverOverlap)
{
    // Index parity picks the row: even 6 under the axis, odd 20 under it, each label centred.
    const auto places = PlaceAxisLabels(3, {100, 150, 200, 250}, {40, 40, 40, 40}, 500, 0, 1000);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].index, 3);
    EXPECT_DOUBLE_EQ(places[0].tickBottom, 520);
    EXPECT_DOUBLE_EQ(places[1].tickBottom, 506);
    EXPECT_DOUBLE_EQ(places[1].textTop, 506);
    EXPECT_DOUBLE_EQ(places[1].textLeft, 130);

    // Crowded labels: the last is kept; of the others, one that would touch the one before it in its
    // row or the last one is left out, and so is one whose tick would run through a label of the near
    // row (1's through 0's, 4's text over 5's tick).
    const auto crowded = PlaceAxisLabels(0, {100, 110, 120, 130, 140, 150}, {30, 30, 30, 30, 30, 30}, 0, 0, 1000);
    std::vector<int> indexes;
    for (const auto& place : crowded)
        indexes.push_back(place.index);
    EXPECT_EQ(indexes, (std::vector<int>{0, 5}));
}

// A label at either end that would leave the pane is moved in as far as it needs, its tick staying at
// its point: the last period is named as the first is ("December 2026" beside the pane's edge). Only
// a label wider than the pane is left out; the labels before a moved last one give way to it.
TEST(ChartAxisLabels, TheLabelsAtTheEndsAreMovedInNotLeftOut)
{
    struct Case {
        const char* what;
        std::vector<double> xs, widths;
        std::vector<int> indexes;    // placed
        std::vector<double> lefts;   // their texts' left ends
    } cases[] = {
        {"the first, beside the value axis", {5, 60}, {40, 20}, {0, 1}, {0, 50}},
        {"the last, beside the pane's edge", {900, 985}, {40, 96}, {0, 1}, {880, 904}},
        {"one period, its label wide", {400}, {990}, {0}, {0}},
        {"one period, its label wider than the pane", {500}, {1001}, {}, {}},
        // 3's text would run into the last label of its row, moved in, and 5's tick through 4's text.
        {"the last before its neighbours", {700, 760, 820, 880, 940, 960}, {50, 50, 50, 50, 50, 120},
         {0, 1, 2, 5}, {675, 735, 795, 880}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto places = PlaceAxisLabels(0, c.xs, c.widths, 300, 0, 1000);
        std::vector<int> indexes;
        std::vector<double> lefts;
        for (const TAxisLabelPlace& place : places) {
            indexes.push_back(place.index);
            lefts.push_back(place.textLeft);
            const auto i = static_cast<size_t>(place.index);
            EXPECT_DOUBLE_EQ(place.x, c.xs[i]); // the tick at its point
            EXPECT_GE(place.textLeft, 0);
            EXPECT_LE(place.textLeft + c.widths[i], 1000);
            EXPECT_TRUE(place.textLeft <= place.x && place.x <= place.textLeft + c.widths[i]); // over its tick
        }
        EXPECT_EQ(indexes, c.indexes);
        EXPECT_EQ(lefts, c.lefts);
    }
}

// The days of a year along an axis, 3.2 to 17 pixels a day, their numbers 7 pixels a digit: the tick of a
// label of the far row runs down through the near row, and never through a number written there nor
// within 2 pixels of one.
TEST(ChartAxisLabels, NoTickRunsThroughALabel)
{
    for (const double step : {3.2, 3.7, 5.3, 6.0, 7.9, 9.5, 11.3, 17.0}) {
        std::vector<double> xs, widths;
        for (int d = 0; d < 365; ++d) {
            const int day = d % 31 + 1;
            xs.push_back(40 + step * d);
            widths.push_back(day < 10 ? 7 : 14);
        }
        const auto places = PlaceAxisLabels(0, xs, widths, 300, 0, 40 + step * 365);
        ASSERT_GT(places.size(), 10u) << step;
        for (const TAxisLabelPlace& tick : places)
            for (const TAxisLabelPlace& label : places) {
                if (&tick == &label || label.tickBottom >= tick.tickBottom) continue; // a tick ends at its own row
                const double left = label.textLeft, right = left + widths[static_cast<size_t>(label.index)];
                EXPECT_FALSE(tick.x > left - 2 && tick.x < right + 2)
                    << "the tick of day " << tick.index << " runs through day " << label.index << " (step " << step << ")";
            }
    }
}

// A pane's own legend: in one row, centred, where every name fits whole; else in columns as wide as
// the widest name, row by row; more and narrower columns (names cut to them) where the rows would
// take more than their share of the pane, down to columns of three lines for a name, then more rows.
TEST(ChartLegend, OneRowOrColumnsTheNamesCutWhereTheyMust)
{
    struct Case {
        const char* what;
        std::vector<double> names;
        int maxRows;
        int rows;             // that the legend takes
        int columns;          // entries in its first row
        double textRoom;      // for each name (where less than the name, it is cut)
    } cases[] = {
        {"two names in one row", {50, 60}, 5, 1, 2, 0},
        {"ten names in three columns", std::vector<double>(10, 100), 5, 4, 3, 100},
        {"ten names in two rows", std::vector<double>(10, 100), 2, 2, 5, 412.0 / 5 - 12 - 9 - 4},
        {"thirty names, columns of three lines at the narrowest", std::vector<double>(30, 100), 1, 6, 5, 412.0 / 5 - 12 - 9 - 4},
        {"one name wider than the legend", {700}, 3, 1, 1, 400 - 9 - 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto places = PlaceLegend(c.names, 15, 20, 10, 400, c.maxRows);
        ASSERT_EQ(places.size(), c.names.size());
        EXPECT_DOUBLE_EQ(LegendHeight(places, 10), 15.0 * c.rows);
        EXPECT_EQ(std::count_if(places.begin(), places.end(), [](const TLegendPlace& p) { return p.text.top() == 10; }), c.columns);
        for (size_t i = 0; i < places.size(); ++i) {
            const TLegendPlace& p = places[i];
            EXPECT_GE(p.marker.left(), 20 - 1e-9);
            EXPECT_LE(p.text.right(), 420 + 1e-9);
            EXPECT_LT(p.marker.right(), p.text.left());
            EXPECT_TRUE(p.text.contains(QPointF(p.text.left(), p.marker.center().y()))); // level with its square
            EXPECT_DOUBLE_EQ(p.text.width(), c.textRoom > 0 ? std::min(c.names[i], c.textRoom) : c.names[i]);
            for (size_t j = i + 1; j < places.size(); ++j)
                EXPECT_FALSE(p.text.united(p.marker).intersects(places[j].text.united(places[j].marker))) << i << " " << j;
        }
        if (c.rows == 1 && c.columns == static_cast<int>(c.names.size())) {
            // Centred: as much room on either side.
            EXPECT_NEAR(places.front().marker.left() - 20, 420 - places.back().text.right(), 1e-9);
        }
    }
    EXPECT_TRUE(PlaceLegend({}, 15, 0, 0, 400, 3).empty());
}

TEST(ChartValueLabels, WriteShownValuesWhereTheyStand)
{
    TPanePlan pane;
    pane.decimals = 0;
    pane.barWidth = 0.8;
    TSeriesPlan a = Series(TSeriesShape::Bar, {10, 20});
    TSeriesPlan b = Series(TSeriesShape::Bar, {30, 40});
    a.showValues = b.showValues = true;
    pane.series = {a, b};
    const auto sideBySide = PaneValueLabels(pane);
    ASSERT_EQ(sideBySide.size(), 4u);
    EXPECT_DOUBLE_EQ(sideBySide[0].x, -0.2); // the first of two bars in its index
    EXPECT_DOUBLE_EQ(sideBySide[2].x, 0.2);
    EXPECT_EQ(sideBySide[3].text, QStringLiteral("40"));

    // Stacks: values centred in their segment, zeros left out, totals above the stack.
    TPanePlan budget;
    budget.decimals = 2;
    budget.valueTotals = true;
    TSeriesPlan reached = Series(TSeriesShape::StackedBar, {100, 60});
    TSeriesPlan excess = Series(TSeriesShape::StackedBar, {20, 0});
    excess.showValues = true;
    TSeriesPlan rest = Series(TSeriesShape::StackedBar, {0, 40});
    budget.series = {reached, excess, rest};
    const auto labels = PaneValueLabels(budget);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_TRUE(labels[0].centred);
    EXPECT_DOUBLE_EQ(labels[0].y, 110);
    EXPECT_EQ(labels[0].text, QStringLiteral("20.00"));
    EXPECT_EQ(labels[1].text, QStringLiteral("120.00"));
    EXPECT_EQ(labels[2].text, QStringLiteral("100.00"));
    EXPECT_DOUBLE_EQ(labels[2].y, 100);
    // A part left out of the totals still lifts the total above it.
    budget.series[2].inTotals = false;
    const auto reachedOnly = PaneValueLabels(budget);
    EXPECT_EQ(reachedOnly[2].text, QStringLiteral("60.00"));
    EXPECT_DOUBLE_EQ(reachedOnly[2].y, 100);
}

// A stack's total belongs to its bar: over the highest segment, or, where the stack is drawn wholly
// below zero, under the lowest one.
TEST(ChartValueLabels, AStackTotalStandsOverItsStackOrUnderAStackBelowZero)
{
    struct Case {
        const char* what;
        double first, second; // the two segments of the stack, from the first series
        double y;
        bool below;
        int bar; // of PaneBars: the first series' bar, then the second's
    } cases[] = {
        {"above zero", 10, 20, 30, false, 1},
        {"wholly below zero", -30, -20, -50, true, 1},
        {"below zero on a zero", 0, -20, -20, true, 1},
        {"below zero under a figure", -30, 0, -30, true, 0},
        {"a negative total over a part above zero", 10, -50, 10, false, 0},
        {"zeros", 0, 0, 0, false, 1},
    };
    for (const Case& c : cases) {
        TPanePlan pane;
        pane.decimals = 0;
        pane.valueTotals = true;
        pane.series = {Series(TSeriesShape::StackedBar, {c.first}), Series(TSeriesShape::StackedBar, {c.second})};
        const auto labels = PaneValueLabels(pane);
        ASSERT_EQ(labels.size(), 1u) << c.what;
        EXPECT_EQ(labels[0].text, FormatChartValue(c.first + c.second, TChartValueFormat::Amount, 0)) << c.what;
        EXPECT_DOUBLE_EQ(labels[0].y, c.y) << c.what;
        EXPECT_EQ(labels[0].below, c.below) << c.what;
        EXPECT_EQ(labels[0].bar, c.bar) << c.what;
        EXPECT_FALSE(labels[0].centred) << c.what;
    }
}

TEST(ChartPieLabels, EverySliceWhoseLabelFitsAroundThePieIsLabelled)
{
    // Labels 20 high on arms that end 100 from the centre (a pie of 85, arms of 15), as wide as
    // given (none given: endless).
    struct Case {
        const char* what;
        std::vector<double> values;
        std::vector<double> widths;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {"two halves: one label each side", {1, 1}, {}, {true, true}},
        {"a quarter each: all four fit", {1, 1, 1, 1}, {}, {true, true, true, true}},
        // The small slices end near the top, on the left, where their first places would cover one
        // another: the others stand beyond them, or on the other side of their arms, over the top.
        {"small slices at the end", {90, 4, 3, 2, 1}, {}, {true, true, true, true, true}},
        {"small slices at the end, short labels", {90, 4, 3, 2, 1}, {40, 40, 40, 40, 40}, {true, true, true, true, true}},
        {"short labels near the top, on the right", {2, 15.44, 82.56}, {40, 40, 40}, {true, true, true}},
        {"short labels near the top, on the left", {82.56, 15.44, 2}, {40, 40, 40}, {true, true, true}},
        {"longer ones there", {2, 15.44, 82.56}, {60, 60, 60}, {true, true, true}},
        // A month's expenses by category and income by account: the slices nearest the top too.
        {"expenses by category", {1650.79, 508.04, 346.73, 61.83, 54.9, 35, 19.84}, {100, 130, 105, 105, 105, 100, 95},
         {true, true, true, true, true, true, true}},
        {"income by account", {7300, 330, 200}, {110, 100, 95}, {true, true, true}},
        {"slices of no size write nothing", {5, 0, -3, std::nan(""), 5}, {}, {true, false, false, false, true}},
        {"nothing to share", {0, 0}, {}, {false, false}},
        {"no slices", {}, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PieLabelsShown(c.values, c.widths, 85, 15, 20), c.shown) << c.what;
}

// A large slice and forty small ones, labels 40 wide and 20 high, on a pane of 500 x 300 around a pie
// of 85 with arms of 15: no label covers another or an arm, each stays on the pane, each arm leaves its
// own slice's edge in its middle and ends where its label's line begins, and a label moved from its
// first place keeps off the pie. Not all forty fit among their arms; the large slice keeps its first
// place.
TEST(ChartPieLabels, PlacedLabelsCoverNothingAndStayOnThePane)
{
    std::vector<double> values(40, 1.0);
    values.insert(values.begin(), 200.0);
    const std::vector<double> widths(values.size(), 40.0);
    const QRectF room(-250, -150, 500, 300);
    const auto places = PlacePieLabels(values, widths, 85, 15, 20, room);
    ASSERT_EQ(places.size(), values.size());
    ASSERT_TRUE(places[0]);
    EXPECT_EQ(places[0]->anchor, places[0]->bend);
    size_t count = 0;
    double before = 0;
    const double whole = 240;
    std::vector<std::pair<QLineF, size_t>> arms;
    for (size_t i = 0; i < places.size(); ++i) {
        const double middle = 2 * std::numbers::pi * (before + values[i] / 2) / whole;
        before += values[i];
        if (!places[i]) continue;
        ++count;
        const TPieLabelPlace& p = *places[i];
        EXPECT_NEAR(p.edge.x(), std::sin(middle) * 85, 1e-9) << i;
        EXPECT_NEAR(p.edge.y(), -std::cos(middle) * 85, 1e-9) << i;
        EXPECT_NEAR(std::hypot(p.bend.x() - p.edge.x(), p.bend.y() - p.edge.y()), 15, 1e-9) << i;
        EXPECT_TRUE(p.anchor.x() == p.box.left() || p.anchor.x() == p.box.right()) << i;
        EXPECT_DOUBLE_EQ(p.anchor.y(), p.box.bottom()) << i;
        EXPECT_DOUBLE_EQ(p.box.width(), 40) << i;
        EXPECT_DOUBLE_EQ(p.box.height(), 20) << i;
        EXPECT_TRUE(room.contains(p.box)) << i;
        if (p.anchor != p.bend) {
            const double nearX = std::clamp(0.0, p.box.left(), p.box.right());
            const double nearY = std::clamp(0.0, p.box.top(), p.box.bottom());
            EXPECT_GE(std::hypot(nearX, nearY), 85) << i;
        }
        arms.emplace_back(QLineF(p.edge, p.bend), i);
        arms.emplace_back(QLineF(p.bend, p.anchor), i);
    }
    EXPECT_GT(count, 5u);
    EXPECT_LT(count, values.size());
    const auto inside = [](const QLineF& line, const QRectF& box) {
        // Samples along the arm, its ends excluded: no point of it lies inside another's label.
        for (int k = 1; k < 100; ++k)
            if (box.adjusted(0.01, 0.01, -0.01, -0.01).contains(line.pointAt(k / 100.0))) return true;
        return false;
    };
    for (size_t i = 0; i < places.size(); ++i) {
        if (!places[i]) continue;
        for (size_t j = i + 1; j < places.size(); ++j)
            if (places[j]) {
                EXPECT_FALSE(places[i]->box.intersects(places[j]->box)) << i << " " << j;
            }
        for (const auto& [arm, owner] : arms)
            if (owner != i) {
                EXPECT_FALSE(inside(arm, places[i]->box)) << i << " covers the arm of " << owner;
            }
    }
}

// Over many generated pies (a few large slices and many small ones, labels of many widths, panes
// of many sizes): no label covers another, and no arm runs through a label, its own label's neither.
TEST(ChartPieLabels, NoArmRunsThroughALabelOverManyGeneratedPies)
{
    std::mt19937 random(20261218);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    int placedCount = 0, movedCount = 0;
    for (int n = 0; n < 300; ++n) {
        SCOPED_TRACE(n);
        const int slices = std::uniform_int_distribution<int>(2, 40)(random);
        std::vector<double> values, widths;
        for (int i = 0; i < slices; ++i) {
            values.push_back(std::exp(uniform(std::log(0.2), std::log(500))));
            widths.push_back(uniform(25, 220));
        }
        const double radius = uniform(60, 250), arm = radius * 0.15;
        const double halfWidth = radius + uniform(60, 400), halfHeight = radius + uniform(30, 150);
        const QRectF room(-halfWidth, -halfHeight, 2 * halfWidth, 2 * halfHeight);
        const auto places = PlacePieLabels(values, widths, radius, arm, 17, room);
        const auto inside = [](const QLineF& line, const QRectF& box) {
            for (int k = 1; k < 200; ++k)
                if (box.adjusted(0.01, 0.01, -0.01, -0.01).contains(line.pointAt(k / 200.0))) return true;
            return false;
        };
        for (size_t i = 0; i < places.size(); ++i) {
            if (!places[i]) continue;
            ++placedCount;
            movedCount += places[i]->anchor != places[i]->bend ? 1 : 0;
            for (size_t j = 0; j < places.size(); ++j) {
                if (!places[j]) continue;
                if (j > i) {
                    EXPECT_FALSE(places[i]->box.intersects(places[j]->box)) << i << " " << j;
                }
                for (const QLineF& armLine : {QLineF(places[j]->edge, places[j]->bend), QLineF(places[j]->bend, places[j]->anchor)})
                    EXPECT_FALSE(inside(armLine, places[i]->box)) << "the arm of " << j << " runs through the label of " << i;
            }
        }
        if (HasFailure()) return;
    }
    EXPECT_GT(placedCount, 2000);
    EXPECT_GT(movedCount, 200);
}

// A label that has no room anywhere around the pie is left out: a pane hardly larger than the pie.
// A pie's last quarter, its arm ending 79 pixels from the room's left side: its label of 120 pixels
// stands whole where it fits around the pie (nearer the top), and is cut at the room's side (as far
// as it may be cut) only where it fits whole nowhere.
TEST(ChartPieLabels, ALabelIsCutOnlyWhereItFitsWholeNowhere)
{
    const double armEnd = 100 * std::sin(315 * std::numbers::pi / 180); // about -70.7
    struct Case {
        const char* what;
        double width;    // of the quarter's label
        double expected; // the width it takes
    } cases[] = {
        {"whole elsewhere", 120, 120},
        {"wider than the room", 400, armEnd + 150},
    };
    const QRectF room(-150, -150, 300, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto places = PlacePieLabels({75, 25}, {40, c.width}, 85, 15, 20, room, {40, 60});
        ASSERT_TRUE(places[1].has_value());
        EXPECT_NEAR(places[1]->box.width(), c.expected, 1e-6);
        EXPECT_TRUE(room.contains(places[1]->box));
        EXPECT_TRUE(places[0].has_value() && places[0]->box.width() == 40);
    }
}

TEST(ChartPieLabels, ALabelWithNoRoomAnywhereIsLeftOut)
{
    const auto places = PlacePieLabels({90, 4, 3, 2, 1}, {40, 40, 40, 40, 40}, 85, 15, 20, QRectF(-110, -125, 220, 235));
    std::vector<bool> shown;
    for (const auto& place : places) shown.push_back(place.has_value());
    EXPECT_TRUE(shown[0]);
    EXPECT_LT(std::count(shown.begin(), shown.end(), true), 5);
}

// Labels 40 wide and 10 high placed in a room from (0, 0) to (200, 100), 2 pixels kept between them.
TEST(ChartValueLabels, APlacedLabelStaysWholeInsideItsRoomAndAClosingFigureComesFirst)
{
    using Box = std::optional<QRectF>;
    const QRectF room(0, 0, 200, 100);
    struct Case {
        const char* what;
        std::vector<QRectF> boxes;
        std::vector<bool> last;
        std::vector<Box> placed;
    } cases[] = {
        {"inside: where it stands", {QRectF(50, 40, 40, 10)}, {false}, {QRectF(50, 40, 40, 10)}},
        {"across the left edge: moved in", {QRectF(-15, 40, 40, 10)}, {false}, {QRectF(0, 40, 40, 10)}},
        {"across the right edge: moved in", {QRectF(175, 40, 40, 10)}, {false}, {QRectF(160, 40, 40, 10)}},
        {"above the room: moved down", {QRectF(50, -4, 40, 10)}, {false}, {QRectF(50, 0, 40, 10)}},
        {"wider than the room: left out", {QRectF(-10, 40, 220, 10)}, {false}, {std::nullopt}},
        // Four in a row, each running into the next: the first and third are written where they
        // stand, the second under its point, the fourth beside it (its point under its left end)...
        {"a row", {QRectF(0, 40, 40, 10), QRectF(30, 40, 40, 10), QRectF(60, 40, 40, 10), QRectF(90, 40, 40, 10)},
         {false, false, false, false},
         {QRectF(0, 40, 40, 10), QRectF(30, 54, 40, 10), QRectF(60, 40, 40, 10), QRectF(110, 40, 40, 10)}},
        // ...unless the last one closes its series: it is written where it stands, and the one
        // before it gives way: beside its point it would stand over the closing figure's point (read
        // as that one's), and level with it there is no room, so it is left out.
        {"a row ending in a closing figure",
         {QRectF(0, 40, 40, 10), QRectF(30, 40, 40, 10), QRectF(60, 40, 40, 10), QRectF(90, 40, 40, 10)},
         {false, false, false, true},
         {QRectF(0, 40, 40, 10), QRectF(30, 54, 40, 10), std::nullopt, QRectF(90, 40, 40, 10)}},
        {"none", {}, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<TValueLabel> labels(c.boxes.size());
        std::vector<QPointF> points;
        for (size_t i = 0; i < labels.size(); ++i) {
            labels[i].last = c.last[i];
            labels[i].index = static_cast<int>(i);
            points.emplace_back(c.boxes[i].center().x(), c.boxes[i].bottom() + 2);
        }
        EXPECT_EQ(PlaceValueLabels(labels, c.boxes, points, room, 2), c.placed) << c.what;
    }
    // The last label of each series, as the pane's labels are made.
    TPanePlan pane;
    TSeriesPlan a = Series(TSeriesShape::Line, {1, 2, std::nan("")});
    TSeriesPlan b = Series(TSeriesShape::Line, {3, 4});
    a.showValues = b.showValues = true;
    pane.series = {a, b};
    std::vector<bool> last;
    for (const TValueLabel& label : PaneValueLabels(pane)) last.push_back(label.last);
    EXPECT_EQ(last, (std::vector<bool>{false, true, false, true}));
}

// Days of three series on one line chart, a day 60 pixels apart and 0.1 pixel an amount up from
// 300, labels 40 wide and 16 high: each day's zeros stand just under the day's figures. Every figure
// that has room is written; 140.00 runs into 250.00 on its day and stands under its point. A zero is written
// only where it keeps off every figure's place, written or not, so that it is never read as one, and
// never on a day that has a figure; the closing figure of a series still comes first.
TEST(ChartValueLabels, AZeroNeverTakesTheRoomOfAFigure)
{
    TPanePlan pane;
    TSeriesPlan home = Series(TSeriesShape::Line, {49.5, 0, 1450, 0, 0, 0});
    TSeriesPlan food = Series(TSeriesShape::Line, {0, 112.35, 0, 250, 0, 0});
    TSeriesPlan fun = Series(TSeriesShape::Line, {0, 0, 0, 140, 101.6, 0});
    home.showValues = food.showValues = fun.showValues = true;
    pane.series = {home, food, fun};
    const std::vector<TValueLabel> labels = PaneValueLabels(pane);
    std::vector<QRectF> boxes;
    std::vector<QPointF> points;
    for (const TValueLabel& label : labels) {
        boxes.emplace_back(label.x * 60 + 10, 300 - label.y * 0.1 - 18, 40, 16);
        points.emplace_back(label.x * 60 + 30, 300 - label.y * 0.1);
    }
    const auto placed = PlaceValueLabels(labels, boxes, points, QRectF(0, 0, 400, 320), 2);
    std::vector<QString> written;
    std::vector<int> zeroDays;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].text == QStringLiteral("0.00")) {
            if (!placed[i]) continue;
            zeroDays.push_back(labels[i].index);
            for (size_t j = 0; j < labels.size(); ++j) {
                if (labels[j].text == QStringLiteral("0.00")) continue;
                EXPECT_FALSE(placed[i]->adjusted(-2, -2, 2, 2).intersects(boxes[j])) << i << " " << j;
            }
            continue;
        }
        if (placed[i]) written.push_back(labels[i].text);
    }
    EXPECT_EQ(written, (std::vector<QString>{"49.50", "1450.00", "112.35", "250.00", "140.00", "101.60"}));
    // Every day but the last has a figure: one zero there, for the three series.
    EXPECT_EQ(zeroDays, std::vector<int>{5});
}

// Two series of four days on a line chart, a day 30 pixels apart and 0.1 pixel an amount up from 300,
// labels 40 wide and 16 high just above their points, in a room of 400 x 320. A figure whose place
// over its point is taken (by a larger figure's label, or standing at the point of a larger figure of
// its day) is written elsewhere by its point, and still keeps the zeros of the days beside it off the
// place over its point, where they would be read as it.
TEST(ChartValueLabels, AFigureLeftOutKeepsTheZerosOffItsRoom)
{
    struct Case {
        const char* what;
        std::vector<double> first, second;
        std::vector<std::string> written; // text@index
    } cases[] = {
        {"its room taken by a larger figure's label the day before", {0, 280, 0, 0}, {0, 0, 140, 0},
         {"0.00@0", "280.00@1", "140.00@2"}},
        {"standing at a larger figure's point of its day", {0, 280, 0, 0}, {0, 100, 0, 0}, {"280.00@1", "0.00@3", "100.00@1"}},
    };
    for (const Case& c : cases) {
        TPanePlan pane;
        TSeriesPlan first = Series(TSeriesShape::Line, c.first);
        TSeriesPlan second = Series(TSeriesShape::Line, c.second);
        first.showValues = second.showValues = true;
        pane.series = {first, second};
        const std::vector<TValueLabel> labels = PaneValueLabels(pane);
        std::vector<QRectF> boxes;
        std::vector<QPointF> points;
        for (const TValueLabel& label : labels) {
            boxes.emplace_back(label.x * 30 - 5, 300 - label.y * 0.1 - 18, 40, 16);
            points.emplace_back(label.x * 30 + 15, 300 - label.y * 0.1);
        }
        const auto placed = PlaceValueLabels(labels, boxes, points, QRectF(0, 0, 400, 320), 2);
        std::vector<std::string> written;
        for (size_t i = 0; i < labels.size(); ++i)
            if (placed[i]) written.push_back(labels[i].text.toStdString() + "@" + std::to_string(labels[i].index));
        EXPECT_EQ(written, c.written) << c.what;
    }
}

// The same days: a line crosses the place over 140.00, which stands level with its point to the left
// instead (beside its point, over it, it would stand over the day before's point). The zero of the
// next day would stand in the place over the figure's point, where it would be read as the figure: it
// keeps off; the last day's is written (the one before it is too close).
TEST(ChartValueLabels, AZeroKeepsOffThePlaceOverAFiguresPoint)
{
    TPanePlan pane;
    TSeriesPlan first = Series(TSeriesShape::Line, {0, 0, 140, 0, 0, 0});
    first.showValues = true;
    pane.series = {first};
    const std::vector<TValueLabel> labels = PaneValueLabels(pane);
    std::vector<QRectF> boxes;
    std::vector<QPointF> points;
    for (const TValueLabel& label : labels) {
        boxes.emplace_back(label.x * 30 - 5, 300 - label.y * 0.1 - 18, 40, 16);
        points.emplace_back(label.x * 30 + 15, 300 - label.y * 0.1);
    }
    TLabelObstacles obstacles;
    obstacles.lines.emplace_back(85, 250, 85, 290);
    const auto placed = PlaceValueLabels(labels, boxes, points, QRectF(0, 0, 400, 320), 2, obstacles);
    std::vector<std::string> written;
    for (size_t i = 0; i < labels.size(); ++i)
        if (placed[i]) written.push_back(labels[i].text.toStdString() + "@" + std::to_string(labels[i].index));
    EXPECT_EQ(written, (std::vector<std::string>{"140.00@2", "0.00@5"}));
    EXPECT_EQ(placed[2], QRectF(33, 278, 40, 16)); // level with its point
}

// Labels 40 wide and 16 high standing 2 pixels above their points, in a room of 400 x 320, 2 pixels
// kept between them: a label is written only where it is read as its own point's, over its point, or,
// where a larger figure took that place, under it or beside it.
TEST(ChartValueLabels, ALabelStandsOnlyAtItsOwnPoint)
{
    struct Point {
        const char* text;
        int index;
        double x, y; // of the point, in pixels
        bool last = false;
        std::optional<QRectF> elsewhere = {}; // where it is written, away from the place over its point
    };
    struct Case {
        const char* what;
        std::vector<Point> points; // in the order of the pane's series
        std::vector<QString> written;
    } cases[] = {
        // One split of a day: Home 60.00 (its series first, with the month's rent) 9 pixels under
        // Food 120.00. Too close for both over their points: the upper keeps the place over its
        // point, not the first series; the lower stands under its own.
        {"two figures of a day, the lower one first",
         {{"1450.00", 0, 30, 80}, {"60.00", 4, 270, 291, false, QRectF(250, 293, 40, 16)}, {"120.00", 4, 270, 282}},
         {"1450.00", "60.00", "120.00"}},
        // The peak of a day beside a lower figure of the day before: the peak keeps its place, the
        // lower figure stands beside its point, left of the peak's label.
        {"a peak beside a lower figure the day before",
         {{"39.41", 3, 210, 294, false, QRectF(170, 276, 40, 16)}, {"136.14", 4, 250, 280}},
         {"39.41", "136.14"}},
        // The upper figure of a day runs into a higher one of the day before, the lower one would
        // stand at its point, where it would be read as its figure: the upper stands beside its
        // point, the lower under its own.
        {"a figure that would stand at another's point",
         {{"200.00", 0, 20, 100},
          {"50.00", 1, 60, 120, false, QRectF(40, 122, 40, 16)},
          {"80.00", 1, 60, 104, false, QRectF(60, 86, 40, 16)}},
         {"200.00", "50.00", "80.00"}},
        // Figures far apart on one day both keep theirs.
        {"two figures of a day far apart", {{"900.00", 2, 150, 200}, {"30.00", 2, 150, 297}}, {"900.00", "30.00"}},
        // Zeros: never on a day with a figure, even one far above them; on a day without, one of them.
        {"zeros of a day with a figure and of one without",
         {{"136.14", 4, 250, 180}, {"0.00", 4, 250, 300}, {"0.00", 5, 310, 300}, {"0.00", 5, 310, 300}},
         {"136.14", "0.00"}},
    };
    for (const Case& c : cases) {
        std::vector<TValueLabel> labels;
        std::vector<QRectF> boxes;
        std::vector<QPointF> points;
        for (const Point& p : c.points) {
            TValueLabel label;
            label.text = QString::fromLatin1(p.text);
            label.index = p.index;
            label.last = p.last;
            label.zero = label.text == QStringLiteral("0.00");
            labels.push_back(label);
            boxes.emplace_back(p.x - 20, p.y - 18, 40, 16);
            points.emplace_back(p.x, p.y);
        }
        const auto placed = PlaceValueLabels(labels, boxes, points, QRectF(0, 0, 400, 320), 2);
        std::vector<QString> written;
        for (size_t i = 0; i < labels.size(); ++i)
            if (placed[i]) {
                written.push_back(labels[i].text);
                EXPECT_EQ(*placed[i], c.points[i].elsewhere.value_or(boxes[i])) << c.what << ": " << c.points[i].text;
            }
        EXPECT_EQ(written, c.written) << c.what;
    }
}

// A label 40 x 16, 2 pixels off its point, among the lines of a pen 3 pixels wide that meet at its
// point: a figure below zero with the line rising to it from a lower one, a figure on a steep rise,
// a peak and a trough. Each is written, and keeps half the pen's width off every line, those that
// meet at its own point too.
TEST(ChartValueLabels, ALabelKeepsThePenOfEveryLineOffItsBox)
{
    struct Case {
        const char* what;
        bool below;
        std::vector<QPointF> line; // its middle point is the label's
    } cases[] = {
        {"below zero, the line rising to it", true, {{70, 160}, {100, 100}, {130, 40}}},
        {"a steep rise", false, {{70, 160}, {100, 100}, {130, 40}}},
        {"a peak", false, {{70, 160}, {100, 100}, {130, 160}}},
        {"a trough below zero", true, {{70, 40}, {100, 100}, {130, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TValueLabel label;
        label.text = QStringLiteral("-15.01");
        label.value = -15.01;
        label.below = c.below;
        const QPointF point = c.line[1];
        const QRectF box(point.x() - 20, c.below ? point.y() + 2 : point.y() - 18, 40, 16);
        TLabelObstacles obstacles;
        obstacles.lineMargin = 1.5;
        for (size_t i = 1; i < c.line.size(); ++i)
            obstacles.lines.emplace_back(c.line[i - 1], c.line[i]);
        const auto places = ValueLabelPlaces({label}, {box}, {point}, QRectF(0, 0, 400, 300), 2, obstacles);
        ASSERT_EQ(places.size(), 1u);
        ASSERT_TRUE(places[0]);
        const QRectF clear = places[0]->adjusted(-1.5, -1.5, 1.5, 1.5);
        for (const QLineF& line : obstacles.lines)
            EXPECT_FALSE(SegmentEntersBox(line.p1(), line.p2(), clear.left(), clear.top(), clear.right(), clear.bottom()))
                << "the line from " << line.x1() << ", " << line.y1() << " to " << line.x2() << ", " << line.y2()
                << " touches the label at " << places[0]->x() << ", " << places[0]->y();
    }
}

// The value axis of a pane that writes its figures, on a plot 300 pixels high with labels 15 high:
// where the label of the highest (lowest) figure has no room under the top (over the bottom), the
// range takes a step more (or rounder steps) until it has; nothing changes where the labels stand
// inside segments or layers of stacks to 100 %, where only zeros are written, where nothing is
// written, or on a plot too short for a label's room.
TEST(ChartValueLabels, TheValueAxisMakesRoomForTheLabelsOfTheEndFigures)
{
    const auto pane = [](TSeriesShape shape, std::vector<std::vector<double>> values, bool shown = true) {
        TPanePlan p;
        for (auto& v : values) {
            TSeriesPlan s = Series(shape, std::move(v));
            s.showValues = shown;
            p.series.push_back(std::move(s));
        }
        return p;
    };
    std::vector<double> days(365, 20);
    days[40] = 1000;
    struct Case {
        const char* what;
        TPanePlan pane;
        double plot;
        double high, low; // the figures whose labels need room; NaN: none
        double width = 0; // of the plot, where the labels' widths are known (7 pixels a character)
    } cases[] = {
        {"a month's line up to 1,450.00", pane(TSeriesShape::Line, {{1450, 30, 0, 1450}}), 300, 1450, NAN},
        {"bars up to 1,000.00 exactly", pane(TSeriesShape::Bar, {{1000, 200}}), 300, 1000, NAN},
        {"bars broader than their figures", pane(TSeriesShape::Bar, {{1000, 200}}), 300, 1000, NAN, 600},
        // Bars of 2 pixels write no figure: no room is made for one.
        {"bars of a year's days", pane(TSeriesShape::Bar, {days}), 300, NAN, NAN, 1000},
        {"a cash flow below zero", pane(TSeriesShape::Line, {{-145.6, -19.84, 0}}), 300, NAN, -145.6},
        {"a stacked area's spike", pane(TSeriesShape::StackedArea, {{1450, 0}, {2.71, 5}}), 300, 1452.71, NAN},
        {"a stack to 100 %", pane(TSeriesShape::PercentArea, {{1450, 0}, {2.71, 5}}), 300, NAN, NAN},
        {"stacked bars' segments", pane(TSeriesShape::StackedBar, {{1450, 0}, {2.71, 5}}), 300, NAN, NAN},
        {"zeros only", pane(TSeriesShape::Line, {{0, 0, 0}}), 300, NAN, NAN},
        {"values not shown", pane(TSeriesShape::Line, {{1450, 30}}, false), 300, NAN, NAN},
        {"a plot too short", pane(TSeriesShape::Line, {{1450, 30}}), 30, NAN, NAN},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TValueRange plain = PaneValueRange(c.pane, 5);
        c.pane.rangeTo = static_cast<int>(c.pane.series.front().values.size()) - 1;
        const TValueRange range = LabelledValueRange(c.pane, 5, c.plot, 15, c.width,
                                                     [](const QString& text) { return 7.0 * text.size(); });
        EXPECT_LE(range.min, plain.min);
        EXPECT_GE(range.max, plain.max);
        EXPECT_GE(range.tickCount, 2);
        const double room = (15 + 2 + kValueLabelGap) * (range.max - range.min) / c.plot;
        if (std::isnan(c.high) && std::isnan(c.low)) {
            EXPECT_EQ(range.min, plain.min);
            EXPECT_EQ(range.max, plain.max);
            EXPECT_EQ(range.tickCount, plain.tickCount);
        }
        if (!std::isnan(c.high)) {
            EXPECT_GT(range.max, plain.max);
            EXPECT_GE(range.max - c.high, room - 1e-9);
        }
        if (!std::isnan(c.low)) {
            EXPECT_LT(range.min, plain.min);
            EXPECT_GE(c.low - range.min, room - 1e-9);
            EXPECT_EQ(range.max, plain.max);
        }
        // Each step keeps two lines of labels.
        EXPECT_LE((range.tickCount - 1) * 2 * 15, std::max(c.plot, 2 * 15.0 * (plain.tickCount - 1)));
    }
}

TEST(ChartZoom, StepsStopAtTheirLimits)
{
    struct Case {
        int step, level, from, to;
        bool allowed;
    } cases[] = {
        {+1, 0, 0, 4, true},    // a range spanning 4 narrows
        {+1, 0, 0, 3, false},   // one spanning 3 does not
        {+1, 0, 10, 0, true},   // either order
        {+1, 20, 0, 100, true}, // the 21st step since the drawing
        {+1, 21, 0, 100, false},
        {-1, 0, 0, 2, true},
        {-1, -1, 0, 2, true},
        {-1, -2, 0, 2, false}, // at most two steps out
        {0, 0, 0, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomStepAllowed(c.step, c.level, c.from, c.to), c.allowed)
            << c.step << " at " << c.level << " over " << c.from << ".." << c.to;

    struct Pan {
        int from, to, last, delta, moved;
    } pans[] = {
        {2, 5, 9, -5, -2}, {2, 5, 9, 10, 4}, {0, 9, 9, 3, 0}, {-1, 10, 9, -1, 0}, {3, 6, 9, 0, 0},
    };
    for (const Pan& p : pans)
        EXPECT_EQ(PanStep(p.from, p.to, p.last, p.delta), p.moved) << p.from << ".." << p.to << " by " << p.delta;
}

TEST(ChartPrinting, PlacesTheChartOnThePage)
{
    struct Case {
        const char* what;
        int y, margin;
        double ratio;
        int width, height;
        QRect target; // empty: nothing printed
        int bitmapHeight;
    } cases[] = {
        {"half as high as wide", 100, 100, 0.5, 4800, 6000, QRect(100, 100, 4600, 2300), 1000},
        {"squeezed where the page ends", 5000, 100, 0.5, 4800, 6000, QRect(100, 5000, 4600, 900), 1000},
        {"as high as the page is", 50, 50, 1.5, 2000, 3000, QRect(50, 50, 1900, 2850), 3000},
        {"no room left", 5900, 100, 0.5, 4800, 6000, QRect(), 0},
        {"line below the page", 7000, 100, 0.5, 4800, 6000, QRect(), 0},
        {"margins wider than the page", 0, 3000, 0.5, 4800, 6000, QRect(), 0},
        {"no ratio", 0, 100, 0, 4800, 6000, QRect(), 0},
        {"a ratio that is no number", 0, 100, std::nan(""), 4800, 6000, QRect(), 0},
        {"a huge ratio draws a picture of bounded size", 0, 0, 1e12, 100, 200, QRect(0, 0, 100, 200), 16000},
    };
    for (const Case& c : cases) {
        const auto place = PlaceChartOnPage(c.y, c.margin, c.ratio, c.width, c.height);
        if (c.target.isNull()) {
            EXPECT_FALSE(place.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(place.has_value()) << c.what;
        EXPECT_EQ(place->target, c.target) << c.what;
        EXPECT_EQ(place->bitmapWidth, 2000) << c.what;
        EXPECT_EQ(place->bitmapHeight, c.bitmapHeight) << c.what;
    }
}

} // namespace
