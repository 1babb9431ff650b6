#include "model/EntryPool.h"

#include <cstdint>
#include <mutex>
#include <sys/mman.h>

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
static_assert(kRegionBytes % kRunBytes == 0);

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

// The address ranges the runs are cut from.
struct Regions {
    std::mutex mutex;
    char* next = nullptr;
    char* end = nullptr;
};

// Constant-initialised, so that objects made during static initialisation find the pool ready.
constinit SizeClass gClasses[kClassCount];
constinit Regions gRegions;

// A fresh range of kRegionBytes aligned to a huge page, or null when the system has none to give.
char* MapRegion()
{
    const std::size_t reserve = kRegionBytes + kHugePageBytes;
    void* mapped = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(std::uintptr_t{kHugePageBytes} - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t tail = start + reserve - (aligned + kRegionBytes);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + kRegionBytes), tail);
    // Only advice: without huge pages the pool still works, with more page faults.
    madvise(reinterpret_cast<void*>(aligned), kRegionBytes, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

// A run of kRunBytes for one class. Throws std::bad_alloc when no memory is left.
char* TakeRun()
{
    {
        std::lock_guard lock(gRegions.mutex);
        if (gRegions.next == gRegions.end) {
            if (char* region = MapRegion()) {
                gRegions.next = region;
                gRegions.end = region + kRegionBytes;
            }
        }
        if (gRegions.next != gRegions.end) {
            char* run = gRegions.next;
            gRegions.next += kRunBytes;
            return run;
        }
    }
    // No address range to be had: the run comes from the heap and is never given back either.
    return static_cast<char*>(::operator new(kRunBytes));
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

} // namespace vemar
