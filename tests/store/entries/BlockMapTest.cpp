#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <utility>

#include "store/entries/BlockMap.h"
#include "store/entries/IdCursor.h"

using namespace vemar;

namespace {

template <typename A, typename B>
void ExpectSame(const A& expected, const B& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    ASSERT_EQ(expected.empty(), actual.empty());
    auto e = expected.begin();
    for (const auto& [key, value] : actual) {
        ASSERT_EQ(e->first, key);
        ASSERT_EQ(*e->second, *value);
        ++e;
    }
    // And backwards.
    auto r = expected.rbegin();
    for (auto it = actual.rbegin(); it != actual.rend(); ++it, ++r) ASSERT_EQ(r->first, it->first);
}

} // namespace

// Random inserts (ascending runs and scattered keys), erases by key and by iterator, and lookups,
// side by side with std::map: whatever the splits and emptied blocks, both always agree.
TEST(BlockMap, AgreesWithAnOrderedMapThroughRandomChanges)
{
    std::mt19937 rng(5);
    std::map<uint64_t, std::unique_ptr<int>> expected;
    BlockMap<uint64_t, std::unique_ptr<int>> actual;
    uint64_t next = 1;
    for (int step = 0; step < 60000; ++step) {
        const uint64_t key = rng() % 3 == 0 ? next++ * 3 : rng() % (next * 3 + 10);
        switch (rng() % 6) {
        case 0:
        case 1:
        case 2: {
            const int value = static_cast<int>(rng());
            const bool inserted = expected.emplace(key, std::make_unique<int>(value)).second;
            const auto [it, added] = actual.emplace(key, std::make_unique<int>(value));
            ASSERT_EQ(inserted, added);
            ASSERT_EQ(key, it->first);
            ASSERT_EQ(*expected.at(key), *it->second);
            break;
        }
        case 3: {
            ASSERT_EQ(expected.erase(key), actual.erase(key));
            break;
        }
        case 4: {
            // Erasing by iterator hands back the next pair.
            auto e = expected.lower_bound(key);
            auto a = actual.lower_bound(key);
            ASSERT_EQ(e == expected.end(), a == actual.end());
            if (e == expected.end()) break;
            ASSERT_EQ(e->first, a->first);
            e = expected.erase(e);
            a = actual.erase(a);
            ASSERT_EQ(e == expected.end(), a == actual.end());
            if (e != expected.end()) {
                ASSERT_EQ(e->first, a->first);
            }
            break;
        }
        default: {
            const auto e = expected.find(key);
            const auto a = actual.find(key);
            ASSERT_EQ(e == expected.end(), a == actual.end());
            if (e != expected.end()) {
                ASSERT_EQ(*e->second, *a->second);
            }
            break;
        }
        }
        if (step % 5000 == 0) ExpectSame(expected, actual);
    }
    ExpectSame(expected, actual);
    ASSERT_GT(actual.size(), (3 * BlockMap<uint64_t, int>::kMaxBlock)) << "several blocks were used";

    // Emptied completely, then used again.
    while (!actual.empty()) actual.erase(actual.begin());
    EXPECT_EQ(actual.begin(), actual.end());
    EXPECT_EQ(actual.end(), actual.find(3));
    actual.emplace(0, std::make_unique<int>(7));
    EXPECT_EQ(7, *actual.at(0));
    EXPECT_THROW(actual.at(1), std::out_of_range);
}

TEST(BlockMap, ComposedKeysAndLowerBoundsAcrossBlocks)
{
    using Key = std::tuple<uint64_t, uint32_t, uint64_t>;
    BlockMap<Key, bool> index;
    // Owners' children arrive out of order; a search by owner finds exactly that owner's.
    for (uint64_t id = 1; id <= 3000; ++id) index.emplace(Key{(id * 7919) % 500, id % 2 ? 109u : 106u, id}, true);
    for (uint64_t owner : {0u, 1u, 250u, 499u}) {
        size_t found = 0;
        for (auto it = index.lower_bound({owner, 109u, 0}); it != index.end() && std::get<0>(it->first) == owner &&
                                                           std::get<1>(it->first) == 109u;
             ++it)
            ++found;
        size_t expected = 0;
        for (uint64_t id = 1; id <= 3000; id += 2) expected += (id * 7919) % 500 == owner;
        EXPECT_EQ(expected, found) << owner;
    }
}

