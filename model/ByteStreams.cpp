/*
 * Gives the record code one way to read and write bytes, whether they lie in a file or in memory.
 * A stream is closed, on a file descriptor or in memory, and each call picks its branch by that
 * state. Opening in either mode closes the stream first, so the modes never mix. File positions
 * are kept by the system, while memory streams track their own in pos_. Transfers report the
 * number of bytes moved, and a smaller number than asked for is how a failure or the end shows.
 */
#include "model/ByteStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemar {

// ---- InputStream

InputStream::~InputStream() { Close(); }

// Forgets an attached buffer without freeing it, as it belongs to the caller. Setting fd_ to -1
// lets Open, Attach and the destructor call this on a stream already closed.
void InputStream::Close()
{
    if (fd_ >= 0) ::close(fd_); // closing drops the lock
    fd_ = -1;
    attached_ = false;
    data_ = nullptr;
    size_ = 0;
    pos_ = 0;
}

bool InputStream::Open(const std::filesystem::path& path)
{
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Directories and devices are refused, and LOCK_NB makes a file held by a writer fail at once
    // instead of waiting. fd_ is set only after all checks, so a failed Open leaves the stream
    // closed.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool InputStream::Attach(const uint8_t* data, int64_t size)
{
    Close();
    attached_ = true;
    data_ = data;
    // Null data or a negative size attaches an empty stream: it counts as open, and reads give 0.
    size_ = (data == nullptr || size < 0) ? 0 : size;
    return true;
}

int32_t InputStream::Read(void* buffer, int32_t n)
{
    if (n <= 0 || buffer == nullptr) return 0;
    if (attached_) {
        // Seek does not stop at the end, so pos_ may lie beyond size_; without this test the count
        // below would be negative.
        if (pos_ >= size_) return 0;
        const int64_t take = std::min<int64_t>(n, size_ - pos_);
        std::memcpy(buffer, data_ + pos_, static_cast<size_t>(take));
        pos_ += take;
        return static_cast<int32_t>(take);
    }
    if (fd_ < 0) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    // One read may deliver less than asked, so it is repeated until n bytes, the end or an error.
    // The last two look alike to the caller: both give a count below n.
    while (done < n) {
        const ssize_t got = ::read(fd_, out + done, static_cast<size_t>(n - done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<int32_t>(got);
    }
    return done;
}

int64_t InputStream::Position() const
{
    if (attached_) return pos_;
    if (fd_ < 0) return 0;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<int64_t>(at);
}

bool InputStream::Seek(int64_t position)
{
    if (position < 0) position = 0;
    if (attached_) {
        pos_ = position;
        return true;
    }
    if (fd_ < 0) return false;
    return ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) >= 0;
}

// Compares positions instead of trying a read, so it is true right after the last byte, and also
// for a closed stream (0 >= 0).
bool InputStream::Eof() const { return Position() >= Size(); }

int64_t InputStream::Size() const
{
    if (attached_) return size_;
    if (fd_ < 0) return 0;
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

// ---- OutputStream

OutputStream::~OutputStream() { Close(); }

// Throws away the bytes of a memory stream, so TakeBytes has to come first. A closed or memory
// stream gives true; for a file it is the result of the system's close.
bool OutputStream::Close()
{
    bool ok = true;
    if (fd_ >= 0) ok = ::close(fd_) == 0;
    fd_ = -1;
    memory_ = false;
    bytes_.clear();
    pos_ = 0;
    return ok;
}

bool OutputStream::Create(const std::filesystem::path& path)
{
    Close();
    // Lock before emptying, so that a file another object is reading or writing is left alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    // The order of the tests matters: the file is emptied only once it is known to be a regular
    // file and the lock is held.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool OutputStream::CreateMemory()
{
    Close();
    memory_ = true;
    return true;
}

int32_t OutputStream::Write(const void* buffer, int32_t n)
{
    if (n <= 0 || buffer == nullptr) return 0;
    if (memory_) {
        const auto at = static_cast<size_t>(pos_);
        const auto count = static_cast<size_t>(n);
        // Grows but never shrinks, so a header can be rewritten in place. With 100 bytes held,
        // writing 4 at position 8 keeps the size at 100; writing 4 at position 120 makes it 124,
        // with zeros in bytes 100 to 119.
        if (bytes_.size() < at + count) {
            try {
                bytes_.resize(at + count);
            } catch (const std::exception&) { // a seek far past any sane size
                // A failed resize leaves the buffer and pos_ as they were, and the caller sees 0
                // bytes written.
                return 0;
            }
        }
        std::memcpy(bytes_.data() + at, buffer, count);
        pos_ += n;
        return n;
    }
    if (fd_ < 0) return 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    int32_t done = 0;
    while (done < n) {
        const ssize_t put = ::write(fd_, in + done, static_cast<size_t>(n - done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<int32_t>(put);
    }
    // After an error such as a full disk this is the count that did get written, so callers must
    // compare it with n.
    return done;
}

int64_t OutputStream::Position() const
{
    if (memory_) return pos_;
    if (fd_ < 0) return 0;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<int64_t>(at);
}

bool OutputStream::Seek(int64_t position)
{
    if (position < 0) position = 0;
    if (memory_) {
        pos_ = position;
        return true;
    }
    if (fd_ < 0) return false;
    return ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) >= 0;
}

int64_t OutputStream::Size() const
{
    if (memory_) return static_cast<int64_t>(bytes_.size());
    if (fd_ < 0) return 0;
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

std::vector<uint8_t> OutputStream::TakeBytes()
{
    std::vector<uint8_t> out;
    out.swap(bytes_);
    // Without this the next write would start at the old position and fill the space before it
    // with zeros.
    pos_ = 0;
    return out;
}

bool OutputStream::Sync()
{
    if (memory_) return true;
    // False without an open file as well as when the flush fails.
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

} // namespace vemar
