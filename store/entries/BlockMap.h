#pragma once
// BlockMap: an ordered map for millions of small values, kept as a list of sorted blocks of at most
// kMaxBlock pairs, with the greatest key of every block beside them for the search. Iterating walks
// contiguous memory, a lookup is two binary searches, appending a greater key than any held (what
// loading a file and adding entries do) fills the last block, an insert elsewhere moves at most a
// block's pairs. It costs the pairs and little more, where a tree costs a node of its own per pair.
//
// Unlike std::map, every insert and erase invalidates iterators (references to the values too);
// callers look a key up again after changing the map. Not thread-safe.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/EntryPool.h"

namespace vemar {

// A 64-bit id as two 32-bit halves, aligned to 4: a key of ids and 32-bit numbers then packs
// without padding (an id and a number in 12 bytes instead of 16), and a set of such keys, kept as
// a map to bool, takes the key's size plus 4. Ordered as the id.
struct SplitId {
    uint32_t high = 0;
    uint32_t low = 0;
    SplitId() = default;
    SplitId(uint64_t id) : high(static_cast<uint32_t>(id >> 32)), low(static_cast<uint32_t>(id)) {}
    uint64_t Value() const { return uint64_t{high} << 32 | low; }
    auto operator<=>(const SplitId&) const = default;
};

// Blocks come from the entry pool (plain operator new in the sanitizer builds).
template <typename T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() noexcept = default;
    template <typename U>
    BlockAllocator(const BlockAllocator<U>&) noexcept
    {
    }
    [[nodiscard]] T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= kPoolAlignment);
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(kPlainAllocation ? ::operator new(n * sizeof(T)) : PoolAllocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if constexpr (kPlainAllocation) ::operator delete(p);
        else PoolFree(p, n * sizeof(T));
    }
    template <typename U>
    bool operator==(const BlockAllocator<U>&) const noexcept
    {
        return true;
    }
};

// Whether a value may be moved to another address by copying its bytes, the old copy then being
// forgotten: plain data, owning pointers with the default deleter, and pairs and tuples of these.
template <typename T>
struct IsRelocatable : std::is_trivially_copyable<T> {};
template <typename T>
struct IsRelocatable<std::unique_ptr<T>> : std::true_type {};
template <typename A, typename B>
struct IsRelocatable<std::pair<A, B>> : std::bool_constant<IsRelocatable<A>::value && IsRelocatable<B>::value> {};
template <typename... T>
struct IsRelocatable<std::tuple<T...>> : std::bool_constant<(IsRelocatable<T>::value && ...)> {};

template <typename K, typename V>
class BlockMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using size_type = std::size_t;
    // A block fills one of the pool's largest sizes.
    static constexpr size_t kMaxBlock = std::max<size_t>(16, kPoolMaxSize / sizeof(value_type));
    // The pairs LowerBoundFrom reads on before it searches.
    static constexpr size_t kWalk = 64;

private:
    using Block = std::vector<value_type, BlockAllocator<value_type>>;

    template <bool Const>
    class Iter {
        using Map = std::conditional_t<Const, const BlockMap, BlockMap>;

    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = BlockMap::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;

        Iter() = default;
        Iter(Map* map, size_t block, size_t at) : map_(map), block_(block), at_(at) {}
        // A mutable iterator passes for a const one.
        template <bool C = Const, typename = std::enable_if_t<C>>
        Iter(const Iter<false>& other) : map_(other.map_), block_(other.block_), at_(other.at_)
        {
        }

        reference operator*() const { return map_->blocks_[block_][at_]; }
        pointer operator->() const { return &map_->blocks_[block_][at_]; }
        Iter& operator++()
        {
            if (++at_ == map_->blocks_[block_].size()) {
                ++block_;
                at_ = 0;
            }
            return *this;
        }
        Iter operator++(int)
        {
            Iter before = *this;
            ++*this;
            return before;
        }
        Iter& operator--()
        {
            if (at_ == 0) {
                --block_;
                at_ = map_->blocks_[block_].size() - 1;
            } else {
                --at_;
            }
            return *this;
        }
        Iter operator--(int)
        {
            Iter before = *this;
            --*this;
            return before;
        }
        friend bool operator==(const Iter& a, const Iter& b) { return a.block_ == b.block_ && a.at_ == b.at_; }

    private:
        friend class BlockMap;
        template <bool>
        friend class Iter;
        Map* map_ = nullptr;
        size_t block_ = 0;
        size_t at_ = 0;
    };

