#include "store/file/SafeWrite.h"

#include <cstdio>

namespace vemar {

namespace {

std::string TemporaryName(const std::string& target, uint64_t random)
{
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random));
    return target + suffix;
}

} // namespace

ReplaceResult ReplaceFileSafely(IFileEnv& env, const std::string& target, const FileProducer& produce,
                                const ReplaceGuard& guard)
{
    // The new file keeps the permissions of the one it replaces.
    uint32_t mode = 0666;
    if (const auto existing = env.Identify(target)) mode = existing->mode & 0777;

    std::string temporary;
    std::unique_ptr<IWritableFile> file;
    for (int attempt = 0; attempt < 8 && !file; ++attempt) {
        temporary = TemporaryName(target, env.RandomNumber());
        file = env.CreateExclusive(temporary, mode);
    }
    if (!file) return ReplaceResult::failed;

    const bool written = produce(*file) && file->Sync();
    const bool closed = file->Close();
    file.reset();
    if (!written || !closed) {
        env.Remove(temporary);
        return ReplaceResult::failed;
    }
    if (guard && !guard()) {
        env.Remove(temporary);
        return ReplaceResult::cancelled;
    }
    if (!env.Rename(temporary, target)) {
        env.Remove(temporary);
        return ReplaceResult::failed;
    }
    return env.SyncFolder(FolderOf(target)) ? ReplaceResult::ok : ReplaceResult::unsure;
}

} // namespace vemar
