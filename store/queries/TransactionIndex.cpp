#include "store/queries/TransactionIndex.h"

#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <exception>
#include <system_error>
#include <thread>

#include "model/EntryPool.h"
#include "model/StringEntry.h"
#include "model/Transaction.h"
#include "store/entries/IdCursor.h"

namespace vemar {

namespace {

// From this many transactions on, a build reads the descriptions on a thread of their own.
constexpr size_t kDescribeApartFrom = 20000;
// A load hands the transactions it stores over to the index's gathering thread this many at a time.
constexpr size_t kGatherBatch = 1024;

uint64_t MixBits(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    return h ^ (h >> 33);
}

uint64_t HashOf(const TTaggedPart& p)
{
    uint64_t h = 0;
    for (uint64_t v : {p.categoryId, p.familyMemberId, p.payeeId, p.projectId}) h = MixBits(h ^ v) + 0x9E3779B97F4A7C15ULL;
    return h;
}

uint64_t HashOf(std::u16string_view text)
{
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ text.size();
    for (char16_t unit : text) h = (h ^ unit) * 0x100000001B3ULL;
    return MixBits(h);
}

// The flags of the rows of a transaction.
uint8_t RowFlags(const TTransactionRecord& t)
{
    return static_cast<uint8_t>((t.IsHidden() ? TTransactionIndex::kHiddenByte : 0) |
                                (t.loanId != 0 ? TTransactionIndex::kLoanLinked : 0) |
                                (t.custom2 != 0 ? TTransactionIndex::kFavourite : 0));
}

} // namespace

TTransactionIndex::TTransactionIndex(const Table& transactions, const Table& strings)
    : transactions_(transactions), strings_(strings)
{
    Clear();
}

TTransactionIndex::~TTransactionIndex() = default;

const TTransactionRecord* TTransactionIndex::Record(const TBaseEntry* entry)
{
    return entry && entry->GetType() == etTransaction ? dynamic_cast<const TTransactionRecord*>(entry) : nullptr;
}

uint32_t TTransactionIndex::AccountNumber(uint64_t id)
{
    if (id == 0) return 0;
    return accountNumbers_.Find(
        MixBits(id), [&](uint32_t n) { return accountIds_[n] == id; },
        [&] {
            const auto n = static_cast<uint32_t>(accountIds_.size());
            accountIds_.push_back(id);
            Account& a = accounts_.emplace_back();
            a.id = id;
            a.number = n;
            return n;
        });
}

uint32_t TTransactionIndex::ClassNumber(const TTaggedPart& classes)
{
    return classNumbers_.Find(
        HashOf(classes), [&](uint32_t n) { return classes_[n] == classes; },
        [&] {
            classes_.push_back(classes);
            return static_cast<uint32_t>(classes_.size() - 1);
        });
}

uint32_t TTransactionIndex::OwnerNumber(uint64_t owner)
{
    return ownerNumbers_.Find(
        MixBits(owner), [&](uint32_t n) { return owners_[n] == owner; },
        [&] {
            owners_.push_back(owner);
            return static_cast<uint32_t>(owners_.size() - 1);
        });
}

uint32_t TTransactionIndex::TextNumber(uint64_t descriptionId)
{
    if (descriptionId == 0) return 0;
    const auto it = strings_.find(descriptionId);
    if (it == strings_.end() || it->second->GetType() != etString) return 0;
    return InternText(static_cast<const TStringEntry&>(*it->second).Text());
}

uint32_t TTransactionIndex::InternText(std::u16string_view text)
{
    if (text.empty()) return 0;
    return textNumbers_.Find(
        HashOf(text), [&](uint32_t n) { return texts_[n] == text; },
        [&] {
            texts_.emplace_back(text);
            return static_cast<uint32_t>(texts_.size() - 1);
        });
}

TTransactionIndex::Facts TTransactionIndex::FactsOf(const TTransactionRecord& t, const uint32_t* text)
{
    Facts f;
    f.descriptionId = t.descriptionId;
    f.text = text ? *text : TextNumber(t.descriptionId);
    f.id = t.GetId();
    f.date = t.date;
    f.splitLink = t.splitId;
    f.loanLink = t.loanId;
    f.from = AccountNumber(t.fromAccountId);
    f.to = AccountNumber(t.toAccountId);
    f.withdrawn = t.amountOut;
    f.deposited = t.amountIn;
    f.classes = ClassNumber(t.tagged);
    f.owner = OwnerNumber(t.GetOwner());
    f.status = t.status;
    f.flags = RowFlags(t);
    return f;
}

TTransactionIndex::Note TTransactionIndex::NoteOf(const TTransactionRecord& t)
{
    Note n;
    n.id = t.GetId();
    n.splitLink = t.splitId;
    n.loanLink = t.loanId;
    n.descriptionId = t.descriptionId;
    n.date = t.date;
    n.from = AccountNumber(t.fromAccountId);
    n.to = AccountNumber(t.toAccountId);
    n.owner = OwnerNumber(t.GetOwner());
    n.flags = RowFlags(t);
    n.stored = true;
    return n;
}

TTransactionIndex::Facts TTransactionIndex::PlaceOf(const Note& n)
{
    Facts f;
    f.id = n.id;
    f.date = n.date;
    f.splitLink = n.splitLink;
    f.loanLink = n.loanLink;
    f.from = n.from;
    f.to = n.to;
    f.owner = n.owner;
    f.descriptionId = n.descriptionId;
    f.flags = n.flags;
    return f;
}

bool TTransactionIndex::SameButText(const Note& before, const Facts& after) const
{
    if (!before.stored || before.id != after.id || before.date != after.date || before.splitLink != after.splitLink ||
        before.loanLink != after.loanLink || before.descriptionId != after.descriptionId || before.from != after.from ||
        before.to != after.to || before.owner != after.owner || before.flags != after.flags)
        return false;
    // The index holds the rows of the state noted: they show whether amounts, classes or status changed.
    bool same = true;
    after.ForEachRow([&](uint32_t account, const Key& key, const Row& row) {
        const Rows& rows = accounts_[account].rows;
        const auto held = same ? rows.find(key) : rows.end();
        if (held == rows.end()) {
            same = false;
            return;
        }
        Row was = held->second;
        was.text = row.text;
        same = was == row;
    });
    return same;
}

void TTransactionIndex::EntryChanged(uint32_t table, const TBaseEntry* before, const TBaseEntry* after)
{
    if (!built_) {
        // What a load gathered holds its transactions: a change after it leaves the build to the table.
        if (table == tblTransactions) {
            std::lock_guard lock(mutex_);
            if (gathering_) Clear();
        }
        return;
    }
    if (table == tblStrings) {
        std::lock_guard lock(mutex_);
        const uint64_t id = (before ? before : after)->GetId();
        if (bulk_ > 0) pendingTexts_.push_back(id);
        else DescriptionChanged(id);
        return;
    }
    if (table != tblTransactions) return;
    std::lock_guard lock(mutex_);
    const TTransactionRecord* old = Record(before);
    const TTransactionRecord* now = Record(after);
    if (bulk_ > 0) {
        // The state before each change is noted; the one before the first change of a transaction
        // is what the index holds, and the stored state is the one after the last.
        Note& n = pendingBefore_.emplace_back();
        if (old) n = NoteOf(*old);
        else n.id = after->GetId();
        ++generation_;
        return;
    }
    if (old && now) {
        const Facts a = FactsOf(*old);
        const Facts b = FactsOf(*now);
        if (a == b) return; // texts changed: nothing the index keeps
        Remove(a);
        Add(b);
        return;
    }
    if (old) Remove(FactsOf(*old));
    if (now) Add(FactsOf(*now));
}

uint64_t TTransactionIndex::DescriptionOwner(uint64_t stringId) const
{
    std::lock_guard lock(mutex_);
    if (built_) {
        const auto owner = byDescription_.find(stringId);
        return owner == byDescription_.end() ? 0 : owner->second;
    }
    for (const auto& [id, entry] : transactions_) {
        const TTransactionRecord* t = Record(entry.get());
        if (t != nullptr && t->descriptionId == stringId) return id;
    }
    return 0;
}

void TTransactionIndex::DescriptionChanged(uint64_t stringId)
{
    const auto owner = byDescription_.find(stringId);
    if (owner == byDescription_.end()) return;
    const auto stored = transactions_.find(owner->second);
    if (stored == transactions_.end()) return;
    const TTransactionRecord* t = Record(stored->second.get());
    if (t == nullptr) return;
    SetText(FactsOf(*t));
}

void TTransactionIndex::SetText(const Facts& f)
{
    ++generation_;
    f.ForEachRow([&](uint32_t account, const Key& key, const Row&) {
        Rows& rows = accounts_[account].rows;
        const auto it = rows.find(key);
        if (it != rows.end()) it->second.text = f.text;
    });
}

void TTransactionIndex::BulkBegun()
{
    std::lock_guard lock(mutex_);
    ++bulk_;
}

void TTransactionIndex::BulkEnded()
{
    {
        std::lock_guard lock(mutex_);
        if (bulk_ > 0 && --bulk_ > 0) return;
    }
    Flush();
}

void TTransactionIndex::Flush()
{
    std::lock_guard lock(mutex_);
    if (pendingBefore_.empty() && pendingTexts_.empty()) return;
    ++generation_;
    // The net change of each transaction: the rows it had before its first change go, the rows of
    // what is stored now come. Transactions whose facts stayed but for the text keep their rows.
    auto byId = [](const Note& x, const Note& y) { return x.id < y.id; };
    // The notes come in ascending id (a delete) or in descending id, each once (an undo of one):
    // only other orders need sorting.
    if (std::adjacent_find(pendingBefore_.begin(), pendingBefore_.end(),
                           [](const Note& x, const Note& y) { return x.id <= y.id; }) == pendingBefore_.end())
        std::reverse(pendingBefore_.begin(), pendingBefore_.end());
    else if (!std::is_sorted(pendingBefore_.begin(), pendingBefore_.end(), byId))
        std::stable_sort(pendingBefore_.begin(), pendingBefore_.end(), byId);
    pendingBefore_.erase(std::unique(pendingBefore_.begin(), pendingBefore_.end(),
                                     [](const Note& x, const Note& y) { return x.id == y.id; }),
                         pendingBefore_.end());
    // Every row that goes and every row that comes, of all accounts, as the changes one by one would
    // leave them; a transaction has two rows at most. The descriptions of what is stored now are
    // linked once every link that goes is gone (a description may pass to another transaction).
    Scratch<Gone> removed;
    Scratch<Coming> added;
    Scratch<std::pair<uint64_t, uint64_t>> described;
    removed.reserve(2 * pendingBefore_.size());
    added.reserve(2 * pendingBefore_.size());
    // The transactions come in ascending id, and so (mostly) their descriptions: both tables are
    // read in one forward walk each. The records and texts lie all over memory: each is asked for
    // a few transactions before its use (the record, then its description, then that one's
    // characters), so that the waits overlap.
    const size_t count = pendingBefore_.size();
    Scratch<const TBaseEntry*> records(count);
    {
        IdCursor<Table> stored(transactions_);
        for (size_t i = 0; i < count; ++i) {
            const auto* entry = stored.Find(pendingBefore_[i].id);
            records[i] = entry ? entry->get() : nullptr;
        }
    }
    IdCursor<Table> strings(strings_);
    constexpr size_t kLag = 8, kRing = 16;
    std::array<const TBaseEntry*, kRing> textOf{};
    auto textAt = [&](size_t i) {
        const TBaseEntry* text = textOf[i % kRing];
        return text != nullptr && text->GetType() == etString ? static_cast<const TStringEntry*>(text) : nullptr;
    };
    for (size_t j = 0; j < count + kLag; ++j) {
        if (j + kLag < count && records[j + kLag] != nullptr) {
            const char* record = reinterpret_cast<const char*>(records[j + kLag]);
            for (size_t at = 0; at < sizeof(TTransactionRecord); at += 64) __builtin_prefetch(record + at);
        }
        if (j < count) {
            const TTransactionRecord* t = Record(records[j]);
            const auto* text = t && t->descriptionId != 0 ? strings.Find(t->descriptionId) : nullptr;
            textOf[j % kRing] = text != nullptr ? text->get() : nullptr;
            if (text != nullptr) __builtin_prefetch(text->get());
        }
        if (j >= kLag / 2 && j - kLag / 2 < count)
            if (const TStringEntry* text = textAt(j - kLag / 2)) __builtin_prefetch(text->Text().data());
        if (j < kLag) continue;
        const size_t i = j - kLag;
        const Note& before = pendingBefore_[i];
        std::optional<Facts> after;
        if (const TTransactionRecord* t = Record(records[i])) {
            const TStringEntry* text = textAt(i);
            const uint32_t number = text != nullptr ? InternText(text->Text()) : 0;
            after = FactsOf(*t, &number);
        }
        if (after && SameButText(before, *after)) {
            SetText(*after);
            continue;
        }
        if (before.stored) {
            const Facts f = PlaceOf(before);
            RemoveLinks(f);
            f.ForEachRow([&](uint32_t account, const Key& key, const Row&) { removed.push_back({account, key}); });
        }
        if (after) {
            Facts linked = *after;
            if (linked.descriptionId != 0) described.emplace_back(linked.descriptionId, linked.id);
            linked.descriptionId = 0;
            AddLinks(linked);
            after->ForEachRow(
                [&](uint32_t account, const Key& key, const Row& row) { added.push_back({account, key, row}); });
        }
    }
    for (const auto& [text, owner] : described) byDescription_.emplace(text, owner);
    // By account, then in the order of keys; each account's part is taken in at once.
    auto goneOrder = [](const Gone& x, const Gone& y) { return x.account != y.account ? x.account < y.account : x.key < y.key; };
    auto comingOrder = [](const Coming& x, const Coming& y) {
        return x.account != y.account ? x.account < y.account : x.key < y.key;
    };
    if (!std::is_sorted(removed.begin(), removed.end(), goneOrder)) std::sort(removed.begin(), removed.end(), goneOrder);
    if (!std::is_sorted(added.begin(), added.end(), comingOrder)) std::sort(added.begin(), added.end(), comingOrder);
    size_t r = 0, c = 0;
    while (r < removed.size() || c < added.size()) {
        const uint32_t account = std::min(r < removed.size() ? removed[r].account : UINT32_MAX,
                                          c < added.size() ? added[c].account : UINT32_MAX);
        size_t rEnd = r, cEnd = c;
        while (rEnd < removed.size() && removed[rEnd].account == account) ++rEnd;
        while (cEnd < added.size() && added[cEnd].account == account) ++cEnd;
        ApplyRows(accounts_[account], std::span<const Gone>(removed.data() + r, rEnd - r),
                  std::span<const Coming>(added.data() + c, cEnd - c));
        r = rEnd;
        c = cEnd;
    }
    // Texts changed on their own: their transaction, unless taken in above, takes the new text.
    for (uint64_t stringId : pendingTexts_) {
        const auto owner = byDescription_.find(stringId);
        if (owner == byDescription_.end()) continue;
        Note wanted;
        wanted.id = owner->second;
        const auto taken = std::lower_bound(pendingBefore_.begin(), pendingBefore_.end(), wanted, byId);
        if (taken == pendingBefore_.end() || taken->id != owner->second) DescriptionChanged(stringId);
    }
    // The notes of a large change give their pages back.
    if (pendingBefore_.capacity() * sizeof(Note) >= kLargeArrayFrom) Scratch<Note>().swap(pendingBefore_);
    else pendingBefore_.clear();
    if (pendingTexts_.capacity() * sizeof(uint64_t) >= kLargeArrayFrom) Scratch<uint64_t>().swap(pendingTexts_);
    else pendingTexts_.clear();
}

void TTransactionIndex::ApplyRows(Account& a, std::span<const Gone> removed, std::span<const Coming> added)
{
    if ((removed.size() + added.size()) * 16 < a.rows.size()) {
        // A few rows among many: each goes in or out where it belongs, each changed day is summed again.
        std::vector<int32_t> dates;
        dates.reserve(removed.size() + added.size());
        for (const Gone& gone : removed) {
            a.rows.erase(gone.key);
            a.uncleared.erase(gone.key);
            dates.push_back(gone.key.date);
        }
        for (const auto& [account, key, row] : added) {
            const auto [it, inserted] = a.rows.emplace(key, row);
            if (!inserted) it->second = row;
            if (row.status == 0) a.uncleared.emplace(key, true);
            else a.uncleared.erase(key);
            dates.push_back(key.date);
        }
        std::sort(dates.begin(), dates.end());
        dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
        for (int32_t date : dates) RecomputeDay(a, date);
        return;
    }
    // Many: the rows are merged into new blocks in one pass (each appended after the last), and the
    // days and uncleared rows follow.
    Rows merged;
    auto out = removed.begin();
    auto in = added.begin();
    for (const auto& held : a.rows) {
        for (; in != added.end() && in->key < held.first; ++in) merged.emplace(in->key, in->row);
        while (out != removed.end() && out->key < held.first) ++out;
        if (in != added.end() && in->key == held.first) {
            merged.emplace(in->key, in->row);
            ++in;
        } else if (out == removed.end() || !(out->key == held.first)) {
            merged.emplace(held.first, held.second);
        }
    }
    for (; in != added.end(); ++in) merged.emplace(in->key, in->row);
    a.rows = std::move(merged);
    a.days.clear();
    a.uncleared.clear();
    for (const auto& [key, row] : a.rows) {
        if (a.days.empty() || a.days.back().date != key.date) a.days.push_back(Day{key.date, {}});
        DaySums& sums = a.days.back().sums;
        ++sums.rows;
        sums.Add(key, row);
        if (row.status == 0) a.uncleared.emplace(key, true);
    }
}

void TTransactionIndex::Clear()
{
    built_ = false;
    gathering_.reset();
    ++generation_;
    texts_.assign(1, std::u16string());
    textNumbers_.Clear();
    byDescription_.clear();
    size_ = 0;
    accountIds_.assign(1, 0);
    accountNumbers_.Clear();
    accounts_.clear();
    accounts_.emplace_back();
    classes_.clear();
    classNumbers_.Clear();
    owners_.clear();
    ownerNumbers_.Clear();
    bySplit_.clear();
    byLoan_.clear();
    hiddenByOwner_.clear();
    hiddenTotal_ = 0;
    pendingBefore_.clear();
    pendingTexts_.clear();
}

struct TTransactionIndex::Gathering {
    // The span of dates of an account's rows.
    struct Dates {
        int32_t first = INT32_MAX, last = INT32_MIN;
    };
    // What the gathering thread keeps (the loading thread, when it has none): the transactions in
    // the order they came (their rows carry their place here as their text number until the
    // descriptions are read), the spans by account number, the links, and whether memory ran out.
    Scratch<const TTransactionRecord*> transactions;
    std::vector<Dates> dates = std::vector<Dates>(1);
    Scratch<std::pair<uint64_t, uint64_t>> splits, loans;
    bool failed = false;

