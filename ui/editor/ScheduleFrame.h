#pragma once
// TFrameSchedule: edits one recurrence rule (vemar::ScheduleRecord) - not set, every N days
// ("Regular"), weekly on chosen weekdays in every, odd or even weeks, or monthly (also yearly) on a
// day of chosen months - with its start, its optional end and the virtual flag (occurrences shown,
// never entered). The transaction editor and the event editor host it: the host calls Init once
// with itself, LoadSchedule with the entry's rule, answers each message 1034 (posted after a load
// and after every change of the kind) by giving the frame GetPreferredHeight and calling
// AdjustCheckListHeight, and on OK calls ReadSchedule. The frame knows no entry and no database.
// Its start and end are date boxes that take typed days: the host keeps OK disabled while
// DateReason is not empty and asks again on DateEdited. A host whose entry shows a day hands it
// over (SetEntryDay), so that a rule chosen for the entry starts on it.
//
// Thin over TScheduleState (ScheduleModel.h), which keeps the working record. User interface
// thread only.
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "model/Schedule.h"
#include "ui/editor/ScheduleModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;

namespace ui {

class TDateField;

// The caption of a schedule panel for the kind: "Schedule: " and the kind's name (Weekly, Monthly,
// Regular; any other kind Not set), in the current language.
QString SchedulePanelCaption(int kind);

class TFrameSchedule : public QWidget {
    Q_OBJECT
public:
    explicit TFrameSchedule(QWidget* parent = nullptr);

    void Init(QObject* host);
    // The day the entry shows, nothing where it shows none: a kind chosen where none was set starts
    // the rule on that day (ScheduleDatesFrom).
    void SetEntryDay(std::function<std::optional<vemar::ADate>()> day) { entryDay_ = std::move(day); }
    void LoadSchedule(const vemar::ScheduleRecord& record);
    void ReadSchedule(vemar::ScheduleRecord& record);
    void SetScheduleKind(int kind);
    int Kind() const { return state_.Kind(); }
    // Why OK waits: the start, or the end that applies, names no day, or the end comes before the
    // start (empty when neither or the dates do not show).
    QString DateReason() const;
    int GetPreferredHeight() const;
    void AdjustCheckListHeight();

    QComboBox* CBType;
    QLabel* LbEveryDay1;
    QSpinBox* EdEveryDay; // the interval with its spin buttons, 1..10000
    QLabel* LbEveryDay2;
    QComboBox* CBDayOfMonth;
    QLabel* LbMonthly;
    QComboBox* CBEveryWeek;
    QLabel* LbCurrentWeek;
    QListWidget* CheckBoxList;
    QWidget* GhostPanel;
    QCheckBox* CBGhost;
    QWidget* ActivityPanel;
    QLabel* LbStart;
    TDateField* EdBeginDate;
    QLabel* LbEnds;
    QCheckBox* CBEndDate; // the end date applies
    TDateField* EdEndDate;

Q_SIGNALS:
    // A date was typed, stepped or picked, or the end switched on or off: DateReason may have changed.
    void DateEdited();

private:
    void CBTypeChange(int item);
    void CBEveryWeekChange(int item);
    void CheckBoxListClickCheck();
    void ShowControls();
    void FillCheckList();
    std::vector<bool> ListChecks() const;
    TScheduleMetrics Metrics() const;

    QObject* host_ = nullptr;
    std::function<std::optional<vemar::ADate>()> entryDay_;
    TScheduleState state_;
    QStringList monthNames_;
    QStringList weekdayNames_;
};

} // namespace ui
