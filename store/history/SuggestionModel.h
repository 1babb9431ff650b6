#pragma once
// The history entries of the suggestions as the store's changes keep them, without going back to
// the whole store: which visible scheduled transactions and transactions share a kind, category and
// description (one history entry, standing for the newest of them: a transaction before a
// scheduled transaction, then the largest id), and which history entries share a kind, category and
// upper-cased text (a group, offered once, by the smallest of its texts).
//
// Put and Drop follow one entry; every group they touch is noted until TakeChangedGroups, so that
// whoever offers the groups updates just those. Not thread-safe: the owner keeps it under its lock.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple> // BlockMap's emplace
#include <vector>

#include "store/entries/BlockMap.h"
#include "store/history/AutoComplete.h"
#include "store/history/Suggestion.h"

namespace vemar {

// Entries offered as one: kind, category and upper-cased, trimmed text (MatchKey).
struct SuggestionGroup {
    int32_t kind = 0;
    uint64_t categoryId = 0;
    std::u16string upperText;
    bool operator==(const SuggestionGroup&) const = default;
};

class SuggestionModel {
public:
    // What the suggestions take of one visible entry.
    struct Facts {
        int32_t kind = 0;
        uint64_t categoryId = 0;
        uint64_t descriptionId = 0;
        bool scheduled = false;
        std::u16string text;
        bool operator==(const Facts&) const = default;
    };

    // Filled from a source and the lists built from it, rowItems giving each row's position in list
    // 0 (BuildSuggestionLists). The texts of the lists are read from there, so the model keeps them.
    // No group is noted as changed.
    void Build(const AutoCompleteSource& source, const RowItems& rowItems,
               std::shared_ptr<const SuggestionListSet> lists);

    // The entry is visible with these facts (new, or changed in any way).
    void Put(uint64_t id, const Facts& facts);
    // The entry is gone or no longer visible; nothing when it was not known.
    void Drop(uint64_t id);
    // The facts of a known entry.
    std::optional<Facts> Find(uint64_t id) const;
    // The entry whose description is that string entry; 0 when none is known.
    uint64_t TextOwner(uint64_t stringId) const;

    // The groups touched since the last call (each once).
    std::vector<SuggestionGroup> TakeChangedGroups();

    // What a group offers: the smallest of its texts with the id of that history entry. Nothing
    // when no entry is in the group.
    struct Offer {
        uint64_t id = 0;
        std::u16string_view text;
        uint64_t categoryId = 0;
    };
    std::optional<Offer> Winner(const SuggestionGroup& group) const;

    // Every history entry, in the order of BuildAutoComplete (kind, category, text).
    std::vector<AutoCompleteItem> Items() const;
    size_t EntryCount() const { return entries_.size(); }

private:
    struct Item {
        int32_t kind = 0;
        uint64_t categoryId = 0;
        std::u16string_view text;           // in the built lists, or own
        std::unique_ptr<std::u16string> own; // the text of an entry added since
        uint64_t itemHash = 0;
        uint64_t groupHash = 0;
        uint32_t members = 0; // 0: a free slot
    };
    // What the model keeps of an entry, by its id: 8 bytes, so that a million entries cost 16 MB
    // with their ids. The description's string id is kept as its distance from the entry's id
    // (a text is made with its transaction, so the two ids lie close); one farther away is kept
    // in farDescriptions_.
    struct Entry {
        static constexpr uint32_t kScheduled = 0x80000000u;
        static constexpr int32_t kNoDescription = INT32_MIN;
        static constexpr int32_t kFarDescription = INT32_MIN + 1;
        uint32_t item = 0; // the item's number, kScheduled added for a scheduled transaction
        int32_t description = kNoDescription;
        uint32_t Item() const { return item & ~kScheduled; }
        bool Scheduled() const { return (item & kScheduled) != 0; }
    };
    // The members of an item ordered so that the last one is the one the item stands for. Twelve
    // bytes aligned to four, so that a member takes 16 bytes in its block.
    struct Member {
        uint32_t rank = 0; // the item's number times two, plus 1 for a transaction
        uint32_t idHigh = 0;
        uint32_t idLow = 0;
        static Member Of(uint32_t item, bool scheduled, uint64_t id)
        {
            return {item * 2 + (scheduled ? 0u : 1u), static_cast<uint32_t>(id >> 32), static_cast<uint32_t>(id)};
        }
        uint32_t Item() const { return rank / 2; }
        uint64_t Id() const { return uint64_t{idHigh} << 32 | idLow; }
        bool operator<(const Member& o) const
        {
            if (rank != o.rank) return rank < o.rank;
            if (idHigh != o.idHigh) return idHigh < o.idHigh;
            return idLow < o.idLow;
        }
        bool operator==(const Member&) const = default;
    };
    // Item numbers by a hash of what they stand for, open addressing; several may share a hash.
    class HashIndex {
    public:
        void Clear(size_t expected);
        void Insert(uint64_t hash, uint32_t number);
        void Erase(uint64_t hash, uint32_t number);
        // visit(number) for each number inserted under hash.
        template <typename Visit>
        void ForEach(uint64_t hash, Visit visit) const
        {
            if (slots_.empty()) return;
            const size_t mask = slots_.size() - 1;
            for (size_t at = hash & mask; slots_[at].number != kEmpty; at = (at + 1) & mask)
                if (slots_[at].hash == hash) visit(slots_[at].number);
        }

    private:
        static constexpr uint32_t kEmpty = UINT32_MAX;
        struct Slot {
            uint64_t hash = 0;
            uint32_t number = kEmpty;
        };
        std::vector<Slot> slots_;
        size_t used_ = 0;
    };

    static uint64_t ItemHash(int32_t kind, uint64_t categoryId, std::u16string_view text);
    static uint64_t GroupHash(int32_t kind, uint64_t categoryId, std::u16string_view upperText);
    uint32_t FindItem(int32_t kind, uint64_t categoryId, std::u16string_view text) const;
    uint32_t AddItem(int32_t kind, uint64_t categoryId, std::u16string text);
    void FreeItem(uint32_t number);
    uint64_t Representative(uint32_t item) const;
    // The entry as kept for an id (a description far from it noted in farDescriptions_), and the
    // description's string id back from it.
    Entry MakeEntry(uint64_t id, uint32_t item, bool scheduled, uint64_t descriptionId);
    uint64_t DescriptionOf(uint64_t id, const Entry& entry) const;
    void NoteGroup(const Item& item);

    std::shared_ptr<const SuggestionListSet> lists_;
    std::vector<Item> items_;
    std::vector<uint32_t> freeItems_;
    HashIndex itemIndex_;  // by kind, category and text
    HashIndex groupIndex_; // by kind, category and upper-cased text: the items of a group
    BlockMap<uint64_t, Entry> entries_;
    BlockMap<uint64_t, uint64_t> farDescriptions_; // entry -> description's string id, when far
    BlockMap<Member, bool> members_;
    BlockMap<uint64_t, uint64_t> textOwners_; // description's string id -> entry
    std::vector<SuggestionGroup> changed_;
};

} // namespace vemar
