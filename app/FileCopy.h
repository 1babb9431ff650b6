#pragma once
// Copies of whole files for backups, change files, the demo database and the remote copy of a
// database. A copy is written under a temporary name in the target's folder (a hidden name that no
// change-file pattern matches), flushed to the disk and then renamed into place, so that nobody
// ever sees a half-written target. The copy takes the permission bits of its source unless others
// are given. Any thread; failures are false, never exceptions.
#include <QString>
#include <functional>

namespace app {

enum class TCopyMode {
    FailIfExists, // false when the target exists, also when it appears during the copy
    Overwrite,    // an existing target is replaced in one step
};

struct TCopyOptions {
    TCopyMode mode = TCopyMode::FailIfExists;
    int permissions = -1; // -1: those of the source
    // Called right before the rename; false gives up (the target stays as it was).
    std::function<bool()> beforeReplace;
    // Flushed to the disk before and after the rename. A copy that can be made again from its source
    // (a change file fetched from the shared folder) may skip it.
    bool durable = true;
    // Receives, when the copy fails, the errno of the step that failed (EEXIST for a target that is
    // there with FailIfExists); 0 when beforeReplace gave up.
    int* error = nullptr;
};

bool CopyFileSafely(const QString& from, const QString& to, const TCopyOptions& options = {});
// Writes the bytes as the whole file at `to` in the same way (replacing what is there), with the
// permission bits of the file `like` (0600 when there is none).
bool WriteFileSafely(const QString& to, const QByteArray& bytes, const QString& like = {});

// The temporary name a copy to `target` is written under.
QString TemporaryNameFor(const QString& target);
// True for names that a copy in progress (or one that died) leaves behind.
bool IsTemporaryName(const QString& fileName);
// The same for a copy to a file of that name only.
bool IsTemporaryNameOf(const QString& fileName, const QString& targetName);

} // namespace app
