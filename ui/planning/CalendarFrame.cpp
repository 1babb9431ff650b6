/*
 * Joins a month model, a cell grid and a filter bar in one widget. UpdateData gathers the filters,
 * lets the month rebuild its days, sizes the grid and settles the selection; painting, printing
 * and the commands then read that same month. Refreshes travel as posted kMsgRefresh messages: the
 * frame posts to itself, event() takes the message and NotifyHost passes it on to the host. A day
 * asked for by key waits in wantedDay_ until the next UpdateData can select it.
 */
#include "ui/planning/CalendarFrame.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

#include "foundation/SettingsStorage.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/EntryImages.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/FrameMessages.h"
#include "ui/planning/CalendarGrid.h"
#include "ui/planning/CalendarPainting.h"
#include "ui/planning/DayEventsWindow.h"
#include "ui/planning/EventForm.h"
#include "ui/transactions/TransactionCommands.h"
#include "ui/transactions/TransactionQuery.h"
#include "ui/transactions/TransactionsForm.h"

namespace ui {

using vemar::ADate;

TCalendarFrame::TCalendarFrame(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("CalendarFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FilterPanel = new QWidget(this);
    FilterPanel->setObjectName(QStringLiteral("FilterPanel"));
    FilterPanel->setFixedHeight(46);
    auto* filters = new QVBoxLayout(FilterPanel);
    filters->setContentsMargins(0, 0, 0, 6);
    FrameFilters = new TFrameFilters(FilterPanel);
    filters->addWidget(FrameFilters);
    FilterPanel->hide();
    layout->addWidget(FilterPanel);
    CalendarGrid = new TCalendarGrid(this);
    CalendarGrid->setObjectName(QStringLiteral("CalendarGrid"));
    layout->addWidget(CalendarGrid, 1);
    // The grid knows only columns and rows; what a cell holds is drawn by this callback from
    // month_.
    CalendarGrid->SetCellPainter(
        [this](QPainter& painter, int column, int row, const QRect& rect) { CalendarGridDrawCell(painter, column, row, rect); });
    connect(CalendarGrid, &TCalendarGrid::CellDoubleClicked, this, &TCalendarFrame::CalendarGridDblClick);
    connect(CalendarGrid, &TCalendarGrid::MoveKey, this, &TCalendarFrame::GridMoveKey);
    connect(CalendarGrid, &TCalendarGrid::Resized, this, &TCalendarFrame::LayoutGrid);
}

TCalendarFrame::~TCalendarFrame() = default;

void TCalendarFrame::Init(QObject* host, const QString& section, bool compact, vemar::TDataBase* db)
{
    // Deinit clears the flag, so the frame can be initialised again after it.
    if (initialized_)
        return;
    FilterPanel->hide();
    host_ = host;
    section_ = section;
    db_ = db != nullptr ? db : &vemar::DataBase();
    month_.SetCompact(compact);
    // The frame itself is the bar's host, so a refresh the bar posts arrives in event() and goes
    // on to the real host from there.
    FrameFilters->Init(this, section_ + QStringLiteral("_Filters"), 4, false, true, false, true, false, false, true, true,
                       db_);
    initialized_ = true;
}

void TCalendarFrame::Localize()
{
    if (!initialized_)
        return;
    QFont gridFont = CalendarGrid->font();
    gridFont.setPointSize(Settings::GetSettings().FontSize);
    CalendarGrid->setFont(gridFont);
    month_.Localize();
    FrameFilters->Localize();
    CalendarGrid->viewport()->update();
}

void TCalendarFrame::SetViewOptions(bool showTransactions, bool showEvents, bool showBalance, bool showCashFlow,
                                    int minCellHeight)
{
    month_.SetViewOptions(showTransactions, showEvents, showBalance, showCashFlow, minCellHeight);
}

void TCalendarFrame::SetGroupOptions(bool byCategory, bool byFamily, bool byPayee, bool byProject)
{
    month_.SetGroupOptions(byCategory, byFamily, byPayee, byProject);
}

// The view options have to be set before this call, since ShowTransactions decides below which
// category root the bar uses. The order inside matters too: filters, month, grid size, layout,
// then selection.
void TCalendarFrame::UpdateData(const std::set<uint64_t>& accountIds, bool statusFilterOn, ADate start, ADate end,
                                uint64_t currency, int status, bool eventStatusFilterOn, int eventStatus)
{
    if (!initialized_)
        return;
    if (month_.ShowTransactions())
        FrameFilters->SwitchCategoryRoot(true, false, 4, true, false);
    else
        FrameFilters->SwitchCategoryRoot(false, true, 10, false, true);

    // The arguments are only the starting values: while the bar is shown, its own status filters
    // replace them below.
    TCalendarFilters filters;
    filters.transactionStatusOn = statusFilterOn;
    filters.transactionStatus = status;
    filters.eventStatusOn = eventStatusFilterOn;
    filters.eventStatus = eventStatus;
    filters.priority = FrameFilters->GetPriority();
    // isVisibleTo asks whether the panel would show if the frame did. Plain isVisible would be
    // false while the frame itself is hidden, and an update made then would lose the bar's
    // filters.
    if (FilterPanel->isVisibleTo(this)) {
        using F = TFilterBarModel;
        FrameFilters->GetCategoryIds(filters.categoryIds);
        FrameFilters->GetFamilyIds(filters.familyIds);
        FrameFilters->GetPayeeIds(filters.payeeIds);
        FrameFilters->GetProjectIds(filters.projectIds);
        FrameFilters->GetTagIds(filters.tagIds);
        filters.favoritesOn = FrameFilters->IsFilterOn(F::fFavorites);
        filters.favoriteWanted = FrameFilters->GetFavoritesChecked();
        filters.transactionStatusOn = FrameFilters->IsFilterOn(F::fTransactionStatus);
        filters.transactionStatus = FrameFilters->GetTransactionStatus();
        filters.priorityOn = FrameFilters->IsFilterOn(F::fPriority);
        filters.eventStatusOn = FrameFilters->IsFilterOn(F::fEventStatus);
        filters.eventStatus = FrameFilters->GetEventStatus();
        filters.searchText = FrameFilters->GetSearchText().toUpper();
    }
    month_.Update(*db_, accountIds, start, end, currency, filters);
    // Comes before any SelectCell, which ignores cells beyond the grid's current size. The row
    // count includes the header, row 0.
    CalendarGrid->SetGridSize(7, month_.RowCount());
    LayoutGrid();
    // The day the keys moved to, once the period holds it; a selection that fell outside the period
    // moves to today, or else to the period's first day.
    int row = 0;
    int column = 0;
    // The wish is cleared whether or not it can be met, so a day this period does not hold cannot
    // pull the selection away in some later update.
    const std::optional<ADate> wanted = std::exchange(wantedDay_, std::nullopt);
    // The period is checked besides FindDay because the grid can also show days outside the
    // period.
    if (wanted && *wanted >= month_.PeriodStart() && *wanted <= month_.PeriodEnd() &&
        month_.FindDay(*wanted, row, column))
        CalendarGrid->SelectCell(column, row);
    const TCalendarCell* selected = SelectedCell();
    if (selected == nullptr || !selected->inPeriod) {
        const auto& cells = month_.Cells();
        const ADate wanted = month_.Today() >= month_.PeriodStart() && month_.Today() <= month_.PeriodEnd()
                                 ? month_.Today()
                                 : month_.PeriodStart();
        // The cells lie in weeks of seven and the header takes row 0, so index 16 is column 2, row
        // 3.
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i].day == wanted)
                CalendarGrid->SelectCell(static_cast<int>(i % 7), static_cast<int>(i / 7) + 1);
    }
}

