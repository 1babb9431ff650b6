#pragma once
// Looks ids up in an id-keyed BlockMap for a sequence of ids that mostly ascend (a file holds each
// table in id order; batch readers sort their ids first): the search goes on from where the last
// one ended (BlockMap::LowerBoundFrom); an id below that searches the whole map. The map must not
// change while the cursor is in use.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vemar {

template <typename Map>
class IdCursor {
public:
    explicit IdCursor(const Map& map) : map_(map), at_(map.begin()) {}

    const typename Map::mapped_type* Find(uint64_t id)
    {
        at_ = at_ != map_.end() && at_->first <= id ? map_.LowerBoundFrom(at_, id) : map_.lower_bound(id);
        return at_ != map_.end() && at_->first == id ? &at_->second : nullptr;
    }

private:
    const Map& map_;
    typename Map::const_iterator at_;
};

// Reads the entries of many ids that mostly ascend from a map of owned entries: finds them all in
// one forward walk of the map first, then hands them to read(i, entry) in the ids' order (null for
// an id the map does not hold, or 0), the memory of the entries a few places further on already
// asked for. The map's pairs are read in order, but the entries lie wherever they were allocated:
// asking for several at once costs about what one costs, where one after the other each waits on
// the memory.
template <typename Map, typename IdAt, typename Read>
void ReadEntries(const Map& map, size_t count, IdAt idAt, Read read)
{
    using Entry = typename Map::mapped_type::element_type;
    std::vector<const Entry*> found(count);
    IdCursor<Map> cursor(map);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t id = idAt(i);
        const auto* slot = id == 0 ? nullptr : cursor.Find(id);
        found[i] = slot != nullptr ? slot->get() : nullptr;
    }
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count && found[i + kAhead] != nullptr)
            __builtin_prefetch(found[i + kAhead]);
        read(i, found[i]);
    }
}

} // namespace vemar
