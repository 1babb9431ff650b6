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
#include <set>
#include <span>
#include <thread>
#include <unordered_set>
#include <utility>
#include <unordered_map>
#include <vector>

#include "model/ADate.h"
#include "model/Budget.h"
#include "store/entries/CoreDB.h"
#include "store/queries/ExRateCache.h"
#include "store/queries/QueryTypes.h"
#include "store/schedules/ScheduleEngine.h"
#include "store/queries/TransactionIndex.h"

namespace vemar {

class TAccGroup;
struct TBudgetQuery;
class TAccount;

class TCategory;
class TCurrency;
class TEvent;
class TExRate;
class TLoan;
class TQueryContext;
class TScheduledEvent;
class TScheduledTransaction;
class TSortOrder;
class TSplit;
class TTransaction;
class TTransactionRecord;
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
    virtual void RebuildExRateCache();

    // --- rights of the logged-in user (store/users/Rights.cpp) ------------------------------------------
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
    bool IsTransactionReadOnly(const TTransactionRecord& transaction);
    // Whether the transaction (or schedule, or part of a split) is hidden from the current user: by
    // its own bytes, or by the hiding rule of transactions (both accounts hidden, its only account
    // hidden, or a classification hidden; a transfer between a hidden and a visible account stays
    // visible). The one test of what a list, an editor, a copy or an export shows of a split's parts
    // (GetSplitParts) and of what a loan's figures count without listing.
    bool IsTransactionHidden(const TTransactionRecord& transaction);
    // Whether the current user may change or delete the transaction: it is not hidden from them
    // (IsTransactionHidden), not read-only for them (IsTransactionReadOnly) and names no account
    // hidden from them.
    bool MayChangeTransaction(const TTransactionRecord& transaction);
    // Whether the current user may not change what is in the account: it is read-only for them or
    // hidden from them. Their new entries never go into such an account: the store refuses a
    // transaction, schedule or split that would name one it did not name before (RefusesUserEntry).
    bool IsAccountLocked(uint64_t accountId);
    // Whether the transaction names such an account on either side.
    bool NamesLockedAccount(const TTransactionRecord& transaction);
    // Whether the loan is hidden from the current user: by its own bytes, through a classification
    // hidden from them, or through its account hidden from them (the loan is that account's money
    // borrowed or lent). Their new entries never name such a loan (RefusesUserEntry).
    bool IsLoanHidden(const TLoan& loan);
    bool IsLoanHiddenById(uint64_t loanId);
    // Whether the current user may move the category under the parent (a list root or a category):
    // neither the category nor anything below it, which moves with it, is hidden from them or
    // read-only for them, and the parent is neither. True while nobody is logged in.
    bool MayMoveCategory(uint64_t categoryId, uint64_t parentId);
    // Whether the current user may move the account into the group (0: the top level): the account
    // is not locked for them (IsAccountLocked) and the group is neither read-only for them nor hidden
    // from them (IsAccGroupLocked). The store refuses their change of an account's group otherwise.
    bool MayMoveAccount(uint64_t accountId, uint64_t groupId);
    // Whether the account group is read-only for the current user or hidden from them by its own
    // bytes; either makes its accounts read-only for them (IsAccountReadOnly).
    bool IsAccGroupLocked(uint64_t groupId);
    // Whether the entry is read-only for the current user by its own bytes: another user's entry
    // marked read-only.
    bool ChangeRefused(const TBaseEntry& entry) const;
    // The stored category, account or transaction of that id, or null (also for an entry of
    // another kind).
    const TCategory* FindCategory(uint64_t id);
    const TAccount* FindAccount(uint64_t id);
    const TTransactionRecord* FindTransaction(uint64_t id) const;

