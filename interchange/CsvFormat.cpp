#include "interchange/CsvFormat.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/core/Clock.h"
#include "foundation/core/Localization.h"
#include "foundation/core/NumberText.h"
#include "interchange/AmountText.h"
#include "interchange/FileDates.h"
#include "interchange/InterchangeTexts.h"
#include "interchange/TextCodec.h"
#include "store/DataBase.h"
#include "store/history/SuggestionText.h"

namespace ExportUtils {

// --- reading -----------------------------------------------------------------------------------

class CsvParser {
public:
    CsvParser(std::u16string_view text, char16_t delimiter, CsvTable& table)
        : text_(text), delimiter_(delimiter), table_(table)
    {
    }

    // False with the line and the text of the message when the file is refused.
    bool Run(uint32_t& failLine, const TextId*& failText)
    {
        const size_t n = text_.size();
        // The cells' texts are at most the text; a row's cells at most its delimiters and one more.
        size_t cells = 1;
        for (char16_t c : text_) cells += c == delimiter_ || c == u'\n' || c == u'\r';
        ReserveLarge(table_.text_, n);
        ReserveLarge(table_.cellEnds_, std::min(cells, n + 1));
        while (i_ < n) {
            if (IsBreak(text_[i_])) {
                SkipBreak();
                continue;
            }
            const uint32_t rowLine = line_;
            uint32_t cells = 0;
            for (;;) {
                const size_t start = table_.text_.size();
                const uint32_t cellLine = line_;
                size_t j = i_;
                while (j < n && IsBlank(text_[j])) ++j;
                if (j < n && text_[j] == u'"') {
                    i_ = j + 1;
                    if (!ReadQuoted(start)) {
                        failLine = cellLine;
                        failText = tooLong_ ? &kTextLongCell : &kTextOpenQuote;
                        return false;
                    }
                }
                // An unquoted cell, or what follows a closing quote before the delimiter.
                size_t end = i_;
                while (end < n && text_[end] != delimiter_ && !IsBreak(text_[end])) ++end;
                table_.text_.append(text_.substr(i_, end - i_));
                i_ = end;
                if (table_.text_.size() - start > kMaxCsvCell) {
                    failLine = cellLine;
                    failText = &kTextLongCell;
                    return false;
                }
                table_.cellEnds_.push_back(static_cast<uint32_t>(table_.text_.size()));
                if (++cells > kMaxCsvColumns) {
                    failLine = rowLine;
                    failText = &kTextManyColumns;
                    return false;
                }
                if (i_ < n && text_[i_] == delimiter_) {
                    ++i_;
                    continue;
                }
                if (i_ < n) SkipBreak();
                break;
            }
            table_.rowFirst_.push_back(static_cast<uint32_t>(table_.cellEnds_.size()));
            table_.rowLines_.push_back(rowLine);
            table_.largest_ = std::max(table_.largest_, cells);
        }
        return true;
    }

private:
    static bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
    bool IsBlank(char16_t c) const { return (c == u' ' || c == u'\t') && c != delimiter_; }

    void SkipBreak()
    {
        if (text_[i_] == u'\r' && i_ + 1 < text_.size() && text_[i_ + 1] == u'\n') ++i_;
        ++i_;
        ++line_;
    }

    // The quoted part of a cell, from just after its opening quote to just after its closing one.
    bool ReadQuoted(size_t start)
    {
        const size_t n = text_.size();
        for (;;) {
            size_t end = i_;
            while (end < n && text_[end] != u'"' && !IsBreak(text_[end])) ++end;
            table_.text_.append(text_.substr(i_, end - i_));
            i_ = end;
            if (table_.text_.size() - start > kMaxCsvCell) {
                tooLong_ = true;
                return false;
            }
            if (i_ >= n) return false;
            if (text_[i_] == u'"') {
                if (i_ + 1 < n && text_[i_ + 1] == u'"') {
                    table_.text_.push_back(u'"');
                    i_ += 2;
                    continue;
                }
                ++i_;
                return true;
            }
            // A line break inside the quotes belongs to the cell as it stands.
            const size_t breakStart = i_;
            SkipBreak();
            table_.text_.append(text_.substr(breakStart, i_ - breakStart));
        }
    }

