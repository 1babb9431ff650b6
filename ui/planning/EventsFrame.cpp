/*
 * Shows events, tasks and scheduled events in a tree and runs the user's commands on its rows.
 * Data moves in a loop: a command or a filter change posts kMsgRefresh to the host, the host calls
 * UpdateData or UpdateScheduledData, these build a query from their arguments and the filter bar,
 * and FillTree puts the result into the tree. Init has to run first, because it sets the database,
 * the fill and the host that other methods rely on. The options set by the setters are held in
 * options_ and reach the tree at the next fill. Commands read the tree's selection and focused
 * row, change the store, and leave the redraw to the posted refresh.
 */
#include "ui/planning/EventsFrame.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "model/Category.h"
#include "model/Event.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/CellDelegate.h"
#include "platform/rowtree/TreePrinter.h"
#include "store/DataBase.h"
#include "ui/common/ActionsFrame.h"
#include "ui/common/ColumnsDialog.h"
#include "ui/common/EntryImages.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/Hourglass.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/ToolbarParts.h"
#include "ui/planning/EventForm.h"
#include "ui/planning/PlanListParts.h"
#include "ui/planning/PlanningMessages.h"
#include "ui/planning/PlanningTexts.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

using platform::TRowNode;
using platform::VTRow;
using vemar::ADate;

// Builds only the widgets. Until Init has given the frame a database and a fill, the queries and
// commands return at once on initialized_.
TEventsFrame::TEventsFrame(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("EventsFrame"));
    BuildControls();
}

TEventsFrame::~TEventsFrame() = default;

// Creates the child widgets and wires them once. Each button shares its handler with the menu
// action of the same command, so both run the same code.
void TEventsFrame::BuildControls()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    QVBoxLayout* left = AddFilteredListColumn(layout, FilterPanel, FrameFilters1);
    EventsTree = new TTransactionsTree(left->parentWidget());
    EventsTree->setObjectName(QStringLiteral("EventsTree"));
    EventsTree->Delegate().SetHeightRule(&EventRowHeight);
    left->addWidget(EventsTree, 1);

    QVBoxLayout* buttons = nullptr;
    ButtonsPanel = AddButtonsPanel(this, {{&BtAdd, "BtAdd", "list-add"}, {&BtCopy, "BtCopy", "edit-copy"},
                                          {&BtEdit, "BtEdit", "document-edit"}, {&BtDelete, "BtDelete", "edit-delete"}},
                                   FrameActions1, buttons);
    BtClose = new QPushButton(ButtonsPanel);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    BtClose->setIcon(ThemeIcon("window-close"));
    buttons->addWidget(BtClose);
    // Hidden until Init decides through showClose; Localize also leaves a hidden Close button out
    // of the width calculation.
    BtClose->hide();
    connect(BtClose, &QPushButton::clicked, this, [this] {
        if (QWidget* w = window()) w->close();
    });
    layout->addWidget(ButtonsPanel);

    EventMenu = ListMenu(this, "EventMenu",
                         {{&BtApply, "BtApply", "media-playback-start"}, {}, {&BtMenuAdd, "BtMenuAdd", "list-add"},
                          {&BtMenuCopy, "BtMenuCopy", "edit-copy"}, {&BtMenuEdit, "BtMenuEdit", "document-edit"},
                          {&BtMenuDelete, "BtMenuDelete", "edit-delete"}, {},
                          {&BtExpandAll, "BtExpandAll", "expand-all"}, {&BtCollapseAll, "BtCollapseAll", "collapse-all"}});
    connect(BtApply, &QAction::triggered, this, &TEventsFrame::BtApplyClick);
    ConnectCommand(BtAdd, BtMenuAdd, this, [this] { BtMenuAddClick(); });
    ConnectCommand(BtCopy, BtMenuCopy, this, [this] { BtMenuCopyClick(); });
    ConnectCommand(BtEdit, BtMenuEdit, this, [this] { BtMenuEditClick(); });
    ConnectCommand(BtDelete, BtMenuDelete, this, [this] { BtMenuDeleteClick(); });
    ConnectListTree(EventsTree, EventMenu, BtExpandAll, BtCollapseAll, this,
                    {.updateButtons = [this] { UpdateButtons(); },
                     .selectionMoved = {},
                     .edit = [this] { BtMenuEditClick(); },
                     .customizeColumns = [this] { CustomizeColumns(); },
                     .columnsMoved =
                         [this] {
                             // The header is rebuilt from the stored layout before the host is
                             // asked to query again, so the refill works with the new columns.
                             LoadColumns();
                             RequestRefresh();
                         }});
    connect(EventsTree, &TTransactionsTree::rowsDropped, this, &TEventsFrame::DropOnto);
    // The tree is still empty here, so this disables Edit, Copy and Delete and hides Apply now.
    UpdateButtons();
}