    // --- typed queries -------------------------------------------------------------------------
    // Getters: value copies that the caller owns, ascending id, without entries another user hid;
    // texts, tag lists and the current user's order are loaded when asked for. Always true.
    bool GetAccounts(std::vector<TAccount>& out, bool loadTexts);
    bool GetAllCurrencies(std::vector<TCurrency>& out, bool loadTexts);
    bool GetAllAccGroups(std::vector<TAccGroup>& out, bool loadTexts);
    bool GetAllCategories(std::vector<TCategory>& out, bool loadTexts);
    bool GetAllExRates(std::vector<TExRate>& out, bool loadTexts);
    bool GetTransactions(std::vector<TTransaction>& out, bool loadTexts);
    bool GetScheduledTransactions(std::vector<TScheduledTransaction>& out, bool loadTexts);
    bool GetLoans(std::vector<TLoan>& out, bool loadTexts);
    bool GetBudgets(std::vector<TBudget>& out, bool loadTexts);
    bool GetEvents(std::vector<TEvent>& out, bool loadTexts);
    bool GetScheduledEvents(std::vector<TScheduledEvent>& out, bool loadTexts);
    // Shown currencies first, then by name; without `all` only shown ones; never empty ("<none>").
    bool GetCurrencies(std::vector<TCurrency>& out, bool all);
    // Groups by the current user's order index, ties by id. A group that holds accounts, none of
    // which the logged-in user sees, is left out for them as its accounts are; an empty one is not.
    bool GetAccGroups(std::vector<TAccGroup>& out);

    // Single fields; 0 when no entry has the id.
    uint64_t GetAccountCurrency(uint64_t accountId) const;
    // The decimals a currency shows (0 .. 12); 2 when the id names no currency.
    int CurrencyDecimals(uint64_t currencyId) const;
    uint32_t GetAccountImageIndex(uint64_t accountId) const;
    uint32_t GetCategoryImageIndex(uint64_t categoryId) const;
    // The accounts the current user may see (shown ones only unless `all`).
    void GetVisibleAccountIds(std::set<uint64_t>& ids, bool all);

    // Category trees. Every walk up the parents stops after kMaxParentSteps steps or at an id seen
    // before, so a cycle (two copies merged) ends it. An id lies under itself; roots 2 and 3 lie
    // under root 4.
    static constexpr int kMaxParentSteps = 100000;
    bool IsDescendantOf(uint64_t ancestor, uint64_t id) const;
    bool IsDescendantOfAny(const std::vector<uint64_t>& ancestors, uint64_t id) const;
    // The category on the path from id upward that sits directly under root; 0 when none.
    uint64_t GetTopLevelCategory(uint64_t id, uint64_t root) const;
    bool GetChildCategories(uint64_t parent, std::vector<TCategory>& out, bool withTextsSorted);
    bool GetCategoryBranch(uint64_t root, std::vector<TCategory>& out);
    // LoadStrings of every stored transaction of the list (occurrences keep theirs), all at once.
    void LoadTransactionTexts(std::vector<TTransaction>& list);
    // The texts and (or) tag lists of many stored transactions at once, as LoadStrings would read
    // them one by one.
    void LoadTransactionTexts(const std::vector<TTransaction*>& list, bool texts, bool tags);
    // The earlier of today and the earliest transaction's date.
    ADate FirstTransactionDate();

    // Exchange rates. GetExRate never changes the cache (safe from a worker); SetExRate keeps one
    // entry per pair dated today and answers false when the store refused any of its changes.
    // RebuildExRateCache is with the hooks above.
    double GetExRate(uint64_t from, uint64_t to) const;
    double GetAccountsExRate(uint64_t fromAccount, uint64_t toAccount) const;
    bool SetExRate(uint64_t a, uint64_t b, double rate);
    // Several SetExRate calls in one pass over the stored rates, rebuilding the cache once: whether
    // each rate was stored (false for a pair of one currency or a rate not above 0).
    struct TRateSetting {
        uint64_t a = 0;
        uint64_t b = 0;
        double rate = 0;
    };
    std::vector<bool> SetExRates(const std::vector<TRateSetting>& settings);
    bool DeleteExRate(uint64_t entryId);