    std::u16string_view text_;
    char16_t delimiter_;
    CsvTable& table_;
    size_t i_ = 0;
    uint32_t line_ = 1;
    bool tooLong_ = false;
};

std::u16string_view CsvTable::Cell(size_t row, size_t column) const
{
    if (row >= RowCount() || column >= CellCount(row)) return {};
    const size_t k = rowFirst_[row] + column;
    const uint32_t start = k == 0 ? 0 : cellEnds_[k - 1];
    return std::u16string_view(text_).substr(start, cellEnds_[k] - start);
}

CsvReadResult ParseCsvText(std::u16string_view text, char16_t delimiter)
{
    CsvReadResult result;
    uint32_t failLine = 0;
    const TextId* failText = nullptr;
    CsvParser parser(text, delimiter, result.table);
    if (!parser.Run(failLine, failText)) {
        result.table = CsvTable();
        result.line = failLine;
        result.message = LineMessage(failLine, *failText);
        return result;
    }
    result.ok = true;
    return result;
}

CsvReadResult ReadCsvFile(const std::u16string& path, char16_t delimiter, int encoding)
{
    DecodedText decoded = ReadTextFile(path, encoding);
    if (!decoded.ok) {
        CsvReadResult result;
        result.message = decoded.message;
        result.line = decoded.line;
        return result;
    }
    const std::u16string text = std::move(decoded.text);
    return ParseCsvText(text, delimiter);
}

// --- writing -----------------------------------------------------------------------------------

void AppendCsvField(std::u16string& out, std::u16string_view text, char16_t delimiter)
{
    bool quote = false;
    for (char16_t c : text) quote = quote || c == delimiter || c == u'"' || c == u'\n' || c == u'\r';
    if (!quote) {
        out.append(text);
        return;
    }
    out.push_back(u'"');
    for (char16_t c : text) {
        if (c == u'"') out.push_back(u'"');
        out.push_back(c);
    }
    out.push_back(u'"');
}

std::u16string QuoteCsvField(std::u16string_view text, char16_t delimiter)
{
    std::u16string out;
    out.reserve(text.size() + 2);
    AppendCsvField(out, text, delimiter);
    return out;
}

// --- column types ------------------------------------------------------------------------------

std::u16string CsvColumnTypeName(int32_t type, vemar::TDataBase* db, bool forImport)
{
    struct Name {
        int32_t type;
        uint32_t id;
        const char16_t* english;
    };
    static constexpr Name kNames[] = {
        {ctName, 401, u"Name"},
        {ctComment, 405, u"Comment"},
        {ctDate, 400, u"Date"},
        {ctAmount, 403, u"Amount"},
        {ctCategory, 406, u"Category"},
        {ctFamilyMember, 407, u"Family member"},
        {ctPayee, 33107, u"Payee"},
        {ctProject, 427, u"Project"},
        {ctTags, 408, u"Tags"},
        {ctAccount, 409, u"Account"},
        {ctWithdrawAccount, 423, u"Withdraw account"},
        {ctTargetAccount, 424, u"Target account"},
        {ctDebit, 421, u"Debit"},
        {ctCredit, 422, u"Credit"},
        {ctPrice, 404, u"Price"},
        {ctQuantity, 402, u"Quantity"},
        {ctTax, 425, u"Tax/Discount"},
        {ctAmountWithoutTax, 426, u"Amount (wo tax/discount)"},
        {ctStatus, 414, u"Status"},
    };
    if (type == ctNone && forImport) return Text(kTextNone);
    if (type == ctBalance && !forImport) return Localization::Translate(5002, u"Balance");
    if (type >= ctCustomField1 && type <= ctCustomField3)
        return db != nullptr ? db->GetFixedString(type - ctCustomField1) : std::u16string();
    for (const Name& n : kNames)
        if (n.type == type) return Localization::Translate(n.id, n.english);
    std::u16string fallback = u"Column #";
    if (type < 0) fallback += u"-";
    return fallback + Decimal(type < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(type)) : static_cast<uint64_t>(type));
}

