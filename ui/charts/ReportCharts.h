#pragma once
// The charts of a report (TReportData): a summary (one total per shown series, as a pie or as bars) and
// a trend (one value per series and period, as lines, bars or areas, side by side or stacked, in up to
// three panes: amount, quantity and price). Plain functions without widgets;
// TChartFrame::ShowSummaryChart and ShowTrendChart draw their plans.
//
// A series keeps the colour of its place in the report whether the series before it are shown or not:
// its own colour when it has one, else the palette's, beyond it one of the place's own (ChartPlan.h:
// SeriesColour). A trend draws at most kMaxChartSeries shown series per pane; the legend list of the Reports section holds the rest. A
// summary draws at most kMaxChartSeries points: of more shown series, the rest are gathered into one
// "Other" point, so that its shares and bars still add up to every shown series.
#include <QString>
#include <cstdint>

#include "ui/charts/ChartPlan.h"

namespace ui {

class TReportData;

inline constexpr int kMaxChartSeries = 65;
// The colour of the "Other" point a summary gathers the series it cannot draw into (0x00BBGGRR).
inline constexpr uint32_t kOtherColour = 0xB4B4B4;

struct TReportChartOptions {
    int summaryKind = 0; // 0 pie, 1 bars
    int trendKind = 0;   // 0 lines, 1 bars, 2 areas
    bool showLegend = false;
    bool showValues = false;
    bool showAmount = true;
    bool showQuantity = false;
    bool showPrice = false;
    int stackMode = 0;       // 0 side by side, 1 stacked, 2 stacked to 100 % (bars and areas)
    bool zeroBased = false;  // value ranges include 0
    int decimals = 2;        // of the report's currency
    // The name of the point that gathers the series a summary cannot draw; the report's own series
    // of that name (its fixed "Other") takes them in when it is shown.
    QString otherName = QStringLiteral("Other");
    // Titles of the trend's panes.
    QString amountTitle = QStringLiteral("Amount");
    QString quantityTitle = QStringLiteral("Quantity");
    QString priceTitle = QStringLiteral("Price");
};

// One pane with one series whose points are the totals of the shown series: a pie without axes
// (slices named when showLegend, amounts when showValues, else shares of the whole with one
// decimal), or bars named on the X axis; beyond kMaxChartSeries, the rest in one "Other" point.
TChartPlan PlanSummaryChart(const TReportData& report, const TReportChartOptions& options);

// Three panes (amount, quantity, price; those not asked for hidden and empty), each with one series
// per shown report series and one point per period; the price of a period is amount / quantity, 0
// without a quantity. The X axis shows the report's period labels.
TChartPlan PlanTrendChart(const TReportData& report, const TReportChartOptions& options);

} // namespace ui
