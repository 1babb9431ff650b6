#pragma once
// What the import preview shows and decides, without a screen.
//
// TImportPreviewModel works on the rows of a conversion (converted transactions, in file order, with
// their ticks - the transaction's importMark: non-zero = the row is imported -, their lines in the
// file and their problems, ExportUtils::ImportProblem bits) in place, and can put the ticks and
// problems back as they came. A row the file did not give whole, and a row a stored transaction
// already holds, come unticked. Select all passes over the rows the file did not give whole; only the
// user's own click or key ticks one of those. A row for an account the user may not change is never
// ticked: the database would refuse it. Nor is a row without a date from its file (it would be
// stored as today; its date shows as missing) or one that gives nothing at all. The lines of a split
// (rows of one non-zero split link) go together: a tick or untick of one is one of all, a split that
// has a line no tick takes in takes none, Select all ticks a split only where it would tick every
// line, and a split found stored in part is held back whole (ExportUtils::HoldSplitsWhole).
//
// TPreviewCells gives the text of each cell as the database names and formats it; the widths of the
// columns are fitted to those texts once, before the window shows (FitPreviewColumns): a column that
// no row gives a text stays hidden (width 0). User interface thread only.
#include <QString>
#include <QHash>
#include <array>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "interchange/ImportConversion.h"
#include "model/ADate.h"
#include "model/Transaction.h"

namespace vemar {
class TDataBase;
class TVemarDB;
}

namespace ui {

class TTextWidths;

enum TPreviewColumn : int {
    pcTick = 0,
    pcDescription,
    pcDate,
    pcFromAccount,
    pcFromAmount,
    pcToAccount,
    pcToAmount,
    pcNotes,
    pcCategory,
    pcFamily,
    pcPayee,
    pcProject,
    pcCustom1,
    pcCustom2,
    pcCustom3,
    pcStatus,
    kPreviewColumnCount
};

class TImportPreviewModel {
public:
    // Works on these rows (problems and lines may be shorter than the transactions: they grow) until
    // the next Attach; the rows must outlive the model's use of them.
    void Attach(ExportUtils::ImportRows& rows);
    // Unticks the rows a stored transaction holds (one to one, in file order), and the other lines
    // of a split of which a line is found stored, but where a split's stored transfer lines join it
    // (ExportUtils::MarkDuplicates).
    void MarkDuplicates(vemar::TVemarDB& db);

    size_t RowCount() const { return rows_->Transactions.size(); }
    const vemar::TTransaction& Row(size_t i) const { return rows_->Transactions[i]; }
    bool Ticked(size_t i) const { return rows_->Transactions[i].importMark != 0; }
    // The file did not give the row whole (an unreadable date or number, no amount).
    bool Unreadable(size_t i) const { return (rows_->Problems[i] & ExportUtils::kFileProblems) != 0; }
    bool Duplicate(size_t i) const { return (rows_->Problems[i] & ExportUtils::ipDuplicate) != 0; }
    // The row names an account the logged-in user may not change.
    bool Locked(size_t i) const { return (rows_->Problems[i] & ExportUtils::ipLockedAccount) != 0; }
    // The file gave the row no date: the date it holds is not shown.
    bool DateMissing(size_t i) const { return ExportUtils::DateMissing(rows_->Problems[i]); }
    // No tick of the user's takes the row in.
    bool NeverTicked(size_t i) const { return Locked(i) || ExportUtils::NeverImported(rows_->Problems[i]); }
    // The currency the amount cell of row i names where it is not its account's (the withdraw
    // amount's, or the target amount's); else null.
    const ExportUtils::ImportRows::CellCurrency* AmountCurrency(size_t i, bool target) const;
    // The picture that marks the row in its description cell.
    enum class TMark { none, warning, locked };
    TMark Mark(size_t i) const;
    // Why the row came unticked, or what it was marked for (a transfer to the file's own account, a
    // row put into the default account), with its line ("Line 12: ..."); empty for a row without
    // problems.
    QString Problem(size_t i) const;
    size_t TickedCount() const;

    // The user's tick of one row, and of the other lines of its split (a row outside the list, or
    // one of a split with a line never ticked, changes nothing).
    void Toggle(size_t i);
    // The first and the last row that a tick of row i changes: its split's lines, else the row.
    std::pair<size_t, size_t> TickedTogether(size_t i) const;
    // Ticks every row the file gave whole, but the locked ones.
    void SelectAll();
    void ClearAll();
    // The rows are taken as they stand: a duplicate the user ticked again counts as one no longer.
    void Confirm();
    // Puts back the ticks and problems the rows came with.
    void Restore();

private:
    // The rows of row i's split (empty for a row of no split).
    const std::vector<size_t>& SplitLines(size_t i) const;
    // Whether Select all takes the row: the file gave it whole (a line held back only for its
    // split's sake aside) and the user may change its account.
    bool Selectable(size_t i) const;

    ExportUtils::ImportRows empty_;
    ExportUtils::ImportRows* rows_ = &empty_;
    std::vector<uint8_t> marks_;
    std::vector<uint32_t> problems_;
    std::unordered_map<uint64_t, std::vector<size_t>> splits_; // the rows of each split link
};

// The texts of the preview's cells, from the database.
class TPreviewCells {
public:
    explicit TPreviewCells(vemar::TDataBase& db) : db_(db) {}
    // The text a cell shows or is measured by: names, the date in the user's format, amounts with
    // their currency, "X" for a set custom field 2 and for a status other than cleared.
    QString Text(const vemar::TTransaction& row, int column);
    // The same for row i of the preview: a date the file did not give reads "(no date)", and an
    // amount not in its account's currency names the currency the file names for it ("EUR5.02"),
    // one whose currency cannot be told none ("5.02").
    QString Text(const TImportPreviewModel& rows, size_t i, int column);
    // The 16 captions (column 0 has none; 12 to 14 are the database's custom field names).
    std::array<QString, kPreviewColumnCount> Captions();

private:
    QString AccountName(uint64_t id);
    QString EntryName(uint64_t id);
    QString Date(vemar::ADate day);

    vemar::TDataBase& db_;
    QHash<uint64_t, QString> accountNames_;
    QHash<uint64_t, QString> entryNames_;
    QHash<int32_t, QString> dates_;
};

// The width of every column (0: hidden): each column grows to its longest text plus 10 pixels, at
// most 300 (an amount counts only where its account is set); the tick column is 30 wide, the
// columns with a picture grow by 30, and a shown column is at least as wide as its caption. The
// description column shows, even without names, when a row is marked there (a lock, a warning).
std::array<int, kPreviewColumnCount> FitPreviewColumns(const TImportPreviewModel& model, TPreviewCells& cells,
                                                       TTextWidths& widths);

} // namespace ui
