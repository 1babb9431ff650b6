// The Events and Scheduler sections through their real controls: the toolbars' stored choices and
// what they ask of the lists, the events tree's commands on its buttons (Delete of an occurrence asks
// first, No the default), the section commands, and pictures of both sections and of the editor
// over the demo database.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "EventsFixture.h"
#include "app/demo/DemoDatabase.h"
#include "foundation/SettingsStorage.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/RowTreeView.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/MessageBoxes.h"
#include "ui/editor/ScheduleFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/planning/EventForm.h"
#include "ui/planning/EventsFilterFrame.h"
#include "ui/planning/EventsFrame.h"
#include "ui/planning/EventsViewFrame.h"
#include "ui/planning/SchedulerFiltersFrame.h"
#include "ui/planning/SchedulerViewFrame.h"
#include "ui/transactions/TransactionChanges.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace eventstest {
namespace {

using platform::TRowNode;

void SettleSections()
{
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

std::vector<const TRowNode*> EntryRows(const platform::TRowTree& tree)
{
    std::vector<const TRowNode*> out;
    std::vector<const TRowNode*> stack{&tree.Root()};
    while (!stack.empty()) {
        const TRowNode* node = stack.back();
        stack.pop_back();
        if (node->Parent() != nullptr && node->Row.RowKind == platform::rkEntry) out.push_back(node);
        for (const TRowNode* child : node->Children()) stack.push_back(child);
    }
    return out;
}

int Setting(const char* section, const char* key)
{
    return Settings::GetSettings().ReadInteger(QString::fromLatin1(section), QString::fromLatin1(key), -99);
}

class SectionsTest : public EventsFixture {
protected:
    void SetUp() override
    {
        EventsFixture::SetUp();
        db->GetViewState().periodStart = today - 3;
        db->GetViewState().periodEnd = today + 10;
    }
    std::unique_ptr<ui::TEventsViewFrame> OpenEvents()
    {
        auto section = std::make_unique<ui::TEventsViewFrame>(nullptr);
        section->resize(1200, 700);
        section->SetDatabase(db.get());
        section->Init();
        section->Localize();
        section->show();
        section->Activate();
        SettleSections();
        return section;
    }
    // The events list as the Today page sets it up, grouped by day.
    void SetUpTodayList(ui::TEventsFrame& list, QObject& host)
    {
        list.resize(900, 500);
        list.Init(&host, QStringLiteral("TodayEvents"), true, false, false, db.get());
        list.Localize();
        list.SetViewOptions(false, true);
        list.SetListOptions(false, true);
    }
    static void Choose(QAction* item)
    {
        item->trigger();
        SettleSections();
    }
    static void Select(platform::TRowTreeView* tree, const std::vector<const TRowNode*>& nodes)
    {
        QItemSelection selection;
        for (const TRowNode* node : nodes) selection.select(tree->IndexOf(node), tree->IndexOf(node));
        tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        tree->selectionModel()->setCurrentIndex(tree->IndexOf(nodes.front()), QItemSelectionModel::NoUpdate);
    }
};

// An empty settings file: the events of the shared period by categories, tasks apart from events, no
// status filter; Init writes the normalised keys. A stored grouping out of range is held to projects.
TEST_F(SectionsTest, EventsSectionStartsFromItsSettings)
{
    AddEvent(u"Party", {.day = today, .task = false, .category = home});
    AddEvent(u"Call plumber", {.day = today + 1, .category = garden});
    {
        auto section = OpenEvents();
        EXPECT_EQ(Setting("EventsFrame_View", "ViewMode"), 1);
        EXPECT_EQ(Setting("EventsFrame_View", "EventFilterMode"), 0);
        EXPECT_EQ(Outline(section->EventsFrame1->EventsTree->Tree(), {}),
                  "Tasks\n  Home\n    Garden\n      Call plumber (dim)\nEvents\n  Home\n    Party\n");
        EXPECT_EQ(section->EventsFrame1->PeriodStart(), today - 3);
        section->Deinit();
    }
    Settings::GetSettings().WriteInteger(QStringLiteral("EventsFrame_View"), QStringLiteral("ViewMode"), 7);
    Settings::GetSettings().WriteInteger(QStringLiteral("EventsFrame_View"), QStringLiteral("ShowEventsTasks"), 0);
    auto section = OpenEvents();
    EXPECT_TRUE(section->EventsFilterFrame1->BtProjects->isChecked());
    EXPECT_EQ(Setting("EventsFrame_View", "ViewMode"), 4);
    EXPECT_EQ(Outline(section->EventsFrame1->EventsTree->Tree(), {}), "Party\nCall plumber (dim)\n")
        << "by name, descending until the header says otherwise";
    section->Deinit();
}

// The events list draws its group rows by their code wherever they stand: the Today section's list by
// days starts with a day row 49 high when no task awaits approval, and "Awaiting approval" is 29.
TEST_F(SectionsTest, EventRowsTakeTheirHeightsByGroupCode)
{
    AddEvent(u"Party", {.day = today + 1, .task = false});
    QObject host;
    ui::TEventsFrame list;
    SetUpTodayList(list, host);
    auto heights = [&list] {
        std::string out;
        for (const TRowNode* node : list.EventsTree->Tree().Root().Children())
            out += node->Row.Cells.front().Text.toStdString() + ' ' +
                   std::to_string(list.EventsTree->visualRect(list.EventsTree->IndexOf(node)).height()) + '\n';
        return out;
    };
    list.show();
    list.UpdateData(false, 0, today, today + 1);
    SettleSections();
    EXPECT_EQ(heights(), "March, 13 49\n");
    AddEvent(u"Call plumber", {.day = today - 1});
    list.UpdateData(false, 0, today, today + 1);
    SettleSections();
    EXPECT_EQ(heights(), "Awaiting approval 29\nMarch, 13 49\n");
    list.Deinit();
}

// The names of the Events section's list and of Today's, a task below two category rows and one
// below its day, show whole where the list has room, their pictures and levels counted.
TEST_F(SectionsTest, NamesShowWholeWhereTheListHasRoom)
{
    const std::u16string name = u"Renew home insurance for the flat and the garden";
    AddEvent(name, {.day = today + 1, .category = garden});
    const auto cut = [&name](platform::TRowTreeView& tree) -> ::testing::AssertionResult {
        const TRowNode* row = nullptr;
        for (const TRowNode* node : EntryRows(tree.Tree()))
            if (node->Row.Cells.front().Text == QString::fromStdU16String(name)) row = node;
        if (row == nullptr) return ::testing::AssertionFailure() << "no row";
        const int column = tree.Tree().ColumnOfType(ui::ecName);
        const platform::VTColumn& cell = row->Row.Cells[static_cast<size_t>(column)];
        const int picture = cell.Images != nullptr ? cell.Images->ImageSize().width() : 0;
        const int pictures = static_cast<int>(cell.ImageIndexes.size()) * (picture + picture / 4);
        const int needed = 4 + pictures + QFontMetrics(tree.font()).horizontalAdvance(cell.Text) + 2;
        const int room = tree.visualRect(tree.IndexOf(row, column)).width();
        if (room < needed) return ::testing::AssertionFailure() << room << " < " << needed;
        return ::testing::AssertionSuccess();
    };
    {
        auto section = OpenEvents();
        section->EventsFrame1->EventsTree->expandAll();
        SettleSections();
        EXPECT_TRUE(cut(*section->EventsFrame1->EventsTree)) << "the Events section";
        section->Deinit();
    }
    QObject host;
    ui::TEventsFrame list;
    SetUpTodayList(list, host);
    list.show();
    list.UpdateData(false, 0, today, today + 1);
    list.EventsTree->expandAll();
    SettleSections();
    EXPECT_TRUE(cut(*list.EventsTree)) << "Today's list";
    list.Deinit();
}

// The toolbar's choices reach the tree; the filter bar switches the status filter off while shown;
// the period moves with commands 5 and 6 and is the shared one.
TEST_F(SectionsTest, EventsToolbarChoicesReachTheTree)
{
    AddEvent(u"Done", {.day = today, .status = vemar::TEvent::kCompleted});
    AddEvent(u"Open", {.day = today});
    auto section = OpenEvents();
    ui::TEventsFilterFrame& bar = *section->EventsFilterFrame1;
    Choose(bar.BtFlat);
    Choose(bar.BtEventsTasks); // off
    Choose(bar.BtCompleted);
    EXPECT_EQ(Setting("EventsFrame_View", "EventFilterMode"), 3);
    EXPECT_TRUE(bar.IsEventFilterOn());
    EXPECT_EQ(bar.GetEventStatus(), 2);
    EXPECT_EQ(Outline(section->EventsFrame1->EventsTree->Tree(), {}), "Done (dim)\n");
    section->ExecuteCommand(7); // the filter bar
    SettleSections();
    EXPECT_TRUE(section->EventsFrame1->FilterPanel->isVisible());
    EXPECT_FALSE(bar.IsEventFilterOn());
    EXPECT_EQ(Outline(section->EventsFrame1->EventsTree->Tree(), {}), "Open\nDone (dim)\n");
    section->ExecuteCommand(7);
    SettleSections();
    EXPECT_TRUE(bar.IsEventFilterOn());
    const vemar::ADate start = bar.PeriodStart();
    section->ExecuteCommand(6);
    SettleSections();
    EXPECT_GT(bar.PeriodStart(), start);
    EXPECT_EQ(db->GetViewState().periodStart, bar.PeriodStart()) << "the shared period moves along";
    QTest::mouseClick(bar.BtActions, Qt::LeftButton);
    SettleSections();
    EXPECT_FALSE(section->EventsFrame1->ButtonsPanel->isVisible());
    section->Deinit();
    EXPECT_EQ(Setting("EventsFrame_View", "ShowEventsTasks"), 0);
}

// Delete on an occurrence asks before the whole series goes; No (the default) keeps it, Yes deletes
// it in one step. Buttons follow the selection.
TEST_F(SectionsTest, DeleteOfAnOccurrenceAsksFirst)
{
    const uint64_t gym = AddWeekly(u"Gym", today - 2); // Monday 10 March, then 17 March
    db->GetViewState().periodStart = today + 1;
    db->GetViewState().periodEnd = today + 6;
    auto section = OpenEvents();
    ui::TEventsFrame& list = *section->EventsFrame1;
    const std::vector<const TRowNode*> rows = EntryRows(list.EventsTree->Tree());
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows.front()->Row.IsOccurrence);
    Select(list.EventsTree, rows);
    SettleSections();
    EXPECT_TRUE(list.BtEdit->isEnabled());
    EXPECT_TRUE(list.BtApply->isVisible());

    std::vector<QString> questions;
    bool answer = false;
    ui::TMessageResponder responder([&](ui::TMessageKind kind, const QString& text) {
        EXPECT_EQ(kind, ui::TMessageKind::Question);
        questions.push_back(text);
        return answer;
    });
    QTest::mouseClick(list.BtDelete, Qt::LeftButton);
    SettleSections();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions.front().contains("Gym")) << questions.front().toStdString();
    EXPECT_NE(db->FindEntry(gym, vemar::tblObjects), nullptr) << "No keeps the series";
    answer = true;
    QTest::mouseClick(list.BtDelete, Qt::LeftButton);
    SettleSections();
    EXPECT_EQ(db->FindEntry(gym, vemar::tblObjects), nullptr);
    EXPECT_EQ(db->GetUndoKind(), vemar::ukDelete);
    EXPECT_TRUE(EntryRows(list.EventsTree->Tree()).empty());
    section->Deinit();
}

