// The transaction query and the parts of a split.
//
// The query gives the results of a full pass over every stored transaction (kept below as the Scan
// variant, used when the index cannot answer), but reads only the queried accounts' rows of the
// period from the transaction index and takes the balance before the period from its per-day sums,
// or, when the rights hide more than whole accounts from the user, from the rows themselves. The
// rows variant hands out the same rows without copying records or texts (TTransactionRow).
#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <utility>
#include <cmath>

#include "model/Account.h"
#include "model/RunParts.h"
#include "model/StringEntry.h"
#include "store/queries/QueryContext.h"
#include "store/entries/IdCursor.h"
#include "store/entries/VemarDB.h"

namespace vemar {

namespace {

double SignedAmount(const TTransactionRecord& t, const std::set<uint64_t>& ids, TQueryContext& ctx)
{
    double s = 0.0;
    if (t.fromAccountId != 0 && ids.count(t.fromAccountId))
        s -= t.amountOut * ctx.AccountRate(t.fromAccountId);
    if (t.toAccountId != 0 && ids.count(t.toAccountId))
        s += t.amountIn * ctx.AccountRate(t.toAccountId);
    return s;
}

// Rows from which a list's records, texts and tags are read in parts at once (RunParts).
constexpr size_t kRowsPerPart = 8192;

// The keys' places in ascending id order.
using IdOrder = std::vector<std::pair<uint64_t, uint32_t>>;

// Sorts the keys' places by id, then place: the order std::sort gives the pairs, in a few passes
// over them. The ids less the smallest are sorted by their bytes from the lowest, each pass keeping
// the order of equal bytes (the places ascend to begin with); a byte that all ids share (the
// generator's node, the high bytes of the time) costs no pass.
void SortById(IdOrder& byId)
{
    constexpr size_t kFewKeys = 4096;
    if (byId.size() < kFewKeys) {
        std::sort(byId.begin(), byId.end());
        return;
    }
    uint64_t low = UINT64_MAX;
    for (const auto& entry : byId)
        low = std::min(low, entry.first);
    constexpr int kBytes = 8;
    std::vector<std::array<uint32_t, 256>> counts(kBytes);
    for (auto& count : counts)
        count.fill(0);
    for (const auto& entry : byId) {
        const uint64_t v = entry.first - low;
        for (int b = 0; b < kBytes; ++b)
            ++counts[static_cast<size_t>(b)][(v >> (8 * b)) & 0xFF];
    }
    IdOrder other;
    for (int b = 0; b < kBytes; ++b) {
        std::array<uint32_t, 256>& starts = counts[static_cast<size_t>(b)];
        if (std::count(starts.begin(), starts.end(), static_cast<uint32_t>(byId.size())) == 1)
            continue; // every id has this byte
        uint32_t sum = 0;
        for (uint32_t& start : starts)
            sum += std::exchange(start, sum);
        other.resize(byId.size());
        for (const auto& entry : byId)
            other[starts[((entry.first - low) >> (8 * b)) & 0xFF]++] = entry;
        byId.swap(other);
    }
}

// What the query works out of one stored record alone, before the rows are put in list order: its
// signed amount in the currency, whether it counts towards the balance, and whether it passes the
// filters that need nothing but its own fields (the classification lists are tested in list order).
struct RecordFacts {
    double signedAmount = 0;
    bool counts = false;
    bool passes = false;
};
// The same, kept per row of a long list: the amount in the row, the rest in a byte.
enum : uint8_t { kFactsCount = 1, kFactsPass = 2, kFactsKnown = 4 };
uint8_t FactsFlags(const RecordFacts& f)
{
    return static_cast<uint8_t>(kFactsKnown | (f.counts ? kFactsCount : 0) | (f.passes ? kFactsPass : 0));
}

// The rates of the queried accounts into the currency, in the set's order, taken from the query's
// context on the calling thread: the parts then only read them.
class QueriedRates {
public:
    QueriedRates(const std::set<uint64_t>& ids, TQueryContext& ctx)
    {
        rates_.reserve(ids.size());
        for (uint64_t id : ids)
            rates_.emplace_back(id, ctx.AccountRate(id));
    }
    // The rate of an account of the set; nullptr for any other.
    const double* Of(uint64_t account) const
    {
        const auto it = std::lower_bound(rates_.begin(), rates_.end(), account,
                                         [](const std::pair<uint64_t, double>& r, uint64_t id) { return r.first < id; });
        return it != rates_.end() && it->first == account ? &it->second : nullptr;
    }

private:
    std::vector<std::pair<uint64_t, double>> rates_;
};

// The filters a record passes or fails by its own fields: favourite, status and the queried accounts.
bool PassesOwnFilters(const TTransactionRecord& t, const TTransactionQuery& q)
{
    if (q.FavoritesOn && (t.custom2 != 0) != q.FavoriteWanted)
        return false;
    if (q.StatusOn && static_cast<int32_t>(static_cast<int8_t>(t.status)) != q.Status)
        return false;
    return q.AccountIds.count(t.fromAccountId) != 0 || q.AccountIds.count(t.toAccountId) != 0;
}

// The filters of the classification lists.
bool PassesLists(const TVemarDB& db, const TTransactionRecord& t, const TTransactionQuery& q)
{
    return PassesList(db, q.CategoryIds, t.tagged.categoryId) &&
           PassesList(db, q.FamilyMemberIds, t.tagged.familyMemberId) &&
           PassesList(db, q.PayeeIds, t.tagged.payeeId) && PassesList(db, q.ProjectIds, t.tagged.projectId);
}

RecordFacts FactsOf(const TTransactionRecord& t, double signedAmount, const TTransactionQuery& q, ADate today)
{
    return {signedAmount, Counts(t.status, t.date, today), PassesOwnFilters(t, q)};
}

// SignedAmount with the rates taken beforehand.
double SignedAmount(const TTransactionRecord& t, const QueriedRates& rates)
{
    double s = 0.0;
    if (const double* rate = t.fromAccountId != 0 ? rates.Of(t.fromAccountId) : nullptr)
        s -= t.amountOut * *rate;
    if (const double* rate = t.toAccountId != 0 ? rates.Of(t.toAccountId) : nullptr)
        s += t.amountIn * *rate;
    return s;
}

// The stored records of the keys, in the keys' order (null for an id not stored as a transaction).
// Dates and ids need not go together: the table is walked in ascending id order (byId), which reads
// it forward rather than searching it from the top for every key, and meets the records themselves
// in the order they lie in memory.
std::vector<const TTransactionRecord*> StoredRecords(const TCoreDB::Table& table,
                                                     const std::vector<TTransactionIndex::Key>& keys, IdOrder& byId)
{
    byId.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        byId[i] = {keys[i].id, static_cast<uint32_t>(i)};
    SortById(byId);
    std::vector<const TTransactionRecord*> records(keys.size(), nullptr);
    // Each record waits on memory: the keys of a long list are read in parts at once (one per
    // kRowsPerPart keys, from two to kMostRecordParts), each writing only its own keys' places.
    constexpr size_t kMostRecordParts = 4;
    const size_t parts = byId.size() >= 2 * kRowsPerPart ? std::min(byId.size() / kRowsPerPart, kMostRecordParts) : 1;
    const auto bound = [&](size_t part) { return byId.size() * part / parts; };
    RunParts(parts, [&](size_t part) {
        const size_t first = bound(part);
        ReadEntries(
            table, bound(part + 1) - first, [&](size_t i) { return byId[first + i].first; },
            [&](size_t i, const TBaseEntry* entry) {
                if (entry != nullptr && entry->GetType() == etTransaction)
                    records[byId[first + i].second] = static_cast<const TTransactionRecord*>(entry);
            });
    });
    return records;
}

// Sorts keys that come as sorted runs (an account's rows of the period, its uncleared rows before
// it): they are dealt out by date, then each day's few keys (a short run of each account at most)
// are sorted. Merging the runs pairwise took a pass over the keys for every doubling of their
// count; keys whose dates lie too far apart for a table of their days are sorted whole.
void SortRuns(std::vector<TTransactionIndex::Key>& keys)
{
    using Key = TTransactionIndex::Key;
    if (keys.size() < 2)
        return;
    const auto [lowest, highest] =
        std::minmax_element(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.date < b.date; });
    const int64_t low = lowest->date;
    const auto days = static_cast<size_t>(int64_t{highest->date} - low + 1);
    if (days > keys.size() * 4 + 4096) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::vector<uint32_t> ends(days + 1, 0); // first the days' starts, then their ends
    for (const Key& k : keys)
        ++ends[static_cast<size_t>(k.date - low) + 1];
    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    std::vector<Key> byDay(keys.size());
    for (const Key& k : keys)
        byDay[ends[static_cast<size_t>(k.date - low)]++] = k;
    size_t from = 0;
    for (size_t d = 0; d < days; ++d) {
        const size_t to = ends[d];
        if (to - from > 1)
            std::sort(byDay.begin() + static_cast<std::ptrdiff_t>(from),
                      byDay.begin() + static_cast<std::ptrdiff_t>(to));
        from = to;
    }
    keys.swap(byDay);
}

// Transaction order (TransactionBefore) over records.
bool RecordBefore(const TTransactionRecord& a, const TTransactionRecord& b)
{
    if (a.date != b.date)
        return a.date < b.date;
    if (a.splitId != b.splitId)
        return a.splitId < b.splitId;
    return a.GetId() < b.GetId();
}

// The same of a value and a stored row, by what the row carries of its record.
bool ValueBefore(const TTransaction& a, const TTransactionRow& b)
{
    if (a.date != b.date)
        return a.date < b.date;
    if (a.splitId != b.splitId)
        return a.splitId < b.splitId;
    return a.GetId() < b.id;
}

const TTransactionRecord& RecordOf(const TTransaction& t) { return t; }
const TTransactionRecord& RecordOf(const TTransactionRow& r) { return *r.record; }

// Asks for the memory of the fields of the record that the query reads (all but its header) while
// earlier rows are worked on: rows in date order meet their records at random places, and a record
// spans several cache lines.
template <typename Item>
void ReadAhead(const std::vector<Item>& list, size_t i)
{
    constexpr size_t kAhead = 12;
    if (i + kAhead >= list.size())
        return;
    const char* fields = reinterpret_cast<const char*>(&RecordOf(list[i + kAhead]));
    for (size_t at = 64; at < sizeof(TTransactionRecord); at += 64)
        __builtin_prefetch(fields + at);
}

// The running balance in list order, then the filters that need no texts: sets each item's signed
// amount and balance and keeps those that pass, in order. factsOf(i, item) gives item i's facts.
template <typename Item, typename FactsOfItem>
void KeepBalancedAndPassing(const TVemarDB& db, std::vector<Item>& list, const TTransactionQuery& q, double opening,
                            const FactsOfItem& factsOf)
{
    // The classification lists are tested only when on: a record a part read already is not read again.
    const bool lists = !q.CategoryIds.empty() || !q.FamilyMemberIds.empty() || !q.PayeeIds.empty() ||
                       !q.ProjectIds.empty();
    double running = opening;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Item& item = list[i];
        const RecordFacts f = factsOf(i, item);
        item.signedAmount = f.signedAmount;
        if (f.counts)
            running += item.signedAmount;
        item.balance = running;
        if (!f.passes || (lists && !PassesLists(db, RecordOf(item), q)))
            continue;
        if (kept != i)
            list[kept] = std::move(item);
        ++kept;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

template <typename Item>
void BalanceAndFilter(const TVemarDB& db, std::vector<Item>& list, TQueryContext& ctx, const TTransactionQuery& q,
                      ADate today, double opening)
{
    KeepBalancedAndPassing(db, list, q, opening, [&](size_t i, const Item& item) {
        ReadAhead(list, i);
        const TTransactionRecord& t = RecordOf(item);
        return FactsOf(t, SignedAmount(t, q.AccountIds, ctx), q, today);
    });
}

// BalanceAndFilter over rows whose stored records' facts were worked out already (flags: each row's
// FactsFlags, its signed amount set; kFactsKnown alone for a key whose record is missing, which is
// dropped; 0 for an occurrence): the same balances and rows, in the same order, without reading the
// records again but for the classification lists.
void BalanceAndFilterRows(const TVemarDB& db, std::vector<TTransactionRow>& list, const std::vector<uint8_t>& flags,
                          TQueryContext& ctx, const TTransactionQuery& q, ADate today, double opening)
{
    KeepBalancedAndPassing(db, list, q, opening, [&](size_t i, const TTransactionRow& item) {
        if ((flags[i] & kFactsKnown) != 0)
            return RecordFacts{item.signedAmount, (flags[i] & kFactsCount) != 0, (flags[i] & kFactsPass) != 0};
        const TTransactionRecord& t = *item.record;
        return FactsOf(t, SignedAmount(t, q.AccountIds, ctx), q, today);
    });
}

// A text a row shows: its id, and the row (its place in the rows read) and text it goes to.
struct WantedText {
    uint64_t id;
    uint32_t row;
    TTransactionRow::Text text;
};
static_assert(sizeof(WantedText) == 16, "a long list wants two texts a row");

// The texts of the stored rows [begin, end), given in ascending id order, read in place from the
// strings table. A transaction's texts were stored with it, so their ids mostly ascend with the rows'
// ids: the table is read forward without sorting them.
void ReadRowTexts(const TCoreDB::Table& strings, const std::vector<TTransactionRow*>& rows, size_t begin, size_t end,
                  bool descriptionOnly, std::vector<WantedText>& wanted)
{
    const int count = descriptionOnly ? 1 : TTransactionRow::tCount;
    for (size_t at = begin; at < end; ++at) {
        TTransactionRow* r = rows[at];
        const TTransactionRecord& t = *r->record;
        const uint64_t ids[TTransactionRow::tCount] = {t.descriptionId, t.commentId, t.custom1Id, t.custom3Id,
                                                       t.filesId};
        for (int k = 0; k < count; ++k) {
            r->SetText(static_cast<TTransactionRow::Text>(k), {});
            if (ids[k] != 0)
                wanted.push_back({ids[k], static_cast<uint32_t>(at), static_cast<TTransactionRow::Text>(k)});
        }
    }
    ReadEntries(
        strings, wanted.size(), [&](size_t i) { return wanted[i].id; },
        [&](size_t i, const TBaseEntry* entry) {
            if (entry != nullptr && entry->GetType() == etString)
                rows[wanted[i].row]->SetText(wanted[i].text, static_cast<const TStringEntry&>(*entry).Text());
        });
}

// The tag links of the stored rows [begin, end), given in ascending id order: (owner, tag id) in
// the order TTaggedEntry::LoadTags gives them, owners ascending.
void ReadRowTagLinks(TVemarDB& db, const std::vector<TTransactionRow*>& rows, size_t begin, size_t end,
                     std::vector<uint64_t>& owners, std::vector<std::pair<uint64_t, uint64_t>>& links)
{
    for (size_t at = begin; at < end; ++at)
        owners.push_back(rows[at]->record->GetId());
    db.VisitChildren(owners, etTag, [&](uint64_t owner, const TBaseEntry& link) {
        if (link.GetType() == etTag)
            links.emplace_back(owner, static_cast<const TTag&>(link).tagId);
    });
}

// The tags of the stored rows, given in ascending id order, from their links (each part's links in
// the rows' order, the parts one after the other) into one pool.
void PlaceRowTags(const std::vector<TTransactionRow*>& rows,
                  const std::vector<std::vector<std::pair<uint64_t, uint64_t>>>& parts, std::vector<uint64_t>& pool)
{
    std::vector<uint64_t> ownerOf;
    pool.clear();
    for (const auto& links : parts)
        for (const auto& [owner, tag] : links) {
            ownerOf.push_back(owner);
            pool.push_back(tag);
        }
    size_t at = 0;
    for (TTransactionRow* r : rows) {
        const uint64_t id = r->id;
        while (at < ownerOf.size() && ownerOf[at] < id)
            ++at;
        size_t end = at;
        while (end < ownerOf.size() && ownerOf[end] == id)
            ++end;
        r->tags = pool.data() + at;
        r->tagCount = static_cast<uint32_t>(end - at);
    }
}

// The tags one part of a long list's stored rows reads: the ids of its rows that show tags (or are
// filtered by them), ascending, with their rows; then their tags as (row, tag), each row's in the
// order TTaggedEntry::LoadTags gives them.
struct PartTags {
    std::vector<uint64_t> owners;
    std::vector<uint32_t> ownerRows;
    std::vector<std::pair<uint32_t, uint64_t>> tags;
};

// Reads the records of the keys byId[first, end) (ascending ids) into their rows (rowOf: a key's row)
// with what factsOf(record) works out of each (flags: the row's FactsFlags), then the texts (the
// first textCount of each row) and, with `tags`, the tag links of the rows that pass the filters of
// their own fields. A record's texts and tag links were stored with it and lie in the same id
// order, so each part reads its own stretch of every table forward, and reads each record once,
// while it is at hand. Writes only its own keys' rows and flags.
template <typename FactsOf>
void ReadStoredRows(TVemarDB& db, const IdOrder& byId, size_t first, size_t end, const std::vector<uint32_t>& rowOf,
                    const FactsOf& factsOf, int textCount, bool tags, std::vector<TTransactionRow>& rows,
                    std::vector<uint8_t>& flags, std::vector<WantedText>& wanted, PartTags& partTags)
{
    ReadEntries(
        db.GetTable(tblTransactions), end - first, [&](size_t i) { return byId[first + i].first; },
        [&](size_t i, const TBaseEntry* entry) {
            const uint32_t at = rowOf[byId[first + i].second];
            if (entry == nullptr || entry->GetType() != etTransaction) {
                flags[at] = kFactsKnown; // neither counted nor listed
                return;
            }
            const auto& t = static_cast<const TTransactionRecord&>(*entry);
            TTransactionRow& row = rows[at];
            row.record = &t;
            row.flags = TTransactionRow::FlagsOf(t);
            const RecordFacts f = factsOf(t);
            row.signedAmount = f.signedAmount;
            flags[at] = FactsFlags(f);
            if (!f.passes)
                return;
            const uint64_t ids[TTransactionRow::tCount] = {t.descriptionId, t.commentId, t.custom1Id, t.custom3Id,
                                                           t.filesId};
            for (int k = 0; k < textCount; ++k)
                if (ids[k] != 0)
                    wanted.push_back({ids[k], at, static_cast<TTransactionRow::Text>(k)});
            if (tags) {
                partTags.owners.push_back(t.GetId());
                partTags.ownerRows.push_back(at);
            }
        });
    ReadEntries(
        db.GetTable(tblStrings), wanted.size(), [&](size_t i) { return wanted[i].id; },
        [&](size_t i, const TBaseEntry* entry) {
            if (entry != nullptr && entry->GetType() == etString)
                rows[wanted[i].row].SetText(wanted[i].text, static_cast<const TStringEntry&>(*entry).Text());
        });
    if (partTags.owners.empty())
        return;
    // A transaction has one key, so the ids are distinct and stay as they are (ascending).
    const std::vector<uint64_t> ids = partTags.owners;
    size_t at = 0;
    db.VisitChildren(partTags.owners, etTag, [&](uint64_t owner, const TBaseEntry& link) {
        while (at < ids.size() && ids[at] < owner)
            ++at;
        if (link.GetType() == etTag && at < ids.size() && ids[at] == owner)
            partTags.tags.emplace_back(partTags.ownerRows[at], static_cast<const TTag&>(link).tagId);
    });
}

// Puts the parts' tags into one pool, each row's together, and points the rows at theirs.
void PlacePartTags(const std::vector<PartTags>& parts, std::vector<TTransactionRow>& rows, std::vector<uint64_t>& pool)
{
    size_t count = 0;
    for (const PartTags& part : parts)
        count += part.tags.size();
    pool.clear();
    pool.reserve(count); // the rows point into it
    for (const PartTags& part : parts)
        for (size_t i = 0; i < part.tags.size();) {
            const uint32_t at = part.tags[i].first;
            const size_t from = pool.size();
            for (; i < part.tags.size() && part.tags[i].first == at; ++i)
                pool.push_back(part.tags[i].second);
            rows[at].tags = pool.data() + from;
            rows[at].tagCount = static_cast<uint32_t>(pool.size() - from);
        }
}

// Drops the rows none of whose tags lies under the query's tags.
void KeepTagged(const TVemarDB& db, std::vector<TTransactionRow>& rows, const TTransactionQuery& q)
{
    if (q.TagIds.empty())
        return;
    std::erase_if(rows, [&](const TTransactionRow& r) {
        return std::none_of(r.TagsBegin(), r.TagsEnd(),
                            [&](uint64_t tag) { return db.IsDescendantOfAny(q.TagIds, tag); });
    });
}

} // namespace

uint8_t TTransactionRow::FlagsOf(const TTransactionRecord& t)
{
    return static_cast<uint8_t>((t.status == TTransactionRecord::kUncleared ? kUncleared : 0) |
                                (t.fromAccountId != 0 ? kFromAccount : 0) | (t.toAccountId != 0 ? kToAccount : 0) |
                                (t.loanId != 0 ? kLoanLinked : 0));
}

TTransactionRow TTransactionRow::OfRecord(const TTransactionRecord& t)
{
    TTransactionRow r;
    r.record = &t;
    r.id = t.GetId();
    r.splitId = t.splitId;
    r.date = t.date;
    r.flags = FlagsOf(t);
    return r;
}

TTransactionRow TTransactionRow::Of(const TTransaction& t)
{
    TTransactionRow r = OfRecord(t);
    r.whole = &t;
    r.signedAmount = t.signedAmount;
    r.balance = t.balance;
    r.SetText(tDescription, t.description);
    r.SetText(tComment, t.comment);
    r.SetText(tCustom1, t.custom1);
    r.SetText(tCustom3, t.custom3);
    r.SetText(tFiles, t.files);
    r.tags = t.tags.data();
    r.tagCount = static_cast<uint32_t>(t.tags.size());
    return r;
}

std::vector<TTransactionRow> RowsOf(const std::vector<TTransaction>& values)
{
    std::vector<TTransactionRow> rows;
    rows.reserve(values.size());
    for (const TTransaction& t : values)
        rows.push_back(TTransactionRow::Of(t));
    return rows;
}

double TTransactionRow::GetPrice() const
{
    const double q = GetQuantity();
    if (!(q > 0))
        return 0;
    return std::fabs(signedAmount / q);
}

const TTransactionIndex& TVemarDB::EnsureTransactionIndex()
{
    // Changes made while the index was not built need not be followed: it starts from the table.
    if (!txIndex_.IsBuilt() && useIndex_)
        txIndex_.Build();
    else
        txIndex_.Flush();
    return txIndex_;
}

void TVemarDB::Projections(ADate limit, std::vector<TTransaction>& projected, bool loansOnly)
{
    // Only the writer enters due occurrences; elsewhere they come back as projections.
    projected.clear();
    if (loansOnly)
        GenerateLoanRepayments(limit, projected, OnWriterThread());
    else
        GenerateScheduledTransactions(limit, projected, OnWriterThread());
}

bool TVemarDB::IndexAnswers(const TTransactionQuery& q) const
{
    // An account id 0 in the set would pass every one-sided transaction through the account test;
    // the full pass handles that as it is.
    return txIndex_.IsBuilt() && useIndex_ && q.AccountIds.count(0) == 0;
}

double TVemarDB::IndexedKeys(const TTransactionQuery& q, TQueryContext& ctx, ADate today,
                             std::vector<TTransactionIndex::Key>& keys)
{
    const TTransactionIndex& index = txIndex_;
    std::unique_lock lock(index.Lock());
    TIndexRights rights(*this, index, ctx);
    double opening = InitialBalances(*this, q.AccountIds, ctx);

    // Stored transactions: the balance before the period, the rows of the period and, for day
    // grouping, the uncleared ones before it. A transfer between two queried accounts has a row
    // in each; its key is taken once.
    keys.clear();
    for (uint64_t account : q.AccountIds) {
        const TTransactionIndex::Account* a = index.FindAccount(account);
        if (a == nullptr)
            continue;
        const double rate = ctx.AccountRate(account);
        double before = 0.0;
        if (rights.AllRowsVisible(a->number)) {
            for (const TTransactionIndex::Day& d : a->days) {
                if (d.date >= q.PeriodStart)
                    break;
                before += d.date <= today ? d.sums.clearedIn + d.sums.clearedOut : d.sums.allIn + d.sums.allOut;
            }
        } else {
            for (auto it = a->rows.begin(); it != a->rows.end() && it->first.date < q.PeriodStart; ++it)
                if (Counts(it->second.status, it->first.date, today) && !rights.Hidden(a->number, it->second))
                    before += it->second.amount;
        }
        opening += before * rate;
        for (auto it = a->rows.lower_bound(TTransactionIndex::Key{q.PeriodStart, 0, 0, 0});
             it != a->rows.end() && it->first.date <= q.PeriodEnd; ++it)
            if (!rights.Hidden(a->number, it->second))
                keys.push_back(it->first.OfTransaction());
        if (q.DayGrouping) {
            // Every uncleared key is one of the account's rows; only the rights need the row itself,
            // and looking each up costs a search of the rows (tens of thousands at a time).
            const bool allVisible = rights.AllRowsVisible(a->number);
            for (const auto& [k, unused] : a->uncleared) {
                if (k.date >= q.PeriodStart || k.date > today)
                    break;
                if (allVisible) {
                    keys.push_back(k.OfTransaction());
                    continue;
                }
                const auto row = a->rows.find(k);
                if (row != a->rows.end() && !rights.Hidden(a->number, row->second))
                    keys.push_back(k.OfTransaction());
            }
        }
    }
    SortRuns(keys);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return opening;
}

void TVemarDB::PlaceProjections(std::vector<TTransaction>& projected, TQueryContext& ctx, const TTransactionQuery& q,
                                ADate today, double& opening)
{
    // Projected occurrences, as the full pass treats them; they come after the stored transactions
    // of their date and split link (their ids are newer), so one merge puts them in place.
    size_t kept = 0;
    for (size_t i = 0; i < projected.size(); ++i) {
        TTransaction& p = projected[i];
        if (p.date > q.PeriodEnd || ctx.IsHidden(p))
            continue;
        if (p.date < q.PeriodStart) {
            if (Counts(p.status, p.date, today))
                opening += SignedAmount(p, q.AccountIds, ctx);
            continue;
        }
        if (kept != i) // moving a value onto itself would empty its texts
            projected[kept] = std::move(p);
        ++kept;
    }
    projected.erase(projected.begin() + static_cast<std::ptrdiff_t>(kept), projected.end());
    std::stable_sort(projected.begin(), projected.end(), TransactionBefore);
}

void TVemarDB::BeginTransactionQuery(TTransactionQuery& q, std::vector<TTransaction>& projected)
{
    if (q.PeriodStart > q.PeriodEnd)
        std::swap(q.PeriodStart, q.PeriodEnd);
    if (q.AccountIds.empty())
        GetVisibleAccountIds(q.AccountIds, true);
    Projections(q.PeriodEnd, projected, q.LoansOnly);
    EnsureTransactionIndex();
}

int32_t TVemarDB::QueryTransactions(std::vector<TTransaction>& out, const uint64_t& currency,
                                    TTransactionQuery q)
{
    out.clear();
    std::vector<TTransaction> projected;
    BeginTransactionQuery(q, projected);
    const ADate today = ADate::Today();
    TQueryContext ctx(*this, currency);
    if (q.LoansOnly)
        return LoanTransactions(out, projected, ctx);
    if (!IndexAnswers(q))
        return QueryTransactionsScan(out, ctx, q, today, projected);

    std::vector<TTransactionIndex::Key> keys;
    double opening = IndexedKeys(q, ctx, today, keys);
    IdOrder byId;
    const std::vector<const TTransactionRecord*> records = StoredRecords(GetTable(tblTransactions), keys, byId);
    out.reserve(records.size() + projected.size());
    for (const TTransactionRecord* t : records)
        if (t != nullptr)
            out.emplace_back(*t);
    const size_t stored = out.size();
    PlaceProjections(projected, ctx, q, today, opening);
    for (TTransaction& p : projected)
        out.push_back(std::move(p));
    if (out.size() > stored)
        std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(stored), out.end(),
                           TransactionBefore);
    return FilterAndBalance(out, ctx, q, today, opening);
}

