/*
 * Shows the budgets as a tree above a chart of the selected ones, with commands to add, edit,
 * delete, batch-change and print them. The constructor only builds the controls; Init binds the
 * database and the sub-frames, Activate reads the database's settings and runs the first Refresh,
 * and Deinit stores the layout. Refresh is the centre: it gathers the filters, computes budgets_
 * if something they depend on has changed, refills the tree and rebuilds the chart. The chart and
 * the transactions menu look budgets up in that same budgets_ by id. Commands that may change data
 * end in Refresh, whereas a moved selection only posts a request for a new chart.
 */
#include "ui/planning/BudgetViewFrame.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "model/Category.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/CellDelegate.h"
#include "platform/rowtree/PrintCanvas.h"
#include "platform/rowtree/TreePrinter.h"
#include "store/DataBase.h"
#include "store/schedules/Budgets.h"
#include "ui/charts/ChartFrame.h"
#include "ui/common/ActionsFrame.h"
#include "ui/common/ColumnsDialog.h"
#include "ui/common/EntryImages.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/Hourglass.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/ToolbarParts.h"
#include "ui/planning/BudgetChartData.h"
#include "ui/planning/BudgetFiltersFrame.h"
#include "ui/planning/BudgetForm.h"
#include "ui/planning/BudgetTreeFill.h"
#include "ui/planning/PlanChanges.h"
#include "ui/planning/PlanListParts.h"
#include "ui/planning/PlanningMessages.h"
#include "ui/planning/PlanningPrinting.h"
#include "ui/planning/PlanningTexts.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionsForm.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

using platform::TRowNode;
using platform::VTRow;
using vemar::TBudget;

namespace {

constexpr int kBudgetDepths[] = {1, 3, 5, 7, 12, 30};
// Prefix of the settings sections used by this frame and its sub-frames. With another value, the
// heights, depths and layouts stored so far would no longer be found.
const QString kBudgetViewSection = QStringLiteral("BudgetView");

// The chart's picture is half as high as it is wide, on the screen and on paper.
constexpr double kChartRatio = 0.5;

} // namespace

TFrameBudgetView::TFrameBudgetView(QWidget* owner) : TSectionFrame(owner)
{
    setObjectName(QStringLiteral("FrameBudgetView"));
    BuildControls();
}

TFrameBudgetView::~TFrameBudgetView() = default;

// The order matters: the helpers create the panels and hand them back through the members passed
// to them, so BottomPanel must exist before BuildChartBar fills it, and the menu and command
// buttons before ConnectListTree wires them to the tree.
void TFrameBudgetView::BuildControls()
{
    FrameBudgetFilters1 = new TFrameBudgetFilters(this);
    QVBoxLayout* layout = SectionLayout(this, FrameBudgetFilters1);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("BodyPanel"));
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(8);
    layout->addWidget(body, 1);

    QVBoxLayout* left = AddFilteredListColumn(columns, FilterPanel, FrameFilters1);
    TopSplitter = AddTreeOverPanel(left, BudgetTree, "BudgetTree", 150, BottomPanel, 150);
    BudgetTree->Delegate().SetHeightRule(&BudgetRowHeight);
    BuildChartBar();

    BudgetMenu = AddListCommands(this, body, "BudgetMenu");
    columns->addWidget(ButtonsPanel);
    ConnectListTree(BudgetTree, BudgetMenu, BtExpandAll, BtCollapseAll, this,
                    {.updateButtons = [this] { UpdateButtons(); },
                     .selectionMoved =
                         [this] {
                             UpdateButtons();
                             // Posted instead of rebuilt at once, so that a burst of selection
                             // changes costs a single chart.
                             PostChart();
                         },
                     .edit = [this] { BtEditClick(); },
                     .customizeColumns = [this] { CustomizeColumns(); },
                     .columnsMoved =
                         [this] {
                             // The refill has to follow the new columns, because the fill skips
                             // cells whose column is not in the tree; a column that has just
                             // appeared would otherwise stay blank.
                             LoadColumns();
                             Refresh(false);
                         }});
    UpdateButtons();
}

