/*
 * Copies a stored category's parent and icon, and its texts on request, into the structure the
 * caller passes.
 */
#include "ui/common/StoredCategories.h"

#include <string>

#include "model/Category.h"
#include "store/DataBase.h"

namespace ui {

bool TStoredCategories::FindCategory(uint64_t id, platform::TCategoryInfo& info, bool withTexts)
{
    const vemar::TCategory* category = db_.FindCategory(id);
    // For an unknown id info is left untouched, so the caller must check the result.
    if (category == nullptr) return false;
    info.ParentId = category->parentId;
    info.Icon = category->icon;
    // Without withTexts the string reads are saved, and Name and Comment keep whatever the caller
    // had in them.
    if (withTexts) {
        std::u16string text;
        info.Name = category->nameId != 0 && db_.GetString(category->nameId, text) ? QString::fromStdU16String(text)
                                                                                   : QString();
        text.clear();
        info.Comment = category->commentId != 0 && db_.GetString(category->commentId, text)
                           ? QString::fromStdU16String(text)
                           : QString();
    }
    return true;
}

} // namespace ui
