/*
 * Holds the toolbar parts for a section that shows either transactions or events: the view and
 * grouping menus, the period selector, and a filter button with a status menu for each view. Menu
 * choices end in BtUpdateDataClick, period changes and filter button clicks come back as messages
 * to event(), and requests leave for the host through Post. BeginInit leaves initialized_ false,
 * so its caller must set it when setup is complete; until then neither Post nor event() acts.
 * EndDeinit ends the cycle and drops the host and the database.
 */
#include "ui/planning/DualFiltersFrame.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "store/DataBase.h"
#include "ui/common/DateFrame.h"
#include "ui/common/FormGround.h"
#include "ui/common/ToolbarParts.h"
#include "ui/transactions/ListMessages.h"

namespace ui {

namespace {

// A status filter's menu of that name: none, then the statuses, each with its picture.
QMenu* StatusFilterMenu(QWidget* owner, const char* name, TMenuItems items, QIcon (*picture)(int))
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name));
    // Has to run before the loop, which reads the action pointers that this call fills in.
    AddStatusItems(menu, items);
    int status = 0;
    // The position in the list is the status number: in FiltersMenu, BtFilterNone is 0 and gets no
    // picture, BtUncleared gets picture(1) and BtReconciled picture(3).
    for (const auto& item : items) {
        if (status > 0)
            (*item.first)->setIcon(picture(status));
        ++status;
    }
    return menu;
}

} // namespace

