#pragma once
// The rows of the budget tree: TBudgetTreeFill turns the budgets of one computation (each with its
// past and coming periods) into one group row per interval kind, the sub-group rows of the chosen
// grouping and one row per budget showing the period the offset picks: target, actual, remainder
// and progress in the budget's own currency, the row's values converted into the main currency for
// the group sums.
//
// A fill never clears the tree: every row is found again by its key under its parent (RowTree.h), so
// a row that survives keeps its node and with it its expansion, selection and focus. Fill runs
// BeginRefill, places and fills every row and sums the groups; the caller ends the refill with its
// comparator (TRowTreeView::EndRefill sorts by the header).
//
// Amounts of an expense budget (the Budget view) are negative in the store and shown negated, its
// remainder too, so that money still to spend or still to save reads positive for every budget, as
// the chart below the tree draws it; a remainder below 0 warns only for an expense budget. A budget whose shown period lies outside its dates, or beyond its lists, has no row unless
// ShowAll, and then a dimmed one with the caption of its whole span and no amounts. Plain C++ over
// QtCore and the store; user interface thread only.
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Budget.h"
#include "platform/rowtree/CategoryRows.h"
#include "platform/rowtree/ImageList.h"
#include "platform/rowtree/RowTree.h"
#include "ui/planning/PlanRowCells.h"

namespace vemar {
class TDataBase;
}

namespace ui {

enum TBudgetColumn : int32_t {
    bcName = 0,
    bcComment = 1,
    bcInterval = 2,
    bcTarget = 3,
    bcActual = 4,
    bcRemainder = 5,
    bcProgress = 6,
    bcCategory = 7,
    bcFamily = 8,
    bcPayee = 9,
    bcProject = 10,
    bcTags = 11,
    bcAccess = 12,
    bcOwner = 13,
};
inline constexpr int kBudgetColumnCount = 14;

// The caption of a column type in the current language; "Column #n" for a type the list lacks.
QString BudgetColumnCaption(int32_t type);
// The caption of an interval kind ("<none>", "Day", "Week" ...); "<none>" for an unknown kind.
QString IntervalCaption(uint32_t interval);

// Row heights of the budget tree: the first group row among its siblings 30, a later one 50 (a gap
// above its band), classification rows 29, budgets 27.
int BudgetRowHeight(const platform::TRowNode& node);

// The pictures of the Access rights cell.
enum TBudgetIcon : int32_t { biReadOnly = 0, biHidden = 1 };

class TBudgetIcons : public platform::IImageList {
public:
    static const TBudgetIcons& Shared();
    QSize ImageSize() const override { return QSize(16, 16); }
    QIcon Image(int index) const override;
};

// The period a budget shows at a period offset: the current period (the last past period) at offset
// 0 and always for a budget without interval; the k-th past period before it at -k; the k-th coming
// period after it at +k. Null when the lists do not reach that far.
const vemar::TBudget::TBudgetHistory* ShownPeriod(const vemar::TBudget& budget, int64_t offset);

struct TBudgetListOptions {
    bool BudgetView = true; // the expense budgets; false: the savings budgets
    int Grouping = 1;       // 0 none, 1 categories, 2 family members, 3 payees, 4 projects
    bool ShowAll = false;   // rows also for budgets whose shown period does not count
    int64_t PeriodOffset = 0;
    uint64_t MainCurrency = 0;
};

struct TBudgetListTexts {
    std::array<std::u16string, 12> Months;
    QString Administrator;
    void Localize();
};

class TBudgetTreeFill {
public:
    TBudgetTreeFill(platform::TRowTree& tree, vemar::TDataBase& db);

    // entryIcons: categories, tags and users (null: no pictures).
    void SetEntryImages(const platform::IImageList* entryIcons) { cells_.SetEntryImages(entryIcons); }

    TBudgetListOptions Options;
    TBudgetListTexts Texts;
    QString SearchText; // upper case; empty: no search

    // Places the budgets (in list order) into the tree inside a refill that the caller ends.
    void Fill(const std::vector<vemar::TBudget>& budgets);
    // The caption of a period in the list's month names.
    QString PeriodText(vemar::ADate start, vemar::ADate end) const;

private:
    void AddBudgetRow(const vemar::TBudget& budget);
    void FillAmounts(platform::VTRow& row, const vemar::TBudget& budget, const vemar::TBudget::TBudgetHistory& period);
    void FillTags(platform::VTRow& row, const std::vector<uint64_t>& tags);
    QString Amount(double value, uint64_t currency, bool withSymbol) const;

    platform::TRowTree& tree_;
    vemar::TDataBase& db_;
    TPlanRowCells cells_;
};

} // namespace ui
