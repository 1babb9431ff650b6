#include "ui/reports/TodayFiltersFrame.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/DateFrame.h"
#include "ui/common/FormGround.h"
#include "ui/common/ToolbarParts.h"
#include "ui/transactions/ListMessages.h"

namespace ui {

namespace {

QIcon SortIcon(bool ascending)
{
    return QIcon::fromTheme(ascending ? QStringLiteral("view-sort-ascending") : QStringLiteral("view-sort-descending"));
}

// Checks none of a radio group's items (an exclusive group keeps one checked otherwise).
void UncheckAll(std::initializer_list<QAction*> items)
{
    for (QAction* a : items) {
        QActionGroup* group = a->actionGroup();
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        a->setChecked(false);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
}

} // namespace

TTodayFiltersFrame::TTodayFiltersFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TodayFiltersFrame"));
    BuildControls();
}

void TTodayFiltersFrame::BuildControls()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ViewToolBar = AddViewButtons(layout, this, BtView, BtGroup);
    ViewToolBar->setIconSize(QSize(20, 20));
    BtView->setIcon(QIcon::fromTheme(QStringLiteral("view-list-details")));
    DateFrame1 = AddPeriodSelector(layout, this);
    FiltersPanel = new QWidget(this);
    FiltersPanel->setObjectName(QStringLiteral("FiltersPanel"));
    auto* filters = new QHBoxLayout(FiltersPanel);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(0);
    LbTotalAmount = new QLabel(FiltersPanel);
    LbTotalAmount->setObjectName(QStringLiteral("LbTotalAmount"));
    LbTotalAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LbTotalAmount->setContentsMargins(0, 6, 24, 6);
    LbTotalAmount->setMinimumWidth(0);
    LbTotalAmount->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    filters->addWidget(LbTotalAmount, 1);
    ActionsToolBar = new QToolBar(FiltersPanel);
    ActionsToolBar->setObjectName(QStringLiteral("ActionsToolBar"));
    ActionsToolBar->setIconSize(QSize(20, 20));
    BtEventFilters = ToolbarButton(this, "BtEventFilters");
    BtEventFilters->setProperty("Tag", 0);
    BtFilters = ToolbarButton(this, "BtFilters");
    BtFilters->setProperty("Tag", 1);
    for (QToolButton* b : {BtEventFilters, BtFilters}) {
        b->setCheckable(true);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    eventFiltersPlace_ = ActionsToolBar->addWidget(BtEventFilters);
    filtersPlace_ = ActionsToolBar->addWidget(BtFilters);
    ActionsToolBar->addSeparator();
    BtActions = ActionsButton(this);
    BtActions->setChecked(false); // the lists' buttons start hidden after every start
    ActionsToolBar->addWidget(BtActions);
    filters->addWidget(ActionsToolBar);
    layout->addWidget(FiltersPanel, 1);

    ViewMenu = new QMenu(this);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    auto* views = new QActionGroup(this);
    BtTransactions = CheckItem(ViewMenu, "BtTransactions");
    BtEvents = CheckItem(ViewMenu, "BtEvents");
    views->addAction(BtTransactions);
    views->addAction(BtEvents);
    BtTransactions->setIcon(QIcon::fromTheme(QStringLiteral("view-financial-list"), QIcon::fromTheme(QStringLiteral("view-list-details"))));
    BtEvents->setIcon(QIcon::fromTheme(QStringLiteral("view-calendar-tasks")));
    BtTransactions->setChecked(true);
    ViewMenu->addSeparator();
    BtAllDays = CheckItem(ViewMenu, "BtAllDays");
    BtDateSort = ViewMenu->addMenu(QString());
    BtDateSort->setObjectName(QStringLiteral("BtDateSort"));
    auto* order = new QActionGroup(this);
    BtAscending = CheckItem(BtDateSort, "BtAscending");
    BtDescending = CheckItem(BtDateSort, "BtDescending");
    order->addAction(BtAscending);
    order->addAction(BtDescending);
    BtAscending->setIcon(SortIcon(true));
    BtDescending->setIcon(SortIcon(false));
    BtAscending->setChecked(true);
    ViewMenu->addSeparator();
    BtCustomizeColumns = ViewMenu->addAction(QIcon::fromTheme(QStringLiteral("configure")), QString());
    BtCustomizeColumns->setObjectName(QStringLiteral("BtCustomizeColumns"));

    GroupMenu = new QMenu(this);
    GroupMenu->setObjectName(QStringLiteral("GroupMenu"));
    AddGroupItems(GroupMenu, {{&BtFlat, "BtFlat"}, {&BtCategories, "BtCategories"}, {&BtFamily, "BtFamily"},
                              {&BtPayee, "BtPayee"}, {&BtProjects, "BtProjects"}});
    BtCategories->setChecked(true);

    FiltersMenu = new QMenu(this);
    FiltersMenu->setObjectName(QStringLiteral("FiltersMenu"));
    AddStatusItems(FiltersMenu, {{&BtFilterNone, "BtFilterNone"}, {&BtUncleared, "BtUncleared"},
                                 {&BtCleared, "BtCleared"}, {&BtReconciled, "BtReconciled"}});
    BtUncleared->setIcon(TransactionStatusIcon(1));
    BtCleared->setIcon(TransactionStatusIcon(2));
    BtReconciled->setIcon(TransactionStatusIcon(3));
    BtFilterNone->setChecked(true);
    EventFiltersMenu = new QMenu(this);
    EventFiltersMenu->setObjectName(QStringLiteral("EventFiltersMenu"));
    AddStatusItems(EventFiltersMenu, {{&BtEventFilterNone, "BtEventFilterNone"}, {&BtFailed, "BtFailed"},
                                      {&BtInProgress, "BtInProgress"}, {&BtCompleted, "BtCompleted"}});
    BtFailed->setIcon(EventStatusIcon(1));
    BtInProgress->setIcon(EventStatusIcon(2));
    BtCompleted->setIcon(EventStatusIcon(3));
    BtEventFilterNone->setChecked(true);

    BtView->setMenu(ViewMenu);
    BtView->setPopupMode(QToolButton::InstantPopup);
    BtGroup->setMenu(GroupMenu);
    BtGroup->setPopupMode(QToolButton::InstantPopup);
    BtFilters->setMenu(FiltersMenu);
    BtEventFilters->setMenu(EventFiltersMenu);
    for (QMenu* menu : {ViewMenu, BtDateSort, GroupMenu, FiltersMenu, EventFiltersMenu})
        for (QAction* a : menu->actions())
            if (a != BtCustomizeColumns && !a->isSeparator() && a->menu() == nullptr)
                connect(a, &QAction::triggered, this, &TTodayFiltersFrame::BtUpdateDataClick);
    connect(BtCustomizeColumns, &QAction::triggered, this, [this] {
        if (initialized_ && host_ != nullptr)
            platform::PostMessage(host_, kMsgCustomizeColumns);
    });
    for (QToolButton* b : {BtEventFilters, BtFilters})
        connect(b, &QToolButton::clicked, this, [this, b] {
            // The toggle decides the button's state.
            const bool transactions = b->property("Tag").toInt() != 0;
            b->setChecked(transactions ? filterBarShown_ : eventFilterBarShown_);
            platform::PostMessage(this, kMsgSelfToggle, 0, transactions ? 1 : 0);
        });
    connect(BtActions, &QToolButton::clicked, this, &TTodayFiltersFrame::PostButtonsPanel);
}

void TTodayFiltersFrame::Init(QObject* host, const QString& section, vemar::TDataBase* db)
{
    if (initialized_)
        return;
    host_ = host;
    section_ = section;
    db_ = db != nullptr ? db : &vemar::DataBase();
    filterBarShown_ = false;
    eventFilterBarShown_ = false;
    BtFilters->setChecked(false);
    BtEventFilters->setChecked(false);
    DateFrame1->Init(this, true, db_);
    ReadSettings();
    Localize();
    initialized_ = true;
}

void TTodayFiltersFrame::ReadSettings()
{
    QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects};
    groups[Clamp(ReadSettingInt(section_, QStringLiteral("GroupMode"), 0), 0, 4)]->setChecked(true);
    const int view = ReadSettingInt(section_, QStringLiteral("ViewMode"), 0);
    if (view == 0)
        BtTransactions->setChecked(true);
    else if (view == 1)
        BtEvents->setChecked(true);
    else
        UncheckAll({BtTransactions, BtEvents});
    BtAllDays->setChecked(ReadSettingInt(section_, QStringLiteral("AllDays"), 0) == 1);
    const int sorting = ReadSettingInt(section_, QStringLiteral("DateSorting"), 1);
    if (sorting == 1)
        BtAscending->setChecked(true);
    else if (sorting == 0)
        BtDescending->setChecked(true);
    QAction* const statuses[] = {BtFilterNone, BtUncleared, BtCleared, BtReconciled};
    statuses[Clamp(ReadSettingInt(section_, QStringLiteral("FilterMode"), 0), 0, 3)]->setChecked(true);
    QAction* const eventStatuses[] = {BtEventFilterNone, BtFailed, BtInProgress, BtCompleted};
    eventStatuses[Clamp(ReadSettingInt(section_, QStringLiteral("EventFilterMode"), 0), 0, 3)]->setChecked(true);
}

