#pragma once
// Delimited text (CSV and text files): reading into rows of cells, turning rows into import records
// by the types the user gave the columns, and quoting cells for writing.
//
// Reading is one pass over the text in the manner of RFC 4180: a cell that begins with a double
// quote (blanks before it aside) is quoted, "" inside it is one quote, and delimiters and line
// breaks inside it belong to the cell; a quote inside an unquoted cell is an ordinary character.
// Lines end at CR LF, CR or LF; an empty line gives no row, a line of delimiters a row of empty
// cells. A file whose quote never closes, with a cell of more than kMaxCsvCell characters or a row
// of more than kMaxCsvColumns cells is refused with a message naming the line.
//
// The table keeps every cell's text in one buffer (a few bytes a cell beyond its text), so a large
// file costs little more than its text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/ImportRecord.h"

namespace vemar {
class TDataBase;
}

namespace ExportUtils {

inline constexpr size_t kMaxCsvCell = kMaxImportText;
inline constexpr size_t kMaxCsvColumns = 256;

// What a column holds; -1 is a column that is not imported, 16 is written but never read.
enum CsvColumnType : int32_t {
    ctNone = -1,
    ctName = 0,
    ctComment = 1,
    ctDate = 2,
    ctAmount = 3,
    ctCategory = 4,
    ctFamilyMember = 5,
    ctPayee = 6,
    ctProject = 7,
    ctTags = 8,
    ctAccount = 9,
    ctWithdrawAccount = 10,
    ctTargetAccount = 11,
    ctDebit = 12,
    ctCredit = 13,
    ctPrice = 14,
    ctQuantity = 15,
    ctBalance = 16,
    ctTax = 17,
    ctAmountWithoutTax = 18,
    ctCustomField1 = 19,
    ctCustomField2 = 20,
    ctCustomField3 = 21,
    ctStatus = 22,
};
inline constexpr int32_t kCsvColumnTypeCount = 23;

// The display name of a column type: the fixed names through Translate, the database's custom
// field names for 19 to 21 (db may be null: then empty), "Column #" and the code for any other.
// The import's list knows -1 ("<none>") and not 16, the export's list 16 and not -1.
std::u16string CsvColumnTypeName(int32_t type, vemar::TDataBase* db, bool forImport);

class CsvTable {
public:
    size_t RowCount() const { return rowLines_.size(); }
    size_t CellCount(size_t row) const { return rowFirst_[row + 1] - rowFirst_[row]; }
    // The cell's text; empty beyond the row's cells.
    std::u16string_view Cell(size_t row, size_t column) const;
    // The line of the file where the row begins (1-based).
    uint32_t Line(size_t row) const { return rowLines_[row]; }
    // The largest number of cells of any row; 0 without rows.
    uint32_t LargestCellCount() const { return largest_; }

private:
    friend class CsvParser;
    std::u16string text_;              // the cells' texts, one after another
    std::vector<uint32_t> cellEnds_;   // end of each cell in text_ (a cell starts where the last ended)
    std::vector<uint32_t> rowFirst_{0}; // each row's first cell, and one past the last row's
    std::vector<uint32_t> rowLines_;
    uint32_t largest_ = 0;
};

struct CsvReadResult {
    bool ok = false;
    std::u16string message; // why not, naming the line
    uint32_t line = 0;
    CsvTable table;
};

// Rows of a text. Never fails on content but for an unclosed quote, a cell or a row too large.
CsvReadResult ParseCsvText(std::u16string_view text, char16_t delimiter);
// Reads and decodes the file (TextCodec.h, encoding an ImportEncoding index), then ParseCsvText.
CsvReadResult ReadCsvFile(const std::u16string& path, char16_t delimiter, int encoding);

// The cell as written: quotes doubled, and the whole enclosed in quotes when it holds the
// delimiter, a quote, a line feed or a carriage return.
std::u16string QuoteCsvField(std::u16string_view text, char16_t delimiter);
// The same, appended to out.
void AppendCsvField(std::u16string& out, std::u16string_view text, char16_t delimiter);

// Records from the rows (numbered from 1; rows before firstRow skipped) by the column types, dates
// read with the date format (ReadFileDate) and numbers with the decimal separator (ReadAmountWith).
// A row gives a record when one of its typed cells holds text (blanks aside), and a blank row
// (ImportFile::BlankRows, marked ipNoAmountOrDate) when only cells of no type do; a row without a date
// cell takes the date of the nearest row above that gave one, marked ipCarriedDate (ipDate when no
// row above gave one). Unreadable dates (or dates too far from today) and numbers set the record's
// Problems instead of a value, and an unreadable date is not carried on. A row that gives neither an
// amount cell (amount, debit, credit, price or amount without tax) nor a date cell is marked
// ipNoAmountOrDate. Currency codes beside amounts are kept in the record (Currency, DebitCurrency,
// CreditCurrency); cells of one of them that name two currencies, or one that cannot be told, make it
// kUnclearCurrency, with the cells that named one in CurrencyWritten.
// Ok is false (with a message) when there are no rows or no column types.
ImportFile CsvRowsToImportInfos(const CsvTable& rows, const std::vector<int32_t>& types, uint32_t firstRow,
                                std::u16string_view dateFormat, char16_t decimalSeparator);

} // namespace ExportUtils