    // What the loading thread keeps, apart from the above, so that the two do not share a cache line.
    alignas(64) size_t inserted = 0; // entries the load put into the transaction table
    bool loading = false;            // between LoadBegun and LoadEnded
    bool sound = true;               // the load did nothing but insert into the transaction table
    bool resetSeen = false;          // the load's own TablesReset came
    std::vector<const TTransactionRecord*> filling; // the batch being filled

    // While the file loads, a thread of its own gathers (the first pass takes its fresh memory
    // there, beside the loading): the loading thread hands it the transactions in batches.
    alignas(64) std::mutex mutex;
    std::condition_variable wake;
    std::vector<const TTransactionRecord*> handed; // waiting for the worker
    bool closing = false;
    std::thread worker;

    ~Gathering() { Stop(); }
    // Waits until the worker took in every batch handed over, and ends it.
    void Stop()
    {
        if (!worker.joinable()) return;
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        wake.notify_one();
        worker.join();
    }
};

void TTransactionIndex::Gather(Gathering& g, const TTransactionRecord& t)
{
    const auto number = static_cast<uint32_t>(g.transactions.size());
    const Facts f = FactsOf(t, &number);
    g.transactions.push_back(&t);
    g.dates.resize(accounts_.size());
    // Each account's rows are put in its blocks as they come, to be put in order by the build.
    f.ForEachRow([&](uint32_t account, const Key& key, const Row& row) {
        Gathering::Dates& d = g.dates[account];
        d.first = std::min(d.first, key.date);
        d.last = std::max(d.last, key.date);
        Account& a = accounts_[account];
        a.rows.AppendSlot() = {key, row};
        // The memory of the account's days is taken as they are counted: first touching fresh
        // memory costs more than anything else the build does.
        if (a.rows.size() % Rows::kMaxBlock == 0) {
            const auto most = static_cast<size_t>(std::min<int64_t>(int64_t{d.last} - d.first + 1, a.rows.size()));
            if (a.days.capacity() < most) {
                a.days.resize(std::max(most, a.days.capacity() * 2));
                a.days.clear();
            }
        }
    });
    ++size_;
    if (f.splitLink != 0) g.splits.emplace_back(f.splitLink, f.id);
    if (f.loanLink != 0) g.loans.emplace_back(f.loanLink, f.id);
    if (f.flags & kHiddenByte) {
        ++hiddenByOwner_[t.GetOwner()];
        ++hiddenTotal_;
    }
}

void TTransactionIndex::GatherBatch(Gathering& g, const std::vector<const TTransactionRecord*>& batch)
{
    if (g.failed) return;
    try {
        for (const TTransactionRecord* t : batch) Gather(g, *t);
    } catch (const std::bad_alloc&) {
        // The load goes on; the build will start from the table.
        g.failed = true;
    }
}

void TTransactionIndex::HandOver(Gathering& g)
{
    if (!g.worker.joinable()) {
        try {
            g.worker = std::thread([this, &g] {
                std::vector<const TTransactionRecord*> batch;
                for (;;) {
                    {
                        std::unique_lock lock(g.mutex);
                        g.wake.wait(lock, [&] { return g.closing || !g.handed.empty(); });
                        if (g.handed.empty()) return;
                        batch.swap(g.handed);
                    }
                    GatherBatch(g, batch);
                    batch.clear();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: the loading thread gathers.
            GatherBatch(g, g.filling);
            g.filling.clear();
            return;
        }
    }
    {
        std::lock_guard lock(g.mutex);
        if (g.handed.empty()) g.handed.swap(g.filling);
        else g.handed.insert(g.handed.end(), g.filling.begin(), g.filling.end());
    }
    g.filling.clear();
    g.wake.notify_one();
}

void TTransactionIndex::FinishGathering(Gathering& g)
{
    if (g.worker.joinable()) HandOver(g);
    g.Stop();
    GatherBatch(g, g.filling);
    g.filling.clear();
    g.loading = false;
}

void TTransactionIndex::LoadBegun()
{
    std::lock_guard lock(mutex_);
    Clear();
    gathering_ = std::make_unique<Gathering>();
    gathering_->loading = true;
}

void TTransactionIndex::EntryLoaded(uint32_t table, const TBaseEntry* before, const TBaseEntry* after)
{
    // Only the loading thread touches the gathering until the load ended, and nothing reads the
    // rest of the index until it is built.
    if (table != tblTransactions) return;
    Gathering* g = gathering_.get();
    if (g == nullptr || !g->loading || !g->sound) return;
    if (before || !after) {
        // A transaction replaced or removed while the file loads (before it is gone): the build
        // starts from the table.
        FinishGathering(*g);
        g->sound = false;
        return;
    }
    ++g->inserted;
    if (const TTransactionRecord* t = Record(after)) {
        g->filling.push_back(t);
        if (g->filling.size() >= kGatherBatch) HandOver(*g);
    }
}

void TTransactionIndex::LoadEnded(bool sound)
{
    std::lock_guard lock(mutex_);
    if (!gathering_) return;
    if (gathering_->loading) FinishGathering(*gathering_);
    // What nothing was gathered for is built from the table (and no reset follows a load that
    // changed nothing).
    if (!sound || !gathering_->sound || gathering_->failed || gathering_->inserted == 0) Clear();
}

void TTransactionIndex::TablesReset()
{
    std::lock_guard lock(mutex_);
    // A load that gathered the next build's first pass ends with a reset of its own.
    if (gathering_ && !gathering_->loading && !gathering_->resetSeen) {
        gathering_->resetSeen = true;
        return;
    }
    Clear();
}

void TTransactionIndex::Build()
{
    std::lock_guard lock(mutex_);
    // As for the index kept up to date, a transaction changed in place (not through the store's
    // changes) since the load is not seen.
    std::unique_ptr<Gathering> gathered = std::move(gathering_);
    if (gathered && gathered->resetSeen && gathered->inserted == transactions_.size()) {
        BuildFrom(*gathered);
        return;
    }
    // Nothing gathered: a first pass over the table.
    gathered.reset();
    Clear();
    Gathering g;
    for (const auto& [id, entry] : transactions_)
        if (const TTransactionRecord* t = Record(entry.get())) Gather(g, *t);
    BuildFrom(g);
}

void TTransactionIndex::BuildFrom(Gathering& g)
{
    const Scratch<const TTransactionRecord*>& transactions = g.transactions;
    // The descriptions are read (on a thread of their own for a large table) while the rows are
    // put in order: the text number of each transaction, and which transaction each description
    // belongs to. This touches nothing but the texts' numbers and byDescription_.
    Scratch<uint32_t> texts(transactions.size());
    std::exception_ptr describingFailed;
    auto describe = [&] {
        try {
            // Descriptions are made with their transactions, so their ids ascend with them: one
            // forward walk over the string table reads them all.
            Scratch<std::pair<uint64_t, uint64_t>> described;
            described.reserve(transactions.size());
            IdCursor<Table> strings(strings_);
            for (size_t i = 0; i < transactions.size(); ++i) {
                const uint64_t id = transactions[i]->descriptionId;
                if (id == 0) continue;
                described.emplace_back(id, transactions[i]->GetId());
                const auto* entry = strings.Find(id);
                if (entry && (*entry)->GetType() == etString)
                    texts[i] = InternText(static_cast<const TStringEntry&>(**entry).Text());
            }
            if (!std::is_sorted(described.begin(), described.end())) std::sort(described.begin(), described.end());
            described.erase(std::unique(described.begin(), described.end(),
                                        [](const auto& x, const auto& y) { return x.first == y.first; }),
                            described.end());
            byDescription_.BeginFill(described.size());
            for (size_t i = 0; i < described.size(); ++i) byDescription_.Slot(i) = described[i];
            byDescription_.EndFill();
        } catch (...) {
            describingFailed = std::current_exception();
        }
    };
    std::jthread describing;
    if (transactions.size() >= kDescribeApartFrom) {
        try {
            describing = std::jthread(describe);
        } catch (const std::system_error&) {
        }
    }
    if (!describing.joinable()) describe();
    // Each account's rows came in the order of their transactions: they are put in the order of
    // their days where they are (a counting sort in place), then each day in key order. A span of
    // dates that is not too wide finds each date's day at once (dayOf[date - first]), a wider one
    // by a search.
    Scratch<uint32_t> dayOf, start, next;
    std::vector<std::pair<Key, Row>> day;
    g.dates.resize(accounts_.size());
    for (size_t n = 0; n < accounts_.size(); ++n) {
        Account& a = accounts_[n];
        const size_t count = a.rows.size();
        if (count == 0) continue;
        const Gathering::Dates& d = g.dates[n];
        const int64_t span = int64_t{d.last} - d.first + 1;
        const bool direct = span <= static_cast<int64_t>(count) * 16 + 4096;
        a.days.clear();
        if (direct) {
            dayOf.assign(static_cast<size_t>(span), 0);
            for (size_t i = 0; i < count; ++i) ++dayOf[static_cast<size_t>(a.rows.Slot(i).first.date - d.first)];
            for (size_t i = 0; i < dayOf.size(); ++i) {
                if (dayOf[i] == 0) continue;
                a.days.push_back(Day{static_cast<int32_t>(d.first + static_cast<int64_t>(i)), {}});
                a.days.back().sums.rows = dayOf[i];
                dayOf[i] = static_cast<uint32_t>(a.days.size() - 1);
            }
        } else {
            Scratch<int32_t> dates(count);
            for (size_t i = 0; i < count; ++i) dates[i] = a.rows.Slot(i).first.date;
            std::sort(dates.begin(), dates.end());
            for (int32_t date : dates) {
                if (a.days.empty() || a.days.back().date != date) a.days.push_back(Day{date, {}});
                ++a.days.back().sums.rows;
            }
        }
        auto dayFor = [&](int32_t date) -> size_t {
            if (direct) return dayOf[static_cast<size_t>(date - d.first)];
            return static_cast<size_t>(std::lower_bound(a.days.begin(), a.days.end(), date,
                                                        [](const Day& x, int32_t wanted) { return x.date < wanted; }) -
                                       a.days.begin());
        };
        start.resize(a.days.size() + 1);
        start[0] = 0;
        for (size_t k = 0; k < a.days.size(); ++k) start[k + 1] = start[k] + a.days[k].sums.rows;
        next.assign(start.begin(), start.end() - 1);
        // Each day's rows go to its part: a row found where another day's go is swapped into
        // that day's next place until a row of this day comes back.
        for (size_t k = 0; k < a.days.size(); ++k) {
            while (next[k] < start[k + 1]) {
                auto& slot = a.rows.Slot(next[k]);
                size_t to = dayFor(slot.first.date);
                while (to != k) {
                    std::swap(slot, a.rows.Slot(next[to]++));
                    to = dayFor(slot.first.date);
                }
                ++next[k];
            }
        }
    }
    if (describing.joinable()) describing.join();
    if (describingFailed) std::rethrow_exception(describingFailed);
    for (size_t n = 0; n < accounts_.size(); ++n) {
        Account& a = accounts_[n];
        size_t at = 0;
        for (Day& d : a.days) {
            const size_t end = at + d.sums.rows;
            // The rows of a day came in the order of their transactions: in order unless split
            // parts or transactions stored out of order are among them.
            bool sorted = true;
            for (size_t i = at + 1; i < end && sorted; ++i) sorted = !(a.rows.Slot(i).first < a.rows.Slot(i - 1).first);
            if (!sorted) {
                day.clear();
                for (size_t i = at; i < end; ++i) day.push_back(a.rows.Slot(i));
                std::sort(day.begin(), day.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
                for (size_t i = at; i < end; ++i) a.rows.Slot(i) = day[i - at];
            }
            DaySums& sums = d.sums;
            for (size_t i = at; i < end; ++i) {
                auto& [key, row] = a.rows.Slot(i);
                row.text = texts[row.text];
                sums.Add(key, row);
                if (row.status == 0) a.uncleared.emplace(key, true);
            }
            at = end;
        }
        a.rows.EndFill();
    }
    std::sort(g.splits.begin(), g.splits.end());
    for (const auto& key : g.splits) bySplit_.emplace(key, true);
    std::sort(g.loans.begin(), g.loans.end());
    for (const auto& key : g.loans) byLoan_.emplace(key, true);
    built_ = true;
}

void TTransactionIndex::RecomputeDay(Account& a, int32_t date)
{
    DaySums sums;
    for (auto it = a.rows.lower_bound(Key{date, 0, 0, 0}); it != a.rows.end() && it->first.date == date; ++it) {
        ++sums.rows;
        sums.Add(it->first, it->second);
    }
    auto day = std::lower_bound(a.days.begin(), a.days.end(), date,
                                [](const Day& d, int32_t wanted) { return d.date < wanted; });
    const bool held = day != a.days.end() && day->date == date;
    if (sums.rows == 0) {
        if (held) a.days.erase(day);
    } else if (held) {
        day->sums = sums;
    } else {
        a.days.insert(day, Day{date, sums});
    }
}

void TTransactionIndex::AddSide(uint32_t account, const Key& key, const Row& row)
{
    Account& a = accounts_[account];
    const auto [it, inserted] = a.rows.emplace(key, row);
    if (!inserted) it->second = row;
    if (row.status == 0) a.uncleared.emplace(key, true);
    else a.uncleared.erase(key);
    RecomputeDay(a, key.date);
}

void TTransactionIndex::RemoveSide(uint32_t account, const Key& key)
{
    Account& a = accounts_[account];
    a.rows.erase(key);
    a.uncleared.erase(key);
    RecomputeDay(a, key.date);
}

void TTransactionIndex::Add(const Facts& f)
{
    f.ForEachRow([&](uint32_t account, const Key& key, const Row& row) { AddSide(account, key, row); });
    AddLinks(f);
}

void TTransactionIndex::AddLinks(const Facts& f)
{
    ++size_;
    ++generation_;
    if (f.descriptionId != 0) byDescription_.emplace(f.descriptionId, f.id);
    if (f.splitLink != 0) bySplit_.emplace({f.splitLink, f.id}, true);
    if (f.loanLink != 0) byLoan_.emplace({f.loanLink, f.id}, true);
    if (f.flags & kHiddenByte) {
        ++hiddenByOwner_[owners_[f.owner]];
        ++hiddenTotal_;
    }
}

void TTransactionIndex::Remove(const Facts& f)
{
    f.ForEachRow([&](uint32_t account, const Key& key, const Row&) { RemoveSide(account, key); });
    RemoveLinks(f);
}

void TTransactionIndex::RemoveLinks(const Facts& f)
{
    if (size_ > 0) --size_;
    ++generation_;
    if (f.descriptionId != 0) {
        const auto it = byDescription_.find(f.descriptionId);
        if (it != byDescription_.end() && it->second == f.id) byDescription_.erase(it);
    }
    if (f.splitLink != 0) bySplit_.erase({f.splitLink, f.id});
    if (f.loanLink != 0) byLoan_.erase({f.loanLink, f.id});
    if (f.flags & kHiddenByte) {
        const auto it = hiddenByOwner_.find(owners_[f.owner]);
        if (it != hiddenByOwner_.end() && --it->second == 0) hiddenByOwner_.erase(it);
        if (hiddenTotal_ > 0) --hiddenTotal_;
    }
}

const TTransactionIndex::Account* TTransactionIndex::FindAccount(uint64_t account) const
{
    if (account == 0) return nullptr;
    const uint32_t n = accountNumbers_.Known(MixBits(account), [&](uint32_t k) { return accountIds_[k] == account; });
    if (n == NumberTable::kNone) return nullptr;
    const Account& a = accounts_[n];
    return a.rows.empty() ? nullptr : &a;
}

std::vector<uint64_t> TTransactionIndex::SplitParts(uint64_t split) const
{
    std::vector<uint64_t> ids;
    for (auto it = bySplit_.lower_bound({split, 0}); it != bySplit_.end() && it->first.first == split; ++it)
        ids.push_back(it->first.second);
    return ids;
}

std::vector<uint64_t> TTransactionIndex::LoanTransactions() const
{
    std::vector<uint64_t> ids;
    ids.reserve(byLoan_.size());
    for (const auto& [key, unused] : byLoan_) ids.push_back(key.second);
    return ids;
}

std::vector<uint64_t> TTransactionIndex::LoanTransactions(uint64_t loan) const
{
    std::vector<uint64_t> ids;
    for (auto it = byLoan_.lower_bound({loan, 0}); it != byLoan_.end() && it->first.first == loan; ++it)
        ids.push_back(it->first.second);
    return ids;
}

uint64_t TTransactionIndex::HiddenNotOwnedBy(uint64_t user) const
{
    const auto it = hiddenByOwner_.find(user);
    return hiddenTotal_ - (it == hiddenByOwner_.end() ? 0 : it->second);
}

} // namespace vemar
