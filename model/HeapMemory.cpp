#include "model/HeapMemory.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE) && !defined(HOLLOWMERE_PLAIN_ALLOCATION)
#define HOLLOWMERE_BRINGS_IN_HEAP 1
#endif

namespace vemar {

#ifdef HOLLOWMERE_BRINGS_IN_HEAP
namespace {

// The thread that brings heap in, made at the first request and kept, waiting, for the rest of the
// run. A thread made for each request started a third of a millisecond later on an idle machine and
// a whole time slice later on a busy one, while the caller was already writing the pages it was to
// bring in; a thread that has been waiting is woken ahead of the busy ones.
class THeapBringer {
public:
    // Has the pages of [start, end) brought in; false when no thread could be made.
    static bool Request(std::uintptr_t start, std::uintptr_t end) noexcept
    {
        try {
            // Never destroyed: its thread waits until the process ends.
            static THeapBringer* const bringer = [] {
                auto* made = new THeapBringer;
                std::thread([made] { made->Run(); }).detach();
                return made;
            }();
            {
                std::lock_guard hold(bringer->lock_);
                bringer->ranges_.emplace_back(start, end);
            }
            bringer->wake_.notify_one();
            return true;
        } catch (...) {
            return false;
        }
    }

private:
    void Run()
    {
        for (;;) {
            std::unique_lock hold(lock_);
            wake_.wait(hold, [this] { return !ranges_.empty(); });
            const auto [start, end] = ranges_.front();
            ranges_.erase(ranges_.begin());
            hold.unlock();
            // Populating never changes a byte (a page already there stays as it is), so the blocks
            // the program takes from this range meanwhile are safe; a kernel without it refuses, and
            // the pages come as they are touched.
            madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges_;
};

} // namespace
#endif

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
#ifdef HOLLOWMERE_BRINGS_IN_HEAP
    // Under the mapping threshold a block comes from the top of the heap, and freed it goes back
    // there (kept, under the trim threshold): the next requests are cut from these very pages.
    void* block = std::malloc(bytes);
    if (block == nullptr)
        return 0;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
    std::free(block);
    if (end <= start || !THeapBringer::Request(start, end))
        return 0;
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
