#include "store/history/HistoryThread.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "model/HeapMemory.h"
#include "store/entries/StoreLock.h"
#include "store/entries/VemarDB.h"
#include "store/history/HistorySnapshot.h"
#include "store/history/SuggestionModel.h"
#include "model/Account.h"
#include "model/BaseEntry.h"
#include "model/Category.h"

namespace vemar {

namespace {

// Follows the changes of the database whose lists are loaded. Its calls come on the thread that
// changes the store, under the store's exclusive lock.
class THistoryFollower final : public ITableObserver {
public:
    void EntryChanged(uint32_t table, const TBaseEntry* before, const TBaseEntry* after) override;
    void TablesReset() override;
    void BulkBegun() override { ++bulk_; }
    void BulkEnded() override;
    void Forget()
    {
        bulk_ = 0;
        bulkEntries_.clear();
        bulkTexts_.clear();
    }

private:
    void Entry(uint32_t table, uint64_t id);
    void Text(uint64_t stringId);

    int bulk_ = 0;
    std::vector<std::pair<uint32_t, uint64_t>> bulkEntries_;
    std::vector<uint64_t> bulkTexts_;
};

// A change met while a load of the followed database runs, taken in once the load is installed: an
// entry as it then was (no facts: gone or hidden), or the new text of a string entry.
struct PendingChange {
    uint64_t sequence = 0;
    uint64_t id = 0;
    bool isText = false;
    std::optional<SuggestionModel::Facts> facts;
    std::u16string text;
};

struct HistoryState {
    std::mutex lock;
    std::shared_ptr<const SuggestionListSet> lists = std::make_shared<SuggestionListSet>();
    std::shared_ptr<const CategorySnapshot> categories = std::make_shared<CategorySnapshot>();
    // Lists 1 to 7 built after the lists for a changed category tree; null: the lists' own.
    std::shared_ptr<const SuggestionListSet> sections;
    bool sectionsStale = false;
    // The history entries of the lists with the changes since, and what that changed in the offer.
    std::unique_ptr<SuggestionModel> model;
    SuggestionDelta delta;
    uint64_t installedGeneration = 0;
    std::atomic<uint64_t> nextGeneration{0};
    // The database whose changes are followed (the last load's) and its user; whether the newest
    // load of it is still running, and the changes met since it started, numbered.
    TVemarDB* followed = nullptr;
    uint64_t followedUser = 0;
    bool loading = false;
    // The followed database was cleared (closed): a new load waits until it is asked for.
    bool cleared = false;
    std::weak_ptr<THistoryLoadThread> loader;
    uint64_t changes = 0;
    std::vector<PendingChange> pending;
    THistoryFollower follower;
    // Last member: destroyed first, so workers still running at exit are joined while the lists
    // they use still exist.
    TWorkerSet workers;

