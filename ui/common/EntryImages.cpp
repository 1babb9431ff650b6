/*
 * Hands out shared entry icons by index, with a negative index giving an empty icon before the
 * unsigned cast.
 */
#include "ui/common/EntryImages.h"

#include "ui/common/FormGround.h"

namespace ui {

const TEntryImages& TEntryImages::Shared()
{
    static const TEntryImages images;
    return images;
}

QIcon TEntryImages::Image(int index) const
{
    return index < 0 ? QIcon() : TIconList::Shared().Icon(static_cast<uint32_t>(index));
}

} // namespace ui
