#pragma once
// What the entry store tells about changes of its tables, so that derived indexes (transactions per
// account and date, the exchange-rate cache) stay up to date without rescanning the store.
//
// The store calls the observer on the thread that changes it (the user interface thread), after the
// change, for every insert, replace and remove in any table: stores, adds, deletes, undo, redo and
// merges that go entry by entry. `before` and `after` are the store's own objects and are valid only
// during the call. A change made through FindEntryForChange is not reported.
#include <cstdint>

namespace vemar {

class TBaseEntry;

class ITableObserver {
public:
    virtual ~ITableObserver() = default;
    // before == null: inserted; after == null: removed; both set: replaced.
    virtual void EntryChanged(uint32_t table, const TBaseEntry* before, const TBaseEntry* after) = 0;
    // Many entries changed at once, or the tables were cleared (opening, loading an entry stream,
    // closing): everything derived from the tables is to be built anew.
    virtual void TablesReset() = 0;
    // Many changes follow one another as one (an account deleted with its transactions, an undo
    // step): an observer may gather them and take them in when the outermost bulk change ends.
    // Both come on the changing thread, under the store's exclusive lock.
    virtual void BulkBegun() {}
    virtual void BulkEnded() {}
    // An entry stream loaded into a store that holds nothing at all (opening a file): between
    // LoadBegun and LoadEnded every change it makes comes through EntryLoaded instead of
    // EntryChanged, as it is made, and TablesReset follows as after any load that changed something.
    // An observer may prepare there what it builds from the tables afterwards. LoadEnded tells
    // whether the stream was taken in (when not, the tables were emptied again). On the loading
    // thread, under the store's exclusive lock.
    virtual void LoadBegun() {}
    virtual void EntryLoaded(uint32_t /*table*/, const TBaseEntry* /*before*/, const TBaseEntry* /*after*/) {}
    virtual void LoadEnded(bool /*sound*/) {}
};

} // namespace vemar
