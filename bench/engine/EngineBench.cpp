// Prints what a user of a large household database waits for, as one table: opening it until the
// first window shows every account with its balance (and the peak memory then), the interactive
// queries with nobody logged in and with a user from whom the rights hide an account, what opening
// a transaction editor costs the window's thread, the suggestion search and the upkeep of its lists
// by changes, the budgets, deleting an account with its undo, and an import. Each figure is the
// best and the median of a few runs, each memory-sensitive step in a fresh process.
//
//   engine_bench [--runs N] [--only GROUP] [--dir FOLDER] [transactions ...]   (default 100000 1000000)
//
// GROUP is one of first, queries, editor, suggestions, upkeep, budgets, changes. With --dir the generated
// databases are kept in FOLDER and taken from there when they exist.
//
// Build in a release tree. The machine's load is printed with the table: on a busy machine the
// medians suffer first.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "model/Account.h"
#include "model/Budget.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "store/history/History.h"
#include "store/history/HistorySnapshot.h"
#include "store/history/HistoryThread.h"
#include "store/history/Suggestion.h"
#include "store/schedules/Budgets.h"

using namespace vemar;
using namespace bench;

namespace {

int runsOverride = 0;
std::string only;
std::string kept;

bool Wanted(const char* group) { return only.empty() || only == group; }

struct Row {
    std::string name;
    std::string target;
    int decimals = 1;
    std::map<int, Figure> bySize;
};
std::vector<Row> table;

Row& RowNamed(const std::string& name, const std::string& target, int decimals = 1)
{
    for (Row& r : table)
        if (r.name == name) return r;
    table.push_back({name, target, decimals, {}});
    return table.back();
}

void Record(int size, const std::string& name, const std::string& target, const std::vector<double>& runs,
            int decimals = 1)
{
    RowNamed(name, target, decimals).bySize[size] = Summarise(runs);
}

// Figures of a child come back flat: `count` figures per run, runs one after another.
std::vector<double> Column(const std::vector<double>& flat, size_t count, size_t which)
{
    std::vector<double> runs;
    for (size_t i = which; i < flat.size(); i += count) runs.push_back(flat[i]);
    return runs;
}

void Open(TDataBase& db, const std::u16string& path)
{
    if (db.OpenDataBase(path) < 0) {
        std::fprintf(stderr, "cannot open the generated database\n");
        std::_Exit(2);
    }
}

std::vector<TAccount> AllBalances(TDataBase& db)
{
    std::vector<TAccount> accounts;
    db.GetAccountsWithBalances(accounts, true, true, ADate::Today());
    return accounts;
}

// Open, index and the accounts panel, in a fresh process each run: time and peak memory.
void FirstView(int size, const std::u16string& path, int runs)
{
    std::vector<double> open, first, peak;
    for (int i = 0; i < runs; ++i) {
        const std::vector<double> f = InChild([&] {
            TDataBase db;
            const auto start = Clock::now();
            Open(db, path);
            const double opened = MsSince(start);
            AllBalances(db);
            return std::vector<double>{opened, MsSince(start), PeakMegabytes()};
        });
        if (f.size() != 3) continue;
        open.push_back(f[0]);
        first.push_back(f[1]);
        peak.push_back(f[2]);
    }
    Record(size, "open, index and all balances (ms)", "120 / 1200", first, 0);
    Record(size, "  of which opening the file (ms)", "", open, 0);
    Record(size, "  peak memory (MB)", "- / 800", peak, 0);
}

// The interactive queries, with nobody logged in and with Alice, from whom Bob hides an account.
void Queries(int size, const std::u16string& path, int runs)
{
    static const char* const kNames[] = {"all balances", "one account, one month, texts", "all accounts, one month",
                                         "day balances of a year, all accounts"};
    constexpr size_t kCount = 8;
    const std::vector<double> flat = InChild([&] {
        TDataBase db;
        Open(db, path);
        const HouseholdIds ids = FindHousehold(db);
        const ADate today = ADate::Today();
        const ADate monthStart = ADate::Encode(ADate::Year(today), ADate::Month(today), 1) - 61;
        std::vector<double> figures;
        AllBalances(db);
        for (int i = 0; i < runs; ++i) {
            for (uint64_t user : {uint64_t{0}, ids.alice}) {
                db.LoginUser(user);
                const uint64_t currency = db.GetViewState().mainCurrencyId;
                figures.push_back(TimeMs([&] { AllBalances(db); }));
                figures.push_back(TimeMs([&] {
                    TTransactionQuery q;
                    q.PeriodStart = monthStart;
                    q.PeriodEnd = monthStart + 30;
                    q.AccountIds = {ids.busyAccount};
                    std::vector<TTransaction> out;
                    db.QueryTransactions(out, currency, q);
                }));
                figures.push_back(TimeMs([&] {
                    TTransactionQuery q;
                    q.PeriodStart = monthStart;
                    q.PeriodEnd = monthStart + 30;
                    std::vector<TTransaction> out;
                    db.QueryTransactions(out, currency, q);
                }));
                figures.push_back(TimeMs([&] {
                    std::map<int32_t, TDayBalanceData> out;
                    db.GetDayBalances({}, currency, today - 365, today, out, true, true, true);
                }));
            }
        }
        return figures;
    });
    for (size_t k = 0; k < kCount; ++k) {
        const bool alice = k % 2 == 1;
        std::string name = std::string(kNames[k / 2]) + (alice ? ", an account hidden" : "") + " (ms)";
        std::string target = k / 2 == 0 ? (alice ? "- / 30" : "2 / 30") : "- / 30";
        Record(size, name, target, Column(flat, kCount, (k % 2) * 4 + k / 2), 2);
    }
}

// What opening a transaction editor costs the window's thread: the history of 24 descriptions of
// each kind, and starting the suggestion load.
void Editor(int size, const std::u16string& path, int runs)
{
    constexpr size_t kCount = 4;
    const std::vector<double> flat = InChild([&] {
        TDataBase db;
        Open(db, path);
        AllBalances(db);
        std::vector<double> figures;
        for (int i = 0; i < runs; ++i) {
            double worst = 0;
            for (auto [from, to] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
                std::vector<TransactionHistory> recent, templates;
                worst = std::max(worst, TimeMs([&] {
                                     CollectTransactionHistory(db, recent, templates, 24, 0, from, to);
                                 }));
            }
            figures.push_back(worst);
            // The editor asks for the lists as the store is now; the worker copies and builds them.
            StopHistoryWork();
            std::shared_ptr<THistoryLoadThread> load;
            figures.push_back(TimeMs([&] { load = THistoryLoadThread::Refresh(db); }));
            figures.push_back(TimeMs([&] { load->Join(); }));
            figures.push_back(PeakMegabytes());
        }
        StopHistoryWork();
        return figures;
    });
    Record(size, "editor: history of 24, slowest kind (ms)", "- / 20", Column(flat, kCount, 0), 1);
    Record(size, "editor: suggestion load, window's thread (ms)", "- / 20", Column(flat, kCount, 1), 1);
    Record(size, "  suggestion lists copied and built off it (ms)", "", Column(flat, kCount, 2), 0);
}

// Searches for one keystroke, on the household and on a database whose descriptions all differ.
void Suggestions(int size, const std::u16string& path, const std::string& label, int runs)
{
    static const char16_t* const kTexts[] = {u"L", u"", u"lunch r"};
    constexpr size_t kCount = 3;
    const std::vector<double> flat = InChild([&] {
        TDataBase db;
        Open(db, path);
        THistorySnapshot snapshot = TakeHistorySnapshot(db);
        std::shared_ptr<const SuggestionListSet> lists;
        const double built = TimeMs([&] {
            lists = std::make_shared<const SuggestionListSet>(
                BuildSuggestionLists(snapshot.source, *snapshot.categories));
        });
        snapshot.source = {};
        const std::atomic<bool> running{false};
        std::vector<double> figures{built};
        for (int i = 0; i < runs; ++i) {
            for (const char16_t* text : kTexts) {
                const SearchRequest request(text, 0, 1, 0, DefaultSectionTitles());
                SuggestionAnswer answer(lists, snapshot.categories);
                figures.push_back(TimeMs([&] { SearchSuggestions(request, running, answer); }));
            }
        }
        return figures;
    });
    if (flat.empty())
        return;
    Record(size, "suggestion lists built off the window's thread, " + label + " (ms)", "", {flat[0]}, 0);
    const std::vector<double> searches(flat.begin() + 1, flat.end());
    for (size_t k = 0; k < kCount; ++k) {
        const std::string text = k == 0 ? "\"L\"" : k == 1 ? "empty text" : "\"lunch r\"";
        Record(size, "search " + text + ", " + label + " (ms)", "- / 10", Column(searches, kCount, k), 2);
    }
}

// The suggestion lists kept up by the store's changes: the load after the open, one changed
// description stored without the lists and with them kept up (the difference is the upkeep), an
// editor opening after the changes, and the first searches then.
void Upkeep(int size, const std::u16string& path, const std::string& label, int runs)
{
    constexpr size_t kCount = 5;
    const std::vector<double> flat = InChild([&] {
        TDataBase db;
        Open(db, path);
        std::vector<uint64_t> ids;
        for (const auto& [id, entry] : db.GetTable(tblTransactions)) {
            ids.push_back(id);
            if (ids.size() == 400) break;
        }
        size_t next = 0;
        // Stores a copy of the next transaction with a new description.
        auto change = [&] {
            const uint64_t id = ids[next++ % ids.size()];
            auto copy = std::make_unique<TTransaction>(static_cast<const TTransactionRecord&>(*db.FindEntry(id, tblTransactions)));
            copy->LoadStrings(db);
            copy->description = u"Changed " + std::u16string(1, static_cast<char16_t>(u'A' + next % 26)) +
                                std::u16string(1, static_cast<char16_t>(u'a' + next / 26 % 26));
            db.BeginUndoStep(ukEdit);
            return TimeMs([&] { db.StoreEntry(std::move(copy), 0); });
        };
        // The median of twenty changes, each timed alone.
        auto changes = [&] {
            std::vector<double> each;
            for (int i = 0; i < 20; ++i) each.push_back(change());
            std::sort(each.begin(), each.end());
            return each[each.size() / 2];
        };
        std::vector<double> figures;
        for (int i = 0; i < runs; ++i) {
            StopHistoryWork();
            figures.push_back(changes());
            std::shared_ptr<THistoryLoadThread> load;
            figures.push_back(TimeMs([&] { load = THistoryLoadThread::Refresh(db); load->Join(); }));
            figures.push_back(changes());
            figures.push_back(TimeMs([&] { load = StartHistoryLoad(db); }));
            if (load) std::fprintf(stderr, "an editor opening after changes loaded the lists again\n");
            double slowest = 0;
            for (const char16_t* text : {u"", u"L"}) {
                auto search = TSearchHistoryThread::Start(SearchRequest(text, 0, 1, 0, DefaultSectionTitles()),
                                                          nullptr, nullptr, std::chrono::milliseconds(0));
                slowest = std::max(slowest, TimeMs([&] { search->Join(); }));
            }
            figures.push_back(slowest);
        }
        StopHistoryWork();
        return figures;
    });
    Record(size, "one changed description stored, lists not loaded, " + label + " (ms)", "", Column(flat, kCount, 0), 3);
    Record(size, "suggestion lists loaded after the open, off the thread, " + label + " (ms)", "",
           Column(flat, kCount, 1), 0);
    Record(size, "one changed description stored, lists kept up, " + label + " (ms)", "", Column(flat, kCount, 2), 3);
    Record(size, "editor opening after 20 changes, window's thread, " + label + " (ms)", "- / 20",
           Column(flat, kCount, 3), 3);
    Record(size, "  then search empty text or \"L\", slowest, " + label + " (ms)", "- / 10", Column(flat, kCount, 4), 2);
}

void Budgets(int size, const std::u16string& path, int runs)
{
    constexpr size_t kCount = 2;
    const std::vector<double> flat = InChild([&] {
        TDataBase db;
        Open(db, path);
        AllBalances(db);
        std::vector<double> figures;
        for (int i = 0; i < runs; ++i) {
            std::vector<TBudget> budgets;
            TBudgetQuery monthly;
            monthly.intervalKind = TBudget::kMonth;
            figures.push_back(TimeMs([&] { db.ComputeBudgets(budgets, monthly); }));
            TBudgetQuery yearly;
            yearly.intervalKind = TBudget::kYear;
            figures.push_back(TimeMs([&] { db.ComputeBudgets(budgets, yearly); }));
        }
        return figures;
    });
    Record(size, "ten monthly budgets (ms)", "- / 100", Column(flat, kCount, 0), 0);
    Record(size, "one yearly budget on every expense (ms)", "", Column(flat, kCount, 1), 0);
}

// Deleting the busiest account, undoing it, and importing 100k more transactions, in a fresh
// process each run (they change the database).
void Changes(int size, const std::u16string& path, int runs)
{
    std::vector<double> del, undo, import, named;
    for (int i = 0; i < runs; ++i) {
        const std::vector<double> f = InChild([&] {
            TDataBase db;
            Open(db, path);
            AllBalances(db);
            const HouseholdIds ids = FindHousehold(db);
            double count = 0;
            for (const auto& [id, e] : db.GetTable(tblTransactions))
                if (const auto* t = dynamic_cast<const TTransactionRecord*>(e.get()))
                    count += t->fromAccountId == ids.busyAccount || t->toAccountId == ids.busyAccount;
            db.BeginUndoStep(ukDelete);
            const double deleted = TimeMs([&] { db.DeleteAccount(ids.busyAccount); });
            const double undone = TimeMs([&] { db.Undo(); });
            std::vector<TTransaction> rows(100000);
            for (size_t k = 0; k < rows.size(); ++k) {
                rows[k].fromAccountId = ids.anyAccount;
                rows[k].amountOut = 1 + k % 500;
                rows[k].date = ADate::Today() - static_cast<int32_t>(k % 700);
                rows[k].description = u"Imported";
            }
            // An import is one bulk change: the index takes the new rows in at its end.
            const double imported = TimeMs([&] {
                db.BeginUndoStep(ukImport);
                TCoreDB::TBulkChange bulk(db);
                for (const TTransaction& t : rows) db.AddTransaction(t);
            });
            return std::vector<double>{deleted, undone, imported, count};
        });
        if (f.size() != 4) continue;
        del.push_back(f[0]);
        undo.push_back(f[1]);
        import.push_back(f[2]);
        named.push_back(f[3]);
    }
    Record(size, "delete an account (ms)", "- / 200", del, 0);
    Record(size, "  (transactions it names)", "", named, 0);
    Record(size, "undo the delete (ms)", "- / 200", undo, 0);
    Record(size, "import 100k transactions (ms)", "- / 500", import, 0);
}

void Generate(const std::u16string& path, int n, const HouseholdOptions& options)
{
    InChild([&] {
        TDataBase db;
        GenerateHousehold(db, path, n, options);
        return std::vector<double>{};
    });
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) runsOverride = std::atoi(argv[++i]);
        else if (arg == "--only" && i + 1 < argc) only = argv[++i];
        else if (arg == "--dir" && i + 1 < argc) kept = argv[++i];
        else sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {100000, 1000000};

