// Times the Events and Scheduler sections on a generated household (bench/support) of 100k
// transactions to which 150 more scheduled transactions (200 in all), 100 scheduled events and 5,000
// events over three years are added: the Events section's refresh of this month (tasks and events
// apart, by category), and the Scheduler's refresh of its transactions list and of its events list.
// Runs offscreen; prints best and median of runs.
//
//   planning_bench [transactions]     (default: 100000)
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/Event.h"
#include "model/ScheduledTransaction.h"
#include "platform/rowtree/RowTreeView.h"
#include "store/DataBase.h"
#include "ui/planning/EventsFilterFrame.h"
#include "ui/planning/EventsFrame.h"
#include "ui/planning/EventsViewFrame.h"
#include "ui/planning/SchedulerFiltersFrame.h"
#include "ui/planning/SchedulerViewFrame.h"
#include "ui/transactions/TransactionsFrame.h"

using namespace vemar;

namespace {

void Settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

size_t CountRows(const platform::TRowNode& node)
{
    size_t n = 0;
    for (const platform::TRowNode* child : node.Children()) n += 1 + CountRows(*child);
    return n;
}

void Print(const char* name, const std::vector<double>& runs, const std::string& extra = {})
{
    std::printf("%-56s %s ms  %s\n", name, bench::Format(bench::Summarise(runs), 1).c_str(), extra.c_str());
}

// 150 scheduled transactions, 100 scheduled events and 5,000 events, classified in ten event
// categories, spread over the year before and the two years after today.
void AddPlans(TDataBase& db)
{
    std::vector<TAccount> accounts;
    db.GetAccounts(accounts, false);
    std::vector<uint64_t> categories;
    for (int i = 0; i < 10; ++i) {
        auto c = std::make_unique<TCategory>();
        c->name = u"Events " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        c->parentId = 10;
        categories.push_back(db.AddEntry(std::move(c), 0, CurrentTimestamp()));
    }
    const ADate today = ADate::Today();
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 150; ++i) {
        TScheduledTransaction s;
        s.fromAccountId = accounts[next(static_cast<uint32_t>(accounts.size()))].GetId();
        s.amountOut = 10 + next(500);
        s.description = u"Plan " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        s.schedule.kind = ScheduleRecord::kMonthly;
        s.schedule.stepOrDay = static_cast<uint16_t>(1 + next(28));
        s.schedule.start = today + static_cast<int32_t>(next(60));
        s.schedule.noEntries = i % 3 == 0 ? 1 : 0;
        db.AddScheduledTransaction(s);
    }
    for (int i = 0; i < 100; ++i) {
        TScheduledEvent s;
        s.name = u"Routine " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        s.task = i % 2;
        s.tagged.categoryId = categories[next(10)];
        s.schedule.kind = i % 2 == 0 ? ScheduleRecord::kWeekly : ScheduleRecord::kMonthly;
        s.schedule.weekdays = {1, 0, 1, 0, 0, 0, 0};
        s.schedule.stepOrDay = static_cast<uint16_t>(1 + next(28));
        s.schedule.start = today + 1 + static_cast<int32_t>(next(30));
        s.schedule.noEntries = 1;
        db.AddScheduledEvent(s);
    }
    for (int i = 0; i < 5000; ++i) {
        TEvent e;
        e.name = u"Event " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" " +
                 std::u16string(1, static_cast<char16_t>(u'A' + i % 17));
        e.comment = u"Note";
        e.date = e.secondDate = today - 365 + static_cast<int32_t>(next(3 * 365));
        e.task = i % 3 == 0 ? 0 : 1;
        e.status = static_cast<uint8_t>(next(3));
        e.priority = static_cast<uint8_t>(next(5));
        e.tagged.categoryId = categories[next(10)];
        db.AddEvent(e);
    }
    db.ClearUndoHistory();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Settings::CreateSettings(dir.filePath(QStringLiteral("bench.ini")));
    const int transactions = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::printf("Events and Scheduler sections (%s)\n", bench::LoadAverage().c_str());
    const std::u16string path = dir.filePath(QStringLiteral("household.xqd")).toStdU16String();
    {
        TDataBase maker;
        bench::GenerateHousehold(maker, path, transactions);
    }
    TDataBase db;
    db.OpenDataBase(path);
    db.EnsureTransactionIndex();
    AddPlans(db);
    std::printf("%d transactions, 200 scheduled transactions, 100 scheduled events, 5,000 events\n", transactions);
    const ADate today = ADate::Today();
    const ADate monthStart = ADate::Encode(ADate::Year(today), ADate::Month(today), 1);
    const ADate monthEnd = ADate::Encode(ADate::Year(today), ADate::Month(today) + 1, 0);

    {
        ui::TEventsViewFrame section(nullptr);
        section.resize(1400, 900);
        section.SetDatabase(&db);
        section.Init();
        section.Localize();
        section.show();
        db.GetViewState().periodStart = monthStart;
        db.GetViewState().periodEnd = monthEnd;
        section.Activate();
        Settle();
        std::vector<double> runs;
        for (int i = 0; i < 9; ++i) runs.push_back(bench::TimeMs([&] { section.RefreshData(); }));
        Print("Events section: this month, tasks/events, by category", runs,
              bench::Counted(CountRows(section.EventsFrame1->EventsTree->Tree().Root()), "rows"));
        section.Deinit();
    }
    {
        ui::TSchedulerViewFrame section(nullptr);
        section.resize(1400, 900);
        section.SetDatabase(&db);
        section.Init();
        section.show();
        section.Activate();
        Settle();
        std::vector<double> runs;
        for (int i = 0; i < 9; ++i) runs.push_back(bench::TimeMs([&] { section.RefreshData(); }));
        Print("Scheduler: scheduled transactions, by category", runs,
              bench::Counted(CountRows(section.TransactionsFrame1->TransactionsTreeView->Tree().Root()), "rows"));
        section.SchedulerFiltersFrame1->BtEvents->trigger();
        Settle();
        runs.clear();
        for (int i = 0; i < 9; ++i) runs.push_back(bench::TimeMs([&] { section.RefreshData(); }));
        Print("Scheduler: scheduled events, tasks/events, by category", runs,
              bench::Counted(CountRows(section.EventsFrame1->EventsTree->Tree().Root()), "rows"));
        section.Deinit();
    }
    Settings::FreeSettings();
    return 0;
}
