#include "store/history/HistoryThread.h"

#include <atomic>

#include "store/entries/StoreLock.h"
#include "store/entries/VemarDB.h"
#include "store/history/HistorySnapshot.h"

namespace vemar {

namespace {

struct HistoryState {
    std::mutex lock;
    std::shared_ptr<const SuggestionListSet> lists = std::make_shared<SuggestionListSet>();
    std::shared_ptr<const CategorySnapshot> categories = std::make_shared<CategorySnapshot>();
    uint64_t installedGeneration = 0;
    // The database the last load started was taken from, and the changes the user interface thread
    // had begun (every change of the store is one) and the user then.
    const TVemarDB* loadedDb = nullptr;
    uint64_t loadedChanges = 0;
    uint64_t loadedUser = 0;
    std::atomic<uint64_t> nextGeneration{0};
    // Last member: destroyed first, so workers still running at exit are joined while the lists
    // they use still exist.
    TWorkerSet workers;
};

HistoryState& State()
{
    static HistoryState state;
    return state;
}

} // namespace

std::mutex& HistoryLock()
{
    return State().lock;
}

SuggestionListSet CopySuggestionLists()
{
    std::lock_guard<std::mutex> lock(State().lock);
    return *State().lists;
}

TWorkerSet& HistoryWorkers()
{
    return State().workers;
}

void StopHistoryWork()
{
    HistoryState& state = State();
    if (TStoreChange::Held())
        state.workers.CancelAll();
    else
        state.workers.StopAll();
    std::lock_guard<std::mutex> lock(state.lock);
    state.lists = std::make_shared<SuggestionListSet>();
    state.categories = std::make_shared<CategorySnapshot>();
    state.loadedDb = nullptr;
    // Loads that were started before stay older than anything installed from now on.
    state.installedGeneration = state.nextGeneration.load();
}

// Load ---------------------------------------------------------------------------------------

std::shared_ptr<THistoryLoadThread> THistoryLoadThread::Start(THistorySnapshot snapshot)
{
    HistoryState& state = State();
    state.workers.Reap();
    const uint64_t generation = ++state.nextGeneration;
    state.loadedDb = nullptr;
    std::shared_ptr<THistoryLoadThread> worker(
        new THistoryLoadThread(std::move(snapshot), nullptr, generation));
    state.workers.Add(worker);
    worker->Launch();
    return worker;
}

std::shared_ptr<THistoryLoadThread> THistoryLoadThread::Start(TVemarDB& db)
{
    HistoryState& state = State();
    state.workers.Reap();
    const uint64_t generation = ++state.nextGeneration;
    state.loadedDb = &db;
    state.loadedChanges = TStoreChange::Begun();
    state.loadedUser = db.CurrentUser();
    std::shared_ptr<THistoryLoadThread> worker(new THistoryLoadThread({}, &db, generation));
    state.workers.Add(worker);
    worker->Launch();
    return worker;
}

std::shared_ptr<THistoryLoadThread> THistoryLoadThread::Refresh(TVemarDB& db)
{
    const HistoryState& state = State();
    if (state.loadedDb == &db && state.loadedChanges == TStoreChange::Begun() && state.loadedUser == db.CurrentUser())
        return nullptr;
    return Start(db);
}

THistoryLoadThread::THistoryLoadThread(THistorySnapshot snapshot, TVemarDB* db, uint64_t generation)
    : snapshot_(std::move(snapshot)), db_(db), generation_(generation)
{
    if (!snapshot_.categories)
        snapshot_.categories = std::make_shared<CategorySnapshot>();
}

THistoryLoadThread::~THistoryLoadThread()
{
    Stop();
}

void THistoryLoadThread::Execute()
{
    if (db_ != nullptr) {
        std::shared_lock<std::shared_mutex> store(StoreLock());
        snapshot_ = TakeHistorySnapshot(*db_);
    }
    if (Terminated())
        return;
    // Built outside the lock, so searches go on answering from the old lists meanwhile.
    auto lists = std::make_shared<const SuggestionListSet>(
        BuildSuggestionLists(snapshot_.source, *snapshot_.categories));
    snapshot_.source = {};
    if (Terminated())
        return;
    HistoryState& state = State();
    std::unique_lock<std::mutex> lock(state.lock);
    if (generation_ <= state.installedGeneration)
        return; // a load started later has already put its lists in
    std::swap(state.lists, lists);
    state.categories = snapshot_.categories;
    state.installedGeneration = generation_;
    lock.unlock();
    // The old lists are freed here, outside the lock, unless an answer still holds them.
}

// Search -------------------------------------------------------------------------------------

std::shared_ptr<TSearchHistoryThread>
TSearchHistoryThread::Start(SearchRequest request, Handler onDone,
                            std::shared_ptr<const CategorySnapshot> categories,
                            std::chrono::milliseconds pause)
{
    HistoryState& state = State();
    state.workers.Reap();
    std::shared_ptr<TSearchHistoryThread> worker(new TSearchHistoryThread(
        std::move(request), std::move(onDone), std::move(categories), pause));
    state.workers.Add(worker);
    worker->Launch();
    return worker;
}

TSearchHistoryThread::TSearchHistoryThread(SearchRequest request, Handler onDone,
                                           std::shared_ptr<const CategorySnapshot> categories,
                                           std::chrono::milliseconds pause)
    : request_(std::move(request)),
      handler_(std::move(onDone)),
      categories_(std::move(categories)),
      pause_(pause)
{
}

TSearchHistoryThread::~TSearchHistoryThread()
{
    Stop();
}

void TSearchHistoryThread::Execute()
{
    if (!Pause(pause_))
        return; // superseded during the pause: no lock taken, nothing read
    HistoryState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.lock);
        answer_ = SuggestionAnswer(state.lists, categories_ ? categories_ : state.categories);
    }
    answered_ = SearchSuggestions(request_, TerminatedFlag(), answer_);
}

void TSearchHistoryThread::Complete()
{
    if (answered_ && handler_)
        handler_(std::move(answer_));
}

// Accounts -----------------------------------------------------------------------------------

std::shared_ptr<TAccountsLoadThread> TAccountsLoadThread::Start(TVemarDB& db, Handler onDone)
{
    // The worker must not write: what a balance query would enter or build on first use is done
    // here, on the thread that owns the store, apart from any accounts worker still reading.
    {
        TStoreChange change;
        db.ProcessDueSchedules();
        db.EnsureTransactionIndex();
    }
    HistoryState& state = State();
    state.workers.Reap();
    std::shared_ptr<TAccountsLoadThread> worker(
        new TAccountsLoadThread(db, ADate::Today(), std::move(onDone)));
    state.workers.Add(worker);
    worker->Launch();
    return worker;
}

TAccountsLoadThread::TAccountsLoadThread(TVemarDB& db, ADate day, Handler onDone)
    : db_(db), day_(day), handler_(std::move(onDone))
{
}

TAccountsLoadThread::~TAccountsLoadThread()
{
    Stop();
}

void TAccountsLoadThread::Execute()
{
    std::shared_lock<std::shared_mutex> lock(StoreLock());
    // Cancelled while it waited (the database closed or another one opened): it reads nothing.
    if (Terminated())
        return;
    // Off the store's own thread the query enters nothing; occurrences that fell due after the
    // day handed over (a change of date meanwhile) are counted as they would be once entered.
    db_.GetAccountsWithBalances(accounts_, true, true, day_);
}

void TAccountsLoadThread::Complete()
{
    if (handler_)
        handler_(std::move(accounts_));
}

} // namespace vemar