void TFrameBudgetView::BuildChartBar()
{
    auto* bottom = new QVBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    ViewToolBar = new QToolBar(BottomPanel);
    ViewToolBar->setObjectName(QStringLiteral("ViewToolBar"));
    ViewToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto chartButton = [this](QToolButton*& b, const char* name, const char* icon) {
        b = new QToolButton(ViewToolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setIcon(ThemeIcon(icon));
        ViewToolBar->addWidget(b);
    };
    chartButton(BtHistory, "BtHistory", "view-history");
    chartButton(BtForecast, "BtForecast", "view-statistics");
    ViewToolBar->addSeparator();
    chartButton(BtTransactions, "BtTransactions", "view-list-details");
    // A button group is exclusive by default, so exactly one of History and Forecast is checked.
    // HistoryMode relies on this and asks only BtHistory.
    auto* modes = new QButtonGroup(this);
    for (QToolButton* b : {BtHistory, BtForecast}) {
        b->setCheckable(true);
        b->setPopupMode(QToolButton::MenuButtonPopup);
        modes->addButton(b);
    }
    BtHistory->setChecked(true);

    // Builds one menu of depths whose items call the given setter. The object names join prefix
    // and depth, for example "BtHistory12".
    auto depthMenu = [this](QMenu*& menu, const char* name, const char* prefix, void (TFrameBudgetView::*set)(int)) {
        menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name));
        auto* group = new QActionGroup(menu);
        for (int depth : kBudgetDepths) {
            QAction* a = menu->addAction(QString::number(depth));
            a->setObjectName(QString::fromLatin1(prefix) + QString::number(depth));
            a->setCheckable(true);
            group->addAction(a);
            connect(a, &QAction::triggered, this, [this, set, depth] { (this->*set)(depth); });
        }
    };
    depthMenu(HistoryMenu, "HistoryMenu", "BtHistory", &TFrameBudgetView::SetHistoryDepth);
    depthMenu(ForecastMenu, "ForecastMenu", "BtForecast", &TFrameBudgetView::SetForecastDepth);
    BtHistory->setMenu(HistoryMenu);
    BtForecast->setMenu(ForecastMenu);
    TransactionsMenu = new QMenu(this);
    TransactionsMenu->setObjectName(QStringLiteral("TransactionsMenu"));
    BtTransactions->setMenu(TransactionsMenu);
    BtTransactions->setPopupMode(QToolButton::InstantPopup);
    BtTransactions->setEnabled(false);
    // clicked comes from the user, not from setChecked, so checking BtHistory during the build
    // posts no chart.
    connect(BtHistory, &QToolButton::clicked, this, &TFrameBudgetView::PostChart);
    connect(BtForecast, &QToolButton::clicked, this, &TFrameBudgetView::PostChart);
    bottom->addWidget(ViewToolBar);

    ChartsPanel = new QWidget(BottomPanel);
    ChartsPanel->setObjectName(QStringLiteral("ChartsPanel"));
    auto* charts = new QVBoxLayout(ChartsPanel);
    charts->setContentsMargins(0, 0, 0, 0);
    FrameChart1 = new TChartFrame(ChartsPanel);
    FrameChart1->setObjectName(QStringLiteral("FrameChart1"));
    charts->addWidget(FrameChart1);
    bottom->addWidget(ChartsPanel, 1);
}

// --- section protocol ---------------------------------------------------------------------------