// Commands act on the rows the list shows: given while the search box's pause still runs (typed
// fast, then the command), Edit, Copy, Delete and a batch action first run the search and leave an
// event it hides alone.
TEST_F(SectionsTest, EventsCommandsGivenInTheSearchPauseLeaveHiddenEventsAlone)
{
    const uint64_t party = AddEvent(u"Party", {.day = today, .task = false, .category = home});
    AddEvent(u"Call plumber", {.day = today + 1});
    auto section = OpenEvents();
    ui::TEventsFrame& list = *section->EventsFrame1;
    section->ExecuteCommand(7); // the filter bar
    SettleSections();
    ASSERT_TRUE(list.FilterPanel->isVisible());
    int opened = 0;
    list.Editor.Edit = [&](QWidget*, bool, uint64_t) {
        ++opened;
        return uint64_t{0};
    };
    list.Editor.Copy = [&](QWidget*, bool, uint64_t, vemar::ADate, const vemar::TTaggedPart&) {
        ++opened;
        return uint64_t{0};
    };
    std::vector<QString> told;
    ui::TMessageResponder responder([&](ui::TMessageKind, const QString& text) {
        told.push_back(text);
        return true;
    });
    const auto partyRow = [&]() -> const TRowNode* {
        for (const TRowNode* row : EntryRows(list.EventsTree->Tree()))
            if (row->Row.Key == party) return row;
        return nullptr;
    };
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"Edit", [&] { list.ExecuteCommand(3); }},
        {"Copy", [&] { list.ExecuteCommand(2); }},
        {"Delete",
         [&] {
             list.EventsTree->setFocus();
             list.ExecuteCommand(4);
         }},
        {"batch", [&] { platform::PostMessage(&list, ui::kMsgBatchAction, ui::baCategory, ui::baCategory); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        list.FrameFilters1->EdSearchClear->trigger();
        SettleSections();
        ASSERT_NE(partyRow(), nullptr);
        Select(list.EventsTree, {partyRow()});
        const uint32_t before = db->UndoPosition();
        QTest::keyClicks(list.FrameFilters1->EdSearch, QStringLiteral("plumber"));
        ASSERT_TRUE(list.FrameFilters1->SearchTimer->isActive()) << "the pause runs";
        command.run();
        SettleSections();
        EXPECT_EQ(partyRow(), nullptr) << "the search ran first";
        EXPECT_EQ(opened, 0);
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(db->UndoPosition(), before);
        ASSERT_NE(db->FindEntry(party, vemar::tblEvents), nullptr);
        EXPECT_EQ(StoredEvent(party).tagged.categoryId, home);
    }
    section->Deinit();
}

