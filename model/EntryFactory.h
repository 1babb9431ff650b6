#pragma once
// Makes a new, default-constructed entry of a record type code; null for codes no entity class has
// (0 and 1, the store's skip and tombstone codes, included).
#include <cstdint>
#include <memory>

#include "model/BaseEntry.h"

namespace vemar {

std::unique_ptr<TBaseEntry> CreateEntryByType(uint32_t type);
// The same, of the class the store keeps for that type code (TBaseEntry::StoredForm): a
// TTransactionRecord for a transaction.
std::unique_ptr<TBaseEntry> CreateStoredEntryByType(uint32_t type);

} // namespace vemar
