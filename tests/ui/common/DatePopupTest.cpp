// The date of a date field: the day clicked in the dropped-down calendar (the calendar counts months
// from 1, the store from 0), the text of a day read back, and the field's long form read back as its
// day under every date format.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/core/DateText.h"
#include "model/Clock.h"
#include "support/ui/DateFormat.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/DatePopup.h"

namespace {

using vemar::ADate;

TEST(DatePopup, TheDayClickedIsTheDayTaken)
{
    uitest::EnsureApplication();
    QToolButton anchor;
    anchor.show();
    ADate date = ADate::Encode(2024, 2, 15); // 15 March 2024
    QDate shown;
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        auto* calendar = popup->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        shown = calendar->selectedDate();
        Q_EMIT calendar->clicked(QDate(2024, 3, 5));
    });
    EXPECT_TRUE(ui::PickDate(&anchor, date));
    EXPECT_EQ(shown, QDate(2024, 3, 15));
    EXPECT_EQ(date, ADate::Encode(2024, 2, 5)) << "5 March, not 5 April";

    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    EXPECT_FALSE(ui::PickDate(&anchor, date));
    EXPECT_EQ(date, ADate::Encode(2024, 2, 5));
}

// The calendar moves the day only within the years a date box can name: the arrows stop on 1 Jan 0001
// and 31 Dec 9999 (Left there took a day of some year past two million), and a day from a file
// beyond them opens on the nearer end, so that the day taken is one the box can write and read back.
TEST(DatePopup, TheCalendarStaysWithinTheYearsABoxCanName)
{
    uitest::EnsureApplication();
    QToolButton anchor;
    anchor.show();
    const ADate first = ADate::Encode(1, 0, 1), last = ADate::Encode(9999, 11, 31);
    const struct {
        const char* what;
        ADate opened;
        Qt::Key key;
        ADate taken;
    } cases[] = {
        {"Left on the first day", first, Qt::Key_Left, first},
        {"Up near the first day", first + 3, Qt::Key_Up, first},
        {"Right on the last day", last, Qt::Key_Right, last},
        {"Down near the last day", last - 3, Qt::Key_Down, last},
        {"a day of a file past the last year", ADate(std::numeric_limits<int32_t>::max()), Qt::Key_Right, last},
        {"a day of a file before the first year", ADate(std::numeric_limits<int32_t>::min()), Qt::Key_Left, first},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ADate date = c.opened;
        QTimer::singleShot(0, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            auto* calendar = popup->findChild<QCalendarWidget*>();
            ASSERT_NE(calendar, nullptr);
            // (To its day grid, which has the keys.)
            QWidget* keys = calendar->focusWidget() != nullptr ? calendar->focusWidget() : calendar;
            QTest::keyClick(keys, c.key);
            QTest::keyClick(keys, Qt::Key_Return);
            if (QWidget* open = QApplication::activePopupWidget()) open->close();
        });
        EXPECT_TRUE(ui::PickDate(&anchor, date));
        EXPECT_EQ(date, c.taken) << ADate::Year(date) << "-" << ADate::Month(date) + 1 << "-" << ADate::Day(date);
    }
}

// A day reads back from its text; a time alone or a bare number names no day, and the reason says
// so naming the box.
TEST(DatePopup, ADayReadsBackFromItsText)
{
    const ADate day = ADate::Encode(2024, 11, 31);
    EXPECT_EQ(ui::ReadDateField(ui::DateFieldText(day)), day);
    EXPECT_TRUE(ui::DateFieldReason(QStringLiteral("Date:"), ui::DateFieldText(day)).isEmpty());
    for (const char* text : {"no date", "0", "10", "12", "10:30", ""}) {
        EXPECT_FALSE(ui::ReadDateField(QString::fromLatin1(text)).has_value()) << text;
        const QString reason = ui::DateFieldReason(QStringLiteral("Date:"), QString::fromLatin1(text));
        EXPECT_TRUE(reason.startsWith(QStringLiteral("Date: \"%1\"").arg(QLatin1String(text)))) << reason.toStdString();
    }
}

// The long form ("Thursday, 20 November 2025", the order of the user's format) is what the field
// shows and reads back when it is left: under every date format, a format's own or one a user typed,
// it is that long form (not the short one it falls back to) and the field's reader takes it back as
// the day, from the first year a date can name to the last.
TEST(DatePopup, TheLongFormReadsBackAsItsDayInEveryFormat)
{
    const vemar::FixedClock clock{vemar::CivilDay{2025, 3, 12}, 17417664000000ull};
    const vemar::ScopedClock pinned{clock};
    uitest::ScopedDateFormat format{u"dd.MM.yyyy"};
    std::vector<ADate> days = {ADate::Encode(1, 0, 1),    ADate::Encode(9999, 11, 31), ADate::Encode(2024, 1, 29),
                               ADate::Encode(50, 6, 4),   ADate::Encode(1899, 11, 30), ADate::Encode(2025, 10, 20)};
    std::mt19937 random(7919);
    for (int i = 0; i < 60; ++i)
        days.push_back(ADate::Encode(static_cast<uint32_t>(std::uniform_int_distribution<int>(1, 9999)(random)),
                                     static_cast<uint32_t>(std::uniform_int_distribution<int>(0, 11)(random)),
                                     static_cast<uint32_t>(std::uniform_int_distribution<int>(1, 28)(random))));
    const std::u16string formats[] = {u"dd/MM/yy",   u"MM/dd/yy",  u"dd.MM.yyyy",  u"d/M/yy",      u"d-MMM-yyyy",
                                      u"yyyy-MM-dd", u"yy.MM.dd",  u"M/d/yyyy",    u"dd MMMM yyyy", u"MMM d, yyyy",
                                      u"yyyy/MMM/dd", u"DD.MM.YYYY"};
    for (const std::u16string& f : formats) {
        uitest::ScopedDateFormat::Use(f);
        for (const ADate day : days) {
            const QString text = ui::DateFieldLongText(day);
            const std::string trace = text.toStdString() + " in " + QString::fromStdU16String(f).toStdString();
            const double value = ADate::ToDateTime(day);
            EXPECT_TRUE(text.startsWith(QString::fromStdU16String(FormatDateWith(value, u"dddd, ")))) << trace;
            EXPECT_TRUE(text.contains(QString::fromStdU16String(FormatDateWith(value, u"mmmm")))) << trace;
            EXPECT_EQ(ui::ReadDateField(text), std::optional<ADate>(day)) << trace;
        }
    }
    // Names the reader cannot take back (written with a mark): the field shows the short form, which
    // it reads back.
    Settings::FormatSettings marked = Settings::EnglishFormatSettings();
    for (auto* names : {&marked.longMonthNames, &marked.shortMonthNames})
        for (auto& name : *names) name += u'.';
    Settings::SetLocaleFormatSettings(marked);
    uitest::ScopedDateFormat::Use(u"dd.MM.yyyy");
    for (const ADate day : days) {
        const QString text = ui::DateFieldLongText(day);
        EXPECT_EQ(text, ui::DateFieldText(day));
        EXPECT_EQ(ui::ReadDateField(text), std::optional<ADate>(day)) << text.toStdString();
    }
}

} // namespace
