#include "model/HeapMemory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vemar {

void RetainFreedMemory() noexcept
{
#ifdef __GLIBC__
    // Setting the thresholds also stops the library from moving them by itself.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

std::size_t BringInHeap(std::size_t bytes) noexcept
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE) && !defined(HOLLOWMERE_PLAIN_ALLOCATION)
    // Under the mapping threshold a block comes from the top of the heap, and freed it goes back
    // there (kept, under the trim threshold): the next requests are cut from these very pages.
    void* block = std::malloc(bytes);
    if (block == nullptr)
        return 0;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
    std::free(block);
    if (end <= start)
        return 0;
    // Populating never changes a byte (a page already there stays as it is), so the blocks the
    // program takes from this range meanwhile are safe; a kernel without it refuses, and the pages
    // come as they are touched.
    try {
        std::thread([start, end] {
            madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
        }).detach();
    } catch (...) {
        return 0;
    }
    return end - start;
#else
    (void)bytes;
    return 0;
#endif
}

namespace {

// The most BringInHeapFor brought in since the heap last gave its free memory back.
std::atomic<std::size_t> broughtForWork{0};

} // namespace

std::size_t BringInHeapFor(std::size_t bytes) noexcept
{
    std::size_t most = broughtForWork.load();
    do {
        if (bytes <= most)
            return 0;
    } while (!broughtForWork.compare_exchange_weak(most, bytes));
    return BringInHeap(bytes);
}

void GiveBackFreedMemory() noexcept
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    broughtForWork.store(0);
}

} // namespace vemar
