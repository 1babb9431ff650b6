// Prints how long opening, saving with merge and saving a copy take for realistic databases, and
// the peak memory of each. Usage: store_bench [transactions...] (default 100000 1000000).
// Each size is generated once into a temporary folder; the timed steps run in a child process of
// their own, so that its peak memory is that of the steps alone. Build in a release tree.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/Account.h"
#include "model/Category.h"
#include "model/CurrencyTable.h"
#include "model/ScheduledTransaction.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "store/DataBase.h"

using namespace vemar;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

const char16_t* const kPayees[] = {u"Supermarket", u"Bakery", u"Pharmacy", u"Fuel station", u"Cinema",
                                   u"Restaurant", u"Bookshop", u"Hardware store", u"Online shop", u"Cafe"};

// About 20 accounts in two currencies, 200 categories, two texts per transaction, a third of them
// tagged, 5% of them parts of splits, 50 schedules.
void Generate(TDataBase& db, const std::u16string& path, int transactions)
{
    std::mt19937 rng(20261213);
    db.CreateDataBase(path);
    db.OpenDataBase(path);
    db.BeginUndoStep(ukImport);

    std::vector<uint64_t> accounts;
    for (int i = 0; i < 20; ++i) {
        auto a = std::make_unique<TAccount>();
        a->name = u"Account " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        a->currencyId = kFirstBuiltInCurrencyId + (i % 4 == 0 ? 1 : 0);
        a->initialBalance = 1000.0 * i;
        accounts.push_back(db.AddEntry(std::move(a), 0, CurrentTimestamp()));
    }
    std::vector<uint64_t> categories, tags;
    for (int i = 0; i < 200; ++i) {
        auto c = std::make_unique<TCategory>();
        c->name = u"Category " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                  std::u16string(1, static_cast<char16_t>(u'0' + i / 26));
        c->parentId = i < 20 ? (i < 4 ? 2 : 3) : categories[i % 20];
        categories.push_back(db.AddEntry(std::move(c), 0, CurrentTimestamp()));
    }
    for (int i = 0; i < 20; ++i) {
        auto c = std::make_unique<TCategory>();
        c->name = u"Tag " + std::u16string(1, static_cast<char16_t>(u'a' + i));
        c->parentId = 5;
        tags.push_back(db.AddEntry(std::move(c), 0, CurrentTimestamp()));
    }
    const ADate today = ADate::Today();
    for (int i = 0; i < 50; ++i) {
        TScheduledTransaction s;
        s.fromAccountId = accounts[i % 20];
        s.amountOut = 10 + i;
        s.description = u"Standing order";
        s.schedule.kind = ScheduleRecord::kMonthly;
        s.schedule.start = today + 10 + i;
        s.schedule.stepOrDay = 15;
        s.schedule.months.fill(1);
        db.AddScheduledTransaction(s);
    }
    uint64_t split = 0;
    for (int i = 0; i < transactions; ++i) {
        TTransaction t;
        t.fromAccountId = accounts[rng() % 20];
        if (rng() % 10 == 0) t.toAccountId = accounts[rng() % 20];
        t.amountOut = t.amountIn = (rng() % 100000) / 100.0;
        t.date = today - static_cast<int32_t>(rng() % 3650);
        t.status = rng() % 20 == 0 ? TTransaction::kUncleared : TTransaction::kCleared;
        t.tagged.categoryId = categories[rng() % 200];
        t.description = kPayees[rng() % 10];
        t.comment = u"Receipt " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u" of the week";
        if (i % 3 == 0) t.tags = {tags[rng() % 20], tags[rng() % 20]};
        if (i % 20 == 0) {
            if (i % 60 == 0) {
                TSplit s;
                s.accountId = t.fromAccountId;
                s.date = t.date;
                s.description = u"Split purchase";
                split = db.AddEntry(std::make_unique<TSplit>(s), 0, CurrentTimestamp());
            }
            t.splitId = split;
        }
        db.AddTransaction(t);
        if (i % 20000 == 0) {
            // Keep neither undo information nor the change journal of the generation.
            db.DiscardUndoStep();
            db.BeginUndoStep(ukImport);
            db.ClearJournal();
        }
    }
    db.DiscardUndoStep();
    db.ClearJournal();
    db.SaveDataBase(true);
    db.CloseDataBase(true);
}

