// The event and task editor through its real controls: a new task or event, a new scheduled entry,
// the access bar on scheduled events, editing plain and scheduled entries, copies, an entry that
// vanished, a store that refuses.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include "EventsFixture.h"
#include "foundation/SettingsStorage.h"
#include "support/ui/DateFormat.h"
#include "support/ui/ScheduleKinds.h"
#include "support/ui/ScreenSize.h"
#include "support/ui/ShownWhole.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/DateField.h"
#include "ui/common/DatePopup.h"
#include "ui/common/MessageBoxes.h"
#include "ui/editor/ScheduleFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/planning/EventForm.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace eventstest {
namespace {

using ui::TFormEditEvent;
using uitest::ChooseItem;
using vemar::TEvent;

class EventFormTest : public EventsFixture {
protected:
    static void Type(QWidget* w, const QString& text)
    {
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    static void ClickTool(TFormEditEvent* f, QAction* action)
    {
        QTest::mouseClick(f->TransactionType->widgetForAction(action), Qt::LeftButton);
    }
    static void ClickOk(TFormEditEvent* f)
    {
        QCoreApplication::sendPostedEvents();
        QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    }
    static void ClickCancel(TFormEditEvent* f)
    {
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    }
    uint64_t Newest(uint32_t table, uint32_t type) const
    {
        uint64_t newest = 0;
        for (const auto& [id, entry] : db->GetTable(table))
            if (entry && entry->GetType() == type) newest = std::max(newest, id);
        return newest;
    }
};

// Every kind of schedule shows whole in the event editor's panel: each control inside what the
// panel shows, the kind box with its arrow, the longest dates whole; the window widens for it and
// grows as tall as the open panel, as far as the screen lets it. So does the date of the entry.
TEST_F(EventFormTest, TheSchedulePanelShowsWholeForEveryKind)
{
    TFormEditEvent form(nullptr, db.get());
    uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(f->SchedulePanel->Expanded()) << "a scheduled entry opens on its schedule";
        uitest::ExpectEveryScheduleKindShownWhole(*f->FScheduleFrame, *f->AdvancedSettingsPanel);
        // The entry's own date, on the left.
        f->EdDate->SetDate(vemar::ADate::Encode(2028, 8, 27));
        QCoreApplication::processEvents();
        EXPECT_GE(f->EdDate->TextRoom(), f->EdDate->fontMetrics().horizontalAdvance(f->EdDate->text()))
            << f->EdDate->text().toStdString();
        ClickCancel(f);
    });
    form.ExecuteNew(true, vemar::ADate::Encode(2026, 11, 17));
}

// A kind of schedule chosen in one step (its first letter typed) shows its rows whole at once, also
// where the panel is wide enough already and only its height changes: the window grows down until
// the panels need no scrolling.
TEST_F(EventFormTest, AScheduleKindChosenInOneStepShowsWhole)
{
    Settings::GetSettings().WriteInteger("EventForm", "WindowWidth", 800);
    Settings::GetSettings().WriteInteger("EventForm", "RightPanelWidth", 400);
    Settings::GetSettings().WriteInteger("EventForm", "RightPanelVisible", 1);
    TFormEditEvent form(nullptr, db.get());
    uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
        uitest::ExpectTypedScheduleKindsShownWhole(*f);
        ClickCancel(f);
    });
    form.ExecuteNew(false, vemar::ADate::Encode(2026, 11, 17));
}

// The window grows for an open panel when it opens or changes, never back over a size the user gave
// it: dragged shorter, the editor keeps that size and its panels scroll.
TEST_F(EventFormTest, TheUsersSizeStaysBelowAnOpenPanel)
{
    const uitest::ScopedScreenSize screen(QSize(1400, 900));
    Settings::GetSettings().WriteInteger("EventForm", "WindowWidth", 1000);
    Settings::GetSettings().WriteInteger("EventForm", "WindowHeight", 860);
    TFormEditEvent form(nullptr, db.get());
    uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
        uitest::ExpectUsersSizeKeptBelowAMonthlySchedule(*f);
        ClickCancel(f);
    });
    form.ExecuteNew(true, vemar::ADate::Encode(2026, 11, 17));
}

