#include "model/EntryPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <thread>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

#if defined(__SANITIZE_ADDRESS__)
#define HOLLOWMERE_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOLLOWMERE_POOL_ASAN 1
#endif
#endif

#ifdef HOLLOWMERE_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace vemar {

namespace {

constexpr std::size_t kClassCount = kPoolMaxSize / kPoolGranule;
constexpr std::size_t kRegionBytes = std::size_t{64} << 20;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// Each class takes this much of a region at a time; the tail of a run too short for one more block
// stays unused.
constexpr std::size_t kRunBytes = std::size_t{256} << 10;
static_assert(kRegionBytes % kRunBytes == 0 && kRegionBytes % kHugePageBytes == 0);

// Under AddressSanitizer, blocks on a free list and the unused rest of a run are poisoned, so that
// the pool's own tests catch a use after free or a write past a block.
void Poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n)
{
#ifdef HOLLOWMERE_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}

void Unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n)
{
#ifdef HOLLOWMERE_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

struct FreeBlock {
    FreeBlock* next;
};

// One size class. Padded to a cache line so that threads working on different classes do not
// share one.
struct alignas(64) SizeClass {
    std::mutex mutex;
    FreeBlock* freeList = nullptr;
    char* next = nullptr; // the bump pointer in the current run
    char* end = nullptr;
};

// The address ranges the runs are cut from: the current one, and one a warmer mapped ahead.
struct Regions {
    std::mutex mutex;
    char* next = nullptr;
    char* end = nullptr;
    char* spare = nullptr;
    // How far a warmer populated the current range (from next on) and the spare one.
    char* warmed = nullptr;
    std::size_t spareWarmed = 0;
};

// Constant-initialised, so that objects made during static initialisation find the pool ready.
constinit SizeClass gClasses[kClassCount];
constinit Regions gRegions;

// The warmer, when one lives: TakeRun counts the runs it hands out, the warmer's thread waits for
// that count to move.
struct Warming {
    std::size_t ahead = 0;
    bool stop = false; // under gRegions.mutex
    std::atomic<std::size_t> populated{0};
    std::thread thread;
};
constinit std::atomic<bool> gWarmerLives{false};
constinit std::atomic<uint32_t> gRunsTaken{0};
Warming* gWarming = nullptr; // under gRegions.mutex

// A fresh range of `bytes` (a multiple of kHugePageBytes) aligned to a huge page and advised for
// huge pages, or null when the system has none to give. Physical memory is only taken as it is touched.
char* MapHugeAligned(std::size_t bytes)
{
    const std::size_t reserve = bytes + kHugePageBytes;
    void* mapped = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(std::uintptr_t{kHugePageBytes} - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t tail = start + reserve - (aligned + bytes);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    // Only advice: without huge pages the memory still works, with more page faults.
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

char* MapRegion() { return MapHugeAligned(kRegionBytes); }

std::size_t RoundToHugePages(std::size_t bytes) { return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1); }

// A run of kRunBytes for one class. Throws std::bad_alloc when no memory is left.
char* TakeRun()
{
    {
        std::lock_guard lock(gRegions.mutex);
        if (gRegions.next == gRegions.end) {
            char* region = gRegions.spare;
            if (region) {
                gRegions.warmed = region + gRegions.spareWarmed;
                gRegions.spare = nullptr;
                gRegions.spareWarmed = 0;
            } else if ((region = MapRegion())) {
                gRegions.warmed = region;
            }
            if (region) {
                gRegions.next = region;
                gRegions.end = region + kRegionBytes;
            }
        }
        if (gRegions.next != gRegions.end) {
            char* run = gRegions.next;
            gRegions.next += kRunBytes;
            if (gWarming) {
                gRunsTaken.fetch_add(1, std::memory_order_release);
                gRunsTaken.notify_one();
            }
            return run;
        }
    }
    // No address range to be had: the run comes from the heap and is never given back either.
    return static_cast<char*>(::operator new(kRunBytes));
}

// The warmer's thread: populates the current range from where the runs are handed out, then the
// spare range (mapped here when needed), a huge page at a time, until `ahead` bytes past the next
// run are populated; then it waits for runs to be taken. A failed request ends it.
void Warm(Warming& w)
{
    constexpr std::size_t kStep = kHugePageBytes;
    for (;;) {
        const uint32_t seen = gRunsTaken.load(std::memory_order_acquire);
        char* from = nullptr;
        {
            std::lock_guard lock(gRegions.mutex);
            if (w.stop) return;
            Regions& r = gRegions;
            // From the huge page the next run lies in (memory already there stays as it is).
            if (r.warmed < r.next)
                r.warmed = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(r.next) &
                                                   ~(std::uintptr_t{kHugePageBytes} - 1));
            const std::size_t left = static_cast<std::size_t>(r.end - r.next);
            if (r.warmed < r.end) {
                if (r.warmed <= r.next || static_cast<std::size_t>(r.warmed - r.next) < w.ahead) {
                    from = r.warmed;
                    r.warmed += kStep;
                }
            } else if (left < w.ahead && r.spareWarmed < w.ahead - left) {
                if (!r.spare) r.spare = MapRegion();
                if (!r.spare) return;
                from = r.spare + r.spareWarmed;
                r.spareWarmed += kStep;
            }
        }
        if (from == nullptr) {
            gRunsTaken.wait(seen, std::memory_order_acquire);
            continue;
        }
        // The bytes are not written: memory handed out meanwhile keeps what its owner wrote.
        if (madvise(from, kStep, MADV_POPULATE_WRITE) != 0) return;
        w.populated.fetch_add(kStep, std::memory_order_relaxed);
    }
}

std::size_t ClassIndex(std::size_t size)
{
    return size == 0 ? 0 : (size - 1) / kPoolGranule;
}

} // namespace

