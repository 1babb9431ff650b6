/*
 * Builds the picker's categories by copying the shared icon groups in their order and then adding
 * one for the user's pictures when the image count allows it.
 */
#include "ui/lists/IconCategories.h"

#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"

namespace ui {

namespace {
constexpr int32_t kFirstUserIcon = 1001;
}

std::vector<TIconCategory> BuildIconCategories(int imageCount)
{
    std::vector<TIconCategory> categories;
    for (const TEntryIconGroup& group : EntryIconGroups())
        categories.push_back({std::vector<int32_t>(group.indexes.begin(), group.indexes.end()), group.representative,
                              Tr(group.textId, group.english)});
    // A count of 1001 gives a custom category without icons, and 1002 gives one holding 1001.
    if (imageCount > kFirstUserIcon - 1) {
        TIconCategory custom{{}, kFirstUserIcon, Tr(513, "Custom")};
        for (int32_t i = kFirstUserIcon; i < imageCount; ++i)
            custom.icons.push_back(i);
        categories.push_back(std::move(custom));
    }
    return categories;
}

} // namespace ui
