/*
 * Serves the current time through a replaceable clock and converts between calendar dates and
 * day-count values. The free functions go through one atomic pointer to whichever clock is
 * installed, so a swap reaches every later call. TodayValue and NowValue take their local time
 * from that clock and pass it to EncodeDate. Both directions of date conversion count days from
 * 1970 internally and shift by kUnixEpochDateValue at the edge.
 */
#include "foundation/core/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

namespace Clock {
namespace {

// Days between 1899-12-30 and 1970-01-01.
constexpr long long kUnixEpochDateValue = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date (after H. Hinnant's civil calendar algorithms).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from March, so a leap day falls at the end and January and February belong
    // to the year before. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 *
    // 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil. -25569 gives era 4, doe 109511, yoe 299, doy 304 and mp 9, which is
// 1899-12-30.
void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The leap days are taken out before dividing by 365; otherwise the last days of a cycle would
    // spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}


class TSystemClock : public IClock {
public:
    uint64_t NowTicks() const override
    {
        using namespace std::chrono;
        const auto since = system_clock::now().time_since_epoch();
        const auto ticks = duration_cast<duration<int64_t, std::ratio<1, kTicksPerSecond>>>(since).count();
        // A machine time before 1970 becomes 0, as the unsigned result would otherwise wrap to a
        // huge number.
        return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
    }

    LocalDateTime LocalNow() const override
    {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm parts{};
        if (localtime_r(&seconds, &parts) == nullptr)
            return LocalDateTime{};
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        // tm_sec can be 60 in a leap second and is held at 59. The remainder is negative before
        // 1970, hence the added 1000.
        return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                parts.tm_min, std::min(parts.tm_sec, 59), static_cast<int>(ms < 0 ? ms + 1000 : ms)};
    }

    CivilDay LocalToday() const override
    {
        // Every new entry asks (its date starts as today), a million times when a file is read:
        // the conversion to local time is made once a second per thread.
        thread_local std::time_t cachedSecond = -1;
        thread_local CivilDay cachedDay{};
        const std::time_t now = std::time(nullptr);
        if (now == cachedSecond)
            return cachedDay;
        std::tm local{};
        if (localtime_r(&now, &local) == nullptr)
            return CivilDay{};
        // Stored only after a successful conversion, so a failed one is tried again on the next
        // call.
        cachedSecond = now;
        cachedDay = CivilDay{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
        return cachedDay;
    }
};

TSystemClock g_system;
// Never null, because SetClock puts g_system in place of null; CurrentClock relies on this.
std::atomic<const IClock*> g_current{&g_system};

}  // namespace

IClock& SystemClock()
{
    return g_system;
}

const IClock& CurrentClock()
{
    return *g_current.load();
}

const IClock* SetClock(const IClock* clock)
{
    return g_current.exchange(clock != nullptr ? clock : &g_system);
}

uint64_t NowTicks()
{
    return CurrentClock().NowTicks();
}

LocalDateTime Now()
{
    return CurrentClock().LocalNow();
}

CivilDay LocalToday()
{
    return CurrentClock().LocalToday();
}

LocalDateTime FixedClock::LocalNow() const
{
    // Loaded once, then taken apart from the lowest digits up, the reverse of SetLocal.
    int64_t packed = local_.load();
    LocalDateTime t;
    t.millisecond = static_cast<int>(packed % 1000);
    packed /= 1000;
    t.second = static_cast<int>(packed % 100);
    packed /= 100;
    t.minute = static_cast<int>(packed % 100);
    packed /= 100;
    t.hour = static_cast<int>(packed % 100);
    packed /= 100;
    t.day = static_cast<int>(packed % 100);
    packed /= 100;
    t.month = static_cast<int>(packed % 100);
    t.year = static_cast<int>(packed / 100);
    return t;
}

void FixedClock::SetLocal(const LocalDateTime& t)
{
    // One number, so that a reader on another thread sees the whole date and time or none of it.
    int64_t packed = t.year;
    // 2024-03-05 14:07:09.250 packs to 20240305140709250. Each part must be non-negative and below
    // its scale, or it changes its neighbour.
    for (const auto& [value, scale] : {std::pair{t.month, 100}, {t.day, 100}, {t.hour, 100}, {t.minute, 100},
                                       {t.second, 100}, {t.millisecond, 1000}})
        packed = packed * scale + value;
    local_.store(packed);
}

double TodayValue()
{
    const LocalDateTime now = Now();
    return EncodeDate(now.year, now.month, now.day);
}

double NowValue()
{
    // One reading supplies both date and time, so midnight cannot fall between them. 18:00 adds
    // 0.75.
    const LocalDateTime now = Now();
    return EncodeDate(now.year, now.month, now.day) +
           (now.hour * 3600000.0 + now.minute * 60000.0 + now.second * 1000.0 + now.millisecond) / 86400000.0;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

double EncodeDate(int year, int month, int day)
{
    // A day past the month's end runs on into the next: 30 February 2023 gives the value of 2
    // March.
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                               kUnixEpochDateValue);
}

bool TryEncodeDate(int year, int month, int day, double& value)
{
    // On failure value keeps what it held.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    value = EncodeDate(year, month, day);
    return true;
}

void DecodeDate(double value, int& year, int& month, int& day)
{
    // NaN, infinities and values too large for the integer conversions count as day 0.
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
        value = 0;
    CivilFromDays(static_cast<long long>(std::trunc(value)) - kUnixEpochDateValue, year, month, day);
}

int DayOfWeekFromSunday(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
        value = 0;
    // Day 0 (30 December 1899) was a Saturday.
    const long long days = static_cast<long long>(std::trunc(value));
    // Adding 6 makes day 0 give 6, Saturday. The second + 7 and % 7 lift negative remainders: day
    // -7 gives -1, then 6.
    return static_cast<int>(((days + 6) % 7 + 7) % 7);
}

}  // namespace Clock
