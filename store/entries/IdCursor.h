#pragma once
// Looks ids up in an id-keyed map (BlockMap or std::map) for a sequence of ids that mostly ascend (a
// file holds each table in id order; batch readers sort their ids first): the search goes on from
// where the last one ended, a few steps at most, before it searches the whole map. The map must
// not change while the cursor is in use.
#include <cstdint>

namespace vemar {

template <typename Map>
class IdCursor {
public:
    explicit IdCursor(const Map& map) : map_(map), at_(map.begin()) {}

    const typename Map::mapped_type* Find(uint64_t id)
    {
        if (at_ != map_.end() && at_->first <= id) {
            int steps = 0;
            while (at_ != map_.end() && at_->first < id && steps < 8) ++at_, ++steps;
            if (at_ != map_.end() && at_->first < id) at_ = map_.lower_bound(id);
        } else {
            at_ = map_.lower_bound(id);
        }
        return at_ != map_.end() && at_->first == id ? &at_->second : nullptr;
    }

private:
    const Map& map_;
    typename Map::const_iterator at_;
};

} // namespace vemar
