#pragma once
// The category tree as the suggestions need it: a plain copy of every stored category (id, parent,
// icon, name and whether it is hidden from the logged-in user), taken on the user interface thread
// (see HistorySnapshot.h) and then read by the workers without touching the store.
//
// Ids that name no category here count as absent, as ids of other kinds of entry do in the store.
// The fixed roots 2 to 11 are never categories. An immutable snapshot is safe from any thread.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/history/AutoComplete.h"

namespace vemar {

struct CategoryRecord {
    uint64_t id = 0;
    uint64_t parentId = 0;
    int32_t imageIndex = 0;
    std::u16string name;
    bool hidden = false; // the category or one above it is hidden from the current user
};

class CategorySnapshot {
public:
    // Categories are added in ascending id order, the order the store lists them in.
    void Add(CategoryRecord record);
    const CategoryRecord* Find(uint64_t id) const;
    size_t Size() const { return records_.size(); }

    // True when id is ancestor or lies below it; an id that is no category ends the walk, and then
    // only the income root 2 and the expense root 3 count as under the root 4 for both. A loop in
    // the parent chain gives false.
    bool IsDescendantOf(uint64_t ancestor, uint64_t id) const;
    // The topmost category above and including id, climbing until the next id is no category;
    // stops below root (an id equal to root is not climbed into). 0 when id is no category, when id
    // itself is root, and when the chain loops.
    uint64_t TopLevelCategory(uint64_t id, uint64_t root) const;
    // The category's icon; 0 when id is no category.
    int32_t ImageIndex(uint64_t id) const;

    // Empties items, then appends one item of kind 3 for each category of the branch of rootId that
    // is not hidden, in ascending id order. rootId 2 or 3 takes the categories for both kinds (4)
    // along, 4 takes 2 and 3; any other id gives the tree under that fixed root, or the direct
    // children of that category.
    void BuildItems(uint64_t rootId, std::vector<AutoCompleteItem>& items) const;

private:
    std::vector<CategoryRecord> records_;
    std::unordered_map<uint64_t, size_t> index_;
};

} // namespace vemar
