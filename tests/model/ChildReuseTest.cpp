// Which stored child each child of a new list takes: equal ones untouched where the order allows.
#include <gtest/gtest.h>

#include <string>

#include "model/ChildReuse.h"

namespace {

// Children written as letters; the answer as the stored index per new child, '-' for a new id.
std::string Reuse(const std::string& newList, const std::string& storedList)
{
    const auto result = vemar::ReuseChildIds(newList.size(), storedList.size(),
                                             [&](size_t i, size_t j) { return newList[i] == storedList[j]; });
    std::string out;
    for (std::ptrdiff_t j : result) out += j < 0 ? '-' : static_cast<char>('0' + j);
    return out;
}

TEST(ChildReuse, EqualChildrenKeepTheirPlaceAndTheRestFollowTheOrder)
{
    struct Case {
        const char* name;
        std::string saved, stored, expected;
    } cases[] = {
        {"unchanged", "ABC", "ABC", "012"},
        {"first removed", "BC", "ABC", "12"},
        {"middle removed", "AC", "ABC", "02"},
        {"middle changed", "AXC", "ABC", "012"},
        {"added at the end", "ABCD", "ABC", "012-"},
        {"added in front: the stored ones move up", "XABC", "ABC", "012-"},
        {"reordered", "CA", "ABC", "2-"},
        {"twice the same from a merge", "A", "AA", "0"},
        {"nothing stored", "AB", "", "--"},
        {"all removed", "", "ABC", ""},
        {"all different", "XY", "ABC", "01"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Reuse(c.saved, c.stored)) << c.name;
}

} // namespace
