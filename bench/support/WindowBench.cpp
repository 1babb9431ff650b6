/*
 * Sets up the process for a window bench and hands each size to the caller's run function, which
 * can call OpenHousehold for data and PrintFigure for results. All sizes share one temporary
 * folder, so a later household replaces the earlier file.
 */
#include "bench/support/WindowBench.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "bench/support/BenchSupport.h"
#include "foundation/SettingsStorage.h"
#include "model/HeapMemory.h"
#include "store/DataBase.h"

namespace bench {

int RunWindowBench(int argc, char** argv, const char* title, const std::vector<int>& defaultSizes,
                   const std::function<void(int size, const QString& folder)>& run)
{
    // Must come before QApplication, which picks its platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vemar::RetainFreedMemory(); // as the program does
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Settings::CreateSettings(dir.filePath(QStringLiteral("bench.ini")));
    std::vector<int> sizes;
    // QApplication has already taken the options it knows out of argv. Text that is not a number
    // becomes size 0.
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = defaultSizes;
    std::printf("%s (%s)\n", title, LoadAverage().c_str());
    for (int n : sizes)
        run(n, dir.path());
    Settings::FreeSettings();
    return 0;
}

HouseholdIds OpenHousehold(vemar::TDataBase& db, int transactions, const QString& folder)
{
    const std::u16string path = (folder + QStringLiteral("/household.xqd")).toStdU16String();
    {
        // The maker is gone before db opens the file, so db starts with nothing left over from
        // generating.
        vemar::TDataBase maker;
        const auto start = Clock::now();
        GenerateHousehold(maker, path, transactions);
        std::printf("\n%d transactions (generated in %.0f ms)\n", transactions, MsSince(start));
    }
    db.OpenDataBase(path);
    db.EnsureTransactionIndex();
    return FindHousehold(db);
}

void PrintFigure(const char* name, const std::vector<double>& runs, const std::string& extra)
{
    std::printf("%-52s %s ms  %s\n", name, Format(Summarise(runs), 1).c_str(), extra.c_str());
}

} // namespace bench