void TFrameBudgetView::Init()
{
    if (initialized_) return;
    // A database set before Init is kept; otherwise the program's shared one is used. fill_ holds
    // a reference to it, so this must be settled first.
    if (db_ == nullptr) db_ = &vemar::DataBase();
    fill_ = std::make_unique<TBudgetTreeFill>(BudgetTree->Tree(), *db_);
    fill_->SetEntryImages(&TEntryImages::Shared());
    // Until the user sizes it, the Name column widens to the longest name it shows where it has room.
    BudgetTree->SetNameColumn(bcName);
    BudgetTree->SetDateColumns({bcInterval}); // the period's dates
    FrameBudgetFilters1->Init(this, kBudgetViewSection + QStringLiteral("_Settings"));
    // Categorize, rename and access; no favourites, priority, statuses or custom fields.
    FrameActions1->Init(this, vemar::rootBudget, {true, false, false, false, false, true, true, false}, db_);
    FrameFilters1->Init(this, kBudgetViewSection + QStringLiteral("_Filters"), vemar::rootBudget, false, false, false, false, false,
                        true, true, true, db_);
    FrameChart1->Init(this, kBudgetViewSection + QStringLiteral("_Charts"), db_);
    const int bottom = std::max(150, ReadSettingInt(kBudgetViewSection, QStringLiteral("BottomPanelHeight"), 200));
    // With a splitter 600 high and a stored height of 200 the tree gets 400. In one only 300 high
    // the tree still asks for its minimum of 150, and QSplitter shares out the space in proportion
    // to the two sizes.
    TopSplitter->setSizes({std::max(150, TopSplitter->height() - bottom), bottom});
    // Makes the next Refresh on a database whose id is not 0 load that database's columns and
    // forget which groups were opened.
    columnsDatabaseId_ = 0;
    historyDepth_ = forecastDepth_ = 7;
    FilterPanel->hide();
    // Set before Localize, which does nothing on a frame that is not initialized.
    initialized_ = true;
    laidOut_ = isVisible();
    Localize();
}

void TFrameBudgetView::Localize()
{
    if (!initialized_) return;
    UseListFont(BudgetTree);
    fill_->Texts.Localize();
    LocalizeListCommands(BtAdd, BtEdit, BtDelete, BtMenuAdd, BtMenuEdit, BtMenuDelete, BtExpandAll, BtCollapseAll);
    BtHistory->setText(Tr(26502, "History"));
    BtForecast->setText(Tr(26513, "Forecast"));
    BtTransactions->setText(Tr(1011, "Transactions"));
    FrameBudgetFilters1->Localize();
    FrameActions1->Localize();
    FrameFilters1->Localize();
    FrameChart1->Localize();
    FitButtonsPanel(ButtonsPanel, {BtAdd, BtEdit, BtDelete}, FrameActions1->sizeHint().width());
    // The captions are part of the loaded columns, so a change of language has to load them again.
    // Before the first Refresh there are none, and Refresh loads them then.
    if (!BudgetTree->Tree().Columns().empty()) LoadColumns();
}

// Reads everything that belongs to the open database. The depths come first because the chart at
// the end of Refresh uses them, and the filter frames are refreshed before Refresh takes its query
// from them.
void TFrameBudgetView::Activate()
{
    if (!initialized_ || !db_->IsOpen()) return;
    ReadDepths();
    FrameBudgetFilters1->Refresh();
    if (!ButtonsPanel->isHidden()) FrameActions1->Refresh();
    FrameFilters1->Refresh();
    Refresh(false);
    BudgetTree->setFocus();
}

void TFrameBudgetView::Deinit()
{
    if (!initialized_) return;
    // A section not shown since its set-up was never laid out: its panel's height means nothing,
    // and the stored one stays.
    if (laidOut_) WriteSettingInt(kBudgetViewSection, QStringLiteral("BottomPanelHeight"), BottomPanel->height());
    FrameBudgetFilters1->Deinit();
    FrameActions1->Deinit();
    FrameFilters1->Deinit();
    FrameChart1->Deinit();
    // From now on the commands and posted messages of this frame do nothing until Init runs again.
    initialized_ = false;
    laidOut_ = false;
}

void TFrameBudgetView::ExecuteCommand(int tag)
{
    if (!initialized_) return;
    // A tag that is not one of the list's own commands is passed on to the settings frame above
    // the list.
    if (!RunListCommand(tag, BudgetTree, [this] { BtAddClick(); }, [this] { BtEditClick(); }, [this] { BtDeleteClick(); }))
        FrameBudgetFilters1->ExecuteCommand(tag);
}

