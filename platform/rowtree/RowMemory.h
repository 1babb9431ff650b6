#pragma once
// Memory of the list rows: their nodes and cell arrays. A list of a year holds about a hundred
// thousand rows, close to a kilobyte each, made anew by the first refill that reaches them. Taken
// from the heap page by page, the first touch of that memory is most of such a refill's time
// (a fault per 4 KiB page, tens of microseconds each on a busy machine). These blocks come instead
// from large ranges advised for huge pages (one fault per 2 MiB), carved into size classes of 64
// bytes up to 64 KiB; freed blocks are kept for the next rows and never given back to the system,
// as the program's heap keeps what it frees (model/HeapMemory.h). Larger blocks, and every block
// in the sanitizer builds (HOLLOWMERE_PLAIN_ALLOCATION, so that the sanitizers see each row), come
// from operator new. Any thread may call; when no memory is left they throw std::bad_alloc.
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace platform {

void* AllocateRowMemory(std::size_t bytes);
// bytes: as passed to AllocateRowMemory.
void FreeRowMemory(void* block, std::size_t bytes) noexcept;

// The ranges and size classes behind them (one for the program; tests make their own). Blocks are
// aligned to 64 bytes; the ranges go when the pool goes.
class TRowMemoryPool {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kLargestClass = 64 * 1024;

    TRowMemoryPool() = default;
    ~TRowMemoryPool();
    TRowMemoryPool(const TRowMemoryPool&) = delete;
    TRowMemoryPool& operator=(const TRowMemoryPool&) = delete;

    void* Allocate(std::size_t bytes);
    void Free(void* block, std::size_t bytes) noexcept;

private:
    struct TFreeBlock {
        TFreeBlock* next;
    };
    static constexpr std::size_t kClasses = kLargestClass / kGranule;

    std::mutex mutex_;
    TFreeBlock* free_[kClasses] = {};
    char* next_ = nullptr; // the unused rest of the current range
    char* end_ = nullptr;
    std::vector<char*> ranges_;
};

// For containers of row data (the cells of a row).
template <class T>
struct TRowAllocator {
    using value_type = T;
    TRowAllocator() noexcept = default;
    template <class U>
    TRowAllocator(const TRowAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= TRowMemoryPool::kGranule);
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(AllocateRowMemory(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeRowMemory(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const TRowAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace platform
