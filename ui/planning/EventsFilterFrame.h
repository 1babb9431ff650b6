#pragma once
// TEventsFilterFrame: the toolbar of the Events section (and of the events-of-a-day window). Its View
// menu chooses whether the tree separates tasks from events and opens the column chooser; its Group
// by menu the grouping; its period selector the period (the one the Transactions, Calendar and Events
// sections share, or a private one); its Filters button shows or hides the tree's filter bar and its
// menu chooses a status filter for while that bar is hidden; its Actions button shows or hides the
// tree's buttons. The toolbar runs no query: it stores its choices under its settings section
// ("ViewMode" the grouping, "ShowEventsTasks", "EventFilterMode") and posts to its host (1027
// customise columns, 1034 query again, 1036 filter bar, 1037 buttons panel); the host reads its
// state when it queries. User interface thread only.
#include <QWidget>

#include "model/ADate.h"

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TDateFrame;

class TEventsFilterFrame : public QWidget {
    Q_OBJECT
public:
    explicit TEventsFilterFrame(QWidget* parent = nullptr);

    // Once; a second call does nothing.
    void Init(QObject* host, const QString& section, vemar::TDataBase* db = nullptr);
    // The shared period from now on; posts 1037 with the Actions button's state.
    void Activate();
    // A period of its own from now on (changes stay out of the shared period); posts 1037.
    void SetPrivatePeriod(vemar::ADate start, vemar::ADate end);
    void Localize();
    void Deinit();
    // 5 previous period, 6 next period, 7 filter bar on or off.
    void ExecuteCommand(int code);

    bool IsEventFilterOn() const;
    int GetEventStatus() const; // 0 failed, 1 in progress, 2 completed
    bool TasksAndEvents() const;
    // 0 none, 1 categories, 2 family members, 3 payee, 4 projects.
    int Grouping() const;
    vemar::ADate PeriodStart() const;
    vemar::ADate PeriodEnd() const;
    bool Initialized() const { return initialized_; }
    bool FilterBarShown() const { return filterBarShown_; }

    QToolBar* ViewToolBar;
    QToolButton* BtView;
    QToolButton* BtGroup;
    TDateFrame* DateFrame1;
    QWidget* FiltersPanel;
    QToolBar* ActionsToolBar;
    QToolButton* BtEventFilters;
    QToolButton* BtActions;
    QMenu* ViewMenu;
    QMenu* GroupMenu;
    QMenu* EventFiltersMenu;
    QAction* BtEventsTasks;
    QAction* BtCustomizeColumns;
    QAction* BtFlat;
    QAction* BtCategories;
    QAction* BtFamily;
    QAction* BtPayee;
    QAction* BtProjects;
    QAction* BtEventFilterNone;
    QAction* BtFailed;
    QAction* BtInProgress;
    QAction* BtCompleted;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BtUpdateDataClick();
    void ApplyGroupMode();
    void ApplyFilterMode();
    void ToggleFilterBar();
    void PeriodChanged();
    void FiltersPanelResize();
    void RequestRefresh();
    void PostButtonsPanel();

    QObject* host_ = nullptr;
    vemar::TDataBase* db_ = nullptr;
    QString section_ = QStringLiteral("EventsFilterFrame");
    bool initialized_ = false;
    bool sharedPeriod_ = false;
    bool filterBarShown_ = false;
    int captionsWidth_ = 0;
};

} // namespace ui
