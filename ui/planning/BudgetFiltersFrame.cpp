#include "ui/planning/BudgetFiltersFrame.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "platform/PostedMessage.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/ToolbarParts.h"
#include "ui/planning/PlanningMessages.h"

namespace ui {

namespace {

QIcon BudgetToolIcon(const char* name) { return QIcon::fromTheme(QString::fromLatin1(name)); }

// The Filters button's picture: the status filter chosen while the filter bar is hidden.
QIcon BudgetFiltersIcon(int mode)
{
    if (mode == 1) return FrameIcon(TFrameIcon::InProgress);
    if (mode == 2) return FrameIcon(TFrameIcon::Completed);
    return BudgetToolIcon("view-filter");
}

QToolButton* BudgetPeriodButton(QWidget* owner, const char* name, const QIcon& icon)
{
    QToolButton* b = ToolbarButton(owner, name);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIcon(icon);
    b->setFixedWidth(30);
    return b;
}

} // namespace

TFrameBudgetFilters::TFrameBudgetFilters(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameBudgetFilters"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ViewToolBar = AddViewButtons(layout, this, BtView, BtGroup);
    layout->addSpacing(24);
    BtPrev = BudgetPeriodButton(this, "BtPrev", FrameIcon(TFrameIcon::Previous));
    BtToday = BudgetPeriodButton(this, "BtToday", BudgetToolIcon("go-jump-today"));
    BtNext = BudgetPeriodButton(this, "BtNext", FrameIcon(TFrameIcon::Next));
    for (QToolButton* b : {BtPrev, BtToday, BtNext}) layout->addWidget(b);
    layout->addStretch(1);
    ActionsToolBar = AddFilterButtons(layout, this, this, "BtFilters", BtFilters, BtActions);

    ViewMenu = new QMenu(this);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    auto* views = new QActionGroup(ViewMenu);
    BtBudget = CheckItem(ViewMenu, "BtBudget");
    BtBudget->setIcon(BudgetToolIcon("wallet-open"));
    BtSavings = CheckItem(ViewMenu, "BtSavings");
    BtSavings->setIcon(BudgetToolIcon("wallet-closed"));
    views->addAction(BtBudget);
    views->addAction(BtSavings);
    BtBudget->setChecked(true);
    ViewMenu->addSeparator();
    BtShowAll = CheckItem(ViewMenu, "BtShowAll");
    BtCustomizeColumns = ViewMenu->addAction(BudgetToolIcon("configure"), QString());
    BtCustomizeColumns->setObjectName(QStringLiteral("BtCustomizeColumns"));
    GroupMenu = new QMenu(this);
    GroupMenu->setObjectName(QStringLiteral("GroupMenu"));
    AddGroupItems(GroupMenu, {{&BtFlat, "BtFlat"}, {&BtCategories, "BtCategories"}, {&BtFamily, "BtFamily"},
                              {&BtPayee, "BtPayee"}, {&BtProjects, "BtProjects"}});
    BtCategories->setChecked(true);
    FiltersMenu = new QMenu(this);
    FiltersMenu->setObjectName(QStringLiteral("FiltersMenu"));
    AddStatusItems(FiltersMenu, {{&BtFilterNone, "BtFilterNone"}, {&BtInProgress, "BtInProgress"},
                                 {&BtCompleted, "BtCompleted"}});
    BtInProgress->setIcon(BudgetFiltersIcon(1));
    BtCompleted->setIcon(BudgetFiltersIcon(2));
    BtFilterNone->setChecked(true);

    BtView->setMenu(ViewMenu);
    BtView->setPopupMode(QToolButton::InstantPopup);
    BtGroup->setMenu(GroupMenu);
    BtGroup->setPopupMode(QToolButton::InstantPopup);
    BtFilters->setMenu(FiltersMenu);
    BtFilters->setPopupMode(QToolButton::MenuButtonPopup);
    BtFilters->setIcon(BudgetFiltersIcon(0));
    for (QAction* a : {BtBudget, BtSavings, BtFilterNone, BtInProgress, BtCompleted, BtFlat, BtCategories, BtFamily,
                       BtPayee, BtProjects})
        connect(a, &QAction::triggered, this, &TFrameBudgetFilters::BtUpdateDataClick);
    connect(BtShowAll, &QAction::triggered, this, &TFrameBudgetFilters::BtShowAllClick);
    connect(BtCustomizeColumns, &QAction::triggered, this, [this] { Post(kMsgCustomizeColumnsOf); });
    connect(BtFilters, &QToolButton::clicked, this, [this] {
        BtFilters->setChecked(filterBarShown_); // the toggle decides, once the click is over
        if (initialized_) platform::PostMessage(this, kMsgToggleFilter);
    });
    connect(BtActions, &QToolButton::clicked, this, [this] { Post(kMsgShowButtonsOf, BtActions->isChecked() ? 1 : 0); });
    connect(BtPrev, &QToolButton::clicked, this, [this] { StepPeriod(-1); });
    connect(BtNext, &QToolButton::clicked, this, [this] { StepPeriod(1); });
    connect(BtToday, &QToolButton::clicked, this, [this] { StepPeriod(-periodOffset_); });
}

void TFrameBudgetFilters::Init(QObject* host, const QString& section)
{
    if (initialized_) return;
    host_ = host;
    section_ = section;
    (Clamp(ReadSettingInt(section_, QStringLiteral("ViewMode"), 0), 0, 1) == 0 ? BtBudget : BtSavings)->setChecked(true);
    QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects};
    groups[Clamp(ReadSettingInt(section_, QStringLiteral("GroupMode"), 1), 0, 4)]->setChecked(true);
    QAction* const filters[] = {BtFilterNone, BtInProgress, BtCompleted};
    filters[Clamp(ReadSettingInt(section_, QStringLiteral("FilterMode"), 0), 0, 2)]->setChecked(true);
    BtShowAll->setChecked(ReadSettingInt(section_, QStringLiteral("ShowAllBudgets"), 0) == 1);
    filterBarShown_ = false;
    BtFilters->setChecked(false);
    Localize();
    BtView->setIcon(BtBudget->isChecked() ? BtBudget->icon() : BtSavings->icon());
    ApplyGroupMode();
    ApplyFilterMode();
    initialized_ = true;
}

