/*
 * Shows a bar with the view and grouping menus, the period selector and the task status filter of
 * an events list. The checked menu items hold the choices; the getters read them, and they are
 * kept in the settings section given to Init. Changes reach the host as posted messages, not as
 * calls. Init must come first, then Activate or SetPrivatePeriod to set the period; Deinit cuts
 * the link to the host until the next Init.
 */
#include "ui/planning/EventsFilterFrame.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/DateFrame.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/ToolbarParts.h"
#include "ui/planning/PlanningMessages.h"

namespace ui {

namespace {

// Modes 1 to 3 pick failed, in progress and completed, so mode 2 reads kIcons[1]. Mode 0, or a
// shown filter bar, gives the general filter picture.
QIcon StatusFilterIcon(int mode, bool barShown)
{
    static const TFrameIcon kIcons[] = {TFrameIcon::Failed, TFrameIcon::InProgress, TFrameIcon::Completed};
    if (barShown || mode < 1 || mode > 3) return QIcon::fromTheme(QStringLiteral("view-filter"));
    return FrameIcon(kIcons[mode - 1]);
}

} // namespace

TEventsFilterFrame::TEventsFilterFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EventsFilterFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ViewToolBar = AddViewButtons(layout, this, BtView, BtGroup);
    BtView->setIcon(QIcon::fromTheme(QStringLiteral("view-list-tree")));
    DateFrame1 = AddPeriodSelector(layout, this);
    FiltersPanel = new QWidget(this);
    FiltersPanel->setObjectName(QStringLiteral("FiltersPanel"));
    auto* filters = new QHBoxLayout(FiltersPanel);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->addStretch(1);
    ActionsToolBar = AddFilterButtons(filters, this, FiltersPanel, "BtEventFilters", BtEventFilters, BtActions);
    layout->addWidget(FiltersPanel, 1);

    ViewMenu = new QMenu(this);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    BtEventsTasks = CheckItem(ViewMenu, "BtEventsTasks");
    BtEventsTasks->setChecked(true);
    ViewMenu->addSeparator();
    BtCustomizeColumns = ViewMenu->addAction(QIcon::fromTheme(QStringLiteral("configure")), QString());
    BtCustomizeColumns->setObjectName(QStringLiteral("BtCustomizeColumns"));
    GroupMenu = new QMenu(this);
    GroupMenu->setObjectName(QStringLiteral("GroupMenu"));
    AddGroupItems(GroupMenu, {{&BtFlat, "BtFlat"}, {&BtCategories, "BtCategories"}, {&BtFamily, "BtFamily"},
                              {&BtPayee, "BtPayee"}, {&BtProjects, "BtProjects"}});
    BtCategories->setChecked(true);
    EventFiltersMenu = new QMenu(this);
    EventFiltersMenu->setObjectName(QStringLiteral("EventFiltersMenu"));
    AddStatusItems(EventFiltersMenu, {{&BtEventFilterNone, "BtEventFilterNone"}, {&BtFailed, "BtFailed"},
                                      {&BtInProgress, "BtInProgress"}, {&BtCompleted, "BtCompleted"}});
    int mode = 1;
    for (QAction* a : {BtFailed, BtInProgress, BtCompleted}) a->setIcon(StatusFilterIcon(mode++, false));
    BtEventFilterNone->setChecked(true);

    BtView->setMenu(ViewMenu);
    BtView->setPopupMode(QToolButton::InstantPopup);
    BtGroup->setMenu(GroupMenu);
    BtGroup->setPopupMode(QToolButton::InstantPopup);
    BtEventFilters->setMenu(EventFiltersMenu);
    BtEventFilters->setPopupMode(QToolButton::MenuButtonPopup);
    // One slot serves the items of all three menus. It hangs on triggered, which setChecked does
    // not emit, so restoring the choices in Init posts no refresh. BtCustomizeColumns changes no
    // data and has its own handler.
    for (QMenu* menu : {ViewMenu, GroupMenu, EventFiltersMenu})
        for (QAction* a : menu->actions())
            if (a != BtCustomizeColumns && !a->isSeparator())
                connect(a, &QAction::triggered, this, &TEventsFilterFrame::BtUpdateDataClick);
    connect(BtCustomizeColumns, &QAction::triggered, this, [this] {
        if (initialized_ && host_ != nullptr) platform::PostMessage(host_, kMsgCustomizeColumnsOf);
    });
    // A click flips a checkable button by itself, so the handler first puts the old state back;
    // ToggleFilterBar then changes the button and filterBarShown_ together when the message
    // arrives.
    connect(BtEventFilters, &QToolButton::clicked, this, [this] {
        BtEventFilters->setChecked(filterBarShown_); // the toggle decides
        platform::PostMessage(this, kMsgToggleFilter);
    });
    connect(BtActions, &QToolButton::clicked, this, &TEventsFilterFrame::PostButtonsPanel);
}

