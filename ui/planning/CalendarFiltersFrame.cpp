#include "ui/planning/CalendarFiltersFrame.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/DateFrame.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/ToolbarParts.h"
#include "ui/transactions/ListMessages.h"

namespace ui {

namespace {

QIcon FilterIcon() { return QIcon::fromTheme(QStringLiteral("view-filter")); }

} // namespace

TCalendarFiltersFrame::TCalendarFiltersFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CalendarFiltersFrame"));
    BuildControls();
}

void TCalendarFiltersFrame::BuildControls()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ViewToolBar = AddViewButtons(layout, this, BtView, BtGroup);
    ViewToolBar->setIconSize(QSize(20, 20));
    BtView->setIcon(QIcon::fromTheme(QStringLiteral("view-calendar-month"), QIcon::fromTheme(QStringLiteral("view-calendar"))));
    DateFrame1 = AddPeriodSelector(layout, this);
    FiltersPanel = new QWidget(this);
    FiltersPanel->setObjectName(QStringLiteral("FiltersPanel"));
    auto* filters = new QHBoxLayout(FiltersPanel);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->addStretch(1);
    ActionsToolBar = new QToolBar(FiltersPanel);
    ActionsToolBar->setObjectName(QStringLiteral("ActionsToolBar"));
    ActionsToolBar->setIconSize(QSize(20, 20));
    BtEventFilters = ToolbarButton(this, "BtEventFilters");
    BtFilters = ToolbarButton(this, "BtFilters");
    for (QToolButton* b : {BtEventFilters, BtFilters}) {
        b->setCheckable(true);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    eventFiltersPlace_ = ActionsToolBar->addWidget(BtEventFilters);
    filtersPlace_ = ActionsToolBar->addWidget(BtFilters);
    filters->addWidget(ActionsToolBar);
    layout->addWidget(FiltersPanel, 1);

    auto item = [](QMenu* menu, QAction*& a, const char* name, QActionGroup* group) {
        a = CheckItem(menu, name);
        if (group != nullptr)
            group->addAction(a);
    };
    ViewMenu = new QMenu(this);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    auto* views = new QActionGroup(this);
    item(ViewMenu, BtTransactions, "BtTransactions", views);
    item(ViewMenu, BtEvents, "BtEvents", views);
    ViewMenu->addSeparator();
    item(ViewMenu, BtCashFlow, "BtCashFlow", nullptr);
    item(ViewMenu, BtBalance, "BtBalance", nullptr);
    ViewMenu->addSeparator();
    BtCellHeight = ViewMenu->addMenu(QString());
    BtCellHeight->setObjectName(QStringLiteral("BtCellHeight"));
    BtCellHeight->setIcon(QIcon::fromTheme(QStringLiteral("transform-scale"), QIcon::fromTheme(QStringLiteral("zoom-fit-height"))));
    auto* heights = new QActionGroup(this);
    item(BtCellHeight, BtCell100, "BtCell100", heights);
    item(BtCellHeight, BtCell200, "BtCell200", heights);
    item(BtCellHeight, BtCell300, "BtCell300", heights);
    item(BtCellHeight, BtCell500, "BtCell500", heights);
    BtCell100->setText(QStringLiteral("80"));
    BtCell200->setText(QStringLiteral("200"));
    BtCell300->setText(QStringLiteral("300"));
    BtCell500->setText(QStringLiteral("500"));

    GroupMenu = new QMenu(this);
    GroupMenu->setObjectName(QStringLiteral("GroupMenu"));
    AddGroupItems(GroupMenu, {{&BtFlat, "BtFlat"}, {&BtCategories, "BtCategories"}, {&BtFamily, "BtFamily"},
                              {&BtPayee, "BtPayee"}, {&BtProjects, "BtProjects"}});

    FiltersMenu = new QMenu(this);
    FiltersMenu->setObjectName(QStringLiteral("FiltersMenu"));
    AddStatusItems(FiltersMenu, {{&BtFilterNone, "BtFilterNone"}, {&BtUncleared, "BtUncleared"},
                                 {&BtCleared, "BtCleared"}, {&BtReconciled, "BtReconciled"}});
    BtUncleared->setIcon(TransactionStatusIcon(1));
    BtCleared->setIcon(TransactionStatusIcon(2));
    BtReconciled->setIcon(TransactionStatusIcon(3));

    EventFiltersMenu = new QMenu(this);
    EventFiltersMenu->setObjectName(QStringLiteral("EventFiltersMenu"));
    AddStatusItems(EventFiltersMenu, {{&BtEventFilterNone, "BtEventFilterNone"}, {&BtFailed, "BtFailed"},
                                      {&BtInProgress, "BtInProgress"}, {&BtCompleted, "BtCompleted"}});
    BtFailed->setIcon(EventStatusIcon(1));
    BtInProgress->setIcon(EventStatusIcon(2));
    BtCompleted->setIcon(EventStatusIcon(3));

    BtView->setMenu(ViewMenu);
    BtView->setPopupMode(QToolButton::InstantPopup);
    BtGroup->setMenu(GroupMenu);
    BtGroup->setPopupMode(QToolButton::InstantPopup);
    BtFilters->setMenu(FiltersMenu);
    BtEventFilters->setMenu(EventFiltersMenu);
    for (QMenu* menu : {ViewMenu, BtCellHeight, GroupMenu, FiltersMenu, EventFiltersMenu})
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->menu() == nullptr)
                connect(a, &QAction::triggered, this, &TCalendarFiltersFrame::BtUpdateDataClick);
    for (QToolButton* b : {BtEventFilters, BtFilters})
        connect(b, &QToolButton::clicked, this, [this, b] {
            b->setChecked(model_.FilterBarShown()); // the toggle decides
            platform::PostMessage(this, kMsgSelfToggle);
        });
}