// A new entry opens as a task in progress of medium priority; "Event" hides those rows and the event
// is stored in progress with medium priority whatever they showed.
TEST_F(EventFormTest, ANewTaskBecomesAnEvent)
{
    TFormEditEvent form(nullptr, db.get());
    uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(f->BtTask->isChecked());
        EXPECT_EQ(f->CBStatus->currentText(), "In progress");
        EXPECT_EQ(f->CBPriority->currentText(), "Medium");
        EXPECT_TRUE(f->StatusPanel->isVisible());
        ChooseItem(f->CBPriority, 4);
        ClickTool(f, f->BtEvent);
        EXPECT_FALSE(f->StatusPanel->isVisible());
        Type(f->EdName, "Concert");
        Type(f->EdComment, "Row 4");
        ClickOk(f);
    });
    const uint64_t id = form.ExecuteNew(false, today + 3);
    ASSERT_NE(id, 0u);
    const TEvent e = StoredEvent(id);
    EXPECT_EQ(e.name, u"Concert");
    EXPECT_EQ(e.comment, u"Row 4");
    EXPECT_EQ(e.task, 0);
    EXPECT_EQ(e.status, TEvent::kInProgress);
    EXPECT_EQ(e.priority, TEvent::kMedium);
    EXPECT_EQ(e.date, today + 3);
    EXPECT_EQ(e.secondDate, today + 3);
    EXPECT_EQ(db->GetUndoKind(), vemar::ukAdd);
    EXPECT_EQ(vemar::ADate::FromDouble(Settings::GetSettings().LastEntryDate), today + 3);
}

// The kinds and the side panels are reached by keys alone: Shift+Tab goes back from the name to the
// kind bar, Space chooses the event or shows the side panels, whose schedule Tab then reaches.
TEST_F(EventFormTest, TheKindsAndTheSidePanelsAreReachedByKeys)
{
    TFormEditEvent form(nullptr, db.get());
    uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
        QWindow* window = f->windowHandle();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_FALSE(f->AdvancedSettingsPanel->isVisible());
        ASSERT_EQ(f->focusWidget(), f->EdName);
        QTest::keyClicks(f->EdName, QStringLiteral("Concert"));
        ASSERT_TRUE(uitest::TabTo(f->TransactionType->widgetForAction(f->BtEvent), true));
        QTest::keyClick(window, Qt::Key_Space);
        EXPECT_TRUE(f->BtEvent->isChecked());
        EXPECT_FALSE(f->StatusPanel->isVisible());
        ASSERT_TRUE(uitest::TabTo(f->TransactionType->widgetForAction(f->BtExSettings)));
        QTest::keyClick(window, Qt::Key_Space);
        EXPECT_TRUE(f->AdvancedSettingsPanel->isVisible());
        EXPECT_TRUE(uitest::TabTo(f->SchedulePanel->Header)) << "the schedule by Tab";
        ASSERT_TRUE(uitest::TabTo(f->FrameAccessRestrictions1->BtOk));
        QTest::keyClick(window, Qt::Key_Space);
        if (f->isVisible()) f->reject();
    });
    const uint64_t id = form.ExecuteNew(false, today + 3);
    ASSERT_NE(id, 0u);
    const TEvent e = StoredEvent(id);
    EXPECT_EQ(e.name, u"Concert");
    EXPECT_EQ(e.task, 0);
}

