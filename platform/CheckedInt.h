#pragma once
// The one conversion of a double to an int that the windows use for pixel sizes and percentages.
// A plain cast is undefined for NaN and for values beyond the int range; this one is defined for
// every input. Any thread.
#include <cmath>

namespace platform {

// The integer part of value (truncated toward zero), limited to [lo, hi]; NaN gives the bound
// nearest 0 (0 when the range holds it). lo must not exceed hi.
inline int CheckedTrunc(double value, int lo, int hi)
{
    if (std::isnan(value))
        return lo > 0 ? lo : (hi < 0 ? hi : 0);
    if (value <= static_cast<double>(lo))
        return lo;
    if (value >= static_cast<double>(hi))
        return hi;
    return static_cast<int>(value);
}

} // namespace platform
