/*
 * An open addressing hash table with linear probing over two parallel arrays, node pointers and
 * tag bytes, in which tag 0 and a null pointer both mean an empty slot. Lookups and insertions
 * start at the hash's low bits and walk on, wrapping at the end, until an empty slot stops them.
 * The table is kept at most half full, and removal closes the gap it leaves, so no deleted marks
 * are needed. Hashes are recomputed from the nodes, so a node's parent and key must stay unchanged
 * while it is indexed.
 */
#include "platform/rowtree/RowKeyIndex.h"

#include "platform/rowtree/Mix.h"
#include "platform/rowtree/RowTree.h"

namespace platform {

uint64_t TRowKeyIndex::Hash(const TRowNode* parent, const TRowKey& key)
{
    // The parent and the kind spread by odd multipliers, the whole mixed once: a fill hashes each
    // of its rows' keys several times (reading ahead, then finding and adding).
    const uint64_t kind = static_cast<uint64_t>(static_cast<uint32_t>(key.RowKind)) << 32 |
                          static_cast<uint32_t>(key.GroupCode);
    return Mix64(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(parent)) * 0x9e3779b97f4a7c15ULL ^
                 kind * 0xc2b2ae3d27d4eb4fULL ^ key.Key);
}

TRowNode* TRowKeyIndex::Find(const TRowNode* parent, const TRowKey& key) const
{
    if (slots_.empty())
        return nullptr;
    const size_t mask = slots_.size() - 1;
    const uint64_t hash = Hash(parent, key);
    const uint8_t tag = Tag(hash);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        if (tags_[i] == 0)
            return nullptr;
        if (tags_[i] != tag)
            continue;
        // Different keys can share a tag, so a match only makes the node worth reading.
        TRowNode* node = slots_[i];
        if (node->Parent() == parent && node->Key() == key)
            return node;
    }
}

TRowKeyIndex::TSlot TRowKeyIndex::Slot(const TRowNode* parent, const TRowKey& key)
{
    // Growing comes before the probe because it would move the slot the result points to. With 16
    // slots the ninth node doubles the table: (8 + 1) * 2 = 18 > 16.
    if ((size_ + 1) * 2 > slots_.size())
        Grow();
    const size_t mask = slots_.size() - 1;
    const uint64_t hash = Hash(parent, key);
    const uint8_t tag = Tag(hash);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        if (tags_[i] == 0)
            return {&slots_[i], tag};
        if (tags_[i] != tag)
            continue;
        const TRowNode* node = slots_[i];
        if (node->Parent() == parent && node->Key() == key)
            return {&slots_[i], tag};
    }
}

void TRowKeyIndex::InsertAt(TSlot slot, TRowNode* node)
{
    *slot.at = node;
    // The tag's index is recovered from the pointer, which must therefore point into the present
    // slots_.
    tags_[static_cast<size_t>(slot.at - slots_.data())] = slot.tag;
    ++size_;
}

void TRowKeyIndex::PrefetchSlot(const TRowNode* parent, const TRowKey& key) const
{
    if (slots_.empty())
        return;
    const size_t i = Hash(parent, key) & (slots_.size() - 1);
    __builtin_prefetch(&tags_[i]);
    __builtin_prefetch(&slots_[i]);
}

TRowNode* TRowKeyIndex::FirstCandidate(const TRowNode* parent, const TRowKey& key) const
{
    if (slots_.empty())
        return nullptr;
    const uint64_t hash = Hash(parent, key);
    const size_t i = hash & (slots_.size() - 1);
    // Only the tag is compared, so the node may have another key, and null does not prove the key
    // absent.
    return tags_[i] == Tag(hash) ? slots_[i] : nullptr;
}

void TRowKeyIndex::Insert(TRowNode* node)
{
    // At most half full, so that probes stay short and one empty slot always ends a search.
    if ((size_ + 1) * 2 > slots_.size())
        Grow();
    const size_t mask = slots_.size() - 1;
    const uint64_t hash = Hash(node->Parent(), node->Key());
    size_t i = hash & mask;
    while (tags_[i] != 0)
        i = (i + 1) & mask;
    slots_[i] = node;
    tags_[i] = Tag(hash);
    ++size_;
}

void TRowKeyIndex::Erase(const TRowNode* node)
{
    if (slots_.empty())
        return;
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(node->Parent(), node->Key()) & mask;
    // Compares pointers, not keys; a node that is not indexed ends at an empty slot and changes
    // nothing.
    while (slots_[i] != node) {
        if (slots_[i] == nullptr)
            return;
        i = (i + 1) & mask;
    }
    // Backward shift: move later members of the probe run into the hole where their search passes.
    size_t hole = i;
    for (size_t j = (i + 1) & mask; slots_[j] != nullptr; j = (j + 1) & mask) {
        const size_t home = Hash(slots_[j]->Parent(), slots_[j]->Key()) & mask;
        // A member may move only if its home is not cyclically after the hole, up to j. With hole
        // 14 and j 1 of 16 slots, home 13 moves, while home 15 or 0 stays, since its search would
        // never pass slot 14.
        const bool reachable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (reachable) {
            slots_[hole] = slots_[j];
            tags_[hole] = tags_[j];
            hole = j;
        }
    }
    slots_[hole] = nullptr;
    tags_[hole] = 0;
    --size_;
}

void TRowKeyIndex::Clear()
{
    slots_.clear();
    slots_.shrink_to_fit();
    tags_.clear();
    tags_.shrink_to_fit();
    size_ = 0;
}

void TRowKeyIndex::Grow() { Rebuild(slots_.empty() ? 16 : slots_.size() * 2); }

void TRowKeyIndex::Reserve(size_t count)
{
    size_t slots = slots_.empty() ? 16 : slots_.size();
    // Doubling keeps the slot count a power of two, as the masks require: 100 nodes give 256
    // slots.
    while (count * 2 > slots)
        slots *= 2;
    if (slots != slots_.size())
        Rebuild(slots);
}

void TRowKeyIndex::Rebuild(size_t slots)
{
    std::vector<TRowNode*> old = std::move(slots_);
    slots_.assign(slots, nullptr);
    tags_.assign(slots, 0);
    // Insert counts every node again, so the size restarts at zero.
    size_ = 0;
    for (TRowNode* node : old)
        if (node != nullptr)
            Insert(node);
}

} // namespace platform
