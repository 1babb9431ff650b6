/*
 * Turns computed budgets into tree rows and fills their cells. Options, Texts and SearchText have
 * to be set before Fill runs. Fill then takes the budgets one by one: ShownPeriod picks the
 * period, the row is found or added below its interval row and, if grouping is on, a
 * classification row, and the cells are written. Cells show the budget's own currency, while Base,
 * Amount and Remainder of the row hold main-currency values, which the group sums use once the
 * last budget is placed. The remaining functions supply captions, row heights and pictures.
 */
#include "ui/planning/BudgetTreeFill.h"

#include <QLocale>
#include <QVector>
#include <cstdlib>

#include "foundation/Translate.h"
#include "foundation/core/DateText.h"
#include "platform/rowtree/GroupSums.h"
#include "store/DataBase.h"
#include "store/schedules/Budgets.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"

namespace ui {

using platform::TRowNode;
using platform::VTRow;
using vemar::ADate;
using vemar::TBudget;

int BudgetRowHeight(const TRowNode& node)
{
    switch (node.Row.RowKind) {
    case platform::rkGroup:
        return node.Index() == 0 ? 30 : 50;
    case platform::rkSubGroup:
        return 29;
    default:
        return 27;
    }
}

QString BudgetColumnCaption(int32_t type)
{
    switch (type) {
    case bcName: return Tr(401, "Name");
    case bcComment: return Tr(405, "Comment");
    case bcInterval: return Tr(26001, "Interval");
    case bcTarget: return Tr(26509, "Target");
    case bcActual: return Tr(26510, "Actual");
    case bcRemainder: return Tr(2056, "Remainder");
    case bcProgress: return Tr(420, "Progress");
    case bcCategory: return Tr(406, "Category");
    case bcFamily: return Tr(407, "Family member");
    case bcPayee: return Tr(33107, "Payee");
    case bcProject: return Tr(427, "Project");
    case bcTags: return Tr(408, "Tags");
    case bcAccess: return Tr(25, "Access rights");
    case bcOwner: return Tr(33, "Owner");
    default: return QStringLiteral("Column #%1").arg(type);
    }
}

QString IntervalCaption(uint32_t interval)
{
    switch (interval) {
    case TBudget::kDay: return Tr(21012, "Day");
    case TBudget::kWeek: return Tr(21011, "Week");
    case TBudget::kMonth: return Tr(21013, "Month");
    case TBudget::kQuarter: return Tr(21014, "Quarter");
    case TBudget::kYear: return Tr(21015, "Year");
    case TBudget::kTwoWeeksOdd: return Tr(26008, "Two weeks (starting odd week)");
    case TBudget::kTwoWeeksEven: return Tr(26009, "Two weeks (starting even week)");
    default: return Tr(2030, "<none>");
    }
}

const TBudgetIcons& TBudgetIcons::Shared()
{
    static const TBudgetIcons icons;
    return icons;
}

QIcon TBudgetIcons::Image(int index) const
{
    // The order has to follow TBudgetIcon: biReadOnly (0) is the padlock, biHidden (1) the monkey.
    // Another index gives an empty icon.
    static const QVector<QIcon> icons = {EmojiIcon(QStringLiteral("\U0001F512")), EmojiIcon(QStringLiteral("\U0001F648"))};
    return index >= 0 && index < icons.size() ? icons[index] : QIcon();
}

const TBudget::TBudgetHistory* ShownPeriod(const TBudget& budget, int64_t offset)
{
    const auto& past = budget.pastPeriods;
    const auto& coming = budget.comingPeriods;
    if (offset == 0 || budget.interval == TBudget::kNone) return past.empty() ? nullptr : &past.back();
    if (offset < 0) {
        // Negating the lowest int64_t directly would overflow, so 1 is added before and after the
        // negation. With four past periods, offset -1 gives back 1 and entry 4 - 1 - 1 = 2; offset
        // -4 gives back 4, which reaches beyond the list, so the answer is null.
        const uint64_t back = static_cast<uint64_t>(-(offset + 1)) + 1; // |offset| without overflow
        return back < past.size() ? &past[past.size() - 1 - back] : nullptr;
    }
    // Offset 1 reads entry 1, not entry 0: the current period is answered from the past list
    // above, so entry 0 of the coming list is never picked.
    return static_cast<uint64_t>(offset) < coming.size() ? &coming[static_cast<size_t>(offset)] : nullptr;
}

void TBudgetListTexts::Localize()
{
    const QLocale system = QLocale::system();
    // The texts count months from 0 and QLocale from 1, so i = 0 pairs text 100 with the system's
    // name for January.
    for (int i = 0; i < 12; ++i)
        Months[static_cast<size_t>(i)] =
            Translate(100 + static_cast<uint32_t>(i), system.standaloneMonthName(i + 1)).toStdU16String();
    Administrator = Tr(26, "Administrator");
}

// The tree and the database are kept by reference and must outlive this object. Tags get no column
// in the shared cell filler because FillTags writes that cell.
TBudgetTreeFill::TBudgetTreeFill(platform::TRowTree& tree, vemar::TDataBase& db)
    : tree_(tree), db_(db),
      cells_(tree, db, {.Category = bcCategory, .Family = bcFamily, .Payee = bcPayee, .Project = bcProject,
                      .Tags = kNoPlanColumn, .Owner = bcOwner, .Access = bcAccess, .HiddenIcon = biHidden,
                      .ReadOnlyIcon = biReadOnly})
{
    Texts.Localize();
}

QString TBudgetTreeFill::PeriodText(ADate start, ADate end) const
{
    return QString::fromStdU16String(
        PeriodCaption(ADate::ToDateTime(start), ADate::ToDateTime(end), std::span<const std::u16string>(Texts.Months)));
}

QString TBudgetTreeFill::Amount(double value, uint64_t currency, bool withSymbol) const
{
    return QString::fromStdU16String(db_.FormatCurrencyAmount(value, currency, withSymbol));
}

void TBudgetTreeFill::Fill(const std::vector<TBudget>& budgets)
{
    cells_.Clear();
    tree_.BeginRefill();
    for (const TBudget& b : budgets) AddBudgetRow(b);
    platform::TBudgetSums sums([this](double amount, bool withSymbol) {
        return Amount(amount, Options.MainCurrency, withSymbol);
    });
    // Runs after the last budget, because the sums are built from the values AddBudgetRow leaves
    // in the rows.
    platform::SumGroupRows(tree_, sums);
}

void TBudgetTreeFill::AddBudgetRow(const TBudget& b)
{
    const TBudget::TBudgetHistory* period = ShownPeriod(b, Options.PeriodOffset);
    const bool counted = period != nullptr && period->inRange;

    bool existed = false;
    TRowNode& group = tree_.FindOrAddRow(tree_.Root(), {platform::rkGroup, platform::gcById, b.interval}, &existed);
    if (!existed) tree_.SetRowCaption(group.Row, nullptr, 0, IntervalCaption(b.interval));
    group.Row.OverflowRed = Options.BudgetView; // a row kept from the other view takes this one's

    // The interval's row stays even when none of its budgets shows; a sub-group row only comes with
    // a budget row below it.
    if (!counted && !Options.ShowAll) return;
    TRowNode* parent = &group;
    const std::pair<uint64_t, int32_t> groupings[] = {
        {b.tagged.categoryId, platform::gcCategory},
        {b.tagged.familyMemberId, platform::gcFamily},
        {b.tagged.payeeId, platform::gcPayee},
        {b.tagged.projectId, platform::gcProject},
    };
    // Grouping 3 takes groupings[2], the payee. With grouping 0, or when the budget's id for the
    // chosen grouping is 0, the budget hangs directly below its interval row.
    if (Options.Grouping >= 1 && Options.Grouping <= 4) {
        const auto& [id, code] = groupings[Options.Grouping - 1];
        if (id != 0) parent = &platform::FindOrAddCategoryRow(tree_, *parent, cells_.Categories(), id, cells_.EntryImages(), code);
    }

    VTRow& row = tree_.FindOrAddRow(*parent, {platform::rkEntry, platform::gcCombined, b.GetId()}).Row;
    const QString name = QString::fromStdU16String(b.name);
    row.UpperName = name.toUpper();
    tree_.SetCellText(row, bcName, name);
    tree_.SetCellText(row, bcComment, QString::fromStdU16String(b.comment));
    row.Dimmed = !counted;
    if (counted) {
        FillAmounts(row, b, *period);
    } else {
        tree_.SetCellText(row, bcInterval, PeriodText(b.firstDayCovered, b.lastDayCovered));
        // Zeros, so that a row shown only because of ShowAll adds nothing to its group's sums.
        row.Base = row.Amount = row.Remainder = 0;
    }
    cells_.Fill(row, b, b.tagged, b.tags, Texts.Administrator, &TBudgetIcons::Shared());
    FillTags(row, b.tags);
    // Comes last, since the search looks through the cell texts written above.
    if (!SearchText.isEmpty()) row.Present = tree_.RowContainsText(row, SearchText);
}

void TBudgetTreeFill::FillAmounts(VTRow& row, const TBudget& b, const TBudget::TBudgetHistory& period)
{
    tree_.SetCellText(row, bcInterval, PeriodText(period.start, period.end));
    const bool expense = vemar::IsExpenseBudget(b);
    // A stored expense target of -500 with an actual of -200 shows as 500 and 200; at a rate of
    // 1.1 the row's Base becomes 550 and its Amount 220.
    const double s = expense ? -1.0 : 1.0;
    const double rate = db_.GetExRate(b.currencyId, Options.MainCurrency);
    // What is still to spend or still to save reads positive, as the chart draws it.
    row.Base = s * period.target * rate;
    row.Amount = s * period.actual * rate;
    row.Remainder = s * period.remainder * rate;
    // The budget's own currency, unconverted. Only an overspent budget's remainder warns: saved
    // beyond the target is no loss.
    const std::pair<int32_t, double> amounts[] = {
        {bcTarget, s * period.target}, {bcActual, s * period.actual}, {bcRemainder, s * period.remainder}};
    for (const auto& [type, value] : amounts) {
        if (!tree_.HasCell(row, type)) continue;
        // A savings budget with target 100, actual 150 and remainder -50 raises no warning for the
        // remainder, while an actual below 0 does for either kind of budget.
        tree_.SetCellNumber(row, type, value, value < 0 && (expense || type != bcRemainder));
        tree_.SetCellText(row, type, Amount(value, b.currencyId, true));
    }
    // The stored signs can stay, because they cancel out: -200 / -500 is 0.4. A target of 0 gives
    // 0 instead of a division by zero.
    tree_.SetCellProgress(row, bcProgress, period.target != 0 ? period.actual / period.target : 0,
                          vemar::IsExpenseBudget(b));
}

void TBudgetTreeFill::FillTags(VTRow& row, const std::vector<uint64_t>& tags)
{
    if (tags.empty() || !tree_.HasCell(row, bcTags)) return;
    std::vector<int32_t> images;
    platform::TCategoryInfo info;
    for (uint64_t tag : tags)
        if (cells_.Categories().FindCategory(tag, info, false))
            images.push_back(cells_.Captions().Get(tag, cells_.Categories()).Icon);
    // One tag shows its picture and name, several show pictures only. images is empty when the
    // single tag was not found, and then no name is looked up.
    if (tags.size() == 1 && !images.empty())
        tree_.SetCellText(row, bcTags, cells_.Captions().Get(tags.front(), cells_.Categories()).Name);
    tree_.SetCellImages(row, bcTags, cells_.EntryImages(), std::move(images));
}

} // namespace ui
