// Each format imported through the whole road: file, reader, conversion, duplicate marking, the
// import's undo step.
#include <gtest/gtest.h>

#include <functional>

#include "interchange/CsvFormat.h"
#include "interchange/DuplicateMarking.h"
#include "interchange/ImportConversion.h"
#include "interchange/ImportStep.h"
#include "interchange/ListPaths.h"
#include "interchange/OfxReader.h"
#include "interchange/QifFormat.h"
#include "interchange/TextCodec.h"
#include "tests/interchange/ImportSnapshot.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using namespace interchange_test;

namespace {

// Writes small statement files to disk, imports them into a test database and judges the result by
// the completion text and by snapshots of the database. Press is the route the formats share: it
// opens the undo step, lets the format's own function read and convert the file, marks duplicates,
// then cancels or commits. A format therefore supplies only its bytes and a converter. The second
// test walks the same steps by hand, because it has to choose one statement out of a file that
// holds several.
class EndToEnd : public DatabaseTest {
protected:
    using Convert = std::function<ImportRows(EndToEnd&, const std::u16string& path, TListResolver&)>;

    // One OK press of an import dialog: read, convert, mark duplicates, then confirm or cancel.
    std::u16string Press(const Convert& convert, const std::u16string& path, bool confirm)
    {
        // Opened before the conversion, because converting can create categories through the
        // resolver. They have to fall inside this step for Cancel or a later Undo to take them
        // back.
        TImportStep step(db);
        TListResolver lists(db);
        ImportRows rows = convert(*this, path, lists);
        // Has to come before Commit: rows found stored already are unticked here, and the commit
        // then leaves them out.
        MarkDuplicates(db, rows.Transactions, &rows.Problems);
        if (!confirm) {
            step.Cancel();
            return {};
        }
        return ImportCompleteText(step.Commit(rows.Transactions), rows);
    }

public:
    // Public because the converters call it through an EndToEnd reference. A test body belongs to
    // a derived class, and C++ does not let it reach protected members through a reference to the
    // base.
    std::vector<vemar::TAccount> Offered()
    {
        std::vector<vemar::TAccount> accounts;
        db.GetAccounts(accounts, true);
        return accounts;
    }
};

TEST_F(EndToEnd, EachFormat)
{
    // The three files tell the same story, -2.50 to Bakery on 1 March 2026 and 1000 from "Pay,
    // March" on 2 March, so one set of expected texts serves them all. Only the CSV and QIF files
    // name categories.
    const struct {
        const char* name;
        std::string bytes;
        Convert convert;
    } formats[] = {
        {"CSV",
         "\xEF\xBB\xBF"
         "Date;Name;Amount;Category\r\n01.03.2026;Bakery;-2,50;Food:Bread\r\n02.03.2026;\"Pay, March\";1000;Salary\r\n",
         [](EndToEnd& t, const std::u16string& path, TListResolver& lists) {
             const CsvReadResult read = ReadCsvFile(path, u';', ieAuto);
             EXPECT_TRUE(read.ok);
             // The comma is the decimal sign here, so "-2,50" reads as -2.50, while the semicolon
             // separates the fields.
             const ImportFile file =
                 CsvRowsToImportInfos(read.table, {ctDate, ctName, ctAmount, ctCategory}, 2, u"dd.MM.yyyy", u',');
             return ConvertCsvRecords(t.db, file, TAccountNames(t.Offered()), t.checking, lists);
         }},
        {"QIF", "!Type:Bank\r\nD03/01/2026\r\nT-2.50\r\nMBakery\r\nLFood:Bread\r\n^\r\nD03/02/2026\r\nT1000\r\nMPay, March\r\nLSalary\r\n^\r\n",
         [](EndToEnd& t, const std::u16string& path, TListResolver& lists) {
             const ImportFile file = ReadQifFile(path, u"MM/dd/yyyy", u'.', ieAuto);
             EXPECT_TRUE(file.Ok);
             QifConversion options;
             options.Account = t.checking;
             return ConvertQifRecords(t.db, file, TAccountNames(t.Offered()), options, lists);
         }},
        {"OFX",
         "OFXHEADER:100\r\nDATA:OFXSGML\r\nCHARSET:1252\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD"
         "<BANKACCTFROM><ACCTID>42</BANKACCTFROM><BANKTRANLIST>"
         "<STMTTRN><DTPOSTED>20260301<TRNAMT>-2.50<FITID>1<NAME>Bakery</STMTTRN>"
         "<STMTTRN><DTPOSTED>20260302<TRNAMT>1000.00<FITID>2<NAME>Pay, March</STMTTRN>"
         "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n",
         [](EndToEnd& t, const std::u16string& path, TListResolver& lists) {
             const ImportFile file = ReadOfxFile(path, ieAuto);
             EXPECT_TRUE(file.Ok);
             OfxConversion options;
             options.Account = t.checking;
             return ConvertOfxRecords(t.db, file, options, lists);
         }},
    };
    // The formats share one database, so each round has to end where it began. Without the closing
    // Undo, the next format's rows would be found stored and its first import would not report 2
    // imported.
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        const std::string file = dir.File(std::string("in.") + f.name);
        vemar::test::WriteBytes(file, Bytes(f.bytes));
        const Snapshot before = TakeSnapshot(db);

        // A cancelled preview leaves the database as it was, created categories included.
        EXPECT_EQ(Press(f.convert, U(file), false), u"");
        EXPECT_EQ(TakeSnapshot(db), before);

        EXPECT_EQ(A(Press(f.convert, U(file), true)),
                  "Import complete\n\nTransactions: 2\nTransactions imported: 2");
        const Snapshot imported = TakeSnapshot(db);
        // The same file again: both rows are found stored.
        EXPECT_EQ(A(Press(f.convert, U(file), true)),
                  "Import complete\n\nTransactions: 2\nTransactions imported: 0\nLikely duplicates, left unticked: 2");
        EXPECT_EQ(TakeSnapshot(db), imported);

        // One Undo takes the import back, the categories it created too (the Edit menu passes
        // over the empty step of the second import, as GetUndoKind does).
        ASSERT_EQ(db.GetUndoKind(), uint32_t{vemar::ukImport});
        db.Undo();
        EXPECT_EQ(TakeSnapshot(db), before);
    }
}

