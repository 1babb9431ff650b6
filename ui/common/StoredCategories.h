#pragma once
// The categories and the other lists (family members, payees, projects, tags) as the sub-group rows
// of the list trees read them: the stored entries of the database, looked up by id. User interface
// thread only; the database must outlive it.
#include <cstdint>

#include "platform/rowtree/CategoryRows.h"

namespace vemar {
class TDataBase;
}

namespace ui {

class TStoredCategories : public platform::ICategorySource {
public:
    explicit TStoredCategories(vemar::TDataBase& db) : db_(db) {}
    bool FindCategory(uint64_t id, platform::TCategoryInfo& info, bool withTexts) override;

private:
    vemar::TDataBase& db_;
};

} // namespace ui
