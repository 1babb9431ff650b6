#pragma once
// The program's one clock and its calendar-day arithmetic on date values.
//
// Everything that asks for "now" or "today" reads the installed clock: the date texts and settings
// of the foundation, ADate::Today and the default dates of the model, the ids and modification
// stamps of the store. A test that installs a FixedClock therefore pins all of them at once. Until
// another is installed, the clock is the system's. Reading is safe from any thread; a clock is
// installed by a test or at start-up, while nothing else reads it.
//
// A date value counts days from 30 December 1899 (day 0); its fraction is the time of day.
#include <atomic>
#include <cstdint>

namespace Clock {

// A local date and time; month runs 1 to 12.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// A calendar date as the local clock shows it; month runs 1 to 12.
struct CivilDay {
    int year = 1970;
    int month = 1;
    int day = 1;
    bool operator==(const CivilDay&) const = default;
};

// Ticks per second of NowTicks.
inline constexpr uint64_t kTicksPerSecond = 10000;

class IClock {
public:
    virtual ~IClock() = default;
    // The current time as 1/10000 s since 1970-01-01 00:00 UTC.
    virtual uint64_t NowTicks() const = 0;
    // The current date and time in the machine's local time zone.
    virtual LocalDateTime LocalNow() const = 0;
    // Today's date in the machine's local time zone (the date of LocalNow).
    virtual CivilDay LocalToday() const
    {
        const LocalDateTime now = LocalNow();
        return {now.year, now.month, now.day};
    }
};

// The clock of the machine.
IClock& SystemClock();
// The clock in use (the system clock unless another was installed).
const IClock& CurrentClock();
// Installs clock (null: the system clock again); returns the one it replaces. The caller keeps
// ownership and keeps the clock alive while it is installed.
const IClock* SetClock(const IClock* clock);

// Shorthands for the installed clock's NowTicks, LocalNow and LocalToday.
uint64_t NowTicks();
LocalDateTime Now();
CivilDay LocalToday();

// A clock that shows what it was told; for tests. Its UTC ticks and its local date and time are set
// apart (a test pins what it looks at); each reads whole while another thread moves it.
class FixedClock : public IClock {
public:
    explicit FixedClock(CivilDay today = {}, uint64_t ticks = 0) { Set(today, ticks); }
    uint64_t NowTicks() const override { return ticks_.load(); }
    LocalDateTime LocalNow() const override;
    void Set(CivilDay today, uint64_t ticks)
    {
        SetToday(today);
        ticks_.store(ticks);
    }
    // The local date at midnight.
    void SetToday(CivilDay today) { SetLocal({today.year, today.month, today.day}); }
    void SetLocal(const LocalDateTime& local);
    void SetTicks(uint64_t ticks) { ticks_.store(ticks); }
    void Advance(uint64_t ticks) { ticks_.fetch_add(ticks); }

private:
    std::atomic<uint64_t> ticks_{0};
    std::atomic<int64_t> local_{0}; // yyyymmddhhmmssmmm
};

// Installs a clock for the life of the object and puts the previous one back afterwards.
class ScopedClock {
public:
    explicit ScopedClock(const IClock& clock) : previous_(SetClock(&clock)) {}
    ~ScopedClock() { SetClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const IClock* previous_;
};

// Today as a whole-day date value.
double TodayValue();
// The current local date and time as a date value.
double NowValue();

bool IsLeapYear(int year);
// Days of the month (1..12) in that year; 0 for a month out of range.
int DaysInMonth(int year, int month);
// The date value of a calendar day; no check of the parts (see TryEncodeDate).
double EncodeDate(int year, int month, int day);
// False unless 1 <= year <= 9999, 1 <= month <= 12 and the day lies within the month.
bool TryEncodeDate(int year, int month, int day, double& value);
// Calendar day of the whole-day part of a date value (the fraction truncated toward zero).
void DecodeDate(double value, int& year, int& month, int& day);
// 0 Sunday .. 6 Saturday.
int DayOfWeekFromSunday(double value);

}  // namespace Clock