void TCalendarFiltersFrame::Init(QObject* host, const QString& section, vemar::TDataBase* db)
{
    if (initialized_)
        return;
    section_ = section;
    db_ = db != nullptr ? db : &vemar::DataBase();
    DateFrame1->Init(this, true, db_);
    host_ = host;
    model_.Load(Settings::GetSettings(), section_);
    const vemar::ViewState& view = db_->GetViewState();
    DateFrame1->SetPeriod(std::min(view.periodStart, view.periodEnd), std::max(view.periodStart, view.periodEnd));
    ShowChoices();
    Localize();
    initialized_ = true;
}

void TCalendarFiltersFrame::Activate()
{
    shared_ = true;
    if (!initialized_)
        return;
    const vemar::ViewState& view = db_->GetViewState();
    DateFrame1->SetPeriod(std::min(view.periodStart, view.periodEnd), std::max(view.periodStart, view.periodEnd));
    FiltersPanelResize();
}

void TCalendarFiltersFrame::Deinit()
{
    if (!initialized_)
        return;
    model_.Store(Settings::GetSettings());
    DateFrame1->Deinit();
    host_ = nullptr;
    db_ = nullptr;
    initialized_ = false;
}

void TCalendarFiltersFrame::Localize()
{
    LocalizeViewButtons(BtView, BtGroup);
    BtTransactions->setText(Translate(1011, QStringLiteral("Transactions")));
    BtEvents->setText(Translate(1110, QStringLiteral("Events and tasks")));
    BtCellHeight->setTitle(Translate(24004, QStringLiteral("Cell height")));
    LocalizeGroupItems(BtFlat, BtCategories, BtFamily, BtPayee, BtProjects);
    BtCashFlow->setText(Translate(23020, QStringLiteral("Cash flow")));
    BtBalance->setText(Translate(23012, QStringLiteral("Running balance")));
    for (QToolButton* b : {BtFilters, BtEventFilters}) {
        b->setText(Translate(59, QStringLiteral("Filters")));
        b->setToolTip(b->text());
    }
    LocalizeTransactionStatusItems(BtFilterNone, BtUncleared, BtCleared, BtReconciled);
    LocalizeEventStatusItems(BtEventFilterNone, BtFailed, BtInProgress, BtCompleted);
    DateFrame1->Localize();
    FiltersPanelResize();
}

void TCalendarFiltersFrame::ShowChoices()
{
    BtTransactions->setChecked(model_.ViewMode() == cvTransactions);
    BtEvents->setChecked(model_.ViewMode() == cvEvents);
    if (model_.ViewMode() != cvTransactions && model_.ViewMode() != cvEvents)
        for (QAction* a : {BtTransactions, BtEvents}) {
            // A radio item cannot be unchecked while its group is exclusive.
            a->actionGroup()->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
            a->setChecked(false);
            a->actionGroup()->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
        }
    BtCashFlow->setChecked(model_.ShowCashFlow());
    BtBalance->setChecked(model_.ShowBalance());
    switch (model_.CellHeight()) {
    case 200: BtCell200->setChecked(true); break;
    case 300: BtCell300->setChecked(true); break;
    case 500: BtCell500->setChecked(true); break;
    default: BtCell100->setChecked(true); break;
    }
    QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects};
    groups[model_.GroupMode()]->setChecked(true);
    QAction* const filters[] = {BtFilterNone, BtUncleared, BtCleared, BtReconciled};
    filters[model_.FilterMode()]->setChecked(true);
    QAction* const eventFilters[] = {BtEventFilterNone, BtFailed, BtInProgress, BtCompleted};
    eventFilters[model_.EventFilterMode()]->setChecked(true);
    ApplyViewMode();
    BtGroup->setIcon(GroupIcon(model_.GroupMode()));
    const bool bar = model_.FilterBarShown();
    BtFilters->setIcon(bar ? FilterIcon() : TransactionStatusIcon(model_.FilterMode()));
    BtEventFilters->setIcon(bar ? FilterIcon() : EventStatusIcon(model_.EventFilterMode()));
    BtFilters->setChecked(bar);
    BtEventFilters->setChecked(bar);
}

