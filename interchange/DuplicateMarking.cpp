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

bool SameText(const std::u16string& row, std::u16string_view stored) { return row.empty() || row == stored; }
bool SameId(uint64_t row, uint64_t stored) { return row == 0 || row == stored; }

} // namespace

bool SameTransaction(const TTransaction& row, const TTransactionRow& stored)
{
    const TTransactionRecord& s = stored.Record();
    if (s.date != row.date || s.fromAccountId != row.fromAccountId || s.toAccountId != row.toAccountId) return false;
    if (row.fromAccountId != 0 && std::fabs(s.amountOut - row.amountOut) > kAmountTolerance) return false;
    if (row.toAccountId != 0 && std::fabs(s.amountIn - row.amountIn) > kAmountTolerance) return false;
    const TTaggedPart& a = row.tagged;
    const TTaggedPart& b = s.tagged;
    return SameId(a.categoryId, b.categoryId) && SameId(a.familyMemberId, b.familyMemberId) &&
           SameId(a.payeeId, b.payeeId) && SameId(a.projectId, b.projectId) &&
           SameText(row.description, stored.Description()) && SameText(row.comment, stored.Comment()) &&
           SameText(row.custom1, stored.Custom1()) && SameText(row.custom3, stored.Custom3());
}

size_t MarkDuplicates(TVemarDB& db, std::vector<TTransaction>& rows, std::vector<uint32_t>* problems)
{
    if (rows.empty()) return 0;
    // One query over the rows' days, of the accounts they name: a stored transaction that names
    // none of them cannot match.
    TTransactionQuery query;
    query.PeriodStart = query.PeriodEnd = rows.front().date;
    for (const TTransaction& r : rows) {
        query.PeriodStart = std::min(query.PeriodStart, r.date);
        query.PeriodEnd = std::max(query.PeriodEnd, r.date);
        if (r.fromAccountId != 0) query.AccountIds.insert(r.fromAccountId);
        if (r.toAccountId != 0) query.AccountIds.insert(r.toAccountId);
    }
    if (query.AccountIds.empty()) return 0;
    TTransactionRows stored;
    db.QueryTransactionRows(stored, 0, query);

    // The stored rows of each day, in the query's order.
    std::unordered_map<int32_t, std::vector<uint32_t>> byDay;
    byDay.reserve(stored.rows.size() / 4 + 1);
    for (size_t i = 0; i < stored.rows.size(); ++i)
        byDay[stored.rows[i].Record().date.value].push_back(static_cast<uint32_t>(i));
    std::vector<bool> taken(stored.rows.size(), false);

    size_t found = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        TTransaction& row = rows[k];
        const auto day = byDay.find(row.date.value);
        if (day == byDay.end()) continue;
        for (uint32_t i : day->second) {
            if (taken[i] || !SameTransaction(row, stored.rows[i])) continue;
            taken[i] = true;
            row.importMark = 0;
            if (problems != nullptr && k < problems->size()) (*problems)[k] |= ipDuplicate;
            ++found;
            break;
        }
    }
    return found;
}

} // namespace ExportUtils
