#include "platform/rowtree/RowMemory.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kRangeBytes = std::size_t{32} << 20;

#ifdef __linux__
// A fresh range aligned to a huge page and advised for huge pages; null when none is left.
char* MapRange()
{
    const std::size_t reserve = kRangeBytes + kHugePage;
    void* mapped = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    const std::uintptr_t tail = start + reserve - (aligned + kRangeBytes);
    if (tail > 0)
        munmap(reinterpret_cast<void*>(aligned + kRangeBytes), tail);
    // Advice only: without huge pages the memory works all the same.
    madvise(reinterpret_cast<void*>(aligned), kRangeBytes, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

void UnmapRange(char* range) { munmap(range, kRangeBytes); }

// Faults the pages holding [begin, end) in as writes would, without changing what they hold:
// blocks in them may be in use already. The system takes whole pages from a page boundary (a start
// inside a page is refused), so the span is widened to the pages around it, which lie in its range.
// Advice only: an older system without it leaves the pages to the first write.
void BringIn(char* begin, char* end)
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin) & ~(kPage - 1);
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(end) + kPage - 1) & ~(kPage - 1);
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)end;
#endif
}
#else
char* MapRange() { return static_cast<char*>(::operator new(kRangeBytes, std::align_val_t(kHugePage), std::nothrow)); }

void UnmapRange(char* range) { ::operator delete(range, std::align_val_t(kHugePage)); }

void BringIn(char*, char*) {}
#endif

} // namespace

TRowMemoryPool::~TRowMemoryPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    for (char* range : ranges_)
        UnmapRange(range);
}

void* TRowMemoryPool::Allocate(std::size_t bytes)
{
    if (bytes > kLargestClass)
        return ::operator new(bytes);
    const std::size_t c = bytes == 0 ? 0 : (bytes - 1) / kGranule;
    std::lock_guard lock(mutex_);
    return AllocateLocked(c, (c + 1) * kGranule);
}

void TRowMemoryPool::AllocateMany(std::size_t bytes, std::size_t count, void** out)
{
    if (bytes > kLargestClass) {
        for (std::size_t i = 0; i < count; ++i) {
            try {
                out[i] = ::operator new(bytes);
            } catch (...) {
                for (std::size_t j = 0; j < i; ++j)
                    ::operator delete(out[j]);
                throw;
            }
        }
        return;
    }
    const std::size_t c = bytes == 0 ? 0 : (bytes - 1) / kGranule;
    const std::size_t size = (c + 1) * kGranule;
    std::lock_guard lock(mutex_);
    std::size_t i = 0;
    // Runs of free blocks first, many blocks of a run at once: only the run's first block is read.
    while (i < count && free_[c] != nullptr) {
        TFreeBlock* run = free_[c];
        const std::size_t take = std::min(count - i, run->count);
        char* at = reinterpret_cast<char*>(run);
        for (std::size_t k = 0; k < take; ++k)
            out[i + k] = at + k * size;
        i += take;
        TakeFromRun(c, size, run, take);
    }
    for (; i < count; ++i) {
        try {
            out[i] = AllocateLocked(c, size);
        } catch (...) {
            for (std::size_t j = i; j > 0; --j)
                FreeLocked(out[j - 1], c);
            throw;
        }
    }
}

void* TRowMemoryPool::AllocateLocked(std::size_t c, std::size_t size)
{
    if (TFreeBlock* run = free_[c]) {
        TakeFromRun(c, size, run, 1);
        return run;
    }
    if (static_cast<std::size_t>(end_ - next_) < size) {
        // The rest of the old range (under 64 KiB of 32 MiB) stays unused.
        char* range = nullptr;
        if (!spare_.empty()) {
            range = spare_.front();
            spare_.pop_front();
        } else {
            range = MapRange();
            if (range == nullptr)
                throw std::bad_alloc();
            try {
                ranges_.push_back(range);
            } catch (...) {
                UnmapRange(range);
                throw;
            }
        }
        // A mark in the old range stays behind the new one; one in a spare range keeps its place.
        if (markRange_ == 0)
            mark_ = range;
        else
            --markRange_;
        next_ = range;
        end_ = range + kRangeBytes;
    }
    void* block = next_;
    next_ += size;
    return block;
}

