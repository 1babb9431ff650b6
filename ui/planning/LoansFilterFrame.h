#pragma once
// TFrameLoansFilters: the toolbar of the Loans section. Its View menu chooses whether the loans stand
// under "Debtors" and "Credits taken" and whether a "Total" row follows, and opens the column
// chooser; its Group by menu the grouping; its Filters button shows or hides the section's filter bar
// and its menu chooses a status filter for while that bar is hidden; its Actions button shows or
// hides the section's buttons. It runs no query: it keeps its choices under its settings section
// ("ViewMode" the grouping and "FilterMode" as they change; "ShowLoansCredits" and "ShowTotal" at
// Deinit) and posts to its host (1027 customise columns, 1034 query again, 1036 filter bar, 1037
// buttons panel); the host reads its state when it queries. User interface thread only.
#include "ui/planning/PlanFiltersFrame.h"

namespace ui {

class TFrameLoansFilters : public TPlanFiltersFrame {
    Q_OBJECT
public:
    explicit TFrameLoansFilters(QWidget* parent = nullptr);

    // Once; a second call does nothing. Posts nothing.
    void Init(QObject* host, const QString& section);
    void Localize();
    // Each time the section is shown: posts 1037 with the Actions button's state.
    void Refresh();
    void Deinit();
    // 7 shows or hides the filter bar; every other command does nothing.
    void ExecuteCommand(int code);

    bool DebtorsAndCreditors() const;
    bool ShowTotal() const;

    QAction* BtLoansCredits;
    QAction* BtTotal;

private:
    void BtUpdateDataClick();
    void ApplyGroupMode();
    void ApplyFilterMode() override;
};

} // namespace ui
