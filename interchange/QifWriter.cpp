// Writing QIF files (QifFormat.h).
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "foundation/core/NumberText.h"
#include "interchange/ExportNames.h"
#include "interchange/FileDates.h"
#include "interchange/QifFormat.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "store/queries/QueryTypes.h"

using namespace vemar;

namespace ExportUtils {

namespace {

// A text on one line: line breaks become blanks.
std::u16string OneLine(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        if (c == u'\r' || c == u'\n') c = u' ';
    return out;
}

// A list path as an L or S line writes it, so that a reader takes it back as that path: one that
// begins with "[" would read as a transfer, so it gets a leading separator (an empty first
// component, which the import skips); one that holds a "/" would lose what follows as a class, so
// an empty class follows it.
std::u16string ListPathValue(std::u16string_view path)
{
    std::u16string value;
    if (!path.empty() && path.front() == u'[') value = u":";
    value += OneLine(path);
    if (path.find(u'/') != std::u16string_view::npos) value += u'/';
    return value;
}

class QifWriter {
public:
    QifWriter(TDataBase& db, std::u16string_view dateFormat, uint64_t accountId) : db_(db), dates_(dateFormat)
    {
        // Amounts have the decimals of the account's currency.
        const auto* c = dynamic_cast<const TCurrency*>(db.FindEntry(db.GetAccountCurrency(accountId), tblObjects));
        decimals_ = c != nullptr ? std::clamp(static_cast<int>(c->decimals), 0, 8) : 2;
    }

    std::u16string Money(double value) const
    {
        if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals_)) value = 0; // no "-0.00"
        return FormatAmountWith(value, decimals_, u'.', 0);
    }

    void Line(std::u16string_view text)
    {
        out_ += text;
        out_ += u"\r\n";
    }
    void Line(char16_t letter, std::u16string_view value)
    {
        out_ += letter;
        out_ += OneLine(value);
        out_ += u"\r\n";
    }

    // The transactions come in date order.
    const std::u16string& Date(ADate day) { return dates_.Text(day); }

    const std::u16string& Path(uint64_t id) { return names_.Path(id); }
    const std::u16string& AccountName(uint64_t id) { return names_.Account(id); }

    void Status(uint8_t status)
    {
        if (status == TTransaction::kReconciled) Line(u"CX");
        else if (status == TTransaction::kCleared) Line(u"C*");
    }

    // The category list: every entry the user sees, each before its children, siblings in the
    // user's order; "I" under the income root, "E" elsewhere.
    void Categories()
    {
        std::vector<TCategory> all;
        db_.GetAllCategories(all, false);
        std::erase_if(all, [this](const TCategory& c) { return db_.IsCategoryHidden(c); });
        for (TCategory& c : all) c.LoadStrings(db_);
        std::stable_sort(all.begin(), all.end(),
                         [](const TCategory& a, const TCategory& b) { return a.sortIndex < b.sortIndex; });
        std::unordered_map<uint64_t, std::vector<const TCategory*>> children;
        for (const TCategory& c : all) children[c.parentId].push_back(&c);
        std::vector<const TCategory*> top;
        for (const TCategory& c : all)
            if (c.parentId == rootIncome || c.parentId == rootExpense || c.parentId == rootIncomeAndExpense)
                top.push_back(&c);
        std::set<uint64_t> written;
        // Depth first without recursion: (entry, its path's start, income).
        struct Item {
            const TCategory* entry;
            std::u16string parentPath;
            bool income;
        };
        std::vector<Item> stack;
        for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back({*it, u"", (*it)->parentId == rootIncome});
        while (!stack.empty()) {
            Item item = std::move(stack.back());
            stack.pop_back();
            if (!written.insert(item.entry->GetId()).second) continue; // a loop of merged copies
            const std::u16string path =
                item.parentPath.empty() ? item.entry->name : item.parentPath + u":" + item.entry->name;
            if (!path.empty()) {
                Line(u'N', path);
                Line(item.income ? u"I" : u"E");
                Line(u"^");
            }
            const auto found = children.find(item.entry->GetId());
            if (found == children.end()) continue;
            for (auto it = found->second.rbegin(); it != found->second.rend(); ++it)
                stack.push_back({*it, path, item.income});
        }
    }

