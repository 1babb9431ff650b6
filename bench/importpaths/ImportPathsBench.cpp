// Import files shaped to find the paths whose work could grow faster than the file: each shape is
// generated at a size and at twice (and four times) that size, then read (and converted where the
// conversion holds the path) in a process of its own. Prints the file's size, the time, the memory
// the import added at its peak, and how much each grew against the size before: a path that grows
// with its file shows about 2.0 for both.
//
//   importpaths_bench [scale] [shape] [largest]   (scale 1 by default: the smallest sizes below; a
//                                                  shape by the start of its name, "ofx", "qif: split",
//                                                  ...; largest: up to 4 times the smallest, or 2)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "interchange/CsvFormat.h"
#include "interchange/ImportConversion.h"
#include "interchange/ImportStep.h"
#include "interchange/ListPaths.h"
#include "interchange/OfxReader.h"
#include "interchange/QifFormat.h"
#include "interchange/TextCodec.h"
#include "model/Account.h"
#include "model/Currency.h"
#include "store/DataBase.h"

using namespace vemar;
using namespace ExportUtils;

namespace {

using bench::Kilobytes;
using bench::Wide;

const char* const kOfxHead = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX>\n";
const char* const kOfxRecord = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-1.00<FITID>1</STMTTRN>\n";

// One value of n "&" without ";", as a memo of the one transaction.
std::string Ampersands(size_t n)
{
    std::string s = kOfxHead;
    s += "<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD<BANKTRANLIST>\n";
    s += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-1.00<FITID>1<MEMO>";
    s.append(n, '&');
    s += "\n</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
    return s;
}

// n CURDEFs outside every response, then n / 6 statements with a transaction each.
std::string FileCurrencies(size_t n)
{
    std::string s = kOfxHead;
    for (size_t i = 0; i < n; ++i) s += i % 2 == 0 ? "<CURDEF>EUR\n" : "<CURDEF>USD\n";
    s += "<BANKMSGSRSV1>\n";
    for (size_t i = 0; i < n / 6; ++i) {
        s += "<STMTRS><BANKTRANLIST>";
        s += kOfxRecord;
        s += "</BANKTRANLIST></STMTRS>\n";
    }
    s += "</BANKMSGSRSV1></OFX>\n";
    return s;
}

// head, then piece(i) for each i below n, then tail.
std::string Repeated(std::string head, size_t n, const std::function<std::string(size_t)>& piece,
                     const char* tail = "")
{
    for (size_t i = 0; i < n; ++i) head += piece(i);
    return head + tail;
}

// n records whose categories share their last name under n parents.
std::string QifNamesakes(size_t n)
{
    return Repeated("!Type:Bank\n", n, [](size_t i) { return "D01/05/2024\nT-1.00\nLC" + std::to_string(i) + ":Same\n^\n"; });
}

// n account blocks of one record each.
std::string QifAccountBlocks(size_t n)
{
    return Repeated("", n, [](size_t i) {
        return "!Account\nNAccount " + std::to_string(i) + "\nTBank\n^\n!Type:Bank\nD01/05/2024\nT-1.00\n^\n";
    });
}

// One split of n parts under a memo of 2.5 n letters.
std::string QifSplitMemo(size_t n)
{
    std::string s = "!Type:Bank\nD01/05/2024\nT-" + std::to_string(n) + ".00\nM";
    s.append(n * 5 / 2, 'm');
    s += "\n";
    return Repeated(std::move(s), n, [](size_t) { return std::string("$-1\n"); }, "^\n");
}

// n rows whose tags share their last name under n parents.
std::string CsvNamesakes(size_t n)
{
    return Repeated("Date;Amount;Tags\n", n, [](size_t i) { return "05.01.2024;-1.00;T" + std::to_string(i) + ":Same\n"; });
}

// One row whose tags cell names n tags, each twice.
std::string CsvTagsInACell(size_t n)
{
    return Repeated("Date;Amount;Tags\n05.01.2024;-1.00;\"", n,
                    [n](size_t i) { return "T" + std::to_string(i % (n / 2)) + "\n"; }, "\"\n");
}

struct Shape {
    const char* name;
    const char* kind; // ofx, qif or csv
    size_t size;      // at scale 1
    std::function<std::string(size_t)> make;
};

// Reads the file in this process, a child of the bench, then converts its records: the time of
// each, the memory each added at its peak (MB) and the rows the conversion gave.
std::vector<double> Import(TDataBase& db, uint64_t account, const Shape& shape, const std::string& path)
{
    std::vector<TAccount> accounts;
    db.GetAccounts(accounts, false);
    const TAccountNames names(accounts);
    TImportStep step(db);
    TListResolver lists(db);
    const auto restartPeak = [] {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts from what the process holds now
        return Kilobytes("VmRSS:");
    };
    double base = restartPeak();
    ImportFile file;
    const double readMs = bench::TimeMs([&] {
        if (std::strcmp(shape.kind, "ofx") == 0) {
            file = ReadOfxFile(Wide(path), ieAuto);
        } else if (std::strcmp(shape.kind, "qif") == 0) {
            file = ReadQifFile(Wide(path), u"MM/dd/yyyy", u'.', ieAuto);
        } else {
            const CsvReadResult table = ReadCsvFile(Wide(path), u';', ieAuto);
            file = CsvRowsToImportInfos(table.table, {ctDate, ctAmount, ctTags}, 2, u"dd.MM.yyyy", u'.');
        }
    });
    const double readMb = (Kilobytes("VmHWM:") - base) / 1024.0;
    base = restartPeak();
    size_t rows = 0;
    const double convertMs = bench::TimeMs([&] {
        if (std::strcmp(shape.kind, "ofx") == 0) {
            OfxConversion options;
            options.Account = account;
            rows = ConvertOfxRecords(db, file, options, lists).Transactions.size();
        } else if (std::strcmp(shape.kind, "qif") == 0) {
            QifConversion options;
            options.Account = account;
            rows = ConvertQifRecords(db, file, names, options, lists).Transactions.size();
        } else {
            rows = ConvertCsvRecords(db, file, names, account, lists).Transactions.size();
        }
    });
    const double convertMb = (Kilobytes("VmHWM:") - base) / 1024.0;
    return {readMs, readMb, convertMs, convertMb, static_cast<double>(rows)};
}

} // namespace

