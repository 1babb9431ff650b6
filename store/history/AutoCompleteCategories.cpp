/*
 * Keeps a flat list of categories with an index from id to position, and answers questions about
 * the tree by climbing parent ids. A climb ends at the first id that is not stored, which is how
 * the fixed roots stop it. The queries change nothing in the snapshot, so all adding must be
 * finished before workers share it.
 */
#include "store/history/AutoCompleteCategories.h"

#include "model/Category.h"

#include <unordered_set>

namespace vemar {

namespace {

// Parent walks give up after this many steps: only a loop in the parent chain gets that far.
constexpr int kMaxParentSteps = 100000;

// Looks at one parent link only. Categories under root 4 serve both kinds, so with rootId 2 a
// parent of 2 or 4 matches, but 3 does not.
bool InBranch(uint64_t rootId, uint64_t parentId)
{
    switch (rootId) {
    case rootIncomeAndExpense:
        return parentId == rootIncomeAndExpense || parentId == rootIncome || parentId == rootExpense;
    case rootIncome:
        return parentId == rootIncome || parentId == rootIncomeAndExpense;
    case rootExpense:
        return parentId == rootExpense || parentId == rootIncomeAndExpense;
    default:
        return parentId == rootId;
    }
}

} // namespace

void CategorySnapshot::Add(CategoryRecord record)
{
    const uint64_t id = record.id;
    // Id 0 is never stored, so a parent id of 0 ends every climb; of two records with one id the
    // first stays.
    if (id == 0 || index_.count(id) != 0)
        return;
    index_.emplace(id, records_.size());
    records_.push_back(std::move(record));
}

const CategoryRecord* CategorySnapshot::Find(uint64_t id) const
{
    const auto it = index_.find(id);
    // The pointer goes into records_, so a later Add may leave it dangling.
    return it == index_.end() ? nullptr : &records_[it->second];
}

bool CategorySnapshot::IsDescendantOf(uint64_t ancestor, uint64_t id) const
{
    uint64_t current = id;
    for (int step = 0; step <= kMaxParentSteps; ++step) {
        // Compared before the lookup, so a fixed root, which has no record, can still match as
        // ancestor.
        if (current == ancestor)
            return true;
        const CategoryRecord* record = Find(current);
        if (record == nullptr)
            return ancestor == rootIncomeAndExpense && (current == rootIncome || current == rootExpense);
        current = record->parentId;
    }
    return false;
}

uint64_t CategorySnapshot::TopLevelCategory(uint64_t id, uint64_t root) const
{
    uint64_t lastFound = 0;
    uint64_t current = id;
    for (int lookups = 0; lookups <= kMaxParentSteps; ++lookups) {
        const CategoryRecord* record = Find(current);
        if (record == nullptr || record->id == root)
            return lastFound;
        lastFound = current;
        current = record->parentId;
    }
    return 0;
}

int32_t CategorySnapshot::ImageIndex(uint64_t id) const
{
    const CategoryRecord* record = Find(id);
    return record == nullptr ? 0 : record->imageIndex;
}

void CategorySnapshot::BuildItems(uint64_t rootId, std::vector<AutoCompleteItem>& items) const
{
    items.clear();
    // TopLevelCategory(id, 0) of every category, each chain walked once: a long chain would
    // otherwise be climbed again for each of its categories.
    std::unordered_map<uint64_t, uint64_t> tops;
    std::vector<uint64_t> path;
    std::unordered_set<uint64_t> onPath;
    const auto topOf = [&](uint64_t id) {
        path.clear();
        onPath.clear();
        uint64_t top = 0;
        for (uint64_t current = id;;) {
            if (const auto known = tops.find(current); known != tops.end()) {
                top = known->second;
                break;
            }
            const CategoryRecord* record = Find(current);
            if (record == nullptr) {
                // The last id walked is the topmost stored category; an empty path means id itself
                // is not stored.
                top = path.empty() ? 0 : path.back();
                break;
            }
            if (!onPath.insert(current).second) {
                top = 0; // the chain loops: it has no top
                break;
            }
            path.push_back(current);
            current = record->parentId;
        }
        // Every id passed shares this top, 0 for a loop included, so later walks stop at the first
        // of them.
        for (uint64_t on : path)
            tops.emplace(on, top);
        return top;
    };
    for (const CategoryRecord& category : records_) {
        bool keep = InBranch(rootId, category.parentId);
        if (!keep) {
            // Deeper categories belong when their topmost stored ancestor hangs under the branch.
            const CategoryRecord* top = Find(topOf(category.parentId));
            // With 30 under 20 under root 2, topOf(20) is 20, whose parent 2 matches, so 30 is
            // kept. For rootId 20 only the direct test can match 30.
            keep = top != nullptr && InBranch(rootId, top->parentId);
        }
        if (!keep || category.hidden)
            continue;
        items.push_back(AutoCompleteItem{kindListEntry, category.id, category.parentId,
                                         category.name, category.imageIndex});
    }
}

} // namespace vemar
