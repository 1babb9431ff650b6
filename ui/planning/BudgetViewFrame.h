#pragma once
// The Budget section of the main window (section 3, settings section "BudgetView"): every budget of
// the chosen view (expense budgets, or savings budgets) in the budget tree with the period the
// toolbar's offset picks, grouped by interval and by the toolbar's grouping; a filter bar above the
// tree (hidden at first); Add, Edit, Delete and the batch-actions panel on the right; below the tree
// the history or forecast chart of the selected budgets, with the depth menus and the menu of the
// charted periods that opens a period's transactions.
//
// The children tell the section only by posting messages: 1034 (toolbar, filter bar) queries the
// budgets again; 1031 (Prev, Today, Next) rebuilds the rows from the budgets already held; 1028
// (the chart buttons, a selection change) rebuilds the chart; 1027, 1035, 1036 and 1037 open the
// column chooser, run a batch action, show or hide the filter bar and the buttons. Bursts of 1034,
// 1031 and 1028 make one refresh each.
//
// Delete asks first (No the default) and passes over, and counts, the budgets the user may not
// change; batch actions do the same without asking; the editor is TFormEditBudget. The depths are
// kept per database ("BudgetView_" + id: "HistoryDepth", "ForecastDepth", held to 0 .. 30 when
// read). User interface thread only.
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "model/Budget.h"
#include "store/schedules/Budgets.h"
#include "ui/common/SectionFrame.h"

class QAction;
class QMenu;
class QPrinter;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;

namespace platform {
class IPrintCanvas;
class TRowNode;
struct VTRow;
} // namespace platform

namespace vemar {
class TDataBase;
}

namespace ui {

class TBudgetTreeFill;
struct TCountedText;
class TChartFrame;
class TFrameActions;
class TFrameBudgetFilters;
class TFrameFilters;
class TTransactionsTree;

// What the section last handed to its chart: the periods of the selected budgets merged, and how to
// draw them. Empty periods and no budgets: the chart is cleared.
struct TBudgetChartRequest {
    bool ExpenseSign = false;
    std::vector<vemar::TBudget::TBudgetHistory> Periods;
    bool History = true;
    int Depth = 7;
    uint64_t Currency = 0;
    std::set<uint64_t> BudgetIds;
};

class TFrameBudgetView : public TSectionFrame {
    Q_OBJECT
public:
    explicit TFrameBudgetView(QWidget* owner);
    ~TFrameBudgetView() override;

    void Init() override;
    void Localize() override;
    void Activate() override;
    void Print() override;
    void ExecuteCommand(int tag) override;
    void Deinit() override;
    QString SettingsSection() const override { return QStringLiteral("BudgetView"); }

    // Tests and the bench hand their own database before Init.
    void SetDatabase(vemar::TDataBase* db) { db_ = db; }
    // false: query the budgets again; true: rebuild the rows from the budgets held (a period step).
    void Refresh(bool rebuildOnly);
    void LoadColumns();
    void CustomizeColumns();
    void RebuildChart();
    void UpdateButtons();

    // The commands.
    void BtAddClick();
    void BtEditClick();
    void BtDeleteClick();
    void ApplyActionToSelection(int code);
    // The charted period at index (of the budget's past list in history mode, else of its coming
    // list) of the budget that filled the Transactions menu: its transactions in their window.
    void ShowTransactions(int index);
    void SetHistoryDepth(int depth);
    void SetForecastDepth(int depth);
    bool HistoryMode() const;

    // Printing on a set-up printer: the whole tree, or the focused row's details and the chart.
    bool PrintTo(QPrinter& printer, bool selection);
    // The same on a canvas (the tests' recording canvas).
    void PrintOn(platform::IPrintCanvas& canvas, bool selection);

    // What the commands open instead of the editor on the section's database (unset: the editor):
    // true when something was stored.
    std::function<bool(QWidget*, uint64_t id)> Editor;

