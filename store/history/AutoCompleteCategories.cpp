#include "store/history/AutoCompleteCategories.h"

#include "model/Category.h"

namespace vemar {

namespace {

// Parent walks give up after this many steps: only a loop in the parent chain gets that far.
constexpr int kMaxParentSteps = 100000;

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
    if (id == 0 || index_.count(id) != 0)
        return;
    index_.emplace(id, records_.size());
    records_.push_back(std::move(record));
}

const CategoryRecord* CategorySnapshot::Find(uint64_t id) const
{
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &records_[it->second];
}

bool CategorySnapshot::IsDescendantOf(uint64_t ancestor, uint64_t id) const
{
    uint64_t current = id;
    for (int step = 0; step <= kMaxParentSteps; ++step) {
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
    for (const CategoryRecord& category : records_) {
        bool keep = InBranch(rootId, category.parentId);
        if (!keep) {
            // Deeper categories belong when their topmost stored ancestor hangs under the branch.
            const CategoryRecord* top = Find(TopLevelCategory(category.parentId, 0));
            keep = top != nullptr && InBranch(rootId, top->parentId);
        }
        if (!keep || category.hidden)
            continue;
        items.push_back(AutoCompleteItem{kindListEntry, category.id, category.parentId,
                                         category.name, category.imageIndex});
    }
}

} // namespace vemar
