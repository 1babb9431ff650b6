/*
 * Converts between a stored recurrence record and the item indexes, texts and flags of the
 * controls that edit it, and derives from the kind which controls show and how tall they stand.
 * Load puts a record into record_, the getters turn its fields into values the controls can hold,
 * and ReadBack writes the controls into that same record_. ReadBack and the check list calls go by
 * the kind already in record_, so when the kind changes SetKind has to come before them.
 */
#include "ui/editor/ScheduleModel.h"

#include <algorithm>

#include "ui/common/DatePopup.h"
#include "ui/common/FormGround.h"
#include "ui/editor/EditorTexts.h"

namespace ui {

using vemar::ScheduleRecord;

int ScheduleKindOfItem(int item)
{
    switch (item) {
    case 1: return ScheduleRecord::kWeekly;
    case 2: return ScheduleRecord::kMonthly;
    case 3: return ScheduleRecord::kEveryNDays;
    default: return ScheduleRecord::kNotSet;
    }
}

int ScheduleItemOfKind(int kind)
{
    switch (kind) {
    case ScheduleRecord::kNotSet: return 0;
    case ScheduleRecord::kWeekly: return 1;
    case ScheduleRecord::kMonthly: return 2;
    case ScheduleRecord::kEveryNDays: return 3;
    default: return -1;
    }
}

int ParseScheduleInterval(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok) return kMinScheduleInterval;
    // The value stays in 64 bits until after the clamp, so 5000000000 becomes the upper limit
    // instead of wrapping in the narrowing to int.
    return static_cast<int>(std::clamp<qlonglong>(value, kMinScheduleInterval, kMaxScheduleInterval));
}

QString ScheduleEndReason(vemar::ADate start, vemar::ADate end)
{
    if (!(end < start)) return {};
    return Tr(kTextScheduleEndsBeforeStart, kEnglishScheduleEndsBeforeStart).arg(DateFieldText(start), DateFieldText(end));
}

bool IsOddWeek(vemar::ADate day)
{
    // A WeekOfYear of 0 becomes week 1 and so counts as odd; 1 becomes week 2 and counts as even.
    return (vemar::ADate::WeekOfYear(day) + 1) % 2 == 1;
}

TScheduleVisibility ScheduleVisibility(int kind, int weekModeItem)
{
    TScheduleVisibility v;
    v.activity = kind != ScheduleRecord::kNotSet;
    v.everyWeek = kind == ScheduleRecord::kWeekly;
    v.parityHint = v.everyWeek && weekModeItem != 0;
    v.checkList = kind == ScheduleRecord::kWeekly || kind == ScheduleRecord::kMonthly;
    v.dayOfMonth = kind == ScheduleRecord::kMonthly;
    v.interval = kind == ScheduleRecord::kEveryNDays;
    return v;
}

TScheduleDates ScheduleDatesFrom(vemar::ADate entryDay, vemar::ADate start, vemar::ADate end, bool endOn)
{
    if (endOn) return {entryDay, end};
    const int64_t moved = int64_t{entryDay} + (int64_t{end} - start);
    // With entry day 100, start 50 and end 81 the end moves to 131. An end before the start would
    // land before the entry day and is raised to it; the outer max also wins over the cap at
    // kLastDay.
    const int64_t kept = std::max<int64_t>(entryDay, std::min<int64_t>(moved, vemar::ADate::kLastDay));
    return {entryDay, vemar::ADate(static_cast<int32_t>(kept))};
}

TScheduleState::TScheduleState()
{
    record_.end = record_.start + 31;
}

void TScheduleState::Load(const ScheduleRecord& record)
{
    record_ = record;
}

int TScheduleState::DayOfMonthItem() const
{
    // stepOrDay is 1-based and doubles as the interval, so it can be out of range here: day 15
    // gives item 14, 0 gives item 0 and an interval of 90 gives item 32.
    return std::clamp(int{record_.stepOrDay} - 1, 0, 32);
}

int TScheduleState::WeekModeItem() const
{
    return std::clamp(int{record_.weekMode}, 0, 2);
}

int TScheduleState::Interval() const
{
    return std::clamp(int{record_.stepOrDay}, kMinScheduleInterval, kMaxScheduleInterval);
}

std::vector<bool> TScheduleState::Checks() const
{
    std::vector<bool> checks;
    if (record_.kind == ScheduleRecord::kWeekly)
        for (uint8_t f : record_.weekdays) checks.push_back(f != 0);
    else if (record_.kind == ScheduleRecord::kMonthly)
        for (uint8_t f : record_.months) checks.push_back(f != 0);
    return checks;
}

void TScheduleState::SetChecks(const std::vector<bool>& checks)
{
    auto copy = [&checks](auto& flags) {
        // Positions that both sides have are copied; flags beyond the end of a shorter list keep
        // their values.
        const size_t n = std::min(flags.size(), checks.size());
        for (size_t i = 0; i < n; ++i) flags[i] = checks[i] ? 1 : 0;
    };
    if (record_.kind == ScheduleRecord::kMonthly) copy(record_.months);
    if (record_.kind == ScheduleRecord::kWeekly) copy(record_.weekdays);
}

const ScheduleRecord& TScheduleState::ReadBack(const TScheduleControls& c)
{
    record_.start = c.start;
    record_.end = c.end;
    record_.endOn = c.endEnabled ? 1 : 0;
    record_.noEntries = c.ghost ? 1 : 0;
    switch (record_.kind) {
    case ScheduleRecord::kEveryNDays:
        record_.stepOrDay = static_cast<uint16_t>(ParseScheduleInterval(c.intervalText));
        break;
    case ScheduleRecord::kWeekly:
        record_.weekMode = static_cast<uint8_t>(std::clamp(c.weekModeItem, 0, 2));
        SetChecks(c.checks);
        break;
    case ScheduleRecord::kMonthly:
        record_.stepOrDay = static_cast<uint16_t>(std::clamp(c.dayOfMonthItem, 0, 32) + 1);
        SetChecks(c.checks);
        break;
    default:
        break;
    }
    return record_;
}

int TScheduleState::PreferredHeight(int kind, const TScheduleMetrics& m)
{
    const TScheduleVisibility v = ScheduleVisibility(kind, 1);
    // With the default metrics a weekly rule adds up to 38 + 28 + 20 + 112 + 108 = 306, while an
    // unset kind stays at 38.
    int h = 2 * m.margin + m.kindBox;
    if (v.interval || v.dayOfMonth || v.everyWeek) h += m.spacing + m.row;
    if (v.parityHint) h += m.spacing + m.hint;
    if (v.checkList) h += m.spacing + CheckListHeight(kind, m.itemHeight);
    if (v.activity) h += 2 * m.spacing + m.ghostPanel + m.activityPanel;
    return h;
}

int TScheduleState::CheckListHeight(int kind, int itemHeight)
{
    if (kind == ScheduleRecord::kWeekly) return 7 * itemHeight + 8;
    if (kind == ScheduleRecord::kMonthly) return 12 * itemHeight + 8;
    return -1;
}

} // namespace ui