bool TFrameBudgetView::event(QEvent* event)
{
    if (event->type() == QEvent::Show && initialized_) laidOut_ = true;
    const platform::TMessage* message = platform::TakeMessage(event);
    if (message == nullptr) return TSectionFrame::event(event);
    // A message that arrives before Init or after Deinit is swallowed: true marks it as handled,
    // and it is not kept for later.
    if (!initialized_) return true;
    switch (message->id) {
    case kMsgRefresh: Refresh(false); break;
    // Another offset needs no new computation, as each budget already carries its past and coming
    // periods; only the rows and the chart are rebuilt.
    case kMsgPeriodOffsetOf: Refresh(true); break;
    case kMsgChartOf: RebuildChart(); break;
    case kMsgCustomizeColumnsOf: CustomizeColumns(); break;
    case kMsgBatchAction: ApplyActionToSelection(static_cast<int>(message->lParam)); break;
    case kMsgShowFilterBarOf:
        ShowFilterBar(message->lParam == 1);
        // Refresh reads the bar's filters only while the bar is shown, so showing or hiding it can
        // change which budgets are listed.
        Refresh(false);
        break;
    case kMsgShowButtonsOf:
        ButtonsPanel->setVisible(message->lParam == 1);
        // Activate leaves the actions frame alone while the panel is hidden, so it has to catch up
        // when the panel appears.
        if (message->lParam == 1) FrameActions1->Refresh();
        break;
    default: break;
    }
    return true;
}

// --- the tree -------------------------------------------------------------------------------------

void TFrameBudgetView::LoadColumns()
{
    if (!initialized_) return;
    const QString layout = LayoutSectionOf(kBudgetViewSection, db_->Header().databaseId);
    std::vector<Settings::TColumn> columns = ListColumns(layout, kBudgetColumnCount, BudgetColumnCaption);
    for (Settings::TColumn& column : columns)
        column.RightAligned = column.ColumnType == bcTarget || column.ColumnType == bcActual ||
                              column.ColumnType == bcRemainder;
    // Until the user sizes it, the Interval column shows a week that runs into the next month whole
    // ("28 Sep - 04 Oct" with this year), in the list's font and date format.
    const QFontMetrics metrics(BudgetTree->font());
    int interval = 0;
    for (int month = 0; month < 12; ++month) {  // Encode counts months from 0
        const vemar::ADate start = vemar::ADate::Encode(vemar::ADate::Year(vemar::ADate::Today()), month, 28);
        // Day 28 exists in every month, and six days later is in the next month even when the
        // month has 31 days: 28 January leads to 3 February. The widest of the twelve captions
        // decides, since month names differ in length.
        interval = std::max(interval, metrics.horizontalAdvance(fill_->PeriodText(start, start + 6)));
    }
    // The Name column likewise shows a budget's name of 22 letters whole below its interval and
    // classification rows.
    const int name = 3 * BudgetTree->indentation() + 22 * metrics.averageCharWidth() + 8;
    ApplyDefaultWidths(Settings::GetSettings(), layout,
                       {{bcName, name}, {bcInterval, interval + 2 * metrics.averageCharWidth() + 8}}, columns);
    BudgetTree->SetLayoutSection(layout);
    BudgetTree->LoadColumns(std::move(columns));
}

void TFrameBudgetView::CustomizeColumns()
{
    if (!initialized_) return;
    // False means the choice was not confirmed, and the list stays as it is.
    if (!ChooseListColumns(window(), LayoutSectionOf(kBudgetViewSection, db_->Header().databaseId), kBudgetColumnCount,
                           BudgetColumnCaption))
        return;
    LoadColumns();
    Refresh(false);
}

void TFrameBudgetView::ShowFilterBar(bool show)
{
    FilterPanel->setVisible(show);
    if (show) FrameFilters1->EdSearch->setFocus();
}

