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
//
// Even in huge pages the first touch is the system's work: zeroing, and on a machine short of free
// huge pages, compacting memory for them, up to some hundred milliseconds for the hundred megabytes
// of a year's rows. A list about to make many rows therefore asks for their memory beforehand
// (PrepareRowMemory): the pool maps what the rows will take beyond the blocks it holds free, and a
// thread of its own brings those pages in while the list fills the first rows.
//
// A freed block is the first one handed out again for its size. Rows dropped one by one would so
// hand out their blocks in the order they were dropped, all over the ranges, and the next list to
// fill would wait for each one's link to come from memory. A list dropping many rows at once frees
// them inside a TRowFreeBatch instead: their blocks go back together, the lowest address handed out
// first, so that the next fill walks its memory forward.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace platform {

void* AllocateRowMemory(std::size_t bytes);
// bytes: as passed to AllocateRowMemory.
void FreeRowMemory(void* block, std::size_t bytes) noexcept;
// Many blocks of one size at once (the nodes of a list), under one lock: fills out[0..count) or,
// when no memory is left, takes none and throws std::bad_alloc.
void AllocateRowMemory(std::size_t bytes, std::size_t count, void** out);
void FreeRowMemory(void* const* blocks, std::size_t count, std::size_t bytes) noexcept;

// While one lives, the blocks this thread frees through FreeRowMemory are held back and handed to
// the pool when the outermost one ends, each size's blocks in address order (FreeInOrder). A block
// the batch cannot note (no memory for the note) goes back at once. The sanitizer builds free each
// block at once.
class TRowFreeBatch {
public:
    TRowFreeBatch() noexcept;
    ~TRowFreeBatch();
    TRowFreeBatch(const TRowFreeBatch&) = delete;
    TRowFreeBatch& operator=(const TRowFreeBatch&) = delete;
};
// Blocks of one size for the many rows a list is about to make, taken from the pool many at a time
// (one lock for all of them) and handed out lowest address first by AllocateRowMemory of that size
// on a thread while a TRowStash::TUse of it lives there. What is not handed out goes back with
// GiveBack or the destructor. The sanitizer builds take each block on its own.
class TRowStash {
public:
    TRowStash() noexcept = default;
    ~TRowStash() { GiveBack(); }
    TRowStash(const TRowStash&) = delete;
    TRowStash& operator=(const TRowStash&) = delete;

    // Gives back the blocks held and holds blocks of `bytes` from now on.
    void SetBytes(std::size_t bytes) noexcept;
    void GiveBack() noexcept;

    class TUse {
    public:
        explicit TUse(TRowStash& stash) noexcept;
        ~TUse();
        TUse(const TUse&) = delete;
        TUse& operator=(const TUse&) = delete;

    private:
        TRowStash* previous_;
    };

private:
    friend void* AllocateRowMemory(std::size_t bytes);
    void* Take();

    std::size_t bytes_ = 0;
    std::vector<void*> blocks_; // the lowest address last
};

// The next requests will take about that many bytes: see above. A hint only, which changes no
// block handed out and nothing a block holds; the sanitizer builds ignore it.
void PrepareRowMemory(std::size_t bytes) noexcept;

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
    void AllocateMany(std::size_t bytes, std::size_t count, void** out);
    void FreeMany(void* const* blocks, std::size_t count, std::size_t bytes) noexcept;
    // FreeMany in address order: the blocks (put in order in place) are then handed out lowest
    // address first, before the blocks freed earlier.
    void FreeInOrder(void** blocks, std::size_t count, std::size_t bytes) noexcept;
    // Bytes in freed blocks, kept for the next requests: for tests.
    std::size_t FreeBytes();
    // Maps the ranges that the next `bytes` take beyond the free blocks and has the pool's thread
    // bring their pages in (started at the first call, stopped by the destructor). Never throws:
    // memory that cannot be mapped now is left to Allocate.
    void Prepare(std::size_t bytes) noexcept;
    // Fresh bytes mapped ahead of the blocks handed out, and those asked to be brought in: for tests.
    std::size_t MappedAhead();
    std::size_t PreparedAhead();
    // Waits until the pool's thread has nothing left to bring in: for tests.
    void WaitPrepared();

private:
    // Free blocks of a class lie in runs, each of `count` blocks side by side from its first one,
    // which holds the run's fields; a class's runs are handed out first to last, each from its
    // lowest block up, so that many blocks are taken at once without reading them.
    struct TFreeBlock {
        TFreeBlock* next; // the next run
        std::size_t count;
    };
    struct TSpan {
        char* begin;
        char* end;
    };
    static constexpr std::size_t kClasses = kLargestClass / kGranule;

    // A block of class c (size bytes) with the mutex held.
    void* AllocateLocked(std::size_t c, std::size_t size);
    void FreeLocked(void* block, std::size_t c) noexcept;
    // Takes `take` blocks (at most its count) from the start of run, the first of class c.
    void TakeFromRun(std::size_t c, std::size_t size, TFreeBlock* run, std::size_t take) noexcept;
    // The fresh bytes after `at`, which lies in the current range or a spare one (`range` 0 for the
    // current, k for spare_[k - 1]); the mutex is held.
    std::size_t AheadOf(const char* at, std::size_t range) const;
    // The pool's thread: brings in the spans of work_, a huge page at a time.
    void BringInAhead();

    std::mutex mutex_;
    TFreeBlock* free_[kClasses] = {};
    std::size_t freeBytes_ = 0;
    char* next_ = nullptr; // the unused rest of the current range
    char* end_ = nullptr;
    std::vector<char*> ranges_;
    std::deque<char*> spare_; // mapped for a Prepare, used in this order once the current range is full
    // Up to where the fresh memory has been handed to the pool's thread: in the current range
    // (markRange_ 0) or in spare_[markRange_ - 1].
    char* mark_ = nullptr;
    std::size_t markRange_ = 0;
    std::deque<TSpan> work_;
    bool working_ = false;
    bool stopping_ = false;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::thread worker_;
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
