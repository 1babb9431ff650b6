#pragma once
// Every stored entry of a database as its record bytes (header and block), by table and id: two
// snapshots are equal exactly when the store holds the same entries.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "model/ByteStreams.h"
#include "store/entries/CoreDB.h"

namespace interchange_test {

using Snapshot = std::map<std::pair<uint32_t, uint64_t>, std::vector<uint8_t>>;

inline Snapshot TakeSnapshot(const vemar::TCoreDB& db)
{
    Snapshot snapshot;
    for (uint32_t table = 0; table < vemar::tblCount; ++table) {
        for (const auto& [id, entry] : db.GetTable(table)) {
            vemar::OutputStream out;
            out.CreateMemory();
            entry->WriteHeader(out);
            entry->WriteBody(out);
            snapshot[{table, id}] = out.TakeBytes();
        }
    }
    return snapshot;
}

} // namespace interchange_test
