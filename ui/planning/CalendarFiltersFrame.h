#pragma once
// TCalendarFiltersFrame: the toolbar of the Calendar section. Its View menu chooses what the grid
// shows (transactions or events and tasks), the cash-flow and running-balance lines and the cell
// height; its Group by menu the grouping; the period selector the period (the one the sections share,
// once the section was shown); the Filters button shows or hides the grid's filter bar and its menu
// chooses the status filter that applies while that bar is hidden (transactions or events, whichever
// the grid shows). The toolbar runs no query: it keeps its choices (TCalendarFiltersModel) and posts
// to its host (1034 query again, 1036 filter bar shown or hidden); the host reads the choices when it
// queries. User interface thread only.
#include <QPointer>
#include <QWidget>

#include "model/ADate.h"
#include "ui/planning/CalendarFiltersModel.h"

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TDateFrame;

class TCalendarFiltersFrame : public QWidget {
    Q_OBJECT
public:
    explicit TCalendarFiltersFrame(QWidget* parent = nullptr);

    // Once; a second call does nothing.
    void Init(QObject* host, const QString& section, vemar::TDataBase* db = nullptr);
    // The section is shown: from now on the period is the one the sections share.
    void Activate();
    void Localize();
    void Deinit();
    // 5 previous period, 6 next period, 7 the filter bar on or off.
    void ExecuteCommand(int code);

    bool IsStatusFilterOn() const { return model_.IsStatusFilterOn(); }
    int GetTransactionStatus() const { return model_.GetTransactionStatus(); }
    bool IsEventFilterOn() const { return model_.IsEventFilterOn(); }
    int GetEventStatus() const { return model_.GetEventStatus(); }
    int GetCellHeight() const { return model_.CellHeight(); }
    vemar::ADate PeriodStart() const;
    vemar::ADate PeriodEnd() const;
    const TCalendarFiltersModel& Model() const { return model_; }
    bool Initialized() const { return initialized_; }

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
    QAction* BtCashFlow = nullptr;
    QAction* BtBalance = nullptr;
    QMenu* BtCellHeight = nullptr;
    QAction* BtCell100 = nullptr;
    QAction* BtCell200 = nullptr;
    QAction* BtCell300 = nullptr;
    QAction* BtCell500 = nullptr;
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
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    // The checks of the menus and the pictures of the buttons, from the model.
    void ShowChoices();
    // A menu item was chosen: the model takes the checks, then the host queries again.
    void BtUpdateDataClick();
    void ApplyViewMode();
    void ToggleFilterBar();
    void PeriodChanged();
    void RequestRefresh();
    void FiltersPanelResize();

    // The toolbar's places of the two Filters buttons (a tool bar shows or hides its widgets through them).
    QAction* filtersPlace_ = nullptr;
    QAction* eventFiltersPlace_ = nullptr;
    QPointer<QObject> host_;
    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    bool shared_ = false;
    bool captionsShown_ = true;
    int captionsWidth_ = 0;
    QString section_ = QStringLiteral("CalendarFilterFrame");
    TCalendarFiltersModel model_;
};

} // namespace ui
