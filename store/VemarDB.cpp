/*
 * Makes entries from type codes, starts the view state as a one-day period, today, and answers
 * sort-order lookups from a map that SetSortOrder fills.
 */
#include "store/VemarDB.h"

#include "store/StringEntry.h"

namespace vemar {

TVemarDB::TVemarDB()
{
    viewState.periodStart = ADate::Today();
    viewState.periodEnd = viewState.periodStart;
}

TVemarDB::~TVemarDB() = default;

std::unique_ptr<TBaseEntry> TVemarDB::CreateEntry(uint32_t type) const
{
    if (type == etString) return std::make_unique<TStringEntry>();
    return nullptr;
}

// Builds a throwaway entry to ask its table; a type CreateEntry answers with null gets tblObjects,
// so the result alone doesn't prove a type is known.
uint32_t TVemarDB::TableOfType(uint32_t type) const
{
    auto entry = CreateEntry(type);
    return entry ? entry->GetTableIndex() : tblObjects;
}

void TVemarDB::GetSortOrder(uint64_t entryId, uint32_t& index, uint8_t& expanded)
{
    auto cached = sortCache.find(entryId);
    if (cached == sortCache.end()) return;
    index = cached->second.index;
    expanded = cached->second.expanded;
}

void TVemarDB::SetSortOrder(uint64_t entryId, uint32_t index, uint8_t expanded)
{
    sortCache[entryId] = SortPair{index, expanded};
}

// Here id names the child entry itself, not the sorted object.
bool TVemarDB::DeleteSortOrder(uint64_t id) { return DeleteEntry(tblChildren, id); }

} // namespace vemar