// --- rows into records -------------------------------------------------------------------------

namespace {

// A cell read as a number; sets the problem instead of a value when it cannot be read. The currency
// written beside the number joins `currency` (JoinCurrency: every cell of the row that gives it one
// counts), and the cell joins `written` when it names one.
bool ReadNumber(std::u16string_view cell, char16_t decimal, double& value, ImportTransactionInfo& record,
                uint16_t* currency = nullptr, std::u16string* written = nullptr)
{
    AmountCurrency named;
    const std::optional<double> number = ReadAmountWith(cell, decimal, &named);
    if (!number) {
        record.Problems |= ipNumber;
        return false;
    }
    value = *number;
    const uint16_t packed = PackCurrency(named);
    if (currency != nullptr) *currency = JoinCurrency(*currency, packed);
    if (written != nullptr && packed != 0) AddAsWritten(*written, cell);
    return true;
}

// Each line of the cell that holds more than blanks, as it stands.
void SplitTags(std::u16string_view cell, std::vector<std::u16string>& tags)
{
    size_t start = 0;
    while (start <= cell.size()) {
        size_t end = cell.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) end = cell.size();
        const std::u16string_view line = cell.substr(start, end - start);
        if (!vemar::TrimText(line).empty()) tags.emplace_back(line);
        if (end == cell.size()) break;
        start = end + ((cell[end] == u'\r' && end + 1 < cell.size() && cell[end + 1] == u'\n') ? 2 : 1);
    }
}

} // namespace