    const std::vector<vemar::TBudget>& Budgets() const { return budgets_; }
    const TBudgetChartRequest& ChartRequest() const { return chart_; }
    int HistoryDepth() const { return historyDepth_; }
    int ForecastDepth() const { return forecastDepth_; }
    // Refreshes that asked for the budgets again, and the computations they took: an activation over
    // unchanged data (the store's change count, the query, user, day and first day of the week) keeps
    // the last budgets.
    int QueryCount() const { return queryCount_; }
    int ComputeCount() const { return computeCount_; }
    int RebuildCount() const { return rebuildCount_; }
    // The budget whose periods fill the Transactions menu (0: none).
    uint64_t MenuBudgetId() const { return menuBudgetId_; }
    TBudgetTreeFill& Fill() { return *fill_; }

    TFrameBudgetFilters* FrameBudgetFilters1 = nullptr;
    QWidget* FilterPanel = nullptr;
    TFrameFilters* FrameFilters1 = nullptr;
    QSplitter* TopSplitter = nullptr;
    TTransactionsTree* BudgetTree = nullptr;
    QWidget* BottomPanel = nullptr;
    QToolBar* ViewToolBar = nullptr;
    QToolButton* BtHistory = nullptr;
    QToolButton* BtForecast = nullptr;
    QToolButton* BtTransactions = nullptr;
    QMenu* HistoryMenu = nullptr;
    QMenu* ForecastMenu = nullptr;
    QMenu* TransactionsMenu = nullptr;
    QWidget* ChartsPanel = nullptr;
    TChartFrame* FrameChart1 = nullptr;
    QWidget* ButtonsPanel = nullptr;
    QPushButton* BtAdd = nullptr;
    QPushButton* BtEdit = nullptr;
    QPushButton* BtDelete = nullptr;
    TFrameActions* FrameActions1 = nullptr;
    QMenu* BudgetMenu = nullptr;
    QAction* BtMenuAdd = nullptr;
    QAction* BtMenuEdit = nullptr;
    QAction* BtMenuDelete = nullptr;
    QAction* BtExpandAll = nullptr;
    QAction* BtCollapseAll = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    void BuildControls();
    void BuildChartBar();
    void ReadDepths();
    void CheckDepthItems();
    void FillTransactionsMenu(const vemar::TBudget& budget);
    void ShowFilterBar(bool show);
    void ExpandNewRows();
    void PostChart();
    void TellPassed(int passed, const TCountedText& text);
    std::vector<const platform::VTRow*> SelectedEntryRows() const;
    const vemar::TBudget* FindBudget(uint64_t id) const;
    QString DepthSection() const;

    vemar::TDataBase* db_ = nullptr;
    std::unique_ptr<TBudgetTreeFill> fill_;
    std::vector<vemar::TBudget> budgets_;
    TBudgetChartRequest chart_;
    bool initialized_ = false;
    bool laidOut_ = false; // shown since Init: BottomPanel has the height the user sees
    uint64_t columnsDatabaseId_ = 0;
    int historyDepth_ = 7;
    int forecastDepth_ = 7;
    uint64_t menuBudgetId_ = 0;
    bool menuHistory_ = true;
    int queryCount_ = 0;
    int computeCount_ = 0;
    // What budgets_ were computed from. The first day of the week is the database header's, which
    // moves no change count.
    struct TComputedFrom {
        vemar::TBudgetQuery query;
        const vemar::TDataBase* db = nullptr;
        uint64_t changes = 0;
        uint64_t user = 0;
        vemar::ADate today;
        int8_t weekStart = 0;
        bool operator==(const TComputedFrom&) const = default;
    };
    TComputedFrom computedFrom_;
    int rebuildCount_ = 0;
    // The group rows opened once, by interval, row kind and key.
    std::set<std::tuple<uint64_t, int32_t, uint64_t>> opened_;
};

} // namespace ui