int main(int argc, char** argv)
{
    const size_t scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const char* only = argc > 2 ? argv[2] : "";
    const size_t largest = argc > 3 && std::atoi(argv[3]) == 2 ? 2 : 4;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hollowmere-importpaths-bench";
    std::filesystem::create_directories(folder);
    const std::u16string database = Wide((folder / "import.xqd").string());
    TDataBase db;
    if (db.CreateDataBase(database) != 0 || db.OpenDataBase(database) != 0) {
        std::fprintf(stderr, "cannot make a database in %s\n", folder.c_str());
        return 1;
    }
    std::vector<TCurrency> currencies;
    db.GetCurrencies(currencies, true);
    auto checking = std::make_unique<TAccount>();
    checking->name = u"Checking";
    checking->currencyId = currencies.empty() ? 0 : currencies.front().GetId();
    db.BeginUndoStep(ukAdd);
    const uint64_t account = db.AddEntry(std::move(checking), 0, CurrentTimestamp());

    const Shape shapes[] = {
        {"ofx: a memo of n \"&\" without \";\"", "ofx", 100000, Ampersands},
        {"ofx: CURDEFs beside n / 6 statements", "ofx", 20000, FileCurrencies},
        {"qif: one category name under n parents", "qif", 20000, QifNamesakes},
        {"qif: account blocks of a record each", "qif", 20000, QifAccountBlocks},
        {"qif: split lines under a memo of 2.5 n", "qif", 10000, QifSplitMemo},
        {"csv: one tag name under n parents", "csv", 20000, CsvNamesakes},
        {"csv: n tags in one cell, each twice", "csv", 20000, CsvTagsInACell},
    };
    std::printf("Import paths against their file's size (%s)\n", bench::LoadAverage().c_str());
    std::printf("%-46s %8s | %8s %8s %6s %6s | %8s %8s %6s %6s\n", "shape (n)", "file KB", "read ms", "MB",
                "time x", "mem x", "conv. ms", "MB", "time x", "mem x");
    for (const Shape& shape : shapes) {
        if (std::strncmp(shape.name, only, std::strlen(only)) != 0) continue;
        std::vector<double> last;
        for (size_t times = 1; times <= largest; times *= 2) {
            const size_t n = shape.size * scale * times;
            const std::string path = (folder / (std::string("shape.") + shape.kind)).string();
            const std::string bytes = shape.make(n);
            std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            const std::vector<double> f = bench::InChild([&] { return Import(db, account, shape, path); });
            char label[96];
            std::snprintf(label, sizeof label, "%s (%zu)", shape.name, n);
            if (f.size() != 5) {
                std::printf("%-46s failed\n", label);
                break;
            }
            // Growth against the size before; memory below a megabyte counts as one.
            const auto growth = [&](size_t k, bool memory) {
                char text[16] = "";
                if (!last.empty())
                    std::snprintf(text, sizeof text, "%6.2f",
                                  memory ? std::max(f[k], 1.0) / std::max(last[k], 1.0) : f[k] / last[k]);
                return std::string(text);
            };
            std::printf("%-46s %8.0f | %8.1f %8.1f %6s %6s | %8.1f %8.1f %6s %6s  (%.0f rows)\n", label,
                        bytes.size() / 1024.0, f[0], f[1], growth(0, false).c_str(), growth(1, true).c_str(), f[2],
                        f[3], growth(2, false).c_str(), growth(3, true).c_str(), f[4]);
            last = f;
        }
    }
    db.CloseDataBase(true);
    std::filesystem::remove_all(folder);
    return 0;
}