ImportFile CsvRowsToImportInfos(const CsvTable& rows, const std::vector<int32_t>& types, uint32_t firstRow,
                                std::u16string_view dateFormat, char16_t decimalSeparator)
{
    ImportFile file;
    if (types.empty() || rows.RowCount() == 0) {
        file.Message = Text(kTextNoColumns);
        return file;
    }
    file.Ok = true;
    file.Statements.emplace_back();
    const double today = Clock::TodayValue();
    double carried = today;
    bool dateAbove = false; // a row above gave a readable date
    const bool dateColumn = std::find(types.begin(), types.end(), int32_t{ctDate}) != types.end();
    file.BlankRowsDate = today;
    std::u16string written;
    for (size_t r = 0; r < rows.RowCount(); ++r) {
        if (r + 1 < firstRow) continue;
        ImportTransactionInfo rec;
        rec.Date = carried;
        rec.Line = rows.Line(r);
        bool filled = false;
        bool dateCell = false;
        bool amountCell = false;
        bool kept = false; // a cell of the row went into the record
        written.clear(); // the cells that name a currency
        const size_t cells = std::min(rows.CellCount(r), types.size());
        for (size_t i = 0; i < cells; ++i) {
            const std::u16string_view cell = vemar::TrimText(rows.Cell(r, i));
            const int32_t type = types[i];
            if (cell.empty()) {
                // An empty cell fills nothing; it still says "no" and "uncleared".
                if (type == ctStatus) rec.Status = 0;
                continue;
            }
            filled = true;
            kept = kept || (type >= ctName && type < kCsvColumnTypeCount && type != ctBalance);
            amountCell = amountCell || type == ctAmount || type == ctDebit || type == ctCredit || type == ctPrice ||
                         type == ctAmountWithoutTax;
            switch (type) {
            case ctName: rec.Name = file.Texts.Share(cell); break;
            case ctComment: rec.Comment = file.Texts.Share(cell); break;
            case ctCategory: rec.Category = file.Texts.Share(cell); break;
            case ctFamilyMember: rec.FamilyMember = file.Texts.Share(cell); break;
            case ctPayee: rec.Payee = file.Texts.Share(cell); break;
            case ctProject: rec.Project = file.Texts.Share(cell); break;
            case ctAccount: rec.Account = file.Texts.Share(cell); break;
            case ctWithdrawAccount: rec.WithdrawAccount = file.Texts.Share(cell); break;
            case ctTargetAccount: rec.TargetAccount = file.Texts.Share(cell); break;
            case ctCustomField1: rec.CustomField1 = file.Texts.Keep(cell); break;
            case ctCustomField3: rec.CustomField3 = file.Texts.Keep(cell); break;
            case ctDate: {
                dateCell = true;
                if (const std::optional<double> date = ReadFileDate(cell, dateFormat, today)) {
                    rec.Date = carried = *date;
                    dateAbove = true;
                } else {
                    rec.Problems |= ipDate;
                }
                break;
            }
            // Amount, tax, amount without tax and price are in one currency, the debit and the credit
            // each in that of its side. A currency beside the quantity counts with the amount's.
            case ctAmount:
                rec.HasAmount = ReadNumber(cell, decimalSeparator, rec.Amount, rec, &rec.Currency, &written);
                break;
            case ctDebit:
                rec.HasDebit = ReadNumber(cell, decimalSeparator, rec.Debit, rec, &rec.DebitCurrency, &written);
                break;
            case ctCredit:
                rec.HasCredit = ReadNumber(cell, decimalSeparator, rec.Credit, rec, &rec.CreditCurrency, &written);
                break;
            case ctQuantity:
                rec.HasQuantity = ReadNumber(cell, decimalSeparator, rec.Quantity, rec, &rec.Currency, &written);
                break;
            case ctTax: rec.HasTax = ReadNumber(cell, decimalSeparator, rec.Tax, rec, &rec.Currency, &written); break;
            case ctAmountWithoutTax:
                rec.HasAmountWithoutTax =
                    ReadNumber(cell, decimalSeparator, rec.AmountWithoutTax, rec, &rec.Currency, &written);
                break;
            case ctPrice:
                rec.HasPrice = ReadNumber(cell, decimalSeparator, rec.Price, rec, &rec.Currency, &written);
                rec.Price = std::fabs(rec.Price);
                break;
            case ctTags: SplitTags(cell, rec.Tags); break;
            case ctCustomField2: rec.CustomField2 = 1; break;
            case ctStatus: {
                const std::u16string upper = vemar::UpperText(cell);
                rec.Status = upper == u"R" ? 2 : 1;
                break;
            }
            default: break;
            }
        }
        if (!filled) continue;
        if (!kept) {
            // Text only in columns of no type: shown as a row with nothing to import, but no record.
            if (file.BlankRows.empty()) file.BlankRows.reserve(rows.RowCount() - r);
            ImportBlankRow blank;
            blank.Line = rec.Line;
            blank.Before = static_cast<uint32_t>(file.Records.size());
            blank.Problems = ipNoAmountOrDate;
            if (dateColumn) blank.Problems |= dateAbove ? ipCarriedDate : ipDate;
            blank.Status = rec.Status;
            file.BlankRows.push_back(blank);
            continue;
        }
        // Nearly every row the table read from here on gives a record.
        if (file.Records.empty()) file.Records.reserve(rows.RowCount() - r);
        // A row without a date of its own keeps the date of the row above (some banks write a day's
        // date once), but the user decides whether it is a transaction of that day: a closing
        // balance is not.
        if (dateColumn && !dateCell) rec.Problems |= dateAbove ? ipCarriedDate : ipDate;
        // A row that gives neither an amount nor a date is a heading or a comment, not a
        // transaction of 0.00 dated today. (A cell that cannot be read is marked for that.)
        if (!amountCell && !dateCell) rec.Problems |= ipNoAmountOrDate;
        if (QuotesWritten(rec.Currency) || QuotesWritten(rec.DebitCurrency) || QuotesWritten(rec.CreditCurrency))
            rec.CurrencyWritten = file.Texts.Share(written);
        file.Records.push_back(std::move(rec));
    }
    file.Statements.front().Records = file.Records.size();
    file.FitRecords();
    return file;
}

} // namespace ExportUtils