int32_t TVemarDB::QueryTransactionRows(TTransactionRows& out, const uint64_t& currency, TTransactionQuery q)
{
    out.rows.clear();
    out.values.clear();
    out.tags.clear();
    out.opening = std::numeric_limits<double>::quiet_NaN();
    if (q.LoansOnly || !useIndex_ || q.AccountIds.count(0) != 0) {
        // The loans list and the full pass read values anyway.
        QueryTransactions(out.values, currency, std::move(q));
        out.rows = RowsOf(out.values);
        return static_cast<int32_t>(out.rows.size());
    }
    std::vector<TTransaction> projected;
    BeginTransactionQuery(q, projected);
    const ADate today = ADate::Today();
    TQueryContext ctx(*this, currency);
    if (!IndexAnswers(q)) {
        QueryTransactionsScan(out.values, ctx, q, today, projected);
        out.rows = RowsOf(out.values);
        return static_cast<int32_t>(out.rows.size());
    }

    std::vector<TTransactionIndex::Key> keys;
    keys.reserve(EstimateTransactionRows(q)); // tens of thousands, copied at every growth
    double opening = IndexedKeys(q, ctx, today, keys);
    PlaceProjections(projected, ctx, q, today, opening);
    out.opening = opening;
    if (q.WithoutTexts && !q.TagIds.empty())
        for (TTransaction& p : projected)
            p.LoadTags(*this); // the tags of its scheduled transaction
    out.values = std::move(projected);

    // The rows in list order: the stored ones by their keys (which the index keeps as the records
    // have them), merged with the occurrences as the value query merges them; their records are
    // read next, into their places.
    std::vector<TTransactionRow>& rows = out.rows;
    rows.reserve(keys.size() + out.values.size());
    std::vector<uint32_t> rowOf(keys.size()); // each key's row
    auto next = out.values.cbegin();
    for (size_t k = 0; k < keys.size(); ++k) {
        TTransactionRow row;
        row.id = keys[k].id;
        row.splitId = keys[k].splitLink;
        row.date = keys[k].date;
        for (; next != out.values.cend() && ValueBefore(*next, row); ++next)
            rows.push_back(TTransactionRow::Of(*next));
        rowOf[k] = static_cast<uint32_t>(rows.size());
        rows.push_back(row);
    }
    for (; next != out.values.cend(); ++next)
        rows.push_back(TTransactionRow::Of(*next));
    std::vector<uint8_t> flags(rows.size(), 0); // each row's FactsFlags; 0 for an occurrence

    // The records with their figures and own filters, then the texts and tags of those that pass:
    // each waits on memory for nearly every row, so the keys of a long list are read on several
    // threads at once (one per kKeysPerPart keys, at most kMostThreads, one a core with this
    // thread's), in parts of ascending ids that each thread takes as it gets to them (RunChunks).
    // The parts' lists are made here, so that the threads take little memory of their own.
    IdOrder byId(keys.size());
    for (size_t k = 0; k < keys.size(); ++k)
        byId[k] = {keys[k].id, static_cast<uint32_t>(k)};
    SortById(byId);
    const int textCount = q.WithoutTexts ? 0 : q.DescriptionOnly ? 1 : TTransactionRow::tCount;
    const bool tags = (!q.WithoutTexts && !q.DescriptionOnly) || !q.TagIds.empty();
    constexpr size_t kKeysPerPart = kRowsPerPart / 2;
    constexpr size_t kMostThreads = 8;
    constexpr size_t kPartsPerThread = 4;
    const size_t threads = std::clamp<size_t>(byId.size() / kKeysPerPart, 1, kMostThreads);
    const size_t parts = threads > 1 ? threads * kPartsPerThread : 1;
    const auto bound = [&](size_t part) { return byId.size() * part / parts; };
    std::vector<std::vector<WantedText>> wanted(parts);
    std::vector<PartTags> partTags(parts);
    for (size_t k = 0; k < parts; ++k) {
        const size_t size = bound(k + 1) - bound(k);
        if (textCount > 0)
            wanted[k].reserve(size * 2);
        if (tags) {
            partTags[k].owners.reserve(size);
            partTags[k].ownerRows.reserve(size);
            partTags[k].tags.reserve(size);
        }
    }
    const QueriedRates rates(q.AccountIds, ctx);
    const auto factsOf = [&](const TTransactionRecord& t) { return FactsOf(t, SignedAmount(t, rates), q, today); };
    RunChunks(threads, parts, [&](size_t part) {
        ReadStoredRows(*this, byId, bound(part), bound(part + 1), rowOf, factsOf, textCount, tags, rows, flags,
                       wanted[part], partTags[part]);
    });
    if (tags)
        PlacePartTags(partTags, rows, out.tags);

    BalanceAndFilterRows(*this, rows, flags, ctx, q, today, opening);
    KeepTagged(*this, rows, q);
    return static_cast<int32_t>(rows.size());
}

