/*
 * Builds the report toolbar from menus of checkable actions and turns the user's choices into
 * settings and messages to a host object. The checked actions are the state: the getters read them
 * back as numbers, and the settings store the same numbers. A choice that changes the figures goes
 * through BtUpdateData, one that changes only the drawing through BtUpdateChartClick, and both end
 * in NotifyHost. The legend and filter bar buttons post a message to the frame itself, and event()
 * then flips the state and tells the host. Init has to come first, because settings are written
 * and the host is told only between Init and Deinit.
 */
#include "ui/reports/ReportFiltersFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <tuple>

#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/DateFrame.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/ToolbarParts.h"
#include "ui/reports/ReportMessages.h"

namespace ui {

namespace {

// The pictures of the toolbar by their numbers: 0 pie, 2 level up, 3 line, 4 bar, 5 area, 6 to 9,
// 15, 18 and 26 the groupings, 10 to 14 the period lengths, 16 the view, 19 filters, 20 legend,
// 21 and 22 select and clear all, 27 transactions.
QIcon ToolbarImage(int image)
{
    // A number without a case, such as 1 or 17, gives an empty icon. The period lengths have to
    // stay consecutive from 10, because the constructor counts up from there and UpdateGraphBy
    // adds the chosen index to 10.
    switch (image) {
    case 0: return QIcon::fromTheme(QStringLiteral("office-chart-pie"));
    case 2: return QIcon::fromTheme(QStringLiteral("go-up"));
    case 3: return QIcon::fromTheme(QStringLiteral("office-chart-line"));
    case 4: return QIcon::fromTheme(QStringLiteral("office-chart-bar"));
    case 5: return QIcon::fromTheme(QStringLiteral("office-chart-area"));
    case 6: return QIcon::fromTheme(QStringLiteral("view-categories-expenditures"));
    case 7: return GroupIcon(1);
    case 8: return GroupIcon(2);
    case 9: return GroupIcon(3);
    case 10: return FrameIcon(TFrameIcon::Day);
    case 11: return FrameIcon(TFrameIcon::Week);
    case 12: return FrameIcon(TFrameIcon::Month);
    case 13: return FrameIcon(TFrameIcon::Quarter);
    case 14: return FrameIcon(TFrameIcon::Year);
    case 15: return FrameIcon(TFrameIcon::Account);
    case 16: return QIcon::fromTheme(QStringLiteral("view-statistics"));
    case 18: return GroupIcon(4);
    case 19: return QIcon::fromTheme(QStringLiteral("view-filter"));
    case 20: return QIcon::fromTheme(QStringLiteral("view-list-text"));
    case 21: return QIcon::fromTheme(QStringLiteral("edit-select-all"));
    case 22: return QIcon::fromTheme(QStringLiteral("edit-select-none"));
    case 26: return EmojiIcon(QString::fromUtf8("\U0001F4DD"));
    case 27: return QIcon::fromTheme(QStringLiteral("view-financial-list"));
    default: return {};
    }
}

// InstantPopup opens the menu on a plain click, so the button needs no click handler. The picture
// is only the first one for the group, chart and period buttons, whose update methods replace it
// with that of the checked item.
QToolButton* MenuButton(QWidget* owner, const char* name, QMenu* menu, int image)
{
    QToolButton* b = ToolbarButton(owner, name);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setIcon(ToolbarImage(image));
    return b;
}

// The owner becomes the menu's parent and deletes it.
QMenu* NewMenu(QWidget* owner, const char* name)
{
    auto* m = new QMenu(owner);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

// Unchecks every item of an exclusive group.
void UncheckAll(QActionGroup* group)
{
    // Exclusivity is lifted so that the group can pass through having nothing checked, then put
    // back so that the next choice again unchecks the others. setChecked does not emit triggered,
    // so none of the handlers connected in the constructor run.
    group->setExclusive(false);
    for (QAction* a : group->actions()) a->setChecked(false);
    group->setExclusive(true);
}

} // namespace

TReportFiltersFrame::TReportFiltersFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportFiltersFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ViewMenu = NewMenu(this, "ViewMenu");
    QMenu* summary = ViewMenu->addMenu(ToolbarImage(0), QString());
    summary->setObjectName(QStringLiteral("SummaryMenu"));
    // A submenu takes its caption and name from its menu action. Localize sets the text there,
    // which is why the menus are created with an empty title.
    BtSummary = summary->menuAction();
    BtSummary->setObjectName(QStringLiteral("BtSummary"));
    QMenu* trend = ViewMenu->addMenu(ToolbarImage(3), QString());
    trend->setObjectName(QStringLiteral("TrendMenu"));
    BtTrend = trend->menuAction();
    BtTrend->setObjectName(QStringLiteral("BtTrend"));
    // One exclusive group spans both submenus, so choosing a trend kind unchecks the summary kind
    // and the other way round. The loop fills the member pointers through their addresses.
    auto* kinds = new QActionGroup(this);
    for (auto [a, menu, name] : {std::tuple{&BtSummaryIncome, summary, "BtSummaryIncome"},
                                 std::tuple{&BtSummaryExpense, summary, "BtSummaryExpense"},
                                 std::tuple{&BtIncome, trend, "BtIncome"}, std::tuple{&BtExpense, trend, "BtExpense"},
                                 std::tuple{&BtCashFlow, trend, "BtCashFlow"}, std::tuple{&BtBalance, trend, "BtBalance"}}) {
        *a = CheckItem(menu, name);
        kinds->addAction(*a);
    }
    ViewMenu->addSeparator();
    BtHiddenAccounts = CheckItem(ViewMenu, "BtHiddenAccounts");
    BtTransfers = CheckItem(ViewMenu, "BtTransfers");
    BtLoans = CheckItem(ViewMenu, "BtLoans");
    ViewMenu->addSeparator();
    // A plain command, not a check item: it changes no choice and only sends a message to the
    // host.
    BtShowTransactions = ViewMenu->addAction(ToolbarImage(27), QString());
    BtShowTransactions->setObjectName(QStringLiteral("BtShowTransactions"));

