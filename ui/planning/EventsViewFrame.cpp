/*
 * Ties a filter toolbar to an events tree. The toolbar's choices are read afresh at each refresh
 * and pushed into the tree, so no second copy of the filter is kept here. Init has to run first:
 * until then, or while the database is closed, Activate and RefreshData return at once. Refresh
 * requests arrive through event() as kMsgRefresh and run RefreshData; other posted messages go to
 * HandleEventsListMessage.
 */
#include "ui/planning/EventsViewFrame.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/ToolbarParts.h"
#include "ui/planning/EventsFilterFrame.h"
#include "ui/planning/EventsFrame.h"
#include "ui/planning/PlanningMessages.h"
#include "ui/planning/PlanningPrinting.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

TEventsViewFrame::TEventsViewFrame(QWidget* owner) : TSectionFrame(owner)
{
    setObjectName(QStringLiteral("EventsViewFrame"));
    EventsFilterFrame1 = new TEventsFilterFrame(this);
    EventsFilterFrame1->setObjectName(QStringLiteral("EventsFilterFrame1"));
    EventsFrame1 = new TEventsFrame(this);
    EventsFrame1->setObjectName(QStringLiteral("EventsFrame1"));
    QVBoxLayout* layout = SectionLayout(this, EventsFilterFrame1);
    layout->addWidget(EventsFrame1, 1);
}

TEventsViewFrame::~TEventsViewFrame() = default;

void TEventsViewFrame::Init()
{
    if (initialized_) return;
    // A database set before Init stays; only a null pointer falls back to the global one.
    if (db_ == nullptr) db_ = &vemar::DataBase();
    // The toolbar gets its own settings section, "EventsFrame_View", apart from the tree's
    // "EventsFrame".
    EventsFilterFrame1->Init(this, SettingsSection() + QStringLiteral("_View"), db_);
    EventsFrame1->Init(this, SettingsSection(), false, false, false, db_);
    initialized_ = true;
}

void TEventsViewFrame::Localize()
{
    EventsFilterFrame1->Localize();
    EventsFrame1->Localize();
}

void TEventsViewFrame::Activate()
{
    if (!initialized_ || !db_->IsOpen()) return;
    EventsFilterFrame1->Activate();
    // Posted rather than called, so the query runs from event() and merges with refreshes already
    // waiting.
    platform::PostMessage(this, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
    EventsFrame1->EventsTree->setFocus();
}

void TEventsViewFrame::RefreshData()
{
    if (!initialized_ || !db_->IsOpen()) return;
    ++refreshCount_;
    const int grouping = EventsFilterFrame1->Grouping();
    EventsFrame1->SetViewOptions(EventsFilterFrame1->TasksAndEvents(), false);
    // At most one flag is true: grouping 2 gives false, true, false, false, and a number outside 1
    // to 4 gives no grouping.
    EventsFrame1->SetGroupOptions(grouping == 1, grouping == 2, grouping == 3, grouping == 4);
    EventsFrame1->UpdateData(EventsFilterFrame1->IsEventFilterOn(), EventsFilterFrame1->GetEventStatus(),
                             EventsFilterFrame1->PeriodStart(), EventsFilterFrame1->PeriodEnd());
}

void TEventsViewFrame::Print()
{
    if (!initialized_) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (dialog.exec() != QDialog::Accepted) return;
    PrintEventsList(printer, *EventsFrame1, font().family(), false);
}

void TEventsViewFrame::ExecuteCommand(int tag)
{
    EventsFrame1->ExecuteCommand(tag);
    EventsFilterFrame1->ExecuteCommand(tag);
}

void TEventsViewFrame::Deinit()
{
    if (!initialized_) return;
    EventsFilterFrame1->Deinit();
    EventsFrame1->Deinit();
    // Lets Init run again; db_ is kept, so the same database is used.
    initialized_ = false;
}

bool TEventsViewFrame::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgRefresh)
            RefreshData();
        else
            HandleEventsListMessage(this, *EventsFrame1, *message);
        return true;
    }
    return TSectionFrame::event(event);
}

} // namespace ui
