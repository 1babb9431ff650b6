#pragma once
// What the currency list dialog shows and does, without the window: the currencies that pass the
// search (enabled ones first, each group by name), which buttons a selected row allows, and the
// commands Delete, Set default and Enable or Disable on the database. Each change is one undo step of
// its own. A currency is deleted only while nothing refers to it (accounts, groups, transactions,
// schedules, loans, budgets, a main currency), whoever may see those; its exchange rates go with it.
// User interface thread only.
#include <QString>
#include <vector>

#include "model/Currency.h"

namespace vemar {
class TDataBase;
}

namespace ui {

class TCurrencyList {
public:
    explicit TCurrencyList(vemar::TDataBase& db) : db_(db) {}

    // Every currency whose upper-cased name or code holds the upper-cased search text (all of them
    // for an empty text).
    void Fill(const QString& searchText);
    const std::vector<vemar::TCurrency>& Shown() const { return shown_; }
    // The shown currency of a row, or null for a row outside the list.
    const vemar::TCurrency* At(int row) const;
    bool IsDefault(int row) const;

    struct TButtons {
        bool edit = false;       // Edit and Set default
        bool del = false;        // a row, and the currency is not protected
        bool showsDisable = false; // the Enable button reads "Disable"
    };
    TButtons ButtonsFor(int row) const;

    // Delete, in three steps: CanDelete (false for no row or a protected currency: nothing happens),
    // UsesText (what keeps it, empty when nothing), then Delete after the user said Yes.
    bool CanDelete(int row) const;
    QString UsesText(int row) const;
    QString DeleteQuestion(int row) const;
    bool Delete(int row);

    void SetDefault(int row);
    // Stores the currency with its visible flag flipped; false when there is no row or the store
    // refused.
    bool ToggleEnabled(int row);

private:
    QString NamesOf(const std::vector<uint64_t>& ids, bool groups) const;

    vemar::TDataBase& db_;
    std::vector<vemar::TCurrency> shown_;
};

} // namespace ui
