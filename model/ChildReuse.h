#pragma once
// How a new list of child entries (an owner's tag links, a budget's filters) takes the place of the
// stored ones. The list's order is the order of the ids its children end up with, so the ids must
// grow along the list: a child takes the id of a stored one, oldest first, or a new id, which lies
// above every stored one and so can only follow the children that took stored ids.
//
// Children equal to a stored one keep it untouched, as many as can be kept in order: one child
// removed, changed or added at the end leaves every other link as it is, so a change that another
// copy made to another child meanwhile survives the merge. Stored children that no child takes are
// deleted.
#include <cstddef>
#include <functional>
#include <vector>

namespace vemar {

// For each of newCount new children, the index (into the stored children, in ascending id) of the
// stored child whose id it takes, or -1 for a new id. same(i, j): new child i equals stored child j.
std::vector<std::ptrdiff_t> ReuseChildIds(size_t newCount, size_t storedCount,
                                          const std::function<bool(size_t, size_t)>& same);

} // namespace vemar
