// Times import and export on generated households (bench/support): reading 10 MB files of each
// format (and a CSV whose first cell opens a quote that never closes), with the peak memory the
// reading adds; converting 100,000 CSV rows against the household and marking their duplicates;
// adding them in one undo step and undoing it; marking 10,000 rows against the whole household;
// exporting a year of every account to CSV and the busiest account's history to QIF. The files are
// written from the household first. Prints best and median of runs (reading: one run each in a
// process of its own, so that its peak is its own).
//
//   interchange_bench [transactions ...]     (default: 100000 1000000)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "interchange/CsvExport.h"
#include "interchange/CsvFormat.h"
#include "interchange/DuplicateMarking.h"
#include "interchange/ImportConversion.h"
#include "interchange/ImportStep.h"
#include "interchange/ListPaths.h"
#include "interchange/OfxReader.h"
#include "interchange/QifFormat.h"
#include "interchange/TextCodec.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "store/queries/QueryTypes.h"

using namespace vemar;
using namespace ExportUtils;

namespace {

// Ten MiB, 10,485,760. WriteFiles and OfxOf compare it with the length of a UTF-16 string, so the
// size on disk can differ once the text is encoded.
constexpr size_t kFileBytes = size_t{10} << 20;

using bench::Kilobytes;
using bench::Wide;

void Print(const char* name, const std::vector<double>& runs, const std::string& extra);

// One read in this process (started afresh for it): prints its time, the memory it added at its
// peak (MB) and how many records it gave.
int ReadOnce(const std::string& kind, const std::string& path)
{
    // Writing 5 here makes Linux reset VmHWM to the current resident size; without it the peak of
    // starting the program could hide that of the read. The unnamed stream is destroyed at the end
    // of the statement, so the write has happened before the next line takes the base.
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts from what the process holds now
    const double base = Kilobytes("VmRSS:");
    size_t records = 0;
    const double ms = bench::TimeMs([&] {
        if (kind == "ofx") {
            records = ReadOfxFile(Wide(path), ieAuto).Records.size();
        } else if (kind == "csv") {
            const CsvReadResult r = ReadCsvFile(Wide(path), u';', ieAuto);
            records = r.ok ? r.table.RowCount() : 0;
        } else {
            // Date format and decimal point must match what WriteFiles puts into the QIF file,
            // which asks for MM/dd/yyyy in its export request.
            records = ReadQifFile(Wide(path), u"MM/dd/yyyy", u'.', ieAuto).Records.size();
        }
    });
    // MeasureRead scans these three fields in this order, so the two format strings change
    // together and nothing else may be printed to stdout before them. The /proc figures are in kB,
    // hence the division: 30,720 kB above the base prints as 30 MB.
    std::printf("%f %f %zu\n", ms, (Kilobytes("VmHWM:") - base) / 1024.0, records);
    return 0;
}

// Runs ReadOnce in a new run of this program, so that neither the household nor what earlier reads
// left counts in its figures.
void MeasureRead(const char* name, size_t bytes, const std::string& kind, const std::string& path)
{
    std::vector<double> times;
    double added = 0;
    double records = 0;
    for (int run = 0; run < 3; ++run) {
        // The link is resolved here because popen runs the command through a shell, where
        // /proc/self would mean another process. The three arguments are the form main recognises
        // as a single read.
        const std::string command =
            std::filesystem::read_symlink("/proc/self/exe").string() + " --read " + kind + " " + path;
        FILE* child = popen(command.c_str(), "r");
        double ms = 0, mb = 0;
        size_t count = 0;
        const bool read = child != nullptr && std::fscanf(child, "%lf %lf %zu", &ms, &mb, &count) == 3;
        if (child != nullptr) pclose(child);
        if (!read) {
            std::printf("%-52s failed\n", name);
            return;
        }
        times.push_back(ms);
        added = std::max(added, mb);
        records = static_cast<double>(count);
    }
    char extra[160];
    std::snprintf(extra, sizeof extra, "%7.1f MB added (%.1f x the file)  %s", added, added / (bytes / 1048576.0),
                  bench::Counted(static_cast<size_t>(records), "records").c_str());
    Print(name, times, extra);
}

void Print(const char* name, const std::vector<double>& runs, const std::string& extra)
{
    std::printf("%-52s %s ms  %s\n", name, bench::Format(bench::Summarise(runs), 1).c_str(), extra.c_str());
}

// Returns the size on disk rather than the text's length, since the encoding decides how many
// bytes a character takes.
size_t WriteText(const std::string& path, std::u16string_view text, int encoding = eeUtf8)
{
    std::u16string message;
    WriteTextFile(Wide(path), text, encoding, message);
    return std::filesystem::file_size(path);
}

// One list drives both directions: CsvExportText and BuildCsvExport are given the columns in this
// order, and Types hands the same order to CsvRowsToImportInfos, so a column added or moved here
// stays matched on import.
const std::vector<CsvColumn> kColumns = {{ctDate, u"Date"},         {ctName, u"Name"},   {ctAmount, u"Amount"},
                                         {ctCategory, u"Category"}, {ctPayee, u"Payee"}, {ctTags, u"Tags"},
                                         {ctAccount, u"Account"},   {ctStatus, u"Status"}, {ctComment, u"Comment"}};

std::vector<int32_t> Types()
{
    std::vector<int32_t> types;
    for (const CsvColumn& c : kColumns) types.push_back(c.Type);
    return types;
}

// An account of 0 means no account filter, with the main currency passed to the query; otherwise
// that account's own currency is passed. Rows whose occurrence is not 0 are dropped afterwards.
std::vector<TTransaction> Transactions(TDataBase& db, ADate first, ADate last, uint64_t account)
{
    TTransactionQuery q;
    q.PeriodStart = first;
    q.PeriodEnd = last;
    if (account != 0) q.AccountIds = {account};
    std::vector<TTransaction> out;
    db.QueryTransactions(out, account != 0 ? db.GetAccountCurrency(account) : db.GetViewState().mainCurrencyId, q);
    std::erase_if(out, [](const TTransaction& t) { return t.occurrence != 0; });
    return out;
}

// Cycles through the list until the text has the wanted length, then closes the open tags, so the
// result runs a little over. The list must not be empty, as its size is a divisor. With oneLine
// the header keeps its line breaks but none are added after it, so a value ends where the next tag
// starts.
std::u16string OfxOf(const std::vector<TTransaction>& list, bool oneLine, size_t bytes)
{
    const std::u16string br = oneLine ? u"" : u"\r\n";
    std::u16string text = u"OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX>" + br +
                          u"<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR" + br +
                          u"<BANKACCTFROM><BANKID>1<ACCTID>12345<ACCTTYPE>CHECKING</BANKACCTFROM>" + br +
                          u"<BANKTRANLIST><DTSTART>20000101<DTEND>20991231" + br;
    // The index also serves as FITID, so a transaction used again gets a new id: with 3 rows, i =
    // 4 takes row 1 again but writes id 4.
    for (size_t i = 0; text.size() < bytes; ++i) {
        const TTransaction& t = list[i % list.size()];
        // ADate counts months from 0, so March comes as 2 and is written as 03.
        const int y = ADate::Year(t.date), m = ADate::Month(t.date) + 1, d = ADate::Day(t.date);
        char date[48];
        std::snprintf(date, sizeof date, "%04d%02d%02d", y, m, d);
        char amount[32];
        // A row with a target account becomes a positive credit, transfers included, and a row
        // without one a negative debit: amountOut 12.5 is written as -12.50.
        std::snprintf(amount, sizeof amount, "%.2f", t.toAccountId != 0 ? t.amountIn : -t.amountOut);
        text += u"<STMTTRN>" + br + u"<TRNTYPE>" + (t.toAccountId != 0 ? u"CREDIT" : u"DEBIT") + br + u"<DTPOSTED>" +
                Wide(date) + u"120000.000[-5:EST]" + br + u"<TRNAMT>" + Wide(amount) + br + u"<FITID>" +
                Wide(std::to_string(i)) + br + u"<NAME>" + t.description + u" &amp; Co" + br + u"<MEMO>" + t.comment +
                br + u"</STMTTRN>" + br;
    }
    text += u"</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>" + br;
    return text;
}

struct Files {
    std::string csv, strayCsv, qif, ofxOneLine, ofxLines, importCsv;
    size_t csvBytes = 0, strayBytes = 0, qifBytes = 0, ofxOneBytes = 0, ofxLinesBytes = 0;
};

// Needs at least one transaction in the last year and at least one account: the loops below repeat
// what was exported until the text is long enough, and an empty body would never get there.
Files WriteFiles(TDataBase& db, const std::string& folder)
{
    Files f;
    const ADate today = ADate::Today();
    const std::vector<TTransaction> year = Transactions(db, today - 365, today, 0);

    // A 10 MB CSV: the year's export, its rows repeated.
    std::u16string csv = CsvExportText(db, {}, db.GetViewState().mainCurrencyId, year, kColumns, u"dd.MM.yyyy", u',', u';');
    // Saved before the rows are repeated, so that it holds the year's export once; Run imports
    // this file.
    f.importCsv = folder + "/year.csv";
    WriteText(f.importCsv, csv);
    // The header row ends at the first line break, whose 2 characters are skipped too, so a header
    // of 70 characters puts the body at 72. Repeating the whole text instead would put header rows
    // among the data.
    const size_t header = csv.find(u"\r\n") + 2;
    const std::u16string body = csv.substr(header);
    while (csv.size() < kFileBytes) csv += body;
    f.csv = folder + "/ten.csv";
    f.csvBytes = WriteText(f.csv, csv);
    // The stray quote in a file without other quotes: its cell would run to the end.
    std::vector<CsvColumn> plain = kColumns;
    std::erase_if(plain, [](const CsvColumn& c) { return c.Type == ctTags; });
    std::u16string unquoted = CsvExportText(db, {}, db.GetViewState().mainCurrencyId, year, plain, u"dd.MM.yyyy", u',', u';');
    const std::u16string plainBody = unquoted.substr(unquoted.find(u"\r\n") + 2);
    while (unquoted.size() < kFileBytes) unquoted += plainBody;
    f.strayCsv = folder + "/stray.csv";
    f.strayBytes = WriteText(f.strayCsv, u"\"" + unquoted);

    // A 10 MB QIF: every account's whole history, one account block each, repeated.
    std::vector<TAccount> accounts;
    db.GetAccounts(accounts, true);
    std::u16string qif;
    // The outer loop starts the accounts over when one pass is too short; the break stops within a
    // pass. Both checks come after a whole account block, so the text does not end in the middle
    // of one.
    while (qif.size() < kFileBytes) {
        for (const TAccount& a : accounts) {
            QifExportRequest request;
            request.AccountId = a.GetId();
            request.First = today - 3650;
            request.Last = today;
            request.DateFormat = u"MM/dd/yyyy";
            qif += u"!Account\r\nN" + a.name + u"\r\nTBank\r\n^\r\n" + BuildQifExport(db, request);
            if (qif.size() >= kFileBytes) break;
        }
    }
    f.qif = folder + "/ten.qif";
    f.qifBytes = WriteText(f.qif, qif);

    f.ofxOneLine = folder + "/one-line.ofx";
    f.ofxOneBytes = WriteText(f.ofxOneLine, OfxOf(year, true, kFileBytes), eeAnsi);
    f.ofxLines = folder + "/lines.ofx";
    f.ofxLinesBytes = WriteText(f.ofxLines, OfxOf(year, false, kFileBytes), eeAnsi);
    return f;
}

void Reading(const Files& f)
{
    MeasureRead("read OFX, 10 MB on one line", f.ofxOneBytes, "ofx", f.ofxOneLine);
    MeasureRead("read OFX, 10 MB in lines", f.ofxLinesBytes, "ofx", f.ofxLines);
    MeasureRead("read CSV, 10 MB", f.csvBytes, "csv", f.csv);
    MeasureRead("read CSV, 10 MB, a quote at its top never closed", f.strayBytes, "csv", f.strayCsv);
    MeasureRead("read QIF, 10 MB", f.qifBytes, "qif", f.qif);
}

void Run(int transactions, const std::string& folder, bool readFiles)
{
    const std::u16string path = Wide(folder + "/household.xqd");
    {
        TDataBase maker;
        const auto start = bench::Clock::now();
        bench::GenerateHousehold(maker, path, transactions);
        std::printf("\n%d transactions (generated in %.0f ms)\n", transactions, bench::MsSince(start));
    }
    TDataBase db;
    db.OpenDataBase(path);
    db.EnsureTransactionIndex();
    const bench::HouseholdIds ids = bench::FindHousehold(db);
    const Files files = WriteFiles(db, folder);
    if (readFiles) Reading(files);

    // From OK to the preview's rows: read, rows into records, records into transactions, duplicates.
    std::vector<TAccount> accounts;
    db.GetAccountsWithBalances(accounts, false, false, ADate::Today());
    const TAccountNames names(accounts);
    ImportRows rows;
    std::vector<double> convert, mark, read;
    // Each pass makes its own table and rows, so marking starts from fresh rows. Those of the last
    // pass go on to the add step.
    for (int i = 0; i < 3; ++i) {
        CsvReadResult table;
        read.push_back(bench::TimeMs([&] { table = ReadCsvFile(Wide(files.importCsv), u';', ieAuto); }));
        convert.push_back(bench::TimeMs([&] {
            const ImportFile records = CsvRowsToImportInfos(table.table, Types(), 2, u"dd.MM.yyyy", u',');
            TListResolver lists(db);
            rows = ConvertCsvRecords(db, records, names, ids.anyAccount, lists);
        }));
        mark.push_back(bench::TimeMs([&] { MarkDuplicates(db, rows.Transactions, &rows.Problems); }));
    }
    Print("CSV import: read the year's export", read, bench::Counted(rows.Transactions.size(), "rows"));
    Print("CSV import: rows converted (lists through one index)", convert, "");
    Print("CSV import: duplicates marked (every row stored)", mark, bench::Counted(rows.DuplicateRows(), "found"));

    // Adding them all in one step, and its Undo.
    for (size_t i = 0; i < rows.Transactions.size(); ++i) rows.Transactions.SetMark(i, 1);
    std::vector<double> add, undo;
    for (int i = 0; i < 3; ++i) {
        ImportCounts counts;
        add.push_back(bench::TimeMs([&] {
            TImportStep step(db);
            counts = step.Commit(rows.Transactions);
        }));
        // Taking the step back after each run lets the next one add to the same household, and
        // keeps the added copies out of the duplicate search further down.
        undo.push_back(bench::TimeMs([&] { db.Undo(); }));
        if (i == 0) std::printf("%-52s %zu stored\n", "(added)", counts.Stored);
    }
    Print("import: add the rows in one undo step", add, bench::Counted(rows.Transactions.size(), "rows"));
    Print("import: undo that step", undo, "");

    // 10,000 rows against the whole household: rows of the busiest account over its history.
    std::vector<TTransaction> busy = Transactions(db, ADate::Today() - 3650, ADate::Today(), ids.busyAccount);
    std::vector<TTransaction> tenThousand;
    // Takes evenly spaced rows: 35,000 give a stride of 3, and the cap ends the loop after 10,000,
    // at row 29,997. With fewer than 10,000 the quotient is 0, so max keeps the stride at 1 and
    // the loop moving; the sample is then all of them.
    for (size_t i = 0; i < busy.size() && tenThousand.size() < 10000; i += std::max<size_t>(1, busy.size() / 10000)) {
        TTransaction t = busy[i];
        t.importMark = 1;
        // The size is that before the row is added, so the second, fourth and so on are changed:
        // an amount of 20 becomes 20.5.
        if (tenThousand.size() % 2 == 1) t.amountOut += 0.5; // half of them new
        tenThousand.push_back(std::move(t));
    }
    std::vector<double> tenK;
    size_t found = 0;
    for (int i = 0; i < 5; ++i) {
        // A fresh copy, made outside the timing, keeps the marks set by one run from reaching the
        // next.
        std::vector<TTransaction> copy = tenThousand;
        tenK.push_back(bench::TimeMs([&] { found = MarkDuplicates(db, copy); }));
    }
    Print("duplicates: 10,000 rows of the busiest account", tenK, bench::Counted(found, "found"));

    // Exports.
    std::vector<double> csvRuns, csvTextRuns, csvWriteRuns, qifRuns;
    size_t csvRows = 0, qifRows = 0;
    for (int i = 0; i < 5; ++i) {
        double built = 0;
        // Timers are nested: this one spans building and writing, the two inside it take the
        // parts. Best and median are found for each list by itself, so the printed parts need not
        // add up to the whole.
        csvRuns.push_back(bench::TimeMs([&] {
            CsvExportRequest request;
            request.First = ADate::Today() - 365;
            request.Last = ADate::Today();
            request.Columns = kColumns;
            std::u16string text;
            built = bench::TimeMs([&] { text = BuildCsvExport(db, request, &csvRows); });
            csvWriteRuns.push_back(bench::TimeMs([&] {
                std::u16string message;
                WriteTextFile(Wide(folder + "/export.csv"), text, eeUtf8, message);
            }));
        }));
        csvTextRuns.push_back(built);
        qifRuns.push_back(bench::TimeMs([&] {
            QifExportRequest request;
            request.AccountId = ids.busyAccount;
            request.First = ADate::Today() - 3700;
            request.Last = ADate::Today();
            request.Categories = true;
            const std::u16string text = BuildQifExport(db, request, &qifRows);
            std::u16string message;
            WriteTextFile(Wide(folder + "/export.qif"), text, eeAnsi, message);
        }));
    }
    Print("export: a year of every account to CSV", csvRuns, bench::Counted(csvRows, "rows"));
    Print("  of which the text", csvTextRuns, "");
    Print("  of which writing it safely (UTF-8, synced)", csvWriteRuns, "");
    Print("export: the busiest account's history to QIF", qifRuns, bench::Counted(qifRows, "rows"));
    db.CloseDataBase(true);
}

} // namespace

int main(int argc, char** argv)
{
    // Checked first, so that a child started by MeasureRead neither generates a household nor
    // removes the folder its parent is still using.
    if (argc == 4 && std::string(argv[1]) == "--read") return ReadOnce(argv[2], argv[3]);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {100000, 1000000};
    const std::string folder = (std::filesystem::temp_directory_path() / "hollowmere-interchange-bench").string();
    std::filesystem::create_directories(folder);
    std::printf("Import and export (%s)\n", bench::LoadAverage().c_str());
    bool first = true;
    for (int size : sizes) {
        Run(size, folder, first);
        first = false;
    }
    if (std::getenv("INTERCHANGE_BENCH_KEEP") == nullptr) std::filesystem::remove_all(folder);
    return 0;
}