    char pattern[] = "/tmp/hollowmere-engine-XXXXXX";
    if (kept.empty() && !mkdtemp(pattern)) return 1;
    const std::string folder = kept.empty() ? std::string(pattern) : kept;
    std::filesystem::create_directories(folder);
    for (const int n : sizes) {
        const int runs = runsOverride > 0 ? runsOverride : (n > 200000 ? 3 : 5);
        const std::string household = folder + "/household-" + std::to_string(n) + ".xqd";
        const std::string distinct = folder + "/distinct-" + std::to_string(n) + ".xqd";
        const std::u16string h(household.begin(), household.end());
        const std::u16string d(distinct.begin(), distinct.end());
        auto made = Clock::now();
        if (!std::filesystem::exists(household)) Generate(h, n, {});
        HouseholdOptions all;
        all.distinctDescriptions = true;
        if (!std::filesystem::exists(distinct)) Generate(d, n, all);
        std::printf("%d transactions ready in %.1f s (%s)\n", n, MsSince(made) / 1000, LoadAverage().c_str());
        std::fflush(stdout);
        if (Wanted("first")) FirstView(n, h, runs);
        if (Wanted("queries")) Queries(n, h, runs);
        if (Wanted("editor")) Editor(n, h, runs);
        if (Wanted("suggestions")) {
            Suggestions(n, h, "household", runs);
            Suggestions(n, d, "all descriptions differ", runs);
        }
        if (Wanted("upkeep")) {
            Upkeep(n, h, "household", runs);
            Upkeep(n, d, "all descriptions differ", runs);
        }
        if (Wanted("budgets")) Budgets(n, h, runs);
        if (Wanted("changes")) Changes(n, h, runs);
        std::printf("%d transactions measured (%s)\n", n, LoadAverage().c_str());
        std::fflush(stdout);
    }
    std::error_code ec;
    if (kept.empty()) std::filesystem::remove_all(folder, ec);

    std::printf("\n%-58s", "best / median");
    for (int n : sizes) std::printf(" %17d", n);
    std::printf("  %s\n", "target (100k / 1M)");
    for (const Row& r : table) {
        std::printf("%-58s", r.name.c_str());
        for (int n : sizes) {
            const auto it = r.bySize.find(n);
            std::printf(" %s", Format(it == r.bySize.end() ? Figure{} : it->second, r.decimals).c_str());
        }
        std::printf("  %s\n", r.target.c_str());
    }
    std::printf("(%s)\n", LoadAverage().c_str());
    return 0;
}
