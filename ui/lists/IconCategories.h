#pragma once
// The categories of the icon picker: the thirteen groups of the shared picture table (EntryIcons.h)
// with their names in the current language, then "Custom" with the user's own pictures (1001 up to
// the last picture of the list) when the list holds more than 1000 pictures. User interface thread.
#include <QString>
#include <cstdint>
#include <vector>

namespace ui {

struct TIconCategory {
    std::vector<int32_t> icons; // in the order shown
    int32_t representative = 0; // drawn beside the name; need not be one of the icons, nor in the list
    QString name;
};

std::vector<TIconCategory> BuildIconCategories(int imageCount);

} // namespace ui
