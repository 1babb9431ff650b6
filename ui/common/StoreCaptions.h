#pragma once
// What the list trees read of the stored users: the names and pictures of users for the Owner cells,
// each user read once until Clear. Read from the store directly, without rights: the lists have
// already left out what the user may not see. The categories and the other lists come from
// TStoredCategories. User interface thread only.
#include <QString>
#include <cstdint>
#include <unordered_map>

#include "ui/common/StoredCategories.h"

namespace vemar {
class TDataBase;
}

namespace ui {

struct TUserCaption {
    QString Name;
    int32_t Icon = 0;
    bool Found = false; // the id names a stored user
};

class TUserCaptions {
public:
    explicit TUserCaptions(vemar::TDataBase& db) : db_(db) {}
    const TUserCaption& Get(uint64_t id);
    void Clear() { users_.clear(); }

private:
    vemar::TDataBase& db_;
    std::unordered_map<uint64_t, TUserCaption> users_;
};

} // namespace ui
