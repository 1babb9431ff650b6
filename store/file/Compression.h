#pragma once
// The zlib stream (RFC 1950 wrapper, deflate at level 1) in which database files and part files
// carry their entry records, and its inverse. Compression streams into a file as records are
// written, so a save never holds the compressed copy in memory. Inflation checks everything a damaged
// or crafted file can get wrong (header, data, a stream that ends early, the checksum) and never
// grows its output past a limit, whatever the input claims. Not thread-safe per object.
#include <cstddef>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <zlib.h>

#include "model/Streams.h"
#include "store/file/EntrySource.h"
#include "store/file/FileEnv.h"

namespace vemar {

// An output stream that deflates what it is given into a file. Finish must be called and checked:
// it ends the zlib stream and reports every failure of the stream's life (a write that the file
// refused included). Seeking is possible only to the current position.
//
// The input is cut into blocks of 256 KiB. The first is deflated on the writer's thread (so a file
// that refuses writes is noticed at once); the later ones by a few threads of the stream's own, each
// block primed with the 32 KiB before it, and written in order. The result is one ordinary zlib
// stream, as one deflate call over the whole would make it, only a few bytes longer.
class DeflateOutputStream : public IOutputStream {
public:
    explicit DeflateOutputStream(IWritableFile& sink);
    ~DeflateOutputStream() override;
    DeflateOutputStream(const DeflateOutputStream&) = delete;
    DeflateOutputStream& operator=(const DeflateOutputStream&) = delete;

    int32_t Write(const void* buffer, int32_t n) override;
    int64_t Position() const override { return position_; }
    bool Seek(int64_t position) override { return position == position_; }

    bool Finish();
    bool Failed() const { return failed_; }

private:
    struct Block {
        std::vector<uint8_t> dictionary; // the 32 KiB of input before the block
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
        uLong adler = 1;
        bool last = false;
        bool done = false;
        bool ok = false;
    };
    // One deflate state per thread, reset for every block.
    struct Deflater {
        Deflater();
        ~Deflater();
        Deflater(const Deflater&) = delete;
        Deflater& operator=(const Deflater&) = delete;
        void Run(Block& block);
        z_stream zs{};
        bool ready = false;
    };

    // Hands the current block on and starts the next one.
    void Submit(bool last);
    // Starts the threads once; false when none could be started.
    bool StartWorkers();
    // Writes the oldest block once it is deflated.
    void WriteOldest();
    void Work();

