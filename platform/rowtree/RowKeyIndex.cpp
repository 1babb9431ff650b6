#include "platform/rowtree/RowKeyIndex.h"

#include "platform/rowtree/Mix.h"
#include "platform/rowtree/RowTree.h"

namespace platform {

uint64_t TRowKeyIndex::Hash(const TRowNode* parent, const TRowKey& key)
{
    uint64_t h = Mix64(reinterpret_cast<uintptr_t>(parent));
    h = Mix64(h ^ (static_cast<uint64_t>(static_cast<uint32_t>(key.RowKind)) << 32 |
                 static_cast<uint32_t>(key.GroupCode)));
    return Mix64(h ^ key.Key);
}

TRowNode* TRowKeyIndex::Find(const TRowNode* parent, const TRowKey& key) const
{
    if (slots_.empty())
        return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(parent, key) & mask;; i = (i + 1) & mask) {
        TRowNode* node = slots_[i];
        if (node == nullptr)
            return nullptr;
        if (node->Parent() == parent && node->Key() == key)
            return node;
    }
}

TRowNode** TRowKeyIndex::Slot(const TRowNode* parent, const TRowKey& key)
{
    if ((size_ + 1) * 2 > slots_.size())
        Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(parent, key) & mask;; i = (i + 1) & mask) {
        TRowNode* node = slots_[i];
        if (node == nullptr || (node->Parent() == parent && node->Key() == key))
            return &slots_[i];
    }
}

void TRowKeyIndex::PrefetchSlot(const TRowNode* parent, const TRowKey& key) const
{
    if (!slots_.empty())
        __builtin_prefetch(&slots_[Hash(parent, key) & (slots_.size() - 1)]);
}

TRowNode* TRowKeyIndex::FirstCandidate(const TRowNode* parent, const TRowKey& key) const
{
    return slots_.empty() ? nullptr : slots_[Hash(parent, key) & (slots_.size() - 1)];
}

void TRowKeyIndex::Insert(TRowNode* node)
{
    // At most half full, so that probes stay short and one empty slot always ends a search.
    if ((size_ + 1) * 2 > slots_.size())
        Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(node->Parent(), node->Key()) & mask;
    while (slots_[i] != nullptr)
        i = (i + 1) & mask;
    slots_[i] = node;
    ++size_;
}

void TRowKeyIndex::Erase(const TRowNode* node)
{
    if (slots_.empty())
        return;
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(node->Parent(), node->Key()) & mask;
    while (slots_[i] != node) {
        if (slots_[i] == nullptr)
            return;
        i = (i + 1) & mask;
    }
    // Backward shift: move later members of the probe run into the hole where their search passes.
    size_t hole = i;
    for (size_t j = (i + 1) & mask; slots_[j] != nullptr; j = (j + 1) & mask) {
        const size_t home = Hash(slots_[j]->Parent(), slots_[j]->Key()) & mask;
        const bool reachable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (reachable) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole] = nullptr;
    --size_;
}

void TRowKeyIndex::Clear()
{
    slots_.clear();
    slots_.shrink_to_fit();
    size_ = 0;
}

void TRowKeyIndex::Grow() { Rebuild(slots_.empty() ? 16 : slots_.size() * 2); }

void TRowKeyIndex::Reserve(size_t count)
{
    size_t slots = slots_.empty() ? 16 : slots_.size();
    while (count * 2 > slots)
        slots *= 2;
    if (slots != slots_.size())
        Rebuild(slots);
}

void TRowKeyIndex::Rebuild(size_t slots)
{
    std::vector<TRowNode*> old = std::move(slots_);
    slots_.assign(slots, nullptr);
    size_ = 0;
    for (TRowNode* node : old)
        if (node != nullptr)
            Insert(node);
}

} // namespace platform
