#pragma once
// TFrameBudgetFilters: the toolbar of the Budget section. Its View menu chooses between the expense
// budgets ("Budget") and the savings budgets ("Savings"), whether budgets whose shown period lies
// outside their dates still get a row ("Show all"), and opens the column chooser; its Group by menu
// the grouping; Prev, Today and Next move the shown period; its Filters button shows or hides the
// section's filter bar and its menu chooses a status filter for while that bar is hidden; its
// Actions button shows or hides the section's buttons.
//
// The toolbar runs no query: it stores its choices under its settings section ("ViewMode",
// "GroupMode", "FilterMode", "ShowAllBudgets"; "FilterEnabled" is written at Deinit and never read,
// the bar starts hidden) and posts to its host (1027 customise columns, 1031 the period moved,
// 1034 query again, 1036 filter bar, 1037 buttons panel); the host reads its state when it
// refreshes. Nothing is posted before Init. The period offset is not stored: every start shows the
// current period. User interface thread only.
#include <cstdint>

#include "ui/planning/PlanFiltersFrame.h"

namespace ui {

class TFrameBudgetFilters : public TPlanFiltersFrame {
    Q_OBJECT
public:
    explicit TFrameBudgetFilters(QWidget* parent = nullptr);

    // Once; a second call does nothing, whatever section it names.
    void Init(QObject* host, const QString& section);
    void Localize();
    // Each time the section is shown: the view's caption, and 1037 with the Actions button's state.
    void Refresh();
    void Deinit();
    // 5 previous period, 6 next period, 7 filter bar on or off; other codes do nothing.
    void ExecuteCommand(int code);

    bool BudgetView() const;
    bool ShowAll() const;
    int64_t PeriodOffset() const { return periodOffset_; }

    QToolButton* BtPrev;
    QToolButton* BtToday;
    QToolButton* BtNext;
    QAction* BtBudget;
    QAction* BtSavings;
    QAction* BtShowAll;

private:
    void BtUpdateDataClick();
    void BtShowAllClick();
    void ApplyViewMode();
    void ApplyGroupMode();
    void ApplyFilterMode() override;
    void StepPeriod(int64_t step);

    int64_t periodOffset_ = 0;
};

} // namespace ui
