#pragma once
// The list paths and account names that exports write, each read from the store once per export.
#include <cstdint>
#include <string>
#include <unordered_map>

namespace vemar {
class TDataBase;
}

namespace ExportUtils {

class TExportNames {
public:
    explicit TExportNames(vemar::TDataBase& db) : db_(db) {}

    // The list entry's path, components joined by ":"; empty for id 0.
    const std::u16string& Path(uint64_t id);
    // The account's name as the user may read it (TDataBase::SeenAccountName).
    const std::u16string& Account(uint64_t id);

private:
    vemar::TDataBase& db_;
    std::unordered_map<uint64_t, std::u16string> paths_;
    std::unordered_map<uint64_t, std::u16string> accounts_;
};

} // namespace ExportUtils
