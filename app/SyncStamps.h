#pragma once
// Synchronisation stamps: signed 32-bit counts of thousandths of a day (a date value, days since
// 30 December 1899 with the time as fraction, times 1000, truncated). The settings keep them per
// database; the status bar shows the last one.
#include <QString>
#include <cstdint>

namespace app {

int32_t StampOfDateTime(double dateTime);
int32_t NowStamp();
// The stamp's day in the stored date format, a blank and the time as "hh:nn".
QString FormatFileStamp(int32_t stamp);

} // namespace app
