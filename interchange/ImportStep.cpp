/*
 * Puts the ticked rows of an import into the database within one undo step and words the message
 * that reports the result. The constructor opens that step and remembers its position, the Commit
 * overloads hand their rows to Add, and Cancel takes the step back while it is still the current
 * one. Add stores whole transactions as it meets them but gathers split lines by group first,
 * since a split is stored as a unit. The counts it returns go into ImportCompleteText together
 * with the row totals of the conversion.
 */
#include "interchange/ImportStep.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>

#include "interchange/ImportConversion.h"
#include "interchange/InterchangeTexts.h"
#include "model/Split.h"
#include "store/entries/VemarDB.h"

using namespace vemar;

namespace ExportUtils {

namespace {

// Account 0 never matches, so a line with an empty side does not pass as naming it, and a
// `preferred` of 0 falls through to the first line's accounts.
bool NamesAccount(const TTransaction& line, uint64_t account)
{
    return account != 0 && (line.fromAccountId == account || line.toAccountId == account);
}

// The account whose split the lines are: `preferred` where every line names it, else the first
// account of the first line that every line names; 0 for none.
uint64_t SplitAccountOf(const std::vector<TTransaction>& lines, uint64_t preferred)
{
    const auto everyLine = [&lines](uint64_t account) {
        return std::all_of(lines.begin(), lines.end(),
                           [account](const TTransaction& line) { return NamesAccount(line, account); });
    };
    if (everyLine(preferred)) return preferred;
    for (const uint64_t account : {lines.front().fromAccountId, lines.front().toAccountId})
        if (everyLine(account)) return account;
    return 0;
}

} // namespace

// The position is read after the step is opened, because Cancel compares against it to recognise
// this very step.
TImportStep::TImportStep(TVemarDB& db) : db_(db)
{
    db_.BeginUndoStep(ukImport);
    position_ = db_.UndoPosition();
}

// The one overload that passes Problems, matched to the transactions by index; the others go by
// the import mark alone.
ImportCounts TImportStep::Commit(const ImportRows& rows)
{
    return Add(rows.Transactions, &rows.Problems, &rows.SplitNames, rows.SplitAccount);
}

ImportCounts TImportStep::Commit(const std::vector<TTransaction>& rows,
                                 const std::map<uint64_t, std::u16string>* splitNames)
{
    return Add(rows, nullptr, splitNames, 0);
}

ImportCounts TImportStep::Commit(const TImportTransactions& rows,
                                 const std::map<uint64_t, std::u16string>* splitNames)
{
    return Add(rows, nullptr, splitNames, 0);
}

// Converted counts every row, ticked or not, while Stored and Refused cover just those taken: 10
// rows with 3 unticked give Converted 10 and 7 shared between the other two.
template <class Rows>
ImportCounts TImportStep::Add(const Rows& rows, const std::vector<uint32_t>* problems,
                              const std::map<uint64_t, std::u16string>* splitNames, uint64_t splitAccount)
{
    ImportCounts counts;
    counts.Converted = rows.size();
    // What the import adds belongs to the user who imports, as what they add in the editors.
    const uint64_t owner = db_.CurrentUser();
    // The adds are taken in as one by the store's observers (the transaction index).
    TCoreDB::TBulkChange bulk(db_);
    // Keyed by the rows' group number, which is not a database id; the splits are therefore stored
    // in ascending group order, after the whole transactions.
    std::map<uint64_t, std::unique_ptr<TSplit>> splits;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TTransaction& row = rows[i];
        if (row.importMark == 0) continue;
        // A row without a date from the file would be stored as today.
        if (problems != nullptr && i < problems->size() && NeverImported((*problems)[i])) continue;
        if (row.splitId != 0) {
            std::unique_ptr<TSplit>& split = splits[row.splitId];
            if (!split) split = std::make_unique<TSplit>();
            split->lines.push_back(row);
            // The group number means nothing in the database, so it must not be stored as a link.
            split->lines.back().splitId = 0;
            continue;
        }
        auto copy = std::make_unique<TTransaction>(row);
        copy->importMark = 0;
        copy->SetOwner(0, 0, owner);
        if (db_.AddEntry(std::move(copy), 0, CurrentTimestamp()) != 0) ++counts.Stored;
        else ++counts.Refused;
    }
    for (auto& [group, split] : splits) {
        // This refers into the split's lines, so date and status have to be taken before the list
        // is replaced below. Lines that will join are still in it here and count for the account
        // too.
        const TTransaction& last = split->lines.back();
        // The split's own account: without it the split editor would show none.
        split->accountId = SplitAccountOf(split->lines, splitAccount);
        split->date = last.date;
        split->status = last.status;
        split->description = split->lines.front().comment;
        if (splitNames != nullptr) {
            if (const auto named = splitNames->find(group); named != splitNames->end()) split->description = named->second;
        }
        split->SetOwner(0, 0, owner);
        for (TTransaction& line : split->lines) line.importMark = 0;
        // Lines that are stored transfers (MarkDuplicates) join the split as they are stored; one
        // that can no longer join is added as it shows.
        std::vector<uint64_t> joined;
        std::vector<TTransaction> added;
        for (TTransaction& line : split->lines) {
            // A line with an id stands for a stored transfer. It joins only if that record still
            // exists, the user may change it, and the split it may already be in is not read-only;
            // otherwise its ids are cleared and it goes in as new.
            if (line.GetId() != 0) {
                const TTransactionRecord* stored = db_.FindTransaction(line.GetId());
                if (stored != nullptr && db_.MayChangeTransaction(*stored) &&
                    (stored->splitId == 0 || !db_.IsSplitReadOnly(stored->splitId))) {
                    joined.push_back(line.GetId());
                    continue;
                }
                line.SetId(0);
                line.ResetStringIds();
            }
            added.push_back(std::move(line));
        }
        split->lines = std::move(added);
        const size_t parts = split->lines.size() + joined.size();
        // The split's id first, for the stored transfers to link to.
        if (!joined.empty()) split->SetId(db_.NewId());
        // Joined transfers are touched only after this succeeds, so a refused split leaves them as
        // they were, and all its parts count as refused.
        if (!db_.StoreSplit(*split)) {
            counts.Refused += parts;
            continue;
        }
        counts.Stored += parts;
        std::vector<uint64_t> left; // the stored splits the joined lines leave
        for (const uint64_t id : joined) {
            // The record alone: its texts and tags stay as they are.
            auto line = std::make_unique<TTransactionRecord>(*db_.FindTransaction(id));
            // Noted before the link is overwritten. Should the store below refuse the line, its
            // old split still has that part and is not deleted.
            if (line->splitId != 0) left.push_back(line->splitId);
            line->splitId = split->GetId();
            line->date = split->date;
            line->status = split->status;
            line->SetOwner(0, 0, owner);
            // The part was already counted as stored: with 3 new lines and 1 joined, a failure
            // here turns Stored 4 into Stored 3, Refused 1.
            if (db_.StoreEntry(std::move(line), CurrentTimestamp()) == 0) {
                --counts.Stored;
                ++counts.Refused;
            }
        }
        // Runs once all joined lines have moved, so a split that lost several is judged by what
        // remains. An id can be listed twice, hence the check that the entry still exists.
        for (const uint64_t emptied : left) {
            std::vector<TTransaction> rest;
            db_.GetSplitParts(emptied, rest, false);
            if (rest.empty() && db_.FindEntry(emptied, tblObjects) != nullptr) db_.DeleteTransaction(emptied);
        }
    }
    return counts;
}

