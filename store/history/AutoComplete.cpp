/*
 * Collects entries as rows and condenses them into one suggestion per distinct kind, category and
 * text. Add interns each description, so rows carry a text number and equal texts share one stored
 * copy. Building turns those numbers into ranks, sorts small keys instead of strings, and keeps
 * the last row of each run of equal keys. It also records for each row which item stands for it,
 * so callers can get from an entry to its suggestion.
 */
#include "store/history/AutoComplete.h"

#include <algorithm>
#include <cstring>

#include "foundation/core/WholeCharacters.h"
#include "store/history/SuggestionText.h"

namespace vemar {

int32_t TransactionKind(uint64_t fromAccountId, uint64_t toAccountId)
{
    // The source account is tested first, so two zero ids give kindIncome.
    if (fromAccountId == 0)
        return kindIncome;
    if (toAccountId == 0)
        return kindExpense;
    return kindTransfer;
}

namespace {

uint64_t HashText(std::u16string_view text)
{
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ (text.size() * 0xFF51AFD7ED558CCDULL);
    size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        uint64_t chunk;
        // Copies four code units at once without needing alignment; the value depends on byte
        // order, so it suits only the table in memory.
        std::memcpy(&chunk, text.data() + i, sizeof chunk);
        h = (h ^ chunk) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
    }
    for (; i < text.size(); ++i)
        h = (h ^ text[i]) * 0xC2B2AE3D27D4EB4FULL;
    h ^= h >> 32;
    return h;
}

constexpr uint32_t kEmptySlot = UINT32_MAX;

} // namespace

// The argument counts rows still to come, on top of those already added.
void AutoCompleteSource::Reserve(size_t entries)
{
    rows_.reserve(rows_.size() + entries);
}

uint32_t AutoCompleteSource::Intern(std::u16string_view text)
{
    const size_t count = DistinctTextCount();
    // With 64 slots, 32 texts fit; the next call, even for a known text, finds 33 * 2 = 66 and
    // doubles to 128.
    if ((count + 1) * 2 > slots_.size()) {
        // Grown to keep at most half the slots in use; the texts are placed again.
        size_t capacity = std::max<size_t>(64, slots_.size() * 2);
        while (capacity < (count + 1) * 2)
            capacity <<= 1;
        slots_.assign(capacity, kEmptySlot);
        // Masking replaces a modulo only because the capacity is a power of two.
        const size_t mask = capacity - 1;
        for (uint32_t n = 0; n < count; ++n) {
            size_t slot = HashText(DistinctText(n)) & mask;
            while (slots_[slot] != kEmptySlot)
                slot = (slot + 1) & mask;
            slots_[slot] = n;
        }
    }
    const size_t mask = slots_.size() - 1;
    // Ends at the text or at a free slot, and there is one because at most half are in use.
    for (size_t slot = HashText(text) & mask;; slot = (slot + 1) & mask) {
        if (slots_[slot] == kEmptySlot) {
            slots_[slot] = static_cast<uint32_t>(count);
            units_.insert(units_.end(), text.begin(), text.end());
            starts_.push_back(units_.size());
            return slots_[slot];
        }
        if (DistinctText(slots_[slot]) == text)
            return slots_[slot];
    }
}

void AutoCompleteSource::Add(uint64_t id, int32_t kind, uint64_t categoryId,
                             std::u16string_view description, uint64_t descriptionId, bool scheduled)
{
    // A description longer than 4G code units cannot come from the file; cut rather than wrap.
    description = WholeCharacterStart(description, UINT32_MAX);
    rows_.push_back(Row{id, categoryId, descriptionId, Intern(description), static_cast<int16_t>(kind), scheduled});
}

namespace {

struct Key {
    uint64_t categoryId;
    int32_t kind;
    uint32_t textRank;
    size_t row;
};

bool IsLastOfRun(const std::vector<Key, LargeArrayAllocator<Key>>& keys, size_t i)
{
    // Needs sorted keys, where equal ones are neighbours.
    return i + 1 == keys.size() || keys[i + 1].kind != keys[i].kind
           || keys[i + 1].categoryId != keys[i].categoryId || keys[i + 1].textRank != keys[i].textRank;
}

} // namespace

int32_t BuildAutoComplete(const AutoCompleteSource& source, std::vector<AutoCompleteItem>& items)
{
    RowItems rowItems;
    return BuildAutoComplete(source, items, rowItems);
}

int32_t BuildAutoComplete(const AutoCompleteSource& source, std::vector<AutoCompleteItem>& items,
                          RowItems& rowItems)
{
    items.clear();
    // Sized before the refusal below, so rowItems has one element per row even when no items are
    // built.
    rowItems.assign(source.Size(), 0);
    // Sources come from the file, whose entry count fits 32 bits; refuse rather than wrap.
    if (source.Size() >= UINT32_MAX)
        return 0;
    std::vector<Key, LargeArrayAllocator<Key>> keys(source.Size());
    {
        std::vector<std::u16string_view> texts(source.DistinctTextCount());
        for (uint32_t n = 0; n < texts.size(); ++n)
            texts[n] = source.DistinctText(n);
        const std::vector<uint32_t> rank = RankTexts(texts);
        for (size_t row = 0; row < source.Size(); ++row)
            keys[row] = Key{source.CategoryId(row), source.Kind(row), rank[source.TextNumber(row)], row};
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.categoryId != b.categoryId)
            return a.categoryId < b.categoryId;
        if (a.textRank != b.textRank)
            return a.textRank < b.textRank;
        // Ties go by row number, which makes the last key of a run the entry added latest.
        return a.row < b.row;
    });

    // The last entry of each kind, category and text replaces the ones before it.
    size_t count = 0;
    for (size_t i = 0; i < keys.size(); ++i)
        count += IsLastOfRun(keys, i) ? 1 : 0;
    items.reserve(count);
    for (size_t i = 0; i < keys.size(); ++i) {
        // The run's item is not pushed yet, so the current size is its future index. If rows 0 and
        // 2 match and row 1 sorts after them, rows 0 and 2 get 0, row 1 gets 1, and item 0 takes
        // its id from row 2.
        rowItems[keys[i].row] = static_cast<uint32_t>(items.size());
        if (!IsLastOfRun(keys, i))
            continue;
        AutoCompleteItem item;
        item.kind = keys[i].kind;
        item.id = source.Id(keys[i].row);
        item.categoryId = keys[i].categoryId;
        item.text = std::u16string(source.Text(keys[i].row));
        items.push_back(std::move(item));
    }
    return static_cast<int32_t>(items.size());
}

} // namespace vemar
