// Opens a small database file whose daily schedules start on 1 January 1900 and were never
// processed: the due pass of the open may enter only a bounded part of that backlog. Prints the
// file's size, the time the open took, its status, the transactions it entered and the peak memory
// of the process. Run once per figure (the peak is the process's).
// Usage: bench_backlog [schedules=100] [folder=/tmp]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/Account.h"
#include "model/ByteStreams.h"
#include "model/ScheduledTransaction.h"
#include "store/DataBase.h"
#include "store/file/Compression.h"
#include "store/file/DatabaseFileRecord.h"

using namespace vemar;

namespace {

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A database file holding one account and the schedules, written as a file of this program is.
std::vector<uint8_t> BacklogFile(int schedules)
{
    TVemarDB store;
    auto account = std::make_unique<TAccount>();
    account->name = u"Cash";
    const uint64_t cash = store.AddEntry(std::move(account), 0, 1);
    for (int i = 0; i < schedules; ++i) {
        auto s = std::make_unique<TScheduledTransaction>();
        s->schedule.kind = ScheduleRecord::kEveryNDays;
        s->schedule.stepOrDay = 1;
        s->schedule.start = ADate::Encode(1900, 0, 1);
        s->fromAccountId = cash;
        s->amountOut = 1 + i;
        s->description = u"Daily since 1900 #" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        s->comment = u"never processed";
        store.AddEntry(std::move(s), 0, 1);
    }
    OutputStream entries;
    entries.CreateMemory();
    store.SaveEntries(entries);
    FileHeaderRecord record = FileHeaderRecord::Default();
    record.databaseId = 77;
    const auto head = EncodeDatabaseHead(EncodeHeaderRecord(record), {});
    MemoryFile file;
    file.bytes.assign(head.begin(), head.end());
    const std::vector<uint8_t> plain = entries.TakeBytes();
    DeflateAll(plain.data(), plain.size(), file);
    return file.bytes;
}

} // namespace

int main(int argc, char** argv)
{
    const int schedules = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string folder = argc > 2 ? argv[2] : "/tmp";
    const std::string path = folder + "/backlog-" + std::to_string(getpid()) + ".xqd";
    {
        const std::vector<uint8_t> bytes = BacklogFile(schedules);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return 1;
        std::fclose(f);
        std::printf("schedules %d, file %zu bytes, peak before opening %.1f MB\n", schedules, bytes.size(),
                    PeakKilobytes() / 1024.0);
    }
    TDataBase db;
    const auto start = std::chrono::steady_clock::now();
    const int status = db.OpenDataBase(std::u16string(path.begin(), path.end()));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("open: %.3f s, status %d, %zu transactions entered, occurrences held back: %s, peak %.1f MB\n",
                seconds, status, db.GetTable(tblTransactions).size(), db.OccurrencesHeldBack() ? "yes" : "no",
                PeakKilobytes() / 1024.0);
    db.CloseDataBase(true);
    std::remove(path.c_str());
    return status == dbOk || status == dbOccurrencesHeldBack ? 0 : 1;
}
