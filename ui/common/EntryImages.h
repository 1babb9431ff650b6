#pragma once
// The shared icons of accounts, categories and users (TIconList::Shared) as a picture list the list
// trees draw from. One object for the program; it lives as long as the program. User interface
// thread only.
#include "platform/rowtree/ImageList.h"

namespace ui {

class TEntryImages : public platform::IImageList {
public:
    static const TEntryImages& Shared();
    QSize ImageSize() const override { return QSize(20, 20); }
    QIcon Image(int index) const override;
};

} // namespace ui
