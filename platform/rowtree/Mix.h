#pragma once
// The 64-bit mixer of the row tree's hashes (its key index, the content of its rows).
#include <cstdint>

namespace platform {

inline uint64_t Mix64(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

} // namespace platform