size_t TVemarDB::EstimateTransactionRows(const TTransactionQuery& q) const
{
    if (!txIndex_.IsBuilt() || q.AccountIds.empty())
        return 0;
    const ADate first = std::min(q.PeriodStart, q.PeriodEnd);
    const ADate last = std::max(q.PeriodStart, q.PeriodEnd);
    std::unique_lock lock(txIndex_.Lock());
    size_t rows = 0;
    for (uint64_t account : q.AccountIds) {
        const TTransactionIndex::Account* a = txIndex_.FindAccount(account);
        if (a == nullptr)
            continue;
        auto day = std::lower_bound(a->days.begin(), a->days.end(), first,
                                    [](const TTransactionIndex::Day& d, ADate date) { return d.date < date; });
        for (; day != a->days.end() && day->date <= last; ++day)
            rows += day->sums.rows;
        if (q.DayGrouping)
            rows += a->uncleared.size();
    }
    return rows;
}

void TVemarDB::ReadTextsAndTags(TTransactionRows& out, const std::vector<TTransactionRow*>& stored,
                                const TTransactionQuery& q)
{
    const bool texts = !q.WithoutTexts;
    const bool tags = (!q.WithoutTexts && !q.DescriptionOnly) || !q.TagIds.empty();
    // Both wait on memory for nearly every row (the texts and the tag links lie all over it). The
    // rows of a long list are read in parts at once, texts and tags apart: each part writes only its
    // own rows' texts or its own links, and reads only what this thread would read itself while it
    // waits for them.
    constexpr size_t kMostParts = 4;
    const bool apart = stored.size() >= kRowsPerPart;
    const size_t parts = std::clamp<size_t>(stored.size() / kRowsPerPart, 1, kMostParts);
    const size_t textParts = texts ? parts : 0;
    const size_t tagParts = tags ? parts : 0;
    const auto bound = [&](size_t part, size_t of) { return stored.size() * part / of; };
    // The parts' lists are made here, so that the threads take little memory of their own.
    std::vector<std::vector<WantedText>> wanted(textParts);
    for (size_t k = 0; k < textParts; ++k)
        wanted[k].reserve((bound(k + 1, textParts) - bound(k, textParts)) * 2);
    std::vector<std::vector<uint64_t>> owners(tagParts);
    std::vector<std::vector<std::pair<uint64_t, uint64_t>>> links(tagParts);
    for (size_t k = 0; k < tagParts; ++k) {
        owners[k].reserve(bound(k + 1, tagParts) - bound(k, tagParts));
        links[k].reserve(bound(k + 1, tagParts) - bound(k, tagParts));
    }
    const TCoreDB::Table& strings = GetTable(tblStrings);
    RunParts(
        textParts + tagParts,
        [&](size_t k) {
            if (k < textParts) {
                ReadRowTexts(strings, stored, bound(k, textParts), bound(k + 1, textParts), q.DescriptionOnly,
                             wanted[k]);
                return;
            }
            const size_t part = k - textParts;
            ReadRowTagLinks(*this, stored, bound(part, tagParts), bound(part + 1, tagParts), owners[part], links[part]);
        },
        apart);
    if (tags)
        PlaceRowTags(stored, links, out.tags);
    KeepTagged(*this, out.rows, q);
}

