#pragma once
// The history workers: THistoryLoadThread builds the eight suggestion lists, TSearchHistoryThread
// answers one keystroke from them, TAccountsLoadThread computes the account balances.
//
// The lists are built once per database and user, on a worker, and then kept up to date by the
// store's changes: a load of a database follows its tables (ITableObserver) from then on, and each
// stored, changed or deleted scheduled transaction or transaction, undo and redo included, updates
// the history entries on the changing thread (SuggestionModel) and what the search offers beside
// the built lists (SuggestionDelta). A bulk change is taken in when it ends. A change that the
// built lists cannot follow cheaply (a reload or merge of the tables, another user, a change of an
// account or category while a user is logged in, whose rights may hide many entries, a bulk change
// of many entries, a delta grown large) starts a new load; changes made while a load runs are taken
// in once it is installed. A changed category only marks lists 1 to 7 for rebuilding from the next
// search's category tree.
//
// Workers never write the store. A load either works on a snapshot handed to it, or copies what it
// needs from the store itself, holding StoreLock (StoreLock.h) shared while it does; the search
// works on the lists alone, so the user interface may go on changing the store while it runs. The
// accounts worker reads the store under StoreLock too, after the user interface thread has entered
// the due occurrences and readied the store's indexes. HistoryLock guards which lists are current:
// the loader builds new ones on its own and puts them in under the lock, a search takes the current
// ones under it and keeps them (they are shared and never changed) for as long as its answer lives,
// so a search never sees half-built lists and a load that was started later always wins.
//
// Every worker is kept in HistoryWorkers() until it is reaped. StopHistoryWork() cancels and joins
// them all and empties the lists: the database runs it before it closes or opens another one, so no
// worker reads a database that is going, and none hands an answer about it to an editor afterwards.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "store/history/AutoComplete.h"
#include "store/history/AutoCompleteCategories.h"
#include "store/history/Suggestion.h"
#include "model/Account.h"
#include "model/ADate.h"
#include "store/history/Worker.h"

namespace vemar {

class TVemarDB;

// What a load builds the lists from: the visible entries and the category tree, as copied from the
// store on the user interface thread.
struct THistorySnapshot {
    AutoCompleteSource source;
    std::shared_ptr<const CategorySnapshot> categories;
};

// The lock of which suggestion lists are current.
std::mutex& HistoryLock();
// A copy of the current lists, changes taken in; for tests and diagnostics.
SuggestionListSet CopySuggestionLists();
// Lists 1 to 7 are built again from categories if a change of the store may have touched them
// since. User interface thread.
void UpdateSuggestionSections(const CategorySnapshot& categories);
// Whether a load started or finished for this database and its user is followed by its changes.
bool FollowingHistoryOf(const TVemarDB& db);
// A user logged in to the database: when its lists are followed for another user, they are loaded
// again. User interface thread.
void HistoryUserChanged(TVemarDB& db);
// The database is going: when its lists are followed, its workers are stopped (or cancelled, inside
// a change of the store) and it is followed no more.
void ForgetHistoryOf(TVemarDB& db);
// The workers started so far and not yet reaped.
TWorkerSet& HistoryWorkers();
// Cancels and joins every history worker (no handler runs afterwards), then empties the lists so
// that nothing of the closed database is offered again. User interface thread. Called inside a change
// of the store (which an accounts worker may be waiting for), it only cancels them: a cancelled
// worker reads nothing, and the next stop or start joins it.
void StopHistoryWork();

class THistoryLoadThread final : public TWorker {
public:
    using AutoCompleteItem = SuggestionItem;

    // Starts a load of the given snapshot. Owner's thread.
    static std::shared_ptr<THistoryLoadThread> Start(THistorySnapshot snapshot);
    // Starts a load that takes its snapshot of the store on the worker, under StoreLock shared, and
    // follows the database's changes from then on. The database outlives the worker and the
    // following: StopHistoryWork() before it closes. User interface thread.
    static std::shared_ptr<THistoryLoadThread> Start(TVemarDB& db);
    // The same, unless the lists of this database and its user are loaded or loading already (their
    // changes are followed): then nothing starts and null is returned. What an editor calls when it
    // opens; searches made before the first load finishes find nothing.
    static std::shared_ptr<THistoryLoadThread> Refresh(TVemarDB& db);
    ~THistoryLoadThread() override;

private:
    THistoryLoadThread(THistorySnapshot snapshot, TVemarDB* db, uint64_t generation);
    void Execute() override;
    void Complete() override {}

    THistorySnapshot snapshot_;
    TVemarDB* db_; // read on the worker when set
    uint64_t generation_;
    uint64_t changesSeen_ = 0; // followed changes the snapshot holds
};

class TSearchHistoryThread final : public TWorker {
public:
    // Receives the answer on the worker's thread; not called for a search that was cancelled or
    // terminated before it finished.
    using Handler = std::function<void(SuggestionAnswer answer)>;
    static constexpr std::chrono::milliseconds kPause{200};

    // Starts a search: after the pause (a newer keystroke cancels it meanwhile) it answers from the
    // lists of the last finished load. categories, when given, replaces the category tree of that
    // load (a fresher snapshot). Owner's thread.
    static std::shared_ptr<TSearchHistoryThread>
    Start(SearchRequest request, Handler onDone,
          std::shared_ptr<const CategorySnapshot> categories = nullptr,
          std::chrono::milliseconds pause = kPause);
    ~TSearchHistoryThread() override;

    const SearchRequest& Request() const { return request_; }

private:
    TSearchHistoryThread(SearchRequest request, Handler onDone,
                         std::shared_ptr<const CategorySnapshot> categories,
                         std::chrono::milliseconds pause);
    void Execute() override;
    void Complete() override;

    const SearchRequest request_;
    Handler handler_;
    std::shared_ptr<const CategorySnapshot> categories_;
    std::chrono::milliseconds pause_;
    SuggestionAnswer answer_;
    bool answered_ = false;
};

class TAccountsLoadThread final : public TWorker {
public:
    // Receives the accounts with their balances on the worker's thread.
    using Handler = std::function<void(std::vector<TAccount> accounts)>;

    // On the user interface thread: enters the occurrences due by today, readies the transaction
    // index, then starts the worker, which computes every account's balance as of today (scheduled
    // transactions counted) while holding StoreLock shared. The database outlives the worker:
    // StopHistoryWork() before it closes.
    static std::shared_ptr<TAccountsLoadThread> Start(TVemarDB& db, Handler onDone);
    ~TAccountsLoadThread() override;

    ADate Day() const { return day_; }

private:
    TAccountsLoadThread(TVemarDB& db, ADate day, Handler onDone);
    void Execute() override;
    void Complete() override;

    TVemarDB& db_;
    const ADate day_;
    Handler handler_;
    std::vector<TAccount> accounts_;
};

} // namespace vemar