// Brings tree, chart and buttons in line with the filters and the database. With rebuildOnly the
// rows are made again from the budgets_ of the last computation; without it budgets_ is computed
// anew if its inputs have changed. It does nothing while no database is open.
void TFrameBudgetView::Refresh(bool rebuildOnly)
{
    if (!initialized_ || !db_->IsOpen()) return;
    THourglass hourglass;
    TBudgetListOptions& options = fill_->Options;
    options.MainCurrency = db_->GetViewState().mainCurrencyId;
    options.BudgetView = FrameBudgetFilters1->BudgetView();
    options.Grouping = FrameBudgetFilters1->Grouping();
    options.ShowAll = FrameBudgetFilters1->ShowAll();
    options.PeriodOffset = FrameBudgetFilters1->PeriodOffset();
    vemar::TBudgetQuery query;
    query.statusFilter = FrameBudgetFilters1->IsStatusFilterOn() ? 1 : 0;
    query.completed = FrameBudgetFilters1->IsCompletedFilter() ? 1 : 0;
    fill_->SearchText.clear();
    // isHidden tells whether the bar itself was hidden, so its filters count even while the whole
    // section is not on screen. While the bar is shown, its status filter replaces the one from
    // the settings frame, also when the bar's is off.
    if (!FilterPanel->isHidden()) {
        const TFrameFilters& bar = *FrameFilters1;
        ReadFilterBarIds(bar, query.categoryIds, query.familyMemberIds, query.payeeIds, query.projectIds, query.tagIds);
        query.statusFilter = bar.IsFilterOn(TFilterBarModel::fLoanStatus) ? 1 : 0;
        query.completed = bar.GetLoanStatus() == 1 ? 1 : 0;
        fill_->SearchText = bar.GetSearchText().toUpper();
    }
    const uint64_t databaseId = db_->Header().databaseId;
    // For another database the layout is loaded from that database's own section, and the opened
    // groups are forgotten so that its groups open on first showing.
    if (databaseId != columnsDatabaseId_ || BudgetTree->Tree().Columns().empty()) {
        columnsDatabaseId_ = databaseId;
        opened_.clear();
        LoadColumns();
    }
    if (!rebuildOnly) {
        query.typeFilter = 1;
        query.expenseBudgets = options.BudgetView ? 1 : 0;
        ++queryCount_;
        // Counted before the computation: a change made meanwhile makes the next count differ.
        TComputedFrom from{query, db_, db_->ChangeCount(), db_->CurrentUser(), vemar::ADate::Today(),
                           db_->FirstDayOfWeek()};
        if (computeCount_ == 0 || !(from == computedFrom_)) {
            budgets_.clear();
            db_->ComputeBudgets(budgets_, query);
            computedFrom_ = std::move(from);
            ++computeCount_;
        }
    }
    fill_->Fill(budgets_);
    // Ends the refill that Fill began. Expanding and charting come after it, because both work on
    // the finished rows: one needs their indexes in the view, the other the selection that is
    // left.
    BudgetTree->EndRefill();
    ExpandNewRows();
    ++rebuildCount_;
    RebuildChart();
    UpdateButtons();
}

void TFrameBudgetView::ExpandNewRows()
{
    // A group row opens the first time it shows; afterwards it stays as the user leaves it.
    std::vector<std::pair<const TRowNode*, uint64_t>> stack;
    // The interval's key travels down with each node, so that a category shown under both Month
    // and Week is remembered as two rows and opens separately in each.
    for (const TRowNode* top : BudgetTree->Tree().Root().Children()) stack.emplace_back(top, top->Row.Key);
    while (!stack.empty()) {
        const auto [node, interval] = stack.back();
        stack.pop_back();
        // A row without children is not recorded as opened, so an interval row that is empty now
        // still opens when its first budget appears.
        if (!node->HasChildren()) continue;
        if (opened_.insert({interval, node->Row.RowKind, node->Row.Key}).second)
            BudgetTree->expand(BudgetTree->IndexOf(node));
        for (const TRowNode* child : node->Children()) stack.emplace_back(child, interval);
    }
}

// Keeps only the budget rows of the selection; interval and classification rows are left out. The
// pointers lead into the tree's nodes, so they should be used before the next refill.
std::vector<const VTRow*> TFrameBudgetView::SelectedEntryRows() const
{
    std::vector<TRowNode*> nodes;
    BudgetTree->CollectSelectedNodes(nodes);
    std::vector<const VTRow*> rows;
    for (const TRowNode* node : nodes)
        if (node->Row.RowKind == platform::rkEntry) rows.push_back(&node->Row);
    return rows;
}

// The pointer leads into budgets_ and is valid only until Refresh computes again. Code that waits
// for the user keeps the id and looks the budget up afterwards. Null when the id is not in the
// current list.
const TBudget* TFrameBudgetView::FindBudget(uint64_t id) const
{
    const auto it = std::find_if(budgets_.begin(), budgets_.end(), [id](const TBudget& b) { return b.GetId() == id; });
    return it == budgets_.end() ? nullptr : &*it;
}

