#pragma once
// TCalendarFrame: the month grid. A host (the Calendar section; the Today page in compact mode) hands
// it accounts, a display currency and a period; the frame builds the days (TCalendarMonth), paints
// them in its grid (TCalendarGrid), prints them, and opens a day on a double click or the Edit
// command: the transactions window for a grid of transactions, the events of the day for a grid of
// events. The Add command opens the editor of a new transaction or event on the selected day. Its
// filter bar, hidden until the host shows it, decides the filters while it is shown.
//
// The arrows move the selected day by a day or a week and Page Up and Page Down by a month, past the
// grid's edges too: a day the period does not hold goes to the host's period mover (SetPeriodMover),
// which moves the period until it holds it, and the grid selects the day once it shows it; keys
// typed meanwhile go on from that day. Without a mover they stop where the grid ends.
//
// Beside the period mover, the frame tells its host only by posting 1034 (query again): when its
// filter bar changed, after a day window closed and after a new entry was stored; nothing is posted
// while it is not initialised.
// User interface thread only.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

#include "model/ADate.h"
#include "ui/planning/CalendarMonth.h"

class QPainter;

namespace platform {
class IPrintCanvas;
}

namespace vemar {
class TDataBase;
}

namespace ui {

class TCalendarGrid;
class TFrameFilters;

class TCalendarFrame : public QWidget {
    Q_OBJECT
public:
    explicit TCalendarFrame(QWidget* owner = nullptr);
    ~TCalendarFrame() override;

    // Once; db: the program's database when null.
    void Init(QObject* host, const QString& section, bool compact, vemar::TDataBase* db = nullptr);
    void Localize();
    void SetViewOptions(bool showTransactions, bool showEvents, bool showBalance, bool showCashFlow,
                        int minCellHeight);
    void SetGroupOptions(bool byCategory, bool byFamily, bool byPayee, bool byProject);
    // Rebuilds the days; nothing before Init.
    void UpdateData(const std::set<uint64_t>& accountIds, bool statusFilterOn, vemar::ADate start, vemar::ADate end,
                    uint64_t currency, int status, bool eventStatusFilterOn, int eventStatus);
    void Deinit();
    // How the host shows a day beyond its period: it moves the period to hold it (and then sets the
    // days anew, UpdateData).
    void SetPeriodMover(std::function<void(vemar::ADate day)> mover) { periodMover_ = std::move(mover); }
    // 1 adds an entry on the selected day, 3 opens the selected day; other codes do nothing.
    void ExecuteCommand(int code);
    void ShowSearchPanel(bool show);
    // Prints the month from y down (unit a: the printed height of "T"); printFooter ends each page
    // but the last.
    void Print(platform::IPrintCanvas& canvas, int& y, int a, const std::function<void()>& printFooter) const;
    // Sizes rows and columns to the grid's room.
    void LayoutGrid();

    const TCalendarMonth& Month() const { return month_; }
    // The day of the selected cell, or null.
    const TCalendarCell* SelectedCell() const;
    bool Initialized() const { return initialized_; }

    QWidget* FilterPanel = nullptr;
    TFrameFilters* FrameFilters = nullptr;
    TCalendarGrid* CalendarGrid = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    void CalendarGridDrawCell(QPainter& painter, int column, int row, const QRect& rect);
    void CalendarGridDblClick();
    // An arrow or page key of the grid (TCalendarGrid::MoveKey).
    void GridMoveKey(int cells, int pages);
    // Selects the day where the period holds it; otherwise asks the host's mover for it, and selects
    // it meanwhile where the grid shows it outside the period.
    void ShowDay(vemar::ADate day);
    // A new transaction (the transactions editor installed by the program) or event, by what the
    // grid shows, on the selected day (today without one).
    void AddEntry();
    void NotifyHost();
    QString FormatAmount(double amount) const;

    QPointer<QObject> host_;
    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    QString section_ = QStringLiteral("CalendarView");
    TCalendarMonth month_;
    std::function<void(vemar::ADate)> periodMover_;
    // The day asked of the host's mover, selected when the grid next shows it.
    std::optional<vemar::ADate> wantedDay_;
};

} // namespace ui
