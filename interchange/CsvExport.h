#pragma once
// CSV and delimited text exports: one header line of column captions and one line per
// transaction, each cell quoted as QuoteCsvField says, CR LF after every line.
//
// Money is written with the decimals of the exported account's currency (of the main currency for
// several accounts), quantities and prices as the shortest decimal that reads back exactly
// (1234.5678, 0.000123), with the chosen decimal separator and no grouping. Dates are written in the
// chosen format, with four-digit years where two would read back as another date (WriteFileDate).
// Projected occurrences
// of schedules are left out. A transfer between two exported accounts is written with the amount it
// moves (in the export's currency), not with its net of zero.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/ADate.h"

namespace vemar {
class TDataBase;
class TTransaction;
} // namespace vemar

namespace ExportUtils {

struct CsvColumn {
    int32_t Type = 0; // CsvColumnType
    std::u16string Caption;
};

// A number as the shortest decimal text that reads back as the same double, with the decimal
// separator and without exponent or grouping ("1234.5678", "0.000123", "-2").
std::u16string ShortestDecimal(double value, char16_t decimalSeparator);

// The text of the file for the transactions in the order given (each with the net amount and
// running balance the transaction query set for the account set and the currency). An empty
// account set stands for every account the current user sees.
std::u16string CsvExportText(vemar::TDataBase& db, const std::set<uint64_t>& accountIds, uint64_t currency,
                             const std::vector<vemar::TTransaction>& transactions,
                             const std::vector<CsvColumn>& columns, std::u16string_view dateFormat,
                             char16_t decimalSeparator, char16_t delimiter);

// What the CSV and text export dialog asks for.
struct CsvExportRequest {
    uint64_t AccountId = 0; // 0: every account the user sees, amounts in the main currency
    vemar::ADate First;
    vemar::ADate Last;
    std::vector<CsvColumn> Columns;
    std::u16string DateFormat = u"dd/MM/yy";
    char16_t DecimalSeparator = u'.';
    char16_t Delimiter = u';';
};
// The text of the export: the transactions of the period queried as the dialog does; `rows`
// (when given) gets how many transactions it holds.
std::u16string BuildCsvExport(vemar::TDataBase& db, const CsvExportRequest& request, size_t* rows = nullptr);

} // namespace ExportUtils
