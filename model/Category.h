#pragma once
// TCategory: one node of a category-like tree (table 0): income and expense categories, tags,
// family members, payees, projects and the section lists. Its parent is another node or one of the
// fixed roots 2 to 11. Name and comment live in string entries; the per-user order in TSortOrder.
#include <memory>
#include <string>

#include "model/BaseEntry.h"

namespace vemar {

// Fixed roots: parent ids that name a tree, not an entry.
enum CategoryRoot : uint64_t {
    rootIncome = 2,
    rootExpense = 3,
    rootIncomeAndExpense = 4,
    rootTags = 5,
    rootFamilyMembers = 6,
    rootPayees = 7,
    rootLoans = 8,
    rootBudget = 9,
    rootEvents = 10,
    rootProjects = 11,
};

class TCategory : public TBaseEntry {
public:
    static constexpr uint32_t kType = etCategory;
    static constexpr uint32_t kVersion = 0;
    static constexpr uint32_t kSize = 32;

    TCategory() : TBaseEntry(kType, kVersion, kSize) {}

    static bool IsRoot(uint64_t id) { return id >= rootIncome && id <= rootProjects; }
    // The roots of the income and expense categories.
    static bool IsKindRoot(uint64_t id) { return id == rootIncome || id == rootExpense || id == rootIncomeAndExpense; }

    void SaveStrings(IEntryStore& db) override;
    void DeleteStrings(IEntryStore& db) override;
    void ClearStrings() override;
    void ResetStringIds() override;
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblObjects; }
    void LoadStrings(IEntryStore& db) override;
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TCategory>(*this); }

    uint64_t nameId = 0;
    uint64_t commentId = 0;
    uint64_t parentId = 0; // a node's id or a root
    int32_t icon = 0;
    uint32_t reserved28 = 0;

    // The logged-in user's order; stays as is when that user has no order record (a new entry comes
    // first among its siblings, collapsed).
    uint32_t sortIndex = 0;
    uint8_t expanded = 0;

    std::u16string name;
    std::u16string comment;
};

} // namespace vemar