void TRowMemoryPool::Free(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (bytes > kLargestClass) {
        ::operator delete(block);
        return;
    }
    std::lock_guard lock(mutex_);
    FreeLocked(block, bytes == 0 ? 0 : (bytes - 1) / kGranule);
}

void TRowMemoryPool::FreeMany(void* const* blocks, std::size_t count, std::size_t bytes) noexcept
{
    if (bytes > kLargestClass) {
        for (std::size_t i = 0; i < count; ++i)
            ::operator delete(blocks[i]);
        return;
    }
    const std::size_t c = bytes == 0 ? 0 : (bytes - 1) / kGranule;
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < count; ++i)
        if (blocks[i] != nullptr)
            FreeLocked(blocks[i], c);
}

void TRowMemoryPool::FreeInOrder(void** blocks, std::size_t count, std::size_t bytes) noexcept
{
    // The last block freed is the first handed out: from the highest address down.
    std::sort(blocks, blocks + count, std::greater<void*>());
    FreeMany(blocks, count, bytes);
}

void TRowMemoryPool::FreeLocked(void* block, std::size_t c) noexcept
{
    const std::size_t size = (c + 1) * kGranule;
    auto* freed = static_cast<TFreeBlock*>(block);
    TFreeBlock* head = free_[c];
    // A block right below the first run starts that run: handed out first, as a block freed on
    // its own would be, and then the run. Blocks freed from the highest address down so make one
    // run. Only the address is compared: the run is read only when it is joined.
    if (head != nullptr && static_cast<char*>(block) + size == reinterpret_cast<char*>(head)) {
        freed->next = head->next;
        freed->count = head->count + 1;
    } else {
        freed->next = head;
        freed->count = 1;
    }
    free_[c] = freed;
    freeBytes_ += size;
}

void TRowMemoryPool::TakeFromRun(std::size_t c, std::size_t size, TFreeBlock* run, std::size_t take) noexcept
{
    freeBytes_ -= take * size;
    if (take < run->count) {
        // The rest of the run starts after the blocks taken.
        auto* rest = reinterpret_cast<TFreeBlock*>(reinterpret_cast<char*>(run) + take * size);
        rest->next = run->next;
        rest->count = run->count - take;
        free_[c] = rest;
        return;
    }
    free_[c] = run->next;
    // Runs lie all over the ranges: the next one's first block is asked for now, so that the next
    // allocation of this size (a row's cells, while a list fills) need not wait for it.
    if (free_[c] != nullptr)
        __builtin_prefetch(free_[c]);
}

std::size_t TRowMemoryPool::FreeBytes()
{
    std::lock_guard lock(mutex_);
    return freeBytes_;
}

std::size_t TRowMemoryPool::AheadOf(const char* at, std::size_t range) const
{
    if (range == 0)
        return at > next_ ? static_cast<std::size_t>(at - next_) : 0;
    return static_cast<std::size_t>(end_ - next_) + (range - 1) * kRangeBytes +
           static_cast<std::size_t>(at - spare_[range - 1]);
}

void TRowMemoryPool::Prepare(std::size_t bytes) noexcept
{
    std::unique_lock lock(mutex_);
    // Free blocks serve the first requests; only what goes beyond them is fresh memory.
    const std::size_t fresh = bytes > freeBytes_ ? bytes - freeBytes_ : 0;
    const std::size_t queued = AheadOf(mark_, markRange_);
    if (stopping_ || fresh <= queued)
        return;
    std::size_t need = fresh - queued;
    char* at = markRange_ == 0 ? std::max(mark_, next_) : mark_;
    char* rangeEnd = markRange_ == 0 ? end_ : spare_[markRange_ - 1] + kRangeBytes;
    try {
        while (need > 0) {
            if (at == rangeEnd) {
                char* range = MapRange();
                if (range == nullptr)
                    break;
                try {
                    ranges_.push_back(range);
                } catch (...) {
                    UnmapRange(range);
                    throw;
                }
                spare_.push_back(range);
                markRange_ = spare_.size();
                at = range;
                rangeEnd = range + kRangeBytes;
            }
            const std::size_t take = std::min(need, static_cast<std::size_t>(rangeEnd - at));
            work_.push_back({at, at + take});
            at += take;
            need -= take;
            mark_ = at;
        }
        if (!worker_.joinable() && !work_.empty())
            worker_ = std::thread([this] { BringInAhead(); });
    } catch (...) {
        // Out of memory or threads: the pages come in at their first use, as without a Prepare.
        work_.clear();
        return;
    }
    lock.unlock();
    wake_.notify_one();
}