int32_t TVemarDB::QueryRowsBeforePeriod(TTransactionRows& out, const uint64_t& currency, TTransactionQuery q,
                                        std::vector<uint64_t> ids, double opening)
{
    out.rows.clear();
    out.values.clear();
    out.tags.clear();
    out.opening = opening;
    if (!q.DayGrouping || q.LoansOnly)
        return 0; // nothing is listed before the period
    if (q.PeriodStart > q.PeriodEnd)
        std::swap(q.PeriodStart, q.PeriodEnd);
    if (q.AccountIds.empty())
        GetVisibleAccountIds(q.AccountIds, true);
    const ADate today = ADate::Today();
    TQueryContext ctx(*this, currency);
    // As the full pass keeps them: listed for the user, not hidden, uncleared, up to today and
    // before the period.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<const TTransactionRecord*> records;
    for (uint64_t id : ids) {
        const TTransactionRecord* t = FindTransaction(id);
        if (t != nullptr && t->status == 0 && t->date < q.PeriodStart && t->date <= today && ctx.Listed(*t) &&
            !ctx.IsHidden(*t))
            records.push_back(t);
    }
    // Ascending id is the order of their texts and tags; the rows go in list order.
    std::vector<TTransactionRow*> stored;
    out.rows.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        out.rows[i] = TTransactionRow::OfRecord(*records[i]);
    std::sort(out.rows.begin(), out.rows.end(),
              [](const TTransactionRow& a, const TTransactionRow& b) { return RecordBefore(*a.record, *b.record); });
    BalanceAndFilter(*this, out.rows, ctx, q, today, opening);
    stored.reserve(out.rows.size());
    for (TTransactionRow& r : out.rows)
        stored.push_back(&r);
    std::sort(stored.begin(), stored.end(),
              [](const TTransactionRow* a, const TTransactionRow* b) { return a->record->GetId() < b->record->GetId(); });
    ReadTextsAndTags(out, stored, q);
    return static_cast<int32_t>(out.rows.size());
}

