// Prints how long opening, saving with merge and saving a copy take for realistic databases, and
// the peak memory of each. Usage: store_bench [transactions...] (default 100000 1000000).
// Each size is generated once into a temporary folder (the household of bench/support); the timed
// steps run in a child process of their own, so that its peak memory is that of the steps alone.
// Build in a release tree. What the user waits for until the first window shows is engine_bench's.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/Transaction.h"
#include "bench/support/Household.h"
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
            bench::GenerateHousehold(db, path, n);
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
