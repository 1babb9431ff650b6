#pragma once
// The Reports section of the main window (section 5, settings section "ReportSettings"): the report
// toolbar on top; below it the filter bar (hidden until the toolbar's Filters button shows it), the
// chart panel and, right of a splitter, the legend list with one check box per series.
//
// The children tell the section only by posting messages: 1034 computes the report again (0) or only
// draws it again (1), 1036 shows or hides the filter bar, 1037 the legend, 1039 goes one drill level
// up, 1040 checks (1) or unchecks (0) the selected rows, or all rows when fewer than two are selected,
// 1047 opens the report's transactions. A legend check box, "Select all" and "Clear all" draw again
// without computing; a double click on a list entry with children drills down into it. The legend's
// check states outlive recomputations (TLegendStates) and are forgotten when the section is shown
// again, as is the drill level. The computation itself is TReportComputation. User interface thread.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "ui/charts/ReportData.h"
#include "ui/common/SectionFrame.h"
#include "ui/reports/ReportComputation.h"

class QAction;
class QListView;
class QMenu;
class QSplitter;

namespace vemar {
class TDataBase;
}

namespace platform {
class IPrintCanvas;
}

namespace ui {

class TChartFrame;
class TFrameFilters;
class TReportFiltersFrame;
class TReportLegendModel;

class TFrameReportsView : public TSectionFrame {
public:
    explicit TFrameReportsView(QWidget* owner);
    ~TFrameReportsView() override;

    void Init() override;
    void Localize() override;
    void Activate() override;
    void Print() override;
    void ExecuteCommand(int tag) override;
    void Deinit() override;
    QString SettingsSection() const override { return QStringLiteral("ReportSettings"); }

    // Tests and the bench hand their own database before Init.
    void SetDatabase(vemar::TDataBase* db) { db_ = db; }

    // Message 1034: computes the report (redrawOnly: draws the computed one again).
    void BuildReport(bool redrawOnly);
    // Draws the report on the chart panel with the toolbar's chart options.
    void ShowChart();
    // Prints the chart and the page footer on a canvas (what Print does after its dialog).
    void PrintReport(platform::IPrintCanvas& canvas);
    // The report's transactions within its period (what "Transactions" shows).
    std::vector<vemar::TTransaction> ReportTransactions() const;
    // Hands the transactions window its rows; tests put a recorder here instead of the modal window.
    using TShowTransactions = std::function<void(const std::vector<vemar::TTransaction>&, int grouping,
                                                 uint64_t currency)>;
    void SetShowTransactions(TShowTransactions f) { showTransactions_ = std::move(f); }

    const TReportData& Report() const { return report_; }
    uint64_t DrillLevel() const { return drillLevel_; }
    uint64_t ReportCurrency() const { return currency_; }
    int ComputeCount() const { return computeCount_; }
    int DrawCount() const { return drawCount_; }
    bool FilterBarShown() const { return filterBarShown_; }
    int LegendWidth() const { return legendWidth_; }

    TReportFiltersFrame* ReportFiltersFrame1 = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* ChartPanel = nullptr;
    QWidget* FilterPanel = nullptr;
    TFrameFilters* FrameFilters1 = nullptr;
    TChartFrame* ChartFrame1 = nullptr;
    QSplitter* RightSplitter = nullptr;
    QListView* CBLegend = nullptr;
    QMenu* LegendMenu = nullptr;
    QAction* BtLevelUp = nullptr;
    QAction* BtSelectAll = nullptr;
    QAction* BtClearAll = nullptr;

    // The widest the legend may be dragged; a stored width is applied as it is.
    static constexpr int kMaxLegendWidth = 400;
    static constexpr int kMinLegendWidth = 150;

protected:
    bool event(QEvent* event) override;

private:
    TReportParameters Parameters() const;
    void ShowFilterBar(bool show);
    void ShowLegend(bool show);
    void LevelUp();
    void CheckAll(bool check);
    void LegendChecked(int row, bool shown);
    void LegendDoubleClicked(int row);
    void ShowTransactions();
    void RightSplitterMoved();
    void SetLegendWidth(int width);

    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    std::unique_ptr<TReportComputation> computation_;
    TReportData report_;
    TLegendStates states_;
    TReportTexts texts_;
    TReportLegendModel* legendModel_ = nullptr;
    uint64_t drillLevel_ = 0;
    uint64_t currency_ = 0;
    int grouping_ = 0; // of the computed report
    bool filterBarShown_ = false;
    int legendWidth_ = kMinLegendWidth; // the last accepted
    int computeCount_ = 0;
    int drawCount_ = 0;
    TShowTransactions showTransactions_;
};

} // namespace ui
