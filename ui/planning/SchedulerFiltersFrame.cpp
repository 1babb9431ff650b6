/*
 * Builds the scheduler toolbar, keeps its choices in settings and tells its host of them by posted
 * messages. Choosing a list, kind, grouping or filter runs BtUpdateDataClick, which applies the
 * choices and posts a refresh; the host then reads them back through Grouping, IsStatusFilterOn,
 * IsActiveFilter and the public actions. The filter bar is toggled by a message the frame posts to
 * itself, so a click and command 7 both end in ToggleFilterBar. Init has to come first, since Post
 * and the toggle do nothing without it.
 */
#include "ui/planning/SchedulerFiltersFrame.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "platform/PostedMessage.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/ToolbarParts.h"
#include "ui/planning/PlanningMessages.h"

namespace ui {

namespace {

QIcon StateFilterIcon(int mode, bool barShown)
{
    // With the bar shown the mode has no say: the plain filter icon is used.
    if (barShown || mode < 1 || mode > 2) return QIcon::fromTheme(QStringLiteral("view-filter"));
    return EmojiIcon(QString::fromUtf8(mode == 1 ? "\u25B6\uFE0F" : "\u23F9\uFE0F"));
}

} // namespace

TSchedulerFiltersFrame::TSchedulerFiltersFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SchedulerFiltersFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ViewToolBar = AddViewButtons(layout, this, BtView, BtGroup);
    BtView->setIcon(QIcon::fromTheme(QStringLiteral("view-list-tree")));
    LbTotalAmount = new QLabel(this);
    LbTotalAmount->setObjectName(QStringLiteral("LbTotalAmount"));
    LbTotalAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LbTotalAmount->setContentsMargins(0, 6, 24, 6);
    layout->addWidget(LbTotalAmount, 1);
    ActionsToolBar = AddFilterButtons(layout, this, this, "BtFilters", BtFilters, BtActions);

    ViewMenu = new QMenu(this);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    AddRadioItems(ViewMenu, {{&BtTransactions, "BtTransactions"}, {&BtEvents, "BtEvents"}});
    BtTransactions->setChecked(true);
    ViewMenu->addSeparator();
    BtIncomeExpense = CheckItem(ViewMenu, "BtIncomeExpense");
    BtTransfers = CheckItem(ViewMenu, "BtTransfers");
    BtLoans = CheckItem(ViewMenu, "BtLoans");
    BtEventsTasks = CheckItem(ViewMenu, "BtEventsTasks");
    BtEventsTasks->setVisible(false); // kept for its setting; it changes nothing
    ViewMenu->addSeparator();
    BtCustomizeColumns = ViewMenu->addAction(QIcon::fromTheme(QStringLiteral("configure")), QString());
    BtCustomizeColumns->setObjectName(QStringLiteral("BtCustomizeColumns"));
    FiltersMenu = new QMenu(this);
    FiltersMenu->setObjectName(QStringLiteral("FiltersMenu"));
    AddStatusItems(FiltersMenu, {{&BtFilterNone, "BtFilterNone"}, {&BtActive, "BtActive"}, {&BtStopped, "BtStopped"}});
    BtActive->setIcon(StateFilterIcon(1, false));
    BtStopped->setIcon(StateFilterIcon(2, false));
    BtFilterNone->setChecked(true);
    GroupMenu = new QMenu(this);
    GroupMenu->setObjectName(QStringLiteral("GroupMenu"));
    AddGroupItems(GroupMenu, {{&BtFlat, "BtFlat"}, {&BtCategories, "BtCategories"}, {&BtFamily, "BtFamily"},
                              {&BtPayee, "BtPayee"}, {&BtProjects, "BtProjects"}});
    BtCategories->setChecked(true);

