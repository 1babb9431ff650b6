/*
 * Shows one of two lists under the scheduler toolbar and keeps it in step with the toolbar's
 * choices. The toolbar's messages arrive at event(), which passes them to the visible list, to
 * both lists or to RefreshData; that method reads the toolbar, shows the chosen list, hands it the
 * options and updates it. ShowsTransactions decides which list is meant. Init has to run before
 * anything is queried, because it settles which database is used and makes this frame the
 * toolbar's host.
 */
#include "ui/planning/SchedulerViewFrame.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <vector>

#include "model/Account.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/ToolbarParts.h"
#include "ui/planning/EventsFrame.h"
#include "ui/planning/PlanningMessages.h"
#include "ui/planning/PlanningPrinting.h"
#include "ui/planning/SchedulerFiltersFrame.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

TSchedulerViewFrame::TSchedulerViewFrame(QWidget* owner) : TSectionFrame(owner)
{
    setObjectName(QStringLiteral("SchedulerViewFrame"));
    SchedulerFiltersFrame1 = new TSchedulerFiltersFrame(this);
    SchedulerFiltersFrame1->setObjectName(QStringLiteral("SchedulerFiltersFrame1"));
    TransactionsFrame1 = new TTransactionsFrame(this);
    TransactionsFrame1->setObjectName(QStringLiteral("TransactionsFrame1"));
    EventsFrame1 = new TEventsFrame(this);
    EventsFrame1->setObjectName(QStringLiteral("EventsFrame1"));
    EventsFrame1->hide();
    QVBoxLayout* layout = SectionLayout(this, SchedulerFiltersFrame1);
    // Both lists get the same stretch, and a hidden widget takes no room in the layout, so the
    // visible one fills the space.
    layout->addWidget(TransactionsFrame1, 1);
    layout->addWidget(EventsFrame1, 1);
}

TSchedulerViewFrame::~TSchedulerViewFrame() = default;

void TSchedulerViewFrame::Init()
{
    if (initialized_) return;
    // A database handed over through SetDatabase stays in use; the shared one is taken only when
    // there is none.
    if (db_ == nullptr) db_ = &vemar::DataBase();
    SchedulerFiltersFrame1->Init(this, SettingsSection() + QStringLiteral("_Filters"));
    TransactionsFrame1->Init(this, SettingsSection() + QStringLiteral("_Transactions"), false, false, true, false, db_);
    EventsFrame1->Init(this, SettingsSection() + QStringLiteral("_Events"), false, false, true, db_);
    TransactionsFrame1->SetListOptions(false, false, false, false, false, false);
    EventsFrame1->SetListOptions(false, false);
    initialized_ = true;
    Localize();
}

void TSchedulerViewFrame::Localize()
{
    SchedulerFiltersFrame1->Localize();
    TransactionsFrame1->Localize();
    EventsFrame1->Localize();
}

// If neither list is checked, which a stored ViewMode other than 0 or 1 causes, this is false and
// the events are shown.
bool TSchedulerViewFrame::ShowsTransactions() const
{
    return SchedulerFiltersFrame1->BtTransactions->isChecked();
}