    ~HistoryState()
    {
        workers.StopAll();
        if (followed != nullptr)
            followed->RemoveTableObserver(&follower);
        gone = true;
    }
    // Set once the state is destroyed at exit; databases destroyed later find nothing to forget.
    static inline bool gone = false;
};

HistoryState& State()
{
    static HistoryState state;
    return state;
}

// The delta grows with the changes; past this many entries a new load folds it into the lists.
size_t DeltaLimit(const HistoryState& state)
{
    return std::max<size_t>(4096, state.lists->historyOrder.Positions().size() / 16);
}

// A bulk change of more entries than this is taken in by a new load.
constexpr size_t kBulkLimit = 20000;

// Brings the offer of the groups the model noted up to date. Under the lock.
void OfferChangedGroups(HistoryState& state)
{
    const SuggestionList& list = state.lists->lists[0];
    const HistoryOrder& order = state.lists->historyOrder;
    for (const SuggestionGroup& group : state.model->TakeChangedGroups()) {
        const size_t rank = order.Find(list, group.upperText, group.kind, group.categoryId);
        const std::optional<SuggestionModel::Offer> winner = state.model->Winner(group);
        const SuggestionItem* built = rank == HistoryOrder::npos ? nullptr : &list[order.Positions()[rank]];
        SuggestionDelta::Key key{group.upperText, group.kind, group.categoryId};
        if (winner && built && built->id == winner->id && built->text == winner->text) {
            state.delta.Withdraw(rank, false);
            state.delta.Remove(key);
            continue;
        }
        if (built)
            state.delta.Withdraw(rank, true);
        if (!winner) {
            state.delta.Remove(key);
            continue;
        }
        AutoCompleteItem item;
        item.kind = group.kind;
        item.id = winner->id;
        item.categoryId = group.categoryId;
        item.text = std::u16string(winner->text);
        SuggestionItem entry = MakeHistoryItem(item);
        if (entry.words.empty())
            state.delta.Remove(key);
        else
            state.delta.Add(std::move(key), std::move(entry));
    }
}

// Takes one change in: into the model, or among the pending ones while a load runs. Under the lock.
void TakeChange(HistoryState& state, PendingChange change)
{
    if (state.loading) {
        change.sequence = ++state.changes;
        state.pending.push_back(std::move(change));
        return;
    }
    if (!state.model)
        return;
    if (change.isText) {
        const uint64_t owner = state.model->TextOwner(change.id);
        std::optional<SuggestionModel::Facts> facts = state.model->Find(owner);
        if (!facts)
            return;
        facts->text = std::move(change.text);
        state.model->Put(owner, *facts);
    } else if (change.facts) {
        state.model->Put(change.id, *change.facts);
    } else {
        state.model->Drop(change.id);
    }
    OfferChangedGroups(state);
}

void Follow(HistoryState& state, TVemarDB* db)
{
    if (state.followed == db)
        return;
    if (state.followed != nullptr)
        state.followed->RemoveTableObserver(&state.follower);
    state.follower.Forget();
    state.followed = db;
    if (db != nullptr)
        db->AddTableObserver(&state.follower);
}

// Starts a new load of the followed database unless one is under way already.
void Reload(HistoryState& state)
{
    if (state.followed != nullptr)
        THistoryLoadThread::Start(*state.followed);
}

// Whether a change can be followed: the same user as the load's. Otherwise a new load starts.
bool Followable(HistoryState& state)
{
    if (state.followed == nullptr)
        return false;
    if (state.followed->CurrentUser() != state.followedUser) {
        Reload(state);
        return false;
    }
    return true;
}

// Whether a change of an account or category may hide or show entries from a logged-in user: its
// owner or access, or where it hangs (an account's group, a category's parent), changed; an entry
// added or deleted may too.
bool ChangesRights(const TBaseEntry* before, const TBaseEntry* after)
{
    if (before == nullptr || after == nullptr)
        return true;
    if (before->GetOwner() != after->GetOwner() || before->IsHidden() != after->IsHidden() ||
        before->IsReadOnly() != after->IsReadOnly())
        return true;
    switch (after->GetType()) {
    case etAccount:
        return static_cast<const TAccount&>(*before).groupId != static_cast<const TAccount&>(*after).groupId;
    case etCategory:
        return static_cast<const TCategory&>(*before).parentId != static_cast<const TCategory&>(*after).parentId;
    default:
        return false;
    }
}

void THistoryFollower::EntryChanged(uint32_t table, const TBaseEntry* before, const TBaseEntry* after)
{
    const TBaseEntry* entry = after != nullptr ? after : before;
    if (entry == nullptr)
        return;
    HistoryState& state = State();
    if (table == tblTransactions) {
        Entry(table, entry->GetId());
    } else if (table == tblStrings) {
        Text(entry->GetId());
    } else if (table == tblObjects) {
        const uint32_t type = entry->GetType();
        if (type == etScheduledTransaction) {
            Entry(table, entry->GetId());
        } else if (type == etCategory || type == etAccount) {
            {
                std::lock_guard<std::mutex> lock(state.lock);
                state.sectionsStale = state.sectionsStale || type == etCategory;
            }
            // The rights of a logged-in user may hide or show many entries with it. Any other change
            // (a balance, a name) leaves every suggestion as it was, and a load is the whole build
            // again, with its memory.
            if (state.followed != nullptr && state.followed->CurrentUser() != 0 && ChangesRights(before, after))
                Reload(state);
        }
    }
}

void THistoryFollower::Entry(uint32_t table, uint64_t id)
{
    if (bulk_ > 0) {
        bulkEntries_.emplace_back(table, id);
        return;
    }
    HistoryState& state = State();
    if (!Followable(state))
        return;
    PendingChange change;
    change.id = id;
    change.facts = SuggestionFacts(*state.followed, table, id);
    bool reload = false;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        TakeChange(state, std::move(change));
        reload = !state.loading && state.delta.Size() > DeltaLimit(state);
    }
    if (reload)
        Reload(state);
}

void THistoryFollower::Text(uint64_t stringId)
{
    if (bulk_ > 0) {
        bulkTexts_.push_back(stringId);
        return;
    }
    HistoryState& state = State();
    if (!Followable(state))
        return;
    // A transaction's description: the transaction is taken as it is now (hidden ones are then
    // found missing from the model, and nothing changes).
    const uint64_t transaction = state.followed->TransactionIndex().DescriptionOwner(stringId);
    if (transaction != 0) {
        Entry(tblTransactions, transaction);
        return;
    }
    uint64_t owner = 0;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        if (state.loading) {
            // Whose text it is (a scheduled transaction's, a category's) is known once the load is in.
            PendingChange change;
            change.id = stringId;
            change.isText = true;
            std::u16string text;
            state.followed->GetString(stringId, text);
            change.text = std::move(text);
            state.sectionsStale = true;
            TakeChange(state, std::move(change));
            return;
        }
        if (!state.model)
            return;
        owner = state.model->TextOwner(stringId);
        if (owner == 0) {
            // Not a description: perhaps the name of a category.
            state.sectionsStale = true;
            return;
        }
    }
    Entry(tblObjects, owner);
}

