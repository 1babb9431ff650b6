#pragma once
// TChartFrame: the chart panel of the Budget, Reports and Today sections. A host builds it, calls Init
// once, Localize on every language change, then draws: ShowBudgetChart (a budget's periods),
// ShowSummaryChart (one total per report series, as a pie or bars) or ShowTrendChart (one value per
// series and period, as lines, bars or areas, in up to three panes: amount, quantity and price), with
// the options of SetChartOptions. Each drawing replaces the whole chart and resets the zoom. The frame
// also zooms (its popup menu, the mouse wheel, + and -), pans a zoomed chart (dragging, the arrow keys)
// and prints the chart as a picture onto a page. It posts nothing to its host and stores no settings.
//
// What is drawn is computed as a TChartPlan (ChartPlan.h, BudgetChart.h, ReportCharts.h) without
// widgets; the panes (ChartScene.h) hand it to Qt Charts. Every drawing and Clear does nothing while
// the frame is not initialised. User interface thread only.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Budget.h"
#include "ui/charts/BudgetChart.h"
#include "ui/charts/ChartPlan.h"

class QAction;
class QMenu;
class QVBoxLayout;

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace platform {
class IPrintCanvas;
}

namespace vemar {
class TDataBase;
}

namespace ui {

class TChartPane;
class TChartPaneView;
class TReportData;
struct TReportChartOptions;

class TChartFrame : public QWidget {
    Q_OBJECT
public:
    explicit TChartFrame(QWidget* owner = nullptr);
    ~TChartFrame() override;

    // Once (a second call before Deinit does nothing); db: the program's database when null.
    void Init(QObject* host, const QString& section, vemar::TDataBase* db = nullptr);
    // Forgets the database; the chart stays as drawn.
    void Deinit();
    // Month names, series captions and menu captions of the current language.
    void Localize();

    // For the next summary and trend drawings: summary kind 0 pie, 1 bars; trend kind 0 lines, 1 bars,
    // 2 areas; stack mode 0 none, 1 stacked, 2 stacked to 100 %; zeroBasedTrend: value ranges include 0.
    void SetChartOptions(int summaryKind, int trendKind, bool showLegend, bool showValues, bool showAmount,
                         bool showQuantity, bool showPrice, int8_t stackMode, bool zeroBasedTrend);
    // Empties every pane; the panes stay.
    void Clear();
    // One total per shown series of the report; values in the currency's decimals.
    void ShowSummaryChart(const TReportData& report, uint64_t currencyId);
    // The report's shown series per period (at most 65 a pane).
    void ShowTrendChart(const TReportData& report, uint64_t currencyId);
    // The periods of a budget (or of budgets added up) in time order: a history shows the last depth + 1,
    // a forecast the first depth + 1, counted periods only. negate: the amounts are shown with the
    // opposite sign (an expense budget); its excess is then called an overexpenditure.
    void ShowBudgetChart(bool negate, const std::vector<vemar::TBudget::TBudgetHistory>& periods, uint64_t currencyId,
                         int depth, bool history);

    // Prints the chart at line y of the canvas's page, margin from the sides, height ratio x width (unless
    // the page ends first), and moves y below it. Prints nothing, y unchanged, when no room is left.
    void PrintChart(platform::IPrintCanvas& canvas, int& y, int margin, double ratio);
    // +1 narrows the visible range of every pane by one point on each side, -1 widens it; steps beyond
    // the limits (ChartPlan.h: ZoomStepAllowed, tested on the first shown pane) do nothing.
    void Zoom(int step);
    // Moves the visible range of every pane by delta points, never beyond the first or last one.
    void Pan(int delta);

    bool Initialized() const { return initialized_; }
    int ZoomLevel() const { return zoomLevel_; }
    const TChartPlan& Plan() const { return plan_; }
    const QString& SettingsSection() const { return section_; }
    // The panes (shown or not) of the last drawing; at least one.
    int PaneCount() const { return static_cast<int>(panes_.size()); }
    TChartPane* Pane(int index) const;
    QChartView* PaneView(int index) const;
    // The picture PrintChart puts on the page, at that size.
    QImage RenderPicture(int width, int height) const;

    // The chart area (its panes one above the other) and its popup menu.
    QWidget* Chart = nullptr;
    QMenu* ZoomMenu = nullptr;
    QAction* BtZoomIn = nullptr;
    QAction* BtZoomOut = nullptr;

private:
    friend class TChartPaneView;
    // Shows the plan: as many panes as it has (hidden ones empty and out of sight).
    void ShowPlan(TChartPlan plan);
    void EnsurePanes(size_t count);
    void AlignShownPanes();
    int CurrencyDecimals(uint64_t currencyId) const;
    TReportChartOptions ReportOptions(uint64_t currencyId) const;
    void ChartMouseWheel(int delta);

    QPointer<QObject> host_;
    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    QString section_ = QStringLiteral("ChartSettings");
    QVBoxLayout* paneLayout_ = nullptr;
    std::vector<TChartPaneView*> panes_;
    TChartPlan plan_;
    int zoomLevel_ = 0;
    int wheelRest_ = 0;
    bool aligning_ = false;

    // The options of SetChartOptions.
    int summaryKind_ = 0;
    int trendKind_ = 0;
    bool showLegend_ = false;
    bool showValues_ = false;
    bool showAmount_ = false;
    bool showQuantity_ = false;
    bool showPrice_ = false;
    int8_t stackMode_ = 0;
    bool zeroBasedTrend_ = false;

    TBudgetChartTexts texts_;
};

} // namespace ui
