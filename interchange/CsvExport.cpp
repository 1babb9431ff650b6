/*
 * Turns transactions into delimited text held in memory. One entry point takes transactions the
 * caller already has and the other queries them for a period, and both end in the same row loop,
 * which writes the captions and then a line for each row. A writer object appends every cell to
 * one growing string and picks each cell's text by column type. The account set and the currency
 * must be the ones the rows were queried with, because amounts and balances are taken from the
 * rows while transfers are judged and converted here.
 */
#include "interchange/CsvExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/core/NumberText.h"
#include "interchange/CsvFormat.h"
#include "interchange/ExportNames.h"
#include "interchange/FileDates.h"
#include "interchange/TextCodec.h"
#include "model/Currency.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "store/queries/QueryTypes.h"

using namespace vemar;

namespace ExportUtils {

std::u16string ShortestDecimal(double value, char16_t decimalSeparator)
{
    // Catches negative zero as well, which would otherwise come out as "-0".
    if (!std::isfinite(value) || value == 0) return u"0";
    // Fixed notation of a double needs at most about 330 characters: 309 digits for the largest
    // values, some 324 decimals for the smallest, plus sign and point.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return u"0";
    std::u16string out;
    for (const char* p = buffer; p != result.ptr; ++p) out.push_back(*p == '.' ? decimalSeparator : char16_t(*p));
    return out;
}

namespace {

// Keeps references to the database and the account set, so both must outlive it.
class CsvWriter {
public:
    CsvWriter(TDataBase& db, const std::set<uint64_t>& accounts, uint64_t currency, std::u16string_view dateFormat,
              char16_t decimal, char16_t delimiter)
        : db_(db), accounts_(accounts), currency_(currency), decimal_(decimal), delimiter_(delimiter),
          dates_(dateFormat)
    {
        // Money has the decimals of the one account's currency, else of the export's currency.
        uint64_t moneyCurrency = currency;
        if (accounts.size() == 1) moneyCurrency = db.GetAccountCurrency(*accounts.begin());
        const auto* c = dynamic_cast<const TCurrency*>(db.FindEntry(moneyCurrency, tblObjects));
        // An id that finds no currency falls back to two decimals.
        decimals_ = c != nullptr ? c->decimals : 2;
    }

    // Room for the text of so many rows of so many cells, grown as needed beyond it.
    void Reserve(size_t rows, size_t columns) { ReserveLarge(out_, (rows + 1) * (columns * 12 + 2)); }

    // The cells go straight into the text, quoted where they must be.
    void Cell(std::u16string_view text, bool first)
    {
        if (!first) out_.push_back(delimiter_);
        AppendCsvField(out_, text, delimiter_);
    }
    void EndLine() { out_ += u"\r\n"; }

    std::u16string Money(double value) const
    {
        // The limit is half of the last decimal: with two decimals it is 0.005, so -0.004 becomes
        // 0 and prints "0.00", while -0.006 stays and rounds to "-0.01".
        if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals_)) value = 0; // no "-0.00"
        return FormatAmountWith(value, decimals_, decimal_, 0);
    }

    // The amount a transaction adds to the exported accounts; a transfer between two of them
    // moves its amount.
    double Net(const TTransactionRow& row) const
    {
        const TTransactionRecord& t = row.Record();
        // With both accounts in the export the two sides would cancel out, so the outgoing amount
        // is taken and converted from the source account's currency: 100 at a rate of 1.1 gives
        // 110.
        if (t.IsTransfer() && accounts_.count(t.fromAccountId) != 0 && accounts_.count(t.toAccountId) != 0)
            return t.amountOut * db_.GetExRate(db_.GetAccountCurrency(t.fromAccountId), currency_);
        return row.signedAmount;
    }

    // The cell of a column for the row.
    void Put(int32_t type, const TTransactionRow& row, bool first)
    {
        const TTransactionRecord& t = row.Record();
        switch (type) {
        case ctName: return Cell(row.Description(), first);
        case ctComment: return Cell(row.Comment(), first);
        case ctCustomField1: return Cell(row.Custom1(), first);
        case ctCustomField3: return Cell(row.Custom3(), first);
        case ctDate: return Cell(Date(t.date), first);
        case ctAmount: return Cell(Money(Net(row)), first);
        case ctBalance: return Cell(Money(row.balance), first);
        case ctCategory: return Cell(Path(t.tagged.categoryId), first);
        case ctFamilyMember: return Cell(Path(t.tagged.familyMemberId), first);
        case ctPayee: return Cell(Path(t.tagged.payeeId), first);
        case ctProject: return Cell(Path(t.tagged.projectId), first);
        case ctTags: {
            scratch_.clear();
            for (const uint64_t* tag = row.TagsBegin(); tag != row.TagsEnd(); ++tag) {
                // Tags are parted by line breaks, which makes the cell quoted; the import splits
                // such a cell back into tags at the same breaks.
                if (!scratch_.empty()) scratch_ += u"\n";
                scratch_ += Path(*tag);
            }
            return Cell(scratch_, first);
        }
        case ctAccount: {
            scratch_.clear();
            if (t.fromAccountId != 0) scratch_ = Name(t.fromAccountId);
            if (t.toAccountId != 0) {
                // A transfer reads "Cash:Bank"; a transaction with one account gives that name
                // alone, without the colon.
                if (!scratch_.empty()) scratch_ += u":";
                scratch_ += Name(t.toAccountId);
            }
            return Cell(scratch_, first);
        }
        // kEmpty has the same type as the name returned by reference, so the conditional copies no
        // string.
        case ctWithdrawAccount: return Cell(t.fromAccountId != 0 ? Name(t.fromAccountId) : kEmpty, first);
        case ctTargetAccount: return Cell(t.toAccountId != 0 ? Name(t.toAccountId) : kEmpty, first);
        // Debit and credit are the stored amounts of their own side, not converted to the export's
        // currency as Net does for a transfer.
        case ctDebit: return Cell(t.fromAccountId != 0 ? Money(t.amountOut) : std::u16string(), first);
        case ctCredit: return Cell(t.toAccountId != 0 ? Money(t.amountIn) : std::u16string(), first);
        case ctPrice: return Cell(ShortestDecimal(row.GetPrice(), decimal_), first);
        case ctQuantity: return Cell(ShortestDecimal(row.GetQuantity(), decimal_), first);
        // Zero for a transfer out, to agree with the next column, which leaves that row's amount
        // as it is.
        case ctTax: return Cell(Money(TransferOut(t) ? 0.0 : t.tax), first);
        case ctAmountWithoutTax: {
            const double net = Net(row);
            if (TransferOut(t)) return Cell(Money(net), first);
            // Tax is taken off the size of the amount whatever its sign: with a tax of 10, 110
            // received gives 100 and -110 spent gives -100.
            return Cell(Money(t.toAccountId != 0 ? net - t.tax : net + t.tax), first);
        }
        // The import sets this field for any filled cell, so the "no" must be an empty one.
        case ctCustomField2: return Cell(t.custom2 != 0 ? u"+" : u"", first);
        case ctStatus:
            // The import reads "R" as 2, other text as 1 and an empty cell as 0.
            return Cell(t.status == TTransaction::kReconciled ? u"R" : t.status == TTransaction::kCleared ? u"C" : u"",
                        first);
        // A type not handled above still writes an empty cell, which keeps later cells under their
        // captions.
        default: return Cell({}, first);
        }
    }

