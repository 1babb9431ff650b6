#pragma once
// TTodayFiltersFrame: the toolbar of the Today section. Its View menu chooses the list (transactions,
// or events and tasks), a row for every day of the period, the date order and opens the column
// chooser; its Group by menu the grouping; the period selector the period (the one the sections
// share); each Filters button shows or hides its list's filter bar and its menu chooses the status
// filter that applies while that bar is hidden; the Actions button shows or hides the lists'
// buttons; the label shows the host's text (the selection's sum).
//
// The choices live in the checked menu items and are stored under the toolbar's settings section:
// "GroupMode", "ViewMode", "FilterMode" and "EventFilterMode" as soon as they change, "AllDays" and
// "DateSorting" at Deinit. The toolbar runs no query; it posts to its host (1027 customise columns,
// 1034 query again, 1036 a filter bar shown or hidden, 1037 the buttons shown or hidden), which
// reads the choices back. User interface thread only.
#include "ui/planning/DualFiltersFrame.h"

class QLabel;

namespace ui {

class TTodayFiltersFrame : public TDualFiltersFrame {
    Q_OBJECT
public:
    explicit TTodayFiltersFrame(QWidget* parent = nullptr);

    // Once; a second call does nothing.
    void Init(QObject* host, const QString& section, vemar::TDataBase* db = nullptr);
    // The section is shown: the stored modes again, the shared period, then 1037 with the Actions
    // button's state.
    void Refresh();
    void Localize();
    void Deinit();
    // 5 previous period, 6 next period.
    void ExecuteCommand(int code);
    void SetTotalText(const QString& text);

    // The status filters apply while their list's filter bar is hidden and a status is chosen.
    bool IsStatusFilterOn() const;
    int GetStatusFilter() const; // 0 uncleared, 1 cleared, 2 reconciled
    bool IsEventFilterOn() const;
    int GetEventFilter() const; // 0 failed, 1 in progress, 2 completed
    // 0 none, 1 categories, 2 family members, 3 payee, 4 projects.
    int Grouping() const;
    bool TransactionsFilterBarShown() const { return filterBarShown_; }
    bool EventsFilterBarShown() const { return eventFilterBarShown_; }

    QLabel* LbTotalAmount = nullptr;
    QToolButton* BtActions = nullptr;
    QAction* BtAllDays = nullptr;
    QMenu* BtDateSort = nullptr;
    QAction* BtAscending = nullptr;
    QAction* BtDescending = nullptr;
    QAction* BtCustomizeColumns = nullptr;

private:
    void ReadSettings();
    // A menu item was chosen: store and show the modes, then ask the host to query again.
    void BtUpdateDataClick() override;
    void UpdateViewMode();
    void UpdateGroupMode();
    void UpdateDateSortImage();
    void UpdateFilterModes();
    // Each list has a filter bar of its own: transactions the transactions list's, else the events list's.
    void ToggleFilters(bool transactions) override;
    bool FilterBarShownOf(bool transactions) const override;
    void PeriodChanged() override;
    void NotifyHost();
    void PostButtonsPanel();

    bool filterBarShown_ = false;
    bool eventFilterBarShown_ = false;
};

} // namespace ui
