#include "platform/rowtree/RowMemory.h"

#include <cstdint>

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
#else
char* MapRange() { return static_cast<char*>(::operator new(kRangeBytes, std::align_val_t(kHugePage), std::nothrow)); }

void UnmapRange(char* range) { ::operator delete(range, std::align_val_t(kHugePage)); }
#endif

} // namespace

TRowMemoryPool::~TRowMemoryPool()
{
    for (char* range : ranges_)
        UnmapRange(range);
}

void* TRowMemoryPool::Allocate(std::size_t bytes)
{
    if (bytes > kLargestClass)
        return ::operator new(bytes);
    const std::size_t c = bytes == 0 ? 0 : (bytes - 1) / kGranule;
    std::lock_guard lock(mutex_);
    if (TFreeBlock* block = free_[c]) {
        free_[c] = block->next;
        return block;
    }
    const std::size_t size = (c + 1) * kGranule;
    if (static_cast<std::size_t>(end_ - next_) < size) {
        // The rest of the old range (under 64 KiB of 32 MiB) stays unused.
        char* range = MapRange();
        if (range == nullptr)
            throw std::bad_alloc();
        ranges_.push_back(range);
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
    const std::size_t c = bytes == 0 ? 0 : (bytes - 1) / kGranule;
    auto* freed = static_cast<TFreeBlock*>(block);
    std::lock_guard lock(mutex_);
    freed->next = free_[c];
    free_[c] = freed;
}

#ifdef HOLLOWMERE_PLAIN_ALLOCATION

void* AllocateRowMemory(std::size_t bytes) { return ::operator new(bytes == 0 ? 1 : bytes); }

void FreeRowMemory(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {
TRowMemoryPool& RowPool()
{
    static auto* pool = new TRowMemoryPool; // outlives every list, at exit too
    return *pool;
}
} // namespace

void* AllocateRowMemory(std::size_t bytes) { return RowPool().Allocate(bytes); }

void FreeRowMemory(void* block, std::size_t bytes) noexcept { RowPool().Free(block, bytes); }

#endif

} // namespace platform