// Ties the frame to its host, settings section and database. The fill keeps working on this
// frame's tree and on the database passed here, so that database must stay alive while the frame
// is in use. The filter bar and the actions panel get this frame, not the host, as their receiver;
// event() takes their messages from there.
void TEventsFrame::Init(QObject* host, const QString& section, bool noButtons, bool showClose, bool scheduledMode,
                        vemar::TDataBase* db)
{
    if (initialized_) return;
    host_ = host;
    section_ = section;
    db_ = db != nullptr ? db : &vemar::DataBase();
    options_.ScheduledMode = scheduledMode;
    fill_ = std::make_unique<TEventTreeFill>(EventsTree->Tree(), *db_);
    fill_->SetEntryImages(&TEntryImages::Shared());
    // Until the user sizes it, the Name column shows the longest name whole where the list has room.
    EventsTree->SetNameColumn(ecName);
    EventsTree->SetDateColumns({ecDate});
    ButtonsPanel->setVisible(!noButtons);
    if (!noButtons) {
        // Categorize, priority, event status, rename and access; no favourites, transaction status
        // or custom fields.
        FrameActions1->Init(this, vemar::rootEvents, {true, false, true, false, true, true, true, false}, db_);
        BtClose->setVisible(showClose);
    }
    // Zero differs from the id of a database with a non-zero id, so the next FillTree loads the
    // columns again even when the tree still has some from before a Deinit.
    databaseId_ = 0;
    // A one-day period, so DefaultDate returns this day until UpdateData sets another period.
    periodStart_ = periodEnd_ = ADate::Today();
    FrameFilters1->Init(this, section_ + QStringLiteral("_Filters"), vemar::rootEvents, false, false, true, false, true,
                        false, true, true, db_);
    // Set last, so that methods which test the flag do nothing while the child frames are still
    // being set up.
    initialized_ = true;
}

// Clearing the host makes RequestRefresh do nothing, and clearing the flag stops the commands and
// allows another Init. The fill and the rows in the tree are left as they are.
void TEventsFrame::Deinit()
{
    if (!initialized_) return;
    FrameActions1->Deinit();
    FrameFilters1->Deinit();
    host_ = nullptr;
    initialized_ = false;
}

void TEventsFrame::Localize()
{
    if (!initialized_) return;
    QFont treeFont = EventsTree->font();
    treeFont.setPointSize(ListFontSize());
    EventsTree->setFont(treeFont);
    fill_->Texts.Localize();
    BtAdd->setText(Tr(4, "Add"));
    BtCopy->setText(Tr(10, "Copy"));
    BtEdit->setText(Tr(5, "Edit"));
    BtDelete->setText(Tr(6, "Delete"));
    BtClose->setText(Tr(8, "Close"));
    BtApply->setText(Tr(1086, "Apply now"));
    BtMenuAdd->setText(Tr(4, "Add"));
    BtMenuCopy->setText(Tr(10, "Copy"));
    BtMenuEdit->setText(Tr(5, "Edit"));
    BtMenuDelete->setText(Tr(6, "Delete"));
    BtExpandAll->setText(Tr(23014, "Expand all"));
    BtCollapseAll->setText(Tr(23015, "Collapse all"));
    FrameActions1->Localize();
    FrameFilters1->Localize();
    std::vector<QPushButton*> captioned = {BtAdd, BtCopy, BtEdit, BtDelete};
    // isHidden is asked rather than isVisible, because isVisible is also false while the
    // surrounding window has not been shown yet.
    if (!BtClose->isHidden()) captioned.push_back(BtClose);
    FitButtonsPanel(ButtonsPanel, captioned, FrameActions1->sizeHint().width());
    // Column captions depend on the language, so a header that is already loaded is built again.
    // Before the first fill there is none, and FillTree will load it.
    if (!EventsTree->Tree().Columns().empty()) LoadColumns();
}