    GroupMenu = NewMenu(this, "GroupMenu");
    AddRadioItems(GroupMenu, {{&BtIncomeExpense, "BtIncomeExpense"}, {&BtAccounts, "BtAccounts"},
                           {&BtCategories, "BtCategories"}, {&BtFamily, "BtFamily"}, {&BtPayee, "BtPayee"},
                           {&BtProjects, "BtProjects"}, {&BtDescription, "BtDescription"}});
    // These pictures follow the order of the menu, not the numbers of GetGroup. BtAccounts is
    // second here and takes picture 15, while its group number is 5; UpdateGroup has its own array
    // in number order.
    int image = 0;
    for (QAction* a : {BtIncomeExpense, BtAccounts, BtCategories, BtFamily, BtPayee, BtProjects, BtDescription})
        a->setIcon(ToolbarImage(std::array{6, 15, 7, 8, 9, 18, 26}[static_cast<size_t>(image++)]));

    ChartMenu = NewMenu(this, "ChartMenu");
    // The summary charts and the trend charts are separate radio sets, so each keeps its own
    // choice while the other is in use. UpdateReportType shows only the set that fits the report
    // kind.
    AddRadioItems(ChartMenu, {{&BtPie, "BtPie"}, {&BtBarSummary, "BtBarSummary"}});
    ChartMenu->addSeparator();
    AddRadioItems(ChartMenu, {{&BtLine, "BtLine"}, {&BtBar, "BtBar"}, {&BtArea, "BtArea"}});
    ChartMenu->addSeparator();
    // This group is kept because Init has to uncheck all its items before it restores the stored
    // mode.
    stacking_ = AddRadioItems(ChartMenu, {{&BtNoStacked, "BtNoStacked"}, {&BtStacked, "BtStacked"},
                                       {&BtStackedPercentage, "BtStackedPercentage"}});
    ChartMenu->addSeparator();
    BtAmount = CheckItem(ChartMenu, "BtAmount");
    BtQuantity = CheckItem(ChartMenu, "BtQuantity");
    BtPrice = CheckItem(ChartMenu, "BtPrice");
    ChartMenu->addSeparator();
    BtShowLegend = CheckItem(ChartMenu, "BtShowLegend");
    BtShowValues = CheckItem(ChartMenu, "BtShowValues");
    BtPie->setIcon(ToolbarImage(0));
    BtBarSummary->setIcon(ToolbarImage(4));
    BtLine->setIcon(ToolbarImage(3));
    BtBar->setIcon(ToolbarImage(4));
    BtArea->setIcon(ToolbarImage(5));

