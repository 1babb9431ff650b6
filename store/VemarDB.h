#pragma once
// TVemarDB: the concrete entry store. It makes entries by type code, keeps the logged-in user's
// sort orders (one TSortOrder child entry per user and account, group or category) with a cache,
// holds the logged-in user's view state and the exchange-rate cache, and carries the typed queries
// and the hooks into the schedules engine and the access rules.
//
// The hooks do nothing here until their subsystems define them; the database file layer
// (TDataBase) derives from this class. Same threading rule as TCoreDB.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "model/ADate.h"
#include "store/CoreDB.h"
#include "store/ScheduleEngine.h"

namespace vemar {

class TAccount;
class TCategory;
class TSortOrder;
class TEvent;
class TTransaction;
struct TTaggedPart;

class TVemarDB : public TCoreDB {
public:
    TVemarDB();
    ~TVemarDB() override;

    std::unique_ptr<TBaseEntry> CreateEntry(uint32_t type) const override;
    uint32_t TableOfType(uint32_t type) const override;

    // --- per-user sort order -------------------------------------------------------------------
    // The current user's order index and expanded flag of an object; both stay as given when the
    // user has no record for it.
    void GetSortOrder(uint64_t entryId, uint32_t& index, uint8_t& expanded) override;
    // Stores the current user's record for the object (not undoable, but journalled and merged
    // like any entry); extra records of the same user and object are deleted.
    void SetSortOrder(uint64_t entryId, uint32_t index, uint8_t expanded) override;
    // Value copies of every sort-order record visible to the current user, ascending id.
    bool GetSortOrders(std::vector<TSortOrder>& out, bool loadTexts);
    bool DeleteSortOrder(uint64_t id);
    // Forgets the cached sort orders (logging in another user).
    void ClearSortCache();

    // --- view state of the logged-in user ------------------------------------------------------
    const ViewState& GetViewState() const { return viewState; }
    ViewState& GetViewState() { return viewState; }

    // --- hooks into the schedules engine, the exchange-rate cache and the access rules --------
    // Enters every scheduled occurrence due by today (opening, saving and merging call it).
    virtual void ProcessDueSchedules();
    // Rebuilds the exchange-rate cache from the stored rates (opening, saving and merging call it).
    virtual void RebuildExRateCache() {}

    // --- rights of the logged-in user (store/Rights.cpp) ------------------------------------------
    // Whether an entry is read-only for, or hidden from, the current user: by its own bytes (owner
    // another user, or 0, and the byte set) or through what it belongs to. All answer false while
    // nobody is logged in and for ids that name no entry of the expected kind. The record tests judge
    // the record given (an editor's working copy) and read only its parents, group, accounts and
    // categories from the store. Nothing is cached; a loop of parent ids ends the walk.
    bool IsCategoryReadOnly(uint64_t categoryId);
    bool IsCategoryHidden(const TCategory& category);
    bool IsCategoryHiddenById(uint64_t categoryId);
    // The category, family-member, payee and project ids of a tagged record, in that order.
    bool IsAnyCategoryReadOnly(const TTaggedPart& ids);
    bool IsAnyCategoryHidden(const TTaggedPart& ids);
    bool IsAccountReadOnly(const TAccount& account);
    bool IsAccountReadOnlyById(uint64_t accountId);
    bool IsAccountHidden(const TAccount& account);
    bool IsAccountHiddenById(uint64_t accountId);
    bool IsTransactionReadOnly(const TTransaction& transaction);
    // The stored category or account of that id, or null (also for an entry of another kind).
    const TCategory* FindCategory(uint64_t id);
    const TAccount* FindAccount(uint64_t id);

    // --- typed queries -------------------------------------------------------------------------
    // Added by the queries (getters, balances, transactions, loans, events, deleting accounts and
    // categories). Keep them in this section.

    // Copies of the parts of a split, ascending id; empty for split id 0.
    void GetSplitParts(uint64_t splitId, std::vector<TTransaction>& parts, bool loadTexts) override;

    // --- end of typed queries ------------------------------------------------------------------

    // --- schedules and budgets (store/Schedules.cpp, store/Budgets.cpp) ------------------------
    // Enters the due occurrences (today or earlier) of every scheduled transaction visible to the
    // current user and moves the stored schedules past them, then appends the occurrences after
    // today up to the limit to `projected` (transient ids, occurrence flag set). With enterDue
    // false nothing is written (worker threads): due days not entered yet are projected instead.
    void GenerateScheduledTransactions(ADate limit, std::vector<TTransaction>& projected, bool enterDue = true);
    // The same for scheduled events.
    void GenerateScheduledEvents(ADate limit, std::vector<TEvent>& projected, bool enterDue = true);
    // Enters the next occurrence of the scheduled transaction (or event) now, dated today, and
    // moves the schedule past it, in one undoable step. Returns the new entry's id, 0 when nothing
    // was entered; status (when given) says why.
    uint64_t ApplyScheduledTransaction(uint64_t scheduleId, ApplyStatus* status = nullptr);
    uint64_t ApplyScheduledEvent(uint64_t scheduleId, ApplyStatus* status = nullptr);

protected:
    struct SortPair {
        uint32_t index = 0;
        uint8_t expanded = 0;
    };
    // Exchange-rate cache, filled by RebuildExRateCache; its key and value types belong to the
    // rate queries and are added with them.
    // The current user's sort orders read so far, by object id.
    std::map<uint64_t, SortPair> sortCache;
    ViewState viewState;

private:
    // The current user's sort-order records of the object, ascending id.
    std::vector<TSortOrder*> SortOrdersOf(uint64_t entryId);
    // The accounts worker thread fills the cache too.
    std::mutex sortMutex_;
};

} // namespace vemar