void TCalendarFiltersFrame::ApplyViewMode()
{
    // With neither view checked both buttons stay as they are.
    if (BtTransactions->isChecked()) {
        filtersPlace_->setVisible(true);
        eventFiltersPlace_->setVisible(false);
    } else if (BtEvents->isChecked()) {
        filtersPlace_->setVisible(false);
        eventFiltersPlace_->setVisible(true);
    }
}

void TCalendarFiltersFrame::BtUpdateDataClick()
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    if (BtTransactions->isChecked())
        model_.SetViewMode(settings, cvTransactions);
    else if (BtEvents->isChecked())
        model_.SetViewMode(settings, cvEvents);
    QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects};
    for (int i = 0; i < 5; ++i)
        if (groups[i]->isChecked()) {
            model_.SetGroupMode(settings, i);
            break;
        }
    QAction* const filters[] = {BtFilterNone, BtUncleared, BtCleared, BtReconciled};
    for (int i = 0; i < 4; ++i)
        if (filters[i]->isChecked())
            model_.SetFilterMode(settings, i);
    QAction* const eventFilters[] = {BtEventFilterNone, BtFailed, BtInProgress, BtCompleted};
    for (int i = 0; i < 4; ++i)
        if (eventFilters[i]->isChecked())
            model_.SetEventFilterMode(settings, i);
    model_.SetShowCashFlow(BtCashFlow->isChecked());
    model_.SetShowBalance(BtBalance->isChecked());
    model_.SetCellHeight(BtCell200->isChecked() ? 200 : BtCell300->isChecked() ? 300 : BtCell500->isChecked() ? 500 : 80);
    ShowChoices();
    RequestRefresh();
}

void TCalendarFiltersFrame::ToggleFilterBar()
{
    model_.SetFilterBarShown(!model_.FilterBarShown());
    if (initialized_ && host_ != nullptr)
        platform::PostMessage(host_, kMsgShowFilterBar, 0, model_.FilterBarShown() ? 1 : 0);
    if (!model_.FilterBarShown()) {
        // The chosen filters apply again, and are stored again.
        Settings::CSettingsStorage& settings = Settings::GetSettings();
        model_.SetFilterMode(settings, model_.FilterMode());
        model_.SetEventFilterMode(settings, model_.EventFilterMode());
    }
    ShowChoices();
}

void TCalendarFiltersFrame::PeriodChanged()
{
    if (shared_ && db_ != nullptr) {
        db_->GetViewState().periodStart = PeriodStart();
        db_->GetViewState().periodEnd = PeriodEnd();
    }
    RequestRefresh();
}

void TCalendarFiltersFrame::RequestRefresh()
{
    if (initialized_ && host_ != nullptr)
        platform::PostMessage(host_, kMsgListRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TCalendarFiltersFrame::ExecuteCommand(int code)
{
    if (!initialized_)
        return;
    DateFrame1->ExecuteCommand(code);
    if (code == 7)
        platform::PostMessage(this, kMsgSelfToggle);
}

vemar::ADate TCalendarFiltersFrame::PeriodStart() const
{
    return vemar::ADate::FromDouble(DateFrame1->GetBegin());
}

vemar::ADate TCalendarFiltersFrame::PeriodEnd() const
{
    return vemar::ADate::FromDouble(DateFrame1->GetEnd());
}

void TCalendarFiltersFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FiltersPanelResize();
}

void TCalendarFiltersFrame::FiltersPanelResize()
{
    FitCaptions(ActionsToolBar, FiltersPanel, {BtFilters, BtEventFilters}, captionsShown_, captionsWidth_);
}

bool TCalendarFiltersFrame::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgSelfToggle && initialized_)
            ToggleFilterBar();
        else if (message->id == kMsgRefresh && initialized_) // the period selector, after a change
            PeriodChanged();
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
