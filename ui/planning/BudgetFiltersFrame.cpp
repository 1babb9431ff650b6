/*
 * Drives the toolbar of a budget list: each choice is saved as a setting, and the host is then
 * told by a message and reads the state back through the getters. Init has to run first, since it
 * supplies the host and the settings section and sets the flag that period steps, commands,
 * Refresh and Deinit test. View, grouping and status items share one click handler, while the
 * period buttons change an offset that lives in memory and is never saved.
 */
#include "ui/planning/BudgetFiltersFrame.h"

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

QToolButton* BudgetPeriodButton(QWidget* owner, const char* name, const QIcon& icon)
{
    QToolButton* b = ToolbarButton(owner, name);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIcon(icon);
    b->setFixedWidth(30);
    return b;
}

} // namespace

// The items in the action list below share BtUpdateDataClick. They are connected to triggered,
// which Qt doesn't emit for setChecked, so Init can load stored choices without running the
// handlers.
TFrameBudgetFilters::TFrameBudgetFilters(QWidget* parent)
    : TPlanFiltersFrame(parent, "FrameBudgetFilters", QStringLiteral("BudgetFilters"))
{
    layout_->addSpacing(24);
    BtPrev = BudgetPeriodButton(this, "BtPrev", FrameIcon(TFrameIcon::Previous));
    BtToday = BudgetPeriodButton(this, "BtToday", ThemeIcon("go-jump-today"));
    BtNext = BudgetPeriodButton(this, "BtNext", FrameIcon(TFrameIcon::Next));
    for (QToolButton* b : {BtPrev, BtToday, BtNext}) layout_->addWidget(b);
    AddFiltersAndMenus();

    AddRadioItems(ViewMenu, {{&BtBudget, "BtBudget"}, {&BtSavings, "BtSavings"}});
    BtBudget->setIcon(ThemeIcon("wallet-open"));
    BtSavings->setIcon(ThemeIcon("wallet-closed"));
    BtBudget->setChecked(true);
    ViewMenu->addSeparator();
    BtShowAll = CheckItem(ViewMenu, "BtShowAll");
    AddCustomizeColumnsItem();
    BtFilters->setIcon(ThemeIcon("view-filter"));

    for (QAction* a : {BtBudget, BtSavings, BtFilterNone, BtInProgress, BtCompleted, BtFlat, BtCategories, BtFamily,
                       BtPayee, BtProjects})
        connect(a, &QAction::triggered, this, &TFrameBudgetFilters::BtUpdateDataClick);
    connect(BtShowAll, &QAction::triggered, this, &TFrameBudgetFilters::BtShowAllClick);
    connect(BtPrev, &QToolButton::clicked, this, [this] { StepPeriod(-1); });
    connect(BtNext, &QToolButton::clicked, this, [this] { StepPeriod(1); });
    // Stepping by the negated offset returns to 0: at offset 3 the step is -3.
    connect(BtToday, &QToolButton::clicked, this, [this] { StepPeriod(-periodOffset_); });
}

// Stored values go into the items first, then the captions, then the view button, whose icon and
// text follow the checked item. The view mode is clamped, so a stored 7 counts as 1 and selects
// Savings. The Apply calls write the grouping and status filter back as the items now show them.
// The flag is set last, so a period step has no effect until everything is loaded.
void TFrameBudgetFilters::Init(QObject* host, const QString& section)
{
    if (initialized_) return;
    host_ = host;
    section_ = section;
    (Clamp(ReadSettingInt(section_, QStringLiteral("ViewMode"), 0), 0, 1) == 0 ? BtBudget : BtSavings)->setChecked(true);
    CheckGrouping(ReadSettingInt(section_, QStringLiteral("GroupMode"), 1));
    CheckStatusFilter(ReadSettingInt(section_, QStringLiteral("FilterMode"), 0));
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
    // Must follow the two item captions above, because the button copies the text of the checked
    // one.
    BtView->setText(BtBudget->isChecked() ? BtBudget->text() : BtSavings->text());
}

// Also writes the view mode again, since ApplyViewMode both stores it and updates the button.
void TFrameBudgetFilters::Refresh()
{
    if (!initialized_) return;
    ApplyViewMode();
    PostButtonsPanel();
}

// The setting is written while section_ is still in use. Afterwards the cleared flag makes period
// steps and commands do nothing until Init runs again.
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
    // Posted to the toolbar itself, so the toggle happens when the message is delivered and not
    // inside this call.
    if (code == 7) platform::PostMessage(this, kMsgToggleFilter);
}

bool TFrameBudgetFilters::BudgetView() const { return BtBudget->isChecked(); }

bool TFrameBudgetFilters::ShowAll() const { return BtShowAll->isChecked(); }

// Whichever item was clicked, all three choices are stored before the refresh is requested, so the
// settings agree with the toolbar when the host reads its state.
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

// The Budget toolbar writes its choices as they change, also before Init.
void TFrameBudgetFilters::ApplyGroupMode() { WriteSettingInt(section_, QStringLiteral("GroupMode"), ShowGrouping()); }

void TFrameBudgetFilters::ApplyFilterMode()
{
    const int mode = ShowStatusFilter();
    // A negative mode is not written, so the status filter stored earlier stays in place.
    if (mode >= 0) WriteSettingInt(section_, QStringLiteral("FilterMode"), mode);
}

// The offset changes before the message goes out, because the host reads PeriodOffset when it
// handles it. A step of 0, as from Today at offset 0, still posts.
void TFrameBudgetFilters::StepPeriod(int64_t step)
{
    if (!initialized_) return;
    periodOffset_ += step;
    Post(kMsgPeriodOffsetOf);
}

} // namespace ui
