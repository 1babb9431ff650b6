#pragma once
// The undo step of one import attempt. Each OK press of an import dialog makes one before it
// converts anything, so the list entries the conversion creates belong to it; a confirmed preview
// adds the ticked transactions in the same step (one Undo takes the whole import back), a
// cancelled one takes back what the step holds and nothing else.
//
// Use from the user interface thread, one attempt at a time:
//     TImportStep step(db);                   // before converting
//     ... ConvertCsvRecords(...), preview ...
//     counts = step.Commit(rows.Transactions); // confirmed
//     step.Cancel();                           // or cancelled
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/Transaction.h"

namespace vemar {
class TVemarDB;
}

namespace ExportUtils {

struct ImportRows;
class TImportTransactions;

struct ImportCounts {
    size_t Converted = 0; // every row of the preview, ticked or not
    size_t Stored = 0;    // transactions added (the parts of each split counted)
    size_t Refused = 0;   // ticked transactions the database refused
};

class TImportStep {
public:
    // Opens an undo step of kind 1 (import).
    explicit TImportStep(vemar::TVemarDB& db);
    TImportStep(const TImportStep&) = delete;
    TImportStep& operator=(const TImportStep&) = delete;

    // Adds the rows whose ImportMark is set, in their order, inside this step, owned by the logged-in
    // user: rows of one non-zero split link become one split transaction dated and cleared as its
    // last ticked row. A split or transaction the database refuses (one naming an account the user
    // may not change) is counted as refused; the others are still added.
    // A split is named by its entry of splitNames (by split link) when there is one, else by the
    // notes of its first line; it is the split of the account every line names (the first line's
    // first such account where they name two). A line that holds a stored transfer's id (found by
    // MarkDuplicates) is that transfer: it is linked into the split as it is stored (dated and
    // cleared as the split), and a stored split it leaves without lines is deleted; it counts as
    // stored.
    ImportCounts Commit(const std::vector<vemar::TTransaction>& rows,
                        const std::map<uint64_t, std::u16string>* splitNames = nullptr);
    // The same for converted rows, with their split names, each split the split of the account
    // the file went into (ImportRows::SplitAccount) where every line names it; a row that is never
    // imported (NeverImported: no date read from the file) is not added, whatever its tick.
    ImportCounts Commit(const ImportRows& rows);
    // The same for the transactions of converted rows, as for a list of them.
    ImportCounts Commit(const TImportTransactions& rows,
                        const std::map<uint64_t, std::u16string>* splitNames = nullptr);
    // Takes back what the step holds when it is still the step Undo would take (and drops it, so
    // that it leaves nothing to redo); an empty step is only dropped; any other step is left alone.
    void Cancel();

private:
    template <class Rows>
    ImportCounts Add(const Rows& rows, const std::vector<uint32_t>* problems,
                     const std::map<uint64_t, std::u16string>* splitNames, uint64_t splitAccount);

    vemar::TVemarDB& db_;
    uint32_t position_ = 0;
};

// Runs one part of an import (reading the file, converting it, showing or adding its rows): true
// when it ran through; false with kTextOutOfMemory's message where it ran out of memory
// (std::bad_alloc, std::length_error), so that a file too large for this machine is refused and
// the program goes on. What the part held is gone once it has unwound; the caller takes back what
// its undo step holds (TImportStep::Cancel).
bool RunWithinMemory(const std::function<void()>& part, std::u16string& message);

// "Import complete", the counts, then what was refused, unticked or left out, one line each.
std::u16string ImportCompleteText(const ImportCounts& counts, const ImportRows& rows);
// The transactions of the file that were left out where they stand: "Left out, transactions without
// an end, at lines: 12, 40", and those outside a statement's list of transactions on a line of their
// own (the first ten lines of each, then the count); empty without such lines.
std::u16string LeftOutLinesText(const ImportRows& rows);

} // namespace ExportUtils
