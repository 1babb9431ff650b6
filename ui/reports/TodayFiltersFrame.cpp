/*
 * Builds the toolbar of the Today section, restores its choices from the settings and turns clicks
 * into messages for the host. The checked menu items are the state: the getters and the Update
 * methods read them back, and the two filter bar flags are the only choices kept beside them. A
 * chosen item runs BtUpdateDataClick, which stores the modes, sets the icons and then asks the
 * host to query again. Init comes first, because the modes are written only once initialized_ is
 * set; Refresh then repeats the same updates whenever the section is shown.
 */
#include "ui/reports/TodayFiltersFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "platform/PostedMessage.h"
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

} // namespace

TTodayFiltersFrame::TTodayFiltersFrame(QWidget* parent)
    : TDualFiltersFrame(parent, "TodayFiltersFrame", QStringLiteral("TodayFiltersFrame"),
                        QIcon::fromTheme(QStringLiteral("view-list-details")))
{
    FiltersRow()->setSpacing(0);
    LbTotalAmount = new QLabel(FiltersPanel);
    LbTotalAmount->setObjectName(QStringLiteral("LbTotalAmount"));
    LbTotalAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LbTotalAmount->setContentsMargins(0, 6, 24, 6);
    LbTotalAmount->setMinimumWidth(0);
    // With the Ignored policy a long total does not widen the toolbar; the stretch of 1 below
    // gives the label the room that is left.
    LbTotalAmount->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FiltersRow()->insertWidget(0, LbTotalAmount, 1);
    ActionsToolBar->addSeparator();
    BtActions = ActionsButton(this);
    BtActions->setChecked(false); // the lists' buttons start hidden after every start
    ActionsToolBar->addWidget(BtActions);

    BtTransactions->setIcon(QIcon::fromTheme(QStringLiteral("view-financial-list"), QIcon::fromTheme(QStringLiteral("view-list-details"))));
    BtEvents->setIcon(QIcon::fromTheme(QStringLiteral("view-calendar-tasks")));
    // The items checked here and below give the getters an answer before ReadSettings runs.
    BtTransactions->setChecked(true);
    ViewMenu->addSeparator();
    BtAllDays = CheckItem(ViewMenu, "BtAllDays");
    BtDateSort = ViewMenu->addMenu(QString());
    BtDateSort->setObjectName(QStringLiteral("BtDateSort"));
    AddRadioItems(BtDateSort, {{&BtAscending, "BtAscending"}, {&BtDescending, "BtDescending"}});
    BtAscending->setIcon(SortIcon(true));
    BtDescending->setIcon(SortIcon(false));
    BtAscending->setChecked(true);
    ViewMenu->addSeparator();
    BtCustomizeColumns = ViewMenu->addAction(QIcon::fromTheme(QStringLiteral("configure")), QString());
    BtCustomizeColumns->setObjectName(QStringLiteral("BtCustomizeColumns"));

    BtCategories->setChecked(true);
    BtFilterNone->setChecked(true);
    BtEventFilterNone->setChecked(true);

    ConnectChoices({ViewMenu, BtDateSort}, BtCustomizeColumns);
    connect(BtCustomizeColumns, &QAction::triggered, this, [this] { Post(kMsgCustomizeColumns); });
    connect(BtActions, &QToolButton::clicked, this, &TTodayFiltersFrame::PostButtonsPanel);
}

void TTodayFiltersFrame::Init(QObject* host, const QString& section, vemar::TDataBase* db)
{
    if (!BeginInit(host, section, db))
        return;
    // The flags and their buttons are reset together, so both filter bars start hidden and the
    // stored statuses apply.
    filterBarShown_ = false;
    eventFilterBarShown_ = false;
    BtFilters->setChecked(false);
    BtEventFilters->setChecked(false);
    ReadSettings();
    Localize();
    // Set last, so that no Update method can write a mode back while the stored ones are still
    // being loaded.
    initialized_ = true;
}

void TTodayFiltersFrame::ReadSettings()
{
    // A number out of range is pulled to the nearest choice: a stored 9 checks 4, projects, and a
    // stored -1 checks 0, none.
    CheckGrouping(Clamp(ReadSettingInt(section_, QStringLiteral("GroupMode"), 0), 0, 4));
    // Any number but 0 and 1 leaves both views unchecked, and UpdateViewMode then leaves the
    // stored number alone.
    const int view = ReadSettingInt(section_, QStringLiteral("ViewMode"), 0);
    if (view == 0)
        BtTransactions->setChecked(true);
    else if (view == 1)
        BtEvents->setChecked(true);
    else
        UncheckViews();
    BtAllDays->setChecked(ReadSettingInt(section_, QStringLiteral("AllDays"), 0) == 1);
    // Any other number than 1 or 0 keeps the order already checked, which is ascending after the
    // constructor.
    const int sorting = ReadSettingInt(section_, QStringLiteral("DateSorting"), 1);
    if (sorting == 1)
        BtAscending->setChecked(true);
    else if (sorting == 0)
        BtDescending->setChecked(true);
    CheckStatusFilter(Clamp(ReadSettingInt(section_, QStringLiteral("FilterMode"), 0), 0, 3));
    CheckEventFilter(Clamp(ReadSettingInt(section_, QStringLiteral("EventFilterMode"), 0), 0, 3));
}

