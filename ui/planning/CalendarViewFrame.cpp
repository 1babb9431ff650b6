/*
 * Ties a toolbar, an accounts panel and a month grid into one section of the main window. The
 * children post messages to the section, Dispatch folds them into one refill, and RefreshData
 * reads the accounts panel's selection and the toolbar's model and hands both to the grid. The one
 * direct path between children is the grid's period mover, which steps the toolbar. Activate,
 * Print, ExecuteCommand, RefreshData and Deinit do nothing before Init or after Deinit.
 */
#include "ui/planning/CalendarViewFrame.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/PrintCanvas.h"
#include "platform/rowtree/TreePrinter.h"
#include "store/DataBase.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"
#include "ui/planning/CalendarFiltersFrame.h"
#include "ui/planning/CalendarFrame.h"
#include "ui/planning/CalendarGrid.h"
#include "ui/transactions/ListMessages.h"

namespace ui {

namespace {

// The section to itself: run the one refill of a burst of 1034 messages.
constexpr int kMsgRefill = 1101;

} // namespace

TCalendarViewFrame::TCalendarViewFrame(QWidget* owner)
    : TAccountsSectionFrame(owner, "CalendarViewFrame", "CalendarPanel")
{
    CalendarPanel = ContentPanel();
    CalendarFiltersFrame = new TCalendarFiltersFrame(ToolbarPanel());
    PlaceToolbar(CalendarFiltersFrame);
    CalendarFrame = new TCalendarFrame(CalendarPanel);
    PlaceContent(CalendarFrame);
}

TCalendarViewFrame::~TCalendarViewFrame() = default;

void TCalendarViewFrame::Init()
{
    if (initialized_)
        return;
    // Comes first because db_ is handed to each of the three children below.
    UseDatabase();
    const QString section = SettingsSection();
    CalendarFiltersFrame->Init(this, section + QStringLiteral("_Filters"), db_);
    CalendarFrame->Init(this, section + QStringLiteral("_Calendar"), false, db_);
    // The arrows and page keys of the grid go on past the period: it moves with them.
    CalendarFrame->SetPeriodMover([this](vemar::ADate day) { CalendarFiltersFrame->StepTo(day); });
    AccountsFrame->Init(this, db_);
    ReadAccountsPanel(false);
    // Set only when the children are ready, since the guarded methods take it as leave to use
    // them.
    initialized_ = true;
    ApplyAccountsPanel();
}

void TCalendarViewFrame::Localize()
{
    BtAccounts->setText(Translate(1005, QStringLiteral("Accounts")));
    CalendarFiltersFrame->Localize();
    CalendarFrame->Localize();
    AccountsFrame->Localize();
}

void TCalendarViewFrame::Activate()
{
    if (!initialized_ || !db_->IsOpen())
        return;
    // Read before showHidden_ is passed to the accounts panel below; RefreshData later uses the
    // same value.
    ReadShowHidden();
    RestoreAccountsPanelWidth();
    CalendarFiltersFrame->Activate();
    // The panel refills and asks for the refresh that fills the grid.
    AccountsFrame->Activate(showHidden_);
    BuildAccountsMenu();
    platform::PostMessage(this, kMsgPeriodSet);
    CalendarFrame->CalendarGrid->setFocus();
}

// The panel's state is stored while its frame is still set up. Clearing initialized_ makes a
// refill still waiting in the queue return without a query, and lets Init run again.
void TCalendarViewFrame::Deinit()
{
    if (!initialized_)
        return;
    StoreAccountsPanel();
    AccountsFrame->Deinit();
    CalendarFiltersFrame->Deinit();
    CalendarFrame->Deinit();
    initialized_ = false;
}

bool TCalendarViewFrame::PrintTo(QPrinter& printer)
{
    printer.setDocName(Translate(1048, QStringLiteral("Hollowmere report")));
    platform::TPainterPrintCanvas canvas(printer, font().family());
    if (!canvas.IsActive())
        return false;
    const int unit = platform::TTreePrinter::UnitOf(canvas);
    // Prints no tree here: it only supplies the page footer, in the same unit as the grid.
    platform::TTreePrinter footer(canvas, unit, platform::TTreePrinter::ProgramFooterText());
    int y = unit;
    CalendarFrame->Print(canvas, y, unit, [&footer] { footer.PrintPageFooter(); });
    // The callback ends the pages that the grid leaves behind; the last page gets its footer here.
    // A month on three pages takes two footers from the callback and one from this call.
    footer.PrintPageFooter();
    return true;
}

void TCalendarViewFrame::Print()
{
    if (!initialized_)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTo(printer);
}

// Falls back to the base class's choice while the grid is hidden or disabled and so could not take
// the keys.
QWidget* TCalendarViewFrame::KeysTarget() const
{
    QWidget* grid = CalendarFrame != nullptr ? CalendarFrame->CalendarGrid : nullptr;
    if (grid == nullptr || !grid->isVisible() || !grid->isEnabled())
        return TAccountsSectionFrame::KeysTarget();
    return grid;
}

// Both children get each tag, so a number that one of them acts on must not mean something else to
// the other.
void TCalendarViewFrame::ExecuteCommand(int tag)
{
    if (!initialized_)
        return;
    CalendarFrame->ExecuteCommand(tag);
    CalendarFiltersFrame->ExecuteCommand(tag);
}

// Runs from the refill message, after the guard has dropped requests that arrive once the section
// is shut down or the database closed.
void TCalendarViewFrame::RefreshData()
{
    if (!initialized_ || !db_->IsOpen())
        return;
    ++refreshCount_;
    uint64_t currency = 0;
    std::set<uint64_t> accounts;
    AccountsFrame->GetSelection(currency, accounts);
    const TCalendarFiltersModel& view = CalendarFiltersFrame->Model();
    CalendarFrame->SetViewOptions(view.ShowTransactions(), view.ShowEvents(), view.ShowBalance(), view.ShowCashFlow(),
                                  view.CellHeight());
    // At most one of the four flags is true; any other mode passes four times false, which means
    // no grouping.
    CalendarFrame->SetGroupOptions(view.GroupMode() == cgCategories, view.GroupMode() == cgFamily,
                                   view.GroupMode() == cgPayee, view.GroupMode() == cgProjects);
    CalendarFrame->UpdateData(accounts, view.IsStatusFilterOn(), CalendarFiltersFrame->PeriodStart(),
                              CalendarFiltersFrame->PeriodEnd(), currency, view.GetTransactionStatus(),
                              view.IsEventFilterOn(), view.GetEventStatus());
    AccountsFrame->Refresh(showHidden_, CalendarFiltersFrame->PeriodEnd());
}

void TCalendarViewFrame::BuildAccountsMenu()
{
    FillAccountsMenu();
}

vemar::ADate TCalendarViewFrame::PeriodEnd() const
{
    return CalendarFiltersFrame->PeriodEnd();
}

// With three 1034 messages queued, the first puts the refill behind the other two, and those find
// it already pending, so RefreshData runs once. The filter bar message takes the same way by
// posting 1034 to the section itself.
void TCalendarViewFrame::Dispatch(const platform::TMessage& message)
{
    switch (message.id) {
    // However many children ask, one refill runs once the queue has passed them all.
    case kMsgListRefresh: platform::PostMessage(this, kMsgRefill, 0, 0, platform::TPostMode::Coalesce); break;
    case kMsgRefill: RefreshData(); break;
    case kMsgShowFilterBar:
        // Only an lParam of exactly 1 shows the bar; any other value hides it.
        CalendarFrame->ShowSearchPanel(message.lParam == 1);
        platform::PostMessage(this, kMsgListRefresh, 0, 0, platform::TPostMode::Coalesce);
        break;
    default: break;
    }
}

} // namespace ui
