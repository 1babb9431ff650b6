/*
 * Turns a list of loans into rows of a tree, with optional groups for taken and given credits,
 * optional category-like subgroups and a total. Fill drives the work: it drops the caches, creates
 * the group rows, adds a row per loan, sums the groups and then the total. Cells show amounts in
 * the loan's own currency, while the row's Base, Amount and Remainder hold them converted to
 * ViewCurrency so that they can be added up. Loans that pass the search leave a listing behind,
 * from which ProposeRepayment can suggest the next repayment.
 */
#include "ui/planning/LoanTreeFill.h"

#include <QVector>
#include <cmath>

#include "foundation/SettingsStorage.h"
#include "foundation/core/NumberText.h"
#include "model/Category.h"
#include "model/User.h"
#include "platform/rowtree/GroupSums.h"
#include "store/DataBase.h"
#include "ui/common/EntryIcons.h"
#include "ui/planning/LoanTexts.h"
#include "ui/common/FormGround.h"
#include "model/LoanAmount.h"

namespace ui {

using platform::TRowNode;
using platform::VTRow;
using vemar::ADate;
using vemar::TLoan;

namespace {

QString DateText(ADate day) { return Settings::GetSettings().FormatDateValue(ADate::ToDateTime(day)); }

} // namespace

QString LoanColumnCaption(int32_t type)
{
    switch (type) {
    case lcName: return Tr(401, "Name");
    case lcComment: return Tr(405, "Comment");
    case lcAmountToPay: return Tr(33014, "Repayment amount");
    case lcPaid: return Tr(418, "Paid");
    case lcRemainder: return Tr(2056, "Remainder");
    case lcProgress: return Tr(420, "Progress");
    case lcDueDate: return Tr(417, "Due date");
    case lcDate: return Tr(400, "Date");
    case lcAmount: return Tr(403, "Amount");
    case lcRate: return Tr(33008, "Interest rate");
    case lcCategory: return Tr(406, "Category");
    case lcFamily: return Tr(407, "Family member");
    case lcPayee: return Tr(33107, "Payee");
    case lcProject: return Tr(427, "Project");
    case lcTags: return Tr(408, "Tags");
    case lcAccess: return Tr(25, "Access rights");
    case lcOwner: return Tr(33, "Owner");
    // A type without a caption still gets a visible heading, for example "Column #99" for 99.
    default: return QStringLiteral("Column #%1").arg(type);
    }
}

bool LoanColumnRightAligned(int32_t type)
{
    // These are the columns that SetAmount fills with money.
    return type == lcAmountToPay || type == lcPaid || type == lcRemainder || type == lcAmount;
}

const TLoanIcons& TLoanIcons::Shared()
{
    static const TLoanIcons icons;
    return icons;
}

QIcon TLoanIcons::Image(int index) const
{
    // Built on the first call and kept. A glyph's position is the index callers pass, so new icons
    // belong at the end; an index outside the list gives an empty icon.
    static const QVector<QIcon> icons = [] {
        QVector<QIcon> list;
        for (const char* glyph : {"\U0001F4E4", "\U0001F4E5", "\U0001F648", "\U0001F512"})
            list.push_back(EmojiIcon(QString::fromUtf8(glyph)));
        return list;
    }();
    return index >= 0 && index < icons.size() ? icons[index] : QIcon();
}

// Debtors carry gcIncome and get 30 pixels, while taken credits and the total get 50. Subgroups
// take 29 and loan rows 27.
int LoanRowHeight(const TRowNode& node)
{
    const VTRow& row = node.Row;
    if (row.RowKind == platform::rkGroup) return row.GroupCode == platform::gcIncome ? 30 : 50;
    return row.RowKind == platform::rkSubGroup ? 29 : 27;
}

void TLoanListTexts::Localize()
{
    Debtors = Tr(33001, "Debtors");
    CreditsTaken = Tr(33000, "Credits taken");
    Total = Tr(23007, "Total");
    Once = Tr(33009, "Once");
    Annual = Tr(33010, "Annual");
    Month = Tr(kTextMonth, kEnglishMonth);
    Months = Tr(33012, "Months");
    Administrator = Tr(26, "Administrator");
}

TLoanTreeFill::TLoanTreeFill(platform::TRowTree& tree, vemar::TDataBase& db)
    : tree_(tree), db_(db),
      cells_(tree, db, {.Category = lcCategory, .Family = lcFamily, .Payee = lcPayee, .Project = lcProject,
                      .Tags = lcTags, .Owner = lcOwner, .Access = lcAccess, .HiddenIcon = liHidden,
                      .ReadOnlyIcon = liReadOnly})
{
    Texts.Localize();
}

TLoanTreeFill::~TLoanTreeFill() = default;

// Null when the last fill did not list the loan, which includes loans hidden by the search. The
// pointer leads into listings_, so it must not be kept across the next Fill.
const TLoanListing* TLoanTreeFill::Listing(uint64_t loanId) const
{
    const auto it = listings_.find(loanId);
    return it != listings_.end() ? &it->second : nullptr;
}

TLoanListing* TLoanTreeFill::Listing(uint64_t loanId)
{
    const auto it = listings_.find(loanId);
    return it != listings_.end() ? &it->second : nullptr;
}

QString TLoanTreeFill::Amount(double value, uint64_t currency) const
{
    return QString::fromStdU16String(db_.FormatCurrencyAmount(value, currency, true));
}

// Hidden columns are skipped before any formatting. The cell keeps the unrounded number beside its
// text.
void TLoanTreeFill::SetAmount(VTRow& row, int32_t type, double value, uint64_t currency) const
{
    if (!tree_.HasCell(row, type)) return;
    tree_.SetCellNumber(row, type, value);
    tree_.SetCellText(row, type, Amount(value, currency));
}

// Asks the database once per currency and fill. The cache is valid for one ViewCurrency, which is
// why Fill empties it.
double TLoanTreeFill::RateOf(uint64_t currency)
{
    const auto it = rates_.find(currency);
    if (it != rates_.end()) return it->second;
    const double rate = db_.GetExRate(currency, ViewCurrency);
    rates_.emplace(currency, rate);
    return rate;
}

TRowNode& TLoanTreeFill::GroupRow(uint64_t key, int32_t code, int32_t icon, const QString& caption)
{
    TRowNode& node = tree_.FindOrAddRow(tree_.Root(), {platform::rkGroup, code, key});
    // A group without loans keeps no sums of an earlier fill.
    node.Row.Amount = node.Row.Base = node.Row.Remainder = 0;
    // The total passes -1 and gets no icon; its caption goes into the first visible column
    // instead. With no visible column nothing is written, as front() needs a non-empty list.
    if (icon >= 0)
        tree_.SetRowCaption(node.Row, &TLoanIcons::Shared(), icon, caption);
    else if (tree_.VisibleColumnCount() > 0)
        tree_.SetCellText(node.Row, tree_.Columns().front().Type, caption);
    return node;
}

void TLoanTreeFill::AddGroupRows()
{
    // Reset first, so that a group switched off in Options is null. AddLoanRow, Fill and FillTotal
    // test for that and would otherwise use rows of an earlier fill.
    debtors_ = credits_ = total_ = nullptr;
    if (Options.DebtorsAndCreditors) {
        credits_ = &GroupRow(lgCredits, platform::gcExpenses, liBorrowed, Texts.CreditsTaken);
        debtors_ = &GroupRow(lgDebtors, platform::gcIncome, liLent, Texts.Debtors);
    }
    if (Options.Total) total_ = &GroupRow(lgTotal, platform::gcTotal, -1, Texts.Total);
}

// The vector is not const because AddLoanRow moves the repayments out of the loans it lists; the
// caller should not expect them there afterwards.
void TLoanTreeFill::Fill(std::vector<TLoan>& loans)
{
    cells_.Clear();
    listings_.clear();
    rates_.clear();
    tree_.BeginRefill();
    AddGroupRows();
    for (TLoan& loan : loans) AddLoanRow(loan);
    platform::TLoanSums sums([this](double amount, bool withSymbol) {
        return QString::fromStdU16String(db_.FormatCurrencyAmount(amount, ViewCurrency, withSymbol));
    });
    // Group sums must be ready before FillTotal, which adds up the top rows and does not look
    // below them.
    platform::SumGroupRows(tree_, sums);
    // A group without loans shows sums of nothing, as one whose loans went in this fill does.
    for (TRowNode* group : {debtors_, credits_})
        if (group != nullptr && (!group->HasChildren() || group->Row.PresentChildren == 0))
            sums.WriteCells(tree_, group->Row);
    FillTotal();
}

void TLoanTreeFill::AddLoanRow(TLoan& loan)
{
    const bool borrowed = loan.borrowed != 0;
    TRowNode* parent = &tree_.Root();
    if (Options.DebtorsAndCreditors) {
        TRowNode* group = borrowed ? credits_ : debtors_;
        if (group != nullptr) parent = group;
    }
    // Indexed directly by Options.Grouping, so 3 groups by payee. Entry 0 is a filler for "no
    // grouping" and keeps the numbers aligned.
    const std::pair<uint64_t, int32_t> groupings[] = {
        {0, 0},
        {loan.tagged.categoryId, platform::gcCategory},
        {loan.tagged.familyMemberId, platform::gcFamily},
        {loan.tagged.payeeId, platform::gcPayee},
        {loan.tagged.projectId, platform::gcProject},
    };
    if (Options.Grouping >= 1 && Options.Grouping <= 4) {
        const auto& [id, code] = groupings[Options.Grouping];
        // A loan without a value for the chosen grouping stays directly under its parent instead
        // of getting a subgroup for id 0.
        if (id != 0)
            parent = &platform::FindOrAddCategoryRow(tree_, *parent, cells_.Categories(), id, cells_.EntryImages(), code);
    }

    TRowNode& node = tree_.FindOrAddRow(*parent, {platform::rkEntry, platform::gcCombined, loan.GetId()});
    VTRow& row = node.Row;
    const QString name = QString::fromStdU16String(loan.name);
    row.UpperName = name.toUpper();
    // Without the two groups nothing else tells taken from given loans, so the row itself carries
    // the icon.
    if (!Options.DebtorsAndCreditors)
        tree_.SetRowCaption(row, &TLoanIcons::Shared(), borrowed ? liBorrowed : liLent, QString());
    tree_.SetCellText(row, lcName, name);
    tree_.SetCellText(row, lcComment, QString::fromStdU16String(loan.comment));

    const uint64_t currency = loan.currencyId;
    const double rate = RateOf(currency);
    // Converted values for the sums: a total of 200 at a rate of 1.5 gives a Base of 300, while
    // the cell below still shows 200 in the loan's currency.
    row.Base = loan.total * rate;
    row.Amount = loan.paid * rate;
    row.Remainder = loan.remainder * rate;
    SetAmount(row, lcAmountToPay, loan.total, currency);
    SetAmount(row, lcPaid, loan.paid, currency);
    SetAmount(row, lcRemainder, loan.remainder, currency);
    // The share paid, without sign: 250 of 1000 gives 0.25. A total of 0 gives 0 instead of a
    // division by zero, and an overpaid loan gives more than 1.
    tree_.SetCellProgress(row, lcProgress, std::fabs(loan.total) > 0 ? std::fabs(loan.paid / loan.total) : 0, borrowed);
    if (tree_.HasCell(row, lcDueDate)) {
        tree_.SetCellInteger(row, lcDueDate, loan.repaymentDate);
        tree_.SetCellText(row, lcDueDate, DateText(loan.repaymentDate));
    }
    if (tree_.HasCell(row, lcDate)) {
        tree_.SetCellInteger(row, lcDate, loan.date);
        tree_.SetCellText(row, lcDate, DateText(loan.date));
    }
    SetAmount(row, lcAmount, loan.amount, currency);
    if (tree_.HasCell(row, lcRate)) {
        // A rate stored negative is charged as its magnitude, and shown so.
        const double percent = std::fabs(loan.interestRate);
        tree_.SetCellNumber(row, lcRate, percent);
        // A rate of 0 leaves the text blank. Otherwise 5.5 reads "5.5% Once" or, for a term of 12,
        // "5.5% Annual, 12 Months" with the English words.
        if (percent > 0) {
            QString text = QString::fromStdU16String(FormatNumber(percent, FloatFormat::General, 10, 10)) + QStringLiteral("% ");
            if (loan.interestOnce != 0) {
                text += Texts.Once;
            } else {
                const int months = vemar::LoanMonths(loan.months);
                text += Texts.Annual + QStringLiteral(", %1 ").arg(months) + (months == 1 ? Texts.Month : Texts.Months);
            }
            tree_.SetCellText(row, lcRate, text);
        }
    }
    // Has to come before the search test, which looks through the row's cells and would miss
    // categories, tags or the owner if they were filled later.
    cells_.Fill(row, loan, loan.tagged, loan.tags, Texts.Administrator, &TLoanIcons::Shared());
    if (!SearchText.isEmpty()) row.Present = tree_.RowContainsText(row, SearchText);
    // The listing takes over the repayments by move, so this stays the last use of them. Rows the
    // search rejects get no listing.
    if (row.Present)
        listings_[loan.GetId()] = {std::move(loan.repayments), loan.remainder, currency, borrowed, loan.total, loan.paid};
}

TRepaymentProposal ProposeRepayment(const TLoan& loan, const TLoanListing& listing, int decimals, ADate lastUsed)
{
    // The instalment functions are given a borrowed loan's amounts with the sign turned, and the
    // result is turned back. A borrowed Total of -1200 with -300 paid goes in as 1200 and 300, and
    // an instalment of 100 comes out as -100.
    const double sign = listing.Borrowed ? -1.0 : 1.0;
    vemar::TLoanTerms terms;
    terms.Amount = loan.amount;
    terms.RatePercent = loan.interestRate;
    terms.Once = loan.interestOnce != 0;
    terms.Months = loan.months;
    terms.Annuity = loan.annuity != 0;
    const std::vector<double> plan =
        vemar::LoanInstalments(terms, sign * listing.Total, vemar::LoanInstalmentCount(loan), decimals);
    const vemar::TDueInstalment due = vemar::NextInstalment(plan, sign * listing.Paid, decimals);
    TRepaymentProposal proposal;
    // Number 0 means that no instalment is due, and the proposal is then 0.
    proposal.Amount = due.Number != 0 ? sign * due.Amount : 0.0;
    proposal.Date = lastUsed;
    // The last used date is kept unless it lies before the loan began. In that case the date of
    // the due instalment is proposed, or the loan's own date when none is due.
    if (lastUsed < loan.date) proposal.Date = due.Number != 0 ? vemar::InstalmentDate(loan.date, due.Number) : loan.date;
    return proposal;
}

void TLoanTreeFill::FillTotal()
{
    if (total_ == nullptr) return;
    VTRow& total = total_->Row;
    total.Amount = total.Base = total.Remainder = 0;
    for (const TRowNode* top : tree_.Root().Children()) {
        // The total is itself a top row and would count itself. Rows hidden by the search are left
        // out, and deeper rows are already contained in the sums of their top row.
        if (top == total_ || !top->Row.Present) continue;
        total.Base += top->Row.Base;
        total.Amount += top->Row.Amount;
        total.Remainder += top->Row.Remainder;
    }
    for (const auto& [type, value] : {std::pair{lcAmountToPay, total.Base}, std::pair{lcPaid, total.Amount},
                                      std::pair{lcRemainder, total.Remainder}})
        SetAmount(total, type, value, ViewCurrency);
}

} // namespace ui