void TTodayFiltersFrame::Refresh()
{
    if (!initialized_)
        return;
    UpdateViewMode();
    UpdateGroupMode();
    UpdateDateSortImage();
    UpdateFilterModes();
    const vemar::ViewState& view = db_->GetViewState();
    DateFrame1->SetPeriod(std::min(view.periodStart, view.periodEnd), std::max(view.periodStart, view.periodEnd));
    FiltersPanelResize();
    PostButtonsPanel();
}

void TTodayFiltersFrame::Deinit()
{
    if (!initialized_)
        return;
    WriteSettingInt(section_, QStringLiteral("AllDays"), BtAllDays->isChecked() ? 1 : 0);
    WriteSettingInt(section_, QStringLiteral("DateSorting"), BtAscending->isChecked() ? 1 : 0);
    DateFrame1->Deinit();
    host_ = nullptr;
    db_ = nullptr;
    initialized_ = false;
}

void TTodayFiltersFrame::Localize()
{
    LocalizeViewButtons(BtView, BtGroup);
    BtTransactions->setText(Tr(1011, "Transactions"));
    BtEvents->setText(Tr(1110, "Events and tasks"));
    BtAllDays->setText(Tr(32007, "All days"));
    BtDateSort->setTitle(Tr(32008, "Date sorting"));
    BtAscending->setText(Tr(32009, "Ascending"));
    BtDescending->setText(Tr(32010, "Descending"));
    BtCustomizeColumns->setText(Tr(23005, "Customize columns"));
    LocalizeGroupItems(BtFlat, BtCategories, BtFamily, BtPayee, BtProjects);
    for (QToolButton* b : {BtFilters, BtEventFilters}) {
        b->setText(Tr(59, "Filters"));
        b->setToolTip(b->text());
    }
    BtActions->setToolTip(Tr(51, "Actions"));
    LocalizeTransactionStatusItems(BtFilterNone, BtUncleared, BtCleared, BtReconciled);
    LocalizeEventStatusItems(BtEventFilterNone, BtFailed, BtInProgress, BtCompleted);
    if (initialized_ || db_ != nullptr)
        DateFrame1->Localize();
    FiltersPanelResize();
}

