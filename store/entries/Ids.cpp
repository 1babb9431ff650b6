#include "store/entries/Ids.h"

#include <algorithm>
#include <random>

#include "model/Clock.h"

namespace vemar {

namespace {
std::atomic<uint64_t> transientCounter{0};

// Ids read from files at or above this are ignored for the last id: no writer issues them, and
// following one would leave no room below the transient range.
constexpr uint64_t kLargestUsableId = kTransientIdBase - (uint64_t{1} << 40);
} // namespace

uint64_t CurrentTimestamp() { return NowTicks(); }

uint64_t NewTransientId() { return kTransientIdBase | (transientCounter.fetch_add(1) + 1); }

TIdGenerator::TIdGenerator()
{
    std::random_device source;
    node_ = static_cast<uint32_t>(source()) & static_cast<uint32_t>(kIdNodeMask);
}

TIdGenerator::TIdGenerator(uint32_t node) : node_(node & static_cast<uint32_t>(kIdNodeMask)) {}

uint64_t TIdGenerator::NewId()
{
    const uint64_t nowMs = NowTicks() / (kTicksPerSecond / 1000);
    uint64_t last = lastId_.load();
    for (;;) {
        const uint64_t ms = std::max(nowMs, (last >> kIdNodeBits) + 1);
        const uint64_t id = (ms << kIdNodeBits) | node_.load();
        if (lastId_.compare_exchange_weak(last, id)) return id;
    }
}

void TIdGenerator::Raise(uint64_t id)
{
    if (id >= kLargestUsableId) return;
    uint64_t last = lastId_.load();
    while (last < id && !lastId_.compare_exchange_weak(last, id)) {
    }
}

} // namespace vemar