void TFrameBudgetView::UpdateButtons()
{
    EnableListCommands(*BudgetTree, BtEdit, BtDelete, BtMenuEdit, BtMenuDelete);
}

// --- commands -------------------------------------------------------------------------------------

void TFrameBudgetView::BtAddClick()
{
    if (!initialized_) return;
    bool stored = false;
    // Editor, when set, takes the place of the built-in form and answers the same way: true when
    // something was stored. Otherwise nothing has changed and the list is not refreshed.
    if (Editor) {
        stored = Editor(window(), 0);
    } else {
        TFormEditBudget form(window(), db_);
        stored = form.Execute(0);
    }
    if (stored) Refresh(false);
}

void TFrameBudgetView::BtEditClick()
{
    if (!initialized_) return;
    // Called before the selection is read, so that the nodes collected below are those left after
    // the search has run.
    RunWaitingSearch(*FrameFilters1, {this});
    std::vector<TRowNode*> selected;
    BudgetTree->CollectSelectedNodes(selected);
    const TRowNode* node = BudgetTree->FocusedNode();
    if (selected.size() != 1 || node == nullptr || node->Row.RowKind != platform::rkEntry) return;
    // Copied out before the dialog opens, so that the node is not needed while the dialog runs.
    const uint64_t id = node->Row.Key;
    bool stored = false;
    if (Editor) {
        stored = Editor(window(), id);
    } else {
        TFormEditBudget form(window(), db_);
        stored = form.Execute(id);
    }
    if (stored) Refresh(false);
}

void TFrameBudgetView::BtDeleteClick()
{
    if (!initialized_) return;
    RunWaitingSearch(*FrameFilters1, {this});
    const std::vector<const VTRow*> rows = SelectedEntryRows();
    if (rows.empty()) return;
    const int locked = CountLockedPlanRows(*db_, vemar::etBudget, rows);
    // If every chosen row is locked, the user is told so and asked nothing. With one locked row
    // among three the question still names three, and the rows passed over are reported after the
    // deletion.
    if (locked == static_cast<int>(rows.size())) {
        TellPassed(locked, kTextNotDeleted);
        return;
    }
    QString question;
    if (rows.size() == 1) {
        const platform::VTColumn* name = BudgetTree->Tree().CellOf(*rows.front(), bcName);
        // Without a Name column there is no cell to read, and the question shows empty quotes.
        question = Tr(kTextDeleteBudget, kEnglishDeleteBudget)
                       .arg(QStringLiteral("\"%1\"").arg(name != nullptr ? name->Text : QString()));
    } else {
        question = Tr(kTextDeleteBudgets, kEnglishDeleteBudgets).arg(rows.size());
    }
    if (!AskYesNo(this, question)) return;
    const TChangeOutcome outcome = DeletePlanRows(*db_, vemar::etBudget, rows);
    TellPassed(outcome.Passed, kTextNotDeleted);
    Refresh(false);
}

// Runs one batch action, whose code arrives in the posted message, on the selected budgets. The
// values come from the actions frame, and each changed budget is stored through UpdateBudget.
// Budgets passed over are reported before the list is refreshed.
void TFrameBudgetView::ApplyActionToSelection(int code)
{
    if (!initialized_) return;
    RunWaitingSearch(*FrameFilters1, {this});
    const TPlanBatchValues v = BatchValuesOf(*FrameActions1);
    vemar::TDataBase& db = *db_;
    const TChangeOutcome outcome = BatchPlanRows<TBudget>(db, code, v, SelectedEntryRows(),
                                                          [&db](const TBudget& b) { return db.UpdateBudget(b); });
    TellPassed(outcome.Passed, kTextNotChanged);
    Refresh(false);
    BudgetTree->setFocus();
}

void TFrameBudgetView::TellPassed(int passed, const TCountedText& text)
{
    if (passed > 0) ShowMessage(this, TMessageKind::Warning, Counted(text, passed));
}

// --- the chart ------------------------------------------------------------------------------------

bool TFrameBudgetView::HistoryMode() const { return BtHistory->isChecked(); }

// Contains the database id, so each database keeps its own chart depths. It reads db_, so callers
// must make sure that Init has run.
QString TFrameBudgetView::DepthSection() const { return LayoutSectionOf(kBudgetViewSection, db_->Header().databaseId); }

