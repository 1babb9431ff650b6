/*
 * Turns date values into the whole-number stamps that synchronisation records, and stamps back
 * into text, with both directions sharing the factor of 1000.
 */
#include "app/SyncStamps.h"

#include <algorithm>
#include <cmath>

#include "foundation/SettingsStorage.h"
#include "foundation/core/Clock.h"

namespace app {

int32_t StampOfDateTime(double dateTime)
{
    const double stamp = std::trunc(dateTime * 1000.0);
    // Written as negated comparisons so that NaN, which fails both, also returns 0; the cast below
    // would be undefined for it. 45000.5 gives 45000500.
    if (!(stamp > INT32_MIN) || !(stamp < INT32_MAX))
        return 0;
    return static_cast<int32_t>(stamp);
}

int32_t NowStamp()
{
    return StampOfDateTime(Clock::NowValue());
}

QString FormatFileStamp(int32_t stamp)
{
    const double value = stamp / 1000.0;
    const double day = std::floor(value);
    // Minutes of the day, truncated as a clock shows them (a tiny bias keeps 13:00 from reading 12:59).
    const long minutes = std::min(1439L, static_cast<long>(std::floor((value - day) * 1440.0 + 1e-6)));
    const QString time = QStringLiteral("%1:%2")
                             .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                             .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return Settings::GetSettings().FormatDateValue(day) + u' ' + time;
}

} // namespace app
