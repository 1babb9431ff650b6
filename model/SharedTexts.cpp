/*
 * Keeps one counted block for equal short texts. AcquireText hashes a text to a slot and, under
 * that slot's lock, either adds a reference to the block found there or puts a new one in its
 * place. ShareText and ReleaseText then work on the count alone, without a lock, and the release
 * that drops the last reference frees the block.
 */
#include "model/SharedTexts.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "model/EntryPool.h"

namespace vemar {

namespace {

// A block: the reference count, then the code units.
constexpr size_t kUnitsAt = sizeof(std::atomic<uint32_t>);
static_assert(kUnitsAt % alignof(char16_t) == 0);

size_t BlockBytes(size_t length) { return kUnitsAt + length * sizeof(char16_t); }

// Callers hold the address of the code units; the count lies kUnitsAt bytes before it.
std::atomic<uint32_t>& References(const char16_t* chars)
{
    return *std::launder(reinterpret_cast<std::atomic<uint32_t>*>(
        const_cast<char*>(reinterpret_cast<const char*>(chars)) - kUnitsAt));
}

const char16_t* NewBlock(std::u16string_view text, uint32_t references)
{
    const size_t bytes = BlockBytes(text.size());
    char* block = static_cast<char*>(kPlainAllocation ? ::operator new(bytes) : PoolAllocate(bytes));
    new (block) std::atomic<uint32_t>(references);
    auto* chars = reinterpret_cast<char16_t*>(block + kUnitsAt);
    std::memcpy(chars, text.data(), text.size() * sizeof(char16_t));
    return chars;
}

// The length must be the one the block was made with, because the pool is given the block's size
// back.
void FreeBlock(const char16_t* chars, size_t length)
{
    char* block = const_cast<char*>(reinterpret_cast<const char*>(chars)) - kUnitsAt;
    References(chars).~atomic();
    if constexpr (kPlainAllocation) ::operator delete(block);
    else PoolFree(block, BlockBytes(length));
}

// The texts made last, one per slot; each slot holds a reference to its block.
struct Slot {
    const char16_t* chars = nullptr;
    size_t length = 0;
};
constexpr size_t kLockCount = 256;
static_assert(kSharedTextSlots % kLockCount == 0);

// Each lock guards 128 of the 32768 slots; the alignment keeps neighbouring mutexes off a shared
// 64-byte line.
struct alignas(64) SlotLock {
    std::mutex mutex;
};

constinit Slot gSlots[kSharedTextSlots];
constinit SlotLock gLocks[kLockCount];

size_t SlotOf(std::u16string_view text)
{
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const char16_t c : text) h = (h ^ c) * 0x100000001b3ULL;
    // The mask works as a remainder only while the number of slots is a power of two.
    return static_cast<size_t>(h ^ (h >> 29)) & (kSharedTextSlots - 1);
}

} // namespace

const char16_t* AcquireText(std::u16string_view text)
{
    if (text.size() > kSharedTextLongest) return NewBlock(text, 1);
    const size_t at = SlotOf(text);
    Slot& slot = gSlots[at];
    const char16_t* replaced = nullptr;
    size_t replacedLength = 0;
    const char16_t* fresh = nullptr;
    {
        std::lock_guard lock(gLocks[at % kLockCount].mutex);
        if (slot.chars && slot.length == text.size() && std::equal(text.begin(), text.end(), slot.chars)) {
            // Done under the lock, while the slot's own reference keeps the block from being
            // freed.
            References(slot.chars).fetch_add(1, std::memory_order_relaxed);
            return slot.chars;
        }
        // One reference for the slot, one for the caller.
        fresh = NewBlock(text, 2);
        replaced = slot.chars;
        replacedLength = slot.length;
        slot = {fresh, text.size()};
    }
    // After the lock is gone, so that freeing the displaced block holds up no other thread; null
    // when the slot was empty.
    ReleaseText(replaced, replacedLength);
    return fresh;
}

const char16_t* ShareText(const char16_t* chars) noexcept
{
    References(chars).fetch_add(1, std::memory_order_relaxed);
    return chars;
}

void ReleaseText(const char16_t* chars, size_t length) noexcept
{
    if (!chars) return;
    // fetch_sub returns the count before the change, so 1 means this was the last reference.
    // Acquire-release order makes other holders' use of the block finish before it is freed.
    if (References(chars).fetch_sub(1, std::memory_order_acq_rel) == 1) FreeBlock(chars, length);
}

uint32_t TextReferences(const char16_t* chars) noexcept
{
    return References(chars).load(std::memory_order_relaxed);
}

} // namespace vemar