public:
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    BlockMap() = default;
    BlockMap(BlockMap&&) noexcept = default;
    BlockMap& operator=(BlockMap&&) noexcept = default;
    BlockMap(const BlockMap&) = delete;
    BlockMap& operator=(const BlockMap&) = delete;

    iterator begin() { return {this, 0, 0}; }
    iterator end() { return {this, blocks_.size(), 0}; }
    const_iterator begin() const { return {this, 0, 0}; }
    const_iterator end() const { return {this, blocks_.size(), 0}; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    size_t size() const { return size_; }
    friend bool operator==(const BlockMap& a, const BlockMap& b)
    {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
    }
    bool empty() const { return size_ == 0; }
    void clear()
    {
        blocks_.clear();
        lastKeys_.clear();
        size_ = 0;
    }

    iterator lower_bound(const K& key) { return Locate(key); }
    const_iterator lower_bound(const K& key) const { return const_cast<BlockMap*>(this)->Locate(key); }
    // lower_bound for keys that ascend, from where the last one was found: every pair before `from`
    // must be less than key. A key in from's block is met by reading on along its pairs (a few
    // cache lines in order, where a search of the whole map lands anywhere), and searched for in
    // the rest of the block only past kWalk of them; a later block is found by its greatest key.
    const_iterator LowerBoundFrom(const_iterator from, const K& key) const
    {
        size_t b = from.block_;
        size_t at = from.at_;
        if (b >= blocks_.size())
            return end();
        if (lastKeys_[b] < key) {
            // Mostly the next block; else a search of those after it.
            ++b;
            if (b < blocks_.size() && lastKeys_[b] < key)
                b = static_cast<size_t>(std::lower_bound(lastKeys_.begin() + static_cast<std::ptrdiff_t>(b) + 1,
                                                         lastKeys_.end(), key) -
                                        lastKeys_.begin());
            if (b >= blocks_.size())
                return end();
            at = 0;
        }
        // The block holds a pair not less than key at `at` or after it.
        const value_type* pairs = blocks_[b].data();
        const value_type* last = pairs + blocks_[b].size();
        const value_type* p = pairs + at;
        for (size_t steps = 0; steps < kWalk && p->first < key; ++steps)
            ++p;
        if (p->first < key)
            p = std::lower_bound(p, last, key, [](const value_type& pair, const K& k) { return pair.first < k; });
        return {this, b, static_cast<size_t>(p - pairs)};
    }
    iterator find(const K& key)
    {
        const iterator it = Locate(key);
        return it != end() && !(key < it->first) ? it : end();
    }
    const_iterator find(const K& key) const { return const_cast<BlockMap*>(this)->find(key); }
    size_t count(const K& key) const { return find(key) != end() ? 1 : 0; }
    V& at(const K& key)
    {
        const iterator it = find(key);
        if (it == end()) throw std::out_of_range("BlockMap::at");
        return it->second;
    }
    const V& at(const K& key) const { return const_cast<BlockMap*>(this)->at(key); }

    // Inserts the pair unless the key is held; the iterator points at the key's pair either way.
    template <typename... Args>
    std::pair<iterator, bool> emplace(const K& key, Args&&... args)
    {
        if (blocks_.empty() || lastKeys_.back() < key) {
            // Past every key held: the last block takes it, or a new one.
            if (blocks_.empty() || blocks_.back().size() == kMaxBlock) AddBlock(blocks_.size());
            Block& last = blocks_.back();
            last.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
            lastKeys_.back() = key;
            ++size_;
            return {iterator(this, blocks_.size() - 1, last.size() - 1), true};
        }
        iterator it = Locate(key);
        if (it != end() && !(key < it->first)) return {it, false};
        size_t b = it.block_ == blocks_.size() ? blocks_.size() - 1 : it.block_;
        size_t at = it.block_ == blocks_.size() ? blocks_[b].size() : it.at_;
        if (blocks_[b].size() == kMaxBlock) {
            // Full: the upper half moves to a new block after it.
            AddBlock(b + 1);
            Block& lower = blocks_[b];
            Block& upper = blocks_[b + 1];
            const size_t half = kMaxBlock / 2;
            std::move(lower.begin() + static_cast<std::ptrdiff_t>(half), lower.end(), std::back_inserter(upper));
            lower.erase(lower.begin() + static_cast<std::ptrdiff_t>(half), lower.end());
            lastKeys_[b] = lower.back().first;
            lastKeys_[b + 1] = upper.back().first;
            if (at > half) {
                ++b;
                at -= half;
            }
        }
        Block& block = blocks_[b];
        InsertAt(block, at, key, std::forward<Args>(args)...);
        if (at + 1 == block.size()) lastKeys_[b] = key;
        ++size_;
        return {iterator(this, b, at), true};
    }
    template <typename... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args)
    {
        return emplace(key, std::forward<Args>(args)...);
    }
    // The hint is not needed: appending is found without it.
    template <typename... Args>
    iterator emplace_hint(const_iterator, const K& key, Args&&... args)
    {
        return emplace(key, std::forward<Args>(args)...).first;
    }

    // Removes the pair; returns the iterator to the one after it.
    iterator erase(const_iterator position)
    {
        const size_t b = position.block_;
        Block& block = blocks_[b];
        EraseAt(block, position.at_);
        --size_;
        if (block.empty()) {
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
            lastKeys_.erase(lastKeys_.begin() + static_cast<std::ptrdiff_t>(b));
            return {this, b, 0};
        }
        lastKeys_[b] = block.back().first;
        if (position.at_ == block.size()) return {this, b + 1, 0};
        return {this, b, position.at_};
    }
    size_t erase(const K& key)
    {
        const iterator it = find(key);
        if (it == end()) return 0;
        erase(it);
        return 1;
    }

    // Building a large map at once: BeginFill makes the map hold n default pairs in full blocks
    // (AppendSlot adds one more, also to an empty map, so that pairs can be taken before they are
    // all counted), the caller sets every pair through Slot (in any order, then puts them in
    // ascending order of their keys, no key twice), and EndFill takes each block's greatest key.
    // Nothing else may be called in between.
    void BeginFill(size_t n)
    {
        clear();
        for (size_t at = 0; at < n; at += kMaxBlock) {
            AddBlock(blocks_.size());
            blocks_.back().resize(std::min(kMaxBlock, n - at));
        }
        size_ = n;
    }
    value_type& AppendSlot()
    {
        if (blocks_.empty() || blocks_.back().size() == kMaxBlock) AddBlock(blocks_.size());
        ++size_;
        return blocks_.back().emplace_back();
    }
    value_type& Slot(size_t i) { return blocks_[i / kMaxBlock][i % kMaxBlock]; }
    void EndFill()
    {
        for (size_t b = 0; b < blocks_.size(); ++b) lastKeys_[b] = blocks_[b].back().first;
    }

