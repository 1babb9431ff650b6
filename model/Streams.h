#pragma once
// The two stream interfaces through which entities write and read their records. Entities never
// touch files or buffers themselves; the store hands them a stream. Byte counts of one call are
// 32-bit, positions 64-bit. A short read is not an error of the stream: the caller sees the count.
#include <cstdint>

namespace vemar {

class IInputStream {
public:
    virtual ~IInputStream() = default;
    // Reads up to n bytes at the current position; returns how many came (0 for n == 0).
    virtual int32_t Read(void* buffer, int32_t n) = 0;
    virtual int64_t Position() const = 0;
    virtual bool Seek(int64_t position) = 0;
    virtual bool Eof() const = 0;
};

class IOutputStream {
public:
    virtual ~IOutputStream() = default;
    // Writes n bytes at the current position; returns how many were written (0 for n == 0).
    virtual int32_t Write(const void* buffer, int32_t n) = 0;
    virtual int64_t Position() const = 0;
    virtual bool Seek(int64_t position) = 0;
};

} // namespace vemar