void TFrameBudgetView::ReadDepths()
{
    historyDepth_ = ClampChartDepth(ReadSettingInt(DepthSection(), QStringLiteral("HistoryDepth"), 7));
    forecastDepth_ = ClampChartDepth(ReadSettingInt(DepthSection(), QStringLiteral("ForecastDepth"), 7));
    CheckDepthItems();
}

void TFrameBudgetView::CheckDepthItems()
{
    // Matches the items by their text, which is the plain number, so a depth of 7 checks the item
    // "7".
    const std::pair<QMenu*, int> menus[] = {{HistoryMenu, historyDepth_}, {ForecastMenu, forecastDepth_}};
    for (const auto& [menu, depth] : menus) {
        for (QAction* a : menu->actions()) a->setChecked(false); // a depth of another value checks none
        for (QAction* a : menu->actions())
            if (a->text() == QString::number(depth)) a->setChecked(true);
    }
}

void TFrameBudgetView::SetHistoryDepth(int depth)
{
    // Clamped before it is stored, so the setting, the checked item and the chart agree on one
    // value.
    historyDepth_ = ClampChartDepth(depth);
    if (initialized_) WriteSettingInt(DepthSection(), QStringLiteral("HistoryDepth"), historyDepth_);
    CheckDepthItems();
    RebuildChart();
}

void TFrameBudgetView::SetForecastDepth(int depth)
{
    forecastDepth_ = ClampChartDepth(depth);
    if (initialized_) WriteSettingInt(DepthSection(), QStringLiteral("ForecastDepth"), forecastDepth_);
    CheckDepthItems();
    RebuildChart();
}

void TFrameBudgetView::PostChart()
{
    if (initialized_) platform::PostMessage(this, kMsgChartOf, 0, 0, platform::TPostMode::Coalesce);
}

// Draws the chart of the selected budgets and refills the transactions menu. Menu and budget id
// are reset first, so that no entry for an earlier selection remains when nothing, or more than
// one budget, is charted.
void TFrameBudgetView::RebuildChart()
{
    BtTransactions->setEnabled(false);
    TransactionsMenu->clear();
    menuBudgetId_ = 0;
    const bool history = HistoryMode();
    chart_ = TBudgetChartRequest{};
    chart_.History = history;
    chart_.Depth = history ? historyDepth_ : forecastDepth_;
    chart_.Currency = fill_ != nullptr ? fill_->Options.MainCurrency : 0;
    std::vector<TRowNode*> selected;
    // Before Init the selection stays empty, and the function returns below without reaching db_,
    // which may still be null.
    if (initialized_) BudgetTree->CollectSelectedNodes(selected);
    chart_.BudgetIds = ChartedBudgetIds(selected);
    // A new chart replaces the old one whole: emptying the panes first would lay them out twice.
    if (chart_.BudgetIds.empty()) {
        FrameChart1->Clear();
        return;
    }
    // Transactions belong to one budget, so the menu is filled only when a single one is charted;
    // for several it stays empty and its button disabled.
    if (chart_.BudgetIds.size() == 1)
        if (const TBudget* budget = FindBudget(*chart_.BudgetIds.begin())) FillTransactionsMenu(*budget);
    vemar::TDataBase& db = *db_;
    chart_.Periods = MergeBudgetPeriods(budgets_, chart_.BudgetIds, history, chart_.Currency,
                                        [&db](uint64_t from, uint64_t to) { return db.GetExRate(from, to); },
                                        chart_.ExpenseSign);
    FrameChart1->ShowBudgetChart(chart_.ExpenseSign, chart_.Periods, chart_.Currency, chart_.Depth, history);
}

