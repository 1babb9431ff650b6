/*
 * Fills the cells that planning rows share, taking the values from an entry, its tagged part and
 * its tag ids. A column set to kNoPlanColumn, or one the row has no cell for, is skipped.
 * Classification and tag captions share one cache and owners have another; both last from row to
 * row, so a renamed category or user shows only after Clear.
 */
#include "ui/planning/PlanRowCells.h"

#include <utility>

#include "model/BaseEntry.h"
#include "model/TaggedEntry.h"

namespace ui {

using platform::VTRow;

TPlanRowCells::TPlanRowCells(platform::TRowTree& tree, vemar::TDataBase& db, const TPlanCellColumns& columns)
    : tree_(tree), columns_(columns), categories_(db), users_(db)
{
}

void TPlanRowCells::Clear()
{
    captions_.Clear();
    users_.Clear();
}

void TPlanRowCells::Fill(VTRow& row, const vemar::TBaseEntry& entry, const vemar::TTaggedPart& tagged,
                         const std::vector<uint64_t>& tags, const QString& administrator,
                         const platform::IImageList* accessIcons)
{
    FillClassification(row, columns_.Category, tagged.categoryId);
    FillClassification(row, columns_.Family, tagged.familyMemberId);
    FillClassification(row, columns_.Payee, tagged.payeeId);
    FillClassification(row, columns_.Project, tagged.projectId);
    FillTags(row, tags);
    if (columns_.Owner != kNoPlanColumn && tree_.HasCell(row, columns_.Owner)) {
        const TUserCaption& user = users_.Get(entry.GetOwner());
        if (user.Found) {
            tree_.SetCellImage(row, columns_.Owner, entryIcons_, user.Icon);
            tree_.SetCellText(row, columns_.Owner, user.Name);
        } else {
            tree_.SetCellText(row, columns_.Owner, administrator);
        }
    }
    if (columns_.Access != kNoPlanColumn && tree_.HasCell(row, columns_.Access)) {
        std::vector<int32_t> images;
        // The hidden picture goes before the read-only one when an entry is both; an entry that is
        // neither leaves the cell untouched.
        if (entry.IsHidden()) images.push_back(columns_.HiddenIcon);
        if (entry.IsReadOnly()) images.push_back(columns_.ReadOnlyIcon);
        if (!images.empty()) tree_.SetCellImages(row, columns_.Access, accessIcons, std::move(images));
    }
}

void TPlanRowCells::FillClassification(VTRow& row, int32_t type, uint64_t id)
{
    if (id == 0 || type == kNoPlanColumn || !tree_.HasCell(row, type)) return;
    const platform::TCaption& caption = captions_.Get(id, categories_);
    // Either a name or a picture is enough to fill the cell; a caption with neither leaves it as
    // it was.
    if (caption.Name.isEmpty() && caption.Icon == 0) return;
    tree_.SetCellImage(row, type, entryIcons_, caption.Icon);
    tree_.SetCellText(row, type, caption.Name);
}

void TPlanRowCells::FillTags(VTRow& row, const std::vector<uint64_t>& tags)
{
    if (tags.empty() || columns_.Tags == kNoPlanColumn || !tree_.HasCell(row, columns_.Tags)) return;
    std::vector<int32_t> images;
    for (uint64_t tag : tags) {
        const platform::TCaption& caption = captions_.Get(tag, categories_);
        if (!caption.Name.isEmpty() || caption.Icon != 0) images.push_back(caption.Icon);
    }
    tree_.SetCellImages(row, columns_.Tags, entryIcons_, std::move(images));
    // The count is of ids, not of pictures found: two tags of which one has no caption give one
    // picture and no text.
    if (tags.size() == 1) tree_.SetCellText(row, columns_.Tags, captions_.Get(tags.front(), categories_).Name);
}

} // namespace ui