    std::u16string& Text() { return out_; }

private:
    TDataBase& db_;
    int decimals_ = 2;
    std::u16string out_;
    TExportNames names_{db_};
    FileDateWriter dates_;
};

// The check number of a transaction or split by the source.
std::u16string_view CheckNumber(int source, std::u16string_view custom1, std::u16string_view custom3)
{
    return source == qcCustomField1 ? custom1 : source == qcCustomField3 ? custom3 : std::u16string_view();
}

} // namespace

double QifOpeningBalance(TDataBase& db, uint64_t accountId, ADate first)
{
    std::map<int32_t, TDayBalanceData> days;
    const ADate before = first - 1;
    const uint64_t currency = db.GetAccountCurrency(accountId);
    db.GetDayBalances({accountId}, currency, before, before, days, true, true, true);
    const auto found = days.find(before);
    return found == days.end() ? 0.0 : found->second.ClosingBalance;
}

namespace {

std::u16string RowsText(TDataBase& db, const std::vector<TTransactionRow>& rows, ADate openingDate,
                        double openingBalance, uint64_t accountId, int checkNumberSource, bool withCategories,
                        bool withTransactions, std::u16string_view dateFormat)
{
    QifWriter w(db, dateFormat, accountId);
    if (withCategories) {
        w.Line(u"!Type:Cat");
        w.Categories();
    }
    if (!withTransactions) return std::move(w.Text());

    // Accounts here have no kind: a bank account is the one every program takes as it is.
    w.Line(u"!Type:Bank");
    w.Line(u'D', w.Date(openingDate));
    w.Line(u'T', w.Money(openingBalance));
    w.Line(u"POpening Balance");
    w.Line(u"CX");
    w.Line(u"L[" + OneLine(w.AccountName(accountId)) + u"]");
    w.Line(u"^");

    std::set<uint64_t> splitsWritten;
    for (const TTransactionRow& row : rows) {
        if (row.Occurrence() != 0) continue;
        const TTransactionRecord& t = row.Record();
        if (t.splitId != 0) {
            if (!splitsWritten.insert(t.splitId).second) continue;
            const auto* stored = dynamic_cast<const TSplit*>(db.FindEntry(t.splitId, tblObjects));
            std::vector<TTransaction> parts;
            db.GetSplitParts(t.splitId, parts, true);
            const size_t seenLines = parts.size();
            // Only the lines that move this account's money: a split of another account with a
            // transfer line to this one is that transfer here, its other lines are not this account's.
            std::erase_if(parts, [accountId](const TTransaction& p) {
                return p.fromAccountId != accountId && p.toAccountId != accountId;
            });
            if (stored == nullptr || parts.empty()) continue;
            TSplit split(*stored);
            split.LoadStrings(db);
            w.Line(u'D', w.Date(split.date));
            std::u16string& text = w.Text();
            const size_t totalAt = text.size();
            w.Line(u"T0");
            const size_t totalEnd = text.size();
            w.Status(split.status);
            // The split's payee and check number are those of its lines (the first that has one),
            // unless the split has a check number of its own.
            uint64_t payee = 0;
            std::u16string_view check = CheckNumber(checkNumberSource, split.custom1, split.custom3);
            for (const TTransaction& p : parts) {
                if (payee == 0) payee = p.tagged.payeeId;
                if (check.empty()) check = CheckNumber(checkNumberSource, p.custom1, p.custom3);
            }
            if (const std::u16string& path = w.Path(payee); !path.empty()) w.Line(u'P', path);
            if (!check.empty()) w.Line(u'N', check);
            // One line of another account's split is a transaction of its own, named as the
            // split's import names a line (by its own memo, else by the split's), whatever else the
            // split holds, the lines hidden from the user included. A split stored without an
            // account (imports of older versions) is judged by the lines the user sees.
            const bool single = parts.size() == 1 &&
                                (stored->accountId != 0 ? stored->accountId != accountId : seenLines > 1);
            double total = 0;
            for (const TTransaction& p : parts) {
                double amount = 0;
                uint64_t other = 0;
                if (p.fromAccountId == accountId) {
                    amount = -p.amountOut;
                    other = p.toAccountId;
                } else {
                    amount = p.amountIn;
                    other = p.fromAccountId;
                }
                total += amount;
                if (single) {
                    if (other != 0) w.Line(u"L[" + OneLine(w.AccountName(other)) + u"]");
                    else if (const std::u16string& path = w.Path(p.tagged.categoryId); !path.empty())
                        w.Line(u'L', ListPathValue(path));
                    if (const std::u16string& name = !p.description.empty() ? p.description : split.description;
                        !name.empty())
                        w.Line(u'M', name);
                    break;
                }
                // Every line begins with its S line, empty for a line without a category, so that
                // what follows an amount is never taken as that amount's line's.
                if (other != 0) w.Line(u"S[" + OneLine(w.AccountName(other)) + u"]");
                else if (const std::u16string& path = w.Path(p.tagged.categoryId); !path.empty())
                    w.Line(u'S', ListPathValue(path));
                else
                    w.Line(u"S");
                if (!p.description.empty()) w.Line(u'E', p.description);
                w.Line(u'$', w.Money(amount));
            }
            std::u16string totalLine = w.Money(total);
            totalLine.insert(totalLine.begin(), u'T');
            text.replace(totalAt, totalEnd - totalAt, totalLine + u"\r\n");
            if (!single && !split.description.empty()) w.Line(u'M', split.description);
            w.Line(u"^");
            continue;
        }
        w.Line(u'D', w.Date(t.date));
        uint64_t other = 0;
        if (t.fromAccountId == accountId) {
            w.Line(u'T', w.Money(-t.amountOut));
            other = t.toAccountId;
        } else if (t.toAccountId == accountId) {
            w.Line(u'T', w.Money(t.amountIn));
            other = t.fromAccountId;
        }
        w.Status(t.status);
        if (const std::u16string& payee = w.Path(t.tagged.payeeId); !payee.empty()) w.Line(u'P', payee);
        if (const std::u16string_view check = CheckNumber(checkNumberSource, row.Custom1(), row.Custom3());
            !check.empty())
            w.Line(u'N', check);
        if (other != 0) w.Line(u"L[" + OneLine(w.AccountName(other)) + u"]");
        else if (const std::u16string& path = w.Path(t.tagged.categoryId); !path.empty())
            w.Line(u'L', ListPathValue(path));
        if (!row.Description().empty()) w.Line(u'M', row.Description());
        w.Line(u"^");
    }
    return std::move(w.Text());
}

} // namespace

