#include "ui/common/DatePopup.h"

#include <QCalendarWidget>
#include <QDate>
#include <QMenu>
#include <QWidgetAction>

#include "foundation/core/CharClass.h"
#include "foundation/core/DateText.h"
#include "foundation/core/FormatSettings.h"
#include "ui/common/AmountField.h"
#include "ui/common/FormGround.h"

namespace ui {

namespace {

// Beside the number fields' reasons (AmountField.cpp).
constexpr int kTextDateUnreadable = 41903;
constexpr const char* kEnglishDateUnreadable = "%1: \"%2\" is not a date. Type a day, such as \"%3\".";

} // namespace

QString DateFieldText(vemar::ADate date)
{
    return QString::fromStdU16String(FormatDateValue(vemar::ADate::ToDateTime(date)));
}

QString DateFieldLongText(vemar::ADate date)
{
    // The order of the day, the month and the year is the one of the user's format.
    char16_t first = u'm';
    for (char16_t c : Settings::CurrentFormatSettings()->shortDateFormat) {
        const char16_t lower = CharClass::FoldCase(c);
        if (lower == u'd' || lower == u'm' || lower == u'y') {
            first = lower;
            break;
        }
    }
    const std::u16string_view format = first == u'd'   ? u"dddd, d mmmm yyyy"
                                       : first == u'y' ? u"dddd, yyyy mmmm d"
                                                       : u"dddd, mmmm d, yyyy";
    const QString text = QString::fromStdU16String(FormatDateWith(vemar::ADate::ToDateTime(date), format));
    if (ReadDateField(text) == std::optional<vemar::ADate>(date)) return text;
    return DateFieldText(date);
}

std::optional<vemar::ADate> ReadDateField(const QString& text)
{
    const std::optional<double> value =
        TryParseDayText(text.toStdU16String(), Settings::CurrentFormatSettings()->shortDateFormat);
    if (!value) return std::nullopt;
    return vemar::ADate::FromDouble(*value);
}

QString DateFieldReason(const QString& caption, const QString& text)
{
    if (ReadDateField(text)) return {};
    return Tr(kTextDateUnreadable, kEnglishDateUnreadable)
        .arg(FieldName(caption), text, DateFieldText(vemar::ADate::Today()));
}

bool PickDate(QWidget* anchor, vemar::ADate& date)
{
    QMenu popup(anchor);
    auto* calendar = new QCalendarWidget(&popup);
    calendar->setObjectName(QStringLiteral("DateCalendar"));
    // ADate counts months from 0, QDate from 1.
    calendar->setSelectedDate(QDate(vemar::ADate::Year(date), vemar::ADate::Month(date) + 1, vemar::ADate::Day(date)));
    auto* action = new QWidgetAction(&popup);
    action->setDefaultWidget(calendar);
    popup.addAction(action);
    bool picked = false;
    const auto take = [&](QDate d) {
        date = vemar::ADate::Encode(static_cast<uint32_t>(d.year()), static_cast<uint32_t>(d.month() - 1),
                                    static_cast<uint32_t>(d.day()));
        picked = true;
        popup.close();
    };
    // A click on a day, or Return or Enter on the day the arrows moved to.
    QObject::connect(calendar, &QCalendarWidget::clicked, &popup, take);
    QObject::connect(calendar, &QCalendarWidget::activated, &popup, take);
    // The calendar has the keys from the start (the popup hands them to its focus widget as it
    // opens): the arrows move the day at once, not first the menu's highlight; Escape, which the
    // calendar leaves to the menu, closes it with the day as it was.
    calendar->setFocus(Qt::PopupFocusReason);
    popup.exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
    return picked;
}

} // namespace ui
