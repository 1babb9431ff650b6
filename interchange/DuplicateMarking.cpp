#include "interchange/DuplicateMarking.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "interchange/ImportConversion.h"
#include "interchange/ImportRecord.h"
#include "model/Split.h"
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
    // A file's split gives every line the split's memo, payee and check number, and a line alone
    // (the other account's file) its own: where a split is on either side, they say nothing.
    const bool split = row.splitId != 0 || s.splitId != 0;
    const TTaggedPart& a = row.tagged;
    const TTaggedPart& b = s.tagged;
    if (!SameId(a.categoryId, b.categoryId) || !SameId(a.familyMemberId, b.familyMemberId) ||
        (!split && !SameId(a.payeeId, b.payeeId)) || !SameId(a.projectId, b.projectId))
        return false;
    const std::pair<const std::u16string*, std::pair<TTransactionRow::Text, uint64_t>> texts[] = {
        {&row.description, {TTransactionRow::tDescription, s.descriptionId}},
        {&row.comment, {TTransactionRow::tComment, s.commentId}},
        {&row.custom1, {TTransactionRow::tCustom1, s.custom1Id}},
        {&row.custom3, {TTransactionRow::tCustom3, s.custom3Id}},
    };
    std::u16string read;
    for (const auto& [mine, theirs] : texts) {
        if (split && mine != &row.description) continue;
        // Without the amounts the name stands for them: an empty one must be empty there too.
        if (mine->empty() && (amounts || mine != &row.description)) continue;
        std::u16string_view text = stored.GetText(theirs.first);
        if (stored.whole == nullptr && text.empty() && theirs.second != 0) {
            db.GetString(theirs.second, read);
            text = read;
        }
        // A stored line without a name of its own under a split's memo too long to name its lines
        // (kLongestLineMemo) is named by that memo, as the other account's file names it.
        if (text.empty() && mine == &row.description && mine->size() > kLongestLineMemo && s.splitId != 0) {
            if (const auto* split = dynamic_cast<const TSplit*>(db.FindEntry(s.splitId, tblObjects));
                split != nullptr && split->descriptionId != 0) {
                db.GetString(split->descriptionId, read);
                text = read;
            }
        }
        if (*mine != text) return false;
    }
    return true;
}

namespace {

// The stored transaction each row is found to be (one to one, in file order), from one query.
struct StoredMatches {
    TTransactionRows stored;
    std::vector<uint32_t> of; // by row: 1 + the index of its stored row, 0 for none
};

// splitNames: the names of the file's splits by their links (ImportRows::SplitNames), or null.
template <class Rows>
StoredMatches FindStored(TVemarDB& db, const Rows& rows, const std::vector<uint32_t>* problems,
                         const std::map<uint64_t, std::u16string>* splitNames = nullptr)
{
    StoredMatches m;
    m.of.assign(rows.size(), 0);
    if (rows.empty()) return m;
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
    if (query.AccountIds.empty()) return m;
    query.WithoutTexts = true;
    TTransactionRows& stored = m.stored;
    db.QueryTransactionRows(stored, 0, query);

    // The stored rows of each day, in the query's order.
    std::unordered_map<int32_t, std::vector<uint32_t>> byDay;
    byDay.reserve(stored.rows.size() / 4 + 1);
    for (size_t i = 0; i < stored.rows.size(); ++i)
        byDay[stored.rows[i].Record().date.value].push_back(static_cast<uint32_t>(i));
    std::vector<bool> taken(stored.rows.size(), false);

    // Each row takes the first stored transaction of its day that it matches and no earlier row took.
    // A line of a split whose memo is too long to name its lines (kLongestLineMemo) and without a
    // name of its own is named by its split's memo, as the other account's file names that line.
    const auto named = [&](size_t k) -> const std::u16string* {
        const TTransaction& r = rows[k];
        if (splitNames == nullptr || r.splitId == 0 || !r.description.empty()) return nullptr;
        const auto name = splitNames->find(r.splitId);
        return name != splitNames->end() && name->second.size() > kLongestLineMemo ? &name->second : nullptr;
    };
    const auto take = [&](size_t k, bool amounts) {
        const auto day = byDay.find(rows[k].date.value);
        if (day == byDay.end()) return false;
        const TTransaction* row = &rows[k];
        TTransaction renamed;
        if (const std::u16string* name = named(k)) {
            renamed = rows[k];
            renamed.description = *name;
            row = &renamed;
        }
        for (uint32_t i : day->second) {
            if (taken[i] || !SameTransaction(db, *row, stored.rows[i], amounts)) continue;
            taken[i] = true;
            m.of[k] = i + 1;
            return true;
        }
        return false;
    };
    for (size_t k = 0; k < rows.size(); ++k)
        if (!undated(k)) take(k, true);
    // A transfer between two currencies read from one side's file has its other side worked out at the
    // stored rate, and a stored transfer made at another rate (or read from the other side's file,
    // its own other side worked out) never has both amounts: such a row is a duplicate by its day,
    // accounts and name, once the rows that match with their amounts have taken theirs.
    for (size_t k = 0; k < rows.size(); ++k) {
        const TTransaction& row = rows[k];
        if (m.of[k] != 0 || undated(k) || row.fromAccountId == 0 || row.toAccountId == 0) continue;
        if (db.GetAccountCurrency(row.fromAccountId) == db.GetAccountCurrency(row.toAccountId)) continue;
        take(k, false);
    }
    return m;
}

} // namespace