    // What refers to the currency, read from every stored entry whatever the current user may see.
    // Stored exchange rates are not counted: they belong to the currency and go with it.
    TCurrencyUses CurrencyUses(uint64_t currencyId) const;
    // Deletes the currency and its stored exchange rates, in the caller's undo step. Refused (false,
    // nothing changed) for an id that names no currency, while anything uses it, and when the user
    // may not see or change the currency or one of its rates.
    bool DeleteCurrency(uint64_t currencyId);
    const TExRateCache& ExRateCache() const { return rateCache; }

    // Accounts in the current user's order with their group marks and, on request, balances. On
    // the user interface thread it first lets the schedules engine enter due occurrences; on any
    // other thread it changes nothing and counts not yet entered occurrences as they would be.
    virtual bool GetAccountsWithBalances(std::vector<TAccount>& out, bool allAccounts, bool withBalances,
                                         ADate limit);
    // Transactions of a filter with projected occurrences, signed amounts and running balances in
    // the currency; returns how many.
    virtual int32_t QueryTransactions(std::vector<TTransaction>& out, const uint64_t& currency,
                                      TTransactionQuery query);
    // The same rows, in the same order with the same figures, texts and tags, without copying the
    // stored records or their texts (TTransactionRow). Lists of many rows read this.
    int32_t QueryTransactionRows(TTransactionRows& out, const uint64_t& currency, TTransactionQuery query);
    // About how many rows that query gives, from the transaction index's count of each day's rows
    // without reading a row, so that a list can make room for them before it asks: the rows of the
    // queried accounts in the period (a transfer between two of them counts twice), with day
    // grouping their uncleared rows too; filters, rights and projected occurrences are not looked
    // at. 0 when the index is not built or the query names no account.
    size_t EstimateTransactionRows(const TTransactionQuery& query) const;
    // The rows that query lists before its period (with day grouping: the uncleared transactions up
    // to today) among the stored transactions of these ids, as QueryTransactionRows gives them; their
    // balance is `opening`, the balance before the period (TTransactionRows::opening), which rows
    // that do not count leave as it is. Ids of transactions that are gone or not listed there give
    // no row. A list that holds the query's rows reads again this way only the transactions that
    // changed since.
    int32_t QueryRowsBeforePeriod(TTransactionRows& out, const uint64_t& currency, TTransactionQuery query,
                                  std::vector<uint64_t> ids, double opening);
    // The rate each account's amounts are converted with into the currency by the queries above,
    // in the set's order: a list that holds rows tells by them which rows a stored rate changed.
    void AccountRates(const std::set<uint64_t>& accountIds, const uint64_t& currency, std::vector<double>& out);
    // The signed amounts of stored rows worked out again in the currency for the accounts, as the
    // queries above work them out (rows over values keep theirs): a list that holds rows takes a
    // changed rate into them this way rather than read them again.
    void ConvertRowAmounts(std::span<TTransactionRow* const> rows, const uint64_t& currency,
                           const std::set<uint64_t>& accountIds);
    virtual bool QueryEvents(std::vector<TEvent>& out, TEventQuery query);
    // Stores a split and its parts: changed parts keep their ids, new ones are added, removed ones
    // deleted. Refuses (false, nothing changed) when the user may not change the split or a part,
    // or the split is hidden from them (its own bytes, its account).
    // The parts hidden from the user (IsTransactionHidden), which GetSplitParts leaves out, stay as
    // they are but for the split's date and status; a split that holds one keeps its account.
    virtual bool StoreSplit(TSplit& split);
    // Balance at the end of every day of a period and each day's movements, in the currency.
    void GetDayBalances(std::set<uint64_t> accountIds, const uint64_t& currency, ADate start, ADate end,
                        std::map<int32_t, TDayBalanceData>& out, bool includeInternalTransfers,
                        bool includeLoans, bool includeFutureUncleared);
    // Deletes a split with its parts; false (nothing deleted) when the split is read-only for or
    // hidden from the user, or a part is hidden from them or one they may not change
    // (MayChangeTransaction).
    bool DeleteTransaction(uint64_t splitId);
    bool IsSplitReadOnly(uint64_t splitId);
    // Whether the split has a part hidden from the current user (IsTransactionHidden).
    bool HoldsHiddenParts(uint64_t splitId);
    bool QueryLoans(std::vector<TLoan>& out, TLoanQuery query);
    // The stored transactions and scheduled transactions that name the loan, whoever may see them.
    // Valid while the store stays as it was.
    void LoanLinks(uint64_t loanId, std::vector<const TTransactionRecord*>& transactions,
                   std::vector<const TScheduledTransaction*>& schedules);
    // Deletes a loan and clears the loan link of every transaction and scheduled transaction that
    // names it (they stay), in the caller's undo step. Refused (false, nothing changed) for an id
    // that names no loan, and when the user may not change the loan or one of those entries, as for
    // the deletes below: hidden from them or read-only for them by its own bytes, an account or a
    // classification.
    bool DeleteLoan(uint64_t loanId);
    // Whether DeleteLoan would go ahead, worked out without changing anything.
    bool MayDeleteLoan(uint64_t loanId);
    // Deletes an account; transactions that named it lose it or, left without account, go.
    // Refused (false, nothing changed) when the user may not change the account, or may not see or
    // change one of those transactions (hidden from them, read-only for them, or naming another
    // account or a classification hidden from them or read-only for them).
    bool DeleteAccount(uint64_t accountId);
    // Deletes a category (children moved up or deleted with it) and repairs every reference; a tag
    // leaves every entry that carries it.
    // Refused (false, nothing changed) when the user may not see or change what it would touch.
    bool DeleteCategory(uint64_t categoryId, bool deleteChildren);
    // Deletes an account group; its accounts keep their group id and show at the top level.
    // Refused (false, nothing changed) when the group is read-only for or hidden from the user, or
    // holds an account hidden from them or read-only for them, which would leave its group.
    bool DeleteAccGroup(uint64_t groupId);
    // What those deletes would do, worked out without changing anything: whether they would be
    // refused, and how many transactions they would rewrite or delete (the question before a delete
    // names that count; an allowed delete touches only what the user sees).
    struct TDeleteImpact {
        bool allowed = false; // false also when the id names no such entry
        size_t transactions = 0;
    };
    TDeleteImpact AccountDeleteImpact(uint64_t accountId);
    TDeleteImpact CategoryDeleteImpact(uint64_t categoryId, bool deleteChildren);
    TDeleteImpact AccGroupDeleteImpact(uint64_t groupId);
    static bool ReplaceClassificationId(uint64_t oldId, uint64_t newId, TTaggedPart& part);