// Only stores the choice; rows change at the next fill. Date grouping also makes UpdateData ask
// for overdue tasks.
void TEventsFrame::SetViewOptions(bool tasksEventsGrouping, bool dateGrouping)
{
    options_.TasksEvents = tasksEventsGrouping;
    options_.DateGrouping = dateGrouping;
}

void TEventsFrame::SetListOptions(bool dayRows, bool dayOrder)
{
    options_.DayRows = dayRows;
    options_.DayOrder = dayOrder;
    // The day order holds from the next refill on, not only once the columns load again.
    EventsTree->SetOldestDayFirst(dayOrder);
}

// Besides shaping the next fill, these flags are handed to DropEventRows, so they must match the
// grouping the tree shows when the user drops rows.
void TEventsFrame::SetGroupOptions(bool byCategory, bool byFamily, bool byPayee, bool byProject)
{
    options_.ByCategory = byCategory;
    options_.ByFamily = byFamily;
    options_.ByPayee = byPayee;
    options_.ByProject = byProject;
}

// Captions are set from EventColumnCaption on each load, so they follow the current language. The
// layout section is made from the frame's section and the database id, so it must be worked out
// again when the database changes.
void TEventsFrame::LoadColumns()
{
    if (!initialized_) return;
    const QString layout = LayoutSectionOf(section_, db_->Header().databaseId);
    std::vector<Settings::TColumn> columns;
    Settings::GetSettings().LoadColumnSettings(layout, columns, kEventColumnCount);
    for (Settings::TColumn& column : columns) column.Caption = EventColumnCaption(column.ColumnType);
    EventsTree->SetLayoutSection(layout);
    EventsTree->LoadColumns(std::move(columns));
}

// --- queries ---------------------------------------------------------------------------------------

void TEventsFrame::RefreshChildFrames()
{
    if (!ButtonsPanel->isHidden()) FrameActions1->Refresh();
    FrameFilters1->Refresh();
}

// Copies the bar's choices into the query. The search text goes to the fill instead, in upper
// case, so it is applied while the tree is built and not by the database query. A hidden bar
// leaves both untouched, which is why callers set their defaults before the call.
bool TEventsFrame::ReadFilterBar(vemar::TEventQuery& q)
{
    if (FilterPanel->isHidden()) return false;
    const TFrameFilters& bar = *FrameFilters1;
    bar.GetCategoryIds(q.CategoryIds);
    bar.GetFamilyIds(q.FamilyMemberIds);
    bar.GetPayeeIds(q.PayeeIds);
    bar.GetProjectIds(q.ProjectIds);
    bar.GetTagIds(q.TagIds);
    q.PriorityOn = bar.IsFilterOn(TFilterBarModel::fPriority);
    q.Priority = bar.GetPriority();
    // Overwrites the status filter the caller put in the query. With the bar shown and its status
    // filter off, a caller's "on, status 2" ends up off.
    q.StatusOn = bar.IsFilterOn(TFilterBarModel::fEventStatus);
    q.Status = bar.GetEventStatus();
    fill_->SearchText = bar.GetSearchText().toUpper();
    return true;
}

