/*
 * Turns a report's numbers into plans of panes and series for a chart to draw; the report itself
 * is only read. Both functions walk the report's series in list order, leave out those not shown
 * and hand each one's index in the whole list to SeriesColour, not its rank among the shown. The
 * summary uses only the totals, while the trend also needs the report's periods and labels, so
 * these must be complete before it is planned.
 */
#include "ui/charts/ReportCharts.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "ui/charts/ReportData.h"

namespace ui {

TChartPlan PlanSummaryChart(const TReportData& report, const TReportChartOptions& options)
{
    const bool pie = options.summaryKind == 0;
    TPanePlan pane;
    pane.axes = !pie;
    pane.showLegend = false;
    pane.pieNames = pie && options.showLegend;
    pane.piePercent = pie && !options.showValues;
    pane.decimals = options.decimals;
    pane.zeroBased = true;
    pane.xAxisSize = 50;

    TSeriesPlan points;
    points.shape = pie ? TSeriesShape::Pie : TSeriesShape::Bar;
    points.inLegend = false;
    points.showValues = pie || options.showValues;
    points.format = TChartValueFormat::Amount;
    const auto& series = report.Series();
    std::vector<size_t> shown;
    for (size_t i = 0; i < series.size(); ++i)
        if (series[i].shown != 0)
            shown.push_back(i);
    // Keeps values, colours and names in step, so that one index means the same point in each
    // list; bars repeat the name as the axis label.
    const auto addPoint = [&](double value, const QColor& colour, const QString& name) {
        points.values.push_back(value);
        points.pointColours.push_back(colour);
        points.pointNames.append(name);
        if (!pie)
            pane.axisLabels.append(name);
    };
    // The key alone does not tell: fsOther also stands for the overall balance under accounts, so
    // the name must match too before the rest may be added to that series.
    const auto isOther = [&](const TTrendData& s) {
        return s.fixed != 0 && s.key == fsOther && report.Name(s) == options.otherName;
    };
    // With 65 shown series each still gets its own point. With 66 and no "Other" among them, 64
    // are drawn and the last two are gathered into the 65th.
    if (shown.size() <= static_cast<size_t>(kMaxChartSeries)) {
        for (size_t i : shown)
            addPoint(series[i].amountTotal, SeriesColour(i, series[i].ownColour != 0, series[i].colour),
                     report.Name(series[i]));
    } else {
        // More series than the chart draws legibly: the first of them, and one "Other" point that
        // gathers the rest (with the report's own "Other", where that stands), so that every shown
        // series counts once. A pie has no room below zero: it gathers what it would draw.
        const auto gathered = [pie](double total) {
            // Totals of 30 and -10 gather to 30 in a pie but to 20 in bars; a NaN or infinite
            // total counts as 0 in a pie.
            return pie ? (std::isfinite(total) && total > 0 ? total : 0.0) : total;
        };
        std::optional<size_t> otherPoint;
        double rest = 0;
        size_t drawn = 0;
        for (size_t i : shown) {
            const TTrendData& s = series[i];
            // The report's own "Other" takes no place of the 64, so the loop runs on past that
            // limit: it may still come up late in the list and must then get its point.
            if (isOther(s) && !otherPoint) {
                // The index the new point will get, so it is read before addPoint; unlike a
                // pointer it stays good while the vector grows.
                otherPoint = points.values.size();
                addPoint(gathered(s.amountTotal), SeriesColour(i, s.ownColour != 0, s.colour), report.Name(s));
            } else if (drawn < static_cast<size_t>(kMaxChartSeries) - 1) {
                ++drawn;
                addPoint(s.amountTotal, SeriesColour(i, s.ownColour != 0, s.colour), report.Name(s));
            } else {
                rest += gathered(s.amountTotal);
            }
        }
        if (otherPoint)
            points.values[*otherPoint] += rest;
        else
            addPoint(rest, ColourFromValue(kOtherColour), options.otherName);
    }
    if (!points.pointColours.empty())
        points.colour = points.pointColours.front();
    pane.rangeFrom = 0;
    // Counted before the points are moved away below. No shown series gives -1, a range that ends
    // before it starts.
    pane.rangeTo = static_cast<int>(points.values.size()) - 1;
    pane.series.push_back(std::move(points));

    TChartPlan plan;
    plan.panes.push_back(std::move(pane));
    return plan;
}

TChartPlan PlanTrendChart(const TReportData& report, const TReportChartOptions& options)
{
    const std::array<bool, 3> shown = {options.showAmount, options.showQuantity, options.showPrice};
    const std::array<const QString*, 3> titles = {&options.amountTitle, &options.quantityTitle, &options.priceTitle};
    const int shownCount = int(shown[0]) + int(shown[1]) + int(shown[2]);

    TSeriesShape shape = TSeriesShape::Line;
    int opacity = 255, lineWidth = 3;
    if (options.trendKind == 1) {
        shape = options.stackMode == 1   ? TSeriesShape::StackedBar
                : options.stackMode == 2 ? TSeriesShape::PercentBar
                                         : TSeriesShape::Bar;
        opacity = 220;
        lineWidth = 0;
    } else if (options.trendKind == 2) {
        shape = options.stackMode == 1   ? TSeriesShape::StackedArea
                : options.stackMode == 2 ? TSeriesShape::PercentArea
                                         : TSeriesShape::Area;
        opacity = 128;
        lineWidth = 2;
    }

    // Every pane draws the same series: take their pairs once.
    struct TDrawn {
        QString name;
        QColor colour;
        std::vector<TReportData::TPair> pairs;
    };
    std::vector<TDrawn> drawn;
    const auto& series = report.Series();
    // The limit counts shown series only, while i runs over the whole list.
    for (size_t i = 0; i < series.size() && drawn.size() < static_cast<size_t>(kMaxChartSeries); ++i) {
        const TTrendData& s = series[i];
        if (s.shown != 0)
            drawn.push_back({report.Name(s), SeriesColour(i, s.ownColour != 0, s.colour), report.Pairs(s)});
    }
    const int periods = report.PeriodCount();

    TChartPlan plan;
    for (size_t p = 0; p < 3; ++p) {
        TPanePlan pane;
        pane.shown = shown[p];
        pane.title = *titles[p];
        pane.titleOnTop = shownCount >= 2;
        pane.topMargin = 10;
        pane.showLegend = options.showLegend;
        pane.zeroBased = options.zeroBased;
        pane.decimals = options.decimals;
        pane.barWidth = 0.8; // 20 % between the groups of bars
        pane.xAxisSize = 40;
        if (pane.shown) {
            pane.axisLabels = report.Labels();
            pane.rangeFrom = 0;
            pane.rangeTo = periods - 1;
            for (const TDrawn& d : drawn) {
                TSeriesPlan s;
                s.name = d.name;
                s.shape = shape;
                s.colour = d.colour;
                s.opacity = opacity;
                s.lineWidth = lineWidth;
                s.showValues = options.showValues;
                s.format = p == 1 ? TChartValueFormat::Quantity : TChartValueFormat::Amount;
                s.values.reserve(d.pairs.size());
                for (const TReportData::TPair& pair : d.pairs) {
                    const double quantity = pair.first, amount = pair.second;
                    // An amount of 10 for a quantity of 4 gives 2.5; a quantity of zero, below
                    // zero or NaN gives 0 instead of a division.
                    s.values.push_back(p == 0 ? amount : p == 1 ? quantity : quantity > 0 ? amount / quantity : 0.0);
                }
                pane.series.push_back(std::move(s));
            }
        }
        // A hidden pane is added too, so that the plan holds three and index 1 means quantity
        // whatever is shown.
        plan.panes.push_back(std::move(pane));
    }
    return plan;
}

} // namespace ui