    IWritableFile& sink_;
    bool failed_ = false;
    bool finished_ = false;
    bool started_ = false; // the zlib header went out
    int64_t position_ = 0;
    uLong adler_ = 1;
    std::unique_ptr<Block> current_;
    std::unique_ptr<Deflater> own_; // the writer's thread's
    std::deque<std::unique_ptr<Block>> inFlight_;

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_; // for the workers
    std::condition_variable ready_; // for the writer
    std::deque<Block*> queue_;
    bool stop_ = false;
    bool noWorkers_ = false;
};

// A file in memory: what a part file is built in, and what tests read back.
class MemoryFile : public IWritableFile {
public:
    bool Append(const void* data, size_t n) override;
    bool Sync() override { return true; }
    bool Close() override { return true; }
    std::vector<uint8_t> bytes;
};

// Bytes in one block that grows without clearing what it adds or copying what it holds where the
// system allows (large blocks grow by remapping); what inflating produces.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer() { std::free(data_); }
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    // Grows or shrinks the block; new bytes are not cleared. False when memory runs out (then
    // nothing changed).
    bool Reserve(size_t capacity);
    void SetSize(size_t size) { size_ = size <= capacity_ ? size : capacity_; }
    void Release();
    std::vector<uint8_t> Vector() const { return std::vector<uint8_t>(data_, data_ + size_); }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

enum class InflateStatus {
    ok,
    damaged,   // bad header, bad data or checksum mismatch
    truncated, // the stream ends before its end marker and checksum
    tooLarge,  // the output would pass the limit (or memory ran out)
};

// Inflates one complete zlib stream from data into out (replaced). Bytes after the stream's end are
// ignored. out never holds more than limit bytes; on any status but ok it is left empty.
InflateStatus InflateAll(const uint8_t* data, size_t size, size_t limit, ByteBuffer& out);

// What inflating a stream may make of its compressed bytes: a fixed floor, and kInflateRatio times
// the compressed bytes above it. Our own writer stays under 230:1 at every point of a stream, even
// on zeros; a crafted deflate stream reaches about 1032:1.
inline constexpr size_t kInflateFloor = size_t{64} << 20; // 64 MiB
inline constexpr size_t kInflateRatio = 256;

// The output limit for compressed data of the given size: no real entry stream comes near it, and a
// crafted stream cannot make the reader hold more (the floor for small files, the ratio above it,
// and an absolute ceiling).
size_t InflateLimitFor(size_t compressedSize);

// Whether inflating gets a thread of its own. A small file is read on the calling thread: a thread
// and its buffers would cost more than they save.
enum class InflateThread {
    never,
    whenLarge, // from kInflateThreadFrom compressed bytes on
    always,
};
inline constexpr size_t kInflateThreadFrom = size_t{1} << 20;

// Inflates one zlib stream piece by piece, as its reader asks for more: the whole output is never
// held. Checks what InflateAll checks; the output in all never passes the limit, and no piece is
// handed out once what came out passes floor + kInflateRatio x the compressed bytes taken so far: a
// stream that inflates faster than any writer of ours makes one is refused as too large early on,
// not only once the limit is reached. Bytes after the stream's end are ignored. With a thread, it inflates
// up to a few pieces ahead of the reader, so that inflating and reading overlap; the reader may stop
// at any time. One reader.
class InflateSource : public IEntrySource {
public:
    InflateSource(const uint8_t* data, size_t size, size_t limit, InflateThread thread = InflateThread::never,
                  size_t floor = kInflateFloor);
    ~InflateSource() override;
    InflateSource(const InflateSource&) = delete;
    InflateSource& operator=(const InflateSource&) = delete;

    std::span<const uint8_t> NextPiece() override;
    bool EndedSoundly() const override;
    // The limit: no more ever comes out.
    uint64_t MostBytes() const override { return limit_; }
    // ok until something went wrong; meaningful once the pieces ran out.
    InflateStatus Status() const;
    // Whether a thread of its own inflates.
    bool InBackground() const { return worker_.joinable(); }

private:
    static constexpr size_t kPiece = 1 << 20;
    static constexpr size_t kAhead = 4; // pieces in flight in the background

    // Inflates the next bytes into out (room for kPiece); 0 at the end or once something failed.
    size_t Inflate(uint8_t* out);
    void Produce();
    // What may have come out by now: the floor and the ratio over the bytes taken (at most the limit).
    size_t Allowed() const;

    const uint8_t* data_;
    size_t size_;
    size_t limit_;
    size_t floor_;
    size_t consumed_ = 0;
    size_t produced_ = 0;
    z_stream zs_{};
    bool ready_ = false;
    // Written by whoever inflates; read by the reader once the pieces ran out.
    bool ended_ = false;
    InflateStatus status_ = InflateStatus::ok;

    // Inflating on the reader's thread: the one piece handed out (made when first needed, and not
    // cleared: only what inflating writes is ever read).
    std::unique_ptr<uint8_t[]> piece_;

    // In the background: kAhead buffers going round; filled ones wait in order for the reader.
    struct Filled {
        size_t buffer;
        size_t bytes; // 0: the end
    };
    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<uint8_t[]>> buffers_;
    std::deque<size_t> free_;
    std::deque<Filled> filled_;
    bool handedOut_ = false; // the reader holds a buffer (the front of taken_)
    size_t taken_ = 0;
    bool stop_ = false;
    bool finished_ = false; // the worker handed out its last piece
};

// Deflates a whole buffer at level 1 into sink; false when anything failed.
bool DeflateAll(const uint8_t* data, size_t size, IWritableFile& sink);

} // namespace vemar