// Queries the events of a period and refills the tree. The status arguments count only while the
// filter bar is hidden, since ReadFilterBar replaces them otherwise.
void TEventsFrame::UpdateData(bool statusFilterOn, int status, ADate start, ADate end)
{
    if (!initialized_) return;
    THourglass hourglass;
    RefreshChildFrames();
    // Bounds given in reverse are swapped: from the 20th to the 10th is queried as the 10th to the
    // 20th. The stored period, which DefaultDate and the fill read, is therefore in order too.
    if (start > end) std::swap(start, end);
    periodStart_ = start;
    periodEnd_ = end;
    vemar::TEventQuery query;
    query.PeriodStart = start;
    query.PeriodEnd = end;
    query.StatusOn = statusFilterOn;
    query.Status = status;
    // Must come before ReadFilterBar. With the bar hidden that call sets no text, and a search
    // from an earlier fill would go on hiding rows.
    fill_->SearchText.clear();
    ReadFilterBar(query);
    query.IncludeOverdueTasks = options_.DateGrouping;
    std::vector<vemar::TEvent> events;
    db_->QueryEvents(events, query);
    FillTree(events);
}

// Queries scheduled events without a period; periodStart_ and periodEnd_ keep their earlier
// values. With stateFilterOn, activeOnly chooses whether entries with or without a next date are
// wanted.
void TEventsFrame::UpdateScheduledData(bool stateFilterOn, bool activeOnly)
{
    if (!initialized_) return;
    THourglass hourglass;
    RefreshChildFrames();
    vemar::TEventQuery query;
    fill_->SearchText.clear();
    ReadFilterBar(query);
    query.NextDateOn = stateFilterOn;
    query.NextDateWanted = activeOnly;
    std::vector<vemar::TEvent> events;
    db_->ScheduledEventOccurrences(events, query);
    FillTree(events);
}

// Both queries end here. The columns have to be in place before Fill runs, and EndRefill must
// follow it before the top rows are expanded. UpdateButtons comes last because the refill may have
// changed the selection and the focused row.
void TEventsFrame::FillTree(const std::vector<vemar::TEvent>& events)
{
    const uint64_t databaseId = db_->Header().databaseId;
    // Layouts are kept per database, so a changed id means another header. The test for no columns
    // covers the very first fill.
    if (databaseId != databaseId_ || EventsTree->Tree().Columns().empty()) {
        databaseId_ = databaseId;
        LoadColumns();
    }
    fill_->Options = options_;
    fill_->PeriodStart = periodStart_;
    fill_->PeriodEnd = periodEnd_;
    // With date or tasks/events grouping the top rows are headings, which are opened below and
    // need no expander of their own. Without either, the top level keeps its expanders.
    EventsTree->setRootIsDecorated(!options_.DateGrouping && !options_.TasksEvents);
    fill_->Fill(events, ADate::Today());
    EventsTree->EndRefill();
    if (options_.DateGrouping || options_.TasksEvents)
        for (TRowNode* top : EventsTree->Tree().Root().Children()) EventsTree->expand(EventsTree->IndexOf(top));
    ++fillCount_;
    UpdateButtons();
}

// --- commands ----------------------------------------------------------------------------------------

