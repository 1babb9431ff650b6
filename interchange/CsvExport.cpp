#include "interchange/CsvExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/core/DateText.h"
#include "foundation/core/NumberText.h"
#include "interchange/CsvFormat.h"
#include "interchange/ExportNames.h"
#include "model/Currency.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "store/queries/QueryTypes.h"

using namespace vemar;

namespace ExportUtils {

std::u16string ShortestDecimal(double value, char16_t decimalSeparator)
{
    if (!std::isfinite(value) || value == 0) return u"0";
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return u"0";
    std::u16string out;
    for (const char* p = buffer; p != result.ptr; ++p) out.push_back(*p == '.' ? decimalSeparator : char16_t(*p));
    return out;
}

namespace {

class CsvWriter {
public:
    CsvWriter(TDataBase& db, const std::set<uint64_t>& accounts, uint64_t currency, std::u16string_view dateFormat,
              char16_t decimal, char16_t delimiter)
        : db_(db), accounts_(accounts), currency_(currency), dateFormat_(dateFormat), decimal_(decimal),
          delimiter_(delimiter)
    {
        // Money has the decimals of the one account's currency, else of the export's currency.
        uint64_t moneyCurrency = currency;
        if (accounts.size() == 1) moneyCurrency = db.GetAccountCurrency(*accounts.begin());
        const auto* c = dynamic_cast<const TCurrency*>(db.FindEntry(moneyCurrency, tblObjects));
        decimals_ = c != nullptr ? c->decimals : 2;
    }

    void Cell(std::u16string_view text, bool first)
    {
        if (!first) out_.push_back(delimiter_);
        out_ += QuoteCsvField(text, delimiter_);
    }
    void EndLine() { out_ += u"\r\n"; }

    std::u16string Money(double value) const
    {
        if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals_)) value = 0; // no "-0.00"
        return FormatAmountWith(value, decimals_, decimal_, 0);
    }

    // The amount a transaction adds to the exported accounts; a transfer between two of them
    // moves its amount.
    double Net(const TTransactionRow& row) const
    {
        const TTransactionRecord& t = row.Record();
        if (t.IsTransfer() && accounts_.count(t.fromAccountId) != 0 && accounts_.count(t.toAccountId) != 0)
            return t.amountOut * db_.GetExRate(db_.GetAccountCurrency(t.fromAccountId), currency_);
        return row.signedAmount;
    }

    std::u16string Value(int32_t type, const TTransactionRow& row)
    {
        const TTransactionRecord& t = row.Record();
        switch (type) {
        case ctName: return std::u16string(row.Description());
        case ctComment: return std::u16string(row.Comment());
        case ctCustomField1: return std::u16string(row.Custom1());
        case ctCustomField3: return std::u16string(row.Custom3());
        case ctDate: return FormatDateWith(ADate::ToDateTime(t.date), dateFormat_);
        case ctAmount: return Money(Net(row));
        case ctBalance: return Money(row.balance);
        case ctCategory: return Path(t.tagged.categoryId);
        case ctFamilyMember: return Path(t.tagged.familyMemberId);
        case ctPayee: return Path(t.tagged.payeeId);
        case ctProject: return Path(t.tagged.projectId);
        case ctTags: {
            std::u16string tags;
            for (const uint64_t* tag = row.TagsBegin(); tag != row.TagsEnd(); ++tag) {
                if (!tags.empty()) tags += u"\n";
                tags += Path(*tag);
            }
            return tags;
        }
        case ctAccount: {
            std::u16string text = t.fromAccountId != 0 ? Name(t.fromAccountId) : std::u16string();
            if (t.toAccountId != 0) {
                if (!text.empty()) text += u":";
                text += Name(t.toAccountId);
            }
            return text;
        }
        case ctWithdrawAccount: return t.fromAccountId != 0 ? Name(t.fromAccountId) : std::u16string();
        case ctTargetAccount: return t.toAccountId != 0 ? Name(t.toAccountId) : std::u16string();
        case ctDebit: return t.fromAccountId != 0 ? Money(t.amountOut) : std::u16string();
        case ctCredit: return t.toAccountId != 0 ? Money(t.amountIn) : std::u16string();
        case ctPrice: return ShortestDecimal(row.GetPrice(), decimal_);
        case ctQuantity: return ShortestDecimal(row.GetQuantity(), decimal_);
        case ctTax: return Money(TransferOut(t) ? 0.0 : t.tax);
        case ctAmountWithoutTax: {
            const double net = Net(row);
            if (TransferOut(t)) return Money(net);
            return Money(t.toAccountId != 0 ? net - t.tax : net + t.tax);
        }
        case ctCustomField2: return t.custom2 != 0 ? u"+" : u"";
        case ctStatus:
            return t.status == TTransaction::kReconciled ? u"R" : t.status == TTransaction::kCleared ? u"C" : u"";
        default: return {};
        }
    }

    std::u16string& Text() { return out_; }

private:
    // A transfer to an account outside the export.
    bool TransferOut(const TTransactionRecord& t) const { return t.IsTransfer() && accounts_.count(t.toAccountId) == 0; }

    const std::u16string& Path(uint64_t id) { return names_.Path(id); }
    const std::u16string& Name(uint64_t id) { return names_.Account(id); }

    TDataBase& db_;
    const std::set<uint64_t>& accounts_;
    uint64_t currency_;
    std::u16string_view dateFormat_;
    char16_t decimal_;
    char16_t delimiter_;
    int decimals_ = 2;
    std::u16string out_;
    TExportNames names_{db_};
};

} // namespace

namespace {

std::u16string RowsText(TDataBase& db, const std::set<uint64_t>& accountIds, uint64_t currency,
                        const std::vector<TTransactionRow>& rows, const std::vector<CsvColumn>& columns,
                        std::u16string_view dateFormat, char16_t decimalSeparator, char16_t delimiter)
{
    std::set<uint64_t> accounts = accountIds;
    if (accounts.empty()) db.GetVisibleAccountIds(accounts, true);
    CsvWriter w(db, accounts, currency, dateFormat, decimalSeparator, delimiter);
    for (size_t i = 0; i < columns.size(); ++i) w.Cell(columns[i].Caption, i == 0);
    w.EndLine();
    for (const TTransactionRow& row : rows) {
        if (row.Occurrence() != 0) continue;
        for (size_t i = 0; i < columns.size(); ++i) w.Cell(w.Value(columns[i].Type, row), i == 0);
        w.EndLine();
    }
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
    query.PeriodStart = std::min(request.First, request.Last);
    query.PeriodEnd = std::max(request.First, request.Last);
    if (request.AccountId != 0) query.AccountIds = {request.AccountId};
    const uint64_t currency =
        request.AccountId != 0 ? db.GetAccountCurrency(request.AccountId) : db.GetViewState().mainCurrencyId;
    // Rows over the stored records with their texts: no copy of each transaction.
    TTransactionRows found;
    db.QueryTransactionRows(found, currency, query);
    std::erase_if(found.rows, [](const TTransactionRow& r) { return r.Occurrence() != 0; });
    if (rows != nullptr) *rows = found.rows.size();
    return RowsText(db, query.AccountIds, currency, found.rows, request.Columns, request.DateFormat,
                    request.DecimalSeparator, request.Delimiter);
}

} // namespace ExportUtils