size_t MarkDuplicates(TVemarDB& db, std::vector<TTransaction>& rows, std::vector<uint32_t>* problems)
{
    const StoredMatches m = FindStored(db, rows, problems);
    size_t found = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (m.of[k] == 0) continue;
        rows[k].importMark = 0;
        if (problems != nullptr && k < problems->size()) (*problems)[k] |= ipDuplicate;
        ++found;
    }
    return found;
}

size_t MarkDuplicates(TVemarDB& db, TImportTransactions& rows, std::vector<uint32_t>* problems)
{
    const StoredMatches m = FindStored(db, rows, problems);
    size_t found = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (m.of[k] == 0) continue;
        rows.SetMark(k, 0);
        if (problems != nullptr && k < problems->size()) (*problems)[k] |= ipDuplicate;
        ++found;
    }
    return found;
}

size_t MarkDuplicates(TVemarDB& db, ImportRows& rows)
{
    const TImportTransactions& lines = rows.Transactions;
    rows.Problems.resize(lines.size());
    const StoredMatches m = FindStored(db, lines, &rows.Problems, &rows.SplitNames);
    const auto record = [&](size_t k) -> const TTransactionRecord& { return m.stored.rows[m.of[k] - 1].Record(); };

    // A ticked transfer line of a split found as a stored transfer the user may change, which is
    // outside any split or a line of a stored split whose every line this split's lines found.
    std::unordered_map<uint64_t, uint64_t> claimedBy; // stored split: the file's split that found its lines
    std::unordered_map<uint64_t, size_t> found;       // stored split: how many of its lines were found
    const auto joins = [&](size_t k) {
        const TTransaction& line = lines[k];
        if (m.of[k] == 0 || line.splitId == 0 || line.fromAccountId == 0 || line.toAccountId == 0) return false;
        if (line.importMark == 0 || NeverImported(rows.Problems[k])) return false;
        const TTransactionRow& stored = m.stored.rows[m.of[k] - 1];
        if (stored.Occurrence() != 0) return false; // a schedule's day to come is no transaction yet
        const TTransactionRecord* t = db.FindTransaction(stored.Record().GetId());
        if (t == nullptr || !db.MayChangeTransaction(*t)) return false;
        if (t->splitId != 0 && (db.IsSplitReadOnly(t->splitId) || db.HoldsHiddenParts(t->splitId))) return false;
        return true;
    };
    std::vector<bool> joining(lines.size(), false);
    for (size_t k = 0; k < lines.size(); ++k) {
        if (!(joining[k] = joins(k))) continue;
        if (const uint64_t from = record(k).splitId; from != 0) {
            const auto [at, fresh] = claimedBy.emplace(from, lines[k].splitId);
            if (!fresh && at->second != lines[k].splitId) at->second = 0; // two of the file's splits
            ++found[from];
        }
    }
    // A split of the file joins what it found where each of its lines joins or is found nowhere, and
    // it is not one stored split found whole (that is itself, stored).
    struct Joining {
        bool ok = true;
        uint64_t storedSplit = 0; // the one stored split its lines found, while they found only one
        bool more = false;        // a line found nowhere, or outside that split
    };
    std::unordered_map<uint64_t, Joining> whole; // by split link
    std::unordered_map<uint64_t, size_t> partsOf;  // stored split: its lines
    for (size_t k = 0; k < lines.size(); ++k) {
        const uint64_t split = lines[k].splitId;
        if (split == 0) continue;
        Joining& j = whole[split];
        if ((m.of[k] != 0 && !joining[k]) || lines[k].importMark == 0 || NeverImported(rows.Problems[k])) j.ok = false;
        const uint64_t from = joining[k] ? record(k).splitId : 0;
        if (from == 0) {
            j.more = true;
            continue;
        }
        if (j.storedSplit != 0 && j.storedSplit != from) j.more = true;
        j.storedSplit = from;
        auto [parts, fresh] = partsOf.emplace(from, 0);
        if (fresh) {
            std::vector<TTransaction> stored;
            db.GetSplitParts(from, stored, false);
            parts->second = stored.size();
        }
        if (claimedBy[from] != split || found[from] != parts->second) j.ok = false;
    }
    size_t duplicates = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (m.of[k] == 0) continue;
        if (joining[k] && whole[lines[k].splitId].ok && whole[lines[k].splitId].more) {
            // The row shows what the split will hold: the stored transfer, with the status the file
            // gives the split.
            TTransaction joined(*db.FindTransaction(record(k).GetId()));
            joined.LoadStrings(db);
            joined.splitId = lines[k].splitId;
            joined.status = lines[k].status;
            joined.importMark = lines[k].importMark;
            rows.Transactions.Edit(k) = std::move(joined);
            rows.Problems[k] |= ipStoredLine;
            rows.CellCurrencies.erase(k);
            continue;
        }
        rows.Transactions.SetMark(k, 0);
        rows.Problems[k] |= ipDuplicate;
        ++duplicates;
    }
    HoldSplitsWhole(rows);
    return duplicates;
}

} // namespace ExportUtils
