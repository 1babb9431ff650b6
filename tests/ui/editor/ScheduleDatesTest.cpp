// The start and the end of a schedule, typed into the transaction editor's schedule panel as a new
// scheduled entry is added: stored as typed at any pace, or refused with the reason while OK waits
// (a text that names no day, a day's name not the day's own, an end before the start).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "EditorFixture.h"
#include "model/Clock.h"
#include "store/history/HistoryThread.h"
#include "support/ui/DateFormat.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/DateField.h"
#include "ui/common/DatePopup.h"
#include "ui/editor/BasicFieldsFrame.h"
#include "ui/editor/ScheduleFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace editortest {
namespace {

using ui::TFormTransaction;
using vemar::ADate;

// Drives the real transaction editor with simulated keys and clicks and compares what it stores
// with what was typed. In each test a handler is registered first, then ExecuteNew opens the
// editor, and the handler runs while that call is still waiting. It ends by pressing OK, which
// gives the id of the stored entry, or Cancel, which gives 0. Stored schedules are then read back
// through the fixture, and refused ones are checked by counting table rows. The helpers bring a
// new entry to a valid state, so that a disabled OK can be put down to the dates alone.
class ScheduleDatesTest : public EditorFixture {
protected:
    void TearDown() override
    {
        // History work is ended before the base class takes its fixture down, so the order of
        // these two calls matters.
        vemar::StopHistoryWork();
        EditorFixture::TearDown();
    }
    // On the open editor of a new entry: "Rent" for 700 typed into its fields.
    static void TypeRent(TFormTransaction* f)
    {
        // A fatal assertion leaves just this helper, not the test that called it, which is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE. Keys need an active window to reach
        // the focused field.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        QCoreApplication::sendPostedEvents();
        ui::TTransactionBasicSettingsFrame* basic = f->TransactionBasicSettingsFrame1;
        basic->EdDescription->setFocus();
        QTest::keyClicks(basic->EdDescription, QStringLiteral("Rent"));
        basic->EdAmount->setFocus();
        // Selecting the content makes the typed 700 replace whatever amount is there instead of
        // being added to it.
        basic->EdAmount->selectAll();
        QTest::keyClicks(basic->EdAmount, QStringLiteral("700"));
    }
    // On the open editor of a new scheduled entry: "Rent", 700, a monthly schedule.
    static void BeginMonthlyRent(TFormTransaction* f)
    {
        ASSERT_NO_FATAL_FAILURE(TypeRent(f));
        ASSERT_TRUE(f->SchedulePanel->Expanded()) << "a scheduled entry opens on its schedule";
        uitest::ChooseItem(f->FScheduleFrame->CBType, 2); // monthly
        // The schedule frame reports a chosen kind by a posted message, so pending events are
        // delivered before the start field is expected to show.
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(f->FScheduleFrame->EdBeginDate->isVisible());
    }
};

TEST_F(ScheduleDatesTest, TheStartAndEndTypedAreStored)
{
    // The typed texts deliberately differ from the format in force: under yyyy-MM-dd the end is
    // typed as "Thursday, 2026 December 31". The delay is the pause in milliseconds between keys.
    // The three cases name the same two days, so one set of expected values serves them all.
    const struct {
        const char16_t* format;
        int delay;
        const char* start;
        const char* end;
    } cases[] = {
        {u"dd.MM.yyyy", 30, "20 Nov 2025", "31.12.2026"},
        {u"dd.MM.yyyy", 60, "Thursday, 20 November 2025", "31 Dec 2026"},
        {u"yyyy-MM-dd", 20, "2025-11-20", "Thursday, 2026 December 31"},
    };
    for (const auto& c : cases) {
        // Declared before the form, so the form is destroyed while the format still applies.
        const uitest::ScopedDateFormat format(c.format);
        TFormTransaction form(nullptr, db.get());
        // Registered before ExecuteNew, because that call does not return until the editor is
        // closed. Capturing by reference works since the handler runs within the same pass of the
        // loop.
        uitest::WhenModalOf<TFormTransaction>([&](TFormTransaction* f) {
            ASSERT_NO_FATAL_FAILURE(BeginMonthlyRent(f));
            ui::TFrameSchedule* schedule = f->FScheduleFrame;
            // Nothing is selected by hand after the click, so the first key typed has to replace
            // the date already shown for the expectations below to hold.
            QTest::mouseClick(schedule->EdBeginDate, Qt::LeftButton);
            QTest::keyClicks(schedule->EdBeginDate, QString::fromLatin1(c.start), Qt::NoModifier, c.delay);
            // Sent to the window and not to the field, so that the key takes the normal route to
            // whichever widget has the focus.
            QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), schedule->EdBeginDate) << "Tab leaves the start";
            // Encode counts months from 0, so 10 is November. Leaving the field rewrites "20 Nov
            // 2025" in the long form of the date.
            EXPECT_EQ(schedule->EdBeginDate->text(), ui::DateFieldLongText(ADate::Encode(2025, 10, 20)));
            uitest::Click(schedule->CBEndDate);
            QTest::mouseClick(schedule->EdEndDate, Qt::LeftButton);
            QTest::keyClicks(schedule->EdEndDate, QString::fromLatin1(c.end), Qt::NoModifier, c.delay);
            // Checked with no Tab after the last key: a complete end must be accepted while its
            // field is still being edited.
            EXPECT_TRUE(f->LbOkReason->text().isEmpty()) << f->LbOkReason->text().toStdString();
            QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
        });
        const uint64_t id = form.ExecuteNew(true, true, 0, 0, kDay, cash);
        ASSERT_NE(id, 0u) << c.start;
        const vemar::ScheduleRecord stored = StoredScheduled(id).schedule;
        EXPECT_EQ(stored.start, ADate::Encode(2025, 10, 20)) << c.start;
        // Month 11 is December, counted from 0.
        EXPECT_EQ(stored.end, ADate::Encode(2026, 11, 31)) << c.end;
        EXPECT_EQ(stored.endOn, 1);
    }
}

