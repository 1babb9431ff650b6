#pragma once
// Writing a file so that whatever was at its path stays whole until the complete new contents are
// on the disk: a uniquely named temporary file in the same folder (created exclusively, never
// through a link) receives the contents, is flushed and closed with every step checked, and is then
// renamed over the target, after which the folder is flushed. On any failure the temporary file is
// removed and the target is left byte for byte as it was. Runs on the calling thread.
#include <functional>
#include <string>

#include "store/file/FileEnv.h"

namespace vemar {

// Writes the complete new contents; false when anything failed.
using FileProducer = std::function<bool(IWritableFile&)>;
// Runs after the new contents are on the disk, just before the rename; false cancels the rename.
using ReplaceGuard = std::function<bool()>;

enum class ReplaceResult {
    ok,
    failed,    // a step failed; the target is unchanged
    cancelled, // the guard said no; the target is unchanged
    unsure,    // the target was replaced, but flushing its folder failed: the rename may not last
};

ReplaceResult ReplaceFileSafely(IFileEnv& env, const std::string& target, const FileProducer& produce,
                                const ReplaceGuard& guard = {});

} // namespace vemar
