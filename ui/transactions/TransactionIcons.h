#pragma once
// The pictures of the transactions list's rows and cells (TRowIcon indexes: group rows, the kind of
// a transaction, status, the custom flag, access rights, files, day rows), drawn from colour emoji,
// and the shared icons of accounts, categories and users as a picture list for the cells. User
// interface thread only.
#include "platform/rowtree/ImageList.h"

namespace ui {

class TTransactionIcons : public platform::IImageList {
public:
    static const TTransactionIcons& Shared();
    QSize ImageSize() const override { return QSize(16, 16); }
    QIcon Image(int index) const override;
};

} // namespace ui