// From the Scheduler: the right panel shows with the schedule open; "Not set" still stores a
// scheduled event. Elsewhere a chosen kind makes a scheduled event, the date off meanwhile.
TEST_F(EventFormTest, NewScheduledEntries)
{
    {
        TFormEditEvent form(nullptr, db.get());
        uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(f->AdvancedSettingsPanel->isVisible());
            EXPECT_TRUE(f->SchedulePanel->Expanded());
            EXPECT_FALSE(f->CategoriesPanel->Expanded());
            Type(f->EdName, "Water plants");
            ClickOk(f);
        });
        const uint64_t id = form.ExecuteNew(true, today);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(StoredScheduled(id).schedule.kind, vemar::ScheduleRecord::kNotSet);
        EXPECT_EQ(StoredScheduled(id).name, u"Water plants");
    }
    const size_t events = Count(vemar::tblEvents, vemar::etEvent);
    TFormEditEvent form(nullptr, db.get());
    uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
        QCoreApplication::sendPostedEvents();
        ClickTool(f, f->BtExSettings);
        QTest::mouseClick(f->SchedulePanel->Header, Qt::LeftButton);
        EXPECT_TRUE(f->EdDate->isEnabled());
        ChooseItem(f->FScheduleFrame->CBType, 1); // weekly
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(f->EdDate->isEnabled());
        EXPECT_EQ(f->SchedulePanel->Caption(), "Schedule: Weekly");
        Type(f->EdName, "Yoga");
        ClickOk(f);
    });
    const uint64_t id = form.ExecuteNew(false, today);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(StoredScheduled(id).schedule.kind, vemar::ScheduleRecord::kWeekly);
    EXPECT_EQ(Count(vemar::tblEvents, vemar::etEvent), events) << "no plain event besides";
}

// A schedule chosen for a new event starts on the day the event shows: the day typed into its date
// box, or the one it opened on (the Calendar section's day). Nothing is stored on another day.
TEST_F(EventFormTest, AScheduleChosenStartsOnTheDayTheEventShows)
{
    const uitest::ScopedDateFormat format(u"dd.MM.yyyy");
    const struct {
        const char* typed; // over the day it opened on; none: as opened
        vemar::ADate opened;
        int kindItem;
        vemar::ADate start;
    } cases[] = {
        {"5 Jan 2027", today, 1, vemar::ADate::Encode(2027, 0, 5)},
        {"Friday, 7 March 2025", today, 2, vemar::ADate::Encode(2025, 2, 7)},
        {nullptr, today + 40, 3, today + 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kindItem);
        const size_t events = Count(vemar::tblEvents, vemar::etEvent);
        TFormEditEvent form(nullptr, db.get());
        uitest::WhenModalOf<TFormEditEvent>([&c](TFormEditEvent* f) {
            QCoreApplication::sendPostedEvents();
            Type(f->EdName, "Yoga");
            if (c.typed != nullptr) {
                f->EdDate->setFocus();
                f->EdDate->selectAll();
                QTest::keyClicks(f->EdDate, QString::fromLatin1(c.typed), Qt::NoModifier, 10);
                QTest::keyClick(f->EdDate, Qt::Key_Tab);
            }
            ClickTool(f, f->BtExSettings);
            QTest::mouseClick(f->SchedulePanel->Header, Qt::LeftButton);
            ChooseItem(f->FScheduleFrame->CBType, c.kindItem);
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(f->FScheduleFrame->EdBeginDate->Date(), c.start);
            EXPECT_EQ(f->FScheduleFrame->EdBeginDate->text(), ui::DateFieldLongText(c.start));
            EXPECT_EQ(f->EdDate->Date(), c.start) << "the day the event shows";
            ClickOk(f);
        });
        const uint64_t id = form.ExecuteNew(false, c.opened);
        ASSERT_NE(id, 0u);
        const vemar::ScheduleRecord stored = StoredScheduled(id).schedule;
        EXPECT_EQ(stored.start, c.start);
        const vemar::ScheduleRecord fresh; // its end, not switched on, as far from its start
        EXPECT_EQ(stored.end - stored.start, fresh.end - fresh.start) << "an end not switched on keeps its distance";
        EXPECT_EQ(Count(vemar::tblEvents, vemar::etEvent), events) << "no plain event besides";
    }
}

// The access bar's choices reach a scheduled event as they reach a plain one.
TEST_F(EventFormTest, AccessChoicesReachScheduledEvents)
{
    for (bool scheduled : {false, true}) {
        SCOPED_TRACE(scheduled);
        TFormEditEvent form(nullptr, db.get());
        uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
            QCoreApplication::sendPostedEvents();
            Type(f->EdName, "Private");
            f->FrameAccessRestrictions1->BtHidden->trigger();
            f->FrameAccessRestrictions1->BtReadOnly->trigger();
            ClickOk(f);
        });
        const uint64_t id = form.ExecuteNew(scheduled, today);
        ASSERT_NE(id, 0u);
        const vemar::TBaseEntry* stored = db->FindEntry(id, scheduled ? vemar::tblObjects : vemar::tblEvents);
        ASSERT_NE(stored, nullptr);
        EXPECT_TRUE(stored->IsHidden());
        EXPECT_TRUE(stored->IsReadOnly());
    }
}