// Without a database FormatAmount falls back to plain numbers, so a repaint after this still
// works; the commands stop at the cleared flag.
void TCalendarFrame::Deinit()
{
    if (!initialized_)
        return;
    FrameFilters->Deinit();
    host_ = nullptr;
    db_ = nullptr;
    initialized_ = false;
}

void TCalendarFrame::LayoutGrid()
{
    const int rows = month_.RowCount();
    // Fewer than two rows means there is no week under the header to size.
    if (rows < 2)
        return;
    const int client = CalendarGrid->height();
    std::vector<int> heights = GridRowHeights(client, rows, month_.MinCellHeight());
    int total = 0;
    for (int h : heights)
        total += h;
    // The scroll bar, when the rows need one, takes its width from the columns.
    const int scrollBar = total > client ? CalendarGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    CalendarGrid->SetRowHeights(std::move(heights));
    CalendarGrid->SetColumnWidths(GridColumnWidths(CalendarGrid->width() - scrollBar, 7));
}

QString TCalendarFrame::FormatAmount(double amount) const
{
    return db_ != nullptr ? QString::fromStdU16String(db_->FormatCurrencyAmount(amount, month_.Currency(), false))
                          : QString::number(amount, 'f', 2);
}

void TCalendarFrame::CalendarGridDrawCell(QPainter& painter, int column, int row, const QRect& rect)
{
    const TAmountFormatter format = [this](double amount) { return FormatAmount(amount); };
    const TCalendarPaintContext context{month_, format, CalendarGrid->font(), &TEntryImages::Shared()};
    PaintCalendarCell(painter, context, column, row, rect);
}

