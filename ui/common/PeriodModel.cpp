/*
 * Holds the chosen period and works out its neighbours by calendar arithmetic. The kinds of
 * period, the steps and the custom interval all end in SetRange, the one place that changes begin_
 * and end_, keeps them in order, renews the caption and tells the host to query again. SetPeriod
 * goes the same way without the message. The period shown by the host is kept apart, with its own
 * caption, and never alters the chosen one.
 */
#include "ui/common/PeriodModel.h"

#include <cmath>
#include <cstdlib>

#include "foundation/core/Clock.h"
#include "foundation/core/DateText.h"
#include "ui/common/FrameMessages.h"

namespace ui {
namespace {

struct TDay {
    int year;
    int month; // 1 .. 12
    int day;
};

TDay Decode(double value)
{
    TDay d{};
    Clock::DecodeDate(value, d.year, d.month, d.day);
    return d;
}

// The first or the last day of the month `shift` months away from year/month; false beyond the
// years a date can hold.
bool MonthEdge(int year, int month, int shift, bool last, double& value)
{
    // Counts months from January of year 0, so a shift crosses years by itself: March 2024 with
    // shift -4 is 24288 + 2 - 4 = 24286, which is year 2023, remainder 10, thus November 2023.
    const int64_t index = static_cast<int64_t>(year) * 12 + (month - 1) + shift;
    // Integer division in C++ rounds toward zero; taking 11 off a negative index makes it round
    // down, which keeps the month within 1 .. 12.
    const int64_t y = index >= 0 ? index / 12 : (index - 11) / 12;
    const int m = static_cast<int>(index - y * 12) + 1;
    if (y < 1 || y > 9999)
        return false;
    const int day = last ? Clock::DaysInMonth(static_cast<int>(y), m) : 1;
    return Clock::TryEncodeDate(static_cast<int>(y), m, day, value);
}

// True for 1 January to 31 March, false for 15 January to 14 February. Step uses it to choose
// between moving by months and moving by days.
bool IsWholeMonths(double begin, double end)
{
    const TDay b = Decode(begin);
    const TDay e = Decode(end);
    return b.day == 1 && e.day == Clock::DaysInMonth(e.year, e.month);
}

} // namespace

void TPeriodModel::Init(platform::TPostFunction post, bool limitWidth)
{
    if (attached_)
        return;
    post_ = std::move(post);
    limitWidth_ = limitWidth;
    // Attaching blanks the month names, so Localize has to come after Init.
    monthNames_.assign(12, QString());
    attached_ = true;
}

void TPeriodModel::Deinit()
{
    post_ = nullptr;
    attached_ = false;
}

void TPeriodModel::SetPeriod(vemar::ADate begin, vemar::ADate end, int firstDayOfWeek)
{
    if (!attached_)
        return;
    firstDayOfWeek_ = firstDayOfWeek >= 0 && firstDayOfWeek <= 6 ? firstDayOfWeek : 0;
    SetRange(false, vemar::ADate::ToDateTime(begin), vemar::ADate::ToDateTime(end));
}

void TPeriodModel::Localize(std::vector<QString> monthNames)
{
    if (!attached_)
        return;
    // Exactly twelve names are kept, with missing ones empty. The captions are finished texts, so
    // both are made again from the new names.
    monthNames.resize(12);
    monthNames_ = std::move(monthNames);
    caption_ = CaptionOf(begin_, end_);
    if (shown_)
        shownCaption_ = CaptionOf(shownBegin_, shownEnd_);
}

void TPeriodModel::CaptionFromHost() { captionFromHost_ = true; }

void TPeriodModel::ShowPeriod(double first, double second)
{
    if (first > second)
        std::swap(first, second);
    shown_ = true;
    shownBegin_ = first;
    shownEnd_ = second;
    shownCaption_ = CaptionOf(first, second);
}

QString TPeriodModel::CaptionOf(double first, double second) const
{
    std::vector<std::u16string> names;
    for (const QString& name : monthNames_)
        names.push_back(name.toStdU16String());
    return QString::fromStdU16String(PeriodCaption(first, second, names));
}

void TPeriodModel::SetRange(bool notify, double first, double second)
{
    // Choosing the period that is already set costs the host no new query.
    if (first == begin_ && second == end_)
        return;
    if (first > second)
        std::swap(first, second);
    caption_ = CaptionOf(first, second);
    begin_ = first;
    end_ = second;
    if (attached_ && notify && post_)
        post_(kMsgRefresh, 0, 0);
}

void TPeriodModel::Day()
{
    const double today = Clock::TodayValue();
    SetRange(true, today, today);
}

void TPeriodModel::Week()
{
    // Walks back at most six days: on a Wednesday (2) with weeks starting on Sunday (6) it passes
    // 1 and 0 and stops at 6, three days earlier. The loop ends only because SetPeriod keeps
    // firstDayOfWeek_ within 0 .. 6.
    double day = Clock::TodayValue();
    // Monday 0 .. Sunday 6.
    while ((Clock::DayOfWeekFromSunday(day) + 6) % 7 != firstDayOfWeek_)
        day -= 1;
    SetRange(true, day, day + 6);
}

void TPeriodModel::Month()
{
    const TDay today = Decode(Clock::TodayValue());
    double first = 0;
    double last = 0;
    if (MonthEdge(today.year, today.month, 0, false, first) && MonthEdge(today.year, today.month, 0, true, last))
        SetRange(true, first, last);
}

void TPeriodModel::Quarter()
{
    const TDay today = Decode(Clock::TodayValue());
    // The integer division drops to the quarter's start: August gives 7 / 3 * 3 + 1 = 7, and the
    // shift of 2 below ends the period in September.
    const int firstMonth = (today.month - 1) / 3 * 3 + 1;
    double first = 0;
    double last = 0;
    if (MonthEdge(today.year, firstMonth, 0, false, first) && MonthEdge(today.year, firstMonth, 2, true, last))
        SetRange(true, first, last);
}

void TPeriodModel::Year()
{
    const TDay today = Decode(Clock::TodayValue());
    double first = 0;
    double last = 0;
    if (MonthEdge(today.year, 1, 0, false, first) && MonthEdge(today.year, 12, 0, true, last))
        SetRange(true, first, last);
}

void TPeriodModel::Previous() { Step(-1); }

void TPeriodModel::Next() { Step(1); }

void TPeriodModel::StepTo(double day)
{
    // A year of days at most; a step that moves nothing (at the calendar's ends) ends it too.
    constexpr int kMostSteps = 366;
    day = std::trunc(day);
    // The steps run silently and the old ends are kept for comparison, so the host gets one
    // message however many steps it took, and none when day was already inside.
    const double begin = begin_;
    const double end = end_;
    for (int i = 0; i < kMostSteps && (day < std::trunc(begin_) || day > std::trunc(end_)); ++i) {
        const double before = begin_;
        Step(day < begin_ ? -1 : 1, false);
        if (begin_ == before) break;
    }
    if ((begin_ != begin || end_ != end) && attached_ && post_)
        post_(kMsgRefresh, 0, 0);
}

void TPeriodModel::Step(int direction, bool notify)
{
    if (IsWholeMonths(begin_, end_)) {
        const TDay b = Decode(begin_);
        const TDay e = Decode(end_);
        // January to March counts 2 + 1 = 3 months, so Previous gives 1 October to 31 December.
        // Each end moves from its own month, and the last day follows the length of the month
        // reached. If either edge leaves years 1 .. 9999, the period stays as it is.
        const int months = (12 * (e.year - b.year) + (e.month - b.month) + 1) * direction;
        double first = 0;
        double last = 0;
        if (MonthEdge(b.year, b.month, months, false, first) && MonthEdge(e.year, e.month, months, true, last))
            SetRange(notify, first, last);
        return;
    }
    // Both ends are inclusive, hence the + 1: the 5th to the 11th is 7 days and Next gives the
    // 12th to the 18th.
    const double days = (std::fabs(std::trunc(end_) - std::trunc(begin_)) + 1) * direction;
    SetRange(notify, begin_ + days, end_ + days);
}

void TPeriodModel::ExecuteCommand(int tag)
{
    if (tag == kPrevious)
        Previous();
    else if (tag == kNext)
        Next();
}

void TPeriodModel::SetCustom(double begin, double end) { SetRange(true, begin, end); }

// Only whole days count, so 10.8 and 10.2 are both day 10 and pass. On false, begin and end are
// left untouched.
bool TPeriodModel::ConfirmInterval(double beginDay, double endDay, double& begin, double& end)
{
    if (std::trunc(endDay) < std::trunc(beginDay))
        return false;
    begin = std::trunc(beginDay);
    end = std::trunc(endDay);
    return true;
}

} // namespace ui