void TEventsFilterFrame::Init(QObject* host, const QString& section, vemar::TDataBase* db)
{
    if (initialized_) return;
    section_ = section;
    db_ = db != nullptr ? db : &vemar::DataBase();
    DateFrame1->Init(this, true, db_);
    host_ = host;
    filterBarShown_ = false;
    BtEventFilters->setChecked(false);
    QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects};
    // Clamping keeps a damaged setting inside the array: a stored 9 selects index 4, projects. The
    // array order is the stored number and must match the list in Grouping.
    groups[Clamp(ReadSettingInt(section_, QStringLiteral("ViewMode"), 1), 0, 4)]->setChecked(true);
    BtEventsTasks->setChecked(ReadSettingInt(section_, QStringLiteral("ShowEventsTasks"), 1) == 1);
    QAction* const filters[] = {BtEventFilterNone, BtFailed, BtInProgress, BtCompleted};
    filters[Clamp(ReadSettingInt(section_, QStringLiteral("EventFilterMode"), 0), 0, 3)]->setChecked(true);
    // Set before the calls below, which depend on it: Localize then includes the period selector,
    // and the two Apply methods write the restored, clamped modes back to the settings.
    initialized_ = true;
    Localize();
    ApplyGroupMode();
    ApplyFilterMode();
}

// Ties the frame to the period in the view state of the database: it takes that period over, and
// PeriodChanged writes later changes back. Before Init only the flag is set and no period is taken
// over.
void TEventsFilterFrame::Activate()
{
    sharedPeriod_ = true;
    if (!initialized_) return;
    const vemar::ViewState& view = db_->GetViewState();
    DateFrame1->SetPeriod(std::min(view.periodStart, view.periodEnd), std::max(view.periodStart, view.periodEnd));
    PostButtonsPanel();
    FiltersPanelResize();
}

// Detaches the frame from the shared period: later changes only refresh the host and leave the
// view state as it is.
void TEventsFilterFrame::SetPrivatePeriod(vemar::ADate start, vemar::ADate end)
{
    sharedPeriod_ = false;
    if (!initialized_) return;
    DateFrame1->SetPeriod(std::min(start, end), std::max(start, end));
    PostButtonsPanel();
}

void TEventsFilterFrame::Localize()
{
    LocalizeViewButtons(BtView, BtGroup);
    LocalizeGroupItems(BtFlat, BtCategories, BtFamily, BtPayee, BtProjects);
    BtCustomizeColumns->setText(Tr(23005, "Customize columns"));
    BtEventsTasks->setText(Tr(1110, "Events and tasks"));
    BtEventFilters->setText(Tr(59, "Filters"));
    BtEventFilters->setToolTip(BtEventFilters->text());
    BtActions->setToolTip(Tr(51, "Actions"));
    LocalizeEventStatusItems(BtEventFilterNone, BtFailed, BtInProgress, BtCompleted);
    if (initialized_) DateFrame1->Localize();
    FiltersPanelResize();
}

// Only the choice of BtEventsTasks is saved here, since ApplyGroupMode and ApplyFilterMode store
// the other two. Messages that arrive afterwards find initialized_ false and do nothing.
void TEventsFilterFrame::Deinit()
{
    if (!initialized_) return;
    WriteSettingInt(section_, QStringLiteral("ShowEventsTasks"), BtEventsTasks->isChecked() ? 1 : 0);
    DateFrame1->Deinit();
    host_ = nullptr;
    db_ = nullptr;
    initialized_ = false;
}

void TEventsFilterFrame::ExecuteCommand(int code)
{
    if (!initialized_) return;
    DateFrame1->ExecuteCommand(code);
    if (code == 7) platform::PostMessage(this, kMsgToggleFilter);
}

int TEventsFilterFrame::Grouping() const
{
    return CheckedIndex({BtFlat, BtCategories, BtFamily, BtPayee, BtProjects}, 0);
}

