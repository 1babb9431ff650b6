#pragma once
// What the list trees read of the stored list entries and users: the categories (and the other
// category-like lists) as the sub-group rows and their caption caches ask for them, and the names
// and pictures of users for the Owner cells, each user read once until Clear. Both read the store
// directly, without rights: the lists have already left out what the user may not see. User
// interface thread only.
#include <QString>
#include <cstdint>
#include <unordered_map>

#include "platform/rowtree/CategoryRows.h"

namespace vemar {
class TDataBase;
}

namespace ui {

class TStoreCategorySource : public platform::ICategorySource {
public:
    explicit TStoreCategorySource(vemar::TDataBase& db) : db_(db) {}
    bool FindCategory(uint64_t id, platform::TCategoryInfo& info, bool withTexts) override;

private:
    vemar::TDataBase& db_;
};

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
