#include "interchange/DuplicateMarking.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "interchange/ImportRecord.h"
#include "store/entries/VemarDB.h"
#include "store/queries/QueryTypes.h"

using namespace vemar;

namespace ExportUtils {

namespace {

constexpr double kAmountTolerance = 0.0001;

bool SameId(uint64_t row, uint64_t stored) { return row == 0 || row == stored; }

} // namespace

bool SameTransaction(TVemarDB& db, const TTransaction& row, const TTransactionRow& stored, bool amounts)
{
    const TTransactionRecord& s = stored.Record();
    if (s.date != row.date || s.fromAccountId != row.fromAccountId || s.toAccountId != row.toAccountId) return false;
    if (amounts) {
        if (row.fromAccountId != 0 && std::fabs(s.amountOut - row.amountOut) > kAmountTolerance) return false;
        if (row.toAccountId != 0 && std::fabs(s.amountIn - row.amountIn) > kAmountTolerance) return false;
    }
    const TTaggedPart& a = row.tagged;
    const TTaggedPart& b = s.tagged;
    if (!SameId(a.categoryId, b.categoryId) || !SameId(a.familyMemberId, b.familyMemberId) ||
        !SameId(a.payeeId, b.payeeId) || !SameId(a.projectId, b.projectId))
        return false;
    const std::pair<const std::u16string*, std::pair<TTransactionRow::Text, uint64_t>> texts[] = {
        {&row.description, {TTransactionRow::tDescription, s.descriptionId}},
        {&row.comment, {TTransactionRow::tComment, s.commentId}},
        {&row.custom1, {TTransactionRow::tCustom1, s.custom1Id}},
        {&row.custom3, {TTransactionRow::tCustom3, s.custom3Id}},
    };
    std::u16string read;
    for (const auto& [mine, theirs] : texts) {
        // Without the amounts the name stands for them: an empty one must be empty there too.
        if (mine->empty() && (amounts || mine != &row.description)) continue;
        std::u16string_view text = stored.GetText(theirs.first);
        if (stored.whole == nullptr && text.empty() && theirs.second != 0) {
            db.GetString(theirs.second, read);
            text = read;
        }
        if (*mine != text) return false;
    }
    return true;
}

size_t MarkDuplicates(TVemarDB& db, std::vector<TTransaction>& rows, std::vector<uint32_t>* problems)
{
    if (rows.empty()) return 0;
    // One query over the rows' days. A stored transaction that matches a row names both its
    // accounts, so the query needs one account of each row: the one most rows share (an import
    // into one account queries that account alone, not every account its transfers name).
    // A row without a date from its file holds today's, which says nothing: it is no duplicate, and
    // its day is not queried.
    const auto undated = [&](size_t k) {
        return problems != nullptr && k < problems->size() && DateMissing((*problems)[k]);
    };
    std::unordered_map<uint64_t, size_t> uses;
    bool first = true;
    TTransactionQuery query;
    for (size_t k = 0; k < rows.size(); ++k) {
        const TTransaction& r = rows[k];
        if (undated(k)) continue;
        if (r.fromAccountId != 0) ++uses[r.fromAccountId];
        if (r.toAccountId != 0) ++uses[r.toAccountId];
        if (first) query.PeriodStart = query.PeriodEnd = r.date;
        first = false;
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        const TTransaction& r = rows[k];
        if (undated(k)) continue;
        query.PeriodStart = std::min(query.PeriodStart, r.date);
        query.PeriodEnd = std::max(query.PeriodEnd, r.date);
        const uint64_t side = r.fromAccountId == 0 ? r.toAccountId
                              : r.toAccountId == 0 ? r.fromAccountId
                              : uses[r.fromAccountId] >= uses[r.toAccountId] ? r.fromAccountId
                                                                             : r.toAccountId;
        if (side != 0) query.AccountIds.insert(side);
    }
    if (query.AccountIds.empty()) return 0;
    query.WithoutTexts = true;
    TTransactionRows stored;
    db.QueryTransactionRows(stored, 0, query);

    // The stored rows of each day, in the query's order.
    std::unordered_map<int32_t, std::vector<uint32_t>> byDay;
    byDay.reserve(stored.rows.size() / 4 + 1);
    for (size_t i = 0; i < stored.rows.size(); ++i)
        byDay[stored.rows[i].Record().date.value].push_back(static_cast<uint32_t>(i));
    std::vector<bool> taken(stored.rows.size(), false);

    size_t found = 0;
    const auto mark = [&](size_t k) {
        rows[k].importMark = 0;
        if (problems != nullptr && k < problems->size()) (*problems)[k] |= ipDuplicate;
        ++found;
    };
    // Each row takes the first stored transaction of its day that it matches and no earlier row took.
    const auto take = [&](size_t k, bool amounts) {
        const auto day = byDay.find(rows[k].date.value);
        if (day == byDay.end()) return false;
        for (uint32_t i : day->second) {
            if (taken[i] || !SameTransaction(db, rows[k], stored.rows[i], amounts)) continue;
            taken[i] = true;
            return true;
        }
        return false;
    };
    std::vector<bool> marked(rows.size(), false);
    for (size_t k = 0; k < rows.size(); ++k) {
        if (undated(k) || !take(k, true)) continue;
        marked[k] = true;
        mark(k);
    }
    // A transfer between two currencies read from one side's file has its other side worked out at the
    // stored rate, and a stored transfer made at another rate (or read from the other side's file,
    // its own other side worked out) never has both amounts: such a row is a duplicate by its day,
    // accounts and name, once the rows that match with their amounts have taken theirs.
    for (size_t k = 0; k < rows.size(); ++k) {
        const TTransaction& row = rows[k];
        if (marked[k] || undated(k) || row.fromAccountId == 0 || row.toAccountId == 0) continue;
        if (db.GetAccountCurrency(row.fromAccountId) == db.GetAccountCurrency(row.toAccountId)) continue;
        if (take(k, false)) mark(k);
    }
    return found;
}

} // namespace ExportUtils
