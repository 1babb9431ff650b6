/*
 * Holds a working copy of an entry, changes its kind by swapping the parent id, and stores the
 * copy in Commit. Load has to succeed first. It records openedParent_, which stays fixed while
 * item_.parentId may change, so the title and the offer of kinds do not shift during editing and
 * Commit can detect a move.
 */
#include "ui/lists/ListItemEditor.h"

#include "store/DataBase.h"
#include "ui/common/FormGround.h"

namespace ui {

bool TListItemEditor::Load(uint64_t id, uint64_t parent)
{
    isNew_ = id == 0;
    if (isNew_) {
        item_ = vemar::TCategory();
        // Neither read-only nor hidden, in the argument order that Commit uses.
        item_.SetOwner(0, 0, db_.CurrentUser());
        item_.parentId = parent;
        viewOnly_ = db_.IsCategoryReadOnly(parent);
    } else {
        const vemar::TCategory* stored = db_.FindCategory(id);
        if (stored == nullptr)
            return false;
        item_ = *stored;
        item_.LoadStrings(db_);
        viewOnly_ = db_.IsCategoryReadOnly(id);
    }
    openedParent_ = item_.parentId;
    return true;
}

QString TListItemEditor::Title() const
{
    switch (openedParent_) {
    case vemar::rootFamilyMembers:
        return Tr(407, "Family member");
    case vemar::rootPayees:
        return Tr(419, "Payee");
    case vemar::rootProjects:
        return Tr(427, "Project");
    case vemar::rootTags:
        return Tr(1079, "Tag");
    default:
        return Tr(406, "Category");
    }
}

bool TListItemEditor::ShowsKind() const { return vemar::TCategory::IsKindRoot(openedParent_); }

int TListItemEditor::KindImage() const
{
    return item_.parentId == vemar::rootIncome ? 1 : (item_.parentId == vemar::rootExpense ? 2 : 0);
}

void TListItemEditor::SetKind(uint64_t root)
{
    // Both ends are tested, so a sub-entry or a payee cannot be moved by way of its kind.
    if (ShowsKind() && vemar::TCategory::IsKindRoot(root))
        item_.parentId = root;
}

uint64_t TListItemEditor::Commit(const QString& name, const QString& comment, const TAccessChoice& access,
                                 TStoreOutcome& outcome)
{
    // Another kind moves the entry under the other root, and everything below it along.
    if (!isNew_ && item_.parentId != openedParent_ && !db_.MayMoveCategory(item_.GetId(), item_.parentId)) {
        // Leaves before the typed fields are taken over, so a refused move changes neither the
        // working copy's texts nor the database.
        outcome = TStoreOutcome::MoveRefused;
        return 0;
    }
    item_.SetOwner(access.readOnly, access.hidden, access.owner);
    item_.name = name.toStdU16String();
    item_.comment = comment.toStdU16String();
    return StoreWorkingCopy(db_, item_, isNew_, outcome);
}

} // namespace ui
