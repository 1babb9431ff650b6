// Figures of the in-memory entry store at realistic sizes: building the tables through the store
// operations, writing the entry stream, loading it into an empty store (what opening does after
// inflating) and merging it into the full store again (what a save does with an unchanged file).
// Usage: bench_entrystore [transactions...]   (default 100000 1000000)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "model/Account.h"
#include "model/ByteStreams.h"
#include "model/Category.h"
#include "model/TaggedEntry.h"
#include "model/Transaction.h"
#include "store/entries/VemarDB.h"

using namespace vemar;

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Linux gives ru_maxrss in kilobytes, hence the division. It is the highest value since the
// process began and never falls, so a Run that follows a larger one still shows the larger one's
// peak.
long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The stem plus a number from 0 to 4999, so one stem gives at most 5000 different texts. Each char
// is widened on its own, which is right only for ASCII stems.
std::u16string Text(std::mt19937& rng, const char* stem)
{
    std::string s = stem;
    s += ' ';
    s += std::to_string(rng() % 5000);
    return std::u16string(s.begin(), s.end());
}

void Run(size_t transactions)
{
    std::mt19937 rng(42);
    auto start = std::chrono::steady_clock::now();
    auto db = std::make_unique<TVemarDB>();
    std::vector<uint64_t> accounts, categories;
    db->BeginUndoStep(ukAdd);
    for (int i = 0; i < 20; ++i) {
        auto a = std::make_unique<TAccount>();
        a->name = Text(rng, "Account");
        a->currencyId = 100000 + i % 2;
        accounts.push_back(db->StoreEntry(std::move(a), CurrentTimestamp()));
    }
    for (int i = 0; i < 200; ++i) {
        auto c = std::make_unique<TCategory>();
        c->name = Text(rng, "Category");
        // The first 20 go under id 3, the other 180 under a random one of those 20. By then the
        // vector holds at least 20 ids, so the index is in range.
        c->parentId = i < 20 ? 3 : categories[rng() % 20];
        categories.push_back(db->StoreEntry(std::move(c), CurrentTimestamp()));
    }
    for (size_t i = 0; i < transactions; ++i) {
        // Starts a new undo step every 1000 transactions, so no step spans more than that. At i =
        // 0 this ends the step that covered the accounts and categories.
        if (i % 1000 == 0) {
            db->DiscardUndoStep();
            db->BeginUndoStep(ukAdd);
        }
        auto t = std::make_unique<TTransaction>();
        t->fromAccountId = accounts[rng() % accounts.size()];
        if (rng() % 10 == 0) t->toAccountId = accounts[rng() % accounts.size()];
        t->tagged.categoryId = categories[rng() % categories.size()];
        // 300 transactions in a row share a date: a million of them run from 18000 to 21333.
        t->date = static_cast<int32_t>(18000 + i / 300);
        t->amountOut = (rng() % 100000) / 100.0;
        t->description = Text(rng, "Payment to shop");
        t->comment = Text(rng, "Weekly groceries and more");
        if (i % 3 == 0) t->tags = {categories[rng() % categories.size()]};
        db->StoreEntry(std::move(t), CurrentTimestamp());
    }
    db->DiscardUndoStep();
    const double build = Seconds(start);
    const long buildPeak = PeakMegabytes();

    start = std::chrono::steady_clock::now();
    OutputStream out;
    out.CreateMemory();
    db->SaveEntries(out);
    std::vector<uint8_t> stream = out.TakeBytes();
    const double save = Seconds(start);

    start = std::chrono::steady_clock::now();
    InputStream in;
    in.Attach(stream);
    // db still holds the entries the stream was written from, so this times the merge into a full
    // store.
    const bool merged = db->LoadEntries(in);
    const double mergeSame = Seconds(start);

    // The full store goes before the clock starts, so its destruction is not timed and it does not
    // stand in memory beside the store being loaded.
    db.reset();
    start = std::chrono::steady_clock::now();
    auto opened = std::make_unique<TVemarDB>();
    InputStream again;
    again.Attach(stream);
    const bool loaded = opened->LoadEntries(again);
    const double load = Seconds(start);

    std::printf("%8zu transactions: build %.2f s (peak %ld MB), stream %.1f MB written in %.2f s, "
                "load into empty store %.2f s, merge of an unchanged stream %.2f s%s; peak %ld MB\n",
                transactions, build, buildPeak, stream.size() / 1e6, save, load, mergeSame,
                merged && loaded ? "" : " (LOAD FAILED)", PeakMegabytes());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<size_t> sizes;
    // Text that is not a number parses as 0 and gives a run without transactions.
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {100000, 1000000};
    for (size_t n : sizes) Run(n);
    return 0;
}