void TSchedulerViewFrame::Activate()
{
    // db_ may still be null before Init, so initialized_ is tested first.
    if (!initialized_ || !db_->IsOpen()) return;
    SchedulerFiltersFrame1->Activate();
    platform::PostMessage(this, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
    if (ShowsTransactions())
        TransactionsFrame1->TransactionsTreeView->setFocus();
    else
        EventsFrame1->EventsTree->setFocus();
}

void TSchedulerViewFrame::RefreshData()
{
    if (!initialized_ || !db_->IsOpen()) return;
    ++refreshCount_;
    // The schedules engine enters what fell due by today, so the lists start at the next occurrences.
    std::vector<vemar::TAccount> accounts;
    // Nothing below reads accounts; the call is made for the schedules it brings up to date, so it
    // stays ahead of both updates.
    db_->GetAccountsWithBalances(accounts, false, true, vemar::ADate::Today());
    const TSchedulerFiltersFrame& bar = *SchedulerFiltersFrame1;
    const int grouping = bar.Grouping();
    if (ShowsTransactions()) {
        EventsFrame1->hide();
        TransactionsFrame1->show();
        TransactionsFrame1->SetViewOptions(false, bar.BtIncomeExpense->isChecked(), bar.BtTransfers->isChecked(),
                                           bar.BtLoans->isChecked(), false, true);
        // Turns the grouping number into one flag per grouping: 3 sets only the payee flag, 0 sets
        // none.
        TransactionsFrame1->SetGroupOptions(grouping == 1, grouping == 2, grouping == 3, grouping == 4, false, false);
        TransactionsFrame1->UpdateScheduledData(bar.IsStatusFilterOn(), bar.IsActiveFilter());
    } else {
        TransactionsFrame1->hide();
        EventsFrame1->show();
        EventsFrame1->SetViewOptions(true, false);
        EventsFrame1->SetGroupOptions(grouping == 1, grouping == 2, grouping == 3, grouping == 4);
        EventsFrame1->UpdateScheduledData(bar.IsStatusFilterOn(), bar.IsActiveFilter());
    }
}

void TSchedulerViewFrame::Print()
{
    if (!initialized_) return;
    QPrinter printer(QPrinter::HighResolution);
    // The dialog puts the user's choices into printer, so the same object goes on to the printing
    // call.
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (dialog.exec() != QDialog::Accepted) return;
    if (ShowsTransactions())
        PrintSectionList(printer, font().family(), true, [this](platform::TTreePrinter& print, int width, int& y) {
            TransactionsFrame1->PrintList(print, width, y);
        });
    else
        PrintEventsList(printer, *EventsFrame1, font().family(), true);
}

void TSchedulerViewFrame::ExecuteCommand(int tag)
{
    // For tag 7 the toolbar only posts a toggle, so the list gets the tag before the filter bar
    // changes.
    SchedulerFiltersFrame1->ExecuteCommand(tag);
    if (ShowsTransactions())
        TransactionsFrame1->ExecuteCommand(tag);
    else
        EventsFrame1->ExecuteCommand(tag);
}

// db_ is kept, so a later Init works on the same database. A refresh still queued finds
// initialized_ false and returns.
void TSchedulerViewFrame::Deinit()
{
    if (!initialized_) return;
    SchedulerFiltersFrame1->Deinit();
    TransactionsFrame1->Deinit();
    EventsFrame1->Deinit();
    initialized_ = false;
}

bool TSchedulerViewFrame::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        switch (message->id) {
        case kMsgCustomizeColumnsOf:
            if (ShowsTransactions())
                TransactionsFrame1->CustomizeColumns();
            else
                EventsFrame1->CustomizeColumns();
            break;
        case kMsgSelectionOf: SchedulerFiltersFrame1->SetTotalText(TransactionsFrame1->GetSelectionSummary()); break;
        case kMsgRefresh: RefreshData(); break;
        case kMsgShowFilterBarOf:
            if (ShowsTransactions())
                TransactionsFrame1->ShowSearchPanel(message->lParam == 1);
            else
                EventsFrame1->ShowSearchPanel(message->lParam == 1);
            // The bar switches the menu's filter on or off, so the rows must be queried again:
            // with BtStopped checked, showing the bar ends the limit to stopped schedules.
            platform::PostMessage(this, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
            break;
        case kMsgShowButtonsOf:
            // Both lists get the state, so a later switch of list finds the buttons as chosen.
            TransactionsFrame1->ShowButtonsPanel(message->lParam == 1);
            EventsFrame1->ShowButtonsPanel(message->lParam == 1);
            break;
        default: break;
        }
        return true;
    }
    return TSectionFrame::event(event);
}

} // namespace ui
