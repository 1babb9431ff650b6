#include "ui/transactions/TransactionQuery.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "model/Account.h"
#include "model/BaseEntry.h"
#include "model/HeapMemory.h"
#include "model/Transaction.h"
#include "store/DataBase.h"

namespace ui {

uint64_t DefaultAccountOf(vemar::TDataBase& db, const std::set<uint64_t>& accountIds)
{
    std::vector<vemar::TAccount> accounts;
    db.GetAccountsWithBalances(accounts, false, false, vemar::ADate::Today());
    for (const vemar::TAccount& account : accounts)
        if (accountIds.count(account.GetId()) != 0)
            return account.GetId();
    return 0;
}

TPreparedQuery PrepareTransactionQuery(vemar::TDataBase& db, const THostChoice& host, const TFilterBarValues* bar,
                                       bool accountsFromFilterBar, bool dayGrouping)
{
    TPreparedQuery p;
    vemar::TTransactionQuery& q = p.Query;
    q.PeriodStart = std::min(host.Start, host.End);
    q.PeriodEnd = std::max(host.Start, host.End);
    p.AccountIds = host.AccountIds;
    q.StatusOn = host.StatusOn;
    q.Status = host.Status;
    if (bar != nullptr) {
        if (accountsFromFilterBar)
            p.AccountIds = bar->AccountIds;
        q.CategoryIds = bar->CategoryIds;
        q.FamilyMemberIds = bar->FamilyIds;
        q.PayeeIds = bar->PayeeIds;
        q.ProjectIds = bar->ProjectIds;
        q.TagIds = bar->TagIds;
        q.FavoritesOn = bar->FavoritesOn;
        q.FavoriteWanted = bar->FavoritesWanted;
        q.StatusOn = bar->StatusOn;
        q.Status = bar->Status;
        p.SearchText = bar->SearchText.toUpper();
    }
    if (p.AccountIds.empty())
        db.GetVisibleAccountIds(p.AccountIds, true);
    p.DefaultAccountId = DefaultAccountOf(db, p.AccountIds);
    q.AccountIds = p.AccountIds;
    q.DayGrouping = dayGrouping;
    return p;
}

namespace {

// Transaction order (date, split link, id) over rows of stored records, by what they carry.
bool StoredBefore(const vemar::TTransactionRow& a, const vemar::TTransactionRow& b)
{
    if (a.date != b.date)
        return a.date < b.date;
    if (a.splitId != b.splitId)
        return a.splitId < b.splitId;
    return a.id < b.id;
}

// The transaction id of a row; 0 for a projected occurrence. A held row of a transaction changed
// since may view a record that is gone: its id is the row's own.
uint64_t IdOf(const vemar::TTransactionRow& r) { return r.whole == nullptr ? r.id : 0; }

bool Holds(const std::vector<uint64_t>& sorted, uint64_t id)
{
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

void SortUnique(std::vector<uint64_t>& ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

bool TextChanged(const vemar::TTransactionRecord& t, const std::vector<uint64_t>& texts)
{
    if (texts.empty())
        return false;
    for (uint64_t id : {t.descriptionId, t.commentId, t.custom1Id, t.custom3Id, t.filesId})
        if (id != 0 && Holds(texts, id))
            return true;
    return false;
}

// How a new row of a stored transaction differs from the held one: not at all, only in its
// running balance (an earlier row changed), only in its figures in the currency (rateMoved: a rate
// it is converted with moved since), or otherwise.
uint8_t Compare(const vemar::TTransactionRow& held, const vemar::TTransactionRow& now, bool rateMoved)
{
    if (held.record != now.record || (!rateMoved && held.signedAmount != now.signedAmount) ||
        held.tagCount != now.tagCount || held.date != now.date || held.splitId != now.splitId ||
        held.flags != now.flags)
        return rcNew;
    for (int k = 0; k < vemar::TTransactionRow::tCount; ++k)
        if (held.textData[k] != now.textData[k] || held.textSize[k] != now.textSize[k])
            return rcNew;
    if (!std::equal(held.TagsBegin(), held.TagsEnd(), now.TagsBegin()))
        return rcNew;
    if (rateMoved)
        return rcNewAmount;
    return held.balance == now.balance ? rcSame : rcNewBalance;
}

// What changed in the store since the rows were read: the ids of the transactions (a tag link
// counts for its transaction) and of the texts, and whether any exchange rate was stored or deleted.
// False when anything else changed that rows show or are chosen by (accounts, categories,
// currencies, users, loans): then every row may differ. The splits changed are gathered too (split
// rows show them).
bool ChangedTransactions(const std::vector<vemar::TCoreDB::TChangedEntry>& changes, std::vector<uint64_t>& ids,
                         std::vector<uint64_t>& texts, std::vector<uint64_t>& splits, bool& rates)
{
    rates = false;
    for (const vemar::TCoreDB::TChangedEntry& c : changes) {
        switch (c.table) {
        case vemar::tblTransactions: ids.push_back(c.id); break;
        case vemar::tblExRates: rates = true; break;
        case vemar::tblStrings:
            // A new text is no held row's; one replaced or removed may be.
            if (!c.inserted)
                texts.push_back(c.id);
            break;
        case vemar::tblEvents: break;
        case vemar::tblChildren:
            if (c.type != vemar::etTag && c.type != vemar::etBudgetFilter)
                return false;
            ids.push_back(c.owner);
            break;
        case vemar::tblObjects:
            // Rows show none of these, and the period, where projected occurrences are, is read
            // anew anyway.
            if (c.type != vemar::etScheduledTransaction && c.type != vemar::etScheduledEvent &&
                c.type != vemar::etBudget && c.type != vemar::etSortOrder && c.type != vemar::etSplit)
                return false;
            if (c.type == vemar::etSplit)
                splits.push_back(c.id);
            break;
        default: return false;
        }
    }
    SortUnique(ids);
    SortUnique(texts);
    SortUnique(splits);
    return true;
}

// A query of many rows works in megabytes of heap (its keys, its rows, the lists of their texts and
// tag links: some 230 bytes a row, freed once it is done), memory the window thread would touch for
// the first time after the heap gave its free memory back, a page fault every 4 KiB, each costing
// more than the work on the page. Such a query has the heap it will take brought in on a thread of
// its own while the store answers, once per size (HeapMemory.h).
void BringInQueryHeap(size_t expectedRows)
{
    constexpr size_t kFromRows = 16384;
    constexpr size_t kBytesPerRow = 230;
    constexpr size_t kMostBytes = size_t{31} << 20; // under the heap's mapping threshold (HeapMemory.h)
    if (expectedRows >= kFromRows)
        vemar::BringInHeapFor(std::min(expectedRows * kBytesPerRow, kMostBytes));
}

} // namespace

const std::vector<vemar::TTransactionRow>& TTransactionRowsCache::Query(vemar::TDataBase& db, uint64_t currency,
                                                                        const vemar::TTransactionQuery& query,
                                                                        bool* reused)
{
    // Counted before the query: a change made while it runs makes the next count differ.
    TKey key{query, currency, db.CurrentUser(), db.ChangeCount(), &db, vemar::ADate::Today()};
    *reused = held_ && key == key_;
    if (*reused) {
        unchanged_.clear();
        previous_.clear();
        changedSplits_.clear();
        changedTexts_.clear();
        return result_.rows;
    }
    ++generation_;
    if (Update(db, key))
        return result_.rows;
    held_ = false;
    unchanged_.clear();
    previous_.clear();
    changedSplits_.clear();
    changedTexts_.clear();
    // Taken before the rows: a rate stored meanwhile then shows as changed at the next update.
    if (query.DayGrouping)
        db.AccountRates(query.AccountIds, currency, rates_);
    BringInQueryHeap(db.EstimateTransactionRows(query));
    db.QueryTransactionRows(result_, currency, query);
    // A list of a year followed by one of a month would keep the year's row memory for good.
    ShrinkWhenFarLarger(result_.rows);
    before_ = 0;
    if (query.DayGrouping) {
        // The rows dated before the period come first (uncleared ones, stored).
        const vemar::ADate start = std::min(query.PeriodStart, query.PeriodEnd);
        for (const vemar::TTransactionRow& r : result_.rows) {
            if (r.whole != nullptr || r.date >= start)
                break;
            ++before_;
        }
    }
    key_ = std::move(key);
    held_ = true;
    return result_.rows;
}

bool TTransactionRowsCache::Update(vemar::TDataBase& db, const TKey& key)
{
    TKey asHeld = key;
    asHeld.changes = key_.changes;
    if (!held_ || !(asHeld == key_) || !key.query.DayGrouping || std::isnan(result_.opening))
        return false;
    std::vector<vemar::TCoreDB::TChangedEntry> changes;
    std::vector<uint64_t> ids, texts, splits;
    bool rates = false;
    if (!db.ChangesSince(key_.changes, changes) || !ChangedTransactions(changes, ids, texts, splits, rates))
        return false;
    // A stored rate changes the figures of the rows of the accounts whose rate to the list's
    // currency moved, not which rows there are nor their order (date, split, id): those rows take
    // their amounts anew, the others stay as they are.
    rateMoved_.clear();
    if (rates) {
        if (key.query.AccountIds.empty())
            return false;
        db.AccountRates(key.query.AccountIds, key.currency, nextRates_);
        if (nextRates_.size() != rates_.size())
            return false;
        size_t k = 0;
        for (uint64_t account : key.query.AccountIds) {
            if (std::memcmp(&nextRates_[k], &rates_[k], sizeof(double)) != 0)
                rateMoved_.push_back(account); // ascending, as the set
            ++k;
        }
    }
    const auto rateMoved = [&](const vemar::TTransactionRecord& t) {
        return !rateMoved_.empty() && ((t.fromAccountId != 0 && Holds(rateMoved_, t.fromAccountId)) ||
                                       (t.toAccountId != 0 && Holds(rateMoved_, t.toAccountId)));
    };

    // The period with its balances and projected occurrences, read anew.
    vemar::TTransactionQuery periodOnly = key.query;
    periodOnly.DayGrouping = false;
    db.QueryTransactionRows(period_, key.currency, periodOnly);
    if (std::isnan(period_.opening))
        return false;

    // The held rows before the period (the first ones) but those of changed transactions, whose
    // records may be gone; transactions whose texts changed are read again with those.
    kept_.clear();
    std::vector<uint64_t> changed = ids; // the transactions whose held rows are not kept
    for (size_t i = 0; i < before_; ++i) {
        const uint64_t id = IdOf(result_.rows[i]);
        if (Holds(ids, id))
            continue;
        if (TextChanged(result_.rows[i].Record(), texts))
            changed.push_back(id);
        else
            kept_.push_back(i);
    }
    SortUnique(changed);
    db.QueryRowsBeforePeriod(again_, key.currency, key.query, changed, period_.opening);
    // Reading may enter due occurrences of schedules: then the rows are read whole.
    if (db.ChangeCount() != key.changes)
        return false;

    // The held rows of the period by transaction, to tell which of the new ones are the same.
    heldPeriod_.clear();
    for (size_t i = before_; i < result_.rows.size(); ++i)
        if (const uint64_t id = IdOf(result_.rows[i]); id != 0 && !Holds(changed, id))
            heldPeriod_.emplace(id, i);

    // The new rows are made in the buffers of the rows before the last (their memory kept).
    vemar::TTransactionRows& next = spare_;
    next.rows.clear();
    next.tags.clear();
    unchanged_.clear();
    previous_.clear();
    converted_.clear();
    const size_t count = kept_.size() + again_.rows.size() + period_.rows.size();
    ReserveWithRoom(next.rows, count);
    ReserveWithRoom(unchanged_, count);
    ReserveWithRoom(previous_, count);
    size_t tagCount = 0;
    const auto add = [&](const vemar::TTransactionRow& r, uint8_t change, size_t held) {
        next.rows.push_back(r);
        unchanged_.push_back(change);
        previous_.push_back(change == rcNew ? kNoRow : static_cast<uint32_t>(held));
        if (r.whole == nullptr)
            tagCount += r.tagCount;
    };
    // Before the period: the kept rows and those read again, merged in list order. None of them
    // counts, so each stands at the balance before the period.
    auto fresh = again_.rows.begin();
    for (size_t k = 0; k < kept_.size(); ++k) {
        // Whether a moved rate converts a row is told by its accounts: the records, all over the
        // store's memory, are asked for some rows ahead.
        constexpr size_t kAhead = 8;
        if (!rateMoved_.empty() && k + kAhead < kept_.size())
            __builtin_prefetch(&result_.rows[kept_[k + kAhead]].Record().fromAccountId);
        const size_t i = kept_[k];
        const vemar::TTransactionRow& held = result_.rows[i];
        for (; fresh != again_.rows.end() && StoredBefore(*fresh, held); ++fresh)
            add(*fresh, rcNew, 0);
        vemar::TTransactionRow row = held;
        row.balance = period_.opening;
        if (rateMoved(held.Record())) {
            converted_.push_back(next.rows.size());
            add(row, rcNewAmount, i);
        } else {
            add(row, held.balance == row.balance ? rcSame : rcNewBalance, i);
        }
    }
    for (; fresh != again_.rows.end(); ++fresh)
        add(*fresh, rcNew, 0);
    const size_t before = next.rows.size();
    for (const vemar::TTransactionRow& r : period_.rows) {
        const uint64_t id = IdOf(r);
        uint8_t change = rcNew;
        size_t heldAt = 0;
        if (id != 0 && !TextChanged(r.Record(), texts)) {
            const auto held = heldPeriod_.find(id);
            if (held != heldPeriod_.end()) {
                change = Compare(result_.rows[held->second], r, rateMoved(r.Record()));
                heldAt = held->second;
            }
        }
        add(r, change, heldAt);
    }
    // The kept rows of the accounts whose rate moved, converted as the period's rows were.
    if (!converted_.empty()) {
        convertedRows_.clear();
        for (size_t at : converted_)
            convertedRows_.push_back(&next.rows[at]);
        db.ConvertRowAmounts(convertedRows_, key.currency, key.query.AccountIds);
    }
    // One pool for the tags of the stored rows.
    ReserveWithRoom(next.tags, tagCount);
    for (vemar::TTransactionRow& r : next.rows) {
        if (r.whole != nullptr)
            continue;
        const size_t first = next.tags.size();
        next.tags.insert(next.tags.end(), r.TagsBegin(), r.TagsEnd());
        r.tags = next.tags.data() + first;
    }
    next.values.swap(period_.values); // the occurrences' rows view them; the swap keeps them
    next.opening = period_.opening;

    changedSplits_ = std::move(splits);
    changedTexts_ = std::move(texts);
    std::swap(result_, spare_);
    before_ = before;
    key_ = key;
    if (rates)
        rates_.swap(nextRates_);
    return true;
}

void TTransactionRowsCache::Clear()
{
    held_ = false;
    result_ = vemar::TTransactionRows();
    spare_ = vemar::TTransactionRows();
    period_ = vemar::TTransactionRows();
    again_ = vemar::TTransactionRows();
    unchanged_ = std::vector<uint8_t>();
    previous_ = std::vector<uint32_t>();
    changedSplits_ = std::vector<uint64_t>();
    changedTexts_ = std::vector<uint64_t>();
    rates_ = std::vector<double>();
    ++generation_;
    before_ = 0;
    key_ = TKey();
}

} // namespace ui