void TRowMemoryPool::BringInAhead()
{
    constexpr std::size_t kStep = kHugePage;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        if (stopping_)
            break;
        TSpan& span = work_.front();
        // What the current range has handed out already is being written by its owner: the
        // thread goes on ahead of it.
        if (next_ != nullptr && span.begin < next_ && span.begin >= end_ - kRangeBytes)
            span.begin = std::min(next_, span.end);
        // A step ends at a huge page's end, so that each huge page is asked for once.
        char* begin = span.begin;
        const std::uintptr_t stepEnd = (reinterpret_cast<std::uintptr_t>(begin) + kStep) & ~(std::uintptr_t{kStep} - 1);
        char* end = std::min(span.end, begin + (stepEnd - reinterpret_cast<std::uintptr_t>(begin)));
        span.begin = end;
        if (span.begin == span.end)
            work_.pop_front();
        if (end > begin) {
            working_ = true;
            lock.unlock();
            BringIn(begin, end);
            lock.lock();
            working_ = false;
        }
        if (work_.empty())
            idle_.notify_all();
    }
    work_.clear();
    idle_.notify_all();
}

std::size_t TRowMemoryPool::MappedAhead()
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(end_ - next_) + spare_.size() * kRangeBytes;
}

std::size_t TRowMemoryPool::PreparedAhead()
{
    std::lock_guard lock(mutex_);
    return AheadOf(mark_, markRange_);
}

void TRowMemoryPool::WaitPrepared()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return (work_.empty() && !working_) || stopping_; });
}

#ifdef HOLLOWMERE_PLAIN_ALLOCATION

void* AllocateRowMemory(std::size_t bytes) { return ::operator new(bytes == 0 ? 1 : bytes); }

void FreeRowMemory(void* block, std::size_t) noexcept { ::operator delete(block); }

void PrepareRowMemory(std::size_t) noexcept {}

void AllocateRowMemory(std::size_t bytes, std::size_t count, void** out)
{
    for (std::size_t i = 0; i < count; ++i) {
        try {
            out[i] = ::operator new(bytes == 0 ? 1 : bytes);
        } catch (...) {
            for (std::size_t j = 0; j < i; ++j)
                ::operator delete(out[j]);
            throw;
        }
    }
}

void FreeRowMemory(void* const* blocks, std::size_t count, std::size_t) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        ::operator delete(blocks[i]);
}

TRowFreeBatch::TRowFreeBatch() noexcept = default;

TRowFreeBatch::~TRowFreeBatch() = default;

void TRowStash::SetBytes(std::size_t bytes) noexcept { bytes_ = bytes; }

void TRowStash::GiveBack() noexcept {}

TRowStash::TUse::TUse(TRowStash& stash) noexcept : previous_(&stash) {}

TRowStash::TUse::~TUse() = default;

#else

namespace {
TRowMemoryPool& RowPool()
{
    static auto* pool = new TRowMemoryPool; // outlives every list, at exit too
    return *pool;
}

#ifdef __linux__
// The notes of a batch lie in mappings of their own, given back to the system as the batch ends: a
// batch of a year's rows notes a megabyte or two, which the heap would keep once freed.
template <class T>
struct TMappedAllocator {
    using value_type = T;
    TMappedAllocator() noexcept = default;
    template <class U>
    TMappedAllocator(const TMappedAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        void* at = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*>(at);
    }
    void deallocate(T* p, std::size_t n) noexcept { munmap(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const TMappedAllocator<U>&) const noexcept
    {
        return true;
    }
};
using TNotes = std::vector<void*, TMappedAllocator<void*>>;
#else
using TNotes = std::vector<void*>;
#endif

// The blocks a TRowFreeBatch holds back on this thread, by size class.
struct THeldFrees {
    struct TClass {
        std::size_t bytes; // of the class's blocks
        TNotes blocks;
    };
    int depth = 0;
    std::vector<TClass> classes;

