// What the readers and conversions hold for large files of a few generated shapes: room taken as
// records are read, not by what the bytes of the file would allow; nothing for records that hold
// nothing; and for a file twice as long, no more than twice as much.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "interchange/CsvFormat.h"
#include "interchange/ImportConversion.h"
#include "interchange/ImportStep.h"
#include "interchange/ListPaths.h"
#include "interchange/OfxReader.h"
#include "interchange/QifFormat.h"
#include "interchange/TextCodec.h"
#include "tests/interchange/InterchangeFixture.h"
#include "tests/store/file/HeapUse.h"

using namespace ExportUtils;
using namespace interchange_test;

namespace {

enum class LargeFileKind { qif, ofx, csv };

std::string RepeatText(const std::string& piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

const std::string kLargeOfxHead = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
                                  "<STMTRS><CURDEF>USD<BANKACCTFROM><ACCTID>1</BANKACCTFROM>";
const std::string kLargeOfxTail = "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
const std::string kLargeOfxOne = "<STMTTRN><DTPOSTED>20260201<TRNAMT>-1<FITID>A</STMTTRN>";

std::string LargeOfx(const std::string& beforeList, const std::string& inList)
{
    return kLargeOfxHead + beforeList + "<BANKTRANLIST>" + inList + "</BANKTRANLIST>" + kLargeOfxTail;
}

class LargeImports : public DatabaseTest {
protected:
    // What the reader gives for the file, and the heap bytes its result holds while it lives.
    struct Read {
        ImportFile file;
        size_t held = 0;
    };
    Read ReadAs(LargeFileKind kind, const std::string& text, const std::vector<int32_t>& types = {})
    {
        const std::string path = dir.File("large.import");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        Read read;
        const size_t before = vemar::test::HeapBytesInUse();
        switch (kind) {
        case LargeFileKind::qif: read.file = ReadQifFile(U(path), u"MM/dd/yyyy", u'.', ieAuto); break;
        case LargeFileKind::ofx: read.file = ReadOfxFile(U(path), ieAuto); break;
        case LargeFileKind::csv: {
            // The table of cells, which the dialog keeps beside the records, holds a few bytes a
            // cell beyond its text.
            const CsvReadResult table = ReadCsvFile(U(path), u';', ieAuto);
            EXPECT_TRUE(table.ok) << A(table.message);
            read.file = CsvRowsToImportInfos(table.table, types, 1, u"MM/dd/yyyy", u'.');
            break;
        }
        }
        const size_t after = vemar::test::HeapBytesInUse();
        read.held = after > before ? after - before : 0;
        return read;
    }

    // The rows the preview would show for the file, converted into Checking, and the heap bytes
    // they hold (when asked).
    size_t ConvertedRows(LargeFileKind kind, const ImportFile& file, size_t* held = nullptr)
    {
        if (!file.Ok) return 0;
        TImportStep step(db);
        TListResolver lists(db);
        std::vector<vemar::TAccount> offered;
        db.GetAccounts(offered, true);
        const size_t before = vemar::test::HeapBytesInUse();
        ImportRows rows;
        if (kind == LargeFileKind::qif) {
            QifConversion qif;
            qif.Account = checking;
            rows = ConvertQifRecords(db, file, TAccountNames(offered), qif, lists);
        } else if (kind == LargeFileKind::ofx) {
            OfxConversion ofx;
            ofx.Account = checking;
            rows = ConvertOfxRecords(db, file, ofx, lists);
        } else {
            rows = ConvertCsvRecords(db, file, TAccountNames(offered), checking, lists);
        }
        const size_t after = vemar::test::HeapBytesInUse();
        if (held != nullptr) *held = after > before ? after - before : 0;
        step.Cancel();
        return rows.Transactions.size();
    }
};

// A "^", a "$" or a "<STMTTRN>" where it begins no record (in a memo, in character data, outside a
// statement's list) takes no room for one: a file of them is no reason to ask for memory it never
// fills.
TEST_F(LargeImports, RoomForRecordsFollowsTheRecordsRead)
{
    const size_t kMany = 400000;
    const struct {
        const char* what;
        LargeFileKind kind;
        std::string text;
    } cases[] = {
        {"a QIF memo of \"^\"", LargeFileKind::qif,
         "!Type:Bank\nD02/01/2026\nT-1\nM" + std::string(kMany, '^') + "\n^\n"},
        {"a QIF payee of \"$\"", LargeFileKind::qif,
         "!Type:Bank\nD02/01/2026\nT-1\nP" + std::string(kMany, '$') + "\n^\n"},
        {"\"<STMTTRN>\" outside the list of transactions", LargeFileKind::ofx,
         LargeOfx(RepeatText("<STMTTRN>", kMany / 9), kLargeOfxOne)},
        {"\"<STMTTRN>\" in a memo's character data", LargeFileKind::ofx,
         LargeOfx("", "<STMTTRN><DTPOSTED>20260201<TRNAMT>-1<MEMO><![CDATA[" + RepeatText("<STMTTRN>", kMany / 9) +
                         "]]></STMTTRN>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadAs(c.kind, c.text);
        ASSERT_TRUE(read.file.Ok) << A(read.file.Message);
        EXPECT_EQ(read.file.Records.size(), 1u);
        EXPECT_LT(read.file.Records.capacity(), 64u);
        if (c.kind == LargeFileKind::qif) {
            const ImportFile parsed = ParseQifText(U(c.text), u"MM/dd/yyyy", u'.');
            EXPECT_EQ(parsed.Records.size(), 1u);
            EXPECT_LT(parsed.Records.capacity(), 64u);
        }
    }
}

// Shapes of large files, each at two sizes. Records that hold nothing (a lone "^", a "$" without an
// amount, an empty OFX transaction, a row of blank cells) give neither a record nor a row of the
// preview; records that hold something are all kept, and twice the file holds at most twice as much,
// through the reading and the conversion alike. A CSV row whose text stands only in an untyped
// column is shown, with nothing to import, but it takes no record, and its row of the preview a few
// bytes.
TEST_F(LargeImports, RecordsThatHoldNothingCostNothingAndTheRestGrowWithTheFile)
{
    const size_t kUnits = 5000;
    const struct {
        const char* what;
        LargeFileKind kind;
        std::function<std::string(size_t)> make; // the file of n units
        size_t recordsPerUnit;
        std::vector<int32_t> types; // CSV
        size_t rowsPerUnit = recordsPerUnit;
    } cases[] = {
        {"lone \"^\" lines", LargeFileKind::qif, [](size_t n) { return RepeatText("^\n", n); }, 0, {}},
        {"\"$\" lines without amounts", LargeFileKind::qif,
         [](size_t n) { return "!Type:Bank\n" + RepeatText("$\n^\n", n); }, 0, {}},
        {"empty OFX transactions", LargeFileKind::ofx,
         [](size_t n) { return LargeOfx("", RepeatText("<STMTTRN></STMTTRN>", n)); }, 0, {}},
        {"CSV rows of blank cells", LargeFileKind::csv, [](size_t n) { return RepeatText(" ; \n", n); }, 0,
         {ctAmount, ctName}},
        {"QIF transactions", LargeFileKind::qif,
         [](size_t n) { return "!Type:Bank\n" + RepeatText("D02/01/2026\nT-1\n^\n", n); }, 1, {}},
        {"one QIF split of many \"$\" lines", LargeFileKind::qif,
         [](size_t n) {
             return "!Type:Bank\nD02/01/2026\nT-" + std::to_string(n) + "\n" + RepeatText("$-1\n", n) + "^\n";
         },
         1, {}},
        {"OFX transactions", LargeFileKind::ofx, [](size_t n) { return LargeOfx("", RepeatText(kLargeOfxOne, n)); },
         1, {}},
        {"CSV rows of an amount", LargeFileKind::csv, [](size_t n) { return RepeatText("1\n", n); }, 1, {ctAmount}},
        // Shown, each as a row with nothing to import.
        {"CSV rows of an untyped cell", LargeFileKind::csv, [](size_t n) { return RepeatText("1\n", n); }, 0, {ctNone},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t held[2] = {};
        for (size_t twice = 0; twice < 2; ++twice) {
            const size_t units = kUnits << twice;
            const Read read = ReadAs(c.kind, c.make(units), c.types);
            EXPECT_EQ(read.file.Records.size(), units * c.recordsPerUnit);
            size_t rowsHeld = 0;
            EXPECT_EQ(ConvertedRows(c.kind, read.file, &rowsHeld), units * c.rowsPerUnit);
            held[twice] = read.held;
            if (c.rowsPerUnit == 0) {
                // Nothing but what a reader holds for any file.
                EXPECT_LT(read.held, size_t{256} << 10);
            } else if (c.recordsPerUnit == 0) {
                // The file's record of the row and the preview's row together: a small multiple of
                // the row's two bytes, not a transaction each.
                EXPECT_LT((read.held + rowsHeld) / units, 64u) << read.held << " and " << rowsHeld;
            }
        }
        EXPECT_LE(held[1], held[0] * 9 / 4 + (size_t{256} << 10)) << held[0] << " then " << held[1];
    }
    // A QIF file of nothing but "^" holds no transaction.
    const Read read = ReadAs(LargeFileKind::qif, RepeatText("^\n", 10));
    EXPECT_FALSE(read.file.Ok);
    EXPECT_EQ(A(read.file.Message), "The file holds no transactions.");
}

// A part of an import that runs out of memory is refused with a message; the import's step takes
// back what the part had created, and the program goes on.
TEST_F(LargeImports, RunningOutOfMemoryRefusesTheFileAndLeavesTheDatabaseAsItWas)
{
    const auto stored = [this] {
        std::vector<vemar::TCategory> categories;
        db.GetCategoryBranch(vemar::rootExpense, categories);
        return categories.size();
    };
    const size_t before = stored();
    const std::function<void()> failures[] = {
        [] { throw std::bad_alloc(); },
        [] { std::vector<ImportTransactionInfo>().reserve(SIZE_MAX / 4); },
        [] { std::u16string().resize(SIZE_MAX / 2); },
    };
    for (size_t i = 0; i < std::size(failures); ++i) {
        SCOPED_TRACE(i);
        TImportStep step(db);
        std::u16string message;
        EXPECT_FALSE(RunWithinMemory(
            [&] {
                TListResolver lists(db);
                EXPECT_NE(lists.ResolveOfKind(vemar::rootExpense, u"Made before memory ran out"), 0u);
                failures[i]();
            },
            message));
        step.Cancel();
        EXPECT_EQ(A(message), "The file is too large to import: there is not enough memory to hold what it holds.");
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(TListResolver(db).Resolve(vemar::rootExpense, u"Made before memory ran out", false), 0u);
    }
    std::u16string message;
    EXPECT_TRUE(RunWithinMemory([] {}, message));
    EXPECT_TRUE(message.empty());
}

} // namespace