// Adds one entry for each period the chart shows. menuBudgetId_ and menuHistory_ record which
// budget and which of its two lists the entries were made from, for ShowTransactions to use later.
void TFrameBudgetView::FillTransactionsMenu(const TBudget& budget)
{
    menuBudgetId_ = budget.GetId();
    menuHistory_ = HistoryMode();
    const std::vector<TBudget::TBudgetHistory>& periods = menuHistory_ ? budget.pastPeriods : budget.comingPeriods;
    for (size_t i : PickShownPeriods(periods, menuHistory_ ? historyDepth_ : forecastDepth_, menuHistory_)) {
        QAction* a = TransactionsMenu->addAction(fill_->PeriodText(periods[i].start, periods[i].end));
        a->setObjectName(QStringLiteral("MenuTransactionsHistory%1").arg(i));
        // The position in the budget's full list, not in the menu: an entry for period 9 carries 9
        // even if it comes first.
        const int index = static_cast<int>(i);
        connect(a, &QAction::triggered, this, [this, index] { ShowTransactions(index); });
    }
    BtTransactions->setEnabled(true);
}

void TFrameBudgetView::ShowTransactions(int index)
{
    if (!initialized_) return;
    // Looked up again by id, since budgets_ may have been computed anew after the menu was built.
    // If the budget is gone or its list has become shorter than the index, nothing opens.
    const TBudget* budget = FindBudget(menuBudgetId_);
    if (budget == nullptr) return;
    const std::vector<TBudget::TBudgetHistory>& periods = menuHistory_ ? budget->pastPeriods : budget->comingPeriods;
    if (index < 0 || static_cast<size_t>(index) >= periods.size()) return;
    std::vector<vemar::TTransaction> transactions;
    db_->GetBudgetTransactions(*budget, periods[static_cast<size_t>(index)], transactions);
    {
        TFormTransactions form(window(), db_);
        form.ShowTransactionList(transactions, vemar::IsExpenseBudget(*budget), budget->currencyId);
    }
    // The window may have changed transactions.
    Refresh(false);
}

// --- printing -------------------------------------------------------------------------------------

void TFrameBudgetView::Print()
{
    if (!initialized_) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    const TRowNode* focused = BudgetTree->FocusedNode();
    // Printing a selection is offered only when the focus is on a budget or a classification row,
    // because only these print as a sheet of their own; an interval row leads to the whole list.
    const bool details = focused != nullptr &&
                         (focused->Row.RowKind == platform::rkEntry || focused->Row.RowKind == platform::rkSubGroup);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, details);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintTo(printer, details && printer.printRange() == QPrinter::Selection);
}

bool TFrameBudgetView::PrintTo(QPrinter& printer, bool selection)
{
    // Set before the canvas is created, because the printer no longer accepts a document name once
    // printing has begun.
    printer.setDocName(Tr(1048, "Hollowmere report"));
    platform::TPainterPrintCanvas canvas(printer, font().family());
    // False when painting on the printer could not start; nothing is printed then.
    if (!canvas.IsActive()) return false;
    PrintOn(canvas, selection);
    return true;
}

void TFrameBudgetView::PrintOn(platform::IPrintCanvas& canvas, bool selection)
{
    const int unit = platform::TTreePrinter::UnitOf(canvas);
    platform::TTreePrinter print(canvas, unit, platform::TTreePrinter::ProgramFooterText());
    // The current height on the page, which each part printed below takes over from the one
    // before. It starts one unit down as the top margin.
    int y = unit;
    const TRowNode* focused = BudgetTree->FocusedNode();
    // The focus is checked again because PrintTo and PrintOn can be called without the dialog.
    // Asking for a selection without a suitable row prints the whole list.
    if (selection && focused != nullptr &&
        (focused->Row.RowKind == platform::rkEntry || focused->Row.RowKind == platform::rkSubGroup)) {
        // One unit is kept free on each side: a page 2000 wide with a unit of 50 leaves 1900 for
        // the columns.
        const std::vector<Settings::TColumn> columns = BudgetTree->PrintColumns(canvas.PageWidth() - 2 * unit);
        PrintEntrySheet(print, canvas, Tr(26000, "Target"), focused->Row, columns, y);
        // The heading gets the same ratio as the chart below it, so both reckon with the same
        // picture height.
        PrintChartHeading(print, canvas, HistoryMode() ? BtHistory->text() : BtForecast->text(), kChartRatio, y);
        FrameChart1->PrintChart(canvas, y, unit, kChartRatio);
    } else {
        BudgetTree->PrintList(print, canvas.PageWidth(), y);
    }
    print.PrintPageFooter();
}

} // namespace ui