    GraphByMenu = NewMenu(this, "GraphByMenu");
    AddRadioItems(GraphByMenu, {{&BtDay, "BtDay"}, {&BtWeek, "BtWeek"}, {&BtMonth, "BtMonth"}, {&BtQuarter, "BtQuarter"},
                             {&BtYear, "BtYear"}});
    image = 10;
    for (QAction* a : {BtDay, BtWeek, BtMonth, BtQuarter, BtYear}) a->setIcon(ToolbarImage(image++));

    LegendMenu = NewMenu(this, "LegendMenu");
    BtLevelUp = LegendMenu->addAction(ToolbarImage(2), QString());
    BtLevelUp->setObjectName(QStringLiteral("BtLevelUp"));
    BtSelectAll = LegendMenu->addAction(ToolbarImage(21), QString());
    BtSelectAll->setObjectName(QStringLiteral("BtSelectAll"));
    BtClearAll = LegendMenu->addAction(ToolbarImage(22), QString());
    BtClearAll->setObjectName(QStringLiteral("BtClearAll"));

    ViewToolBar = new QToolBar(this);
    ViewToolBar->setObjectName(QStringLiteral("ViewToolBar"));
    BtView = MenuButton(this, "BtView", ViewMenu, 16);
    BtGroup = MenuButton(this, "BtGroup", GroupMenu, 6);
    BtChart = MenuButton(this, "BtChart", ChartMenu, 0);
    BtGraphBy = MenuButton(this, "BtGraphBy", GraphByMenu, 10);
    ViewToolBar->addWidget(BtView);
    ViewToolBar->addWidget(BtGroup);
    ViewToolBar->addWidget(BtChart);
    // A widget inside a QToolBar is shown and hidden through the action that addWidget returns,
    // not through the widget itself. UpdateReportType uses this one to hide the period length
    // button for summaries.
    graphByItem_ = ViewToolBar->addWidget(BtGraphBy);
    layout->addWidget(ViewToolBar);
    DateFrame1 = AddPeriodSelector(layout, this);

    // The panel takes all the width left over in the row, and the stretch inside it pushes the
    // toolbar to the right edge. ActionsPanelResize compares the widths of the two.
    ActionsPanel = new QWidget(this);
    ActionsPanel->setObjectName(QStringLiteral("ActionsPanel"));
    auto* actions = new QHBoxLayout(ActionsPanel);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addStretch(1);
    ActionsToolBar = new QToolBar(ActionsPanel);
    ActionsToolBar->setObjectName(QStringLiteral("ActionsToolBar"));
    BtFilters = ToolbarButton(this, "BtFilters");
    BtFilters->setCheckable(true);
    BtFilters->setIcon(ToolbarImage(19));
    BtLegend = ToolbarButton(this, "BtLegend");
    BtLegend->setCheckable(true);
    BtLegend->setChecked(true);
    BtLegend->setIcon(ToolbarImage(20));
    BtLegend->setMenu(LegendMenu);
    // MenuButtonPopup splits the button: its body toggles the legend through clicked, and only its
    // arrow opens LegendMenu.
    BtLegend->setPopupMode(QToolButton::MenuButtonPopup);
    ActionsToolBar->addWidget(BtFilters);
    ActionsToolBar->addSeparator();
    ActionsToolBar->addWidget(BtLegend);
    actions->addWidget(ActionsToolBar);
    layout->addWidget(ActionsPanel, 1);

