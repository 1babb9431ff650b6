#pragma once
// TFormCalendar, the "Custom Interval" dialog of the period selector and the export dialogs: two
// month calendars for the first and the last day, a line that says which interval OK applies (as the
// calendars change), OK, and a button that takes everything from the earliest transaction to today
// (its caption names that interval). Closing the window cancels. User interface thread only.
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFormCalendar : public QDialog {
    Q_OBJECT
public:
    explicit TFormCalendar(QWidget* owner, vemar::TDataBase* db = nullptr);

    // Shows begin and end (date values); true with the chosen whole days on OK when the end is not
    // before the begin, and on "till today"; false, changing nothing, otherwise.
    bool Execute(double& begin, double& end);

    QLabel* LbBegin;
    QLabel* LbEnd;
    QLabel* LbInterval; // the interval OK applies
    QCalendarWidget* CalendarBegin;
    QCalendarWidget* CalendarEnd;
    QPushButton* BtOk;
    QPushButton* BtTillToday;

    // The modal result of BtTillToday.
    static constexpr int kTillToday = 8;

private:
    void ShowInterval();

    vemar::TDataBase* db_;
};

// A date value (days since 30 December 1899) as a QDate and back, whole days only.
QDate DateOfValue(double value);
double ValueOfDate(const QDate& date);

} // namespace ui
