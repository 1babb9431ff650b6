#pragma once
// The model and the store read the program's one clock (foundation/core/Clock.h): every "today"
// (ADate::Today, the constructors' default dates) and every id and modification stamp. These are its
// names as the code in namespace vemar uses them; pinning the clock pins the foundation's date texts
// along with them.
#include "foundation/core/Clock.h"

namespace vemar {

using Clock::CivilDay;
using Clock::CurrentClock;
using Clock::FixedClock;
using Clock::IClock;
using Clock::kTicksPerSecond;
using Clock::LocalToday;
using Clock::NowTicks;
using Clock::ScopedClock;
using Clock::SetClock;
using Clock::SystemClock;

} // namespace vemar