    // These choices change the figures, so they ask for a new computation. The signal is triggered
    // and not toggled because setChecked emits only the latter: Init and Refresh can restore
    // choices without sending anything to the host.
    for (QAction* a : {BtSummaryIncome, BtSummaryExpense, BtIncome, BtExpense, BtCashFlow, BtBalance, BtHiddenAccounts,
                       BtTransfers, BtLoans, BtIncomeExpense, BtAccounts, BtCategories, BtFamily, BtPayee, BtProjects,
                       BtDescription, BtDay, BtWeek, BtMonth, BtQuarter, BtYear})
        connect(a, &QAction::triggered, this, &TReportFiltersFrame::BtUpdateData);
    // These change only how the figures already computed are drawn, so the host is asked for a
    // redraw alone.
    for (QAction* a : {BtPie, BtBarSummary, BtLine, BtBar, BtArea, BtNoStacked, BtStacked, BtStackedPercentage, BtAmount,
                       BtQuantity, BtPrice, BtShowLegend, BtShowValues})
        connect(a, &QAction::triggered, this, &TReportFiltersFrame::BtUpdateChartClick);
    connect(BtShowTransactions, &QAction::triggered, this, [this] {
        if (initialized_) PostToHost(kMsgShowTransactions, 0, 0);
    });
    connect(BtLevelUp, &QAction::triggered, this, [this] { PostToHost(kMsgLevelUp, 0, 0); });
    // The last parameter carries the new check state for the whole legend, 1 for all on and 0 for
    // all off.
    connect(BtSelectAll, &QAction::triggered, this, [this] { PostToHost(kMsgCheckAll, 0, 1); });
    connect(BtClearAll, &QAction::triggered, this, [this] { PostToHost(kMsgCheckAll, 0, 0); });
    // A checkable button has already flipped itself when clicked arrives. Its old state is put
    // back, and ToggleLegend sets the new one when the posted message comes in, so the button
    // cannot drift from legendShown_.
    connect(BtLegend, &QToolButton::clicked, this, [this] {
        BtLegend->setChecked(legendShown_); // the toggle decides
        platform::PostMessage(this, kMsgToggleLegend);
    });
    // Works as the legend button does, with filterBarShown_ as the state that counts.
    connect(BtFilters, &QToolButton::clicked, this, [this] {
        BtFilters->setChecked(filterBarShown_);
        platform::PostMessage(this, kMsgToggleFilterBar);
    });
}

// Restores the stored choices while initialized_ is still false, then sets it and lets the update
// methods bring icons and visibility in line. A second call does nothing until Deinit has run. It
// sends the host no message itself.
void TReportFiltersFrame::Init(QObject* host, const QString& section, vemar::TDataBase* db)
{
    if (initialized_) return;
    section_ = section;
    // The period selector gets this frame as its host, so its changes arrive in event() as
    // kMsgRefresh and are passed on by PeriodChanged.
    DateFrame1->Init(this, true, db);
    DateFrame1->CaptionFromHost();
    host_ = host;
    db_ = db != nullptr ? db : &vemar::DataBase();
    const auto read = [this](const char* key, int fallback) { return ReadSettingInt(section_, QLatin1String(key), fallback); };
    // The place in each array is the stored number, so the order has to match the lists in
    // GetReportType, GetGroup and GetGraphBy. Clamp keeps a stored number inside the array: a
    // stored 9 for the kind becomes 5, the running balance.
    QAction* const kinds[] = {BtSummaryIncome, BtSummaryExpense, BtIncome, BtExpense, BtCashFlow, BtBalance};
    kinds[Clamp(read("ReportType", 1), 0, 5)]->setChecked(true);
    QAction* const groups[] = {BtIncomeExpense, BtCategories, BtFamily, BtPayee, BtProjects, BtAccounts, BtDescription};
    groups[Clamp(read("Group", 1), 0, 6)]->setChecked(true);
    QAction* const lengths[] = {BtDay, BtWeek, BtMonth, BtQuarter, BtYear};
    lengths[Clamp(read("GraphBy", 0), 0, 4)]->setChecked(true);
    (Clamp(read("ChartSummary", 0), 0, 1) == 1 ? BtBarSummary : BtPie)->setChecked(true);
    QAction* const trends[] = {BtLine, BtBar, BtArea};
    trends[Clamp(read("ChartTrend", 0), 0, 2)]->setChecked(true);
    // The stacking mode is not clamped like the others. A stored number outside 0 to 2 leaves all
    // three items unchecked, which GetStackMode reads as 0.
    UncheckAll(stacking_);
    const int stacked = read("StackedChart", 0);
    if (stacked >= 0 && stacked <= 2)
        std::array{BtNoStacked, BtStacked, BtStackedPercentage}[static_cast<size_t>(stacked)]->setChecked(true);
    // Only a stored 1 counts as on; any other number leaves the item unchecked.
    for (auto [a, key, fallback] : {std::tuple{BtTransfers, "IncludeTransfers", 1}, std::tuple{BtLoans, "IncludeLoans", 1},
                                    std::tuple{BtShowLegend, "ShowLegend", 1}, std::tuple{BtShowValues, "ShowValues", 0},
                                    std::tuple{BtAmount, "ShowAmount", 1}, std::tuple{BtQuantity, "ShowQuantity", 0},
                                    std::tuple{BtPrice, "ShowPrice", 1}})
        a->setChecked(read(key, fallback) == 1);
    // Set before the calls below because they test it: Localize then includes the period selector,
    // and the update methods write the restored choices back, with out of range numbers already
    // corrected.
    initialized_ = true;
    Localize();
    UpdateReportType();
    UpdateGroup();
    UpdateGraphBy();
}

// Takes over what is shared with the rest of the program: the hidden accounts setting from the
// "Accounts" section and the period from the database's view state.
void TReportFiltersFrame::Refresh()
{
    if (!initialized_) return;
    BtHiddenAccounts->setChecked(ReadSettingInt(QStringLiteral("Accounts"), QStringLiteral("ShowHiddenAccounts"), 0) == 1);
    const vemar::ViewState& view = db_->GetViewState();
    // The ends are put in order first, so a period held as 31 March to 1 March reaches the
    // selector as 1 March to 31 March.
    DateFrame1->SetPeriod(std::min(view.periodStart, view.periodEnd), std::max(view.periodStart, view.periodEnd));
    ActionsPanelResize();
}

void TReportFiltersFrame::Localize()
{
    // The item is a plain QObject so that one struct serves both tables below. Each loop casts to
    // one class without a check, so the first table may hold only actions and the second only tool
    // buttons.
    struct Caption {
        QObject* item;
        int id;
        const char* english;
    };
    const Caption captions[] = {
        {BtSummary, 21010, "Overview"}, {BtSummaryIncome, 1038, "Income"}, {BtSummaryExpense, 1039, "Expenses"},
        {BtTrend, 21009, "Trend"}, {BtIncome, 1038, "Income"}, {BtExpense, 1039, "Expenses"},
        {BtCashFlow, 21029, "Cash flow"}, {BtBalance, 23012, "Running balance"},
        {BtHiddenAccounts, 23019, "Hidden accounts"}, {BtTransfers, 1090, "Transfers"}, {BtLoans, 1102, "Loans"},
        {BtShowTransactions, 1011, "Transactions"}, {BtIncomeExpense, 23003, "Income and expenses"},
        {BtAccounts, 1005, "Accounts"}, {BtCategories, 1007, "Categories"}, {BtFamily, 7005, "Family members"},
        {BtPayee, 33004, "Payee"}, {BtProjects, 57, "Projects"}, {BtDescription, 401, "Description"},
        {BtPie, 21022, "Pie"}, {BtBarSummary, 21026, "Bar"}, {BtLine, 21025, "Line"}, {BtBar, 21026, "Bar"},
        {BtArea, 21027, "Area"}, {BtNoStacked, 21032, "Normal"}, {BtStacked, 21033, "Stacked"},
        {BtStackedPercentage, 21034, "Stacked percentage"}, {BtAmount, 403, "Amount"}, {BtQuantity, 402, "Quantity"},
        {BtPrice, 404, "Price"}, {BtShowLegend, 21028, "Legend"}, {BtShowValues, 21016, "Value labels"},
        {BtDay, 21012, "Day"}, {BtWeek, 21011, "Week"}, {BtMonth, 21013, "Month"}, {BtQuarter, 21014, "Quarter"},
        {BtYear, 21015, "Year"}, {BtLevelUp, 56, "Level up"}, {BtSelectAll, 25008, "Select all"},
        {BtClearAll, 25009, "Clear all"},
    };
    for (const Caption& c : captions) static_cast<QAction*>(c.item)->setText(Tr(c.id, c.english));
    const Caption buttons[] = {{BtView, 12010, "View"},     {BtGroup, 23033, "Group by"}, {BtChart, 21020, "Chart"},
                               {BtGraphBy, 21018, "Graph by"}, {BtFilters, 59, "Filters"}, {BtLegend, 21028, "Legend"}};
    for (const Caption& c : buttons) {
        auto* b = static_cast<QToolButton*>(c.item);
        b->setText(Tr(c.id, c.english));
        // The tooltip repeats the caption because ActionsPanelResize may leave the filter and
        // legend buttons with icons only.
        b->setToolTip(b->text());
    }
    if (initialized_) DateFrame1->Localize();
    // New captions change the width the toolbar needs, so the fit is tested again.
    ActionsPanelResize();
}

// Stores the choices that are not written as they change. Kind, grouping, period length and chart
// kind were already written by the update methods, and hidden accounts by BtUpdateData.
void TReportFiltersFrame::Deinit()
{
    if (!initialized_) return;
    for (auto [a, key] : {std::pair{BtTransfers, "IncludeTransfers"}, std::pair{BtLoans, "IncludeLoans"},
                          std::pair{BtShowLegend, "ShowLegend"}, std::pair{BtShowValues, "ShowValues"},
                          std::pair{BtAmount, "ShowAmount"}, std::pair{BtQuantity, "ShowQuantity"},
                          std::pair{BtPrice, "ShowPrice"}})
        WriteSettingInt(section_, QLatin1String(key), a->isChecked() ? 1 : 0);
    // Reads the actions and not GetStackMode, which gives 0 for every kind but the income and
    // expenses trends. Closing on a cash flow report would otherwise overwrite a stored 1 or 2
    // with 0.
    WriteSettingInt(section_, QStringLiteral("StackedChart"),
                    BtStacked->isChecked() ? 1 : BtStackedPercentage->isChecked() ? 2 : 0);
    DateFrame1->Deinit();
    // From here on PostToHost drops whatever is sent, and clearing initialized_ lets Init run
    // again with another host or database.
    host_ = nullptr;
    db_ = nullptr;
    initialized_ = false;
}

// The period selector gets every code. Code 7 also toggles the filter bar, by the same message its
// button posts.
void TReportFiltersFrame::ExecuteCommand(int code)
{
    if (!initialized_) return;
    DateFrame1->ExecuteCommand(code);
    if (code == 7) platform::PostMessage(this, kMsgToggleFilterBar);
}

// The place in the list is the TReportKind number and also what is stored under "ReportType", so
// reordering it would change the meaning of stored settings.
int TReportFiltersFrame::GetReportType() const
{
    return CheckedIndex({BtSummaryIncome, BtSummaryExpense, BtIncome, BtExpense, BtCashFlow, BtBalance}, 0);
}

// In the order of TReportGroup, which differs from the order of GroupMenu: accounts come second in
// the menu but give 5 here.
int TReportFiltersFrame::GetGroup() const
{
    return CheckedIndex({BtIncomeExpense, BtCategories, BtFamily, BtPayee, BtProjects, BtAccounts, BtDescription}, 0);
}

int TReportFiltersFrame::GetSummaryChartKind() const { return BtBarSummary->isChecked() ? 1 : 0; }
// Line is the remaining case and needs no test: 0 line, 1 bar, 2 area, as in the array Init
// restores from.
int TReportFiltersFrame::GetTrendChartKind() const { return BtBar->isChecked() ? 1 : BtArea->isChecked() ? 2 : 0; }
int TReportFiltersFrame::GetGraphBy() const { return CheckedIndex({BtDay, BtWeek, BtMonth, BtQuarter, BtYear}, 0); }

// Stacking counts only for the income and expenses trends, the kinds for which UpdateReportType
// shows its items. For other kinds the items keep their check marks but the mode is 0.
int TReportFiltersFrame::GetStackMode() const
{
    if (!BtIncome->isChecked() && !BtExpense->isChecked()) return 0;
    return BtStacked->isChecked() ? 1 : BtStackedPercentage->isChecked() ? 2 : 0;
}

// BtIncome and BtExpense are the items of the trend submenu; the summary kinds have actions of
// their own.
bool TReportFiltersFrame::IsTrend() const
{
    return BtIncome->isChecked() || BtExpense->isChecked() || BtCashFlow->isChecked() || BtBalance->isChecked();
}

void TReportFiltersFrame::ShowReportPeriod(vemar::ADate first, vemar::ADate last)
{
    if (initialized_) DateFrame1->ShowPeriod(first, last);
}

vemar::ADate TReportFiltersFrame::PeriodStart() const { return vemar::ADate::FromDouble(DateFrame1->GetBegin()); }
vemar::ADate TReportFiltersFrame::PeriodEnd() const { return vemar::ADate::FromDouble(DateFrame1->GetEnd()); }

void TReportFiltersFrame::BtUpdateData()
{
    // Written before the host is told, since Refresh reads this setting back into the item.
    // Without it the next Refresh would undo the user's click.
    if (initialized_)
        WriteSettingInt(QStringLiteral("Accounts"), QStringLiteral("ShowHiddenAccounts"), BtHiddenAccounts->isChecked() ? 1 : 0);
    UpdateReportType();
    UpdateGroup();
    UpdateGraphBy();
    NotifyHost(false);
}

void TReportFiltersFrame::BtUpdateChartClick()
{
    UpdateChartKind();
    NotifyHost(true);
}

// Hides the menu items that do not apply to the chosen kind. Hidden items keep their check marks,
// so a chart or stacking choice returns with its kind.
void TReportFiltersFrame::UpdateReportType()
{
    if (initialized_) WriteSettingInt(section_, QStringLiteral("ReportType"), GetReportType());
    const bool trend = IsTrend();
    const bool incomeOrExpenses = BtIncome->isChecked() || BtExpense->isChecked();
    graphByItem_->setVisible(trend);
    for (QAction* a : {BtPie, BtBarSummary}) a->setVisible(!trend);
    for (QAction* a : {BtLine, BtBar, BtArea}) a->setVisible(trend);
    for (QAction* a : {BtAmount, BtQuantity, BtPrice, BtNoStacked, BtStacked, BtStackedPercentage})
        a->setVisible(incomeOrExpenses);
    // The summary and trend kinds have separate chart choices, so the chart button may need
    // another picture after a change of kind.
    UpdateChartKind();
}

void TReportFiltersFrame::UpdateChartKind()
{
    const bool trend = IsTrend();
    // Lines cannot be stacked, so the stacking items are greyed for them but stay checked as they
    // were.
    const bool stackable = trend && (BtArea->isChecked() || BtBar->isChecked());
    for (QAction* a : {BtNoStacked, BtStacked, BtStackedPercentage}) a->setEnabled(stackable);
    int image = 0;
    if (trend) {
        const int kind = GetTrendChartKind();
        if (initialized_) WriteSettingInt(section_, QStringLiteral("ChartTrend"), kind);
        // The chart number picks the picture: area is 2 and gives picture 5. For summaries below,
        // bar gives 4 and pie 0.
        image = std::array{3, 4, 5}[static_cast<size_t>(kind)];
    } else {
        const int kind = GetSummaryChartKind();
        if (initialized_) WriteSettingInt(section_, QStringLiteral("ChartSummary"), kind);
        image = kind == 1 ? 4 : 0;
    }
    BtChart->setIcon(ToolbarImage(image));
}

void TReportFiltersFrame::UpdateGroup()
{
    const int group = GetGroup();
    if (initialized_) WriteSettingInt(section_, QStringLiteral("Group"), group);
    // Listed in the order of the GetGroup numbers: accounts are 5 and give picture 15, description
    // is 6 and gives 26.
    BtGroup->setIcon(ToolbarImage(std::array{6, 7, 8, 9, 18, 15, 26}[static_cast<size_t>(group)]));
}

void TReportFiltersFrame::UpdateGraphBy()
{
    const int length = GetGraphBy();
    if (initialized_) WriteSettingInt(section_, QStringLiteral("GraphBy"), length);
    // The pictures 10 to 14 run in the order of GetGraphBy, so a quarter, number 3, gives picture
    // 13.
    BtGraphBy->setIcon(ToolbarImage(10 + length));
}

// Both parameters carry the same flag: 1 when a redraw is enough, 0 when the report has to be
// computed again.
void TReportFiltersFrame::NotifyHost(bool redrawOnly)
{
    if (initialized_) PostToHost(kMsgRefresh, redrawOnly ? 1 : 0, redrawOnly ? 1 : 0);
}

// The host is null before Init and after Deinit, and messages are then dropped. This one test
// covers the callers that do not check initialized_ themselves, such as the legend commands.
void TReportFiltersFrame::PostToHost(int id, intptr_t wParam, intptr_t lParam)
{
    if (host_ != nullptr) platform::PostMessage(host_, id, wParam, lParam, platform::TPostMode::Coalesce);
}

// Stores the new period in the view state before telling the host. Refresh sets the selector from
// there, so the old period would come back if this were left out.
void TReportFiltersFrame::PeriodChanged()
{
    if (db_ != nullptr) {
        db_->GetViewState().periodStart = PeriodStart();
        db_->GetViewState().periodEnd = PeriodEnd();
    }
    NotifyHost(false);
}

// Flips the state, brings the button in line with it and sends the host the new state in the last
// parameter.
void TReportFiltersFrame::ToggleLegend()
{
    legendShown_ = !legendShown_;
    BtLegend->setChecked(legendShown_);
    PostToHost(kMsgShowLegend, 0, legendShown_ ? 1 : 0);
}

void TReportFiltersFrame::ToggleFilters()
{
    filterBarShown_ = !filterBarShown_;
    BtFilters->setChecked(filterBarShown_);
    PostToHost(kMsgShowReportFilters, 0, filterBarShown_ ? 1 : 0);
}

void TReportFiltersFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ActionsPanelResize();
}