void* PoolAllocate(std::size_t size)
{
    if (size > kPoolMaxSize) return ::operator new(size);
    const std::size_t index = ClassIndex(size);
    const std::size_t blockBytes = (index + 1) * kPoolGranule;
    SizeClass& c = gClasses[index];
    std::lock_guard lock(c.mutex);
    if (FreeBlock* block = c.freeList) {
        Unpoison(block, blockBytes);
        c.freeList = block->next;
        return block;
    }
    if (static_cast<std::size_t>(c.end - c.next) < blockBytes) {
        char* run = TakeRun();
        Poison(run, kRunBytes);
        c.next = run;
        c.end = run + kRunBytes;
    }
    char* block = c.next;
    c.next += blockBytes;
    Unpoison(block, blockBytes);
    return block;
}

void PoolFree(void* block, std::size_t size) noexcept
{
    if (block == nullptr) return;
    if (size > kPoolMaxSize) {
        ::operator delete(block);
        return;
    }
    const std::size_t index = ClassIndex(size);
    SizeClass& c = gClasses[index];
    std::lock_guard lock(c.mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = c.freeList;
    c.freeList = freed;
    Poison(block, (index + 1) * kPoolGranule);
}

PoolWarmer::PoolWarmer(std::size_t aheadBytes)
{
    if (aheadBytes == 0 || gWarmerLives.exchange(true)) return;
    active_ = true;
    auto* w = new Warming;
    w->ahead = aheadBytes;
    {
        std::lock_guard lock(gRegions.mutex);
        gWarming = w;
    }
    try {
        w->thread = std::thread([w] { Warm(*w); });
    } catch (...) {
        // No thread to be had: the pool works as it did.
        std::lock_guard lock(gRegions.mutex);
        gWarming = nullptr;
        delete w;
        active_ = false;
        gWarmerLives = false;
    }
}

PoolWarmer::~PoolWarmer()
{
    if (!active_) return;
    Warming* w = nullptr;
    {
        std::lock_guard lock(gRegions.mutex);
        w = gWarming;
        w->stop = true;
    }
    gRunsTaken.fetch_add(1, std::memory_order_release);
    gRunsTaken.notify_all();
    w->thread.join();
    {
        std::lock_guard lock(gRegions.mutex);
        gWarming = nullptr;
    }
    delete w;
    gWarmerLives = false;
}

std::size_t PoolWarmer::Populated() const
{
    std::lock_guard lock(gRegions.mutex);
    return gWarming && active_ ? gWarming->populated.load() : 0;
}

void AdviseHugePages(const void* p, std::size_t bytes) noexcept
{
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (start + kHugePageBytes - 1) & ~(std::uintptr_t{kHugePageBytes} - 1);
    const std::uintptr_t last = (start + bytes) & ~(std::uintptr_t{kHugePageBytes} - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void* AllocateLargeArray(std::size_t bytes)
{
    if (bytes < kLargeArrayFrom) return ::operator new(bytes);
    if (bytes > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
    char* p = MapHugeAligned(RoundToHugePages(bytes));
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void FreeLargeArray(void* p, std::size_t bytes) noexcept
{
    if (p == nullptr) return;
    if (bytes < kLargeArrayFrom) {
        ::operator delete(p);
        return;
    }
    munmap(p, RoundToHugePages(bytes));
}

} // namespace vemar
