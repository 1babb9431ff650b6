#pragma once
// The one clock of the model and the store. Every "today" (ADate::Today, the constructors' default
// dates) and every modification stamp comes from here, so tests can pin time. The system clock is
// used until another one is installed with SetClock. Reading the clock is safe from any thread;
// installing one is done by the test or at start-up, while nothing else reads it.
#include <atomic>
#include <cstdint>

namespace vemar {

// A calendar date as the local clock shows it; month runs 1 to 12.
struct CivilDay {
    int year = 1970;
    int month = 1;
    int day = 1;
    bool operator==(const CivilDay&) const = default;
};

class IClock {
public:
    virtual ~IClock() = default;
    // The current time as 1/10000 s since 1970-01-01 00:00 UTC.
    virtual uint64_t NowTicks() const = 0;
    // Today's date in the machine's local time zone.
    virtual CivilDay LocalToday() const = 0;
};

// Ticks per second of NowTicks.
inline constexpr uint64_t kTicksPerSecond = 10000;

// The clock of the machine.
IClock& SystemClock();
// The clock in use (the system clock unless another was installed).
const IClock& CurrentClock();
// Installs clock (null: the system clock again); returns the one it replaces. The caller keeps
// ownership and keeps the clock alive while it is installed.
const IClock* SetClock(const IClock* clock);

// Shorthands for CurrentClock().NowTicks() and CurrentClock().LocalToday().
uint64_t NowTicks();
CivilDay LocalToday();

// A clock that shows what it was told; for tests. Its values may change while others read them.
class FixedClock : public IClock {
public:
    explicit FixedClock(CivilDay today = {}, uint64_t ticks = 0) { Set(today, ticks); }
    uint64_t NowTicks() const override { return ticks_.load(); }
    CivilDay LocalToday() const override
    {
        const int64_t packed = today_.load();
        return CivilDay{static_cast<int>(packed / 10000), static_cast<int>(packed / 100 % 100),
                        static_cast<int>(packed % 100)};
    }
    void Set(CivilDay today, uint64_t ticks)
    {
        SetToday(today);
        ticks_.store(ticks);
    }
    void SetToday(CivilDay today)
    {
        today_.store(static_cast<int64_t>(today.year) * 10000 + today.month * 100 + today.day);
    }
    void SetTicks(uint64_t ticks) { ticks_.store(ticks); }
    void Advance(uint64_t ticks) { ticks_.fetch_add(ticks); }

private:
    std::atomic<uint64_t> ticks_{0};
    std::atomic<int64_t> today_{19700101};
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

} // namespace vemar
