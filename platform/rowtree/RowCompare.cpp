#include "platform/rowtree/RowCompare.h"

#include <QCollatorSortKey>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/rowtree/RowTree.h"

namespace platform {
namespace {

template <class T>
int Three(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int8_t ClassOf(TCellKind kind)
{
    switch (kind) {
    case TCellKind::Number:
    case TCellKind::Progress:
        return 0;
    case TCellKind::Integer:
        return 1;
    default:
        return 2;
    }
}

int CompareImages(const TCellImages& a, const TCellImages& b)
{
    if (a.size() != b.size())
        return Three(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return Three(static_cast<uint32_t>(a[i]), static_cast<uint32_t>(b[i]));
    return 0;
}

} // namespace

namespace {

// The records of the last sort, kept for the next one on the same thread: a list of tens of
// thousands of rows needs megabytes of them at every refill, and memory the heap hands out afresh
// (its free memory cut up by what was asked for since) costs a page fault every 4 KiB.
template <class Records>
Records& KeptRecords()
{
    thread_local Records kept;
    return kept;
}

} // namespace

TStandardRowComparator::TStandardRowComparator(int column, bool ascending, bool oldestDayFirst)
    : column_(column), ascending_(ascending), oldestDayFirst_(oldestDayFirst)
{
    collator_.setCaseSensitivity(Qt::CaseSensitive);
    records_.swap(KeptRecords<decltype(records_)>());
}

TStandardRowComparator::~TStandardRowComparator()
{
    records_.clear();
    auto& kept = KeptRecords<decltype(records_)>();
    if (records_.capacity() > kept.capacity())
        kept.swap(records_);
}

uint64_t TStandardRowComparator::Signature() const
{
    return 1 + (static_cast<uint64_t>(static_cast<uint32_t>(column_)) << 2 | (ascending_ ? 2 : 0) | (oldestDayFirst_ ? 1 : 0));
}

TStandardRowComparator::TRecord TStandardRowComparator::RecordOf(const TRowNode& node) const
{
    const VTRow& row = node.Row;
    TRecord r;
    r.isGroup = row.RowKind == rkGroup;
    r.key = row.Key;
    if (r.isGroup) {
        // A code is compared unsigned; rows of other kinds stand between the codes 0 and 1.
        r.band = static_cast<int64_t>(static_cast<uint32_t>(row.GroupCode)) * 2;
        if (row.GroupCode == gcDay)
            r.within = oldestDayFirst_ ? row.Date : -static_cast<int64_t>(row.Date);
        return r;
    }
    r.band = 1;
    r.isEntry = row.IsEntryRow();
    r.isSplit = row.RowKind == rkSplit;
    r.date = row.Date;
    if (column_ < 0 || static_cast<size_t>(column_) >= row.Cells.size())
        return r;
    const VTColumn& cell = row.Cells[static_cast<size_t>(column_)];
    r.hasCell = true;
    r.cellClass = ClassOf(cell.CellKind);
    r.value = cell.Value;
    r.intValue = cell.IntValue;
    r.text = &cell.Text;
    r.emptyText = cell.Text.isEmpty();
    r.images = &cell.ImageIndexes;
    return r;
}

void TStandardRowComparator::PrepareLevel(const std::vector<TRowNode*>& siblings)
{
    IRowComparator::PrepareLevel(siblings);
    records_.clear();
    records_.reserve(siblings.size());
    // The distinct texts first (a record's rank holds its text's index among them until the end).
    QHash<QString, int32_t> distinct;
    std::vector<const QString*> texts;
    const size_t count = siblings.size();
    for (size_t i = 0; i < count; ++i) {
        // The rows lie all over memory: the fields of those a few ahead are asked for first, then
        // their sort cells, while this one is read.
        if (i + 16 < count) {
            const VTRow& ahead = siblings[i + 16]->Row;
            __builtin_prefetch(&ahead.Key);
            __builtin_prefetch(&ahead.Cells);
        }
        if (i + 8 < count) {
            const VTRow& ahead = siblings[i + 8]->Row;
            if (column_ >= 0 && static_cast<size_t>(column_) < ahead.Cells.size())
                __builtin_prefetch(&ahead.Cells[static_cast<size_t>(column_)]);
        }
        TRecord r = RecordOf(*siblings[i]);
        if (r.hasCell && r.cellClass == 2 && !r.emptyText) {
            const auto it = distinct.constFind(*r.text);
            if (it != distinct.constEnd()) {
                r.rank = it.value();
            } else {
                r.rank = static_cast<int32_t>(texts.size());
                distinct.insert(*r.text, r.rank);
                texts.push_back(r.text);
            }
        }
        records_.push_back(r);
    }
    if (texts.empty())
        return;
    // Then each distinct text collated once; texts that collate equal share a rank.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString* text : texts)
        keys.push_back(collator_.sortKey(*text));
    std::vector<int32_t> order(texts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int32_t>(i);
    std::sort(order.begin(), order.end(), [&keys](int32_t a, int32_t b) {
        return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]) < 0;
    });
    std::vector<int32_t> rankOf(texts.size());
    int32_t rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[static_cast<size_t>(order[i - 1])].compare(keys[static_cast<size_t>(order[i])]) != 0)
            ++rank;
        rankOf[static_cast<size_t>(order[i])] = rank;
    }
    for (TRecord& r : records_)
        if (r.rank >= 0)
            r.rank = rankOf[static_cast<size_t>(r.rank)];
}