private:
    // Pairs of plain keys and relocatable values move along a block as bytes (one memmove) when one
    // goes in or out in the middle, instead of one move assignment each (the store's tables hold
    // owning pointers, and deleting or restoring many entries moves half a block each time).
    static constexpr bool kRelocatable = IsRelocatable<K>::value && IsRelocatable<V>::value;

    template <typename... Args>
    static void InsertAt(Block& block, size_t at, const K& key, Args&&... args)
    {
        if constexpr (kRelocatable) {
            if (at < block.size()) {
                value_type made(std::piecewise_construct, std::forward_as_tuple(key),
                                std::forward_as_tuple(std::forward<Args>(args)...));
                block.emplace_back();
                value_type* pairs = block.data();
                const size_t n = block.size() - 1;
                std::destroy_at(pairs + n);
                std::memmove(static_cast<void*>(pairs + at + 1), static_cast<const void*>(pairs + at),
                             (n - at) * sizeof(value_type));
                ::new (static_cast<void*>(pairs + at)) value_type(std::move(made));
                return;
            }
        }
        block.emplace(block.begin() + static_cast<std::ptrdiff_t>(at), std::piecewise_construct,
                      std::forward_as_tuple(key), std::forward_as_tuple(std::forward<Args>(args)...));
    }

    static void EraseAt(Block& block, size_t at)
    {
        if constexpr (kRelocatable) {
            value_type* pairs = block.data();
            const size_t n = block.size();
            std::destroy_at(pairs + at);
            std::memmove(static_cast<void*>(pairs + at), static_cast<const void*>(pairs + at + 1),
                         (n - at - 1) * sizeof(value_type));
            // The last slot's bytes now live one slot lower: it becomes an empty pair, which
            // dropping it leaves alone.
            ::new (static_cast<void*>(pairs + n - 1)) value_type();
            block.pop_back();
        } else {
            block.erase(block.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }

    // The first pair whose key is not less than key, or end().
    iterator Locate(const K& key)
    {
        const auto block = std::lower_bound(lastKeys_.begin(), lastKeys_.end(), key);
        if (block == lastKeys_.end()) return end();
        const size_t b = static_cast<size_t>(block - lastKeys_.begin());
        const Block& pairs = blocks_[b];
        auto less = [](const value_type& pair, const K& k) { return pair.first < k; };
        if constexpr (std::is_integral_v<K> && std::is_unsigned_v<K>) {
            // Ids spread evenly enough over a block that a guess from the block's first and last
            // key lands within a few pairs of the one sought: one or two cache lines instead of
            // the many a binary search over the whole block touches.
            const size_t n = pairs.size();
            const K first = pairs.front().first;
            const K last = *block;
            if (key <= first) return {this, b, 0};
            size_t guess = n - 1;
            if (last > first)
                guess = static_cast<size_t>(static_cast<unsigned __int128>(key - first) * (n - 1) / (last - first));
            size_t lo = 0, hi = n;
            if (pairs[guess].first < key) {
                lo = guess + 1;
                for (int step = 0; step < 8 && lo < n && pairs[lo].first < key; ++step) ++lo;
                if (lo < n && pairs[lo].first < key) hi = n;
                else hi = lo;
            } else {
                hi = guess;
                for (int step = 0; step < 8 && hi > 0 && !(pairs[hi - 1].first < key); ++step) --hi;
                lo = hi > 0 && !(pairs[hi - 1].first < key) ? 0 : hi;
            }
            const auto at = std::lower_bound(pairs.begin() + static_cast<std::ptrdiff_t>(lo),
                                             pairs.begin() + static_cast<std::ptrdiff_t>(hi), key, less);
            return {this, b, static_cast<size_t>(at - pairs.begin())};
        }
        const auto at = std::lower_bound(pairs.begin(), pairs.end(), key, less);
        return {this, b, static_cast<size_t>(at - pairs.begin())};
    }

    void AddBlock(size_t b)
    {
        blocks_.emplace(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
        blocks_[b].reserve(kMaxBlock);
        lastKeys_.emplace(lastKeys_.begin() + static_cast<std::ptrdiff_t>(b));
    }

    std::vector<Block> blocks_;
    std::vector<K> lastKeys_; // the greatest key of each block
    size_t size_ = 0;
};

} // namespace vemar