void TVemarDB::AccountRates(const std::set<uint64_t>& accountIds, const uint64_t& currency, std::vector<double>& out)
{
    TQueryContext ctx(*this, currency);
    out.clear();
    for (uint64_t account : accountIds)
        out.push_back(ctx.AccountRate(account));
}

void TVemarDB::ConvertRowAmounts(std::span<TTransactionRow* const> rows, const uint64_t& currency,
                                 const std::set<uint64_t>& accountIds)
{
    TQueryContext ctx(*this, currency);
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i + kAhead < rows.size() && rows[i + kAhead]->whole == nullptr) {
            const TTransactionRecord* ahead = rows[i + kAhead]->record;
            __builtin_prefetch(&ahead->fromAccountId);
            __builtin_prefetch(&ahead->amountIn);
        }
        TTransactionRow& r = *rows[i];
        if (r.whole == nullptr)
            r.signedAmount = SignedAmount(*r.record, accountIds, ctx);
    }
}

int32_t TVemarDB::QueryTransactionsScan(std::vector<TTransaction>& out, TQueryContext& ctx,
                                        const TTransactionQuery& q, ADate today,
                                        std::vector<TTransaction>& projected)
{
    double opening = InitialBalances(*this, q.AccountIds, ctx);
    GetTransactions(out, false);
    for (TTransaction& p : projected)
        out.push_back(std::move(p));
    std::vector<TTransaction> kept;
    kept.reserve(out.size());
    for (TTransaction& t : out) {
        if (t.date > q.PeriodEnd || ctx.IsHidden(t))
            continue;
        t.signedAmount = SignedAmount(t, q.AccountIds, ctx);
        if (t.date < q.PeriodStart) {
            if (Counts(t.status, t.date, today))
                opening += t.signedAmount;
            if (!(q.DayGrouping && t.status == 0 && t.date <= today))
                continue;
        }
        kept.push_back(std::move(t));
    }
    out = std::move(kept);
    std::stable_sort(out.begin(), out.end(), TransactionBefore);
    return FilterAndBalance(out, ctx, q, today, opening);
}