    BtView->setMenu(ViewMenu);
    BtView->setPopupMode(QToolButton::InstantPopup);
    BtGroup->setMenu(GroupMenu);
    BtGroup->setPopupMode(QToolButton::InstantPopup);
    BtFilters->setMenu(FiltersMenu);
    BtFilters->setPopupMode(QToolButton::MenuButtonPopup);
    // Runs after the three menus are filled, as it connects only the items present now.
    // QAction::triggered comes from a user's choice and not from setChecked, so Init can restore
    // the checks without starting a refresh.
    for (QMenu* menu : {ViewMenu, GroupMenu, FiltersMenu})
        for (QAction* a : menu->actions())
            if (a != BtCustomizeColumns && !a->isSeparator())
                connect(a, &QAction::triggered, this, &TSchedulerFiltersFrame::BtUpdateDataClick);
    connect(BtCustomizeColumns, &QAction::triggered, this, [this] { Post(kMsgCustomizeColumnsOf); });
    // The click has already flipped the button, so it goes back to the stored state until
    // ToggleFilterBar changes both. With the bar hidden, the click checks the button, this
    // unchecks it and the posted toggle checks it again. IsStatusFilterOn reads the button and
    // would otherwise answer for a bar not yet shown.
    connect(BtFilters, &QToolButton::clicked, this, [this] {
        BtFilters->setChecked(filterBarShown_); // the toggle decides
        platform::PostMessage(this, kMsgToggleFilter);
    });
    connect(BtActions, &QToolButton::clicked, this, [this] { Post(kMsgShowButtonsOf, BtActions->isChecked() ? 1 : 0); });
}

void TSchedulerFiltersFrame::Init(QObject* host, const QString& section)
{
    if (initialized_) return;
    host_ = host;
    section_ = section;
    // The bar starts hidden after each Init. The button must be unchecked before ApplyFilterMode
    // runs below, which otherwise returns before it stores the mode.
    BtFilters->setChecked(false);
    filterBarShown_ = false;
    const int view = ReadSettingInt(section_, QStringLiteral("ViewMode"), 0);
    BtTransactions->setChecked(view == 0);
    BtEvents->setChecked(view == 1);
    if (view != 0 && view != 1) {
        // Neither list chosen: the group lets both go unchecked.
        BtTransactions->actionGroup()->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        BtTransactions->setChecked(false);
        BtEvents->setChecked(false);
        // Under the optional policy a click on the checked list would uncheck it, so the strict
        // one returns once both are clear.
        BtTransactions->actionGroup()->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
    QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects};
    // The array's order has to match the numbers of Grouping. The clamp keeps a stray stored
    // number inside it: 9 checks BtProjects, and ApplyGroupMode then stores 4.
    groups[Clamp(ReadSettingInt(section_, QStringLiteral("GroupMode"), 0), 0, 4)]->setChecked(true);
    BtIncomeExpense->setChecked(ReadSettingInt(section_, QStringLiteral("ShowIncomeExpense"), 1) == 1);
    BtTransfers->setChecked(ReadSettingInt(section_, QStringLiteral("ShowTransfers"), 0) == 1);
    BtLoans->setChecked(ReadSettingInt(section_, QStringLiteral("ShowLoans"), 0) == 1);
    BtEventsTasks->setChecked(ReadSettingInt(section_, QStringLiteral("ShowEventsTasks"), 1) == 1);
    QAction* const filters[] = {BtFilterNone, BtActive, BtStopped};
    filters[Clamp(ReadSettingInt(section_, QStringLiteral("FilterMode"), 0), 0, 2)]->setChecked(true);
    initialized_ = true;
    ApplyGroupMode();
    ApplyFilterMode();
    Localize();
}

// Init leaves out ApplyViewMode, so the transaction kinds are first enabled or disabled here. No
// refresh is posted: the section frame posts its own when it is activated.
void TSchedulerFiltersFrame::Activate()
{
    if (!initialized_) return;
    ApplyViewMode();
    ApplyGroupMode();
    ApplyFilterMode();
    Post(kMsgShowButtonsOf, BtActions->isChecked() ? 1 : 0);
}

void TSchedulerFiltersFrame::Localize()
{
    LocalizeViewButtons(BtView, BtGroup);
    BtTransactions->setText(Tr(1011, "Transactions"));
    BtEvents->setText(Tr(1110, "Events and tasks"));
    BtIncomeExpense->setText(Tr(23003, "Income and expenses"));
    BtTransfers->setText(Tr(1090, "Transfers"));
    BtLoans->setText(Tr(1102, "Loans"));
    BtEventsTasks->setText(Tr(1110, "Events and tasks"));
    BtCustomizeColumns->setText(Tr(23005, "Customize columns"));
    LocalizeGroupItems(BtFlat, BtCategories, BtFamily, BtPayee, BtProjects);
    BtFilters->setText(Tr(59, "Filters"));
    BtFilters->setToolTip(BtFilters->text());
    BtActions->setToolTip(Tr(51, "Actions"));
    BtFilterNone->setText(Tr(2030, "<none>"));
    BtActive->setText(Tr(17025, "Active"));
    BtStopped->setText(Tr(17026, "Stopped"));
}

