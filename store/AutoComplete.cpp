/*
 * Collects transaction descriptions and turns them into a sorted suggestion list without repeats.
 * The source keeps all texts in one shared buffer, and each row holds its offset and length there.
 * BuildAutoComplete reduces the rows to the latest one for each kind, category and text, sorts the
 * survivors and gives each item its own copy of the text.
 */
#include "store/AutoComplete.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace vemar {

// The from side is tested first, so 0 on both sides counts as income. From 0 to 7 is income, 7 to
// 0 an expense and 3 to 7 a transfer.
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
    // textUnits is the sum over all descriptions in UTF-16 code units, not bytes.
    rows_.reserve(entries);
    texts_.reserve(textUnits);
}

void AutoCompleteSource::Add(uint64_t id, int32_t kind, uint64_t categoryId,
                             std::u16string_view description)
{
    // A description longer than 4G code units cannot come from the file; cut rather than wrap.
    const size_t length = std::min<size_t>(description.size(), UINT32_MAX);
    // The offset is the buffer's length before the append, so the row goes in first: after "ab"
    // and "cde" the next text starts at 5.
    rows_.push_back(Row{id, categoryId, texts_.size(), static_cast<uint32_t>(length), kind});
    texts_.append(description.substr(0, length));
}

namespace {

// The text is a view, so the source must stay unchanged while the map lives.
struct Key {
    int32_t kind;
    uint64_t categoryId;
    std::u16string_view text;

    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const noexcept
    {
        // Uses the same three fields as operator==, so equal keys hash alike.
        size_t h = std::hash<std::u16string_view>{}(k.text);
        h ^= std::hash<uint64_t>{}(k.categoryId) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= static_cast<size_t>(static_cast<uint32_t>(k.kind)) * 0x100000001b3ULL;
        return h;
    }
};

} // namespace

int32_t BuildAutoComplete(const AutoCompleteSource& source, std::vector<AutoCompleteItem>& items)
{
    items.clear();
    // Key to the last entry that has it: a later entry replaces an earlier one whole.
    std::unordered_map<Key, size_t, KeyHash> latest;
    // Capped at 65,536 because many rows may share a key; beyond that the map grows by itself.
    latest.reserve(std::min<size_t>(source.Size(), 1 << 16));
    for (size_t i = 0; i < source.Size(); ++i)
        latest.insert_or_assign(Key{source.Kind(i), source.CategoryId(i), source.Text(i)}, i);

    std::vector<size_t> order;
    order.reserve(latest.size());
    for (const auto& [key, row] : latest)
        order.push_back(row);
    // std::u16string_view compares code units as unsigned values, a prefix first.
    std::sort(order.begin(), order.end(), [&source](size_t a, size_t b) {
        // No two surviving rows agree in all three fields, so the result never depends on the
        // map's iteration order.
        if (source.Kind(a) != source.Kind(b))
            return source.Kind(a) < source.Kind(b);
        if (source.CategoryId(a) != source.CategoryId(b))
            return source.CategoryId(a) < source.CategoryId(b);
        return source.Text(a) < source.Text(b);
    });

    items.reserve(order.size());
    for (size_t row : order) {
        AutoCompleteItem item;
        item.kind = source.Kind(row);
        item.id = source.Id(row);
        item.categoryId = source.CategoryId(row);
        item.text = std::u16string(source.Text(row));
        items.push_back(std::move(item));
    }
    return static_cast<int32_t>(items.size());
}

} // namespace vemar
