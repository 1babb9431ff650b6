/*
 * Looks each name up in a map and asks the store only on a miss; references handed out stay valid
 * as the maps grow, since unordered_map does not move its elements.
 */
#include "interchange/ExportNames.h"

#include "store/DataBase.h"

namespace ExportUtils {

const std::u16string& TExportNames::Path(uint64_t id)
{
    auto found = paths_.find(id);
    if (found == paths_.end()) found = paths_.emplace(id, id == 0 ? u"" : db_.GetCategoryPath(id, u":")).first;
    return found->second;
}

const std::u16string& TExportNames::Account(uint64_t id)
{
    auto found = accounts_.find(id);
    if (found == accounts_.end()) found = accounts_.emplace(id, db_.SeenAccountName(id)).first;
    return found->second;
}

} // namespace ExportUtils
