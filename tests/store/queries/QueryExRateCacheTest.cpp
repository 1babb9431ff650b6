#include <gtest/gtest.h>

#include "store/queries/ExRateCache.h"

using vemar::TExRateCache;

TEST(ExRateCache, LooksUpBothDirectionsOfAPair)
{
    // One entry stored larger id first: 2 units of 100000 per unit of 100001.
    TExRateCache c;
    c.Rebuild({{1, 100001, 100000, 2.0, 10}});
    const auto values = c.Values(100001, 100000);
    ASSERT_EQ(1u, values.size());
    EXPECT_DOUBLE_EQ(0.5, values[0].rate);

    struct Case {
        uint64_t a, b;
        double want;
    } cases[] = {
        {100000, 100001, 0.5},
        {100001, 100000, 2.0},
        {7, 7, 1.0},          // the same currency, rates or not
        {100000, 100002, 1.0}, // no rate stored
        {0, 100000, 1.0},
    };
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(k.want, c.Get(k.a, k.b)) << k.a << " -> " << k.b;
}

TEST(ExRateCache, LatestDateDecidesThenHighestEntryId)
{
    TExRateCache c;
    c.Rebuild({{50, 1, 2, 3.0, 9}, {60, 1, 2, 5.0, 5}});
    EXPECT_DOUBLE_EQ(3.0, c.Get(1, 2)); // dated the 9th wins over the newer entry dated the 5th
    c.Rebuild({{60, 1, 2, 5.0, 9}, {50, 1, 2, 3.0, 9}});
    EXPECT_DOUBLE_EQ(5.0, c.Get(1, 2)); // same date: the higher entry id
}

TEST(ExRateCache, NonPositiveValues)
{
    // Read in its own direction a stored value is returned as it is; inverted, 0 or less gives 1.0.
    TExRateCache c;
    c.Rebuild({{1, 1, 2, -4.0, 1}, {2, 4, 3, 0.0, 1}});
    EXPECT_DOUBLE_EQ(-4.0, c.Get(1, 2));
    EXPECT_DOUBLE_EQ(1.0, c.Get(2, 1));
    EXPECT_DOUBLE_EQ(1.0, c.Get(3, 4)); // stored reversed with 0: turned to 1.0 at rebuild
}

TEST(ExRateCache, ALookupOfAnUnknownPairAddsNothing)
{
    TExRateCache c;
    c.Rebuild({});
    EXPECT_DOUBLE_EQ(1.0, c.Get(5, 6));
    EXPECT_TRUE(c.Values(5, 6).empty());
    c.Rebuild({{3, 6, 5, 4.0, 1}});
    EXPECT_DOUBLE_EQ(0.25, c.Get(5, 6));
    c.Clear();
    EXPECT_DOUBLE_EQ(1.0, c.Get(5, 6));
}