void TImportStep::Cancel()
{
    // Does nothing once another step is current, so later changes are not reverted by mistake.
    if (db_.UndoPosition() != position_ || db_.UndoSteps().count(position_) == 0) return;
    if (db_.UndoSteps().at(position_).Empty()) db_.DiscardUndoStep();
    else db_.RevertUndoStep();
}

// Other exceptions pass through. Whatever `part` changed before it ran out of memory stays
// changed.
bool RunWithinMemory(const std::function<void()>& part, std::u16string& message)
{
    try {
        part();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    message = Text(kTextOutOfMemory);
    return false;
}

std::u16string ImportCompleteText(const ImportCounts& counts, const ImportRows& rows)
{
    std::u16string text = Text(kTextImportComplete) + u"\n\n" + Text(kTextTransactions) + u" " +
                          Decimal(counts.Converted) + u"\n" + Text(kTextTransactionsImported) + u" " +
                          Decimal(counts.Stored);
    // A count of zero gets no line, so a clean import shows just the two totals.
    const auto line = [&text](const TextId& what, size_t count) {
        if (count == 0) return;
        text += u'\n';
        text += Text(what) + u" " + Decimal(count);
    };
    line(kTextRefused, counts.Refused);
    line(kTextLockedRows, rows.LockedRows());
    line(kTextProblemRows, rows.ProblemRows());
    line(kTextDuplicateRows, rows.DuplicateRows());
    if (rows.LeftOutRecords != 0) {
        text += u'\n';
        text += Text(kTextLeftOutStatements);
        for (const std::u16string& s : rows.LeftOutStatements) {
            text += u"\n    ";
            text += s;
        }
    }
    line(kTextUnknownAccountRows, rows.UnknownAccountRows());
    line(kTextOwnAccountRows, rows.OwnAccountRows());
    line(kTextDefaultAccountRows, rows.DefaultAccountRows());
    line(kTextLeftOutInvestments, rows.InvestmentRecords);
    line(kTextDroppedClasses, rows.DroppedClasses);
    if (const std::u16string leftOut = LeftOutLinesText(rows); !leftOut.empty()) {
        text += u'\n';
        text += leftOut;
    }
    return text;
}

// Empty when no lines were left out, and without a line break at the end, so the caller adds its
// own separator.
std::u16string LeftOutLinesText(const ImportRows& rows)
{
    std::u16string text;
    const auto add = [&text](const TextId& what, const std::vector<uint32_t>& lines) {
        if (lines.empty()) return;
        if (!text.empty()) text += u'\n';
        // The lines where they began, the first ten of them.
        text += Text(what);
        for (size_t i = 0; i < lines.size() && i < 10; ++i) {
            text += i == 0 ? u" " : u", ";
            text += Decimal(lines[i]);
        }
        // The number in brackets is the full count, not the remainder: 12 lines show ten numbers,
        // then "(12)".
        if (lines.size() > 10) text += u", \u2026 (" + Decimal(lines.size()) + u")";
    };
    add(kTextLeftOutUnended, rows.UnendedRecords);
    add(kTextLeftOutStray, rows.StrayRecords);
    return text;
}

} // namespace ExportUtils