TDualFiltersFrame::TDualFiltersFrame(QWidget* parent, const char* objectName, const QString& section,
                                     const QIcon& viewIcon)
    : QWidget(parent), section_(section)
{
    setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ViewToolBar = AddViewButtons(layout, this, BtView, BtGroup);
    ViewToolBar->setIconSize(QSize(20, 20));
    BtView->setIcon(viewIcon);
    DateFrame1 = AddPeriodSelector(layout, this);
    FiltersPanel = new QWidget(this);
    FiltersPanel->setObjectName(QStringLiteral("FiltersPanel"));
    filtersRow_ = new QHBoxLayout(FiltersPanel);
    filtersRow_->setContentsMargins(0, 0, 0, 0);
    ActionsToolBar = new QToolBar(FiltersPanel);
    ActionsToolBar->setObjectName(QStringLiteral("ActionsToolBar"));
    ActionsToolBar->setIconSize(QSize(20, 20));
    BtEventFilters = ToolbarButton(this, "BtEventFilters");
    // Tag tells the two buttons apart in the shared click handler: 0 for events, 1 for
    // transactions.
    BtEventFilters->setProperty("Tag", 0);
    BtFilters = ToolbarButton(this, "BtFilters");
    BtFilters->setProperty("Tag", 1);
    for (QToolButton* b : {BtEventFilters, BtFilters}) {
        b->setCheckable(true);
        // The button's face toggles the filter bar, while its arrow opens the status menu.
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // A widget in a QToolBar is shown and hidden through the action that addWidget returns, so
    // both actions are kept for ShowViewFilters.
    eventFiltersPlace_ = ActionsToolBar->addWidget(BtEventFilters);
    filtersPlace_ = ActionsToolBar->addWidget(BtFilters);
    filtersRow_->addWidget(ActionsToolBar);
    layout->addWidget(FiltersPanel, 1);

    ViewMenu = new QMenu(this);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    AddRadioItems(ViewMenu, {{&BtTransactions, "BtTransactions"}, {&BtEvents, "BtEvents"}});

    GroupMenu = new QMenu(this);
    GroupMenu->setObjectName(QStringLiteral("GroupMenu"));
    AddGroupItems(GroupMenu, {{&BtFlat, "BtFlat"}, {&BtCategories, "BtCategories"}, {&BtFamily, "BtFamily"},
                              {&BtPayee, "BtPayee"}, {&BtProjects, "BtProjects"}});

    FiltersMenu = StatusFilterMenu(this, "FiltersMenu", {{&BtFilterNone, "BtFilterNone"}, {&BtUncleared, "BtUncleared"},
                                                         {&BtCleared, "BtCleared"}, {&BtReconciled, "BtReconciled"}},
                                   TransactionStatusIcon);
    EventFiltersMenu = StatusFilterMenu(this, "EventFiltersMenu",
                                        {{&BtEventFilterNone, "BtEventFilterNone"}, {&BtFailed, "BtFailed"},
                                         {&BtInProgress, "BtInProgress"}, {&BtCompleted, "BtCompleted"}},
                                        EventStatusIcon);

    BtView->setMenu(ViewMenu);
    BtView->setPopupMode(QToolButton::InstantPopup);
    BtGroup->setMenu(GroupMenu);
    BtGroup->setPopupMode(QToolButton::InstantPopup);
    BtFilters->setMenu(FiltersMenu);
    BtEventFilters->setMenu(EventFiltersMenu);
    // ViewMenu is not in this list, so choosing a view does not reach BtUpdateDataClick through
    // this connection.
    ConnectChoices({GroupMenu, FiltersMenu, EventFiltersMenu});
    // Qt has already flipped a checkable button when clicked arrives. The handler puts it back to
    // the state that FilterBarShownOf reports and posts the toggle to this widget, so the check
    // mark follows the bar and not the click.
    for (QToolButton* b : {BtEventFilters, BtFilters})
        connect(b, &QToolButton::clicked, this, [this, b] {
            const bool transactions = b->property("Tag").toInt() != 0;
            b->setChecked(FilterBarShownOf(transactions)); // the toggle decides, once the message comes back
            platform::PostMessage(this, kMsgSelfToggle, 0, transactions ? 1 : 0);
        });
}

// Returns false when the frame is already set up, so the caller can skip the rest of its own
// setup. A null db selects the program's shared database.
bool TDualFiltersFrame::BeginInit(QObject* host, const QString& section, vemar::TDataBase* db)
{
    if (initialized_)
        return false;
    host_ = host;
    section_ = section;
    db_ = db != nullptr ? db : &vemar::DataBase();
    // This widget is the selector's host, so a change of period arrives in event() as kMsgRefresh.
    DateFrame1->Init(this, true, db_);
    return true;
}

// Call StoreSharedPeriod before this: once db_ is null it stores nothing.
void TDualFiltersFrame::EndDeinit()
{
    DateFrame1->Deinit();
    host_ = nullptr;
    db_ = nullptr;
    initialized_ = false;
}

// Connects only the items present at the time of the call, leaving out separators, submenus and
// the one given as except. Passing the same menu twice would make one click update twice.
// triggered comes from a user's choice and not from setChecked, so the Check methods below cause
// no update.
void TDualFiltersFrame::ConnectChoices(std::initializer_list<QMenu*> menus, QAction* except)
{
    for (QMenu* menu : menus)
        for (QAction* a : menu->actions())
            if (a != except && !a->isSeparator() && a->menu() == nullptr)
                connect(a, &QAction::triggered, this, [this] { BtUpdateDataClick(); });
}

void TDualFiltersFrame::LocalizeChoices()
{
    LocalizeViewButtons(BtView, BtGroup);
    BtTransactions->setText(Tr(1011, "Transactions"));
    BtEvents->setText(Tr(1110, "Events and tasks"));
    LocalizeGroupItems(BtFlat, BtCategories, BtFamily, BtPayee, BtProjects);
    for (QToolButton* b : {BtFilters, BtEventFilters}) {
        b->setText(Tr(59, "Filters"));
        b->setToolTip(b->text());
    }
    LocalizeTransactionStatusItems(BtFilterNone, BtUncleared, BtCleared, BtReconciled);
    LocalizeEventStatusItems(BtEventFilterNone, BtFailed, BtInProgress, BtCompleted);
}

// Returns 0 for transactions, 1 for events and -1 when neither view is checked; in that last case
// both filter buttons stay as they were.
int TDualFiltersFrame::ShowViewFilters()
{
    const int view = BtTransactions->isChecked() ? 0 : BtEvents->isChecked() ? 1 : -1;
    if (view >= 0) {
        filtersPlace_->setVisible(view == 0);
        eventFiltersPlace_->setVisible(view == 1);
    }
    return view;
}

// Leaves neither view checked, a state in which ShowViewFilters returns -1. Each group's exclusive
// rule is lifted while its action is unchecked and then put back, so the user's next choice is
// exclusive again. Both actions must belong to a group.
void TDualFiltersFrame::UncheckViews()
{
    for (QAction* a : {BtTransactions, BtEvents}) {
        QActionGroup* group = a->actionGroup();
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        a->setChecked(false);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
}

// The order of this list gives the grouping its number and must match the one in CheckGrouping.
// The two status filters below are paired in the same way.
int TDualFiltersFrame::CheckedGrouping() const
{
    return CheckedIndex({BtFlat, BtCategories, BtFamily, BtPayee, BtProjects});
}

int TDualFiltersFrame::CheckedStatusFilter() const
{
    return CheckedIndex({BtFilterNone, BtUncleared, BtCleared, BtReconciled});
}

int TDualFiltersFrame::CheckedEventFilter() const
{
    return CheckedIndex({BtEventFilterNone, BtFailed, BtInProgress, BtCompleted});
}

// mode must be 0 to 4, as it indexes the array directly: 3 checks BtPayee. No triggered signal
// follows, so a caller that wants new data must ask for it.
void TDualFiltersFrame::CheckGrouping(int mode)
{
    QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects};
    groups[mode]->setChecked(true);
}

// mode must be 0 to 3, where 0 is no filter and 2 checks BtCleared.
void TDualFiltersFrame::CheckStatusFilter(int mode)
{
    QAction* const filters[] = {BtFilterNone, BtUncleared, BtCleared, BtReconciled};
    filters[mode]->setChecked(true);
}

// mode must be 0 to 3, where 0 is no filter and 1 checks BtFailed.
void TDualFiltersFrame::CheckEventFilter(int mode)
{
    QAction* const filters[] = {BtEventFilterNone, BtFailed, BtInProgress, BtCompleted};
    filters[mode]->setChecked(true);
}

// Needs db_, so it may run only after BeginInit.
void TDualFiltersFrame::ShowSharedPeriod()
{
    const vemar::ViewState& view = db_->GetViewState();
    // The shared period may be stored with its ends swapped: a start of 10 March and an end of 1
    // March are shown as 1 to 10 March.
    DateFrame1->SetPeriod(std::min(view.periodStart, view.periodEnd), std::max(view.periodStart, view.periodEnd));
}

// Writes the selector's period to the view state that ShowSharedPeriod reads. Without a database,
// before BeginInit or after EndDeinit, it does nothing.
void TDualFiltersFrame::StoreSharedPeriod()
{
    if (db_ == nullptr)
        return;
    db_->GetViewState().periodStart = PeriodStart();
    db_->GetViewState().periodEnd = PeriodEnd();
}

// Stays silent until initialized_ is set, so controls being restored during setup do not send
// requests to the host.
void TDualFiltersFrame::Post(int id, intptr_t lParam, platform::TPostMode mode)
{
    if (initialized_ && host_ != nullptr)
        platform::PostMessage(host_, id, 0, lParam, mode);
}

// Coalesced, so several choices made in a row leave one request waiting at the host.
void TDualFiltersFrame::RequestRefresh()
{
    Post(kMsgListRefresh, 0, platform::TPostMode::Coalesce);
}

vemar::ADate TDualFiltersFrame::PeriodStart() const
{
    return vemar::ADate::FromDouble(DateFrame1->GetBegin());
}

vemar::ADate TDualFiltersFrame::PeriodEnd() const
{
    return vemar::ADate::FromDouble(DateFrame1->GetEnd());
}

void TDualFiltersFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FiltersPanelResize();
}

// The room for captions depends on the width of FiltersPanel, so the fit is worked out again after
// each resize.
void TDualFiltersFrame::FiltersPanelResize()
{
    FitCaptions(ActionsToolBar, FiltersPanel, {BtFilters, BtEventFilters}, captionsShown_, captionsWidth_);
}

// Posted messages are used up even when nothing acts on them, so one that arrives after EndDeinit
// is dropped.
bool TDualFiltersFrame::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        // lParam carries the Tag of the clicked button: 1 toggles the transactions' filters, 0
        // those of the events.
        if (message->id == kMsgSelfToggle && initialized_)
            ToggleFilters(message->lParam != 0);
        else if (message->id == kMsgRefresh && initialized_) // the period selector, after a change
            PeriodChanged();
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