void TTodayFiltersFrame::ExecuteCommand(int code)
{
    if (initialized_)
        DateFrame1->ExecuteCommand(code);
}

void TTodayFiltersFrame::SetTotalText(const QString& text)
{
    LbTotalAmount->setText(text);
}

bool TTodayFiltersFrame::IsStatusFilterOn() const
{
    return !BtFilters->isChecked() && !BtFilterNone->isChecked();
}

int TTodayFiltersFrame::GetStatusFilter() const
{
    return BtUncleared->isChecked() ? 0 : BtCleared->isChecked() ? 1 : 2;
}

bool TTodayFiltersFrame::IsEventFilterOn() const
{
    return !BtEventFilters->isChecked() && !BtEventFilterNone->isChecked();
}

int TTodayFiltersFrame::GetEventFilter() const
{
    return BtFailed->isChecked() ? 0 : BtInProgress->isChecked() ? 1 : 2;
}

int TTodayFiltersFrame::Grouping() const
{
    const QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects};
    for (int i = 0; i < 5; ++i)
        if (groups[i]->isChecked())
            return i;
    return 0;
}

vemar::ADate TTodayFiltersFrame::PeriodStart() const
{
    return vemar::ADate::FromDouble(DateFrame1->GetBegin());
}

vemar::ADate TTodayFiltersFrame::PeriodEnd() const
{
    return vemar::ADate::FromDouble(DateFrame1->GetEnd());
}