    // True on the thread that created the database (the one writer).
    bool OnWriterThread() const { return std::this_thread::get_id() == writerThread_; }
    const TTransactionIndex& TransactionIndex() const { return txIndex_; }

    // Copies of the parts of a split that the current user sees (not IsTransactionHidden), ascending
    // id; empty for split id 0.
    void GetSplitParts(uint64_t splitId, std::vector<TTransaction>& parts, bool loadTexts) override;

    // The queries read the transaction index unless told not to (tests compare both ways).
    void UseTransactionIndex(bool on) { useIndex_ = on; }
    // Whether the queries read it (it is built and not turned off).
    bool UsesTransactionIndex() const { return useIndex_ && txIndex_.IsBuilt(); }
    // Builds the index when it is not built (after opening or a reset) and keeps it current.
    const TTransactionIndex& EnsureTransactionIndex();

    // --- end of typed queries ------------------------------------------------------------------

    // --- schedules and budgets (store/schedules/Schedules.cpp, store/schedules/Budgets.cpp) ------------------------
    // Enters the due occurrences (today or earlier) of every scheduled transaction visible to the
    // current user and moves the stored schedules past them, then appends the occurrences after
    // today up to the limit to `projected` (transient ids, occurrence flag set). With enterDue
    // false nothing is written (worker threads): due days not entered yet are projected instead.
    void GenerateScheduledTransactions(ADate limit, std::vector<TTransaction>& projected, bool enterDue = true);
    // The same for the scheduled transactions linked to a loan only, each up to the limit or, with
    // horizons (loan id to day), up to its loan's day there, and not at all for a loan missing from
    // them: the loans query looks as far ahead as loans run, decades maybe, where every other
    // schedule would make occurrences nobody reads.
    void GenerateLoanRepayments(ADate limit, std::vector<TTransaction>& projected, bool enterDue = true,
                                const std::unordered_map<uint64_t, ADate>* horizons = nullptr);
    // The same for scheduled events.
    void GenerateScheduledEvents(ADate limit, std::vector<TEvent>& projected, bool enterDue = true);
    // Whether the latest passes that entered due occurrences (of transactions, of events) left some
    // for a later pass, having entered as many as one pass may (kMostDueOccurrencesPerPass).
    bool OccurrencesHeldBack() const { return transactionsHeldBack_ || eventsHeldBack_; }
    // Enters the next occurrence of the scheduled transaction (or event) now, dated today, and
    // moves the schedule past it, in one undoable step. Returns the new entry's id, 0 when nothing
    // was entered; status (when given) says why.
    uint64_t ApplyScheduledTransaction(uint64_t scheduleId, ApplyStatus* status = nullptr);
    uint64_t ApplyScheduledEvent(uint64_t scheduleId, ApplyStatus* status = nullptr);
    // The Scheduler lists: enters due occurrences, then appends one projected entry per schedule
    // that passes the query and that the current user may see, dated on its next occurrence (day 0
    // when it has none within kNextOccurrenceHorizon days). Transactions carry their amount in the
    // currency; the result is how many were appended. ScheduledEventOccurrences returns true.
    int32_t ScheduledTransactionOccurrences(std::vector<TTransaction>& out, const uint64_t& currency,
                                            TTransactionQuery query);
    bool ScheduledEventOccurrences(std::vector<TEvent>& out, TEventQuery query);
    // The budgets the query chooses, with texts, filters and both period lists with their actual
    // amounts, targets and remainders, and the projected actual (store/schedules/Budgets.h). Over
    // many transactions the days are split into parts, each read on a thread of its own, whose sums
    // are added in the order of the days: the same sums as one pass, to the last bit. parts: at most
    // that many parts whatever the transactions (tests); 0: by the transactions and the processor.
    bool ComputeBudgets(std::vector<TBudget>& budgets, TBudgetQuery query, int parts = 0);
    // The transactions that count in one period of a budget ComputeBudgets gave, read now (as a
    // computation now would count them), in the query's order, each with the period's progress and
    // remainder after it against the period's target; the projected occurrences among them are
    // copied to `occurrences` when given. The current period lists its whole days, also in the history.
    void ListBudgetPeriod(const TBudget& budget, const TBudget::TBudgetHistory& period,
                          std::vector<TBudget::TPeriodTransaction>& out,
                          std::vector<TTransaction>* occurrences = nullptr);
    // Copies, with their texts, of the transactions ListBudgetPeriod lists; each carries its
    // converted amount (signedAmount) and the period's budget progress and remainder after it
    // (loanProgress, loanRemainder).
    void GetBudgetTransactions(const TBudget& budget, const TBudget::TBudgetHistory& period,
                               std::vector<TTransaction>& out);

protected:
    // A transaction, schedule or split that names a locked account (IsAccountLocked) that its stored
    // version did not name: the logged-in user does not add to, or move into, what they may not
    // change. What already names such an account is judged by its own access as before. In the same
    // way a transaction or schedule is refused a loan hidden from the user that it did not name, a
    // loan hidden from them is not changed and none is moved onto an account hidden from them, and a
    // category moves only where MayMoveCategory lets it.
    bool RefusesUserEntry(const TBaseEntry& entry, const TBaseEntry* stored) override;

