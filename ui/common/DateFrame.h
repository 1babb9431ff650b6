#pragma once
// TDateFrame, the period selector: an arrow to the previous period, a button with the period's
// caption that opens the menu of period kinds (Day, Week, Month, Quarter, Year, Custom), and an
// arrow to the next period. The deciding is TPeriodModel's; every change the user makes posts
// message 1034 to the host given at Init, which then reads GetBegin and GetEnd. Hosts: the
// transactions view bar and the filter bars of the calendar, reports, events and Today. User
// interface thread only.
#include <QWidget>

#include "model/ADate.h"
#include "ui/common/PeriodModel.h"

class QAction;
class QMenu;
class QPushButton;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TDateFrame : public QWidget {
    Q_OBJECT
public:
    explicit TDateFrame(QWidget* parent = nullptr);

    // Attaches once; limitWidth keeps the bar at most 300 pixels wide. The database (the
    // program's one when none is given) gives the first day of the week and the earliest
    // transaction.
    void Init(QObject* host, bool limitWidth, vemar::TDataBase* db = nullptr);
    void SetPeriod(vemar::ADate begin, vemar::ADate end);
    // The caption names only what the host passes to ShowPeriod (TPeriodModel::CaptionFromHost).
    void CaptionFromHost();
    void ShowPeriod(vemar::ADate begin, vemar::ADate end);
    void Localize();
    void Deinit();
    // 5 previous, 6 next.
    void ExecuteCommand(int tag);
    // The period moved by whole steps until it holds day (TPeriodModel::StepTo); posts 1034 when it moved.
    void StepTo(vemar::ADate day);
    double GetBegin() const { return model_.Begin(); }
    double GetEnd() const { return model_.End(); }
    const TPeriodModel& Model() const { return model_; }

    QWidget* DatePanel;
    QToolButton* BtPrev;
    QPushButton* BtRange;
    QToolButton* BtNext;
    QMenu* DefIntervalMenu;
    QAction* BtDay;
    QAction* BtWeek;
    QAction* BtMonth;
    QAction* BtQuarter;
    QAction* BtYear;
    QAction* BtCustom;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BtRangeClick();
    void BtCustomClick();
    void Show();
    void DatePanelResize();

    TPeriodModel model_;
    vemar::TDataBase* db_ = nullptr;
};

} // namespace ui
