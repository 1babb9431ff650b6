#pragma once
// TFrameLoansFilters: the toolbar of the Loans section. Its View menu chooses whether the loans stand
// under "Debtors" and "Credits taken" and whether a "Total" row follows, and opens the column
// chooser; its Group by menu the grouping; its Filters button shows or hides the section's filter bar
// and its menu chooses a status filter for while that bar is hidden; its Actions button shows or
// hides the section's buttons. It runs no query: it keeps its choices under its settings section
// ("ViewMode" the grouping and "FilterMode" as they change; "ShowLoansCredits" and "ShowTotal" at
// Deinit) and posts to its host (1027 customise columns, 1034 query again, 1036 filter bar, 1037
// buttons panel); the host reads its state when it queries. User interface thread only.
#include <QWidget>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace ui {

class TFrameLoansFilters : public QWidget {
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
    // 0 none, 1 categories, 2 family members, 3 payee, 4 projects.
    int Grouping() const;
    // The toolbar's status filter, which counts only while the filter bar is hidden.
    bool IsStatusFilterOn() const;
    bool IsCompletedFilter() const;
    bool Initialized() const { return initialized_; }
    bool FilterBarShown() const { return filterBarShown_; }

    QToolBar* ViewToolBar;
    QToolButton* BtView;
    QToolButton* BtGroup;
    QToolBar* ActionsToolBar;
    QToolButton* BtFilters;
    QToolButton* BtActions;
    QMenu* ViewMenu;
    QMenu* GroupMenu;
    QMenu* FiltersMenu;
    QAction* BtLoansCredits;
    QAction* BtTotal;
    QAction* BtCustomizeColumns;
    QAction* BtFlat;
    QAction* BtCategories;
    QAction* BtFamily;
    QAction* BtPayee;
    QAction* BtProjects;
    QAction* BtFilterNone;
    QAction* BtInProgress;
    QAction* BtCompleted;

protected:
    bool event(QEvent* event) override;

private:
    void BtUpdateDataClick();
    void ApplyGroupMode();
    void ApplyFilterMode();
    void ToggleFilterBar();
    void RequestRefresh();
    void PostButtonsPanel();

    QObject* host_ = nullptr;
    QString section_ = QStringLiteral("LoanFilters");
    bool initialized_ = false;
    bool filterBarShown_ = false;
};

} // namespace ui