void THistoryFollower::BulkEnded()
{
    if (bulk_ == 0 || --bulk_ > 0)
        return;
    std::vector<std::pair<uint32_t, uint64_t>> entries;
    std::vector<uint64_t> texts;
    entries.swap(bulkEntries_);
    texts.swap(bulkTexts_);
    HistoryState& state = State();
    if (entries.size() + texts.size() > kBulkLimit) {
        Reload(state);
        return;
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    // The entries as they are now, then the texts of entries the bulk change did not touch.
    for (const auto& [table, id] : entries)
        Entry(table, id);
    for (uint64_t text : texts)
        Text(text);
}

void THistoryFollower::TablesReset()
{
    Forget();
    HistoryState& state = State();
    if (state.followed == nullptr)
        return;
    // Emptied (the database closes or goes): nothing to load until an editor asks again. Otherwise
    // the tables took in many changes at once (a merge): they are loaded anew.
    if (state.followed->GetTable(tblTransactions).empty() && state.followed->GetTable(tblObjects).empty()) {
        std::lock_guard<std::mutex> lock(state.lock);
        state.cleared = true;
        return;
    }
    Reload(state);
}

} // namespace

std::mutex& HistoryLock()
{
    return State().lock;
}

SuggestionListSet CopySuggestionLists()
{
    HistoryState& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    SuggestionListSet lists = *state.lists;
    if (state.model) {
        MakeHistoryItems(state.model->Items(), lists[0]);
        lists.IndexHistory();
    }
    if (state.sections)
        for (size_t i = 1; i < lists.size(); ++i)
            lists[i] = (*state.sections)[i];
    return lists;
}

void UpdateSuggestionSections(const CategorySnapshot& categories)
{
    HistoryState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.lock);
        if (!state.sectionsStale)
            return;
        state.sectionsStale = false;
    }
    auto sections = std::make_shared<SuggestionListSet>();
    std::vector<AutoCompleteItem> working;
    for (size_t i = 0; i < kSuggestionListRoots.size(); ++i) {
        categories.BuildItems(kSuggestionListRoots[i], working);
        MakeHistoryItems(std::move(working), (*sections)[i + 1]);
    }
    std::lock_guard<std::mutex> lock(state.lock);
    state.sections = std::move(sections);
}

void HistoryUserChanged(TVemarDB& db)
{
    HistoryState& state = State();
    if (state.followed == &db && !FollowingHistoryOf(db))
        THistoryLoadThread::Start(db);
}

namespace {

// Stops the workers (cancelled when called inside a change of the store, which they may be
// waiting for), follows no database any more and drops what was waiting for a load.
void StopFollowing(HistoryState& state)
{
    if (TStoreChange::Held())
        state.workers.CancelAll();
    else
        state.workers.StopAll();
    Follow(state, nullptr);
    std::lock_guard<std::mutex> lock(state.lock);
    state.loading = false;
    state.pending.clear();
}

} // namespace

