#pragma once
// TSchedulerFiltersFrame: the toolbar of the Scheduler section. Its View menu chooses the list
// (scheduled transactions or scheduled events and tasks), the transaction kinds shown (income and
// expenses, transfers, loans; only while the transactions are chosen) and opens the column chooser;
// its Group by menu the grouping; its Filters button shows or hides the visible list's filter bar and
// its menu chooses an active/stopped filter for while that bar is hidden; its Actions button shows or
// hides the lists' buttons; a label at its right shows the total of the selected transactions. It
// runs no query: it stores its choices under its settings section and posts to its host (1027
// customise columns, 1034 query again, 1036 filter bar, 1037 buttons panel). User interface thread
// only.
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace ui {

class TSchedulerFiltersFrame : public QWidget {
    Q_OBJECT
public:
    explicit TSchedulerFiltersFrame(QWidget* parent = nullptr);

    // Once; a second call does nothing.
    void Init(QObject* host, const QString& section);
    // Applies the view, grouping and filter and posts 1037 with the Actions button's state.
    void Activate();
    void Localize();
    void Deinit();
    // 7 filter bar on or off; nothing else.
    void ExecuteCommand(int code);
    void SetTotalText(const QString& text);

    bool IsStatusFilterOn() const;
    bool IsActiveFilter() const;
    // 0 none, 1 categories, 2 family members, 3 payee, 4 projects.
    int Grouping() const;
    bool Initialized() const { return initialized_; }

    QToolBar* ViewToolBar;
    QToolButton* BtView;
    QToolButton* BtGroup;
    QLabel* LbTotalAmount;
    QToolBar* ActionsToolBar;
    QToolButton* BtFilters;
    QToolButton* BtActions;
    QMenu* ViewMenu;
    QMenu* FiltersMenu;
    QMenu* GroupMenu;
    QAction* BtTransactions;
    QAction* BtEvents;
    QAction* BtIncomeExpense;
    QAction* BtTransfers;
    QAction* BtLoans;
    QAction* BtEventsTasks;
    QAction* BtCustomizeColumns;
    QAction* BtFilterNone;
    QAction* BtActive;
    QAction* BtStopped;
    QAction* BtFlat;
    QAction* BtCategories;
    QAction* BtFamily;
    QAction* BtPayee;
    QAction* BtProjects;

protected:
    bool event(QEvent* event) override;

private:
    void BtUpdateDataClick();
    void ApplyViewMode();
    void ApplyGroupMode();
    void ApplyFilterMode();
    void ToggleFilterBar();
    void Post(int id, intptr_t lParam = 0);

    QObject* host_ = nullptr;
    QString section_ = QStringLiteral("SchedulerFiltersFrame");
    bool initialized_ = false;
    bool filterBarShown_ = false;
};

} // namespace ui
