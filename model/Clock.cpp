#include "model/Clock.h"

#include <chrono>
#include <ctime>

namespace vemar {

namespace {

class TSystemClock : public IClock {
public:
    uint64_t NowTicks() const override
    {
        using namespace std::chrono;
        const auto since = system_clock::now().time_since_epoch();
        const auto ticks = duration_cast<duration<int64_t, std::ratio<1, 10000>>>(since).count();
        return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
    }
    CivilDay LocalToday() const override
    {
        // Every new entry asks (its date starts as today), a million times when a file is read:
        // the conversion to local time is made once a second per thread.
        thread_local std::time_t cachedSecond = -1;
        thread_local CivilDay cachedDay{};
        const std::time_t now = std::time(nullptr);
        if (now == cachedSecond) return cachedDay;
        std::tm local{};
        if (localtime_r(&now, &local) == nullptr) return CivilDay{};
        cachedSecond = now;
        cachedDay = CivilDay{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
        return cachedDay;
    }
};

TSystemClock g_system;
std::atomic<const IClock*> g_current{&g_system};

} // namespace

IClock& SystemClock() { return g_system; }

const IClock& CurrentClock() { return *g_current.load(); }

const IClock* SetClock(const IClock* clock)
{
    return g_current.exchange(clock != nullptr ? clock : &g_system);
}

uint64_t NowTicks() { return CurrentClock().NowTicks(); }

CivilDay LocalToday() { return CurrentClock().LocalToday(); }

} // namespace vemar