// Another user's read-only event is passed over by Delete, and the user is told how many were, in
// words that agree with the number.
TEST_F(SectionsTest, EventsDeleteTellsHowManyItPassedOver)
{
    const uint64_t ann = AddUser(u"Ann");
    const uint64_t me = AddUser(u"Bob");
    vemar::TEvent e;
    e.name = u"Ann's";
    e.date = e.secondDate = today;
    e.SetOwner(1, 0, ann);
    const uint64_t id = db->AddEvent(e);
    ASSERT_TRUE(db->LoginUser(me));
    auto section = OpenEvents();
    ui::TEventsFrame& list = *section->EventsFrame1;
    const std::vector<const TRowNode*> rows = EntryRows(list.EventsTree->Tree());
    ASSERT_EQ(rows.size(), 1u);
    Select(list.EventsTree, rows);
    SettleSections();
    std::vector<QString> told;
    ui::TMessageResponder responder([&](ui::TMessageKind, const QString& text) {
        told.push_back(text);
        return true;
    });
    QTest::mouseClick(list.BtDelete, Qt::LeftButton);
    SettleSections();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), QStringLiteral("1 of the chosen entries was not changed: it belongs to another user and is read only."));
    EXPECT_NE(db->FindEntry(id, vemar::tblEvents), nullptr);
    section->Deinit();
}