bool TStandardRowComparator::OrderPrepared(std::vector<uint32_t>& positions) const
{
    // The order CompareRecords gives such rows: rows that are not entries first (whatever the
    // direction), then by the cell in the direction: empty texts first, by their pictures (their
    // count, then each index unsigned), then the ranks of the texts; equal cells by CompareTies.
    const size_t count = records_.size();
    std::map<std::vector<uint32_t>, uint32_t> pictures; // of the empty texts: their place among them
    std::vector<const uint32_t*> placeOf(count, nullptr);
    uint32_t ranks = 0;
    for (size_t i = 0; i < count; ++i) {
        const TRecord& r = records_[i];
        if (r.isGroup || !r.hasCell || r.cellClass != 2)
            return false;
        if (r.emptyText) {
            std::vector<uint32_t> key{static_cast<uint32_t>(r.images->size())};
            for (int32_t index : *r.images)
                key.push_back(static_cast<uint32_t>(index));
            placeOf[i] = &pictures.emplace(std::move(key), 0).first->second;
        } else if (r.rank < 0) {
            return false;
        } else {
            ranks = std::max(ranks, static_cast<uint32_t>(r.rank) + 1);
        }
    }
    uint32_t next = 0;
    for (auto& [key, place] : pictures)
        place = next++;
    const size_t values = pictures.size() + ranks;
    std::vector<uint32_t> bucketOf(count);
    std::vector<uint32_t> starts(2 * values + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        const TRecord& r = records_[i];
        const size_t v = placeOf[i] != nullptr ? *placeOf[i] : pictures.size() + static_cast<size_t>(r.rank);
        bucketOf[i] = static_cast<uint32_t>((r.isEntry ? values : 0) + (ascending_ ? v : values - 1 - v));
        ++starts[bucketOf[i] + 1];
    }
    for (size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    positions.resize(count);
    for (size_t i = 0; i < count; ++i)
        positions[starts[bucketOf[i]]++] = static_cast<uint32_t>(i);
    // Rows of one bucket are equal in the cell: by date, split and key. They mostly come so
    // already (a query's order, or the order of the last sort), which one look tells. Each start
    // now holds the end of its bucket.
    const auto before = [this](uint32_t a, uint32_t b) { return CompareTies(records_[a], records_[b]) < 0; };
    uint32_t first = 0;
    for (size_t b = 0; b + 1 < starts.size(); ++b) {
        const uint32_t end = starts[b];
        if (end - first > 1) {
            const auto from = positions.begin() + first;
            const auto to = positions.begin() + end;
            if (!std::is_sorted(from, to, before))
                std::stable_sort(from, to, before);
        }
        first = end;
    }
    return true;
}

int TStandardRowComparator::Compare(const TRowNode& a, const TRowNode& b) const
{
    if (&a == &b)
        return 0;
    return CompareRecords(RecordOf(a), RecordOf(b));
}

int TStandardRowComparator::ComparePrepared(size_t i, size_t j) const
{
    if (i == j)
        return 0;
    return CompareRecords(records_[i], records_[j]);
}

int TStandardRowComparator::CompareRecords(const TRecord& a, const TRecord& b) const
{
    if (a.isGroup || b.isGroup) {
        if (const int c = Three(a.band, b.band))
            return c;
        // Two group rows of one code: day rows by date (the direction is in `within`), rows of
        // code 12 by key, others equal.
        if (const int c = Three(a.within, b.within))
            return c;
        return a.band == gcById * 2 ? Three(a.key, b.key) : 0;
    }
    if (a.isEntry != b.isEntry)
        return a.isEntry ? 1 : -1;
    if (!a.hasCell || !b.hasCell)
        return 0;
    int c = 0;
    if (a.cellClass != b.cellClass) {
        c = Three(a.cellClass, b.cellClass);
    } else if (a.cellClass == 0) {
        const bool an = std::isnan(a.value);
        const bool bn = std::isnan(b.value);
        c = an || bn ? Three(an, bn) : Three(a.value, b.value);
    } else if (a.cellClass == 1) {
        c = Three(a.intValue, b.intValue);
        if (c == 0)
            c = Three(a.isSplit, b.isSplit);
        if (c == 0)
            c = Three(a.key, b.key);
    } else if (a.emptyText && b.emptyText) {
        c = CompareImages(*a.images, *b.images);
    } else if (a.emptyText || b.emptyText) {
        c = a.emptyText ? -1 : 1;
    } else if (a.rank >= 0 && b.rank >= 0) {
        c = Three(a.rank, b.rank);
    } else {
        c = collator_.compare(*a.text, *b.text);
    }
    if (c != 0)
        return ascending_ ? (c < 0 ? -1 : 1) : (c < 0 ? 1 : -1);
    return CompareTies(a, b);
}

int TStandardRowComparator::CompareTies(const TRecord& a, const TRecord& b)
{
    if (const int c = Three(a.date, b.date))
        return c;
    if (const int c = Three(a.isSplit, b.isSplit))
        return c;
    return Three(a.key, b.key);
}

} // namespace platform