// A plain event is edited without a schedule panel; a scheduled one without its date, and the
// whole series is stored, its texts rewritten in place.
TEST_F(EventFormTest, EditingPlainAndScheduledEntries)
{
    const uint64_t party = AddEvent(u"Party", {.day = today, .task = false, .category = home});
    {
        TFormEditEvent form(nullptr, db.get());
        uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(f->SchedulePanel->isHidden());
            EXPECT_TRUE(f->BtEvent->isChecked());
            EXPECT_EQ(f->EdName->text(), "Party");
            f->EdName->selectAll();
            Type(f->EdName, "Big party");
            ClickOk(f);
        });
        EXPECT_EQ(form.ExecuteEdit(false, party), party);
        EXPECT_EQ(StoredEvent(party).name, u"Big party");
        EXPECT_EQ(StoredEvent(party).tagged.categoryId, home);
        EXPECT_EQ(db->GetUndoKind(), vemar::ukEdit);
    }
    const uint64_t gym = AddWeekly(u"Gym", today + 5, work);
    const size_t texts = db->GetTable(vemar::tblStrings).size();
    TFormEditEvent form(nullptr, db.get());
    uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(f->EdDate->isHidden());
        EXPECT_EQ(f->SchedulePanel->Caption(), "Schedule: Weekly");
        f->EdName->selectAll();
        Type(f->EdName, "Gym class");
        ClickOk(f);
    });
    EXPECT_EQ(form.ExecuteEdit(true, gym), gym);
    EXPECT_EQ(StoredScheduled(gym).name, u"Gym class");
    EXPECT_EQ(StoredScheduled(gym).schedule.kind, vemar::ScheduleRecord::kWeekly);
    EXPECT_EQ(db->GetTable(vemar::tblStrings).size(), texts) << "the old texts are rewritten, none left behind";
}

// A copy of a scheduled event starts plain ("Not set") and is stored as a plain event of its own; a
// copy without a source takes only the classification it was given.
TEST_F(EventFormTest, CopiesStartPlain)
{
    const uint64_t gym = AddWeekly(u"Gym", today + 5, work);
    {
        TFormEditEvent form(nullptr, db.get());
        uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(f->FScheduleFrame->CBType->currentIndex(), 0);
            EXPECT_EQ(f->EdName->text(), "Gym");
            ClickOk(f);
        });
        const uint64_t id = form.ExecuteCopy(true, gym, today + 1, 0, 0, 0, 0);
        ASSERT_NE(id, 0u);
        const TEvent copy = StoredEvent(id);
        EXPECT_EQ(copy.name, u"Gym");
        EXPECT_EQ(copy.date, today + 1);
        EXPECT_EQ(copy.tagged.categoryId, work);
        EXPECT_EQ(StoredScheduled(gym).name, u"Gym") << "the source keeps its texts";
    }
    TFormEditEvent form(nullptr, db.get());
    uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
        QCoreApplication::sendPostedEvents();
        Type(f->EdName, "Call");
        ClickOk(f);
    });
    const uint64_t id = form.ExecuteCopy(false, 0, today, 0, 0, alice, 0);
    ASSERT_NE(id, 0u);
    const TEvent e = StoredEvent(id);
    EXPECT_EQ(e.tagged.payeeId, alice);
    EXPECT_EQ(e.tagged.categoryId, 0u);
    EXPECT_EQ(e.tagged.projectId, 0u);
}

