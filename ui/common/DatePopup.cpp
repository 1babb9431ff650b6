#include "ui/common/DatePopup.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>
#include <cstdint>
#include <limits>
#include <utility>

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
constexpr int kTextOtherWeekday = 41904;
constexpr const char* kEnglishOtherWeekday = "%1: %2 is a %3, not a %4. Type the day's own name, or none.";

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

namespace {

DayTextReading ReadDateFieldText(const QString& text)
{
    return ReadDayText(text.toStdU16String(), Settings::CurrentFormatSettings()->shortDateFormat);
}

} // namespace

std::optional<vemar::ADate> ReadDateField(const QString& text)
{
    const std::optional<double> value = ReadDateFieldText(text).day;
    if (!value) return std::nullopt;
    return vemar::ADate::FromDouble(*value);
}

QString DateFieldReason(const QString& caption, const QString& text)
{
    const DayTextReading read = ReadDateFieldText(text);
    if (read.day) return {};
    if (read.namedOtherwise) {
        // The day the rest names, with its own name and the one typed.
        const double day = vemar::ADate::ToDateTime(vemar::ADate::FromDouble(*read.namedOtherwise));
        const auto names = Settings::LocaleFormatSettings();
        return Tr(kTextOtherWeekday, kEnglishOtherWeekday)
            .arg(FieldName(caption), QString::fromStdU16String(FormatDateValue(day)),
                 QString::fromStdU16String(FormatDateWith(day, u"dddd")),
                 QString::fromStdU16String(names->longDayNames[static_cast<size_t>(read.namedWeekday)]));
    }
    return Tr(kTextDateUnreadable, kEnglishDateUnreadable)
        .arg(FieldName(caption), text, DateFieldText(vemar::ADate::Today()));
}

bool PickDate(QWidget* anchor, vemar::ADate& date)
{
    QMenu popup(anchor);
    auto* calendar = new QCalendarWidget(&popup);
    calendar->setObjectName(QStringLiteral("DateCalendar"));
    // Its arrows stop where the box's do: a day before year 1 or after 9999 would be taken as some
    // far year no box can write.
    calendar->setDateRange(QDate(kFirstDateYear, 1, 1), QDate(kLastDateYear, 12, 31));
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

namespace {

// F4, as in a list box, and Alt+Down or Alt+Up; Alt+F4 stays the window's.
bool IsCalendarKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_F4) return modifiers == Qt::NoModifier;
    return (key.key() == Qt::Key_Down || key.key() == Qt::Key_Up) && modifiers == Qt::AltModifier;
}

// Up or Down alone, which step the day.
int DayStepOf(const QKeyEvent& key)
{
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return 0;
    return key.key() == Qt::Key_Up ? 1 : key.key() == Qt::Key_Down ? -1 : 0;
}

// The calendar of one date box: the field's keys and its button drop it down, and its arrows step
// its day. Lives as long as the field.
class TDateCalendar : public QObject {
public:
    TDateCalendar(QLineEdit* field, std::function<vemar::ADate()> day, std::function<void(vemar::ADate)> take)
        : QObject(field), field_(field), day_(std::move(day)), take_(std::move(take))
    {
        field->installEventFilter(this);
    }

    void Open()
    {
        if (!field_->isEnabled() || field_->isReadOnly()) return;
        vemar::ADate date = day_();
        // Dropped down from the field itself, the calendar takes the focus without the field's
        // editing being finished: Escape gives it back with the text as it was.
        if (PickDate(field_, date)) take_(date);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != field_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
            return false;
        const auto& key = *static_cast<const QKeyEvent*>(event);
        if (const int step = DayStepOf(key); step != 0) {
            if (event->type() == QEvent::KeyPress) Step(step);
            return event->type() == QEvent::KeyPress;
        }
        if (!IsCalendarKey(key)) return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // the key comes to the field, not to a shortcut of the window
            return true;
        }
        Open();
        return true;
    }

private:
    // The day of a text that names none is not guessed: the arrows wait for one.
    void Step(int days)
    {
        if (field_->isReadOnly()) return;
        const std::optional<vemar::ADate> read = ReadDateField(field_->text());
        if (!read) return;
        if (const std::optional<vemar::ADate> next = SteppedDate(*read, days)) take_(*next);
    }

    QLineEdit* field_;
    std::function<vemar::ADate()> day_;
    std::function<void(vemar::ADate)> take_;
};

} // namespace

std::optional<vemar::ADate> SteppedDate(vemar::ADate date, int days)
{
    // A day from a file may stand at either end of the day count: counted wide, the step passes none.
    const int64_t wide = static_cast<int64_t>(date.value) + days;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) return std::nullopt;
    const vemar::ADate next(static_cast<int32_t>(wide));
    const int year = vemar::ADate::Year(next);
    if (year < kFirstDateYear || year > kLastDateYear) return std::nullopt;
    return next;
}

void AttachDateCalendar(QLineEdit* field, QAbstractButton* button, std::function<vemar::ADate()> day,
                        std::function<void(vemar::ADate)> take)
{
    auto* calendar = new TDateCalendar(field, std::move(day), std::move(take));
    if (button == nullptr) return;
    // A part of the box, as a list box's arrow: Tab goes on to the next field.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QAbstractButton::clicked, calendar, &TDateCalendar::Open);
}

} // namespace ui
