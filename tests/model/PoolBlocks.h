#pragma once
// A block taken from the entry pool in a test, filled with one byte value.
#include <cstddef>
#include <cstdint>

namespace vemar::test {

struct PoolBlock {
    uint8_t* p = nullptr;
    size_t size = 0;
    uint8_t fill = 0;
};

// Every byte of the block still holds its fill: no other block was laid over it.
inline bool Intact(const PoolBlock& b)
{
    for (size_t i = 0; i < b.size; ++i)
        if (b.p[i] != b.fill) return false;
    return true;
}

} // namespace vemar::test