// An entry that vanished is reported and nothing is stored: before the editor opens, and while it
// is open.
TEST_F(EventFormTest, AVanishedEntryIsReportedAndNothingStored)
{
    std::vector<QString> messages;
    ui::TMessageResponder responder([&messages](ui::TMessageKind, const QString& text) {
        messages.push_back(text);
        return false;
    });
    {
        TFormEditEvent form(nullptr, db.get());
        EXPECT_EQ(form.ExecuteEdit(false, 424242), 0u);
        EXPECT_EQ(form.Result().outcome, ui::TEditorOutcome::Gone);
        EXPECT_EQ(messages.size(), 1u);
    }
    const uint64_t party = AddEvent(u"Party", {.day = today, .task = false});
    const size_t before = Count(vemar::tblEvents, vemar::etEvent);
    TFormEditEvent form(nullptr, db.get());
    uitest::WhenModalOf<TFormEditEvent>([this, party](TFormEditEvent* f) {
        QCoreApplication::sendPostedEvents();
        db->DeleteEntry(vemar::tblEvents, party); // another copy deleted it meanwhile
        ClickOk(f);
    });
    EXPECT_EQ(form.ExecuteEdit(false, party), 0u);
    EXPECT_EQ(form.Result().outcome, ui::TEditorOutcome::Gone);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(Count(vemar::tblEvents, vemar::etEvent), before - 1) << "no blank event stored in its place";
}

// A store the database refuses is told, and the undo history keeps no empty step.
TEST_F(EventFormTest, ARefusedStoreIsTold)
{
    const uint64_t ann = AddUser(u"Ann");
    const uint64_t bob = AddUser(u"Bob");
    TEvent e;
    e.name = u"Ann's";
    e.date = e.secondDate = today;
    e.SetOwner(1, 0, ann);
    const uint64_t id = db->AddEvent(e);
    ASSERT_TRUE(db->LoginUser(bob));
    db->ClearUndoHistory();
    ui::TEventEditorSession session(*db);
    ASSERT_TRUE(session.BeginEdit(false, id));
    session.Event().name = u"Bob's";
    const ui::TEditorResult result = session.Commit();
    EXPECT_EQ(result.outcome, ui::TEditorOutcome::Refused);
    EXPECT_EQ(result.id, 0u);
    EXPECT_EQ(StoredEvent(id).name, u"Ann's");
    EXPECT_EQ(db->GetUndoKind(), 0u);
}

// The event's date takes a day typed over it at any pace: reached by Tab from the title and typed,
// or all of it selected and typed over with the day's name, under the user's date format. The event
// is stored on the day typed; a text that names no day keeps OK disabled, with the reason.
TEST_F(EventFormTest, TheDateTypedIsTheDateStored)
{
    const uint64_t party = AddEvent(u"Party", {.day = today, .task = false});
    const struct {
        const char16_t* format;
        bool edit;  // the party, its date selected with Ctrl+A; else a new event, its date reached by Tab
        int delay;
        const char* typed;
        vemar::ADate day;
    } cases[] = {
        {u"dd.MM.yyyy", false, 30, "20 Dec 2026", vemar::ADate::Encode(2026, 11, 20)},
        {u"dd.MM.yyyy", true, 30, "Tuesday, 20 October 2026", vemar::ADate::Encode(2026, 9, 20)},
        {u"yyyy-MM-dd", false, 60, "2026-12-21", vemar::ADate::Encode(2026, 11, 21)},
        {u"M/d/yyyy", true, 20, "Dec 22, 2026", vemar::ADate::Encode(2026, 11, 22)},
    };
    for (const auto& c : cases) {
        const uitest::ScopedDateFormat format(c.format);
        TFormEditEvent form(nullptr, db.get());
        uitest::WhenModalOf<TFormEditEvent>([&](TFormEditEvent* f) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            if (c.edit) {
                QTest::mouseClick(f->EdDate, Qt::LeftButton);
                QTest::keyClick(f->EdDate, Qt::Key_End);
                QTest::keyClick(f->EdDate, Qt::Key_A, Qt::ControlModifier);
            } else {
                QTest::keyClicks(f->EdName, QStringLiteral("Dentist"), Qt::NoModifier, c.delay);
                QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), f->EdDate) << "Tab goes from the title to the date";
            }
            QTest::keyClicks(f->EdDate, QString::fromLatin1(c.typed), Qt::NoModifier, c.delay);
            QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), f->EdDate) << "Tab leaves the date";
            EXPECT_EQ(f->EdDate->text(), ui::DateFieldLongText(c.day)) << c.typed;
            ClickOk(f);
        });
        const uint64_t id = c.edit ? form.ExecuteEdit(false, party) : form.ExecuteNew(false, today);
        ASSERT_NE(id, 0u) << c.typed;
        EXPECT_EQ(StoredEvent(id).date, c.day) << c.typed;
        EXPECT_EQ(StoredEvent(id).name, c.edit ? u"Party" : u"Dentist");
    }

    const size_t before = Count(vemar::tblEvents, vemar::etEvent);
    const uitest::ScopedDateFormat format(u"dd.MM.yyyy");
    TFormEditEvent form(nullptr, db.get());
    uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        Type(f->EdName, "Dentist");
        QTest::mouseClick(f->EdDate, Qt::LeftButton);
        QTest::keyClicks(f->EdDate, QStringLiteral("31/02/2026"));
        EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        EXPECT_TRUE(f->LbOkReason->text().startsWith(QStringLiteral("Date: \"31/02/2026\"")))
            << f->LbOkReason->text().toStdString();
        QTest::keyClick(f->EdDate, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        ClickCancel(f);
    });
    EXPECT_EQ(form.ExecuteNew(false, today), 0u);
    EXPECT_EQ(Count(vemar::tblEvents, vemar::etEvent), before);
}

