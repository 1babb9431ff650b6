/*
 * Turns the budget's filter vector into display rows and applies single picks and removals to that
 * same vector. Nothing is cached here: after AddFilter or RemoveFilter has changed the vector, the
 * caller must call FilterListRows again, once for each list. An id of 0 marks a heading row, so
 * the row building, the sort and the counting all rest on filters having nonzero ids, and
 * AddFilter refuses 0 for that reason.
 */
#include "ui/planning/BudgetFilterLists.h"

#include <algorithm>

#include "model/Account.h"
#include "model/Category.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/planning/PlanningTexts.h"

namespace ui {

using vemar::TBudgetFilter;

// Kind codes put tags (4) before projects (5) while the lists show them the other way round: code
// 5 gets rank 4 and code 4 gets rank 5. Codes from 6 up share rank 6 and so sort last.
int FilterKindRank(uint8_t kind)
{
    static constexpr int kRanks[] = {0, 1, 2, 3, 5, 4}; // account, category, family, payee, tag, project
    return kind < 6 ? kRanks[kind] : 6;
}

void TFilterListTexts::Localize()
{
    KindCaptions = {Tr(1005, "Accounts"), Tr(1007, "Categories"), Tr(7005, "Family members"),
                    Tr(33004, "Payee"),   Tr(1072, "Tags"),       Tr(57, "Projects")};
    All = Tr(18021, "all");
    None = Tr(2030, "none");
    Hidden = Tr(kTextHiddenEntry, kEnglishHiddenEntry);
}

namespace {

// Any mode other than kInclude counts as exclude, so a filter with an unexpected mode still lands
// in exactly one of the two lists.
bool IsExcludeFilter(const TBudgetFilter& f) { return f.mode != TBudgetFilter::kInclude; }

// The name and picture of the filtered entry as the user may see them.
void DescribeFilter(vemar::TDataBase& db, const TBudgetFilter& f, const TFilterListTexts& texts, TFilterRow& row)
{
    // An entry that can't be found leaves the row with its defaults, an empty text and picture 0.
    // Every kind except account is looked up as a category.
    std::u16string name;
    if (f.itemKind == TBudgetFilter::kAccount) {
        const vemar::TAccount* account = db.FindAccount(f.itemId);
        if (account == nullptr) return;
        // Checked before the name or picture is read, so a hidden entry leaves just the
        // placeholder in the row.
        if (db.IsAccountHiddenById(f.itemId)) {
            row.Text = texts.Hidden;
            return;
        }
        if (account->nameId != 0) db.GetString(account->nameId, name);
        row.ImageIndex = account->icon;
    } else {
        const vemar::TCategory* category = db.FindCategory(f.itemId);
        if (category == nullptr) return;
        if (db.IsCategoryHiddenById(f.itemId)) {
            row.Text = texts.Hidden;
            return;
        }
        if (category->nameId != 0) db.GetString(category->nameId, name);
        row.ImageIndex = category->icon;
    }
    row.Text = QString::fromStdU16String(name);
}

} // namespace

std::vector<TFilterRow> FilterListRows(vemar::TDataBase& db, const std::vector<TBudgetFilter>& filters, bool exclude,
                                       const TFilterListTexts& texts)
{
    std::vector<TFilterRow> rows;
    std::array<bool, 6> present{};
    for (const TBudgetFilter& f : filters) {
        if (IsExcludeFilter(f) != exclude || f.itemKind > TBudgetFilter::kProject) continue;
        present[f.itemKind] = true;
        TFilterRow row;
        row.Id = f.itemId;
        row.Kind = f.itemKind;
        DescribeFilter(db, f, texts, row);
        rows.push_back(row);
    }
    // All six headings are added even without filters. An include list with no payee filter shows
    // "Payee: all", an exclude list "Payee: none"; with a filter the heading is "Payee:".
    for (uint8_t kind = 0; kind < 6; ++kind) {
        TFilterRow heading;
        heading.Kind = kind;
        heading.ImageIndex = kind;
        heading.Present = present[kind];
        heading.Text = texts.KindCaptions[kind] + (present[kind] ? QStringLiteral(":")
                                                                 : QStringLiteral(": ") + (exclude ? texts.None : texts.All));
        rows.push_back(heading);
    }
    // A heading has id 0 and therefore comes before its kind's filters without a separate test.
    std::stable_sort(rows.begin(), rows.end(), [](const TFilterRow& a, const TFilterRow& b) {
        if (a.Kind != b.Kind) return FilterKindRank(a.Kind) < FilterKindRank(b.Kind);
        return a.Id < b.Id;
    });
    return rows;
}

int FilterCount(const std::vector<TFilterRow>& rows)
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const TFilterRow& r) { return !r.IsHeading(); }));
}

void AddFilter(std::vector<TBudgetFilter>& filters, uint8_t kind, uint64_t id, bool exclude)
{
    if (id == 0) return;
    const uint8_t mode = exclude ? TBudgetFilter::kExclude : TBudgetFilter::kInclude;
    // The search is by id alone, so an entry that is found keeps its stored kind and gets just the
    // new mode.
    const auto it = std::find_if(filters.begin(), filters.end(), [id](const TBudgetFilter& f) { return f.itemId == id; });
    if (it != filters.end()) {
        it->mode = mode;
        return;
    }
    TBudgetFilter f;
    f.itemKind = kind;
    f.itemId = id;
    f.mode = mode;
    filters.push_back(f);
}

void RemoveFilter(std::vector<TBudgetFilter>& filters, uint64_t id, bool exclude)
{
    const auto it = std::find_if(filters.begin(), filters.end(),
                                 [&](const TBudgetFilter& f) { return f.itemId == id && IsExcludeFilter(f) == exclude; });
    if (it != filters.end()) filters.erase(it);
}

} // namespace ui
