// Figures for the description suggestions: building the lists from a million transactions (what a
// load does on its worker) and answering one keystroke from them.
//   history_bench [transactions] [distinct descriptions]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <sys/resource.h>

#include "model/Category.h"
#include "model/Transaction.h"
#include "store/history/AutoCompleteCategories.h"
#include "store/history/History.h"
#include "store/history/HistorySnapshot.h"
#include "store/history/Suggestion.h"
#include "store/entries/VemarDB.h"

using namespace vemar;
using Clock = std::chrono::steady_clock;

namespace {

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The high-water mark of the whole process, in MiB because Linux counts ru_maxrss in kilobytes. It
// never falls, so what RunStore prints also covers the runs before it.
long PeakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Turns each byte into one UTF-16 unit, which is correct only for ASCII, as the texts built here
// are.
std::u16string Widen(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

void Run(size_t transactions, size_t distinct)
{
    static const char* const kWords[] = {"Lunch", "rent", "Coffee", "tea", "Groceries", "fuel",
                                         "Bakery", "cinema", "Phone", "bill", "Insurance", "gift",
                                         "Taxi", "books", "Pharmacy", "water", "Gym", "parking"};
    std::mt19937 random(42);
    std::vector<std::u16string> descriptions;
    // The index at the end keeps the descriptions different although the words allow only 18 * 18
    // = 324 pairs: "Lunch rent, 0" and "Lunch rent, 18" share their start but remain two
    // descriptions.
    for (size_t i = 0; i < distinct; ++i)
        descriptions.push_back(Widen(std::string(kWords[random() % 18]) + " " + kWords[random() % 18]
                                     + ", " + std::to_string(i)));

    CategorySnapshot categories;
    // Two levels: ids 1000 to 1099 lie under 3, and 1100 to 1199 each under the one 100 lower, so
    // 1150 is a child of 1050.
    for (uint64_t id = 1000; id < 1200; ++id)
        categories.Add(CategoryRecord{id, id < 1100 ? 3u : 1000 + (id - 1100), static_cast<int32_t>(id % 50),
                                      Widen("Category " + std::to_string(id)), false});
    // These lie under 7 and no transaction below refers to them, since the categories drawn there
    // run from 1000 to 1199.
    for (uint64_t id = 2000; id < 2300; ++id)
        categories.Add(CategoryRecord{id, 7, 0, Widen("Payee " + std::to_string(id)), false});

    auto start = Clock::now();
    AutoCompleteSource source;
    source.Reserve(transactions);
    for (size_t i = 0; i < transactions; ++i) {
        // One random number serves the whole transaction: its remainder by 10 makes about one in
        // ten an income, and the bits from 8 up pick the category.
        const uint32_t r = random();
        source.Add(100000 + i, r % 10 == 0 ? kindIncome : kindExpense, 1000 + (r >> 8) % 200,
                   descriptions[(r >> 16) % distinct]);
    }
    const double gatherMs = MsSince(start);

    start = Clock::now();
    std::vector<AutoCompleteItem> items;
    BuildAutoComplete(source, items);
    const double indexMs = MsSince(start);

    items = {};
    // A load runs each time an editor opens; the first one in a process also pays for fresh pages.
    double listsMs[2];
    SuggestionListSet lists;
    for (double& ms : listsMs) {
        // The previous round's lists are dropped before the clock starts, so clearing them does
        // not count towards the second figure.
        lists = {};
        start = Clock::now();
        lists = BuildSuggestionLists(source, categories);
        ms = MsSince(start);
    }

    std::printf("%zu transactions, %zu descriptions: gathering %.0f ms, index %.0f ms (%zu items), "
                "all lists (index included) %.0f ms first, %.0f ms again\n",
                transactions, distinct, gatherMs, indexMs, lists[0].size(), listsMs[0], listsMs[1]);

    // Const and false throughout, so the flag cannot change while a search runs.
    const std::atomic<bool> notTerminated{false};
    // From one letter to a word with the start of a second, then a text with a number, one that
    // starts none of the words above, and the empty text.
    for (const char16_t* typed : {u"l", u"lu", u"lunch r", u"groceries, 12", u"zz", u""}) {
        // 0 is the id of no category built above; 1000 is one under 3 that has a single child,
        // 1100.
        for (uint64_t filter : {uint64_t{0}, uint64_t{1000}}) {
            SuggestionList results;
            // Built before the clock starts, so the figure holds the search alone.
            const SearchRequest request(typed, filter, 1, 0, DefaultSectionTitles());
            start = Clock::now();
            SearchSuggestions(request, lists, categories, notTerminated, results);
            const double ms = MsSince(start);
            std::printf("  search \"%s\" category %llu: %.2f ms, %zu entries\n",
                        std::string(request.searchText.begin(), request.searchText.end()).c_str(),
                        static_cast<unsigned long long>(filter), ms, results.size());
        }
    }
    std::printf("  peak memory %ld MiB\n", PeakMemoryMiB());
}

// What the user interface thread pays on a real store: copying what a load needs, and the
// transaction history of the editor's button.
struct BenchDB : TVemarDB {
    using TCoreDB::SetCurrentUser;
};

void RunStore(size_t transactions, size_t distinct)
{
    BenchDB db;
    std::mt19937 random(7);
    // One undo step covers all the additions; it is cleared after the loops, before anything is
    // timed.
    db.BeginUndoStep(ukImport);
    std::vector<uint64_t> categories;
    for (int i = 0; i < 200; ++i) {
        auto c = std::make_unique<TCategory>();
        // Two levels again: the first 100 under 3, then number 150 under number 50. A parent must
        // be added first, because its id is known only once AddEntry returns it.
        c->parentId = i < 100 ? 3 : categories[i - 100];
        c->name = Widen("Category " + std::to_string(i));
        categories.push_back(db.AddEntry(std::move(c), 0, 1));
    }
    for (size_t i = 0; i < transactions; ++i) {
        auto t = std::make_unique<TTransaction>();
        t->fromAccountId = 1 + random() % 5;
        t->tagged.categoryId = categories[random() % categories.size()];
        t->date = 19000 + static_cast<int32_t>(random() % 3000);
        t->description = Widen("Shop " + std::to_string(random() % distinct));
        db.AddEntry(std::move(t), 0, 1);
    }
    db.ClearUndoHistory();

    // The same store is measured twice, and only the current user differs between the rounds.
    for (uint64_t user : {uint64_t{0}, uint64_t{5}}) {
        db.SetCurrentUser(user);
        auto start = Clock::now();
        THistorySnapshot snapshot = TakeHistorySnapshot(db);
        const double snapshotMs = MsSince(start);
        start = Clock::now();
        // Works from the snapshot alone and not from db, which is what lets a load do this part on
        // its worker. Here it runs on the same thread, after the snapshot, with a clock of its
        // own.
        const SuggestionListSet lists = BuildSuggestionLists(snapshot.source, *snapshot.categories);
        const double listsMs = MsSince(start);
        std::vector<TransactionHistory> recent;
        std::vector<TransactionHistory> templates;
        start = Clock::now();
        CollectTransactionHistory(db, recent, templates, 24, 0, 1, 0);
        const double historyMs = MsSince(start);
        std::printf("store of %zu transactions, %zu descriptions, %s: snapshot on the user interface "
                    "thread %.0f ms, lists on the worker %.0f ms (%zu entries), history of 24 %.0f ms\n",
                    transactions, distinct, user == 0 ? "nobody logged in" : "a user logged in",
                    snapshotMs, listsMs, lists[0].size(), historyMs);
    }
    std::printf("  peak memory %ld MiB\n", PeakMemoryMiB());
}

// The category lists of the suggestions over one chain of nested categories, as a damaged or crafted
// file may hold: each chain is climbed once.
void RunCategoryChain(size_t depth)
{
    CategorySnapshot chain;
    // Id 1000 lies under 3 and each later one under the id before it: a depth of 3 gives 1002
    // under 1001 under 1000 under 3.
    for (uint64_t id = 1000; id < 1000 + depth; ++id)
        chain.Add(CategoryRecord{id, id == 1000 ? 3u : id - 1, 0, Widen("Level " + std::to_string(id)), false});
    std::vector<AutoCompleteItem> items;
    // Started after the chain is filled, so only BuildItems is measured.
    const auto start = Clock::now();
    chain.BuildItems(3, items);
    std::printf("categories nested %zu deep: expense list %.0f ms (%zu items)\n", depth, MsSince(start), items.size());
}

} // namespace

int main(int argc, char** argv)
{
    const size_t transactions = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    // A second argument runs the list and search figures alone with the given sizes, without the
    // category chain and the store.
    if (argc > 2) {
        Run(transactions, std::strtoul(argv[2], nullptr, 10));
        return 0;
    }
    // The depth is fixed, whatever number of transactions was asked for.
    RunCategoryChain(200000);
    Run(transactions, 5000);
    Run(transactions, transactions); // every description different: the worst case
    RunStore(transactions, 5000);
    return 0;
}