int32_t TVemarDB::FilterAndBalance(std::vector<TTransaction>& list, TQueryContext& ctx,
                                   const TTransactionQuery& q, ADate today, double opening)
{
    // The running balance and the cheap filters first; then the texts (and tags) of what is left,
    // read all at once; then the tag filter.
    BalanceAndFilter(*this, list, ctx, q, today, opening);

    std::vector<TTransaction*> stored;
    stored.reserve(list.size());
    for (TTransaction& t : list) {
        if (t.occurrence == 0)
            stored.push_back(&t);
        else if (q.WithoutTexts && !q.TagIds.empty())
            t.LoadTags(*this); // the tags of its scheduled transaction
    }
    if (!q.WithoutTexts)
        LoadTransactionTexts(stored, true, true);
    else if (!q.TagIds.empty())
        LoadTransactionTexts(stored, false, true);
    if (q.TagIds.empty())
        return static_cast<int32_t>(list.size());

    std::erase_if(list, [&](const TTransaction& t) {
        return std::none_of(t.tags.begin(), t.tags.end(), [&](uint64_t tag) { return IsDescendantOfAny(q.TagIds, tag); });
    });
    return static_cast<int32_t>(list.size());
}

int32_t TVemarDB::LoanTransactions(std::vector<TTransaction>& out, std::vector<TTransaction>& projected,
                                   TQueryContext& ctx, std::vector<uint8_t>* hidden)
{
    // Whether each row taken is hidden from the user; such rows are taken only for a caller that
    // counts them (hidden given).
    std::vector<uint8_t> unlisted;
    const auto take = [&](bool isHidden) {
        if (isHidden && hidden == nullptr)
            return false;
        unlisted.push_back(isHidden ? 1 : 0);
        return true;
    };
    const TTransactionIndex& index = TransactionIndex();
    if (index.IsBuilt() && useIndex_) {
        std::lock_guard lock(index.Lock());
        std::vector<uint64_t> ids = index.LoanTransactions();
        std::sort(ids.begin(), ids.end());
        out.reserve(ids.size() + projected.size());
        for (uint64_t id : ids) {
            const auto* t = FindTransaction(id);
            if (t && take(!ctx.Listed(*t) || ctx.IsHidden(*t)))
                out.emplace_back(*t);
        }
    } else {
        for (const auto& [id, e] : GetTable(tblTransactions)) {
            if (e->GetType() != etTransaction)
                continue;
            const auto& t = static_cast<const TTransactionRecord&>(*e);
            if (t.loanId != 0 && take(!ctx.Listed(t) || ctx.IsHidden(t)))
                out.emplace_back(t);
        }
    }
    for (TTransaction& p : projected)
        if (p.loanId != 0 && take(ctx.IsHidden(p)))
            out.push_back(std::move(p));
    // Ordered through their positions: a transaction is large, and moving it about as a sort does
    // costs more than comparing.
    std::vector<uint32_t> order(out.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return TransactionBefore(out[a], out[b]); });
    std::vector<TTransaction> sorted;
    sorted.reserve(out.size());
    for (uint32_t i : order)
        sorted.push_back(std::move(out[i]));
    out = std::move(sorted);
    if (hidden != nullptr) {
        hidden->clear();
        hidden->reserve(order.size());
        for (uint32_t i : order)
            hidden->push_back(unlisted[i]);
    }
    return static_cast<int32_t>(out.size());
}

void TVemarDB::GetSplitParts(uint64_t splitId, std::vector<TTransaction>& parts, bool loadTexts)
{
    parts.clear();
    if (splitId == 0)
        return;
    std::vector<const TTransactionRecord*> stored;
    AllSplitParts(splitId, stored);
    for (const TTransactionRecord* t : stored)
        if (!IsTransactionHidden(*t))
            parts.emplace_back(*t);
    if (loadTexts)
        for (TTransaction& p : parts)
            p.LoadStrings(*this);
}

} // namespace vemar
