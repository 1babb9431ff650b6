#pragma once
// TCalendarFiltersFrame: the toolbar of the Calendar section. Its View menu chooses what the grid
// shows (transactions or events and tasks), the cash-flow and running-balance lines and the cell
// height; its Group by menu the grouping; the period selector the period (the one the sections share,
// once the section was shown); the Filters button shows or hides the grid's filter bar and its menu
// chooses the status filter that applies while that bar is hidden (transactions or events, whichever
// the grid shows). The toolbar runs no query: it keeps its choices (TCalendarFiltersModel) and posts
// to its host (1034 query again, 1036 filter bar shown or hidden); the host reads the choices when it
// queries. User interface thread only.
#include "ui/planning/CalendarFiltersModel.h"
#include "ui/planning/DualFiltersFrame.h"

namespace ui {

class TCalendarFiltersFrame : public TDualFiltersFrame {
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
    // The period moved by whole steps until it holds day; the host is asked to query again when it moved.
    void StepTo(vemar::ADate day);

    bool IsStatusFilterOn() const { return model_.IsStatusFilterOn(); }
    int GetTransactionStatus() const { return model_.GetTransactionStatus(); }
    bool IsEventFilterOn() const { return model_.IsEventFilterOn(); }
    int GetEventStatus() const { return model_.GetEventStatus(); }
    int GetCellHeight() const { return model_.CellHeight(); }
    const TCalendarFiltersModel& Model() const { return model_; }

    QAction* BtCashFlow = nullptr;
    QAction* BtBalance = nullptr;
    QMenu* BtCellHeight = nullptr;
    QAction* BtCell100 = nullptr;
    QAction* BtCell200 = nullptr;
    QAction* BtCell300 = nullptr;
    QAction* BtCell500 = nullptr;

private:
    // The checks of the menus and the pictures of the buttons, from the model.
    void ShowChoices();
    // A menu item was chosen: the model takes the checks, then the host queries again.
    void BtUpdateDataClick() override;
    void ApplyViewMode();
    // One filter bar serves both views, whichever Filters button was clicked.
    void ToggleFilters(bool transactions) override;
    bool FilterBarShownOf(bool transactions) const override;
    void ToggleFilterBar();
    void PeriodChanged() override;

    bool shared_ = false;
    TCalendarFiltersModel model_;
};

} // namespace ui
