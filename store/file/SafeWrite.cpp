/*
 * Replaces a file by way of a temporary one beside it, and clears away temporaries left by
 * interrupted runs. The producer fills the new file, which is flushed and closed before the guard
 * is asked, and only then renamed. The cleanup recognises leftovers purely by name, so the code
 * that builds a temporary name and the code that tests one must change together.
 */
#include "store/file/SafeWrite.h"

#include <cstdio>

namespace vemar {

namespace {

// "<target>.<16 hex digits>.tmp"
constexpr size_t kRandomDigits = 16;
constexpr char kTemporarySuffix[] = ".tmp";

std::string TemporaryName(const std::string& target, uint64_t random)
{
    char suffix[32];
    // Dot, 16 digits, ".tmp" and the terminator take 22 of the 32 bytes.
    std::snprintf(suffix, sizeof suffix, ".%016llx%s", static_cast<unsigned long long>(random), kTemporarySuffix);
    return target + suffix;
}

bool IsTemporaryNameOf(const std::string& name, const std::string& targetName)
{
    const size_t suffix = sizeof kTemporarySuffix - 1;
    // The exact length keeps the indexing below in range: for "a.db" it is 4 + 1 + 16 + 4 = 25.
    if (name.size() != targetName.size() + 1 + kRandomDigits + suffix) return false;
    if (name.compare(0, targetName.size(), targetName) != 0 || name[targetName.size()] != '.') return false;
    for (size_t i = targetName.size() + 1; i < targetName.size() + 1 + kRandomDigits; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return name.compare(name.size() - suffix, suffix, kTemporarySuffix) == 0;
}

// The result of a create or rename that failed of `fault`.
ReplaceResult FailureOf(FileFault fault)
{
    switch (fault) {
    case FileFault::noSpace: return ReplaceResult::noSpace;
    case FileFault::readOnly: return ReplaceResult::readOnly;
    case FileFault::denied: return ReplaceResult::denied;
    case FileFault::folderMissing: return ReplaceResult::folderMissing;
    default: return ReplaceResult::failed;
    }
}

} // namespace

ReplaceResult ReplaceFileSafely(IFileEnv& env, const std::string& target, const FileProducer& produce,
                                const ReplaceGuard& guard, std::optional<uint32_t> mode)
{
    // The new file keeps the permissions of the one it replaces.
    if (!mode) {
        if (const auto existing = env.Identify(target)) mode = existing->mode & 0777;
    }

    std::string temporary;
    std::unique_ptr<IWritableFile> file;
    // Each attempt draws a new name, so a collision is overcome; a lasting fault fails all eight,
    // and the last one is reported.
    for (int attempt = 0; attempt < 8 && !file; ++attempt) {
        temporary = TemporaryName(target, env.RandomNumber());
        file = env.CreateExclusive(temporary, mode);
    }
    if (!file) return FailureOf(env.LastFault());

    const bool written = produce(*file) && file->Sync();
    // Close runs even after a failed write, and NoSpace is asked after it because closing can be
    // what hits the full disk.
    const bool closed = file->Close();
    const bool noSpace = file->NoSpace();
    file.reset();
    if (!written || !closed) {
        env.Remove(temporary);
        return noSpace ? ReplaceResult::noSpace : ReplaceResult::failed;
    }
    if (guard && !guard()) {
        env.Remove(temporary);
        return ReplaceResult::cancelled;
    }
    if (!env.Rename(temporary, target)) {
        // Fetched before Remove, since LastFault holds only until the next call of the seam.
        const FileFault fault = env.LastFault();
        env.Remove(temporary);
        return FailureOf(fault);
    }
    return env.SyncFolder(FolderOf(target)) ? ReplaceResult::ok : ReplaceResult::unsure;
}

uint32_t DatabaseFileMode(IFileEnv& env, const std::string& databasePath)
{
    // Identify does not follow links, so without RealPath a linked database would yield the link's
    // own bits.
    const auto identity = env.Identify(env.RealPath(databasePath));
    return identity ? identity->mode & 0777 : 0600;
}

ReplaceResult WriteBesideDatabase(IFileEnv& env, const std::string& databasePath, const std::string& target,
                                  const FileProducer& produce)
{
    return ReplaceFileSafely(env, target, produce, {}, DatabaseFileMode(env, databasePath));
}

int RemoveStaleTemporaries(IFileEnv& env, const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::string targetName = NameOf(target);
    int removed = 0;
    for (const std::string& name : env.ListFiles(folder)) {
        // The root is special-cased to avoid "//name".
        if (IsTemporaryNameOf(name, targetName) && env.Remove(folder == "/" ? "/" + name : folder + "/" + name))
            ++removed;
    }
    return removed;
}

} // namespace vemar
