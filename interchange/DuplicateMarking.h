#pragma once
// Unticking the import rows that the database already holds.
//
// A row is a duplicate of a stored transaction (or a projected occurrence of a schedule) that the
// current user sees when the two have the same day, the same accounts, amounts within 0.0001 on
// each side the row names, and, where the row gives them, the same list entries and texts (case
// and blanks count). The marking is one to one: in file order, each row takes the first stored
// transaction that matches and that no earlier row took, so two equal purchases of one day of
// which one was imported before leave the second ticked. Rows are never compared with each other.
// A transfer between accounts in two currencies has one side worked out at a rate (the other side's
// file writes the other amount), so its amounts say nothing: a row of such a transfer that matches
// no stored transaction with its amounts is then a duplicate of one with the same day, the same two
// accounts in the same direction and the same name (an empty name only of an unnamed one), the
// other tests as above. Where a split is on either side (a line of the file's split, a stored line of
// a split) the notes, payee and custom texts are not compared: a file's split gives every line the
// split's memo, payee and check number, the other account's file the line's own.
//
// The stored transactions come from one query over the rows' days and accounts, without their texts,
// indexed by day; a stored transaction's texts are read only when everything else matches a row.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Transaction.h"

namespace vemar {
class TVemarDB;
struct TTransactionRow;
} // namespace vemar

namespace ExportUtils {

struct ImportRows;
class TImportTransactions;

// Whether the stored transaction holds the row (the tests above); without `amounts`, by the tests of
// a transfer between two currencies. A stored row without its texts (a query without texts) has
// them read from the store when they are compared.
bool SameTransaction(vemar::TVemarDB& db, const vemar::TTransaction& row, const vemar::TTransactionRow& stored,
                     bool amounts = true);

// Clears the ImportMark of each duplicate row and sets ipDuplicate in its problems (when given,
// one per row); other marks stay as they are. A row whose problems say it has no date from its file
// (DateMissing) is passed over. Returns how many rows were found stored.
size_t MarkDuplicates(vemar::TVemarDB& db, std::vector<vemar::TTransaction>& rows,
                      std::vector<uint32_t>* problems = nullptr);
size_t MarkDuplicates(vemar::TVemarDB& db, TImportTransactions& rows, std::vector<uint32_t>* problems = nullptr);

// The same over converted rows, and then HoldSplitsWhole; but a split need not be held for a
// transfer line found stored: where every line of a split of the file is either found nowhere or a
// ticked transfer line found as a stored transfer the user may change, outside any split or a line
// of a stored split whose every line (none hidden from the user) a line of this split found, those
// stored transfers become its lines (unless the split is one stored split found whole: that is
// itself, stored). Such a row shows the stored transfer (its amounts and texts, the file's status)
// with its id, stays ticked and is marked ipStoredLine; TImportStep::Commit links the transfer into
// the split (and drops a stored split left without lines). Returns how many rows were found stored
// and unticked.
size_t MarkDuplicates(vemar::TVemarDB& db, ImportRows& rows);

} // namespace ExportUtils