void TFrameBudgetFilters::Localize()
{
    LocalizeViewButtons(BtView, BtGroup);
    BtView->setToolTip(Tr(12010, "View"));
    LocalizeGroupItems(BtFlat, BtCategories, BtFamily, BtPayee, BtProjects);
    BtShowAll->setText(Tr(34002, "Show all"));
    BtCustomizeColumns->setText(Tr(23005, "Customize columns"));
    BtBudget->setText(Tr(1081, "Budget"));
    BtSavings->setText(Tr(26508, "Savings"));
    BtFilters->setText(Tr(59, "Filters"));
    BtFilters->setToolTip(BtFilters->text());
    BtActions->setToolTip(Tr(51, "Actions"));
    BtFilterNone->setText(Tr(2030, "<none>"));
    BtInProgress->setText(Tr(34007, "In progress"));
    BtCompleted->setText(Tr(34005, "Completed"));
    BtView->setText(BtBudget->isChecked() ? BtBudget->text() : BtSavings->text());
}

void TFrameBudgetFilters::Refresh()
{
    if (!initialized_) return;
    ApplyViewMode();
    Post(kMsgShowButtonsOf, BtActions->isChecked() ? 1 : 0);
}

void TFrameBudgetFilters::Deinit()
{
    if (!initialized_) return;
    WriteSettingInt(section_, QStringLiteral("FilterEnabled"), filterBarShown_ ? 1 : 0);
    host_ = nullptr;
    initialized_ = false;
}

void TFrameBudgetFilters::ExecuteCommand(int code)
{
    if (!initialized_) return;
    if (code == 5) StepPeriod(-1);
    if (code == 6) StepPeriod(1);
    if (code == 7) platform::PostMessage(this, kMsgToggleFilter);
}

bool TFrameBudgetFilters::BudgetView() const { return BtBudget->isChecked(); }

int TFrameBudgetFilters::Grouping() const
{
    const QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects};
    for (int i = 0; i < 5; ++i)
        if (groups[i]->isChecked()) return i;
    return 0;
}

bool TFrameBudgetFilters::ShowAll() const { return BtShowAll->isChecked(); }

bool TFrameBudgetFilters::IsStatusFilterOn() const { return !filterBarShown_ && !BtFilterNone->isChecked(); }

bool TFrameBudgetFilters::IsCompletedFilter() const { return BtCompleted->isChecked(); }

void TFrameBudgetFilters::BtUpdateDataClick()
{
    ApplyViewMode();
    ApplyGroupMode();
    ApplyFilterMode();
    RequestRefresh();
}

void TFrameBudgetFilters::BtShowAllClick()
{
    if (initialized_) WriteSettingInt(section_, QStringLiteral("ShowAllBudgets"), BtShowAll->isChecked() ? 1 : 0);
    RequestRefresh();
}

void TFrameBudgetFilters::ApplyViewMode()
{
    const bool budget = BtBudget->isChecked();
    WriteSettingInt(section_, QStringLiteral("ViewMode"), budget ? 0 : 1);
    BtView->setIcon(budget ? BtBudget->icon() : BtSavings->icon());
    BtView->setText(budget ? BtBudget->text() : BtSavings->text());
}

void TFrameBudgetFilters::ApplyGroupMode()
{
    const int mode = Grouping();
    WriteSettingInt(section_, QStringLiteral("GroupMode"), mode);
    BtGroup->setIcon(GroupIcon(mode));
}

void TFrameBudgetFilters::ApplyFilterMode()
{
    if (filterBarShown_) {
        BtFilters->setIcon(BudgetFiltersIcon(0));
        return;
    }
    const int mode = BtInProgress->isChecked() ? 1 : BtCompleted->isChecked() ? 2 : 0;
    WriteSettingInt(section_, QStringLiteral("FilterMode"), mode);
    BtFilters->setIcon(BudgetFiltersIcon(mode));
}

void TFrameBudgetFilters::ToggleFilterBar()
{
    filterBarShown_ = !filterBarShown_;
    BtFilters->setChecked(filterBarShown_);
    Post(kMsgShowFilterBarOf, filterBarShown_ ? 1 : 0);
    ApplyFilterMode();
}

void TFrameBudgetFilters::StepPeriod(int64_t step)
{
    if (!initialized_) return;
    periodOffset_ += step;
    Post(kMsgPeriodOffsetOf);
}

void TFrameBudgetFilters::RequestRefresh()
{
    if (initialized_ && host_ != nullptr) platform::PostMessage(host_, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TFrameBudgetFilters::Post(int id, intptr_t lParam)
{
    if (initialized_ && host_ != nullptr) platform::PostMessage(host_, id, 0, lParam);
}

bool TFrameBudgetFilters::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgToggleFilter && initialized_) ToggleFilterBar();
        if (message->id == kMsgRefresh) RequestRefresh();
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
