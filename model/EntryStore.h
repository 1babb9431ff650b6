#pragma once
// The operations of the entry store that entities call from their virtual slots (saving, loading and
// deleting their texts, child entries and per-user order). The store (store/entries/CoreDB.h and above)
// implements it; model tests use an in-memory stand-in that behaves the same way.
//
// Ownership: StoreEntry, AddEntry and SetChildEntries take the entries they are given (a refused
// entry is destroyed). FindEntry, GetEntries and GetChildEntries hand out the store's own objects,
// which the caller neither keeps nor changes. Called on the user interface thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/BaseEntry.h"

namespace vemar {

class TTransaction;

class IEntryStore {
public:
    virtual ~IEntryStore() = default;

    // The logged-in user's id; 0 when nobody is logged in.
    virtual uint64_t CurrentUser() const = 0;
    // The database's first day of the week as stored (0 Monday to 6 Sunday; callers clamp other
    // values). The default serves stores that keep no such setting.
    virtual int8_t FirstDayOfWeek() const { return 0; }

    // Stores a text under oldId (0: a new id) and returns its id; an empty text deletes the string
    // entry of oldId and returns 0; 0 also when the store refused.
    virtual uint64_t SetString(uint64_t oldId, const std::u16string& text) = 0;
    // Empties text, then fills it from the string entry of id; false for id 0 or no string entry.
    virtual bool GetString(uint64_t id, std::u16string& text) = 0;
    virtual void DeleteString(uint64_t id) = 0;

    // Stores the entry (id 0: a new id first) with a stamp at least one above the stored version's;
    // returns its id, 0 when refused.
    virtual uint64_t StoreEntry(std::unique_ptr<TBaseEntry> entry, uint64_t stamp) = 0;
    // Sets the id, resets the entry's text ids, then stores it; returns the id, 0 when refused.
    virtual uint64_t AddEntry(std::unique_ptr<TBaseEntry> entry, uint64_t id, uint64_t stamp) = 0;
    // Deletes the stored entry (its texts and children first) and leaves a tombstone.
    virtual bool DeleteEntry(uint32_t table, uint64_t id) = 0;

    virtual TBaseEntry* FindEntry(uint64_t id, uint32_t table) = 0;
    virtual bool EntryExists(uint64_t id, uint32_t table) = 0;
    // Entries of that type in that table, ascending id, without those hidden from the current user.
    virtual bool GetEntries(uint32_t type, uint32_t table, std::vector<TBaseEntry*>& out) = 0;
    // Children of the owner of that type in table 3, ascending id; false for owner 0.
    virtual bool GetChildEntries(uint64_t owner, uint32_t type, std::vector<TBaseEntry*>& out) = 0;
    // Replaces the children of that type of the owner by the given list (see the store); the list is
    // left empty. Children that did not change are not stored again.
    virtual bool SetChildEntries(uint64_t owner, uint32_t type,
                                 std::vector<std::unique_ptr<TBaseEntry>>& entries) = 0;

    // The current user's order index and expanded flag of an entry; both stay as given when the
    // user has no order record for it.
    virtual void GetSortOrder(uint64_t entryId, uint32_t& index, uint8_t& expanded) = 0;
    virtual void SetSortOrder(uint64_t entryId, uint32_t index, uint8_t expanded) = 0;

    // Copies of the parts of a split, in ascending id; empty for split id 0.
    virtual void GetSplitParts(uint64_t splitId, std::vector<TTransaction>& parts, bool loadTexts) = 0;
};

} // namespace vemar
