/*
 * Answers lookups from a map and goes to the database only on an id's first request.
 */
#include "ui/common/StoreCaptions.h"

#include "model/User.h"
#include "store/DataBase.h"

namespace ui {

namespace {

QString TextOf(vemar::TDataBase& db, uint64_t id)
{
    std::u16string text;
    // Id 0 stands for no text and is not looked up; a failed read gives an empty string as well.
    return id != 0 && db.GetString(id, text) ? QString::fromStdU16String(text) : QString();
}

} // namespace

const TUserCaption& TUserCaptions::Get(uint64_t id)
{
    auto it = users_.find(id);
    if (it != users_.end()) return it->second;
    TUserCaption caption;
    const vemar::TBaseEntry* stored = id != 0 ? db_.FindEntry(id, vemar::tblObjects) : nullptr;
    if (stored != nullptr && stored->GetType() == vemar::etUser) {
        const auto& user = static_cast<const vemar::TUser&>(*stored);
        caption.Name = TextOf(db_, user.nameId);
        caption.Icon = static_cast<int32_t>(user.icon);
        caption.Found = true;
    }
    // Misses are kept too, with Found false, so a user stored later under this id appears only
    // after Clear.
    return users_.emplace(id, caption).first->second;
}

} // namespace ui