void TEventsFrame::RequestRefresh()
{
    if (host_ != nullptr) platform::PostMessage(host_, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

// Returns the selected entry rows and drops group rows. The pointers lead into the tree's nodes,
// so they must not be kept across a refill or a Clear.
std::vector<const VTRow*> TEventsFrame::SelectedRows() const
{
    std::vector<TRowNode*> nodes;
    EventsTree->CollectSelectedNodes(nodes);
    std::vector<const VTRow*> rows;
    for (const TRowNode* node : nodes)
        if (node->Row.RowKind == platform::rkEntry) rows.push_back(&node->Row);
    return rows;
}

// The date offered for a new or copied entry. In a one-day list, such as 5 May to 5 May, it is
// that day; for a longer period it is the last entry date from the settings, or today when that is
// not above zero.
ADate TEventsFrame::DefaultDate() const
{
    if (periodStart_ == periodEnd_) return periodStart_;
    const double last = Settings::GetSettings().LastEntryDate;
    return last > 0 ? ADate::FromDouble(last) : ADate::Today();
}

void TEventsFrame::ExecuteCommand(int code)
{
    if (!initialized_) return;
    switch (code) {
    case 1: BtMenuAddClick(); break;
    case 2: BtMenuCopyClick(); break;
    case 3: BtMenuEditClick(); break;
    case 4:
        // The focus test keeps a Delete command given while the user is typing in the filter bar
        // from removing rows.
        if (EventsTree->hasFocus()) BtMenuDeleteClick();
        break;
    default: break;
    }
}

// Opens the callback in Editor when one is set, otherwise the event form. The result is 0 when
// nothing was stored, and callers then skip the refresh.
uint64_t TEventsFrame::NewEntry(bool scheduled, ADate date)
{
    if (Editor.New) return Editor.New(window(), scheduled, date);
    TFormEditEvent form(window(), db_);
    return form.ExecuteNew(scheduled, date);
}

uint64_t TEventsFrame::EditEntry(bool scheduled, uint64_t id)
{
    if (Editor.Edit) return Editor.Edit(window(), scheduled, id);
    TFormEditEvent form(window(), db_);
    return form.ExecuteEdit(scheduled, id);
}

uint64_t TEventsFrame::CopyEntry(bool scheduled, uint64_t sourceId, ADate date, const vemar::TTaggedPart& ids)
{
    if (Editor.Copy) return Editor.Copy(window(), scheduled, sourceId, date, ids);
    TFormEditEvent form(window(), db_);
    return form.ExecuteCopy(scheduled, sourceId, date, ids.categoryId, ids.familyMemberId, ids.payeeId, ids.projectId);
}

void TEventsFrame::BtMenuAddClick()
{
    if (!initialized_) return;
    if (NewEntry(options_.ScheduledMode, DefaultDate()) != 0) RequestRefresh();
}

// Has to run before a command reads the selection, because a search may refill the tree and
// replace its nodes. The two receivers are the steps a refresh takes: the bar posts to this frame,
// which posts on to the host.
void TEventsFrame::CatchUpWithSearch()
{
    RunWaitingSearch(*FrameFilters1, {this, host_});
}

// What is copied depends on the focused row. An entry is copied by its key, and an occurrence by
// its ScheduleId as a scheduled event. A classification row has no source (id 0) and passes its
// own key as the preset: on a payee row with key 7, payeeId is 7 and the other ids stay unset.
// Other kinds of row open a new, unscheduled entry.
void TEventsFrame::BtMenuCopyClick()
{
    if (!initialized_) return;
    CatchUpWithSearch();
    std::vector<TRowNode*> selected;
    EventsTree->CollectSelectedNodes(selected);
    const TRowNode* node = EventsTree->FocusedNode();
    if (selected.size() > 1 || node == nullptr) return;
    const VTRow& row = node->Row;
    uint64_t id = 0;
    if (row.RowKind == platform::rkEntry) {
        id = row.IsOccurrence ? CopyEntry(true, row.ScheduleId, DefaultDate(), {})
                              : CopyEntry(false, row.Key, DefaultDate(), {});
    } else if (row.RowKind == platform::rkSubGroup) {
        vemar::TTaggedPart ids;
        if (row.GroupCode == platform::gcCategory) ids.categoryId = row.Key;
        if (row.GroupCode == platform::gcFamily) ids.familyMemberId = row.Key;
        if (row.GroupCode == platform::gcPayee) ids.payeeId = row.Key;
        if (row.GroupCode == platform::gcProject) ids.projectId = row.Key;
        id = CopyEntry(false, 0, DefaultDate(), ids);
    } else {
        id = NewEntry(false, DefaultDate());
    }
    if (id != 0) RequestRefresh();
}

void TEventsFrame::BtMenuEditClick()
{
    if (!initialized_) return;
    CatchUpWithSearch();
    std::vector<TRowNode*> selected;
    EventsTree->CollectSelectedNodes(selected);
    const TRowNode* node = EventsTree->FocusedNode();
    if (selected.size() != 1 || node == nullptr || node->Row.RowKind != platform::rkEntry) return;
    const VTRow& row = node->Row;
    // An occurrence is edited through its ScheduleId, as the row stands for the series.
    if (EditEntry(row.IsOccurrence, row.IsOccurrence ? row.ScheduleId : row.Key) != 0) RequestRefresh();
}

// Deletes the selected entries. Plain rows are deleted without a question from this method; with
// one series among them the question names it, and with more it gives their number.
void TEventsFrame::BtMenuDeleteClick()
{
    if (!initialized_) return;
    CatchUpWithSearch();
    const std::vector<const VTRow*> rows = SelectedRows();
    if (rows.empty()) return;
    // An occurrence takes its whole series with it: the user says so first.
    const int series = SeriesCount(rows);
    if (series == 1) {
        const auto it = std::find_if(rows.begin(), rows.end(), [](const VTRow* r) { return r->IsOccurrence; });
        const platform::VTColumn* name = EventsTree->Tree().CellOf(**it, ecName);
        // CellOf may return null, and the question then shows an empty pair of quotes.
        const QString quoted = QStringLiteral("\"%1\"").arg(name != nullptr ? name->Text : QString());
        if (!AskYesNo(this, Tr(kTextDeleteSeries, kEnglishDeleteSeries).arg(quoted))) return;
    } else if (series > 1) {
        if (!AskYesNo(this, Tr(kTextDeleteSeries2, kEnglishDeleteSeries2).arg(series))) return;
    }
    const TChangeOutcome outcome = DeleteEventRows(*db_, rows);
    TellPassed(outcome);
    // Requested even when some rows were refused, since others may have been deleted.
    RequestRefresh();
}

// Applies the scheduled event behind the single selected occurrence. A warning appears only when
// the call returns 0 with status Refused; the refresh is requested in either case.
void TEventsFrame::BtApplyClick()
{
    if (!initialized_) return;
    CatchUpWithSearch();
    std::vector<TRowNode*> selected;
    EventsTree->CollectSelectedNodes(selected);
    const TRowNode* node = EventsTree->FocusedNode();
    if (selected.size() != 1 || node == nullptr || !node->Row.IsOccurrence) return;
    vemar::ApplyStatus status{};
    if (db_->ApplyScheduledEvent(node->Row.ScheduleId, &status) == 0 && status == vemar::ApplyStatus::Refused)
        ShowMessage(this, TMessageKind::Warning, Counted(kTextSomeRefused, 1));
    RequestRefresh();
}

void TEventsFrame::BatchAction(int code)
{
    if (!initialized_) return;
    CatchUpWithSearch();
    TEventBatchValues v = BatchValuesOf(*FrameActions1);
    v.Priority = FrameActions1->GetPriority();
    v.Status = FrameActions1->GetEventStatus();
    const TChangeOutcome outcome = BatchEventRows(*db_, code, v, SelectedRows());
    TellPassed(outcome);
    RequestRefresh();
    // The click left the focus in the actions panel. Command 4 works only with the focus in the
    // tree, so it is given back.
    EventsTree->setFocus();
}

// Gives the selected entries the classification of the group they are dropped on. A drop on an
// entry counts as a drop on its parent: on an event listed under a category, the category row is
// the target. In an ungrouped list that parent is the root, and nothing happens.
void TEventsFrame::DropOnto(const TRowNode* node)
{
    if (!initialized_ || node == nullptr) return;
    const TRowNode* target = node->Row.RowKind == platform::rkEntry ? node->Parent() : node;
    if (target == nullptr || target->Parent() == nullptr) return; // the root: no row to drop on
    TEventDropGrouping grouping;
    grouping.ByCategory = options_.ByCategory;
    grouping.ByFamily = options_.ByFamily;
    grouping.ByPayee = options_.ByPayee;
    grouping.ByProject = options_.ByProject;
    const TChangeOutcome outcome = DropEventRows(*db_, grouping, target->Row, SelectedRows());
    TellPassed(outcome);
    // Opens the target group; this uses its node, so it comes before the refresh that will rebuild
    // the tree.
    EventsTree->expand(EventsTree->IndexOf(target));
    RequestRefresh();
}

void TEventsFrame::TellPassed(const TChangeOutcome& outcome)
{
    if (outcome.Passed > 0)
        ShowMessage(this, TMessageKind::Warning, Counted(kTextSomeRefused, outcome.Passed));
}

// With several rows selected only Delete is enabled. Otherwise the focused row decides: a group
// row allows Copy alone, an entry also Edit and Delete, and an occurrence shows Apply now as well.
void TEventsFrame::UpdateButtons()
{
    std::vector<TRowNode*> selected;
    EventsTree->CollectSelectedNodes(selected);
    const TRowNode* focused = EventsTree->FocusedNode();
    bool edit = false, copy = false, del = false, apply = false;
    if (selected.size() > 1) {
        del = true;
    } else if (focused != nullptr) {
        copy = true;
        edit = del = focused->Row.RowKind == platform::rkEntry;
        apply = focused->Row.IsOccurrence;
    }
    BtEdit->setEnabled(edit);
    BtCopy->setEnabled(copy);
    BtDelete->setEnabled(del);
    BtMenuEdit->setEnabled(edit);
    BtMenuCopy->setEnabled(copy);
    BtMenuDelete->setEnabled(del);
    BtApply->setVisible(apply);
}

// --- layout ------------------------------------------------------------------------------------------

void TEventsFrame::CustomizeColumns()
{
    if (!initialized_) return;
    const QString layout = LayoutSectionOf(section_, db_->Header().databaseId);
    std::vector<Settings::TColumn> columns;
    Settings::GetSettings().LoadColumnSettings(layout, columns, kEventColumnCount);
    for (Settings::TColumn& column : columns) column.Caption = EventColumnCaption(column.ColumnType);
    TFormColumns chooser(window());
    if (!chooser.Execute(layout, columns)) return;
    // The rows go before the header changes, so that none filled for the old columns stands under
    // the new ones. The list stays empty until the host answers the refresh.
    EventsTree->Tree().Clear();
    EventsTree->EndRefill();
    LoadColumns();
    RequestRefresh();
}

void TEventsFrame::ShowSearchPanel(bool show)
{
    FilterPanel->setVisible(show);
    if (show)
        if (QWidget* search = FilterPanel->findChild<QWidget*>(QStringLiteral("EdSearch"))) search->setFocus();
}

void TEventsFrame::ShowButtonsPanel(bool show)
{
    ButtonsPanel->setVisible(show);
}

void TEventsFrame::PrintList(platform::TTreePrinter& printer, int pageWidth, int& y) const
{
    EventsTree->PrintList(printer, pageWidth, y);
}

// Receives the messages of the filter bar and the actions panel. A refresh is passed on to the
// host, since only the host knows which query to run; a batch action carries its code in lParam.
bool TEventsFrame::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgRefresh)
            RequestRefresh();
        else if (message->id == kMsgBatchAction)
            BatchAction(static_cast<int>(message->lParam));
        // Messages with other ids are consumed here as well and do not reach QWidget.
        return true;
    }
    return QWidget::event(event);
}

bool HandleEventsListMessage(QObject* host, TEventsFrame& list, const platform::TMessage& message)
{
    switch (message.id) {
    case kMsgCustomizeColumnsOf: list.CustomizeColumns(); return true;
    case kMsgShowFilterBarOf:
        list.ShowSearchPanel(message.lParam == 1);
        // ReadFilterBar skips a hidden bar, so showing or hiding it can change which rows belong
        // in the list.
        platform::PostMessage(host, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
        return true;
    case kMsgShowButtonsOf: list.ShowButtonsPanel(message.lParam == 1); return true;
    default: return false;
    }
}

} // namespace ui
