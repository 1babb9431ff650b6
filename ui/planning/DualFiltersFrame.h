#pragma once
// TDualFiltersFrame: what the toolbars of the Calendar and Today sections are alike in. Both show
// either transactions or events and tasks. At the left stand the View and Group by buttons and the
// period selector; at the right, in FiltersPanel, a tool bar (ActionsToolBar) with a Filters button
// for each kind, of which only the shown kind's is visible. A Filters button shows or hides the
// filter bar; its menu chooses the status filter that counts while the bar is hidden. The Group by
// menu offers none, categories, family members, payees and projects.
//
// The base keeps no choices and stores nothing: each toolbar decides where its choices live and when
// it writes them. It posts to its host only once Init ran. A click on a Filters button posts 1025 to
// the toolbar itself (lParam 1 the transactions' button, 0 the events'), which answers it with
// ToggleFilters while initialised; 1034 from the period selector runs PeriodChanged. User interface
// thread only.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <initializer_list>

#include "model/ADate.h"
#include "platform/PostedMessage.h"

class QAction;
class QHBoxLayout;
class QIcon;
class QMenu;
class QToolBar;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TDateFrame;

class TDualFiltersFrame : public QWidget {
public:
    vemar::ADate PeriodStart() const;
    vemar::ADate PeriodEnd() const;
    bool Initialized() const { return initialized_; }
    bool CaptionsShown() const { return captionsShown_; }

    QToolBar* ViewToolBar = nullptr;
    QToolButton* BtView = nullptr;
    QToolButton* BtGroup = nullptr;
    TDateFrame* DateFrame1 = nullptr;
    QWidget* FiltersPanel = nullptr;
    QToolBar* ActionsToolBar = nullptr;
    QToolButton* BtEventFilters = nullptr;
    QToolButton* BtFilters = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* GroupMenu = nullptr;
    QMenu* FiltersMenu = nullptr;
    QMenu* EventFiltersMenu = nullptr;
    QAction* BtTransactions = nullptr;
    QAction* BtEvents = nullptr;
    QAction* BtFlat = nullptr;
    QAction* BtCategories = nullptr;
    QAction* BtFamily = nullptr;
    QAction* BtPayee = nullptr;
    QAction* BtProjects = nullptr;
    QAction* BtFilterNone = nullptr;
    QAction* BtUncleared = nullptr;
    QAction* BtCleared = nullptr;
    QAction* BtReconciled = nullptr;
    QAction* BtEventFilterNone = nullptr;
    QAction* BtFailed = nullptr;
    QAction* BtInProgress = nullptr;
    QAction* BtCompleted = nullptr;

protected:
    // The frame named objectName with all its controls: the View button shows viewIcon; the View
    // menu holds the two views, one at a time, and is left open for the toolbar's own items. The
    // Group by and status filter menus start with nothing checked. FiltersRow() is FiltersPanel's
    // layout, with the tool bar as its only item.
    TDualFiltersFrame(QWidget* parent, const char* objectName, const QString& section, const QIcon& viewIcon);

    // The first half of Init: false when the toolbar is initialised already. Takes the host, the
    // settings section and the database (the program's when null) and starts the period selector.
    bool BeginInit(QObject* host, const QString& section, vemar::TDataBase* db);
    // The last of Deinit: the period selector stops, and the toolbar forgets its host and database.
    void EndDeinit();

    // Every item of these menus (but except, separators and submenus) runs BtUpdateDataClick.
    void ConnectChoices(std::initializer_list<QMenu*> menus, QAction* except = nullptr);
    virtual void BtUpdateDataClick() = 0;
    // The Filters button of that kind was clicked (1025 came back).
    virtual void ToggleFilters(bool transactions) = 0;
    // Whether the filter bar of that kind is shown: a click leaves its button as this says.
    virtual bool FilterBarShownOf(bool transactions) const = 0;
    // The period selector changed the period.
    virtual void PeriodChanged() = 0;

    // The captions the two toolbars share: the View and Group by buttons, the two views, the Group by
    // choices, the Filters buttons and their status choices.
    void LocalizeChoices();
    // Shows the Filters button of the checked view and answers it: 0 transactions, 1 events, -1
    // neither (then both buttons stay as they are).
    int ShowViewFilters();
    // Checks neither view (a radio group keeps one checked otherwise).
    void UncheckViews();
    // The index of the checked Group by choice (0 none .. 4 projects), of the checked transaction
    // and event status filter (0 none, 1 .. 3 the statuses); -1 when none is checked.
    int CheckedGrouping() const;
    int CheckedStatusFilter() const;
    int CheckedEventFilter() const;
    // Checks the choice of that index; the caller keeps it in range.
    void CheckGrouping(int mode);
    void CheckStatusFilter(int mode);
    void CheckEventFilter(int mode);
    // The period selector shows the period the sections share; PeriodChanged writes it back there.
    void ShowSharedPeriod();
    void StoreSharedPeriod();
    // Posts to the host while initialised.
    void Post(int id, intptr_t lParam = 0, platform::TPostMode mode = platform::TPostMode::Queue);
    // 1034 to the host, coalesced.
    void RequestRefresh();
    void FiltersPanelResize();
    QHBoxLayout* FiltersRow() const { return filtersRow_; }

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QPointer<QObject> host_;
    vemar::TDataBase* db_ = nullptr;
    QString section_;
    bool initialized_ = false;

private:
    QHBoxLayout* filtersRow_ = nullptr;
    // The tool bar's places of the two Filters buttons (a tool bar shows or hides its widgets through them).
    QAction* filtersPlace_ = nullptr;
    QAction* eventFiltersPlace_ = nullptr;
    bool captionsShown_ = true;
    int captionsWidth_ = 0;
};

} // namespace ui
