#pragma once
// TReportFiltersFrame: the toolbar of the Reports section. Its View menu chooses the report kind
// (two summaries, four trends), which transactions count (hidden accounts, transfers, loans) and
// opens the report's transactions; Group by chooses the series; Chart the chart kind and its panes;
// Graph by the length of a trend's periods; the period selector the report's period (the period all
// sections share); Filters shows or hides the section's filter bar and Legend its legend list, whose
// menu goes a drill level up or checks or unchecks the rows. Only the choices that make sense for
// the chosen kind are shown.
//
// The toolbar computes nothing: it stores its choices under its settings section ("ReportType",
// "Group", "GraphBy", "ChartSummary", "ChartTrend" as they change; "StackedChart" and the chart
// options at Deinit; "ShowHiddenAccounts" of "Accounts" as it changes) and posts to its host: 1034
// (0, 0) compute again, 1034 (1, 1) draw again, 1036 filter bar, 1037 legend, 1039 level up, 1040
// check all, 1047 transactions. The host reads the choices through the getters. The period
// selector names the period of the report shown, not the one just chosen: the host calls
// ShowReportPeriod as it draws a computed report, so that a report that takes a while never shows
// the old period's chart under the new period's name. User interface thread only.
#include <QWidget>

#include "model/ADate.h"

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TDateFrame;

class TReportFiltersFrame : public QWidget {
    Q_OBJECT
public:
    explicit TReportFiltersFrame(QWidget* parent = nullptr);

    // Once; a second call does nothing. Reads the stored choices.
    void Init(QObject* host, const QString& section, vemar::TDataBase* db = nullptr);
    // Each time the section shows: the hidden-accounts choice and the shared period.
    void Refresh();
    void Localize();
    // Stores the remaining choices; the frame can be initialised again afterwards.
    void Deinit();
    // 5 previous period, 6 next period, 7 filter bar on or off.
    void ExecuteCommand(int code);

    int GetReportType() const;       // 0 summary income .. 5 balance
    int GetGroup() const;            // 0 income and expenses .. 6 description
    int GetSummaryChartKind() const; // 0 pie, 1 bar
    int GetTrendChartKind() const;   // 0 line, 1 bar, 2 area
    int GetGraphBy() const;          // 0 day .. 4 year
    int GetStackMode() const;        // 0 normal, 1 stacked, 2 stacked percentage (trends of income or expenses)
    bool IsTrend() const;
    vemar::ADate PeriodStart() const;
    vemar::ADate PeriodEnd() const;
    // The period selector names first .. last: call it with the report of that period drawn.
    void ShowReportPeriod(vemar::ADate first, vemar::ADate last);
    bool Initialized() const { return initialized_; }
    bool LegendShown() const { return legendShown_; }
    bool FilterBarShown() const { return filterBarShown_; }

    QToolBar* ViewToolBar;
    QToolButton* BtView;
    QToolButton* BtGroup;
    QToolButton* BtChart;
    QToolButton* BtGraphBy;
    TDateFrame* DateFrame1;
    QWidget* ActionsPanel;
    QToolBar* ActionsToolBar;
    QToolButton* BtFilters;
    QToolButton* BtLegend;
    QMenu* ViewMenu;
    QMenu* GroupMenu;
    QMenu* ChartMenu;
    QMenu* GraphByMenu;
    QMenu* LegendMenu;
    QAction* BtSummary; // submenus of the View menu
    QAction* BtTrend;
    QAction* BtSummaryIncome;
    QAction* BtSummaryExpense;
    QAction* BtIncome;
    QAction* BtExpense;
    QAction* BtCashFlow;
    QAction* BtBalance;
    QAction* BtHiddenAccounts;
    QAction* BtTransfers;
    QAction* BtLoans;
    QAction* BtShowTransactions;
    QAction* BtIncomeExpense;
    QAction* BtAccounts;
    QAction* BtCategories;
    QAction* BtFamily;
    QAction* BtPayee;
    QAction* BtProjects;
    QAction* BtDescription;
    QAction* BtPie;
    QAction* BtBarSummary;
    QAction* BtLine;
    QAction* BtBar;
    QAction* BtArea;
    QAction* BtNoStacked;
    QAction* BtStacked;
    QAction* BtStackedPercentage;
    QAction* BtAmount;
    QAction* BtQuantity;
    QAction* BtPrice;
    QAction* BtShowLegend;
    QAction* BtShowValues;
    QAction* BtDay;
    QAction* BtWeek;
    QAction* BtMonth;
    QAction* BtQuarter;
    QAction* BtYear;
    QAction* BtLevelUp;
    QAction* BtSelectAll;
    QAction* BtClearAll;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BtUpdateData();
    void BtUpdateChartClick();
    void UpdateReportType();
    void UpdateChartKind();
    void UpdateGroup();
    void UpdateGraphBy();
    void NotifyHost(bool redrawOnly);
    void PeriodChanged();
    void ToggleLegend();
    void ToggleFilters();
    void ActionsPanelResize();
    void PostToHost(int id, intptr_t wParam, intptr_t lParam);

    QObject* host_ = nullptr;
    vemar::TDataBase* db_ = nullptr;
    QString section_ = QStringLiteral("ReportFilters");
    bool initialized_ = false;
    bool legendShown_ = true;
    bool filterBarShown_ = false;
    int captionsWidth_ = 0;
    QActionGroup* stacking_ = nullptr;
    QAction* graphByItem_ = nullptr; // BtGraphBy's place in its toolbar
};

} // namespace ui
