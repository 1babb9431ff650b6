#pragma once
// Writing a small file (a defaults list, a settings file) whole: the bytes go to a new temporary file
// beside it, are flushed to the disk and renamed over the old file in one step, so a failure at any
// point leaves the old file as it was and no half-written one.
#include <filesystem>
#include <string_view>

namespace Files {

// False when any step failed; the file at the path is then unchanged.
bool WriteFileWhole(const std::filesystem::path& path, std::string_view bytes);

}  // namespace Files
