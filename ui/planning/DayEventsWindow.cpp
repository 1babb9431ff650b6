/*
 * Shows the events of a period in a modal window made of a filter toolbar above an events tree.
 * Prepare connects both to the database and posts a refresh, which event() turns into RefreshData:
 * it copies the toolbar's choices and period into the tree. attached_ marks the time between
 * Prepare and FormClose; outside it no query runs. Closing goes through done(), with the
 * destructor as a second way to FormClose.
 */
#include "ui/planning/DayEventsWindow.h"

#include <QAction>
#include <QVBoxLayout>
#include <functional>

#include "foundation/Translate.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/DialogGeometry.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"
#include "ui/planning/EventsFilterFrame.h"
#include "ui/planning/EventsFrame.h"
#include "ui/planning/PlanningMessages.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

namespace {

constexpr int kDayWindowMinWidth = 700;
constexpr int kDayWindowMinHeight = 550;

} // namespace

// Only builds the widgets and shortcuts; a null db selects the program's shared database. The
// saved geometry and the translated title come later, in ApplyWindowSettings.
TFormEvents::TFormEvents(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase())
{
    setObjectName(QStringLiteral("FormEvents"));
    setWindowTitle(QStringLiteral("Events"));
    setMinimumSize(kDayWindowMinWidth, kDayWindowMinHeight);
    resize(974, 667);
    ApplyFormFontName(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    EventsFilterFrame1 = new TEventsFilterFrame(this);
    EventsFilterFrame1->setObjectName(QStringLiteral("EventsFilterFrame1"));
    layout->addWidget(EventsFilterFrame1);
    EventsFrame1 = new TEventsFrame(this);
    EventsFrame1->setObjectName(QStringLiteral("EventsFrame1"));
    layout->addWidget(EventsFrame1, 1);

    struct TShortcut {
        QAction** action;
        const char* name;
        QKeySequence keys;
        std::function<void()> run;
    };
    // Commands 1 to 4 go to the tree and 5 to 7 to the toolbar, where 5 steps the period back and
    // 6 steps it forward. The first field points at the member that receives the created action.
    const TShortcut actions[] = {
        {&ActionAdd, "ActionAdd", QKeySequence(Qt::Key_Insert), [this] { EventsFrame1->ExecuteCommand(1); }},
        {&ActionCopy, "ActionCopy", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { EventsFrame1->ExecuteCommand(2); }},
        {&ActionEdit, "ActionEdit", QKeySequence(Qt::Key_Return), [this] { EventsFrame1->ExecuteCommand(3); }},
        {&ActionDelete, "ActionDelete", QKeySequence(Qt::Key_Delete), [this] { EventsFrame1->ExecuteCommand(4); }},
        {&ActionNext, "ActionNext", QKeySequence(Qt::ALT | Qt::Key_Right), [this] { EventsFilterFrame1->ExecuteCommand(6); }},
        {&ActionPrev, "ActionPrev", QKeySequence(Qt::ALT | Qt::Key_Left), [this] { EventsFilterFrame1->ExecuteCommand(5); }},
        {&ActionSearch, "ActionSearch", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { EventsFilterFrame1->ExecuteCommand(7); }},
    };
    for (const TShortcut& s : actions) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(s.name));
        action->setShortcut(s.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // connect keeps its own copy of the function, so the table may go out of scope with the
        // constructor.
        connect(action, &QAction::triggered, this, s.run);
        // The shortcut works only once the action belongs to a widget of the window.
        addAction(action);
        *s.action = action;
    }
}

// Covers a window destroyed without having been closed. The child frames still exist here, because
// QObject deletes them only after this body.
TFormEvents::~TFormEvents()
{
    FormClose();
}

void TFormEvents::ApplyWindowSettings()
{
    ApplyFormFont(*this);
    setWindowTitle(Translate(1110, QStringLiteral("Events and tasks")));
    RestoreDialogGeometry(*this, section_, QSize(900, 550));
}

void TFormEvents::Prepare(vemar::ADate first, vemar::ADate last)
{
    ApplyWindowSettings();
    EventsFrame1->Init(this, section_, false, true, false, db_);
    EventsFilterFrame1->Init(this, section_ + QStringLiteral("_Settings"), db_);
    EventsFilterFrame1->Localize();
    EventsFrame1->Localize();
    // Must be true before the posted refresh is handled, or RefreshData would return and leave the
    // tree unfilled.
    attached_ = true;
    EventsFilterFrame1->SetPrivatePeriod(first, last);
    platform::PostMessage(this, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TFormEvents::Execute(vemar::ADate first, vemar::ADate last)
{
    Prepare(first, last);
    exec();
}

void TFormEvents::RefreshData()
{
    if (!attached_)
        return;
    EventsFrame1->SetViewOptions(EventsFilterFrame1->TasksAndEvents(), false);
    const int grouping = EventsFilterFrame1->Grouping();
    // Grouping 3 passes false, false, true, false; a value outside 1 to 4, such as 0, groups by
    // nothing.
    EventsFrame1->SetGroupOptions(grouping == 1, grouping == 2, grouping == 3, grouping == 4);
    EventsFrame1->UpdateData(EventsFilterFrame1->IsEventFilterOn(), EventsFilterFrame1->GetEventStatus(),
                             EventsFilterFrame1->PeriodStart(), EventsFilterFrame1->PeriodEnd());
}

void TFormEvents::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EventsFrame1->EventsTree->setFocus(); // FormActivate
}

// Accepting, rejecting and closing the dialog all end here. FormClose goes first, so the geometry
// is stored while the window is still on screen.
void TFormEvents::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// May be called twice, from done() and then from the destructor: the second call finds attached_
// false and returns.
void TFormEvents::FormClose()
{
    if (!attached_)
        return;
    // Cleared before the frames are shut down, so that a refresh arriving from now on does not
    // reach them.
    attached_ = false;
    StoreDialogGeometry(*this, section_);
    EventsFilterFrame1->Deinit();
    EventsFrame1->Deinit();
}

// Posted messages are used up here, and those other than the refresh go to the handler for the
// events list. Everything else is ordinary Qt traffic for QDialog.
bool TFormEvents::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgRefresh)
            RefreshData();
        else
            HandleEventsListMessage(this, *EventsFrame1, *message);
        return true;
    }
    return QDialog::event(event);
}

// One day is a period whose first and last day are the same. The form lives on the stack, which
// works because Execute returns only after the window has closed.
void ShowDayEvents(QWidget* owner, vemar::TDataBase* db, vemar::ADate day)
{
    TFormEvents form(owner, db);
    form.Execute(day, day);
}

} // namespace ui