// A schedule chosen for a new entry starts on the day the entry shows: the day typed into its date
// box (the date box then off, showing it), or the day it opened on (the Calendar section's). OK
// stores the rule from that day and enters nothing on another.
TEST_F(ScheduleDatesTest, AScheduleChosenStartsOnTheDayTheEntryShows)
{
    // Today is held at 18 December 2026, before the starts used below, so no occurrence is due yet
    // when OK is pressed. CivilDay counts months from 1, unlike ADate::Encode, where the same
    // month is 11.
    vemar::FixedClock clock{vemar::CivilDay{2026, 12, 18}, 17975808000000ull};
    vemar::ScopedClock pinned{clock};
    const uitest::ScopedDateFormat format(u"dd.MM.yyyy");
    // The items are weekly (1), monthly (2) and every so many days (3). The last case types
    // nothing, so its start must come from the day passed to ExecuteNew, 14 February 2027.
    const struct {
        const char* typed; // over the day it opened on; none: as opened
        ADate opened;
        int kindItem;
        ADate start;
    } cases[] = {
        {"5 Jan 2027", kDay, 1, ADate::Encode(2027, 0, 5)},
        {"05.01.2027", kDay, 2, ADate::Encode(2027, 0, 5)},
        {nullptr, ADate::Encode(2027, 1, 14), 3, ADate::Encode(2027, 1, 14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kindItem);
        const size_t transactions = db->GetTable(vemar::tblTransactions).size();
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([&c](TFormTransaction* f) {
            ASSERT_NO_FATAL_FAILURE(TypeRent(f));
            ui::TTransactionBasicSettingsFrame* basic = f->TransactionBasicSettingsFrame1;
            if (c.typed != nullptr) {
                basic->EdDate->setFocus();
                basic->EdDate->selectAll();
                QTest::keyClicks(basic->EdDate, QString::fromLatin1(c.typed), Qt::NoModifier, 10);
                // Leaves the date box before a kind is chosen, so the typed day is complete by the
                // time the schedule takes its start from it.
                QTest::keyClick(basic->EdDate, Qt::Key_Tab);
            }
            // A toolbar action is not a widget, so the button that the toolbar made for it is
            // looked up and clicked.
            QTest::mouseClick(f->TransactionType->widgetForAction(f->BtExSettings), Qt::LeftButton);
            // A click on the header would close a panel that is already open, hence the check
            // first.
            if (!f->SchedulePanel->Expanded()) QTest::mouseClick(f->SchedulePanel->Header, Qt::LeftButton);
            uitest::ChooseItem(f->FScheduleFrame->CBType, c.kindItem);
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(f->FScheduleFrame->EdBeginDate->Date(), c.start);
            EXPECT_EQ(f->FScheduleFrame->EdBeginDate->text(), ui::DateFieldLongText(c.start));
            EXPECT_FALSE(basic->EdDate->isEnabled());
            EXPECT_EQ(basic->EdDate->text(), ui::DateFieldText(c.start));
            EXPECT_TRUE(f->LbOkReason->text().isEmpty()) << f->LbOkReason->text().toStdString();
            QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
        });
        const uint64_t id = form.ExecuteNew(false, true, 0, 0, c.opened, cash);
        ASSERT_NE(id, 0u);
        const vemar::ScheduleRecord stored = StoredScheduled(id).schedule;
        EXPECT_EQ(stored.start, c.start);
        const vemar::ScheduleRecord fresh; // its end, not switched on, as far from its start
        // Moving the start must move an unused end along with it. The distance is compared with
        // that of a default record, so the test does not depend on the default dates themselves.
        EXPECT_EQ(stored.end - stored.start, fresh.end - fresh.start) << "an end not switched on keeps its distance";
        EXPECT_EQ(db->GetTable(vemar::tblTransactions).size(), transactions) << "nothing entered before the start";
    }
}

TEST_F(ScheduleDatesTest, AStartThatNamesNoDayKeepsOkDisabled)
{
    const uitest::ScopedDateFormat format(u"dd.MM.yyyy");
    const size_t before = db->GetTable(vemar::tblObjects).size();
    // Numbers and a time that are no full date, a day February does not have, and plain words.
    for (const char* typed : {"0", "12", "9:30", "31/02/2026", "", "garbage"}) {
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([&](TFormTransaction* f) {
            ASSERT_NO_FATAL_FAILURE(BeginMonthlyRent(f));
            ui::TFrameSchedule* schedule = f->FScheduleFrame;
            QTest::mouseClick(schedule->EdBeginDate, Qt::LeftButton);
            // Clears the field first, so that what remains is exactly the text from the list.
            QTest::keyClick(schedule->EdBeginDate, Qt::Key_Delete);
            QTest::keyClicks(schedule->EdBeginDate, QString::fromLatin1(typed), Qt::NoModifier, 20);
            QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
            EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled()) << typed;
            // Compares just the beginning, which must quote the typed text: for "12" the reason
            // starts with Start: "12".
            EXPECT_TRUE(f->LbOkReason->text().startsWith(QStringLiteral("Start: \"%1\"").arg(QLatin1String(typed))))
                << f->LbOkReason->text().toStdString();
            // Unlike a valid day, which is rewritten in long form, a text that cannot be read
            // stays as it is, so the user can correct it.
            EXPECT_EQ(schedule->EdBeginDate->text(), QString::fromLatin1(typed)) << "kept as typed";
            // Pressing the disabled button must leave the editor open. Cancel then closes it, as
            // ExecuteNew would otherwise keep waiting.
            QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
            EXPECT_TRUE(f->isVisible()) << typed;
            QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
        });
        EXPECT_EQ(form.ExecuteNew(true, true, 0, 0, kDay, cash), 0u) << typed;
    }
    EXPECT_EQ(db->GetTable(vemar::tblObjects).size(), before) << "nothing stored";
}

