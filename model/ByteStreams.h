#pragma once
// The file and memory streams behind IInputStream and IOutputStream.
//
// InputStream reads a file opened by name (read-only; other readers may open it too, writers that
// lock it cannot) or a byte buffer attached by the caller, which stays the caller's and must outlive
// the attachment. OutputStream writes a file it creates (emptied, locked exclusively while the
// object lives) or a growing byte buffer of its own that the store takes afterwards.
// Locks are advisory (flock): they keep this program's readers and writers apart.
//
// Opening reports failure only by its false result. Every other operation needs an open stream;
// without one it does nothing and returns 0 / false. Not thread-safe; one object per thread.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "model/Streams.h"

namespace vemar {

class InputStream : public IInputStream {
public:
    InputStream() = default;
    ~InputStream() override;
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    // Opens the file read-only with a shared lock; false when it cannot be opened or a writer holds
    // it. A stream opened before is closed first.
    bool Open(const std::filesystem::path& path);
    // Reads from the given bytes from now on (position 0), without owning them; always true.
    bool Attach(const uint8_t* data, int64_t size);
    bool Attach(const std::vector<uint8_t>& bytes) { return Attach(bytes.data(), static_cast<int64_t>(bytes.size())); }

    int32_t Read(void* buffer, int32_t n) override;
    int64_t Position() const override;
    // Sets the position from the beginning (clamped at 0); true when there is a stream.
    bool Seek(int64_t position) override;
    bool Eof() const override;
    virtual int64_t Size() const;

    bool IsOpen() const { return fd_ >= 0 || attached_; }

private:
    void Close();

    int fd_ = -1;
    bool attached_ = false;
    const uint8_t* data_ = nullptr;
    int64_t size_ = 0;
    int64_t pos_ = 0;
};

class OutputStream : public IOutputStream {
public:
    OutputStream() = default;
    ~OutputStream() override;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // Creates (or empties) the file and locks it exclusively; false when it cannot be created or
    // another reader or writer holds it. A stream opened before is closed first.
    bool Create(const std::filesystem::path& path);
    // Writes into a new, empty byte buffer of its own from now on.
    bool CreateMemory();

    int32_t Write(const void* buffer, int32_t n) override;
    int64_t Position() const override;
    // Sets the position from the beginning (clamped at 0); writing past the end of a memory stream
    // fills the gap with zeros.
    bool Seek(int64_t position) override;
    virtual int64_t Size() const;

    // The memory stream's bytes (empty for a file stream); TakeBytes moves them out and leaves an
    // empty memory stream at position 0.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> TakeBytes();
    // Flushes a file stream to the disk; true for a memory stream.
    bool Sync();
    // Closes a file stream and reports whether the last write reached the file.
    bool Close();

    bool IsOpen() const { return fd_ >= 0 || memory_; }

private:
    int fd_ = -1;
    bool memory_ = false;
    std::vector<uint8_t> bytes_;
    int64_t pos_ = 0;
};

} // namespace vemar
