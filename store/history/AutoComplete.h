#pragma once
// The auto-complete index of descriptions: one item for every distinct transaction kind, category
// and description among the scheduled transactions and transactions the current user may see.
//
// The index is built from an AutoCompleteSource, plain data copied from the store on the user
// interface thread (see HistorySnapshot.h), so that building it on a worker never touches the
// store. BuildAutoComplete over a source is pure and safe from any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/EntryPool.h"

namespace vemar {

// Kind numbers of the editors; category list entries carry kind 3.
enum : int32_t { kindExpense = 0, kindIncome = 1, kindTransfer = 2, kindListEntry = 3 };

// The kind of a transaction from its two account ids: income without a from-account, else expense
// without a to-account, else transfer (so an entry with neither account counts as income).
int32_t TransactionKind(uint64_t fromAccountId, uint64_t toAccountId);

struct AutoCompleteItem {
    int32_t kind = 0;
    uint64_t id = 0;          // the transaction or scheduled transaction (a category for kind 3)
    uint64_t categoryId = 0;  // the entry's category (a category's parent for kind 3)
    std::u16string text;      // the description (a category's name for kind 3); may be empty
    int32_t imageIndex = 0;   // set for category items only

    bool operator==(const AutoCompleteItem&) const = default;
};

// The entries an index is built from, in the order they are met: scheduled transactions first,
// then transactions, each in ascending id order. Each distinct description is kept once and
// numbered in the order first met, so gathering a million entries costs no allocation per entry and
// no copy of a text the household repeats. The arrays live on pages of their own (LargeArrayAllocator),
// which go back to the system as soon as the source is dropped.
class AutoCompleteSource {
public:
    // Room for that many more entries.
    void Reserve(size_t entries);
    // descriptionId names the string entry of the description (0: unknown); scheduled marks a
    // scheduled transaction, which a transaction of the same kind, category and text outranks.
    void Add(uint64_t id, int32_t kind, uint64_t categoryId, std::u16string_view description,
             uint64_t descriptionId = 0, bool scheduled = false);

    size_t Size() const { return rows_.size(); }
    uint64_t Id(size_t i) const { return rows_[i].id; }
    int32_t Kind(size_t i) const { return rows_[i].kind; }
    uint64_t CategoryId(size_t i) const { return rows_[i].categoryId; }
    uint64_t DescriptionId(size_t i) const { return rows_[i].descriptionId; }
    bool Scheduled(size_t i) const { return rows_[i].scheduled; }
    std::u16string_view Text(size_t i) const { return DistinctText(rows_[i].text); }
    // The number of the row's description among the distinct ones (equal texts, equal numbers).
    uint32_t TextNumber(size_t i) const { return rows_[i].text; }
    size_t DistinctTextCount() const { return starts_.size() - 1; }
    std::u16string_view DistinctText(uint32_t number) const
    {
        return {units_.data() + starts_[number], static_cast<size_t>(starts_[number + 1] - starts_[number])};
    }

private:
    template <typename T>
    using Array = std::vector<T, LargeArrayAllocator<T>>;
    struct Row {
        uint64_t id;
        uint64_t categoryId;
        uint64_t descriptionId;
        uint32_t text;
        int16_t kind;
        bool scheduled;
    };
    uint32_t Intern(std::u16string_view text);

    Array<Row> rows_;
    Array<char16_t> units_;              // the distinct texts one after another
    Array<uint64_t> starts_{0};          // where each distinct text begins, and the end of the last
    Array<uint32_t> slots_;              // open addressing over the distinct texts; UINT32_MAX: empty
};

// Empties items and fills them with one item per kind, category id and exact description (code
// unit by code unit, so "Lunch" and "lunch" are two), made from the last entry of the source that
// has them; ordered by kind, then category id, then description. Returns the number of items.
int32_t BuildAutoComplete(const AutoCompleteSource& source, std::vector<AutoCompleteItem>& items);
// The same, also giving for each row of the source the position of its item in items.
using RowItems = std::vector<uint32_t, LargeArrayAllocator<uint32_t>>;
int32_t BuildAutoComplete(const AutoCompleteSource& source, std::vector<AutoCompleteItem>& items,
                          RowItems& rowItems);

} // namespace vemar
