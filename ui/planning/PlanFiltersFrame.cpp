/*
 * The toolbar row above a planning list: menus for view, grouping and status, with the checked
 * actions themselves holding the choice. It reaches its host only by posted messages, and posts
 * none until initialized_ and host_ are set. A click on Filters posts to the frame itself;
 * handling that message flips filterBarShown_, tells the host and calls ApplyFilterMode.
 * AddFiltersAndMenus has to run before the grouping and status methods, which use the actions it
 * creates.
 */
#include "ui/planning/PlanFiltersFrame.h"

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

// The Filters button's picture: the filter, or the status kept while the bar is hidden (1 in
// progress, 2 completed).
QIcon ProgressFilterIcon(int mode)
{
    if (mode < 1 || mode > 2) return ThemeIcon("view-filter");
    return FrameIcon(mode == 1 ? TFrameIcon::InProgress : TFrameIcon::Completed);
}

} // namespace

TPlanFiltersFrame::TPlanFiltersFrame(QWidget* parent, const char* objectName, const QString& section)
    : QWidget(parent), section_(section)
{
    setObjectName(QString::fromLatin1(objectName));
    // Kept in a member because AddFiltersAndMenus goes on with the same row, adding a stretch and
    // then the filter buttons after whatever was put in meanwhile.
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    ViewToolBar = AddViewButtons(layout_, this, BtView, BtGroup);
    ViewMenu = new QMenu(this);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    BtView->setMenu(ViewMenu);
    BtView->setPopupMode(QToolButton::InstantPopup);
}

void TPlanFiltersFrame::AddFiltersAndMenus()
{
    layout_->addStretch(1);
    ActionsToolBar = ui::AddFilterButtons(layout_, this, this, "BtFilters", BtFilters, BtActions);

    GroupMenu = new QMenu(this);
    GroupMenu->setObjectName(QStringLiteral("GroupMenu"));
    AddGroupItems(GroupMenu, {{&BtFlat, "BtFlat"}, {&BtCategories, "BtCategories"}, {&BtFamily, "BtFamily"},
                              {&BtPayee, "BtPayee"}, {&BtProjects, "BtProjects"}});
    BtCategories->setChecked(true);
    FiltersMenu = new QMenu(this);
    FiltersMenu->setObjectName(QStringLiteral("FiltersMenu"));
    AddStatusItems(FiltersMenu, {{&BtFilterNone, "BtFilterNone"}, {&BtInProgress, "BtInProgress"},
                                 {&BtCompleted, "BtCompleted"}});
    BtInProgress->setIcon(ProgressFilterIcon(1));
    BtCompleted->setIcon(ProgressFilterIcon(2));
    BtFilterNone->setChecked(true);

    BtGroup->setMenu(GroupMenu);
    BtGroup->setPopupMode(QToolButton::InstantPopup);
    BtFilters->setMenu(FiltersMenu);
    // Splits the button: its face emits clicked, which toggles the filter bar, and its arrow opens
    // the status menu. With InstantPopup, as on the group button, a press would only open the
    // menu.
    BtFilters->setPopupMode(QToolButton::MenuButtonPopup);
    connect(BtFilters, &QToolButton::clicked, this, [this] {
        BtFilters->setChecked(filterBarShown_); // the toggle decides, once the message comes back
        if (initialized_) platform::PostMessage(this, kMsgToggleFilter);
    });
    connect(BtActions, &QToolButton::clicked, this, &TPlanFiltersFrame::PostButtonsPanel);
}

void TPlanFiltersFrame::AddCustomizeColumnsItem()
{
    BtCustomizeColumns = ViewMenu->addAction(ThemeIcon("configure"), QString());
    BtCustomizeColumns->setObjectName(QStringLiteral("BtCustomizeColumns"));
    connect(BtCustomizeColumns, &QAction::triggered, this, [this] { Post(kMsgCustomizeColumnsOf); });
}

int TPlanFiltersFrame::Grouping() const
{
    // The mode is the action's place in this list, 0 for flat to 4 for projects, and 0 when none
    // is checked. CheckGrouping uses the same order, so the two must change together.
    return CheckedIndex({BtFlat, BtCategories, BtFamily, BtPayee, BtProjects}, 0);
}

// A shown filter bar suspends the status choice without clearing it: with BtInProgress checked
// this is false while the bar shows and true again once it is hidden.
bool TPlanFiltersFrame::IsStatusFilterOn() const { return !filterBarShown_ && !BtFilterNone->isChecked(); }

bool TPlanFiltersFrame::IsCompletedFilter() const { return BtCompleted->isChecked(); }

void TPlanFiltersFrame::CheckGrouping(int mode)
{
    QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects};
    // Clamped because the mode indexes the array: -1 checks BtFlat and 9 checks BtProjects.
    groups[Clamp(mode, 0, 4)]->setChecked(true);
}

void TPlanFiltersFrame::CheckStatusFilter(int mode)
{
    QAction* const filters[] = {BtFilterNone, BtInProgress, BtCompleted};
    filters[Clamp(mode, 0, 2)]->setChecked(true);
}

int TPlanFiltersFrame::ShowGrouping()
{
    const int mode = Grouping();
    BtGroup->setIcon(GroupIcon(mode));
    return mode;
}

int TPlanFiltersFrame::ShowStatusFilter()
{
    // The result -1 is distinct from 0: the bar is showing, so the status choice is not in force,
    // whereas 0 means the bar is hidden and no status is chosen.
    if (filterBarShown_) {
        BtFilters->setIcon(ProgressFilterIcon(0));
        return -1;
    }
    const int mode = BtInProgress->isChecked() ? 1 : BtCompleted->isChecked() ? 2 : 0;
    BtFilters->setIcon(ProgressFilterIcon(mode));
    return mode;
}

void TPlanFiltersFrame::ToggleFilterBar()
{
    // Flipped first, since the button, the message to the host and the status methods all read the
    // new value.
    filterBarShown_ = !filterBarShown_;
    BtFilters->setChecked(filterBarShown_);
    Post(kMsgShowFilterBarOf, filterBarShown_ ? 1 : 0);
    ApplyFilterMode();
}

void TPlanFiltersFrame::RequestRefresh()
{
    // Coalesced, so several choices made before the host handles the message lead to one refresh.
    if (initialized_ && host_ != nullptr) platform::PostMessage(host_, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TPlanFiltersFrame::PostButtonsPanel() { Post(kMsgShowButtonsOf, BtActions->isChecked() ? 1 : 0); }

void TPlanFiltersFrame::Post(int id, intptr_t lParam)
{
    // A message posted too early is dropped, not kept for later, so a host cannot count on hearing
    // of changes made before initialization.
    if (initialized_ && host_ != nullptr) platform::PostMessage(host_, id, 0, lParam);
}

bool TPlanFiltersFrame::event(QEvent* event)
{
    // A refresh message sent to the frame is passed on to the host. Every posted message ends
    // here, even one that is ignored, such as a toggle arriving while the frame is not
    // initialized; other events go to QWidget.
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgToggleFilter && initialized_)
            ToggleFilterBar();
        else if (message->id == kMsgRefresh)
            RequestRefresh();
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