// Another program adds the transaction to the file and saves it.
void ChangeInAnotherProcess(const std::u16string& path, const TTransaction& t)
{
    std::fflush(stdout);
    if (const pid_t child = fork(); child == 0) {
        TDataBase other;
        other.OpenDataBase(path);
        other.BeginUndoStep(ukAdd);
        other.AddTransaction(t);
        other.SaveDataBase(false);
        std::_Exit(0);
    } else {
        int status = 0;
        waitpid(child, &status, 0);
    }
}

void Measure(const std::u16string& path, int transactions)
{
    TDataBase db;
    auto start = Clock::now();
    const int open = db.OpenDataBase(path);
    const double openTime = Seconds(start);
    const long openPeak = PeakMegabytes();

    TTransaction t;
    t.description = u"One more";
    t.amountOut = 1;
    t.date = ADate::Today();
    db.BeginUndoStep(ukAdd);
    db.AddTransaction(t);
    // Its own file, unchanged since it was read: written without reading it again.
    start = Clock::now();
    const int ownSave = db.SaveDataBase(false);
    const double ownTime = Seconds(start);

    // Another copy (another process) changes the file; the next save reads and merges it first.
    ChangeInAnotherProcess(path, t);
    db.BeginUndoStep(ukAdd);
    db.AddTransaction(t);
    start = Clock::now();
    const int save = db.SaveDataBase(false);
    const double saveTime = Seconds(start);

    const std::u16string copy = path + u".copy";
    start = Clock::now();
    const int saveCopy = db.SaveDataBaseCopy(copy);
    const double copyTime = Seconds(start);
    std::error_code ec;
    std::filesystem::remove(FileSystemPath(copy), ec);

    const auto size = std::filesystem::file_size(FileSystemPath(path), ec);
    std::printf("%9d  %6.1f MB  open %6.3f s (%d)  save %6.3f s (%d)  save+merge %6.3f s (%d)  "
                "save copy %6.3f s (%d)  peak after open %5ld MB, overall %5ld MB\n",
                transactions, size / 1048576.0, openTime, open, ownTime, ownSave, saveTime, save, copyTime,
                saveCopy, openPeak, PeakMegabytes());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // store_bench --open FILE: only opens an existing file; --merge FILE: opens it, lets another
    // process change it, saves with the merge (for profiling; the file is changed).
    if (argc == 3 && (std::string(argv[1]) == "--open" || std::string(argv[1]) == "--merge")) {
        const std::string file = argv[2];
        const std::u16string path(file.begin(), file.end());
        TDataBase db;
        auto start = Clock::now();
        const int open = db.OpenDataBase(path);
        std::printf("open %.3f s (%d), peak %ld MB\n", Seconds(start), open, PeakMegabytes());
        if (std::string(argv[1]) == "--merge") {
            TTransaction t;
            t.description = u"One more";
            ChangeInAnotherProcess(path, t);
            db.BeginUndoStep(ukAdd);
            db.AddTransaction(t);
            start = Clock::now();
            const int save = db.SaveDataBase(false);
            std::printf("save+merge %.3f s (%d), peak %ld MB\n", Seconds(start), save, PeakMegabytes());
        }
        std::fflush(stdout);
        std::_Exit(0); // the store's memory goes with the process
    }
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {100000, 1000000};

    char pattern[] = "/tmp/hollowmere-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string folder = pattern;
    std::printf("transactions  file  timings (status)  peak memory\n");
    for (const int n : sizes) {
        const std::string file = folder + "/bench-" + std::to_string(n) + ".xqd";
        const std::u16string path(file.begin(), file.end());
        std::fflush(stdout);
        const auto generated = Clock::now();
        // Generation runs in a child too, so that every figure starts from a fresh process.
        if (const pid_t child = fork(); child == 0) {
            TDataBase db;
            Generate(db, path, n);
            std::_Exit(0);
        } else {
            int status = 0;
            waitpid(child, &status, 0);
        }
        std::printf("(generated %d transactions in %.1f s)\n", n, Seconds(generated));
        std::fflush(stdout);
        if (const pid_t child = fork(); child == 0) {
            Measure(path, n);
            std::_Exit(0);
        } else {
            int status = 0;
            waitpid(child, &status, 0);
        }
    }
    if (!std::getenv("HOLLOWMERE_BENCH_KEEP")) std::filesystem::remove_all(folder);
    else std::printf("kept %s\n", folder.c_str());
    return 0;
}