// Add and Edit on the section go through the editor; a batch priority over two occurrences of one
// series changes it once; two rows selected disable Edit and Copy.
TEST_F(SectionsTest, EventsCommandsThroughTheSection)
{
    const uint64_t gym = AddWeekly(u"Gym", today + 5); // 17 and 24 March
    db->GetViewState().periodEnd = today + 14;
    auto section = OpenEvents();
    ui::TEventsFrame& list = *section->EventsFrame1;
    uitest::WhenModalOf<ui::TFormEditEvent>([](ui::TFormEditEvent* f) {
        QCoreApplication::sendPostedEvents();
        f->EdName->setFocus();
        QTest::keyClicks(f->EdName, "Picnic");
        QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    });
    section->ExecuteCommand(1);
    SettleSections();
    EXPECT_EQ(Count(vemar::tblEvents, vemar::etEvent), 1u) << "the picnic";
    std::vector<const TRowNode*> rows = EntryRows(list.EventsTree->Tree());
    EXPECT_EQ(rows.size(), 3u);
    std::vector<const TRowNode*> occurrences;
    for (const TRowNode* r : rows)
        if (r->Row.IsOccurrence) occurrences.push_back(r);
    ASSERT_EQ(occurrences.size(), 2u);
    Select(list.EventsTree, occurrences);
    SettleSections();
    EXPECT_FALSE(list.BtEdit->isEnabled());
    EXPECT_FALSE(list.BtCopy->isEnabled());
    EXPECT_TRUE(list.BtDelete->isEnabled());
    const uint64_t stamp = db->FindEntry(gym, vemar::tblObjects)->GetStamp();
    list.BatchAction(15);
    SettleSections();
    EXPECT_GT(db->FindEntry(gym, vemar::tblObjects)->GetStamp(), stamp);
    EXPECT_EQ(db->GetUndoKind(), vemar::ukEdit);
    section->Deinit();
}

