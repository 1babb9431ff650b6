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

const QDate kDayZero(1899, 12, 30);

Qt::DayOfWeek QtDay(int mondayBased) { return static_cast<Qt::DayOfWeek>(mondayBased % 7 + 1); }

} // namespace

QDate DateOfValue(double value)
{
    if (!std::isfinite(value))
        return kDayZero;
    return kDayZero.addDays(static_cast<qint64>(std::trunc(value)));
}

double ValueOfDate(const QDate& date) { return static_cast<double>(kDayZero.daysTo(date)); }

TFormCalendar::TFormCalendar(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase())
{
    setObjectName(QStringLiteral("FormCalendar"));
    ApplyFormFontName(*this);
    LbBegin = new QLabel(this);
    LbBegin->setObjectName(QStringLiteral("LbBegin"));
    LbEnd = new QLabel(this);
    LbEnd->setObjectName(QStringLiteral("LbEnd"));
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
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtTillToday);
    buttons->addWidget(BtOk);
    grid->addLayout(buttons, 2, 0, 1, 2);

    BtOk->setText(Tr(1, "OK"));
    setWindowTitle(Tr(13001, "Custom Interval"));
    LbBegin->setText(Tr(13002, "Begin"));
    LbEnd->setText(Tr(13003, "End"));
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtTillToday, &QPushButton::clicked, this, [this] { done(kTillToday); });
}

bool TFormCalendar::Execute(double& begin, double& end)
{
    const double today = Clock::TodayValue();
    double earliest = today;
    if (db_->IsOpen())
        earliest = std::min(today, vemar::ADate::ToDateTime(db_->FirstTransactionDate()));
    ApplyFormFont(*this);
    const int firstDay = db_->FirstDayOfWeek();
    for (QCalendarWidget* calendar : {CalendarBegin, CalendarEnd})
        calendar->setFirstDayOfWeek(QtDay(firstDay >= 0 && firstDay <= 6 ? firstDay : 0));
    CalendarBegin->setSelectedDate(DateOfValue(begin));
    CalendarEnd->setSelectedDate(DateOfValue(end));
    BtTillToday->setText(QString::fromStdU16String(FormatDateValue(earliest)) + QStringLiteral(" - ") +
                         QString::fromStdU16String(FormatDateValue(today)));
    BtTillToday->setMinimumWidth(fontMetrics().horizontalAdvance(BtTillToday->text()) + 16);

    const int result = exec();
    if (result == kTillToday) {
        begin = earliest;
        end = today;
        return true;
    }
    if (result != QDialog::Accepted)
        return false;
    return TPeriodModel::ConfirmInterval(ValueOfDate(CalendarBegin->selectedDate()),
                                         ValueOfDate(CalendarEnd->selectedDate()), begin, end);
}

} // namespace ui
