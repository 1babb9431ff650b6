#pragma once
// The include and exclude filters of the budget editor, decided without a widget: the filters live
// in the working budget's filter vector, which the picks change in place; the two lists the editor
// shows are rows made from that vector after every change.
//
// A list shows, for each of the six kinds in their display order (accounts, categories, family
// members, payees, projects, tags), a heading row and then the kind's filters in the order of their
// ids. A filter whose entry the user may not see shows a neutral placeholder, not the entry's name
// and picture; one whose entry is gone shows no text. Through the editor a budget names each entry
// at most once: picking an entry that is a filter already moves it to the list it was picked for.
// User interface thread only.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "model/Budget.h"

namespace vemar {
class TDataBase;
}

namespace ui {

// The display rank of a filter kind (account 0 .. tags 5; project before tags).
int FilterKindRank(uint8_t kind);

struct TFilterRow {
    uint64_t Id = 0;       // the filtered entry; 0 for a kind's heading
    uint8_t Kind = 0;
    int32_t ImageIndex = 0; // heading: the kind; filter: the entry's picture
    QString Text;
    bool Present = true;   // heading: the list has a filter of this kind
    bool IsHeading() const { return Id == 0; }
};

struct TFilterListTexts {
    std::array<QString, 6> KindCaptions; // by kind code
    QString All;      // after the heading of a kind without include filters
    QString None;     // after the heading of a kind without exclude filters
    QString Hidden;   // in place of an entry the user may not see
    void Localize();
};

// The rows of one list: exclude false the include filters, true the exclude filters.
std::vector<TFilterRow> FilterListRows(vemar::TDataBase& db, const std::vector<vemar::TBudgetFilter>& filters,
                                       bool exclude, const TFilterListTexts& texts);
// The filters a list's rows count (its heading rows left out).
int FilterCount(const std::vector<TFilterRow>& rows);

// Adds a filter of the kind for the entry to the list (or moves the budget's filter of that entry
// there); nothing for id 0.
void AddFilter(std::vector<vemar::TBudgetFilter>& filters, uint8_t kind, uint64_t id, bool exclude);
// Removes the list's filter of the entry; a filter of the entry in the other list stays.
void RemoveFilter(std::vector<vemar::TBudgetFilter>& filters, uint64_t id, bool exclude);

} // namespace ui
