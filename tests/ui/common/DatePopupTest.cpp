// The date of a date field: the day clicked in the dropped-down calendar (the calendar counts months
// from 1, the store from 0), and the text of a day read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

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

} // namespace