// A scheduled event whose end comes before its start would never occur: OK waits with the reason
// until the end is on or after the start, or no longer applies.
TEST_F(EventFormTest, AScheduleEndingBeforeItsStartKeepsOkDisabled)
{
    const uitest::ScopedDateFormat format(u"dd.MM.yyyy");
    TFormEditEvent form(nullptr, db.get());
    uitest::WhenModalOf<TFormEditEvent>([](TFormEditEvent* f) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        QCoreApplication::sendPostedEvents();
        Type(f->EdName, "Swimming");
        ChooseItem(f->FScheduleFrame->CBType, 1); // weekly
        QCoreApplication::sendPostedEvents();
        ui::TFrameSchedule* schedule = f->FScheduleFrame;
        QTest::mouseClick(schedule->EdBeginDate, Qt::LeftButton);
        QTest::keyClicks(schedule->EdBeginDate, QStringLiteral("20 Nov 2027"), Qt::NoModifier, 20);
        if (!schedule->CBEndDate->isChecked()) uitest::Click(schedule->CBEndDate);
        QTest::mouseClick(schedule->EdEndDate, Qt::LeftButton);
        QTest::keyClicks(schedule->EdEndDate, QStringLiteral("15 Mar 2027"), Qt::NoModifier, 20);
        QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
        EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        EXPECT_EQ(f->LbOkReason->text(), QStringLiteral("The schedule would end on 15.03.2027, before it starts on "
                                                         "20.11.2027. Choose an end on or after the start."));
        ClickOk(f);
        EXPECT_TRUE(f->isVisible());
        uitest::Click(schedule->CBEndDate);
        EXPECT_TRUE(f->FrameAccessRestrictions1->BtOk->isEnabled()) << f->LbOkReason->text().toStdString();
        uitest::Click(schedule->CBEndDate);
        EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        QTest::mouseClick(schedule->EdEndDate, Qt::LeftButton);
        QTest::keyClicks(schedule->EdEndDate, QStringLiteral("4 Dec 2027"), Qt::NoModifier, 20);
        EXPECT_TRUE(f->LbOkReason->text().isEmpty()) << f->LbOkReason->text().toStdString();
        ClickOk(f);
    });
    const uint64_t id = form.ExecuteNew(true, today);
    ASSERT_NE(id, 0u);
    const vemar::ScheduleRecord stored = StoredScheduled(id).schedule;
    EXPECT_EQ(stored.start, vemar::ADate::Encode(2027, 10, 20));
    EXPECT_EQ(stored.end, vemar::ADate::Encode(2027, 11, 4));
    EXPECT_EQ(stored.endOn, 1);
}

} // namespace
} // namespace eventstest