void TReportFiltersFrame::ActionsPanelResize()
{
    // Captions go when the panel gets narrower than the toolbar with them, and come back once it
    // has ten pixels to spare.
    if (BtFilters->toolButtonStyle() == Qt::ToolButtonTextBesideIcon) {
        // The width with captions can be measured only while they are shown, so it is kept for the
        // other branch, which has to know whether they would fit again.
        captionsWidth_ = ActionsToolBar->sizeHint().width();
        if (ActionsPanel->width() < captionsWidth_)
            for (QToolButton* b : {BtFilters, BtLegend}) b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else if (captionsWidth_ < ActionsPanel->width() - 10) {
        // With a kept width of 200 the captions go at a panel width of 199 and return at 211. The
        // gap stops them from flickering on and off while the window is dragged around one width.
        for (QToolButton* b : {BtFilters, BtLegend}) b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

// TakeMessage gives null for ordinary events, which go on to QWidget. The frame receives its own
// posted toggles here as well as the period selector's messages.
bool TReportFiltersFrame::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgToggleLegend)
            ToggleLegend();
        else if (message->id == kMsgToggleFilterBar && initialized_)
            ToggleFilters();
        else if (message->id == kMsgRefresh && initialized_) // the period selector, after a change
            PeriodChanged();
        // A posted message ends here even when it was ignored, for example a period change that
        // arrives after Deinit.
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
