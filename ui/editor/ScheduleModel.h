#pragma once
// The decisions of the recurrence frame (TFrameSchedule), without a screen: which item of the kind
// box stands for which stored kind, which controls a kind shows, how a record is put into the
// controls and read back from them, and the height the frame asks of its host.
//
// The working record keeps the fields of the kinds that are not shown, so that switching kinds back
// and forth loses nothing; a read-back changes only the fields of the kind shown (and the dates and
// the virtual flag, which every kind shows). An every-N-days interval is always read back within
// 1..10000, whatever text the interval box holds.
#include <QString>
#include <vector>

#include "model/ADate.h"
#include "model/Schedule.h"
#include "store/schedules/Recurrence.h"

namespace ui {

inline constexpr int kMinScheduleInterval = 1;
inline constexpr int kMaxScheduleInterval = vemar::kMaxEveryNDays;

// Kind box items: 0 "Not set", 1 "Weekly", 2 "Monthly (Annually)", 3 "Regular".
int ScheduleKindOfItem(int item);
// The item of a kind; -1 for kinds the box does not offer (1 and above 4).
int ScheduleItemOfKind(int kind);

// The interval box's text as a day count: a text that is no number gives 1, any number is held
// within 1..10000.
int ParseScheduleInterval(const QString& text);

// Why a schedule cannot end where it would: an end before its start, on which it never occurs (an
// end on the start itself is one occurrence). Empty when the end is on or after the start.
QString ScheduleEndReason(vemar::ADate start, vemar::ADate end);

// The start and the end of a rule that a kind was just chosen for, on the day its entry shows: the
// start is that day; an end that does not apply keeps its distance from the start (within the last
// day a date box names), one that applies stays where the user put it.
struct TScheduleDates {
    vemar::ADate start;
    vemar::ADate end;
    bool operator==(const TScheduleDates&) const = default;
};
TScheduleDates ScheduleDatesFrom(vemar::ADate entryDay, vemar::ADate start, vemar::ADate end, bool endOn);

// Whether the week of a day is odd in the numbering the recurrence engine uses (weeks begin on
// Monday, the week holding 1 January is week 1).
bool IsOddWeek(vemar::ADate day);

// Which controls a kind shows (the kind box always shows).
struct TScheduleVisibility {
    bool activity = false;   // the virtual box and the start and end dates
    bool everyWeek = false;  // the week mode box
    bool parityHint = false; // the "current week is odd/even" line
    bool checkList = false;  // weekdays or months
    bool dayOfMonth = false;
    bool interval = false;
    bool operator==(const TScheduleVisibility&) const = default;
};
TScheduleVisibility ScheduleVisibility(int kind, int weekModeItem);

// What the controls hold, as a read-back sees them.
struct TScheduleControls {
    vemar::ADate start;
    vemar::ADate end;
    bool endEnabled = false;
    bool ghost = false;
    QString intervalText = QStringLiteral("1");
    int weekModeItem = 0;
    int dayOfMonthItem = 0;
    std::vector<bool> checks; // the check list's items in order
};

// Heights of the frame's parts (pixels) that its preferred height is made of: the frame stacks the
// kind box, the second row, the parity hint, the check list, the virtual box and the two date rows,
// with the spacing between the parts that show and a margin above and below.
struct TScheduleMetrics {
    int margin = 8;
    int spacing = 6;
    int kindBox = 22;
    int row = 22;           // the interval, day-of-month or week-mode row
    int hint = 14;          // the parity hint
    int itemHeight = 14;    // one row of the check list
    int ghostPanel = 32;
    int activityPanel = 64;
};

class TScheduleState {
public:
    // The default record with start today and end today + 31, as a frame starts.
    TScheduleState();

    const vemar::ScheduleRecord& Record() const { return record_; }
    int Kind() const { return record_.kind; }

    // Takes the whole record; its kind decides what shows.
    void Load(const vemar::ScheduleRecord& record);
    void SetKind(int kind) { record_.kind = static_cast<uint8_t>(kind); }

    // What the controls show for the record.
    int DayOfMonthItem() const;   // 0..32
    int WeekModeItem() const;     // 0..2
    int Interval() const;         // 1..10000
    // The check list of the kind: seven weekdays (weekly) or twelve months (monthly); empty else.
    std::vector<bool> Checks() const;
    // A check of the list changed: the flags of the kind shown take the list's states.
    void SetChecks(const std::vector<bool>& checks);

    // Brings the record up to date from the controls (the fields of the kind shown).
    const vemar::ScheduleRecord& ReadBack(const TScheduleControls& controls);

    // The height that shows the parts of the kind, the check list at CheckListHeight. A weekly rule
    // keeps room for the parity hint whichever week mode is chosen, since choosing one posts nothing.
    static int PreferredHeight(int kind, const TScheduleMetrics& m);
    // The check list's height for the kind; -1: leave it as it is.
    static int CheckListHeight(int kind, int itemHeight);

private:
    vemar::ScheduleRecord record_;
};

} // namespace ui