void TTodayFiltersFrame::Refresh()
{
    if (!initialized_)
        return;
    UpdateViewMode();
    UpdateGroupMode();
    UpdateDateSortImage();
    UpdateFilterModes();
    ShowSharedPeriod();
    FiltersPanelResize();
    // Posted on every showing, because the host's lists learn the state of the Actions button from
    // this message alone.
    PostButtonsPanel();
}

void TTodayFiltersFrame::Deinit()
{
    if (!initialized_)
        return;
    WriteSettingInt(section_, QStringLiteral("AllDays"), BtAllDays->isChecked() ? 1 : 0);
    // 1 stands for ascending, as ReadSettings expects.
    WriteSettingInt(section_, QStringLiteral("DateSorting"), BtAscending->isChecked() ? 1 : 0);
    EndDeinit();
}

void TTodayFiltersFrame::Localize()
{
    LocalizeChoices();
    BtAllDays->setText(Tr(32007, "All days"));
    BtDateSort->setTitle(Tr(32008, "Date sorting"));
    BtAscending->setText(Tr(32009, "Ascending"));
    BtDescending->setText(Tr(32010, "Descending"));
    BtCustomizeColumns->setText(Tr(23005, "Customize columns"));
    BtActions->setToolTip(Tr(51, "Actions"));
    // Init calls this before initialized_ is set; a database already at hand is then what lets the
    // period selector get its texts.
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
    // The button is checked exactly while the filter bar is shown, and the status chosen in the
    // menu is then ignored.
    return !BtFilters->isChecked() && !BtFilterNone->isChecked();
}

int TTodayFiltersFrame::GetStatusFilter() const
{
    // 2 is also the answer when no status is chosen, so a caller has to ask IsStatusFilterOn
    // first.
    return BtUncleared->isChecked() ? 0 : BtCleared->isChecked() ? 1 : 2;
}

bool TTodayFiltersFrame::IsEventFilterOn() const
{
    return !BtEventFilters->isChecked() && !BtEventFilterNone->isChecked();
}

int TTodayFiltersFrame::GetEventFilter() const
{
    // As with the transactions, 2 also covers the case that no status is chosen; IsEventFilterOn
    // tells the two apart.
    return BtFailed->isChecked() ? 0 : BtInProgress->isChecked() ? 1 : 2;
}

int TTodayFiltersFrame::Grouping() const
{
    // A negative answer, no item checked, counts as 0, no grouping.
    return std::max(0, CheckedGrouping());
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
    const int view = ShowViewFilters();
    // Before Init has finished, the view is shown but not stored.
    if (view >= 0 && initialized_)
        WriteSettingInt(section_, QStringLiteral("ViewMode"), view);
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
        // This number runs from 0 to 3 and is not the 0 to 2 of GetStatusFilter, so the two must
        // not be exchanged.
        const int mode = std::max(0, CheckedStatusFilter());
        if (initialized_)
            WriteSettingInt(section_, QStringLiteral("FilterMode"), mode);
        BtFilters->setIcon(TransactionStatusIcon(mode));
    }
    if (BtEventFilters->isChecked()) {
        BtEventFilters->setIcon(EventStatusIcon(0));
    } else {
        const int mode = std::max(0, CheckedEventFilter());
        if (initialized_)
            WriteSettingInt(section_, QStringLiteral("EventFilterMode"), mode);
        BtEventFilters->setIcon(EventStatusIcon(mode));
    }
}

void TTodayFiltersFrame::ToggleFilters(bool transactions)
{
    // The flag is flipped and the button set from it, so both agree whatever asked for the toggle.
    bool& shown = transactions ? filterBarShown_ : eventFilterBarShown_;
    shown = !shown;
    (transactions ? BtFilters : BtEventFilters)->setChecked(shown);
    // The message does not say which list is meant; the host applies it to the list it shows.
    Post(kMsgShowFilterBar, shown ? 1 : 0);
    // Comes after the button is set, since it reads the button to decide between the plain icon
    // and the chosen status.
    UpdateFilterModes();
}

bool TTodayFiltersFrame::FilterBarShownOf(bool transactions) const
{
    return transactions ? filterBarShown_ : eventFilterBarShown_;
}

void TTodayFiltersFrame::PeriodChanged()
{
    // Stored before the host is told, so the new period is already the shared one when the query
    // runs.
    StoreSharedPeriod();
    NotifyHost();
}

void TTodayFiltersFrame::NotifyHost()
{
    RequestRefresh();
}

void TTodayFiltersFrame::PostButtonsPanel()
{
    Post(kMsgShowButtons, BtActions->isChecked() ? 1 : 0);
}

} // namespace ui
