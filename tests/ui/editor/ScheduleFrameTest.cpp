// The recurrence frame through its real controls: every kind loaded and read back, values brought
// into range, kinds switched back and forth, the parity hint around a year's end (against the
// recurrence engine), what it tells its host, and its height.
#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QSpinBox>
#include <QTest>

#include "model/Clock.h"
#include "platform/PostedMessage.h"
#include "store/schedules/Recurrence.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/DateField.h"
#include "ui/editor/ScheduleFrame.h"

namespace {

using ui::TFrameSchedule;
using vemar::ADate;
using vemar::ScheduleRecord;

ADate D(int y, int m, int d) { return ADate::Encode(static_cast<uint32_t>(y), static_cast<uint32_t>(m - 1), static_cast<uint32_t>(d)); }

// Counts the messages a frame posts to its host.
class Host : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (const platform::TMessage* m = platform::TakeMessage(e)) {
            ids.push_back(m->id);
            return true;
        }
        return QObject::event(e);
    }
    std::vector<int> Take()
    {
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(ids, {});
    }
    std::vector<int> ids;
};

class ScheduleFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::EnsureApplication();
        frame = std::make_unique<TFrameSchedule>();
        frame->Init(&host);
        frame->resize(400, 500);
        frame->show();
        host.Take();
    }
    // Picks a kind item as a user does, with the keyboard.
    void ChooseKind(int item)
    {
        frame->CBType->setFocus();
        QTest::keyClick(frame->CBType, Qt::Key_Home);
        for (int i = 0; i < item; ++i) QTest::keyClick(frame->CBType, Qt::Key_Down);
        ASSERT_EQ(frame->CBType->currentIndex(), item);
    }
    void Toggle(int row)
    {
        QListWidgetItem* item = frame->CheckBoxList->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    ScheduleRecord Read()
    {
        ScheduleRecord r;
        frame->ReadSchedule(r);
        return r;
    }
    std::vector<bool> Checks() const
    {
        std::vector<bool> c;
        for (int i = 0; i < frame->CheckBoxList->count(); ++i)
            c.push_back(frame->CheckBoxList->item(i)->checkState() == Qt::Checked);
        return c;
    }

    vemar::FixedClock clock{vemar::CivilDay{2025, 3, 10}, 17415936000000ull};
    vemar::ScopedClock pinned{clock};
    Host host;
    std::unique_ptr<TFrameSchedule> frame;
};

ScheduleRecord Rule(uint8_t kind, uint16_t day)
{
    ScheduleRecord r;
    r.kind = kind;
    r.stepOrDay = day;
    r.start = D(2025, 1, 15);
    r.end = D(2026, 6, 30);
    return r;
}