    // Whether the block is held back (else the caller frees it).
    bool Hold(void* block, std::size_t bytes) noexcept
    {
        if (depth == 0 || block == nullptr || bytes > TRowMemoryPool::kLargestClass)
            return false;
        const std::size_t size = ClassBytes(bytes);
        try {
            for (TClass& c : classes)
                if (c.bytes == size) {
                    c.blocks.push_back(block);
                    return true;
                }
            classes.push_back({size, {}});
            classes.back().blocks.reserve(512); // a page of notes
            classes.back().blocks.push_back(block);
            return true;
        } catch (...) {
            return false;
        }
    }
    static std::size_t ClassBytes(std::size_t bytes)
    {
        const std::size_t g = TRowMemoryPool::kGranule;
        return bytes == 0 ? g : (bytes + g - 1) / g * g;
    }
};

thread_local THeldFrees held;

thread_local TRowStash* stashInUse = nullptr;

// Blocks a stash takes from the pool at once.
constexpr std::size_t kStashBatch = 256;

} // namespace

void* AllocateRowMemory(std::size_t bytes)
{
    if (TRowStash* stash = stashInUse; stash != nullptr && stash->bytes_ == bytes)
        return stash->Take();
    return RowPool().Allocate(bytes);
}

void* TRowStash::Take()
{
    if (blocks_.empty()) {
        blocks_.resize(kStashBatch);
        try {
            RowPool().AllocateMany(bytes_, kStashBatch, blocks_.data());
        } catch (...) {
            blocks_.clear();
            throw;
        }
        std::reverse(blocks_.begin(), blocks_.end());
    }
    void* block = blocks_.back();
    blocks_.pop_back();
    return block;
}

void TRowStash::SetBytes(std::size_t bytes) noexcept
{
    if (bytes == bytes_)
        return;
    GiveBack();
    bytes_ = bytes;
}

void TRowStash::GiveBack() noexcept
{
    if (blocks_.empty())
        return;
    // Highest first, so that the pool hands the lowest out first again.
    FreeRowMemory(blocks_.data(), blocks_.size(), bytes_);
    blocks_.clear();
}

TRowStash::TUse::TUse(TRowStash& stash) noexcept : previous_(stashInUse) { stashInUse = &stash; }

TRowStash::TUse::~TUse() { stashInUse = previous_; }

void FreeRowMemory(void* block, std::size_t bytes) noexcept
{
    if (!held.Hold(block, bytes))
        RowPool().Free(block, bytes);
}

void AllocateRowMemory(std::size_t bytes, std::size_t count, void** out) { RowPool().AllocateMany(bytes, count, out); }

void FreeRowMemory(void* const* blocks, std::size_t count, std::size_t bytes) noexcept
{
    std::size_t i = 0;
    while (i < count && held.Hold(blocks[i], bytes))
        ++i;
    if (i < count)
        RowPool().FreeMany(blocks + i, count - i, bytes);
}

TRowFreeBatch::TRowFreeBatch() noexcept { ++held.depth; }

TRowFreeBatch::~TRowFreeBatch()
{
    if (--held.depth > 0)
        return;
    // The notes go with the batch: a batch of a year's rows holds a few hundred thousand.
    std::vector<THeldFrees::TClass> classes;
    classes.swap(held.classes);
    for (THeldFrees::TClass& c : classes)
        RowPool().FreeInOrder(c.blocks.data(), c.blocks.size(), c.bytes);
}

void PrepareRowMemory(std::size_t bytes) noexcept
{
    try {
        RowPool().Prepare(bytes);
    } catch (...) {
        // Without a pool there is nothing to prepare.
    }
}

#endif

} // namespace platform