    std::u16string& Text() { return out_; }

private:
    // A transfer to an account outside the export.
    bool TransferOut(const TTransactionRecord& t) const { return t.IsTransfer() && accounts_.count(t.toAccountId) == 0; }

    const std::u16string& Path(uint64_t id) { return names_.Path(id); }
    const std::u16string& Name(uint64_t id) { return names_.Account(id); }

    // The rows come in date order.
    const std::u16string& Date(ADate date) { return dates_.Text(date); }

    static inline const std::u16string kEmpty;

    TDataBase& db_;
    const std::set<uint64_t>& accounts_;
    uint64_t currency_;
    char16_t decimal_;
    char16_t delimiter_;
    int decimals_ = 2;
    std::u16string out_;
    std::u16string scratch_;
    // Initialized from db_, so it must stay declared after it.
    TExportNames names_{db_};
    FileDateWriter dates_;
};

} // namespace

namespace {

std::u16string RowsText(TDataBase& db, const std::set<uint64_t>& accountIds, uint64_t currency,
                        const std::vector<TTransactionRow>& rows, const std::vector<CsvColumn>& columns,
                        std::u16string_view dateFormat, char16_t decimalSeparator, char16_t delimiter)
{
    // A copy, since an empty set is filled in below; declared before the writer, which refers to
    // it.
    std::set<uint64_t> accounts = accountIds;
    if (accounts.empty()) db.GetVisibleAccountIds(accounts, true);
    CsvWriter w(db, accounts, currency, dateFormat, decimalSeparator, delimiter);
    w.Reserve(rows.size(), columns.size());
    for (size_t i = 0; i < columns.size(); ++i) w.Cell(columns[i].Caption, i == 0);
    w.EndLine();
    for (const TTransactionRow& row : rows) {
        // Needed for rows passed in by a caller; the query path has dropped these already.
        if (row.Occurrence() != 0) continue;
        for (size_t i = 0; i < columns.size(); ++i) w.Put(columns[i].Type, row, i == 0);
        w.EndLine();
    }
    // Text() returns a reference, so without the move the whole text would be copied.
    return std::move(w.Text());
}

} // namespace

std::u16string CsvExportText(TDataBase& db, const std::set<uint64_t>& accountIds, uint64_t currency,
                             const std::vector<TTransaction>& transactions, const std::vector<CsvColumn>& columns,
                             std::u16string_view dateFormat, char16_t decimalSeparator, char16_t delimiter)
{
    return RowsText(db, accountIds, currency, RowsOf(transactions), columns, dateFormat, decimalSeparator, delimiter);
}

std::u16string BuildCsvExport(TDataBase& db, const CsvExportRequest& request, size_t* rows)
{
    TTransactionQuery query;
    // The two dates may come in either order.
    query.PeriodStart = std::min(request.First, request.Last);
    query.PeriodEnd = std::max(request.First, request.Last);
    // For account 0 the set stays empty, which RowsText takes as every visible account.
    if (request.AccountId != 0) query.AccountIds = {request.AccountId};
    const uint64_t currency =
        request.AccountId != 0 ? db.GetAccountCurrency(request.AccountId) : db.GetViewState().mainCurrencyId;
    // Rows over the stored records with their texts: no copy of each transaction.
    TTransactionRows found;
    db.QueryTransactionRows(found, currency, query);
    // Done before the count, so that `rows` matches the transactions written.
    std::erase_if(found.rows, [](const TTransactionRow& r) { return r.Occurrence() != 0; });
    if (rows != nullptr) *rows = found.rows.size();
    return RowsText(db, query.AccountIds, currency, found.rows, request.Columns, request.DateFormat,
                    request.DecimalSeparator, request.Delimiter);
}

} // namespace ExportUtils