// Every kind: what shows, and that the read-back returns the record as it came in.
TEST_F(ScheduleFrameTest, EveryKindLoadsAndReadsBackUnchanged)
{
    struct Case {
        const char* name;
        ScheduleRecord rule;
        int item;          // the kind box's item
        QString shows;     // the visible parts: k kind box, i interval, d day of month, w week mode,
                           // h parity hint, l check list, a virtual box and dates
        std::vector<bool> checks;
    };
    ScheduleRecord notSet = Rule(ScheduleRecord::kNotSet, 5);
    notSet.weekdays = {1, 0, 1, 0, 1, 0, 0};
    notSet.weekMode = 2;
    ScheduleRecord regular = Rule(ScheduleRecord::kEveryNDays, 14);
    regular.endOn = 1;
    ScheduleRecord weekly = Rule(ScheduleRecord::kWeekly, 0);
    weekly.weekdays = {1, 0, 0, 1, 0, 0, 0};
    weekly.weekMode = ScheduleRecord::kEvenWeeks;
    weekly.noEntries = 1;
    ScheduleRecord everyWeek = Rule(ScheduleRecord::kWeekly, 0);
    ScheduleRecord monthly = Rule(ScheduleRecord::kMonthly, ScheduleRecord::kLastDay);
    monthly.months = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    ScheduleRecord yearly = Rule(ScheduleRecord::kMonthly, 29);
    yearly.months = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ScheduleRecord penultimate = Rule(ScheduleRecord::kMonthly, ScheduleRecord::kDayBeforeLast);
    const std::vector<bool> all12(12, true);
    const std::vector<Case> cases = {
        {"not set", notSet, 0, "k", {}},
        {"every 14 days", regular, 3, "kia", {}},
        {"even weeks", weekly, 1, "kwhla", {true, false, false, true, false, false, false}},
        {"every week", everyWeek, 1, "kwla", std::vector<bool>(7, true)},
        {"monthly, last day", monthly, 2, "kdla", {true, false, false, false, false, false, true, false, false, false, false, false}},
        {"yearly, 29 February", yearly, 2, "kdla", {false, true, false, false, false, false, false, false, false, false, false, false}},
        {"monthly, penultimate", penultimate, 2, "kdla", all12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->LoadSchedule(c.rule);
        EXPECT_EQ(host.Take(), std::vector<int>{1034});
        EXPECT_EQ(frame->CBType->currentIndex(), c.item);
        QString shows = QStringLiteral("k");
        if (frame->EdEveryDay->isVisible()) shows += u'i';
        if (frame->CBDayOfMonth->isVisible()) shows += u'd';
        if (frame->CBEveryWeek->isVisible()) shows += u'w';
        if (frame->LbCurrentWeek->isVisible()) shows += u'h';
        if (frame->CheckBoxList->isVisible()) shows += u'l';
        if (frame->ActivityPanel->isVisible() && frame->GhostPanel->isVisible()) shows += u'a';
        EXPECT_EQ(shows, c.shows);
        if (frame->CheckBoxList->isVisible()) {
            EXPECT_EQ(Checks(), c.checks);
        }
        EXPECT_EQ(Read(), c.rule);
    }
    frame->LoadSchedule(monthly);
    EXPECT_EQ(frame->CBDayOfMonth->currentText(), "Last");
    frame->LoadSchedule(penultimate);
    EXPECT_EQ(frame->CBDayOfMonth->currentText(), "Penultimate");
    frame->LoadSchedule(regular);
    EXPECT_EQ(frame->EdEveryDay->value(), 14);
    EXPECT_TRUE(frame->CBEndDate->isChecked());
    EXPECT_EQ(frame->EdBeginDate->Date(), vemar::ADate::Encode(2025, 0, 15));
}

// Values the controls cannot show are brought into range on loading, and read back so.
TEST_F(ScheduleFrameTest, ValuesOutOfRangeAreBroughtIntoRange)
{
    struct Case {
        const char* name;
        ScheduleRecord rule;
        QString shown;
        uint16_t readDay;
        uint8_t readWeekMode;
    };
    ScheduleRecord oddMode = Rule(ScheduleRecord::kWeekly, 0);
    oddMode.weekMode = 9;
    const std::vector<Case> cases = {
        {"monthly day 0", Rule(ScheduleRecord::kMonthly, 0), "1", 1, 0},
        {"monthly day 40", Rule(ScheduleRecord::kMonthly, 40), "Penultimate", 33, 0},
        {"interval 0", Rule(ScheduleRecord::kEveryNDays, 0), "1", 1, 0},
        {"interval 65535", Rule(ScheduleRecord::kEveryNDays, 65535), "10000", 10000, 0},
        {"week mode 9", oddMode, "Every even week", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->LoadSchedule(c.rule);
        const QString shown = c.rule.kind == ScheduleRecord::kMonthly ? frame->CBDayOfMonth->currentText()
                              : c.rule.kind == ScheduleRecord::kWeekly ? frame->CBEveryWeek->currentText()
                                                                       : frame->EdEveryDay->text();
        EXPECT_EQ(shown, c.shown);
        const ScheduleRecord r = Read();
        EXPECT_EQ(r.stepOrDay, c.readDay);
        EXPECT_EQ(r.weekMode, c.readWeekMode);
    }
    // A kind the box does not offer keeps its kind and shows only the virtual box and the dates.
    frame->LoadSchedule(Rule(5, 3));
    EXPECT_TRUE(frame->ActivityPanel->isVisible());
    EXPECT_FALSE(frame->CheckBoxList->isVisible());
    EXPECT_EQ(Read().kind, 5);
}

// An interval of 0 or below never gets out of the frame: the box takes 1..10000 only, and the
// read-back holds any text within that range.
TEST_F(ScheduleFrameTest, IntervalStaysWithinOneToTenThousand)
{
    ChooseKind(3);
    EXPECT_EQ(frame->EdEveryDay->minimum(), 1);
    EXPECT_EQ(frame->EdEveryDay->maximum(), 10000);
    EXPECT_EQ(Read().stepOrDay, 1) << "Regular on a new rule reads back as every day";
    for (const char* typed : {"0", "-5", "99999"}) {
        SCOPED_TRACE(typed);
        frame->EdEveryDay->setFocus();
        frame->EdEveryDay->selectAll();
        QTest::keyClicks(frame->EdEveryDay, QString::fromLatin1(typed));
        QTest::keyClick(frame->EdEveryDay, Qt::Key_Tab);
        const int day = Read().stepOrDay;
        EXPECT_GE(day, 1);
        EXPECT_LE(day, 10000);
    }
    struct Case {
        const char* text;
        int interval;
    };
    for (const Case& c : std::vector<Case>{{"7", 7}, {" 30 ", 30}, {"0", 1}, {"-3", 1}, {"abc", 1}, {"", 1},
                                           {"10000", 10000}, {"20000", 10000}, {"99999999999", 10000}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui::ParseScheduleInterval(QString::fromLatin1(c.text)), c.interval);
    }
}

// Switching weekly -> monthly -> weekly keeps what was checked in each; a rule that was not set
// offers every weekday, every month and day 1.
TEST_F(ScheduleFrameTest, SwitchingKindsKeepsTheFlagsOfEach)
{
    ChooseKind(1);
    EXPECT_EQ(Checks(), std::vector<bool>(7, true));
    EXPECT_EQ(frame->CBEveryWeek->currentIndex(), 0);
    EXPECT_EQ(host.Take(), std::vector<int>{1034});
    Toggle(0); // Monday off
    ChooseKind(2);
    EXPECT_EQ(Checks(), std::vector<bool>(12, true));
    EXPECT_EQ(frame->CBDayOfMonth->currentText(), "1");
    Toggle(2); // March off
    ChooseKind(1);
    EXPECT_FALSE(Checks()[0]);
    const ScheduleRecord weekly = Read();
    EXPECT_EQ(weekly.kind, ScheduleRecord::kWeekly);
    EXPECT_EQ(weekly.weekdays[0], 0);
    EXPECT_EQ(weekly.months[2], 0) << "the month clicked in between stays as clicked";
    ChooseKind(0);
    EXPECT_FALSE(frame->ActivityPanel->isVisible());
    const ScheduleRecord none = Read();
    EXPECT_EQ(none.kind, 0);
    EXPECT_EQ(none.weekdays, weekly.weekdays) << "a rule that is not set keeps the other kinds' fields";
}

// The weekly list names the days Monday to Sunday and the monthly list the months, each written
// as English writes it (without a language file the English texts show).
TEST_F(ScheduleFrameTest, TheListsNameTheDaysAndMonthsInFull)
{
    const QLocale english(QLocale::English);
    struct Case {
        int kind;
        int count;
        std::function<QString(int)> name;
    };
    const Case cases[] = {{1, 7, [&](int i) { return english.dayName(i + 1, QLocale::LongFormat); }},
                          {2, 12, [&](int i) { return english.monthName(i + 1, QLocale::LongFormat); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ChooseKind(c.kind);
        ASSERT_EQ(frame->CheckBoxList->count(), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(frame->CheckBoxList->item(i)->text(), c.name(i));
    }
}

// Only a load and the kind box tell the host; the week mode, the flags, the dates and the virtual
// box do not. The hint follows the week mode.
TEST_F(ScheduleFrameTest, TellsTheHostOnlyOfLoadsAndKinds)
{
    ChooseKind(1);
    host.Take();
    frame->CBEveryWeek->setFocus();
    QTest::keyClick(frame->CBEveryWeek, Qt::Key_Down);
    EXPECT_TRUE(frame->LbCurrentWeek->isVisible());
    QTest::keyClick(frame->CBEveryWeek, Qt::Key_Home);
    EXPECT_FALSE(frame->LbCurrentWeek->isVisible());
    Toggle(3);
    uitest::Click(frame->CBGhost);
    uitest::Click(frame->CBEndDate);
    frame->EdBeginDate->SetDate(vemar::ADate::Encode(2025, 4, 1));
    EXPECT_TRUE(host.Take().empty());
    const ScheduleRecord r = Read();
    EXPECT_EQ(r.noEntries, 1);
    EXPECT_EQ(r.endOn, 1);
    EXPECT_EQ(r.start, D(2025, 5, 1));
    // The end date is read back even while it does not apply.
    uitest::Click(frame->CBEndDate);
    frame->EdEndDate->SetDate(vemar::ADate::Encode(2025, 8, 9));
    EXPECT_EQ(Read().end, D(2025, 9, 9));
    EXPECT_EQ(Read().endOn, 0);
}

// The hint names the parity of today's week as the engine counts weeks: restarting at 1 January, so
// that a year can end on an even week and the next begin on an odd one.
TEST_F(ScheduleFrameTest, WeekParityAtAYearsEndAgreesWithTheEngine)
{
    struct Case {
        vemar::CivilDay day;
        bool odd;
    };
    const std::vector<Case> cases = {
        {{2012, 12, 30}, true},  // Sunday of week 53
        {{2012, 12, 31}, false}, // Monday: week 54
        {{2013, 1, 1}, true},    // week 1 again
        {{2013, 1, 6}, true},    // Sunday of week 1
        {{2013, 1, 7}, false},   // week 2
        {{2024, 12, 31}, true},  // week 53
        {{2025, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day.year << '-' << c.day.month << '-' << c.day.day);
        clock.SetToday(c.day);
        TFrameSchedule fresh;
        fresh.Init(&host);
        EXPECT_EQ(fresh.LbCurrentWeek->text(), c.odd ? "Current week is odd" : "Current week is even");
        // An "every odd week" rule on every weekday recurs on that day exactly when the hint says odd.
        ScheduleRecord oddWeeks = Rule(ScheduleRecord::kWeekly, 0);
        oddWeeks.weekMode = ScheduleRecord::kOddWeeks;
        oddWeeks.start = ADate::Today();
        EXPECT_EQ(vemar::FirstOccurrence(oddWeeks, ADate::Today()) == ADate::Today(), c.odd);
    }
    host.Take();
}

// The height the frame asks for shows every part of the kind, the check list whole.
TEST_F(ScheduleFrameTest, PreferredHeightShowsEveryPart)
{
    int previous = 0;
    for (int item : {0, 3, 1, 2}) {
        SCOPED_TRACE(item);
        ChooseKind(item);
        if (item == 1) {
            frame->CBEveryWeek->setCurrentIndex(1); // with the parity hint
        }
        const int height = frame->GetPreferredHeight();
        EXPECT_GT(height, previous);
        previous = height;
        frame->AdjustCheckListHeight();
        frame->resize(400, height);
        QCoreApplication::processEvents();
        for (QWidget* part : {static_cast<QWidget*>(frame->CBType), static_cast<QWidget*>(frame->CheckBoxList),
                              frame->GhostPanel, frame->ActivityPanel}) {
            if (!part->isVisible()) continue;
            EXPECT_LE(part->geometry().bottom(), height) << part->objectName().toStdString();
        }
        if (frame->CheckBoxList->isVisible()) {
            const int rows = frame->CheckBoxList->count();
            EXPECT_GE(frame->CheckBoxList->viewport()->height(),
                      rows * frame->CheckBoxList->visualItemRect(frame->CheckBoxList->item(0)).height());
        }
    }
}

} // namespace