// The Scheduler starts on the scheduled transactions; "Events and tasks" switches to the scheduled
// events (the kind items disabled); Active and Stopped keep the schedules with and without a coming
// occurrence; the Actions button hides both lists' buttons.
TEST_F(SectionsTest, SchedulerShowsEitherList)
{
    AddWeekly(u"Gym", today + 5, work);
    vemar::TScheduledEvent over;
    over.name = u"Course";
    over.task = 0;
    over.schedule.kind = vemar::ScheduleRecord::kEveryNDays;
    over.schedule.stepOrDay = 7;
    over.schedule.start = today - 30;
    over.schedule.endOn = 1;
    over.schedule.end = today - 20;
    db->AddScheduledEvent(over);
    ui::TSchedulerViewFrame section(nullptr);
    section.resize(1200, 700);
    section.SetDatabase(db.get());
    section.Init();
    section.show();
    section.Activate();
    SettleSections();
    ui::TSchedulerFiltersFrame& bar = *section.SchedulerFiltersFrame1;
    EXPECT_TRUE(section.TransactionsFrame1->isVisible());
    EXPECT_FALSE(section.EventsFrame1->isVisible());
    EXPECT_TRUE(bar.BtIncomeExpense->isChecked());
    EXPECT_FALSE(bar.BtTransfers->isChecked());
    Choose(bar.BtEvents);
    EXPECT_EQ(Setting("SchedulerView_Filters", "ViewMode"), 1);
    EXPECT_FALSE(section.TransactionsFrame1->isVisible());
    EXPECT_TRUE(section.EventsFrame1->isVisible());
    EXPECT_FALSE(bar.BtIncomeExpense->isEnabled());
    Choose(bar.BtFlat);
    const platform::TRowTree& tree = section.EventsFrame1->EventsTree->Tree();
    EXPECT_EQ(Outline(tree, {}), "Tasks\nEvents\n  Gym\n  Course\n");
    Choose(bar.BtActive);
    EXPECT_EQ(Outline(tree, {}), "Tasks\nEvents\n  Gym\n");
    Choose(bar.BtStopped);
    EXPECT_EQ(Setting("SchedulerView_Filters", "FilterMode"), 2);
    EXPECT_EQ(Outline(tree, {}), "Tasks\nEvents\n  Course\n");
    section.ExecuteCommand(7); // the filter bar: the state filter rests meanwhile
    SettleSections();
    EXPECT_EQ(Outline(tree, {}), "Tasks\nEvents\n  Gym\n  Course\n");
    EXPECT_EQ(Setting("SchedulerView_Filters", "FilterMode"), 2);
    QTest::mouseClick(bar.BtActions, Qt::LeftButton);
    SettleSections();
    EXPECT_FALSE(section.EventsFrame1->ButtonsPanel->isVisible());
    Choose(bar.BtTransactions);
    EXPECT_FALSE(section.TransactionsFrame1->ButtonsPanel->isVisible());
    section.Deinit();
    EXPECT_EQ(Setting("SchedulerView_Filters", "ShowIncomeExpense"), 1);
}