// A schedule whose end comes before its start would never occur: OK waits with the reason while the
// end applies; switched off, the end stands in no way; an end on the start itself is one occurrence
// and is stored. A day typed with another day's name waits alike, naming both.
TEST_F(ScheduleDatesTest, AnEndBeforeTheStartOrAnotherDaysNameKeepsOkDisabled)
{
    const uitest::ScopedDateFormat format(u"dd.MM.yyyy");
    // The first two ends come before the start, by months and by a single day. Friday is the right
    // name for 19 November 2027, so there the order alone is refused. In the last two the name is
    // wrong, and the short "Sun" is written out as Sunday in the reason. The texts are compared as
    // beginnings, so a case may give a shortened reason.
    const struct {
        const char* start;
        const char* end;
        const char* reason;
    } cases[] = {
        {"20 Nov 2027", "15 Mar 2027",
         "The schedule would end on 15.03.2027, before it starts on 20.11.2027. Choose an end on or after the start."},
        {"20.11.2027", "Friday, 19 November 2027", "The schedule would end on 19.11.2027, before it starts on 20.11.2027."},
        {"Monday, 20 November 2025", "31.12.2026", "Start: 20.11.2025 is a Thursday, not a Monday."},
        {"20.11.2025", "Sun 31.12.2026", "End: 31.12.2026 is a Thursday, not a Sunday."},
    };
    const size_t before = db->GetTable(vemar::tblObjects).size();
    for (const auto& c : cases) {
        TFormTransaction form(nullptr, db.get());
        uitest::WhenModalOf<TFormTransaction>([&](TFormTransaction* f) {
            ASSERT_NO_FATAL_FAILURE(BeginMonthlyRent(f));
            ui::TFrameSchedule* schedule = f->FScheduleFrame;
            QTest::mouseClick(schedule->EdBeginDate, Qt::LeftButton);
            QTest::keyClicks(schedule->EdBeginDate, QString::fromLatin1(c.start), Qt::NoModifier, 20);
            // Switches the end on, since an end that does not apply is not held against the start.
            uitest::Click(schedule->CBEndDate);
            QTest::mouseClick(schedule->EdEndDate, Qt::LeftButton);
            QTest::keyClicks(schedule->EdEndDate, QString::fromLatin1(c.end), Qt::NoModifier, 20);
            QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
            EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled()) << c.end;
            EXPECT_TRUE(f->LbOkReason->text().startsWith(QString::fromLatin1(c.reason)))
                << f->LbOkReason->text().toStdString();
            QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
            EXPECT_TRUE(f->isVisible()) << c.end;
            QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
        });
        EXPECT_EQ(form.ExecuteNew(true, true, 0, 0, kDay, cash), 0u) << c.end;
    }
    EXPECT_EQ(db->GetTable(vemar::tblObjects).size(), before) << "nothing stored";

    // One editor goes through the whole sequence: refused, accepted with the end off, refused
    // again, then corrected and stored.
    TFormTransaction form(nullptr, db.get());
    uitest::WhenModalOf<TFormTransaction>([&](TFormTransaction* f) {
        ASSERT_NO_FATAL_FAILURE(BeginMonthlyRent(f));
        ui::TFrameSchedule* schedule = f->FScheduleFrame;
        QTest::mouseClick(schedule->EdBeginDate, Qt::LeftButton);
        QTest::keyClicks(schedule->EdBeginDate, QStringLiteral("20 Nov 2027"));
        uitest::Click(schedule->CBEndDate);
        QTest::mouseClick(schedule->EdEndDate, Qt::LeftButton);
        QTest::keyClicks(schedule->EdEndDate, QStringLiteral("15 Mar 2027"));
        EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        uitest::Click(schedule->CBEndDate);
        EXPECT_TRUE(f->LbOkReason->text().isEmpty()) << "without its end: " << f->LbOkReason->text().toStdString();
        EXPECT_TRUE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        // The end typed earlier, 15 March 2027, survives being switched off, so switching it on
        // brings the refusal back without any typing.
        uitest::Click(schedule->CBEndDate);
        EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled()) << "the end back on";
        QTest::mouseClick(schedule->EdEndDate, Qt::LeftButton);
        // The same day as the start, the earliest end that is accepted.
        QTest::keyClicks(schedule->EdEndDate, QStringLiteral("20.11.2027"));
        EXPECT_TRUE(f->LbOkReason->text().isEmpty()) << f->LbOkReason->text().toStdString();
        QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    });
    const uint64_t id = form.ExecuteNew(true, true, 0, 0, kDay, cash);
    ASSERT_NE(id, 0u);
    const vemar::ScheduleRecord stored = StoredScheduled(id).schedule;
    EXPECT_EQ(stored.start, ADate::Encode(2027, 10, 20));
    EXPECT_EQ(stored.end, stored.start);
    EXPECT_EQ(stored.endOn, 1);
}

} // namespace
} // namespace editortest