// Writes only the kinds, because the Apply methods store the view, grouping and filter modes
// themselves. Clearing initialized_ makes Post and a toggle still waiting in the queue do nothing,
// and lets Init run again.
void TSchedulerFiltersFrame::Deinit()
{
    if (!initialized_) return;
    WriteSettingInt(section_, QStringLiteral("ShowIncomeExpense"), BtIncomeExpense->isChecked() ? 1 : 0);
    WriteSettingInt(section_, QStringLiteral("ShowTransfers"), BtTransfers->isChecked() ? 1 : 0);
    WriteSettingInt(section_, QStringLiteral("ShowLoans"), BtLoans->isChecked() ? 1 : 0);
    WriteSettingInt(section_, QStringLiteral("ShowEventsTasks"), BtEventsTasks->isChecked() ? 1 : 0);
    host_ = nullptr;
    initialized_ = false;
}

void TSchedulerFiltersFrame::ExecuteCommand(int code)
{
    if (initialized_ && code == 7) platform::PostMessage(this, kMsgToggleFilter);
}

void TSchedulerFiltersFrame::SetTotalText(const QString& text) { LbTotalAmount->setText(text); }

// The menu's filter counts only while the bar is hidden. With BtStopped checked and the bar hidden
// this is true and IsActiveFilter false, which asks for the stopped schedules; showing the bar
// makes this false, whatever the menu says.
bool TSchedulerFiltersFrame::IsStatusFilterOn() const { return !BtFilters->isChecked() && !BtFilterNone->isChecked(); }
bool TSchedulerFiltersFrame::IsActiveFilter() const { return BtActive->isChecked(); }

int TSchedulerFiltersFrame::Grouping() const
{
    return CheckedIndex({BtFlat, BtCategories, BtFamily, BtPayee, BtProjects}, 0);
}

void TSchedulerFiltersFrame::BtUpdateDataClick()
{
    ApplyViewMode();
    ApplyGroupMode();
    ApplyFilterMode();
    Post(kMsgRefresh);
}

void TSchedulerFiltersFrame::ApplyViewMode()
{
    // With neither list checked nothing is written, so a stored ViewMode of, say, 5 stays as it
    // is.
    if (BtTransactions->isChecked())
        WriteSettingInt(section_, QStringLiteral("ViewMode"), 0);
    else if (BtEvents->isChecked())
        WriteSettingInt(section_, QStringLiteral("ViewMode"), 1);
    const bool transactions = BtTransactions->isChecked();
    for (QAction* a : {BtIncomeExpense, BtTransfers, BtLoans}) a->setEnabled(transactions);
}

void TSchedulerFiltersFrame::ApplyGroupMode()
{
    const int mode = Grouping();
    WriteSettingInt(section_, QStringLiteral("GroupMode"), mode);
    BtGroup->setIcon(GroupIcon(mode));
}

void TSchedulerFiltersFrame::ApplyFilterMode()
{
    // With the bar shown the setting is left alone. An item chosen in the menu meanwhile is
    // checked but stored only once the bar is hidden, when ToggleFilterBar calls this again.
    if (BtFilters->isChecked()) {
        BtFilters->setIcon(StateFilterIcon(0, true));
        return;
    }
    const int mode = BtActive->isChecked() ? 1 : BtStopped->isChecked() ? 2 : 0;
    WriteSettingInt(section_, QStringLiteral("FilterMode"), mode);
    BtFilters->setIcon(StateFilterIcon(mode, false));
}

void TSchedulerFiltersFrame::ToggleFilterBar()
{
    filterBarShown_ = !filterBarShown_;
    BtFilters->setChecked(filterBarShown_);
    Post(kMsgShowFilterBarOf, filterBarShown_ ? 1 : 0);
    ApplyFilterMode();
}

// Drops the message before Init and after Deinit. Refreshes coalesce, as one query serves several
// changes; the others are queued because each carries a state or request of its own: showing and
// then hiding the bar sends 1 and then 0.
void TSchedulerFiltersFrame::Post(int id, intptr_t lParam)
{
    if (initialized_ && host_ != nullptr)
        platform::PostMessage(host_, id, 0, lParam,
                              id == kMsgRefresh ? platform::TPostMode::Coalesce : platform::TPostMode::Queue);
}

bool TSchedulerFiltersFrame::event(QEvent* event)
{
    // A posted message ends here even if its id is not handled; other events go on to QWidget.
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgToggleFilter && initialized_) ToggleFilterBar();
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