    // Keeps the rate cache current through every change of the rates table (stores, deletes, undo,
    // redo, merges entry by entry); a reset rebuilds it.
    class RateCacheFollower : public ITableObserver {
    public:
        explicit RateCacheFollower(TVemarDB& db) : db_(db) {}
        void EntryChanged(uint32_t table, const TBaseEntry* before, const TBaseEntry* after) override;
        void TablesReset() override;

    private:
        TVemarDB& db_;
    };

    struct SortPair {
        uint32_t index = 0;
        uint8_t expanded = 0;
    };
    // Exchange-rate cache, filled by RebuildExRateCache.
    TExRateCache rateCache;
    // The current user's sort orders read so far, by object id.
    std::map<uint64_t, SortPair> sortCache;
    ViewState viewState;

private:
    // The current user's sort-order records of the object, ascending id.
    std::vector<TSortOrder*> SortOrdersOf(uint64_t entryId);
    // The accounts worker thread fills the cache too.
    std::mutex sortMutex_;

    // Helpers of the typed queries.
    void Projections(ADate limit, std::vector<TTransaction>& projected, bool loansOnly = false);
    // The start both transaction queries share: the period in order, the visible accounts when the
    // query names none, the projected occurrences up to the period's end, and the index built.
    void BeginTransactionQuery(TTransactionQuery& q, std::vector<TTransaction>& projected);
    int32_t QueryTransactionsScan(std::vector<TTransaction>& out, TQueryContext& ctx, const TTransactionQuery& q,
                                  ADate today, std::vector<TTransaction>& projected);
    int32_t FilterAndBalance(std::vector<TTransaction>& list, TQueryContext& ctx, const TTransactionQuery& q,
                             ADate today, double opening);
    // Whether the index answers the query (else the full pass does).
    bool IndexAnswers(const TTransactionQuery& q) const;
    // The texts and tags of the stored rows (given in ascending id order) as the query wants them,
    // then its tag filter over out.rows.
    void ReadTextsAndTags(TTransactionRows& out, const std::vector<TTransactionRow*>& stored,
                          const TTransactionQuery& q);
    // The indexed query's stored rows (keys in list order) and the balance before the period.
    double IndexedKeys(const TTransactionQuery& q, TQueryContext& ctx, ADate today,
                       std::vector<TTransactionIndex::Key>& keys);
    // The projected occurrences the query shows (in list order; the others leave the list), and
    // the opening balance with those before the period added.
    void PlaceProjections(std::vector<TTransaction>& projected, TQueryContext& ctx, const TTransactionQuery& q,
                          ADate today, double& opening);
    // The stored transactions and the projected occurrences linked to a loan, in list order, without
    // those hidden from the user (TQueryContext::IsHidden, or by their own bytes); with
    // `hidden` given, those too, each marked there (by position) as hidden.
    int32_t LoanTransactions(std::vector<TTransaction>& out, std::vector<TTransaction>& projected,
                             TQueryContext& ctx, std::vector<uint8_t>* hidden = nullptr);
    void AllSplitParts(uint64_t splitId, std::vector<const TTransactionRecord*>& parts);
    bool IsLoanCompleted(const TLoan& loan) const;
    // Whether the id names an account the user may change: neither read-only for them (by its own
    // bytes or its group) nor hidden from them.
    bool MayDeleteAccount(uint64_t accountId);
    // Whether the id names an account group the user may delete (DeleteAccGroup).
    bool MayDeleteAccGroup(uint64_t groupId);
    // The transactions naming the account; false when the user may not see or change one of them.
    bool AccountTransactions(uint64_t accountId, TQueryContext& ctx, std::vector<const TTransactionRecord*>& named);
    struct TCategoryDeletion;
    // What a category delete changes; false when the user may not see or change one of those entries.
    bool PlanCategoryDeletion(uint64_t categoryId, bool deleteChildren, TQueryContext& ctx, TCategoryDeletion& plan);
    void CollectDeletion(uint64_t categoryId, bool deleteChildren, std::vector<uint64_t>& order,
                         std::unordered_set<uint64_t>& seen);
    void ReplaceReferences(uint64_t oldId, uint64_t newId);
    int ParentStepLimit() const;

    TTransactionIndex txIndex_;
    RateCacheFollower rateFollower_{*this};
    bool transactionsHeldBack_ = false;
    bool eventsHeldBack_ = false;
    std::thread::id writerThread_ = std::this_thread::get_id();
    bool useIndex_ = true;
};

} // namespace vemar