// Both sections and the editor over the demo database, as a person sees them; with
// HOLLOWMERE_SCREENSHOTS set, the pictures are written there.
TEST_F(SectionsTest, OverTheDemoDatabase)
{
    const std::u16string path = dir->filePath("demo.xqd").toStdU16String();
    ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, vemar::ADate::Today()), 0);
    vemar::TDataBase demoDb;
    ASSERT_EQ(demoDb.OpenDataBase(path), 0);
    ui::FillEntryIcons();
    const QString shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
    auto checkLabels = [](QWidget* w) {
        for (QLabel* label : w->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
    };
    const vemar::ADate monthStart = vemar::ADate::Encode(vemar::ADate::Year(today), vemar::ADate::Month(today), 1);
    demoDb.GetViewState().periodStart = monthStart;
    demoDb.GetViewState().periodEnd = vemar::ADate::Encode(vemar::ADate::Year(today), vemar::ADate::Month(today) + 1, 0);
    {
        ui::TEventsViewFrame section(nullptr);
        section.resize(1280, 760);
        section.SetDatabase(&demoDb);
        section.Init();
        section.Localize();
        section.show();
        section.Activate();
        SettleSections();
        QTest::qWait(200);
        checkLabels(&section);
        if (!shots.isEmpty()) section.grab().save(QDir(shots).filePath("events-section.png"));
        section.Deinit();
    }
    {
        ui::TSchedulerViewFrame section(nullptr);
        section.resize(1280, 760);
        section.SetDatabase(&demoDb);
        section.Init();
        section.show();
        section.Activate();
        SettleSections();
        QTest::qWait(200);
        checkLabels(&section);
        if (!shots.isEmpty()) section.grab().save(QDir(shots).filePath("scheduler-transactions.png"));
        Choose(section.SchedulerFiltersFrame1->BtEvents);
        QTest::qWait(200);
        if (!shots.isEmpty()) section.grab().save(QDir(shots).filePath("scheduler-events.png"));
        section.Deinit();
    }
    Settings::GetSettings().WriteInteger("EventForm", "RightPanelVisible", 1);
    Settings::GetSettings().WriteInteger("EventForm", "WindowWidth", 900);
    Settings::GetSettings().WriteInteger("EventForm", "WindowHeight", 560);
    ui::TFormEditEvent form(nullptr, &demoDb);
    uitest::WhenModalOf<ui::TFormEditEvent>([&](ui::TFormEditEvent* f) {
        QCoreApplication::sendPostedEvents();
        QTest::mouseClick(f->SchedulePanel->Header, Qt::LeftButton);
        f->FScheduleFrame->CBType->setFocus();
        QTest::keyClick(f->FScheduleFrame->CBType, Qt::Key_Down); // weekly
        QCoreApplication::sendPostedEvents();
        QTest::qWait(200);
        checkLabels(f);
        if (!shots.isEmpty()) f->grab().save(QDir(shots).filePath("event-editor.png"));
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    EXPECT_EQ(form.ExecuteNew(false, today), 0u);
}

} // namespace
} // namespace eventstest
