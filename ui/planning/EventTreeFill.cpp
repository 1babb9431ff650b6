/*
 * Places a query's events into a row tree and fills their cells. Fill drives the work: it orders
 * the period, starts the refill, makes the fixed top-level rows, sends each event through
 * AddEventRow and then sums the groups. AddEventRow picks the parent rows, finds or adds the entry
 * and writes its columns, leaving classification, tags, owner and access to cells_. Options, the
 * period and SearchText are read during the fill, so they must be set before it.
 */
#include "ui/planning/EventTreeFill.h"

#include <QLocale>
#include <QVector>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "model/Category.h"
#include "model/Event.h"
#include "model/User.h"
#include "platform/rowtree/GroupSums.h"
#include "store/DataBase.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/planning/PlanningTexts.h"

namespace ui {

using platform::TRowNode;
using platform::VTRow;
using vemar::ADate;
using vemar::TEvent;

namespace {

QString FromU16(const std::u16string& text) { return QString::fromStdU16String(text); }

// The most day rows a period makes: a damaged period must not make millions of rows.
constexpr int32_t kMostDayRows = 3700;

} // namespace

// The callers of GroupRow choose the height through the code they pass: gcCombined and gcIncome
// give 29, while gcExpenses and the gcDay of DayRow end up at 49.
int EventRowHeight(const TRowNode& node)
{
    const VTRow& row = node.Row;
    switch (row.RowKind) {
    case platform::rkGroup:
        return row.GroupCode == platform::gcCombined || row.GroupCode == platform::gcIncome ? 29 : 49;
    case platform::rkSubGroup:
        return 29;
    default:
        return 27;
    }
}

QString EventColumnCaption(int32_t type)
{
    switch (type) {
    case ecName: return Tr(401, "Name");
    case ecComment: return Tr(405, "Comment");
    case ecDate: return Tr(400, "Date");
    case ecStatus: return Tr(414, "Status");
    case ecPriority: return Tr(428, "Priority");
    case ecCategory: return Tr(406, "Category");
    case ecFamily: return Tr(407, "Family member");
    case ecPayee: return Tr(33107, "Payee");
    case ecProject: return Tr(427, "Project");
    case ecTags: return Tr(408, "Tags");
    case ecFiles: return Tr(2057, "Files");
    case ecAccess: return Tr(25, "Access rights");
    case ecOwner: return Tr(33, "Owner");
    default: return QStringLiteral("Column #%1").arg(type);
    }
}

const TEventIcons& TEventIcons::Shared()
{
    static const TEventIcons icons;
    return icons;
}

QIcon TEventIcons::Image(int index) const
{
    // Built once, on the first call, in the order of TEventIcon: ten glyphs for 0 to 9, three
    // status pictures from 10, five priority pictures from 13. High priority, 3, is thus picture
    // 16. An index outside 0 to 17 gives an empty icon.
    static const QVector<QIcon> icons = [] {
        QVector<QIcon> list;
        for (const char* glyph : {"\u2611\uFE0F", "\U0001F4CC", "\U0001F4CE", "\U0001F512", "\U0001F648",
                                  "\U0001F504", "\U0001F4C5", "\u23F3", "\U0001F4C6", "\u2754"})
            list.push_back(EmojiIcon(QString::fromUtf8(glyph)));
        for (TFrameIcon icon : {TFrameIcon::Failed, TFrameIcon::InProgress, TFrameIcon::Completed, TFrameIcon::VeryLow,
                                TFrameIcon::Low, TFrameIcon::Medium, TFrameIcon::High, TFrameIcon::VeryHigh})
            list.push_back(FrameIcon(icon));
        return list;
    }();
    return index >= 0 && index < icons.size() ? icons[index] : QIcon();
}

void TEventListTexts::Localize()
{
    const QLocale system = QLocale::system();
    for (int i = 0; i < 12; ++i)
        Months[static_cast<size_t>(i)] = Translate(100 + static_cast<uint32_t>(i), system.standaloneMonthName(i + 1));
    Awaiting = Translate(32001, QStringLiteral("Awaiting approval"));
    Tasks = Translate(34013, QStringLiteral("Tasks"));
    Events = Translate(58, QStringLiteral("Events"));
    Administrator = Translate(26, QStringLiteral("Administrator"));
}

TEventTreeFill::TEventTreeFill(platform::TRowTree& tree, vemar::TDataBase& db)
    : tree_(tree), db_(db),
      cells_(tree, db, {.Category = ecCategory, .Family = ecFamily, .Payee = ecPayee, .Project = ecProject,
                      .Tags = ecTags, .Owner = ecOwner, .Access = ecAccess, .HiddenIcon = eiHidden,
                      .ReadOnlyIcon = eiReadOnly})
{
    Texts.Localize();
}

TEventTreeFill::~TEventTreeFill() = default;

QString TEventTreeFill::DayCaption(ADate day) const
{
    return Texts.Months[static_cast<size_t>(ADate::Month(day))] + QStringLiteral(", ") + QString::number(ADate::Day(day));
}

// Kind, code and key together identify a row, so key 2 of egEvents cannot clash with day 2, whose
// code is gcDay. The caption is written on every call, so a row that is found again takes up
// changed Texts.
TRowNode& TEventTreeFill::GroupRow(uint64_t key, int32_t code, int32_t icon, const QString& caption)
{
    TRowNode& node = tree_.FindOrAddRow(tree_.Root(), {platform::rkGroup, code, key});
    tree_.SetRowCaption(node.Row, &TEventIcons::Shared(), icon, caption);
    return node;
}

TRowNode& TEventTreeFill::DayRow(ADate day)
{
    bool existed = false;
    // The day is widened with its sign before it becomes the key, so negative days keep distinct
    // keys too.
    TRowNode& node = tree_.FindOrAddRow(tree_.Root(),
                                        {platform::rkGroup, platform::gcDay, static_cast<uint64_t>(int64_t{day})}, &existed);
    if (!existed) {
        node.Row.Date = day;
        tree_.SetRowCaption(node.Row, &TEventIcons::Shared(), eiDay, DayCaption(day));
    }
    return node;
}

void TEventTreeFill::AddFixedGroupRows()
{
    if (Options.DateGrouping && Options.DayRows) {
        // Added in 64 bits, so a start near the top of the int32_t range cannot overflow. A period
        // from 100 to 109 makes ten rows, both ends included.
        const int32_t last = std::min<int64_t>(PeriodEnd, int64_t{PeriodStart} + kMostDayRows);
        for (int32_t d = PeriodStart; d <= last; ++d) DayRow(ADate(d));
    }
    // AddEventRow takes a non-null tasksRow_ as the sign that these two rows are in use, so
    // pointers of an earlier fill must go first.
    tasksRow_ = eventsRow_ = nullptr;
    if (!Options.DateGrouping && Options.TasksEvents) {
        tasksRow_ = &GroupRow(egTasks, platform::gcIncome, eiTask, Texts.Tasks);
        eventsRow_ = &GroupRow(egEvents, platform::gcExpenses, eiEvent, Texts.Events);
    }
}

void TEventTreeFill::Fill(const std::vector<TEvent>& events, ADate today)
{
    today_ = today;
    if (PeriodStart > PeriodEnd) std::swap(PeriodStart, PeriodEnd);
    cells_.Clear();
    tree_.BeginRefill();
    AddFixedGroupRows();
    for (const TEvent& e : events) AddEventRow(e);
    platform::TEventSums sums;
    platform::SumGroupRows(tree_, sums);
    // A top-level row is greyed when no row below it is present, such as a day without entries or
    // one whose entries all failed the search.
    if (Options.DateGrouping)
        for (TRowNode* top : tree_.Root().Children())
            if (top->Row.Present) top->Row.Dimmed = top->Row.PresentChildren == 0;
}

void TEventTreeFill::AddEventRow(const TEvent& e)
{
    const bool task = e.task != 0;
    // Placement.
    TRowNode* parent = &tree_.Root();
    if (Options.DateGrouping) {
        // A task in progress dated today or earlier leaves its day for "Awaiting approval"; dated
        // tomorrow, it stays under tomorrow.
        if (task && e.status == TEvent::kInProgress && e.date <= today_)
            parent = &GroupRow(egAwaiting, platform::gcCombined, eiAwaiting, Texts.Awaiting);
        else
            parent = &DayRow(e.date);
    } else if (tasksRow_ != nullptr) {
        parent = task ? tasksRow_ : eventsRow_;
    }
    // The array order is the nesting order: each step hangs its rows under the parent found by the
    // step before. An id of 0 adds no level, so with category and project grouping on, category 5
    // and project 0 put the entry straight under category 5.
    const std::pair<bool, std::pair<uint64_t, int32_t>> groupings[] = {
        {Options.ByCategory, {e.tagged.categoryId, platform::gcCategory}},
        {Options.ByFamily, {e.tagged.familyMemberId, platform::gcFamily}},
        {Options.ByPayee, {e.tagged.payeeId, platform::gcPayee}},
        {Options.ByProject, {e.tagged.projectId, platform::gcProject}},
    };
    for (const auto& [on, what] : groupings)
        if (on && what.first != 0)
            parent = &platform::FindOrAddCategoryRow(tree_, *parent, cells_.Categories(), what.first, cells_.EntryImages(), what.second);

    TRowNode& node = tree_.FindOrAddRow(*parent, {platform::rkEntry, platform::gcCombined, e.GetId()});
    VTRow& row = node.Row;
    const QString name = FromU16(e.name);
    row.UpperName = name.toUpper();
    row.IsOccurrence = e.occurrence != 0;
    row.ScheduleId = row.IsOccurrence ? e.sourceId : 0;
    row.Date = e.date;
    row.TaskCount = task ? 1 : 0;
    row.DoneCount = task && e.status == TEvent::kCompleted ? 1 : 0;

    const std::vector<platform::TTreeColumn>& columns = tree_.Columns();
    if (!Options.TasksEvents && !columns.empty() && tree_.VisibleColumnCount() > 0)
        tree_.SetCellImage(row, columns.front().Type, &TEventIcons::Shared(), task ? eiTask : eiEvent);
    tree_.SetCellText(row, ecName, name);
    tree_.SetCellText(row, ecComment, FromU16(e.comment));
    if (tree_.HasCell(row, ecDate)) {
        tree_.SetCellInteger(row, ecDate, e.date);
        const QString date = Settings::GetSettings().FormatDateValue(ADate::ToDateTime(e.date));
        // In the scheduled mode a date of 0 or less means no coming occurrence: the cell gets no
        // text, only the eiFinished picture.
        if (Options.ScheduledMode) {
            if (e.date > 0) tree_.SetCellText(row, ecDate, date);
            tree_.SetCellImage(row, ecDate, &TEventIcons::Shared(), e.date > 0 ? eiScheduled : eiFinished);
        } else {
            tree_.SetCellText(row, ecDate, date);
            if (row.IsOccurrence) tree_.SetCellImage(row, ecDate, &TEventIcons::Shared(), eiOccurrence);
        }
    }
    const bool closed = task && e.status != TEvent::kInProgress;
    if (task) {
        // Values above the known range are cut to its end, which keeps the picture index within
        // its own block: priority 9 becomes 4 and picture 13 + 4 = 17, the last one.
        const int status = std::min<int>(e.status, 2);
        const int priority = std::min<int>(e.priority, 4);
        tree_.SetCellInteger(row, ecStatus, status);
        tree_.SetCellText(row, ecStatus, StatusText(status));
        tree_.SetCellImage(row, ecStatus, &TEventIcons::Shared(), eiStatus + status);
        tree_.SetCellInteger(row, ecPriority, priority);
        tree_.SetCellText(row, ecPriority, PriorityText(priority));
        tree_.SetCellImage(row, ecPriority, &TEventIcons::Shared(), eiPriority + priority);
    }
    row.Dimmed = !Options.ScheduledMode && (row.IsOccurrence || closed || e.date > today_);
    if (!e.files.empty()) tree_.SetCellImage(row, ecFiles, &TEventIcons::Shared(), eiFiles);
    cells_.Fill(row, e, e.tagged, e.tags, Texts.Administrator, &TEventIcons::Shared());
    // The search comes last because it looks through the cells filled above. A mismatch only
    // clears Present; the entry and the parent rows made for it are not removed here.
    if (!SearchText.isEmpty()) row.Present = tree_.RowContainsText(row, SearchText);
}

} // namespace ui