// Prints the days as the last UpdateData left them, through the same formatter and font as the
// screen, and runs no query of its own.
void TCalendarFrame::Print(platform::IPrintCanvas& canvas, int& y, int a, const std::function<void()>& printFooter) const
{
    const TAmountFormatter format = [this](double amount) { return FormatAmount(amount); };
    const TCalendarPaintContext context{month_, format, CalendarGrid->font(), &TEntryImages::Shared()};
    PrintCalendar(canvas, context, y, a, printFooter);
}

const TCalendarCell* TCalendarFrame::SelectedCell() const
{
    // The month takes the row first, whereas the grid's SelectCell takes the column first.
    return month_.CellAt(CalendarGrid->Row(), CalendarGrid->Col());
}

void TCalendarFrame::CalendarGridDblClick()
{
    if (!initialized_)
        return;
    const TCalendarCell* cell = SelectedCell();
    // Days outside the period can be selected but do not open.
    if (cell == nullptr || !cell->inPeriod)
        return;
    // Copied because cell points into the month, whose days an update may rebuild while the window
    // below is open.
    const ADate day = cell->day;
    if (month_.ShowTransactions()) {
        TFormTransactions form(this, db_);
        form.ShowAccountTransactions(day, day, month_.AccountIds(), month_.Currency());
    } else {
        ShowDayEvents(this, db_, day);
    }
    // Posted whether or not anything was changed in the window.
    platform::PostMessage(this, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TCalendarFrame::GridMoveKey(int cells, int pages)
{
    const TCalendarCell* cell = SelectedCell();
    if (!initialized_ || cell == nullptr)
        return;
    // From the day asked for while the grid still shows the period before it: keys typed fast go on
    // from there.
    const ADate from = wantedDay_.value_or(cell->day);
    // A page key wins over the cell count. Down in a grid of seven columns arrives as 7 cells and
    // 0 pages, so the 10th leads to the 17th.
    ShowDay(pages != 0 ? MonthsOn(from, pages) : ADate(from + cells));
}

void TCalendarFrame::ShowDay(ADate day)
{
    int row = 0;
    int column = 0;
    const bool shown = month_.FindDay(day, row, column);
    // A day shown outside the period is selected at once, so the key has a visible effect before
    // the period moves.
    if (shown)
        CalendarGrid->SelectCell(column, row);
    if (shown && day >= month_.PeriodStart() && day <= month_.PeriodEnd()) {
        // Drops an older wish still waiting; otherwise the next UpdateData would move the
        // selection back to it.
        wantedDay_.reset();
        return;
    }
    if (!periodMover_)
        return;
    // Set before the call, because the mover may run UpdateData straight away, and that is where
    // the wish is used up.
    wantedDay_ = day;
    periodMover_(day);
}

void TCalendarFrame::AddEntry()
{
    if (!initialized_)
        return;
    // On the day the grid shows selected, as its window would.
    const TCalendarCell* cell = SelectedCell();
    // Unlike opening a day, adding also accepts a selected day outside the period.
    const ADate day = cell != nullptr ? cell->day : ADate::Today();
    bool stored = false;
    if (month_.ShowTransactions()) {
        TEditorRequest request;
        request.Call = TEditorCall::NewTransaction;
        request.MoneyOut = true;
        request.Date = day;
        request.AccountId = DefaultAccountOf(*db_, month_.AccountIds());
        stored = RunEditor(this, request);
    } else {
        TFormEditEvent form(window(), db_);
        stored = form.ExecuteNew(false, day) != 0;
    }
    // An editor closed without storing causes no new query.
    if (stored)
        platform::PostMessage(this, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TCalendarFrame::ExecuteCommand(int code)
{
    if (code == 1)
        AddEntry();
    else if (code == 3)
        CalendarGridDblClick();
}

// Only shows or hides the panel. UpdateData reads that visibility to choose the filters, so the
// grid keeps its old days until the caller has it updated.
void TCalendarFrame::ShowSearchPanel(bool show)
{
    FilterPanel->setVisible(show);
    if (show)
        FrameFilters->EdSearch->setFocus();
}

void TCalendarFrame::NotifyHost()
{
    // host_ is a guarded pointer that turns null when the host is destroyed, so a late refresh is
    // dropped.
    if (initialized_ && host_ != nullptr)
        platform::PostMessage(host_, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

bool TCalendarFrame::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgRefresh)
            NotifyHost();
        // Every posted message taken here counts as handled, whatever its id; other events go on
        // to QWidget.
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