TEST_F(EndToEnd, StatementsLeftOutAreNamed)
{
    const std::string file = dir.File("two.qif");
    vemar::test::WriteBytes(file, Bytes("!Account\nNChecking\nTBank\n^\n!Type:Bank\nD03/01/2026\nT-1\n^\n"
                                        "!Account\nNVisa\nTCCard\n^\n!Type:CCard\nD03/01/2026\nT-2\n^\nD03/02/2026\nT-3\n^\n"
                                        "!Type:Invst\nD03/03/2026\nNBuy\n^\n"));
    const ImportFile read = ReadQifFile(U(file), u"MM/dd/yyyy", u'.', ieAuto);
    // Three record sections give two statements: the investment record is counted apart. An
    // assertion, since the choice of statement below relies on it.
    ASSERT_EQ(read.Statements.size(), 2u);
    TImportStep step(db);
    TListResolver lists(db);
    QifConversion options;
    options.Account = checking;
    // Picks the statement by the account's name, here the file's "Checking". Its single record is
    // the one row converted, and Visa's two are only reported as left out.
    options.Statement = DefaultStatement(read, db.GetAccountName(checking));
    ImportRows rows = ConvertQifRecords(db, read, TAccountNames(Offered()), options, lists);
    EXPECT_EQ(rows.Transactions.size(), 1u);
    EXPECT_EQ(A(ImportCompleteText(step.Commit(rows.Transactions), rows)),
              "Import complete\n\nTransactions: 1\nTransactions imported: 1\n"
              "Left out, other accounts of the file:\n    Visa (CCard): 2\nLeft out, investment records: 1");
}

} // namespace
