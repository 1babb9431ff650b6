// Times the typed queries on generated databases of 100k and 1M transactions (20 accounts in two
// currencies, 200 categories, a description each, 5% split parts, 50 schedules), each query on the
// transaction index and on a full pass over every transaction, and prints the figures.
//
//   bench_queries [--index-only] [transactions ...]     (default: 100000 1000000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <time.h>

#include "model/Account.h"
#include "model/Category.h"
#include "model/Clock.h"
#include "model/Currency.h"
#include "model/ScheduledTransaction.h"
#include "model/Transaction.h"
#include "store/entries/VemarDB.h"

using namespace vemar;

namespace {

// Set in main before the first Run. The query rows then show 0.0 as their full pass; the category
// delete at the end of Run does not look at it.
bool indexOnly = false; // --index-only: skip the full passes

constexpr int kAccounts = 20;
constexpr int kCategories = 200;
constexpr int kSchedules = 50;
constexpr int kYears = 10;

// Reads the process's peak resident memory, which Linux gives in kB: "VmHWM: 204800 kB" becomes
// 200. The offset 6 skips the label, and atof passes over the blanks and stops at the unit.
// Returns 0 when the file or the line is not there.
double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Counts the calling thread only; work done on other threads does not show in this figure.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Best of a few runs, in milliseconds; `cpu` gets the best processor time of the thread (on a
// busy machine the wall time also counts the waits for a processor).
double Time(const std::function<void()>& run, int repeats = 5, double* cpu = nullptr)
{
    double best = 1e30, bestCpu = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        // The best wall time and the best processor time are kept apart and may come from
        // different runs.
        bestCpu = std::min(bestCpu, ThreadCpuMs() - cpuStart);
    }
    if (cpu)
        *cpu = bestCpu;
    return best;
}

// The ids in the order of creation. Positions matter: the first 20 categories are the parents of
// the others, and Run picks its accounts and categories by index.
struct Generated {
    std::vector<uint64_t> accounts;
    std::vector<uint64_t> categories;
};

Generated Generate(TVemarDB& db, int transactions, ADate today)
{
    // The fixed seed repeats the same picks on each launch, while the dates move with today. All
    // picks share one generator, so an added or reordered pick changes everything generated after
    // it.
    std::mt19937 rng(42);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    Generated g;
    db.BeginUndoStep(ukImport);
    // The currencies get fixed ids, which the accounts and queries below rely on; the other
    // entries pass 0 and use the id that AddEntry returns.
    for (uint64_t c : {100000ull, 100001ull}) {
        auto cur = std::make_unique<TCurrency>();
        db.AddEntry(std::move(cur), c, CurrentTimestamp());
    }
    db.SetExRate(100001, 100000, 0.92);
    for (int i = 0; i < kAccounts; ++i) {
        auto a = std::make_unique<TAccount>();
        // Even accounts are in currency 100000, odd ones in 100001. The one-account queries use
        // accounts[3], so they ask in a currency that is not the account's own.
        a->currencyId = 100000 + i % 2;
        a->initialBalance = 1000.0 * i;
        a->name = u"Account " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        g.accounts.push_back(db.AddEntry(std::move(a), 0, CurrentTimestamp()));
    }
    for (int i = 0; i < kCategories; ++i) {
        auto c = std::make_unique<TCategory>();
        // Two levels: the first 20 hang under category 3, the other 180 under a random one of
        // those 20, so categories from index 20 on have no children.
        c->parentId = i < 20 ? 3 : g.categories[pick(20)];
        c->name = u"Category";
        g.categories.push_back(db.AddEntry(std::move(c), 0, CurrentTimestamp()));
    }
    const int days = kYears * 365;
    for (int i = 0; i < transactions; ++i) {
        auto t = std::make_unique<TTransaction>();
        // Kinds 0 to 6 only take money out (70%), 7 and 8 only bring it in (20%), and 9 fills both
        // sides (10%), with the accounts picked independently.
        const int kind = pick(10);
        t->fromAccountId = kind < 7 || kind == 9 ? g.accounts[pick(kAccounts)] : 0;
        t->toAccountId = kind >= 7 ? g.accounts[pick(kAccounts)] : 0;
        // Amounts run from 1.00 to 200.99, and a side without an account stays at 0.
        t->amountOut = t->fromAccountId ? 1 + pick(20000) / 100.0 : 0;
        t->amountIn = t->toAccountId ? 1 + pick(20000) / 100.0 : 0;
        // Spreads the transactions evenly over the 3650 days, with 0 to 2 days added so that they
        // do not arrive strictly in date order. Number 500,000 of a million falls 1825 days after
        // the start. The product passes 32 bits (3650 * 1,000,000), hence the cast before
        // multiplying.
        t->date = today - days + days * static_cast<int64_t>(i) / transactions + pick(3);
        t->status = static_cast<uint8_t>(pick(20) == 0 ? 0 : 1 + pick(2));
        t->tagged.categoryId = g.categories[pick(kCategories)];
        // About one in twenty is a split part. Three neighbours in a row share an id (i = 300,
        // 301, 302 give 101), so a split has at most three parts.
        t->splitId = pick(20) == 0 ? 1 + i / 3 : 0;
        t->description = u"Groceries";
        db.AddEntry(std::move(t), 0, CurrentTimestamp());
    }
    for (int i = 0; i < kSchedules; ++i) {
        auto s = std::make_unique<TScheduledTransaction>();
        s->schedule.kind = ScheduleRecord::kEveryNDays;
        s->schedule.start = today + 1 + pick(30);
        s->schedule.stepOrDay = static_cast<uint16_t>(7 + pick(60));
        s->fromAccountId = g.accounts[pick(kAccounts)];
        s->amountOut = 10;
        db.AddEntry(std::move(s), 0, CurrentTimestamp());
    }
    db.DiscardUndoStep();
    return g;
}

void Run(int transactions)
{
    TVemarDB db;
    const ADate today = ADate::Today();
    auto start = std::chrono::steady_clock::now();
    const Generated g = Generate(db, transactions, today);
    const std::chrono::duration<double, std::milli> made = std::chrono::steady_clock::now() - start;
    db.ClearUndoHistory();
    db.ClearJournal();

    // Built here, in a single timed run, so that the first query row does not carry the cost of
    // it.
    const double build = Time([&] {
        db.EnsureTransactionIndex();
    }, 1);
    std::printf("\n%d transactions (made in %.0f ms; index built in %.1f ms)\n", transactions, made.count(), build);
    std::printf("%-46s %12s %12s %12s\n", "query (best of runs, ms)", "index wall", "index cpu", "full pass");

    // Goes back 61 days from the first of this month, so the 30-day period queried is wholly in
    // the past. It need not start on a first: from 1 March in a common year it starts on 30
    // December.
    const ADate monthStart = ADate::Encode(ADate::Year(today), ADate::Month(today), 1) - 61;
    auto row = [&](const char* name, const std::function<void()>& run) {
        db.UseTransactionIndex(true);
        double cpu = 0;
        const double indexed = Time(run, 5, &cpu);
        db.UseTransactionIndex(false);
        // Full passes are slow, so they are repeated three times only up to 200,000 transactions
        // and run once above that.
        const double scanned = indexOnly ? 0.0 : Time(run, transactions > 200000 ? 1 : 3);
        // Every row leaves the index switched on, whichever way it was timed last.
        db.UseTransactionIndex(true);
        std::printf("%-46s %12.2f %12.2f %12.1f\n", name, indexed, cpu, scanned);
    };
    size_t rows = 0;
    row("one account, one month (with texts)", [&] {
        TTransactionQuery q;
        q.PeriodStart = monthStart;
        q.PeriodEnd = monthStart + 30;
        q.AccountIds = {g.accounts[3]};
        std::vector<TTransaction> out;
        const uint64_t currency = 100000;
        rows = static_cast<size_t>(db.QueryTransactions(out, currency, q));
    });
    std::printf("%-46s %12zu\n", "  (rows)", rows);
    row("all accounts, one month", [&] {
        TTransactionQuery q;
        q.PeriodStart = monthStart;
        q.PeriodEnd = monthStart + 30;
        std::vector<TTransaction> out;
        const uint64_t currency = 100000;
        db.QueryTransactions(out, currency, q);
    });
    row("accounts with balances", [&] {
        std::vector<TAccount> out;
        db.GetAccountsWithBalances(out, true, true, today + 30);
    });
    row("day balances over a year, all accounts", [&] {
        std::map<int32_t, TDayBalanceData> out;
        db.GetDayBalances({}, 100000, today - 365, today, out, true, true, true);
    });
    row("day balances over a year, one account", [&] {
        std::map<int32_t, TDayBalanceData> out;
        db.GetDayBalances({g.accounts[3]}, 100000, today - 365, today, out, true, true, true);
    });
    row("split parts", [&] {
        // The id lies in the middle of the data: for 100,000 transactions it is 16667, which only
        // numbers 49998 to 50000 can carry.
        std::vector<TTransaction> parts;
        db.GetSplitParts(1 + transactions / 6, parts, false);
    });

    // A category delete with repair of every reference (once each way, on its own category).
    db.UseTransactionIndex(true);
    // Comes after the queries because it changes the data. A delete cannot be repeated on the same
    // category, so each way runs once on its own one. Both indexes are past the first 20, so
    // neither category has children.
    db.BeginUndoStep(ukDelete);
    double deleteCpu = 0;
    const double deleteIndexed = Time([&] { db.DeleteCategory(g.categories[150], false); }, 1, &deleteCpu);
    db.UseTransactionIndex(false);
    const double deleteScanned = Time([&] { db.DeleteCategory(g.categories[151], false); }, 1);
    std::printf("%-46s %12.1f %12.1f %12.1f\n", "category delete with repair", deleteIndexed, deleteCpu,
                deleteScanned);
    // The peak belongs to the whole process and never falls, so a later size also reflects the
    // ones run before it.
    std::printf("peak memory so far: %.0f MB\n", PeakMegabytes());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    // The sizes are collected first and run afterwards, so --index-only holds for all of them
    // wherever it stands among the arguments.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--index-only")
            indexOnly = true;
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {100000, 1000000};
    for (int n : sizes)
        Run(n);
    return 0;
}
