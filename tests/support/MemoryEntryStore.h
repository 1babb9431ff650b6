#pragma once
// An in-memory entry store for model tests. It follows the store's contract for the operations
// entities call: ids that grow, stamps at least one above the stored version's (from the
// injectable clock), SaveStrings then ClearStrings on store, string entries owned by the current
// user, tombstones on delete, and SetChildEntries handing the stored children's ids in ascending
// order to the new list, deleting the surplus and not storing again a child that did not change.
// Per-user sort orders are read and written as TSortOrder children without a cache.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "model/EntryStore.h"

namespace vemar::test {

class MemoryEntryStore : public IEntryStore {
public:
    MemoryEntryStore() = default;

    void SetCurrentUser(uint64_t user) { currentUser_ = user; }
    void SetFirstDayOfWeek(int8_t day) { firstDayOfWeek_ = day; }

    uint64_t CurrentUser() const override { return currentUser_; }
    int8_t FirstDayOfWeek() const override { return firstDayOfWeek_; }

    uint64_t SetString(uint64_t oldId, const std::u16string& text) override;
    bool GetString(uint64_t id, std::u16string& text) override;
    void DeleteString(uint64_t id) override;

    uint64_t StoreEntry(std::unique_ptr<TBaseEntry> entry, uint64_t stamp) override;
    uint64_t AddEntry(std::unique_ptr<TBaseEntry> entry, uint64_t id, uint64_t stamp) override;
    bool DeleteEntry(uint32_t table, uint64_t id) override;

    TBaseEntry* FindEntry(uint64_t id, uint32_t table) override;
    bool EntryExists(uint64_t id, uint32_t table) override;
    bool GetEntries(uint32_t type, uint32_t table, std::vector<TBaseEntry*>& out) override;
    bool GetChildEntries(uint64_t owner, uint32_t type, std::vector<TBaseEntry*>& out) override;
    bool SetChildEntries(uint64_t owner, uint32_t type, std::vector<std::unique_ptr<TBaseEntry>>& entries) override;

    void GetSortOrder(uint64_t entryId, uint32_t& index, uint8_t& expanded) override;
    void SetSortOrder(uint64_t entryId, uint32_t index, uint8_t expanded) override;

    void GetSplitParts(uint64_t splitId, std::vector<TTransaction>& parts, bool loadTexts) override;

    // Test helpers.
    uint64_t NewId() { return ++lastId_; }
    uint64_t Now() const;
    size_t Count(uint32_t table) const { return table < tblCount ? tables_[table].size() : 0; }
    const std::map<uint64_t, THeader>& Tombstones() const { return tombstones_; }
    bool Modified() const { return modified_; }

private:
    std::array<std::map<uint64_t, std::unique_ptr<TBaseEntry>>, tblCount> tables_;
    std::map<uint64_t, THeader> tombstones_;
    uint64_t currentUser_ = 0;
    int8_t firstDayOfWeek_ = 0;
    uint64_t lastId_ = 1000; // above every fixed root number
    bool modified_ = false;
};

} // namespace vemar::test
