/*
 * Lets the user choose a begin and an end day in two calendars, or take the span up to today with
 * one button. Dates travel as day numbers in doubles, which DateOfValue and ValueOfDate convert to
 * and from QDate. Execute fills the widgets, runs the dialog and writes begin and end according to
 * how it was closed, while ShowInterval keeps the line under the calendars in step with the
 * selection.
 */
#include "ui/common/CalendarDialog.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "foundation/core/Clock.h"
#include "foundation/core/DateText.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/common/PeriodModel.h"

namespace ui {
namespace {

// Day number 0; 2 therefore stands for 1 January 1900, and negative numbers for earlier days.
const QDate kDayZero(1899, 12, 30);

// Takes 0 for Monday to 6 for Sunday, where Qt counts from 1 to 7: 6 % 7 + 1 = 7, Sunday. Execute
// checks the range beforehand.
Qt::DayOfWeek QtDay(int mondayBased) { return static_cast<Qt::DayOfWeek>(mondayBased % 7 + 1); }

// Texts the older dialog did not have; ids of the shared frames.
constexpr int kTextEndBeforeBegin = 41921;
constexpr int kTextTillToday = 41922;

QString DateText(double value) { return QString::fromStdU16String(FormatDateValue(value)); }

} // namespace

// Drops the time of day by cutting towards zero, so 1.75 gives day 1. Infinity and NaN become day
// 0, because converting them to an integer is undefined.
QDate DateOfValue(double value)
{
    if (!std::isfinite(value))
        return kDayZero;
    return kDayZero.addDays(static_cast<qint64>(std::trunc(value)));
}

double ValueOfDate(const QDate& date) { return static_cast<double>(kDayZero.daysTo(date)); }

// A null db selects the program's own vemar::DataBase(). The pointer is kept for Execute, so a
// database passed in must outlive the dialog.
TFormCalendar::TFormCalendar(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase())
{
    setObjectName(QStringLiteral("FormCalendar"));
    ApplyFormFontName(*this);
    LbBegin = new QLabel(this);
    LbBegin->setObjectName(QStringLiteral("LbBegin"));
    LbEnd = new QLabel(this);
    LbEnd->setObjectName(QStringLiteral("LbEnd"));
    LbInterval = new QLabel(this);
    LbInterval->setObjectName(QStringLiteral("LbInterval"));
    CalendarBegin = new QCalendarWidget(this);
    CalendarBegin->setObjectName(QStringLiteral("CalendarBegin"));
    CalendarEnd = new QCalendarWidget(this);
    CalendarEnd->setObjectName(QStringLiteral("CalendarEnd"));
    for (QCalendarWidget* calendar : {CalendarBegin, CalendarEnd}) {
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setGridVisible(false);
    }
    BtOk = new QPushButton(this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setDefault(true);
    BtTillToday = new QPushButton(this);
    BtTillToday->setObjectName(QStringLiteral("BtTillToday"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(16);
    grid->addWidget(LbBegin, 0, 0);
    grid->addWidget(LbEnd, 0, 1);
    grid->addWidget(CalendarBegin, 1, 0);
    grid->addWidget(CalendarEnd, 1, 1);
    // The interval OK applies, on a line of its own under the calendars: as wide as both.
    grid->addWidget(LbInterval, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtTillToday);
    buttons->addWidget(BtOk);
    grid->addLayout(buttons, 3, 0, 1, 2);

    BtOk->setText(Tr(1, "OK"));
    setWindowTitle(Tr(13001, "Custom Interval"));
    LbBegin->setText(Tr(13002, "Begin"));
    LbEnd->setText(Tr(13003, "End"));
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);
    for (QCalendarWidget* calendar : {CalendarBegin, CalendarEnd})
        connect(calendar, &QCalendarWidget::selectionChanged, this, &TFormCalendar::ShowInterval);
    // Closes with a result code of its own, which must differ from Accepted and Rejected for
    // Execute to tell the three ways out apart.
    connect(BtTillToday, &QPushButton::clicked, this, [this] { done(kTillToday); });
}

bool TFormCalendar::Execute(double& begin, double& end)
{
    const double today = Clock::TodayValue();
    double earliest = today;
    // With no open database the span is today alone. The minimum keeps the begin from falling
    // after today when the first transaction lies in the future.
    if (db_->IsOpen())
        earliest = std::min(today, vemar::ADate::ToDateTime(db_->FirstTransactionDate()));
    ApplyFormFont(*this);
    // A setting outside 0 to 6 falls back to 0, Monday.
    const int firstDay = db_->FirstDayOfWeek();
    for (QCalendarWidget* calendar : {CalendarBegin, CalendarEnd})
        calendar->setFirstDayOfWeek(QtDay(firstDay >= 0 && firstDay <= 6 ? firstDay : 0));
    CalendarBegin->setSelectedDate(DateOfValue(begin));
    CalendarEnd->setSelectedDate(DateOfValue(end));
    // The button names what it takes, so that its dates are not read as the interval chosen.
    BtTillToday->setText(Tr(kTextTillToday, "Till today: %1 - %2").arg(DateText(earliest), DateText(today)));
    // Measured after ApplyFormFont and after the text is set, since the width depends on both.
    BtTillToday->setMinimumWidth(fontMetrics().horizontalAdvance(BtTillToday->text()) + 16);
    // Called directly because the calendars send no selectionChanged when the dates set above were
    // already selected.
    ShowInterval();

    const int result = exec();
    // The calendars are ignored here; begin and end get the dates named on the button.
    if (result == kTillToday) {
        begin = earliest;
        end = today;
        return true;
    }
    if (result != QDialog::Accepted)
        return false;
    // ConfirmInterval gets the two chosen days and the caller's variables, and its answer becomes
    // that of Execute.
    return TPeriodModel::ConfirmInterval(ValueOfDate(CalendarBegin->selectedDate()),
                                         ValueOfDate(CalendarEnd->selectedDate()), begin, end);
}

// Equal days count as a valid interval of one day; an end before the begin shows the message
// instead, and OK stays enabled.
void TFormCalendar::ShowInterval()
{
    const QDate begin = CalendarBegin->selectedDate(), end = CalendarEnd->selectedDate();
    LbInterval->setText(end < begin ? Tr(kTextEndBeforeBegin, "The end lies before the begin.")
                                    : DateText(ValueOfDate(begin)) + QStringLiteral(" - ") + DateText(ValueOfDate(end)));
}

} // namespace ui