bool TEventsFilterFrame::TasksAndEvents() const { return BtEventsTasks->isChecked(); }

bool TEventsFilterFrame::IsEventFilterOn() const
{
    // A shown filter bar suspends the status filter; the menu item stays checked, so the filter
    // applies again once the bar closes.
    return !BtEventFilters->isChecked() && !BtEventFilterNone->isChecked();
}

// Numbers start at 0, one below the stored EventFilterMode: failed is stored as 1 and answered as
// 0. With no status chosen the answer is 2 as well, so IsEventFilterOn must be asked first.
int TEventsFilterFrame::GetEventStatus() const
{
    return BtFailed->isChecked() ? 0 : BtInProgress->isChecked() ? 1 : 2;
}

vemar::ADate TEventsFilterFrame::PeriodStart() const { return vemar::ADate::FromDouble(DateFrame1->GetBegin()); }
vemar::ADate TEventsFilterFrame::PeriodEnd() const { return vemar::ADate::FromDouble(DateFrame1->GetEnd()); }

void TEventsFilterFrame::BtUpdateDataClick()
{
    ApplyGroupMode();
    ApplyFilterMode();
    RequestRefresh();
}

void TEventsFilterFrame::ApplyGroupMode()
{
    const int mode = Grouping();
    if (initialized_) WriteSettingInt(section_, QStringLiteral("ViewMode"), mode);
    BtGroup->setIcon(GroupIcon(mode));
}

void TEventsFilterFrame::ApplyFilterMode()
{
    // While the bar is shown the stored mode is left alone; closing the bar brings ToggleFilterBar
    // here again, and the mode is stored then.
    if (BtEventFilters->isChecked()) {
        BtEventFilters->setIcon(StatusFilterIcon(0, true));
        return;
    }
    const int mode = BtFailed->isChecked() ? 1 : BtInProgress->isChecked() ? 2 : BtCompleted->isChecked() ? 3 : 0;
    if (initialized_) WriteSettingInt(section_, QStringLiteral("EventFilterMode"), mode);
    BtEventFilters->setIcon(StatusFilterIcon(mode, false));
}

void TEventsFilterFrame::ToggleFilterBar()
{
    filterBarShown_ = !filterBarShown_;
    BtEventFilters->setChecked(filterBarShown_);
    if (host_ != nullptr) platform::PostMessage(host_, kMsgShowFilterBarOf, 0, filterBarShown_ ? 1 : 0);
    ApplyFilterMode();
}

void TEventsFilterFrame::PeriodChanged()
{
    // Written before the refresh is posted, so that whoever handles it finds the new period in the
    // view state.
    if (sharedPeriod_ && db_ != nullptr) {
        db_->GetViewState().periodStart = PeriodStart();
        db_->GetViewState().periodEnd = PeriodEnd();
    }
    RequestRefresh();
}

void TEventsFilterFrame::RequestRefresh()
{
    if (initialized_ && host_ != nullptr) platform::PostMessage(host_, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TEventsFilterFrame::PostButtonsPanel()
{
    if (initialized_ && host_ != nullptr) platform::PostMessage(host_, kMsgShowButtonsOf, 0, BtActions->isChecked() ? 1 : 0);
}

void TEventsFilterFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FiltersPanelResize();
}

void TEventsFilterFrame::FiltersPanelResize()
{
    // Captions go when the panel gets narrower than the toolbar with them, and come back once it
    // has ten pixels to spare.
    if (BtEventFilters->toolButtonStyle() == Qt::ToolButtonTextBesideIcon) {
        // The width with captions can be measured only while they are shown, so it is remembered
        // for the way back. With a toolbar of 200 the captions go at a panel width of 199 and
        // return at 211; the gap keeps the style from flickering near the limit.
        captionsWidth_ = ActionsToolBar->sizeHint().width();
        if (FiltersPanel->width() < captionsWidth_) BtEventFilters->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else if (captionsWidth_ < FiltersPanel->width() - 10) {
        BtEventFilters->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

bool TEventsFilterFrame::event(QEvent* event)
{
    // A posted message ends here even when it is ignored, for instance after Deinit, and does not
    // reach QWidget.
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgToggleFilter && initialized_)
            ToggleFilterBar();
        else if (message->id == kMsgRefresh && initialized_) // the period selector, after a change
            PeriodChanged();
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
