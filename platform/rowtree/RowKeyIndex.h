#pragma once
// The index that finds a row among its parent's children by its key in constant time: one open
// addressing table for the whole tree, keyed by (parent node, row kind, group code, key). It holds
// node pointers and reads the key from the node, so it costs about two pointers per row; beside
// each slot a byte of the key's hash (0: empty) lets a search pass the other keys of its probe run
// without reading their nodes, which lie all over memory.
// Part of TRowTree; user interface thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class TRowNode;

// What identifies a row among its siblings.
struct TRowKey {
    int32_t RowKind = 0;
    int32_t GroupCode = 0;
    uint64_t Key = 0;
    bool operator==(const TRowKey&) const = default;
};

class TRowKeyIndex {
public:
    TRowNode* Find(const TRowNode* parent, const TRowKey& key) const;
    // For reading ahead: the slot where a search for the key begins, asked of the memory; and the
    // node in that slot (null when empty), which usually is the one searched for.
    void PrefetchSlot(const TRowNode* parent, const TRowKey& key) const;
    TRowNode* FirstCandidate(const TRowNode* parent, const TRowKey& key) const;
    // The node's parent and key must not be in the index yet.
    void Insert(TRowNode* node);
    // One probe for finding and adding: the slot holding the node with that key, or else the empty
    // slot where Insert would put it, with room made beforehand, and the key's tag for InsertAt.
    // Valid until the index changes.
    struct TSlot {
        TRowNode** at;
        uint8_t tag;
    };
    TSlot Slot(const TRowNode* parent, const TRowKey& key);
    // Puts a node with that parent and key into the empty slot Slot gave for them.
    void InsertAt(TSlot slot, TRowNode* node);
    void Erase(const TRowNode* node);
    // Room for that many nodes without growing again.
    void Reserve(size_t count);
    void Clear();
    size_t Size() const { return size_; }

private:
    static uint64_t Hash(const TRowNode* parent, const TRowKey& key);
    // The byte kept beside a slot holding a key of that hash: never 0.
    static uint8_t Tag(uint64_t hash) { return static_cast<uint8_t>(hash >> 56) | 1u; }
    void Grow();
    void Rebuild(size_t slots);

    std::vector<TRowNode*> slots_;
    std::vector<uint8_t> tags_; // one a slot
    size_t size_ = 0;
};

} // namespace platform
