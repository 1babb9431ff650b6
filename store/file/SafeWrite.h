#pragma once
// Writing a file so that whatever was at its path stays whole until the complete new contents are
// on the disk: a uniquely named temporary file in the same folder (created exclusively, never
// through a link) receives the contents, is flushed and closed with every step checked, and is then
// renamed over the target, after which the folder is flushed. On any failure the temporary file is
// removed and the target is left byte for byte as it was. Runs on the calling thread.
//
// Files that belong with a database (copies, backups, change files) are written through
// WriteBesideDatabase: they get the database file's permission bits, so that a database kept private
// never leaves a copy of itself readable by others. (The copy the user writes to work in,
// TDataBase::SaveDataBaseCopy, gets the owner's write bit besides.)
#include <cstdint>
#include <functional>
#include <optional>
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
    noSpace,   // writing the new contents failed for want of space on the disk; the target is unchanged
    cancelled, // the guard said no; the target is unchanged
    unsure,    // the target was replaced, but flushing its folder failed: the rename may not last
    // Nothing could be made or renamed in the target's folder (IFileEnv::LastFault); the target,
    // where there is one, is unchanged:
    readOnly,      // the folder is on a file system mounted read-only
    denied,        // the user may not write in the folder
    folderMissing, // the folder is gone
};

// The new file gets the permission bits given, else those of the file it replaces, else the
// system's default for a new file.
ReplaceResult ReplaceFileSafely(IFileEnv& env, const std::string& target, const FileProducer& produce,
                                const ReplaceGuard& guard = {}, std::optional<uint32_t> mode = std::nullopt);

// The permission bits of the database file (0600 when it cannot be looked at: a file of unknown
// standing is kept private).
uint32_t DatabaseFileMode(IFileEnv& env, const std::string& databasePath);

// Writes a file that belongs with the database at databasePath (a copy, a backup, a change file) as
// ReplaceFileSafely does, with the database file's permission bits.
ReplaceResult WriteBesideDatabase(IFileEnv& env, const std::string& databasePath, const std::string& target,
                                  const FileProducer& produce);

// Removes what saves of the target left behind when they were cut short (the program stopped between
// creating its temporary file and renaming it): every regular file in the target's folder named as
// ReplaceFileSafely names the temporary files of that target. Only while holding the target's lock,
// under which no save of it is under way. Returns how many were removed.
int RemoveStaleTemporaries(IFileEnv& env, const std::string& target);

} // namespace vemar
