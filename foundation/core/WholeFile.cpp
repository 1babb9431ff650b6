/*
 * Replaces a file by way of a temporary neighbour, with one flag carrying success through write,
 * flush, close and rename; once it falls, only the close and the removal of the temporary still
 * run.
 */
#include "foundation/core/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace Files {

bool WriteFileWhole(const std::filesystem::path& path, std::string_view bytes)
{
    // Keeps the permissions of the file it replaces.
    mode_t mode = 0666;
    struct stat st {};
    bool exact = false;
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        mode = st.st_mode & 0777;
        exact = true;
    }
    std::random_device random;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = path.string() + "." + std::to_string(random()) + ".tmp";
        // O_EXCL refuses a name already taken, and the next attempt draws another.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }
    if (fd < 0) return false;
    // The umask may have cleared bits of the mode given to open, so a replaced file's bits are set
    // again.
    bool ok = !exact || ::fchmod(fd, mode) == 0;
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (ok && left > 0) {
        const ssize_t done = ::write(fd, data, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            ok = false;
            break;
        }
        data += done;
        left -= static_cast<size_t>(done);
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even after a failed write.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace Files
