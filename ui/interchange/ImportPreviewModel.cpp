/*
 * Works on an import's rows in place: decides which may be ticked, explains their problems and
 * turns them into cell texts and column widths. Attach comes first: it points the model at the
 * caller's rows, keeps a copy of their ticks and problems, and indexes the lines of each split.
 * Marking, toggling and Confirm then write straight into those rows, and Restore undoes it from
 * the copy. TPreviewCells reads the rows through the model and caches names and dates by id or
 * day. FitPreviewColumns runs every row through those cells to size the columns, which fills the
 * caches on the way.
 */
#include "ui/interchange/ImportPreviewModel.h"

#include <algorithm>
#include <cmath>

#include "foundation/SettingsStorage.h"
#include "foundation/core/NumberText.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "interchange/DuplicateMarking.h"
#include "interchange/InterchangeTexts.h"
#include "ui/interchange/InterchangeTexts.h"
#include "ui/interchange/TextWidths.h"

namespace ui {

namespace {

// A difference of amounts: two decimals, more where the file's amounts have them (at most four).
QString DifferenceText(double difference)
{
    // Counts up until the scaled difference is whole within 1e-6, a tolerance that absorbs binary
    // rounding. For 0.125, two decimals leave 12.5, half a unit from a whole number, while three
    // give 125, so three are shown. The bound of four ends the search for a value that never comes
    // out whole.
    int decimals = 2;
    while (decimals < 4 && std::fabs(difference * std::pow(10.0, decimals) -
                                     std::round(difference * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    return QString::fromStdU16String(FormatFieldAmount(difference, decimals));
}

} // namespace

// --- rows and ticks ------------------------------------------------------------------------------

void TImportPreviewModel::Attach(ExportUtils::ImportRows& rows)
{
    // Only the address is kept, so every later change of a tick or problem lands in the caller's
    // own rows.
    rows_ = &rows;
    // The three lists run parallel to the transactions and are indexed by row without a check
    // elsewhere. Rows added here get zeros: no problem, no known line, no difference.
    rows_->Problems.resize(rows_->Transactions.size());
    rows_->Lines.resize(rows_->Transactions.size());
    rows_->SplitDifferences.resize(rows_->Transactions.size());
    // Copied after the resize, so that Restore puts back a list with one entry for each row.
    problems_ = rows_->Problems;
    marks_.resize(RowCount());
    // The indexes of an earlier Attach would point into other rows. Rows are added in ascending
    // order, so the front of each list is the split's first line, which SelectAll relies on.
    splits_.clear();
    for (size_t i = 0; i < RowCount(); ++i) {
        marks_[i] = rows_->Transactions[i].importMark;
        if (const uint64_t split = rows_->Transactions[i].splitId; split != 0)
            splits_[split].push_back(i);
    }
}

// Belongs after Attach: the ticks and problems saved there are then those from before the search,
// and Restore takes its findings back too.
void TImportPreviewModel::MarkDuplicates(vemar::TVemarDB& db)
{
    ExportUtils::MarkDuplicates(db, *rows_);
}

const std::vector<size_t>& TImportPreviewModel::SplitLines(size_t i) const
{
    // Gives rows without a split something lasting to refer to, since the result is a reference.
    // One into splits_ holds until the next Attach rebuilds the index.
    static const std::vector<size_t> kNone;
    const uint64_t split = rows_->Transactions[i].splitId;
    const auto found = split == 0 ? splits_.end() : splits_.find(split);
    return found == splits_.end() ? kNone : found->second;
}

std::pair<size_t, size_t> TImportPreviewModel::TickedTogether(size_t i) const
{
    const std::vector<size_t>& lines = SplitLines(i);
    if (lines.empty())
        return {i, i};
    const auto [first, last] = std::minmax_element(lines.begin(), lines.end());
    return {*first, *last};
}

bool TImportPreviewModel::Selectable(size_t i) const
{
    // The held bit is masked out because it only reports trouble on another line. SelectAll asks
    // this of every line of the split, so the line that really has the problem still stops the
    // whole split.
    return (rows_->Problems[i] & ExportUtils::kFileProblems & ~uint32_t{ExportUtils::ipSplitHeld}) == 0 && !Locked(i);
}

QString TImportPreviewModel::Problem(size_t i) const
{
    // A row can have several problems at once. The order of the tests below is the order in which
    // the reasons appear, joined by semicolons.
    const uint32_t problems = rows_->Problems[i];
    QStringList why;
    if (problems & ExportUtils::ipDate)
        why << UiText(kTextUnreadableDate);
    if (problems & ExportUtils::ipNoAmountOrDate)
        why << UiText(kTextNoAmountOrDate);
    if (problems & ExportUtils::ipNumber)
        why << UiText(kTextUnreadableNumber);
    if (problems & ExportUtils::ipNoAmount)
        why << UiText(kTextNoAmount);
    if (problems & ExportUtils::ipCarriedDate)
        why << UiText(kTextCarriedDate);
    if (problems & ExportUtils::ipDebitCredit)
        why << UiText(kTextDebitAndCredit);
    if (problems & ExportUtils::ipSplitSum)
        why << UiText(kTextSplitSum) + u' ' + DifferenceText(rows_->SplitDifferences[i]);
    if (problems & ExportUtils::ipSplitHeld)
        why << UiText(kTextSplitHeld);
    if (problems & ExportUtils::ipAmountsDiffer)
        why << UiText(kTextAmountsDiffer);
    if (problems & ExportUtils::ipOtherCurrency) {
        // The codes are kept apart from the problem bits, by row index. If the bit is set without
        // an entry, question marks stand in for the codes.
        const auto codes = rows_->OtherCurrencies.find(i);
        const bool known = codes != rows_->OtherCurrencies.end();
        const QString written = known ? QString::fromStdU16String(codes->second.Written) : QStringLiteral("?");
        const QString account = known ? QString::fromStdU16String(codes->second.Account) : QStringLiteral("?");
        // AsWritten is filled only where the file's own writing should be quoted, and its presence
        // chooses the longer text. Passing the strings to one arg call replaces all places in one
        // pass, so a percent sign with a digit in the file's text is not taken for a place to
        // fill.
        if (known && !codes->second.AsWritten.empty())
            why << UiText(kTextSharedSignCurrency)
                       .arg(written, account, QString::fromStdU16String(codes->second.AsWritten));
        else
            why << UiText(kTextOtherCurrency).arg(written, account);
    }
    if (problems & ExportUtils::ipUnclearCurrency) {
        const auto written = rows_->UnclearCurrencies.find(i);
        why << UiText(kTextUnclearCurrency)
                   .arg(written != rows_->UnclearCurrencies.end() ? QString::fromStdU16String(written->second)
                                                                  : QStringLiteral("?"));
    }
    if (problems & ExportUtils::ipOwnAccount)
        why << UiText(kTextOwnAccount);
    if (problems & ExportUtils::ipDefaultAccount)
        why << UiText(kTextDefaultAccount);
    if (problems & ExportUtils::ipDuplicate)
        why << UiText(kTextStoredAlready);
    if (problems & ExportUtils::ipStoredLine)
        why << UiText(kTextStoredLine);
    if (problems & ExportUtils::ipLockedAccount)
        why << UiText(kTextLockedAccount);
    if (why.isEmpty())
        return {};
    const QString text = why.join(QStringLiteral("; "));
    const uint32_t line = rows_->Lines[i];
    return line == 0 ? text : UiText(ExportUtils::kTextLine) + u' ' + QString::number(line) + QStringLiteral(": ") + text;
}

const ExportUtils::ImportRows::CellCurrency* TImportPreviewModel::AmountCurrency(size_t i, bool target) const
{
    // Entry 0 of the pair belongs to the withdraw amount, entry 1 to the target amount. The
    // pointer leads into the rows' own map, so it must not outlive the entry.
    const auto found = rows_->CellCurrencies.find(i);
    return found != rows_->CellCurrencies.end() ? &found->second[target ? 1 : 0] : nullptr;
}

TImportPreviewModel::TMark TImportPreviewModel::Mark(size_t i) const
{
    // Tested first, so a row that is both locked and unreadable shows the lock, the stronger of
    // the two since no tick can override it.
    if (Locked(i))
        return TMark::locked;
    if (Unreadable(i) || (rows_->Problems[i] & (ExportUtils::ipOwnAccount | ExportUtils::ipDefaultAccount)) != 0)
        return TMark::warning;
    return TMark::none;
}

size_t TImportPreviewModel::TickedCount() const
{
    return static_cast<size_t>(std::count_if(rows_->Transactions.begin(), rows_->Transactions.end(),
                                             [](const vemar::TTransaction& t) { return t.importMark != 0; }));
}

void TImportPreviewModel::Toggle(size_t i)
{
    // The bounds test must stand first, because NeverTicked indexes the problem list directly.
    if (i >= RowCount() || NeverTicked(i))
        return;
    // The clicked row alone decides the new state for its whole split. With lines ticked,
    // unticked, ticked, a click on the middle one ticks all three, so a mixed split becomes
    // uniform.
    const uint8_t mark = rows_->Transactions[i].importMark == 0 ? 1 : 0;
    const std::vector<size_t>& lines = SplitLines(i);
    if (lines.empty()) {
        rows_->Transactions.SetMark(i, mark);
        return;
    }
    // All lines are checked before the first is written, so a refused toggle leaves no split half
    // changed.
    if (std::any_of(lines.begin(), lines.end(), [this](size_t line) { return NeverTicked(line); }))
        return;
    for (size_t line : lines)
        rows_->Transactions.SetMark(line, mark);
}

// Only ever sets ticks. A row it passes over keeps the state it had, so one the user ticked by
// hand despite a file problem stays ticked.
void TImportPreviewModel::SelectAll()
{
    for (size_t i = 0; i < RowCount(); ++i) {
        const std::vector<size_t>& lines = SplitLines(i);
        if (lines.empty()) {
            if (Selectable(i)) rows_->Transactions.SetMark(i, 1);
            continue;
        }
        // A split is taken whole or not at all, decided once, at its first line.
        if (i != lines.front()) continue;
        if (std::all_of(lines.begin(), lines.end(), [this](size_t line) { return Selectable(line); }))
            for (size_t line : lines)
                rows_->Transactions.SetMark(line, 1);
    }
}

void TImportPreviewModel::ClearAll()
{
    for (size_t i = 0; i < RowCount(); ++i)
        rows_->Transactions.SetMark(i, 0);
}

// A duplicate left unticked keeps its bit, so the caller can still tell it from a row the user
// merely unticked. The copy made by Attach is not touched.
void TImportPreviewModel::Confirm()
{
    for (size_t i = 0; i < RowCount(); ++i)
        if (Ticked(i))
            rows_->Problems[i] &= ~uint32_t{ExportUtils::ipDuplicate};
}

// Relies on the number of rows being the same as at Attach, since the saved ticks are read by row
// index.
void TImportPreviewModel::Restore()
{
    for (size_t i = 0; i < RowCount(); ++i)
        rows_->Transactions.SetMark(i, marks_[i]);
    rows_->Problems = problems_;
}

// --- cell texts ----------------------------------------------------------------------------------

QString TPreviewCells::AccountName(uint64_t id)
{
    // The database is asked once for each distinct id, however many rows and repaints use it. A
    // name changed there later is not seen by this object.
    auto found = accountNames_.find(id);
    if (found == accountNames_.end())
        found = accountNames_.insert(id, QString::fromStdU16String(db_.GetAccountName(id)));
    return *found;
}

QString TPreviewCells::EntryName(uint64_t id)
{
    // Id 0 means that no entry is set. The empty text matters for the widths too: a column with
    // nothing but empty texts stays hidden.
    if (id == 0)
        return {};
    // Categories, family members, payees and projects share this one cache, as their names all
    // come from the same lookup by id.
    auto found = entryNames_.find(id);
    if (found == entryNames_.end())
        found = entryNames_.insert(id, QString::fromStdU16String(db_.GetCategoryName(id)));
    return *found;
}

QString TPreviewCells::Date(vemar::ADate day)
{
    const int32_t key = day;
    auto found = dates_.find(key);
    if (found == dates_.end())
        found = dates_.insert(key, Settings::GetSettings().FormatDateValue(vemar::ADate::ToDateTime(day)));
    return *found;
}

QString TPreviewCells::Text(const vemar::TTransaction& row, int column)
{
    switch (column) {
    case pcDescription: return QString::fromStdU16String(row.description);
    case pcDate: return Date(row.date);
    case pcFromAccount: return AccountName(row.fromAccountId);
    case pcFromAmount: return QString::fromStdU16String(db_.FormatAccountAmount(row.amountOut, row.fromAccountId, true));
    case pcToAccount: return AccountName(row.toAccountId);
    case pcToAmount: return QString::fromStdU16String(db_.FormatAccountAmount(row.amountIn, row.toAccountId, true));
    case pcNotes: return QString::fromStdU16String(row.comment);
    case pcCategory: return EntryName(row.tagged.categoryId);
    case pcFamily: return EntryName(row.tagged.familyMemberId);
    case pcPayee: return EntryName(row.tagged.payeeId);
    case pcProject: return EntryName(row.tagged.projectId);
    case pcCustom1: return QString::fromStdU16String(row.custom1);
    case pcCustom2: return row.custom2 != 0 ? QStringLiteral("X") : QString();
    case pcCustom3: return QString::fromStdU16String(row.custom3);
    case pcStatus: return row.status != vemar::TTransactionRecord::kCleared ? QStringLiteral("X") : QString();
    default: return {};
    }
}

QString TPreviewCells::Text(const TImportPreviewModel& rows, size_t i, int column)
{
    // Comes before the row's date is read, because the row still holds some date that the file did
    // not give.
    if (column == pcDate && rows.DateMissing(i))
        return UiText(kTextNoDate);
    const vemar::TTransaction& row = rows.Row(i);
    if (column == pcFromAmount || column == pcToAmount) {
        // An amount in another currency than its account's shows the one the file names for it, and
        // one whose currency cannot be told no currency: the account's would be a claim.
        const uint64_t account = column == pcFromAmount ? row.fromAccountId : row.toAccountId;
        const double amount = column == pcFromAmount ? row.amountOut : row.amountIn;
        // The last argument leaves out the account's currency. As a lambda it formats only when
        // one of the two cases below needs it; an ordinary amount goes on to the general text.
        const auto number = [&] { return QString::fromStdU16String(db_.FormatAccountAmount(amount, account, false)); };
        using ExportUtils::ImportRows;
        const ImportRows::CellCurrency* currency = rows.AmountCurrency(i, column == pcToAmount);
        if (currency != nullptr && account != 0 && currency->kind == ImportRows::CellCurrency::named)
            return QString::fromStdU16String(currency->text) + number();
        if (currency != nullptr && account != 0 && currency->kind == ImportRows::CellCurrency::none)
            return number();
    }
    return Text(row, column);
}

std::array<QString, kPreviewColumnCount> TPreviewCells::Captions()
{
    // The order must follow TPreviewColumn, as captions are looked up by column number. Both
    // amount columns share one caption, and the tick column's is empty.
    return {QString(),
            Tr(401, "Description"),
            Tr(400, "Date"),
            Tr(423, "Withdraw account"),
            Tr(403, "Amount"),
            Tr(424, "Target account"),
            Tr(403, "Amount"),
            Tr(405, "Notes"),
            Tr(406, "Category"),
            Tr(407, "Family member"),
            Tr(419, "Payee"),
            Tr(427, "Project"),
            QString::fromStdU16String(db_.GetFixedString(0)),
            QString::fromStdU16String(db_.GetFixedString(1)),
            QString::fromStdU16String(db_.GetFixedString(2)),
            Tr(414, "Cleared")};
}

// --- column widths -------------------------------------------------------------------------------

std::array<int, kPreviewColumnCount> FitPreviewColumns(const TImportPreviewModel& model, TPreviewCells& cells,
                                                       TTextWidths& widths)
{
    constexpr int kMargin = 10;
    constexpr int kMost = 300;
    std::array<int, kPreviewColumnCount> width{};
    auto fit = [&](int column, const QString& text) {
        if (text.isEmpty())
            return;
        // A text 120 pixels wide asks for 130; one of 400 asks for 410 and is cut to 300. A
        // narrower text never shrinks the column.
        const int w = widths.Width(text) + kMargin;
        if (width[column] < w)
            width[column] = std::min(w, kMost);
    };
    for (size_t i = 0; i < model.RowCount(); ++i) {
        const vemar::TTransaction& row = model.Row(i);
        for (int column = pcDescription; column < kPreviewColumnCount; ++column) {
            // An amount shows only beside its account: a side no row names stays hidden.
            const bool noAmount = (column == pcFromAmount && row.fromAccountId == 0) ||
                                  (column == pcToAmount && row.toAccountId == 0);
            // A column already at the limit cannot grow, so its texts are no longer built or
            // measured, which saves much work in a long file.
            if (width[column] < kMost && !noAmount)
                fit(column, cells.Text(model, i, column));
        }
        // The mark's picture stands in the description cell: without names it still shows.
        if (width[pcDescription] == 0 && model.Mark(i) != TImportPreviewModel::TMark::none)
            width[pcDescription] = 1;
    }
    width[pcTick] = 30;
    // Room for the picture is added after the limit was applied, so a full column ends at 330.
    // Columns at 0 are passed over, or they would appear with nothing in them.
    for (int column : {pcDescription, pcFromAccount, pcToAccount, pcCategory, pcFamily, pcPayee, pcProject})
        if (width[column] > 0)
            width[column] += 30;
    // Captions are fitted last and only to columns already shown: measured earlier, they would
    // give every captioned column a width and none would be hidden.
    const auto captions = cells.Captions();
    for (int column = 0; column < kPreviewColumnCount; ++column)
        if (width[column] > 0)
            fit(column, captions[column]);
    return width;
}

} // namespace ui
