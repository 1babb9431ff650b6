#pragma once
// Ids and modification stamps.
//
// A stamp counts 1/10000 s of UTC since 1970-01-01, read once from the installed clock
// (model/Clock.h), sub-second part included, so stamps made in different time zones or across a
// change of daylight saving time compare correctly.
//
// An id is 64 bits and grows with the time of creation: bits 63..20 hold milliseconds of UTC since
// 1970 (or one more than the last id's when that is ahead of the clock), bits 19..0 a node number
// that each generator draws at random once. Two copies of one database that took in each other's
// files start from the same last id; they issue the same id only when they drew the same node
// (one chance in 2^20) and then also reached the same millisecond. Ids of files written before this
// layout are far smaller and stay below every new id.
//
// Ids with bit 63 set are transient: handed to projected occurrences that are never stored, from a
// counter of their own, so showing projections never moves the stored ids ahead of the clock.
// Every operation may be called from any thread.
#include <atomic>
#include <cstdint>

namespace vemar {

inline constexpr int kIdNodeBits = 20;
inline constexpr uint64_t kIdNodeMask = (uint64_t{1} << kIdNodeBits) - 1;
inline constexpr uint64_t kTransientIdBase = uint64_t{1} << 63;

// The stamp of now.
uint64_t CurrentTimestamp();

// A fresh transient id (bit 63 set), never equal to another transient id of this process.
uint64_t NewTransientId();
inline bool IsTransientId(uint64_t id) { return (id & kTransientIdBase) != 0; }

class TIdGenerator {
public:
    // A generator with a node drawn from the system's random source.
    TIdGenerator();
    // A generator with the given node (its low 20 bits); for tests and for seeded runs.
    explicit TIdGenerator(uint32_t node);
    TIdGenerator(const TIdGenerator&) = delete;
    TIdGenerator& operator=(const TIdGenerator&) = delete;

    // A new id, strictly greater than every id issued or raised to before; it becomes the last id.
    uint64_t NewId();
    uint64_t LastId() const { return lastId_.load(); }
    // Makes the last id at least id (ids read from another copy). Transient ids, and ids so close
    // to the transient range that no writer issues them, are ignored.
    void Raise(uint64_t id);
    // Forgets every id issued or read (the database was cleared).
    void Reset() { lastId_.store(0); }
    uint32_t Node() const { return node_; }
    // Takes another node (its low 20 bits); for seeded runs.
    void SetNode(uint32_t node) { node_ = node & static_cast<uint32_t>(kIdNodeMask); }

private:
    std::atomic<uint64_t> lastId_{0};
    std::atomic<uint32_t> node_{0};
};

} // namespace vemar
