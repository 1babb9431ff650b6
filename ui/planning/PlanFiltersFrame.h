#pragma once
// TPlanFiltersFrame: what the toolbars of the Budget and Loans sections are alike in. Its View and
// Group by buttons stand at the left; at the right the Filters button, which shows or hides the
// section's filter bar, with a menu of the progress status filter (none, in progress, completed)
// that counts while the bar is hidden, and the Actions button, which shows or hides the section's
// buttons. The Group by menu offers none, categories, family members, payees and projects.
//
// The base posts to its host (1027 customise columns, 1036 filter bar, 1037 buttons panel, 1034
// query again, coalesced) only once Init ran; it stores nothing itself: each toolbar decides when it
// writes its choices under its settings section. User interface thread only.
#include <QString>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QMenu;
class QToolBar;
class QToolButton;

namespace ui {

class TPlanFiltersFrame : public QWidget {
public:
    // 0 none, 1 categories, 2 family members, 3 payees, 4 projects.
    int Grouping() const;
    // The toolbar's status filter, which counts only while the filter bar is hidden.
    bool IsStatusFilterOn() const;
    bool IsCompletedFilter() const;
    bool FilterBarShown() const { return filterBarShown_; }
    bool Initialized() const { return initialized_; }

    QToolBar* ViewToolBar;
    QToolButton* BtView;
    QToolButton* BtGroup;
    QToolBar* ActionsToolBar = nullptr;
    QToolButton* BtFilters = nullptr;
    QToolButton* BtActions = nullptr;
    QMenu* ViewMenu;
    QMenu* GroupMenu = nullptr;
    QMenu* FiltersMenu = nullptr;
    QAction* BtCustomizeColumns = nullptr;
    QAction* BtFlat = nullptr;
    QAction* BtCategories = nullptr;
    QAction* BtFamily = nullptr;
    QAction* BtPayee = nullptr;
    QAction* BtProjects = nullptr;
    QAction* BtFilterNone = nullptr;
    QAction* BtInProgress = nullptr;
    QAction* BtCompleted = nullptr;

protected:
    // The frame named objectName with its row layout and the View and Group by buttons in it; the
    // View menu is made, still empty.
    TPlanFiltersFrame(QWidget* parent, const char* objectName, const QString& section);

    // Adds the stretch and the Filters and Actions buttons to the row, then the Group by menu
    // (categories checked) and the status filter menu (none checked), each on its button.
    void AddFiltersAndMenus();
    // The "Customize columns" item at the end of the View menu, which posts 1027.
    void AddCustomizeColumnsItem();
    // Checks the choice of that index (clamped) in the Group by menu, and in the status filter menu.
    void CheckGrouping(int mode);
    void CheckStatusFilter(int mode);
    // The grouping's picture on the Group by button; answers the grouping.
    int ShowGrouping();
    // The status filter's picture on the Filters button; answers its mode (0 none, 1 in progress,
    // 2 completed), or -1 while the filter bar is shown (its own filters count then).
    int ShowStatusFilter();
    // The filter bar shown or hidden (1036 to the host), then ApplyFilterMode.
    void ToggleFilterBar();
    virtual void ApplyFilterMode() = 0;
    void RequestRefresh();
    void PostButtonsPanel();
    void Post(int id, intptr_t lParam = 0);
    bool event(QEvent* event) override;

    QHBoxLayout* layout_;
    QObject* host_ = nullptr;
    QString section_;
    bool initialized_ = false;
    bool filterBarShown_ = false;
};

} // namespace ui
