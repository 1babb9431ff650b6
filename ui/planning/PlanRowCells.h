#pragma once
// TPlanRowCells: what the planning lists (budgets, loans, events) fill alike in a row of their trees:
// the four classification cells, the tags, the owner and the access pictures. The captions of
// categories and users are read once until Clear, which each fill calls as it starts. User interface
// thread only.
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/rowtree/CategoryRows.h"
#include "platform/rowtree/ImageList.h"
#include "platform/rowtree/RowTree.h"
#include "ui/common/StoreCaptions.h"

namespace vemar {
class TBaseEntry;
class TDataBase;
struct TTaggedPart;
} // namespace vemar

namespace ui {

// The list's columns of those cells (kNoPlanColumn: the list fills that cell itself) and the pictures
// of its access column.
constexpr int32_t kNoPlanColumn = -1;

struct TPlanCellColumns {
    int32_t Category = kNoPlanColumn;
    int32_t Family = kNoPlanColumn;
    int32_t Payee = kNoPlanColumn;
    int32_t Project = kNoPlanColumn;
    int32_t Tags = kNoPlanColumn;
    int32_t Owner = kNoPlanColumn;
    int32_t Access = kNoPlanColumn;
    int32_t HiddenIcon = 0;
    int32_t ReadOnlyIcon = 0;
};

class TPlanRowCells {
public:
    TPlanRowCells(platform::TRowTree& tree, vemar::TDataBase& db, const TPlanCellColumns& columns);

    // entryIcons: categories, tags and users (null: no pictures).
    void SetEntryImages(const platform::IImageList* entryIcons) { entryIcons_ = entryIcons; }
    const platform::IImageList* EntryImages() const { return entryIcons_; }
    TStoredCategories& Categories() { return categories_; }
    platform::TCaptionCache& Captions() { return captions_; }
    void Clear();

    // The shared cells of an entry's row; administrator names the owner no stored user stands for,
    // accessIcons holds the hidden and read-only pictures.
    void Fill(platform::VTRow& row, const vemar::TBaseEntry& entry, const vemar::TTaggedPart& tagged,
              const std::vector<uint64_t>& tags, const QString& administrator,
              const platform::IImageList* accessIcons);

private:
    void FillClassification(platform::VTRow& row, int32_t type, uint64_t id);
    void FillTags(platform::VTRow& row, const std::vector<uint64_t>& tags);

    platform::TRowTree& tree_;
    TPlanCellColumns columns_;
    TStoredCategories categories_;
    const platform::IImageList* entryIcons_ = nullptr;
    platform::TCaptionCache captions_;
    TUserCaptions users_;
};

} // namespace ui