void TTodayFiltersFrame::BtUpdateDataClick()
{
    UpdateViewMode();
    UpdateGroupMode();
    UpdateDateSortImage();
    UpdateFilterModes();
    NotifyHost();
}

void TTodayFiltersFrame::UpdateViewMode()
{
    // With neither view checked nothing changes.
    if (BtTransactions->isChecked()) {
        if (initialized_)
            WriteSettingInt(section_, QStringLiteral("ViewMode"), 0);
        filtersPlace_->setVisible(true);
        eventFiltersPlace_->setVisible(false);
    } else if (BtEvents->isChecked()) {
        if (initialized_)
            WriteSettingInt(section_, QStringLiteral("ViewMode"), 1);
        filtersPlace_->setVisible(false);
        eventFiltersPlace_->setVisible(true);
    }
}

void TTodayFiltersFrame::UpdateGroupMode()
{
    const int mode = Grouping();
    if (initialized_)
        WriteSettingInt(section_, QStringLiteral("GroupMode"), mode);
    BtGroup->setIcon(GroupIcon(mode));
}

void TTodayFiltersFrame::UpdateDateSortImage()
{
    BtDateSort->setIcon(SortIcon(BtAscending->isChecked()));
}

void TTodayFiltersFrame::UpdateFilterModes()
{
    // While a list's filter bar is shown its stored status stays as it was.
    if (BtFilters->isChecked()) {
        BtFilters->setIcon(TransactionStatusIcon(0));
    } else {
        const int mode = BtUncleared->isChecked() ? 1 : BtCleared->isChecked() ? 2 : BtReconciled->isChecked() ? 3 : 0;
        if (initialized_)
            WriteSettingInt(section_, QStringLiteral("FilterMode"), mode);
        BtFilters->setIcon(TransactionStatusIcon(mode));
    }
    if (BtEventFilters->isChecked()) {
        BtEventFilters->setIcon(EventStatusIcon(0));
    } else {
        const int mode = BtFailed->isChecked() ? 1 : BtInProgress->isChecked() ? 2 : BtCompleted->isChecked() ? 3 : 0;
        if (initialized_)
            WriteSettingInt(section_, QStringLiteral("EventFilterMode"), mode);
        BtEventFilters->setIcon(EventStatusIcon(mode));
    }
}

void TTodayFiltersFrame::ToggleFilters(bool transactions)
{
    bool& shown = transactions ? filterBarShown_ : eventFilterBarShown_;
    shown = !shown;
    (transactions ? BtFilters : BtEventFilters)->setChecked(shown);
    if (host_ != nullptr)
        platform::PostMessage(host_, kMsgShowFilterBar, 0, shown ? 1 : 0);
    UpdateFilterModes();
}

void TTodayFiltersFrame::PeriodChanged()
{
    if (db_ != nullptr) {
        db_->GetViewState().periodStart = PeriodStart();
        db_->GetViewState().periodEnd = PeriodEnd();
    }
    NotifyHost();
}

void TTodayFiltersFrame::NotifyHost()
{
    if (initialized_ && host_ != nullptr)
        platform::PostMessage(host_, kMsgListRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TTodayFiltersFrame::PostButtonsPanel()
{
    if (initialized_ && host_ != nullptr)
        platform::PostMessage(host_, kMsgShowButtons, 0, BtActions->isChecked() ? 1 : 0);
}

void TTodayFiltersFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FiltersPanelResize();
}

void TTodayFiltersFrame::FiltersPanelResize()
{
    FitCaptions(ActionsToolBar, FiltersPanel, {BtFilters, BtEventFilters}, captionsShown_, captionsWidth_);
}

bool TTodayFiltersFrame::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgSelfToggle && initialized_)
            ToggleFilters(message->lParam != 0);
        else if (message->id == kMsgRefresh && initialized_) // the period selector, after a change
            PeriodChanged();
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
