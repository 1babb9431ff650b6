#pragma once
// What the list item editor holds and decides, without its window: the working copy of a category,
// family member, payee, project, tag or an entry of the loans, budget or events lists (a stored one,
// or a new one under a parent), its title, its kind (for top-level transaction categories: income,
// expense or both, which is the root it sits under), the rights test, and what OK stores.
// User interface thread only.
#include <QString>
#include <cstdint>

#include "model/Category.h"
#include "ui/lists/EntryEditor.h"

namespace vemar {
class TDataBase;
}

namespace ui {

class TListItemEditor {
public:
    explicit TListItemEditor(vemar::TDataBase& db) : db_(db) {}

    // id not 0: a copy of that entry with its texts; false, keeping nothing, when it is no longer
    // stored. id 0: a new entry under the parent, the logged-in user's, first among its siblings and
    // collapsed.
    bool Load(uint64_t id, uint64_t parent);
    const vemar::TCategory& Item() const { return item_; }
    bool IsNew() const { return isNew_; }
    // The entry (or, for a new one, its parent) is read-only for the user, or lies below one that is.
    bool ViewOnly() const { return viewOnly_; }

    // The title by the parent the entry had when opened: only direct children of the tags, family
    // members, payees and projects roots carry their list's title; every other entry is a category.
    QString Title() const;
    // The kind is offered for top-level transaction categories.
    bool ShowsKind() const;
    // 1 income, 2 expense, 0 both.
    int KindImage() const;
    // Moves a top-level transaction category under root 2, 3 or 4 (its sub-entries go with it).
    void SetKind(uint64_t root);
    void SetIcon(int32_t icon) { item_.icon = icon; }

    uint64_t Commit(const QString& name, const QString& comment, const TAccessChoice& access, TStoreOutcome& outcome);

private:
    vemar::TDataBase& db_;
    vemar::TCategory item_;
    uint64_t openedParent_ = 0;
    bool isNew_ = true;
    bool viewOnly_ = false;
};

} // namespace ui
