#include "store/entries/VemarDB.h"

#include "model/EntryFactory.h"
#include "model/SortOrder.h"
#include "model/Transaction.h"
#include "store/history/HistoryThread.h"

namespace vemar {

TVemarDB::TVemarDB() : txIndex_(tables[tblTransactions], tables[tblStrings])
{
    viewState.periodStart = ADate::Today();
    viewState.periodEnd = viewState.periodStart;
    // The transaction index follows every change from the start; it is filled on first use.
    AddTableObserver(&txIndex_);
    AddTableObserver(&rateFollower_);
}

TVemarDB::~TVemarDB()
{
    ForgetHistoryOf(*this);
    RemoveTableObserver(&rateFollower_);
    RemoveTableObserver(&txIndex_);
}

std::unique_ptr<TBaseEntry> TVemarDB::CreateEntry(uint32_t type) const { return CreateStoredEntryByType(type); }

uint32_t TVemarDB::TableOfType(uint32_t type) const
{
    auto entry = CreateEntry(type);
    return entry ? entry->GetTableIndex() : tblObjects;
}

// --- per-user sort order -----------------------------------------------------------------------

std::vector<TSortOrder*> TVemarDB::SortOrdersOf(uint64_t entryId)
{
    std::vector<TBaseEntry*> children;
    GetChildEntries(entryId, etSortOrder, children);
    std::vector<TSortOrder*> mine;
    for (TBaseEntry* child : children) {
        auto* order = static_cast<TSortOrder*>(child);
        if (order->userId == currentUser) mine.push_back(order);
    }
    return mine;
}

void TVemarDB::GetSortOrder(uint64_t entryId, uint32_t& index, uint8_t& expanded)
{
    {
        std::lock_guard<std::mutex> lock(sortMutex_);
        auto cached = sortCache.find(entryId);
        if (cached != sortCache.end()) {
            index = cached->second.index;
            expanded = cached->second.expanded;
            return;
        }
    }
    // The owner index of table 3 finds the object's records without walking every sort order.
    const std::vector<TSortOrder*> mine = SortOrdersOf(entryId);
    if (mine.empty()) return;
    index = mine.front()->index;
    expanded = mine.front()->expanded;
    std::lock_guard<std::mutex> lock(sortMutex_);
    sortCache[entryId] = SortPair{index, expanded};
}

void TVemarDB::SetSortOrder(uint64_t entryId, uint32_t index, uint8_t expanded)
{
    TStoreChange change;
    // A user's view of the trees is no step of their work: it stays out of the undo history, so
    // that reordering or opening a branch neither joins nor ends an undo or redo step.
    TOutsideUndo outside(*this);
    const std::vector<TSortOrder*> mine = SortOrdersOf(entryId);
    std::vector<uint64_t> extra;
    for (size_t i = 1; i < mine.size(); ++i) extra.push_back(mine[i]->GetId());
    if (!mine.empty()) {
        // An unchanged record is not stored again: that would only mark the database changed.
        if (mine.front()->index != index || mine.front()->expanded != expanded) {
            auto copy = std::make_unique<TSortOrder>(*mine.front());
            copy->index = index;
            copy->expanded = expanded;
            StoreEntry(std::move(copy), CurrentTimestamp());
        }
    } else {
        auto order = std::make_unique<TSortOrder>();
        order->userId = currentUser;
        order->ownerEntryId = entryId;
        order->index = index;
        order->expanded = expanded;
        AddEntry(std::move(order), 0, CurrentTimestamp());
    }
    // Two records of one user and object come from two copies that each made one: keep the oldest.
    for (uint64_t id : extra) DeleteSortOrder(id);
    std::lock_guard<std::mutex> lock(sortMutex_);
    sortCache[entryId] = SortPair{index, expanded};
}

bool TVemarDB::GetSortOrders(std::vector<TSortOrder>& out, bool loadTexts)
{
    out.clear();
    std::vector<TBaseEntry*> entries;
    GetEntries(etSortOrder, tblChildren, entries);
    out.reserve(entries.size());
    for (TBaseEntry* entry : entries) {
        out.push_back(*static_cast<TSortOrder*>(entry));
        if (loadTexts) out.back().LoadStrings(*this);
    }
    return true;
}

bool TVemarDB::DeleteSortOrder(uint64_t id) { return DeleteEntry(tblChildren, id); }

void TVemarDB::ClearSortCache()
{
    std::lock_guard<std::mutex> lock(sortMutex_);
    sortCache.clear();
}

} // namespace vemar
