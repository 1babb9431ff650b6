#include "store/history/AutoComplete.h"

#include <algorithm>
#include <cstring>

#include "store/history/SuggestionText.h"

namespace vemar {

int32_t TransactionKind(uint64_t fromAccountId, uint64_t toAccountId)
{
    if (fromAccountId == 0)
        return kindIncome;
    if (toAccountId == 0)
        return kindExpense;
    return kindTransfer;
}

void AutoCompleteSource::Reserve(size_t entries, size_t textUnits)
{
    rows_.reserve(rows_.size() + entries);
    texts_.reserve(texts_.size() + textUnits);
}

void AutoCompleteSource::Add(uint64_t id, int32_t kind, uint64_t categoryId,
                             std::u16string_view description, uint64_t descriptionId, bool scheduled)
{
    // A description longer than 4G code units cannot come from the file; cut rather than wrap.
    const size_t length = std::min<size_t>(description.size(), UINT32_MAX);
    rows_.push_back(Row{id, categoryId, descriptionId, texts_.size(), static_cast<uint32_t>(length), kind,
                        scheduled});
    texts_.append(description.substr(0, length));
}

namespace {

uint64_t HashText(std::u16string_view text)
{
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ (text.size() * 0xFF51AFD7ED558CCDULL);
    size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        uint64_t chunk;
        std::memcpy(&chunk, text.data() + i, sizeof chunk);
        h = (h ^ chunk) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
    }
    for (; i < text.size(); ++i)
        h = (h ^ text[i]) * 0xC2B2AE3D27D4EB4FULL;
    h ^= h >> 32;
    return h;
}

// Numbers every distinct text of the source; texts[i] is the row that first had text i.
class TextNumbers {
public:
    explicit TextNumbers(const AutoCompleteSource& source) : source_(source)
    {
        size_t capacity = 16;
        while (capacity < source.Size() * 2)
            capacity <<= 1;
        slots_.assign(capacity, kEmpty);
        numbers_.resize(source.Size());
        for (size_t row = 0; row < source.Size(); ++row)
            numbers_[row] = Number(row);
    }

    uint32_t Of(size_t row) const { return numbers_[row]; }
    uint32_t Count() const { return static_cast<uint32_t>(firstRows_.size()); }
    size_t FirstRow(uint32_t number) const { return firstRows_[number]; }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    uint32_t Number(size_t row)
    {
        const std::u16string_view text = source_.Text(row);
        const size_t mask = slots_.size() - 1;
        for (size_t slot = HashText(text) & mask;; slot = (slot + 1) & mask) {
            if (slots_[slot] == kEmpty) {
                slots_[slot] = static_cast<uint32_t>(firstRows_.size());
                firstRows_.push_back(row);
                return slots_[slot];
            }
            if (source_.Text(firstRows_[slots_[slot]]) == text)
                return slots_[slot];
        }
    }

    const AutoCompleteSource& source_;
    std::vector<uint32_t> slots_;
    std::vector<uint32_t> numbers_;
    std::vector<size_t> firstRows_;
};

struct Key {
    uint64_t categoryId;
    int32_t kind;
    uint32_t textRank;
    size_t row;
};

bool IsLastOfRun(const std::vector<Key>& keys, size_t i)
{
    return i + 1 == keys.size() || keys[i + 1].kind != keys[i].kind
           || keys[i + 1].categoryId != keys[i].categoryId || keys[i + 1].textRank != keys[i].textRank;
}

} // namespace

int32_t BuildAutoComplete(const AutoCompleteSource& source, std::vector<AutoCompleteItem>& items)
{
    std::vector<uint32_t> rowItems;
    return BuildAutoComplete(source, items, rowItems);
}

int32_t BuildAutoComplete(const AutoCompleteSource& source, std::vector<AutoCompleteItem>& items,
                          std::vector<uint32_t>& rowItems)
{
    items.clear();
    rowItems.assign(source.Size(), 0);
    // Sources come from the file, whose entry count fits 32 bits; refuse rather than wrap.
    if (source.Size() >= UINT32_MAX)
        return 0;
    std::vector<Key> keys(source.Size());
    {
        const TextNumbers numbers(source);
        std::vector<std::u16string_view> texts(numbers.Count());
        for (uint32_t n = 0; n < numbers.Count(); ++n)
            texts[n] = source.Text(numbers.FirstRow(n));
        const std::vector<uint32_t> rank = RankTexts(texts);
        for (size_t row = 0; row < source.Size(); ++row)
            keys[row] = Key{source.CategoryId(row), source.Kind(row), rank[numbers.Of(row)], row};
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.categoryId != b.categoryId)
            return a.categoryId < b.categoryId;
        if (a.textRank != b.textRank)
            return a.textRank < b.textRank;
        return a.row < b.row;
    });

    // The last entry of each kind, category and text replaces the ones before it.
    size_t count = 0;
    for (size_t i = 0; i < keys.size(); ++i)
        count += IsLastOfRun(keys, i) ? 1 : 0;
    items.reserve(count);
    for (size_t i = 0; i < keys.size(); ++i) {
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