void ForgetHistoryOf(TVemarDB& db)
{
    if (HistoryState::gone)
        return;
    HistoryState& state = State();
    if (state.followed != &db)
        return;
    StopFollowing(state);
}

bool FollowingHistoryOf(const TVemarDB& db)
{
    HistoryState& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.followed == &db && state.followedUser == db.CurrentUser() && !state.cleared;
}

TWorkerSet& HistoryWorkers()
{
    return State().workers;
}

void StopHistoryWork()
{
    HistoryState& state = State();
    StopFollowing(state);
    std::lock_guard<std::mutex> lock(state.lock);
    state.lists = std::make_shared<SuggestionListSet>();
    state.categories = std::make_shared<CategorySnapshot>();
    state.sections = nullptr;
    state.sectionsStale = false;
    state.model = nullptr;
    state.delta.Reset(0);
    state.cleared = false;
    // Loads that were started before stay older than anything installed from now on.
    state.installedGeneration = state.nextGeneration.load();
}

// Load ---------------------------------------------------------------------------------------

std::shared_ptr<THistoryLoadThread> THistoryLoadThread::Start(THistorySnapshot snapshot)
{
    HistoryState& state = State();
    state.workers.Reap();
    // Lists of a snapshot follow no database.
    if (state.followed != nullptr) {
        Follow(state, nullptr);
        std::lock_guard<std::mutex> lock(state.lock);
        state.loading = false;
        state.pending.clear();
    }
    const uint64_t generation = ++state.nextGeneration;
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
    Follow(state, &db);
    // A load still running is outdone by this one.
    if (auto older = state.loader.lock())
        older->Terminate();
    const uint64_t generation = ++state.nextGeneration;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        state.followedUser = db.CurrentUser();
        state.loading = true;
        state.cleared = false;
    }
    std::shared_ptr<THistoryLoadThread> worker(new THistoryLoadThread({}, &db, generation));
    state.loader = worker;
    state.workers.Add(worker);
    worker->Launch();
    return worker;
}

std::shared_ptr<THistoryLoadThread> THistoryLoadThread::Refresh(TVemarDB& db)
{
    if (FollowingHistoryOf(db))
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
    HistoryState& state = State();
    if (db_ != nullptr) {
        std::shared_lock<std::shared_mutex> store(StoreLock());
        if (Terminated())
            return;
        snapshot_ = TakeHistorySnapshot(*db_);
        // The store does not change while the lock is held: what was followed so far is in.
        std::lock_guard<std::mutex> lock(state.lock);
        changesSeen_ = state.changes;
    }
    if (Terminated())
        return;
    // Built outside the lock, so searches go on answering from the old lists meanwhile.
    RowItems rowItems;
    auto lists = std::make_shared<const SuggestionListSet>(
        BuildSuggestionLists(snapshot_.source, *snapshot_.categories, rowItems));
    auto model = std::make_unique<SuggestionModel>();
    model->Build(snapshot_.source, rowItems, lists);
    snapshot_.source = {};
    rowItems = {};
    if (Terminated())
        return;
    std::unique_lock<std::mutex> lock(state.lock);
    // Only the newest load goes in: it holds whatever an older one would.
    if (generation_ != state.nextGeneration.load() || generation_ <= state.installedGeneration)
        return;
    std::swap(state.lists, lists);
    std::swap(state.model, model);
    state.categories = snapshot_.categories;
    state.sections = nullptr;
    state.installedGeneration = generation_;
    state.delta.Reset(state.lists->historyOrder.Positions().size());
    // The changes made while it ran.
    state.loading = false;
    std::vector<PendingChange> pending;
    pending.swap(state.pending);
    for (PendingChange& change : pending)
        if (change.sequence > changesSeen_)
            TakeChange(state, std::move(change));
    lock.unlock();
    // The old lists are freed here, outside the lock, unless an answer still holds them.
    lists.reset();
    model.reset();
    // Building took far more memory than the lists keep: the window has settled, give it back.
    GiveBackFreedMemory();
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
    // The changes since the lists were built are read under the lock, which the changing thread
    // takes for each change it follows.
    std::lock_guard<std::mutex> lock(state.lock);
    answer_ = SuggestionAnswer(state.lists, categories_ ? categories_ : state.categories);
    answered_ = SearchSuggestions(request_, TerminatedFlag(), answer_, &state.delta, state.sections.get());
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