std::u16string QifExportText(TDataBase& db, const std::vector<TTransaction>& transactions, ADate openingDate,
                             double openingBalance, uint64_t accountId, int checkNumberSource, bool withCategories,
                             bool withTransactions, std::u16string_view dateFormat)
{
    return RowsText(db, RowsOf(transactions), openingDate, openingBalance, accountId, checkNumberSource,
                    withCategories, withTransactions, dateFormat);
}

std::u16string BuildQifExport(TDataBase& db, const QifExportRequest& request, size_t* rows)
{
    // Rows over the stored records with their texts: no copy of each transaction.
    TTransactionRows found;
    if (request.Transactions) {
        TTransactionQuery query;
        query.PeriodStart = std::min(request.First, request.Last);
        query.PeriodEnd = std::max(request.First, request.Last);
        query.AccountIds = {request.AccountId};
        db.QueryTransactionRows(found, db.GetAccountCurrency(request.AccountId), query);
        std::erase_if(found.rows, [](const TTransactionRow& r) { return r.Occurrence() != 0; });
    }
    if (rows != nullptr) *rows = found.rows.size();
    const ADate first = std::min(request.First, request.Last);
    const double opening = request.Transactions ? QifOpeningBalance(db, request.AccountId, first) : 0.0;
    return RowsText(db, found.rows, first, opening, request.AccountId, request.CheckNumberSource, request.Categories,
                    request.Transactions, request.DateFormat);
}

} // namespace ExportUtils