// A map built at once (its pairs set in any order, then put in order) behaves like one built pair
// by pair, and lookups agree whether the keys of a block are spread evenly or bunched at one end.
// Its pairs may also be taken one by one before they are all counted.
TEST(BlockMap, BuiltAtOnceAndSearchedInUnevenBlocks)
{
    std::mt19937 rng(11);
    std::vector<uint64_t> keys;
    for (uint64_t i = 0; keys.size() < 5000; ++i) keys.push_back(i < 2500 ? i * 3 : (uint64_t{1} << 40) + i * i * 977);
    std::map<uint64_t, std::unique_ptr<int>> expected;
    for (uint64_t k : keys) expected.emplace(k, std::make_unique<int>(static_cast<int>(k % 1000)));

    BlockMap<uint64_t, std::unique_ptr<int>> actual;
    actual.BeginFill(keys.size());
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (size_t i : order) actual.Slot(i) = {keys[i], std::make_unique<int>(static_cast<int>(keys[i] % 1000))};
    actual.EndFill();
    ExpectSame(expected, actual);

    BlockMap<uint64_t, std::unique_ptr<int>> appended;
    for (size_t i : order) appended.AppendSlot() = {keys[i], std::make_unique<int>(static_cast<int>(keys[i] % 1000))};
    ASSERT_EQ(keys.size(), appended.size());
    for (size_t j = 0; j < order.size(); ++j) ASSERT_EQ(keys[order[j]], appended.Slot(j).first) << j;
    for (size_t i = 0; i < keys.size(); ++i) appended.Slot(i) = {keys[i], std::make_unique<int>(static_cast<int>(keys[i] % 1000))};
    appended.EndFill();
    ExpectSame(expected, appended);

    for (int probe = 0; probe < 20000; ++probe) {
        const uint64_t key = probe % 2 ? keys[rng() % keys.size()] + rng() % 3 : rng() % ((uint64_t{1} << 40) + 30000000000ull);
        const auto e = expected.lower_bound(key);
        const auto a = actual.lower_bound(key);
        ASSERT_EQ(e == expected.end(), a == actual.end()) << key;
        if (e != expected.end()) {
            ASSERT_EQ(e->first, a->first) << key;
        }
    }
    // It goes on like any other map.
    actual.emplace(1, std::make_unique<int>(1));
    expected.emplace(1, std::make_unique<int>(1));
    actual.erase(keys[4000]);
    expected.erase(keys[4000]);
    ExpectSame(expected, actual);
}

// Searching on from the last place found gives what a search of the whole map gives, whether the
// next key lies on the same pair, a few pairs on, past the walk in the same block, in the next
// block, far on, or past the end; for plain and composed keys, in blocks split unevenly by inserts.
TEST(BlockMap, LowerBoundFromAgreesWithLowerBoundForAscendingKeys)
{
    std::mt19937_64 rng(3);
    BlockMap<uint64_t, int> map;
    EXPECT_TRUE(map.LowerBoundFrom(map.begin(), 5) == map.end());
    for (int i = 0; i < 40000; ++i) {
        // Dense runs, sparse stretches, and keys put in between (blocks split half full).
        const uint64_t key = i % 3 == 0 ? rng() % 4000000 : 1000000 + static_cast<uint64_t>(i) * (i < 20000 ? 2 : 97);
        map.emplace(key, i);
    }
    using Key = std::tuple<uint64_t, uint32_t, uint64_t>;
    BlockMap<Key, bool> composed;
    for (uint64_t id = 1; id <= 30000; ++id) composed.emplace(Key{(id * 7919) % 9000, id % 2 ? 109u : 106u, id}, true);

    const uint64_t gaps[] = {0, 1, 3, 40, 63, 64, 65, 300, 1500, 20000, 900000};
    for (int run = 0; run < 20; ++run) {
        auto at = std::as_const(map).begin();
        auto atComposed = std::as_const(composed).begin();
        uint64_t key = rng() % 100;
        while (key < 6000000) {
            const auto expected = map.lower_bound(key);
            at = map.LowerBoundFrom(at, key);
            ASSERT_TRUE(expected == at) << "key " << key;
            const Key k{key / 600, (key / 300) % 2 ? 109u : 106u, key % 300}; // ascends with key
            const auto expectedComposed = composed.lower_bound(k);
            atComposed = composed.LowerBoundFrom(atComposed, k);
            ASSERT_TRUE(expectedComposed == atComposed) << "key " << key;
            key += gaps[rng() % std::size(gaps)] + rng() % 3;
        }
        EXPECT_TRUE(map.LowerBoundFrom(at, key) == map.end());
    }
}

TEST(BlockMap, ReadEntriesFindsEachIdInItsPlace)
{
    // Ids that mostly ascend with gaps, and what a batch reader may hand over besides: 0, ids not
    // held, repeats, and steps back.
    BlockMap<uint64_t, std::unique_ptr<int>> map;
    for (uint64_t id = 1; id <= 20000; id += 3) map.emplace(id, std::make_unique<int>(static_cast<int>(id)));
    std::mt19937_64 rng(7);
    std::vector<uint64_t> ids;
    for (uint64_t id = 1; id < 20100; id += 1 + rng() % 40) ids.push_back(id);
    ids.insert(ids.begin() + 10, 0);
    ids.insert(ids.begin() + 50, ids[49]);
    ids.insert(ids.begin() + 200, 4);
    ids.push_back(7);
    ids.push_back(1 << 30);

    std::vector<int> seen(ids.size(), -1);
    size_t calls = 0;
    ReadEntries(
        map, ids.size(), [&](size_t i) { return ids[i]; },
        [&](size_t i, const int* entry) {
            ASSERT_EQ(i, calls++);
            seen[i] = entry ? *entry : 0;
        });
    ASSERT_EQ(calls, ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto it = map.find(ids[i]);
        EXPECT_EQ(seen[i], it != map.end() ? *it->second : 0) << "id " << ids[i];
    }
}
