// Reads and converts import files of a few generated shapes (many "^", many "$", many "<STMTTRN>",
// CSV rows of "1", and real transactions of each format for comparison), each at a size and at twice
// that size, and prints for each: the records read, the rows converted, the time, and the memory the
// reading and the conversion added at their peak (also as a multiple of the file). Each file is read
// in a child process of its own, so that its peak is its own. A shape whose time or memory grows
// faster than its file shows it in the second line of its pair.
//
//     import_shapes_bench [megabytes]     (default 8: files of 8 MB and 16 MB)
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

enum class Kind { qif, ofx, csv };

struct Shape {
    const char* name;
    Kind kind;
    std::string head;  // written once
    std::string piece; // repeated up to the size
    std::string tail;  // written once
    std::vector<int32_t> types; // CSV
};

using bench::Kilobytes;
using bench::Wide;

size_t WriteShape(const Shape& shape, size_t bytes, const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << shape.head;
    size_t written = shape.head.size() + shape.tail.size();
    while (written + shape.piece.size() <= bytes) {
        out << shape.piece;
        written += shape.piece.size();
    }
    out << shape.tail;
    return written;
}

// In the child: reads and converts the file into the database's first account. Figures: records,
// rows, milliseconds, megabytes added at the peak.
std::vector<double> ReadAndConvert(const Shape& shape, const std::string& path, const std::string& database)
{
    TDataBase db;
    if (db.OpenDataBase(Wide(database)) != 0) return {};
    std::vector<TAccount> offered;
    db.GetAccounts(offered, true);
    if (offered.empty()) return {};
    const uint64_t account = offered.front().GetId();
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts from what the process holds now
    const double base = Kilobytes("VmRSS:");
    size_t records = 0, rows = 0;
    std::u16string refused;
    const double ms = bench::TimeMs([&] {
        TImportStep step(db);
        RunWithinMemory(
            [&] {
                TListResolver lists(db);
                ImportRows converted;
                if (shape.kind == Kind::csv) {
                    const CsvReadResult table = ReadCsvFile(Wide(path), u';', ieAuto);
                    const ImportFile file = CsvRowsToImportInfos(table.table, shape.types, 1, u"MM/dd/yyyy", u'.');
                    records = file.Records.size();
                    if (file.Ok) converted = ConvertCsvRecords(db, file, TAccountNames(offered), account, lists);
                } else if (shape.kind == Kind::qif) {
                    const ImportFile file = ReadQifFile(Wide(path), u"MM/dd/yyyy", u'.', ieAuto);
                    records = file.Records.size();
                    QifConversion qif;
                    qif.Account = account;
                    if (file.Ok) converted = ConvertQifRecords(db, file, TAccountNames(offered), qif, lists);
                } else {
                    const ImportFile file = ReadOfxFile(Wide(path), ieAuto);
                    records = file.Records.size();
                    OfxConversion ofx;
                    ofx.Account = account;
                    if (file.Ok) converted = ConvertOfxRecords(db, file, ofx, lists);
                }
                rows = converted.Transactions.size();
            },
            refused);
        step.Cancel();
    });
    const double added = (Kilobytes("VmHWM:") - base) / 1024.0;
    return {static_cast<double>(records), static_cast<double>(rows), ms, added, refused.empty() ? 0.0 : 1.0};
}

const std::string kOfxHead = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
                             "<STMTRS><CURDEF>USD<BANKACCTFROM><ACCTID>1</BANKACCTFROM>";

} // namespace

int main(int argc, char** argv)
{
    const size_t megabytes = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 8;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hollowmere-import-shapes";
    std::filesystem::create_directories(folder);
    const std::string database = (folder / "shapes.xqd").string();
    {
        TDataBase db;
        if (db.CreateDataBase(Wide(database)) != 0 || db.OpenDataBase(Wide(database)) != 0) {
            std::fprintf(stderr, "cannot make a database in %s\n", folder.c_str());
            return 1;
        }
        db.BeginUndoStep(ukAdd);
        auto a = std::make_unique<TAccount>();
        a->name = u"Checking";
        std::vector<TCurrency> currencies;
        db.GetCurrencies(currencies, true);
        if (!currencies.empty()) a->currencyId = currencies.front().GetId();
        db.AddEntry(std::move(a), 0, CurrentTimestamp());
        db.CloseDataBase(true);
    }
    const std::string ofxList = "<BANKTRANLIST>";
    const std::string ofxTail = "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
    const Shape shapes[] = {
        {"QIF: lone \"^\" lines", Kind::qif, "", "^\n", "", {}},
        {"QIF: \"$\" lines without amounts", Kind::qif, "!Type:Bank\n", "$\n", "", {}},
        {"QIF: memos of \"^\" and \"$\"", Kind::qif, "!Type:Bank\n",
         "D02/01/2026\nT-1\nM" + std::string(4000, '^') + std::string(4000, '$') + "\n^\n", "", {}},
        {"QIF: one split of \"$\" lines", Kind::qif, "!Type:Bank\nD02/01/2026\nT-1\n", "$-1\n", "^\n", {}},
        {"QIF: transactions", Kind::qif, "!Type:Bank\n", "D02/01/2026\nT-12.50\nPBakery\nMRolls\nLFood\n^\n", "", {}},
        {"OFX: empty transactions", Kind::ofx, kOfxHead + ofxList, "<STMTTRN></STMTTRN>", ofxTail, {}},
        {"OFX: \"<STMTTRN>\" outside the list", Kind::ofx, kOfxHead, "<STMTTRN>", ofxList + ofxTail, {}},
        {"OFX: transactions", Kind::ofx, kOfxHead + ofxList,
         "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260201<TRNAMT>-12.50<FITID>A1<NAME>Bakery</STMTTRN>\r\n", ofxTail, {}},
        {"CSV: \"1\" rows, no column typed", Kind::csv, "", "1\n", "", {ctNone}},
        {"CSV: \"1\" rows as amounts", Kind::csv, "", "1\n", "", {ctAmount}},
        {"CSV: transactions", Kind::csv, "", "02/01/2026;Bakery;-12.50;Food\n", "",
         {ctDate, ctName, ctAmount, ctCategory}},
    };
    std::printf("%-36s %8s %10s %10s %9s %10s %8s\n", "shape", "file MB", "records", "rows", "ms", "added MB",
                "x file");
    for (const Shape& shape : shapes) {
        for (size_t twice = 0; twice < 2; ++twice) {
            const std::string path = (folder / "shape.import").string();
            const size_t bytes = WriteShape(shape, (megabytes << 20) << twice, path);
            const std::vector<double> f = bench::InChild([&] { return ReadAndConvert(shape, path, database); });
            if (f.size() != 5) {
                std::printf("%-36s %8.1f  failed\n", shape.name, bytes / 1048576.0);
                continue;
            }
            std::printf("%-36s %8.1f %10.0f %10.0f %9.0f %10.1f %8.1f%s\n", shape.name, bytes / 1048576.0, f[0], f[1],
                        f[2], f[3], f[3] / (bytes / 1048576.0), f[4] != 0 ? "  refused: out of memory" : "");
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
