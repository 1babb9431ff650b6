#pragma once
// QIF files: reading into import records, and writing one account's transactions, its opening
// balance and the category list.
//
// Reading takes the transaction sections of every kind but investments (Bank, Cash, CCard, Oth A,
// Oth L, and records before any header), the category list (!Type:Cat: paths and their I or E
// mark, kept as ImportFile::Categories for the conversion to find or create) and the account
// blocks (!Account): each account block begins a statement of its own, into which the transaction
// sections after it go. Investment sections are skipped and their records counted; other sections
// (memorized transactions, classes, prices, options) are skipped. A record ends at "^", at the
// next header and at the end of the file; a "^" after no line a record reads (a letter it knows, with
// a value) gives none. L and S lines lose what follows their last "/" (a class,
// counted in DroppedClasses); a bracketed name is a transfer account. A record with the payee
// "Opening Balance" is the opening balance when it is the first of its section, whatever the order
// of its lines; elsewhere that is a payee like any other. Record letters are case-sensitive. Lines
// end at CR LF, CR or LF; a line longer than kMaxImportText refuses the file, and so does a file
// that holds no transaction, category or investment record at all.
//
// A U line gives the record's amount as a T line does (its currency checked too, its amount taken
// where no T line gives one); a record whose two T lines, or T and U lines, give different amounts
// is marked (ipAmountsDiffer) and keeps the first.
// Dates are read with the chosen format (31/01/2024, 1/31'24, 1/ 5'24 and 31.01.24 read under
// theirs) and the years of files (ReadFileDate); one that cannot be read, or lies too far from
// today, marks the record, and the texts are kept in ImportFile::DateTexts, from which the
// dialog tells the file's day and month order. An amount that cannot be read marks the record too.
// The parts of a split are taken when their record ends: a percentage is its share of the total
// wherever the T line stands (marked as unreadable where that share is larger than an amount a
// file may write, WorkedOutAmount), and parts that do not add up to the total are each marked
// (ipSplitSum, with the difference). A part ends at a letter it already has and at an S line after
// its amount ($ or %): a part without a category may be written without its S line, and the next
// part's category is not its own; an E line after the amount is the part's memo. Our export writes
// an S line, empty for no category, at the start of every part.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/ImportRecord.h"
#include "model/ADate.h"

namespace vemar {
class TDataBase;
class TTransaction;
} // namespace vemar

namespace ExportUtils {

ImportFile ParseQifText(std::u16string_view text, std::u16string_view dateFormat, char16_t decimalSeparator);
// Reads and decodes the file (TextCodec.h, encoding an ImportEncoding index), then ParseQifText.
ImportFile ReadQifFile(const std::u16string& path, std::u16string_view dateFormat, char16_t decimalSeparator,
                       int encoding);

// Whether a QIF file is written with a UTF-8 byte-order mark (WriteTextFile): it is not.
inline constexpr bool kQifByteOrderMark = false;

// Where a QIF export takes the check number from.
enum QifCheckNumberSource : int { qcNone = 0, qcCustomField1 = 1, qcCustomField3 = 2 };

// The account's balance at the end of the day before `first` (cleared and reconciled transactions,
// and uncleared ones dated after today, as the day balances count them): what an export starting
// on `first` writes as its opening balance.
double QifOpeningBalance(vemar::TDataBase& db, uint64_t accountId, vemar::ADate first);

// The text of a QIF file (CR LF after every line) for the transactions of one account, in the order
// given: the category list when asked for (each entry before its children, "I" under the income
// root and "E" elsewhere), then, when asked for, a "!Type:Bank" section: an opening-balance record
// dated `openingDate` and one record per transaction. A split is written where its first part
// stands, with the lines that move the account and that the user sees (GetSplitParts), and the
// payee and check number of its lines; one line of another account's split (its transfer to this
// one) is a transaction of its own. Projected occurrences are left out. Amounts have the decimals
// of the account's currency and a point, dates the format with four-digit years where two would
// read back as another date (WriteFileDate), line breaks inside texts become blanks, and list paths
// are written so that the reader takes them back as they are (one that begins with "[" or holds a
// "/"). Written without a UTF-8 byte-order mark (kQifByteOrderMark), which programs that read QIF
// refuse.
std::u16string QifExportText(vemar::TDataBase& db, const std::vector<vemar::TTransaction>& transactions,
                             vemar::ADate openingDate, double openingBalance, uint64_t accountId,
                             int checkNumberSource, bool withCategories, bool withTransactions,
                             std::u16string_view dateFormat);

// What the QIF export dialog asks for: one account over a period.
struct QifExportRequest {
    uint64_t AccountId = 0;
    vemar::ADate First;
    vemar::ADate Last;
    std::u16string DateFormat = u"dd/MM/yy";
    int CheckNumberSource = qcNone;
    bool Categories = false;
    bool Transactions = true;
};
// The text of the export: the account's transactions of the period (in the account's currency)
// with the balance before its first day; `rows` (when given) gets how many transactions it holds.
std::u16string BuildQifExport(vemar::TDataBase& db, const QifExportRequest& request, size_t* rows = nullptr);

} // namespace ExportUtils
