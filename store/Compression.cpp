/*
 * Compresses and inflates zlib streams, whole or piece by piece. DeflateOutputStream gathers small
 * writes in a buffer and passes deflate's output to a sink; the stream is complete only after
 * Finish. InflateAll fills one buffer, while InflateSource hands out pieces, either inflated on
 * demand or made ahead by a worker that trades buffers with the reader through two queues under a
 * mutex. Both inflaters stop when the output would pass the caller's limit, for which
 * InflateLimitFor gives a value based on the compressed size.
 */
#include "store/Compression.h"

#include <algorithm>
#include <climits>

namespace vemar {

namespace {
constexpr size_t kChunk = 256 * 1024;
constexpr size_t kLimitFloor = size_t{64} << 20;  // 64 MiB
constexpr size_t kLimitRatio = 256;
constexpr size_t kLimitCeiling = size_t{6} << 30; // 6 GiB
} // namespace

DeflateOutputStream::DeflateOutputStream(IWritableFile& sink) : sink_(sink), out_(kChunk), in_(kChunk)
{
    // Level 1 is zlib's fastest. When the setup fails, Write returns 0 and Finish false from the
    // start.
    ready_ = deflateInit(&zs_, 1) == Z_OK;
    failed_ = !ready_;
}

// Frees zlib's state without finishing: input still buffered is dropped unless Finish ran before.
DeflateOutputStream::~DeflateOutputStream()
{
    if (ready_) deflateEnd(&zs_);
}

// Runs deflate over the input the caller has set in zs_, emptying the output buffer into the sink
// after each round. True means that all input was taken and, with Z_FINISH, that the end of the
// stream was written too.
bool DeflateOutputStream::Pump(int flush)
{
    for (;;) {
        zs_.next_out = out_.data();
        zs_.avail_out = static_cast<uInt>(out_.size());
        const int rc = deflate(&zs_, flush);
        if (rc == Z_STREAM_ERROR) return false;
        const size_t produced = out_.size() - zs_.avail_out;
        if (produced > 0 && !sink_.Append(out_.data(), produced)) return false;
        if (flush == Z_FINISH) {
            if (rc == Z_STREAM_END) return true;
            // Z_BUF_ERROR only says that this round could make no progress; the next one starts
            // with an empty output buffer.
            if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
            continue;
        }
        // Without a finish, deflate is done with the input once it leaves output space unused.
        if (zs_.avail_in == 0 && zs_.avail_out != 0) return true;
    }
}

bool DeflateOutputStream::Drain(int flush)
{
    zs_.next_in = in_.data();
    zs_.avail_in = static_cast<uInt>(inUsed_);
    // The count can be reset at once, but the bytes in in_ must stay untouched until Pump returns,
    // since deflate reads them there.
    inUsed_ = 0;
    return Pump(flush);
}

// Takes all n bytes or reports 0, never a part. After a failure every later call returns 0 as
// well.
int32_t DeflateOutputStream::Write(const void* buffer, int32_t n)
{
    if (n <= 0 || failed_ || finished_) return 0;
    const size_t count = static_cast<size_t>(n);
    // Buffered bytes go out before anything that does not fit behind them: with 200 KiB held, a
    // write of 100 KiB first drains the 200. This also leaves the buffer empty before a large
    // block bypasses it, so the order of the bytes holds.
    if (inUsed_ + count > in_.size() && inUsed_ > 0 && !Drain(Z_NO_FLUSH)) {
        failed_ = true;
        return 0;
    }
    if (count >= in_.size()) {
        // Large blocks go to deflate as they are.
        zs_.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
        zs_.avail_in = static_cast<uInt>(count);
        if (!Pump(Z_NO_FLUSH)) {
            failed_ = true;
            return 0;
        }
    } else {
        std::copy_n(static_cast<const uint8_t*>(buffer), count, in_.data() + inUsed_);
        inUsed_ += count;
    }
    position_ += n;
    return n;
}

bool DeflateOutputStream::Finish()
{
    if (failed_ || finished_) return false;
    // Set before draining, so that a second Finish or a later Write is refused even if this one
    // fails.
    finished_ = true;
    if (!Drain(Z_FINISH)) failed_ = true;
    return !failed_;
}

bool MemoryFile::Append(const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
    return true;
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_)
{
    // The source gives up its pointer, so the block has one owner.
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    if (this != &other) {
        std::free(data_);
        data_ = other.data_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.data_ = nullptr;
        other.size_ = other.capacity_ = 0;
    }
    return *this;
}

// Sets the capacity exactly, so it can also shrink, and then cuts the size to match. When realloc
// fails the old block and its contents stay in place. Zero is handled apart because realloc's
// behaviour for it varies.
bool ByteBuffer::Reserve(size_t capacity)
{
    if (capacity == 0) {
        Release();
        return true;
    }
    auto* grown = static_cast<uint8_t*>(std::realloc(data_, capacity));
    if (!grown) return false;
    data_ = grown;
    capacity_ = capacity;
    if (size_ > capacity_) size_ = capacity_;
    return true;
}

void ByteBuffer::Release()
{
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

// Empties out first and again on every failure, so the caller never sees partial data. Reading
// stops at the end of the zlib stream, whatever input follows it.
InflateStatus InflateAll(const uint8_t* data, size_t size, size_t limit, ByteBuffer& out)
{
    out.Release();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return InflateStatus::damaged;

    // Grow by what actually comes out, never by what the input announces.
    size_t have = 0;
    size_t consumed = 0;
    InflateStatus status = InflateStatus::ok;
    uint8_t probe = 0;
    // Starts at four times the input, but at least 256 KiB and at most the limit: 100 KiB of input
    // gets 400 KiB, 10 KiB gets 256. Dividing SIZE_MAX first keeps the product from overflowing.
    if (!out.Reserve(std::min(limit, std::max<size_t>(kChunk, std::min(size, SIZE_MAX / 4) * 4))))
        status = InflateStatus::tooLarge;
    while (status == InflateStatus::ok) {
        // A full buffer at the limit is not yet an error, since output of exactly limit bytes is
        // allowed. One spare byte outside the buffer shows whether more would come.
        const bool probing = have == out.capacity() && out.capacity() >= limit;
        if (have == out.capacity() && !probing) {
            // Doubles the capacity up to the limit, which keeps the number of reallocations small.
            const size_t grown = std::min(limit, out.capacity() + std::max(out.capacity(), kChunk));
            if (!out.Reserve(grown)) {
                status = InflateStatus::tooLarge;
                break;
            }
            continue;
        }
        // Full: only the end of the stream may still come, no more output.
        zs.next_out = probing ? &probe : out.data() + have;
        zs.avail_out = probing ? 1 : static_cast<uInt>(std::min<size_t>(out.capacity() - have, UINT_MAX));
        // zlib counts in uInt, so longer input is fed in several steps.
        const size_t chunkIn = std::min<size_t>(size - consumed, UINT_MAX);
        zs.next_in = const_cast<Bytef*>(data + consumed);
        zs.avail_in = static_cast<uInt>(chunkIn);
        const uInt outBefore = zs.avail_out;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        consumed += chunkIn - zs.avail_in;
        const size_t produced = outBefore - zs.avail_out;
        if (probing && produced > 0) {
            status = InflateStatus::tooLarge;
            break;
        }
        have += probing ? 0 : produced;
        if (rc == Z_STREAM_END) break;
        // Z_BUF_ERROR is left out on purpose: it is no damage, and the check below tells whether
        // the input has run out.
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR) {
            status = InflateStatus::damaged;
            break;
        }
        if (consumed == size && produced == 0) {
            // All input taken and nothing more came out: the stream ends early.
            status = InflateStatus::truncated;
        }
    }
    inflateEnd(&zs);
    if (status != InflateStatus::ok) {
        out.Release();
        return status;
    }
    // A failed shrink needs no handling, as the larger block keeps the data.
    out.Reserve(have); // give back what the growth took beyond the data
    out.SetSize(have);
    return InflateStatus::ok;
}

// The compressed bytes are not copied and must outlive this object.
InflateSource::InflateSource(const uint8_t* data, size_t size, size_t limit, bool inBackground)
    : data_(data), size_(size), limit_(limit)
{
    ready_ = inflateInit(&zs_) == Z_OK;
    if (!ready_) status_ = InflateStatus::damaged;
    if (inBackground && ready_) {
        // All buffers exist before the thread starts and the vector does not grow afterwards, so
        // both threads can use their pieces without holding the lock.
        for (size_t i = 0; i < kAhead; ++i) {
            buffers_.emplace_back(kPiece);
            free_.push_back(i);
        }
        worker_ = std::thread([this] { Produce(); });
    }
}

InflateSource::~InflateSource()
{
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex, or the worker could miss the wake-up between testing its
            // condition and going to sleep. The join must come before inflateEnd, because the
            // worker uses the zlib state.
            stop_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }
    if (ready_) inflateEnd(&zs_);
}

// Fills out with at most one piece and returns its size; 0 means the end or a failure, told apart
// by ended_ and status_. It loops because zlib may take input without giving output yet.
size_t InflateSource::Inflate(uint8_t* out)
{
    while (!ended_ && status_ == InflateStatus::ok) {
        // At the limit only the end of the stream may still come: one byte of room tells.
        const bool probing = produced_ == limit_;
        const size_t room = probing ? 1 : std::min(kPiece, limit_ - produced_);
        const size_t chunkIn = std::min<size_t>(size_ - consumed_, UINT_MAX);
        zs_.next_in = const_cast<Bytef*>(data_ + consumed_);
        zs_.avail_in = static_cast<uInt>(chunkIn);
        zs_.next_out = out;
        zs_.avail_out = static_cast<uInt>(room);
        const int rc = inflate(&zs_, Z_NO_FLUSH);
        consumed_ += chunkIn - zs_.avail_in;
        const size_t produced = room - zs_.avail_out;
        if (probing && produced > 0) {
            status_ = InflateStatus::tooLarge;
            break;
        }
        produced_ += produced;
        if (rc == Z_STREAM_END) ended_ = true;
        else if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR) {
            status_ = InflateStatus::damaged;
            break;
        } else if (consumed_ == size_ && produced == 0) {
            // All input taken and nothing more came out: the stream ends early.
            status_ = InflateStatus::truncated;
            break;
        }
        // The last bytes can arrive together with the end of the stream; they are returned now,
        // and the next call returns 0.
        if (produced > 0) return produced;
    }
    return 0;
}

void InflateSource::Produce()
{
    for (;;) {
        size_t buffer = 0;
        {
            std::unique_lock lock(mutex_);
            // Waiting for a free buffer bounds the memory: the worker is never more than kAhead
            // pieces ahead.
            changed_.wait(lock, [this] { return stop_ || !free_.empty(); });
            if (stop_) return;
            buffer = free_.front();
            free_.pop_front();
        }
        // Only this thread touches the zlib stream and the status until finished_ is set.
        const size_t bytes = Inflate(buffers_[buffer].data());
        {
            std::lock_guard lock(mutex_);
            // An entry of zero bytes is queued too, as the reader's sign that nothing more comes.
            filled_.push_back({buffer, bytes});
            if (bytes == 0) finished_ = true;
        }
        changed_.notify_all();
        if (bytes == 0) return;
    }
}

// The span stays valid only until the next call, which reuses or frees its memory. An empty span
// means the end or a failure, so the caller has to ask EndedSoundly or Status.
std::span<const uint8_t> InflateSource::NextPiece()
{
    if (!worker_.joinable()) {
        if (piece_.empty() && !ended_ && status_ == InflateStatus::ok) piece_.resize(kPiece);
        const size_t bytes = Inflate(piece_.data());
        // The end (or a failure): nothing more comes, and the memory goes.
        if (bytes == 0) std::vector<uint8_t>().swap(piece_);
        return {piece_.data(), bytes};
    }
    std::unique_lock lock(mutex_);
    if (handedOut_) {
        // The piece handed out last time is done with.
        free_.push_back(taken_);
        handedOut_ = false;
        changed_.notify_all();
    }
    changed_.wait(lock, [this] { return !filled_.empty(); });
    const Filled next = filled_.front();
    // Were it removed, a further call would wait forever for a worker that has already returned.
    if (next.bytes == 0) return {}; // the end stays at the front
    filled_.pop_front();
    taken_ = next.buffer;
    handedOut_ = true;
    return {buffers_[next.buffer].data(), next.bytes};
}

// While the worker runs, status_ belongs to it, so ok here means only that no failure is known
// yet. A failure can show while earlier pieces are still queued.
InflateStatus InflateSource::Status() const
{
    if (!worker_.joinable()) return status_;
    std::lock_guard lock(mutex_);
    return finished_ ? status_ : InflateStatus::ok;
}

// Unlike Status, this is false until the stream's end has been reached, so it tells a complete
// stream from one still under way.
bool InflateSource::EndedSoundly() const
{
    if (!worker_.joinable()) return ended_ && status_ == InflateStatus::ok;
    std::lock_guard lock(mutex_);
    return finished_ && ended_ && status_ == InflateStatus::ok;
}

size_t InflateLimitFor(size_t compressedSize)
{
    // Comparing by division avoids an overflow in the product. 100 KiB gives 25 MiB, raised to 64
    // MiB; 1 MiB gives 256 MiB; anything above 24 MiB gives 6 GiB.
    const size_t byRatio =
        compressedSize > kLimitCeiling / kLimitRatio ? kLimitCeiling : compressedSize * kLimitRatio;
    return std::clamp(byRatio, kLimitFloor, kLimitCeiling);
}

bool DeflateAll(const uint8_t* data, size_t size, IWritableFile& sink)
{
    DeflateOutputStream stream(sink);
    while (size > 0) {
        // Write takes an int32_t, so the data goes in steps of at most 1 GiB. Empty input skips
        // the loop and still yields a valid, empty zlib stream through Finish.
        const int32_t n = static_cast<int32_t>(std::min<size_t>(size, 1 << 30));
        if (stream.Write(data, n) != n) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return stream.Finish();
}

} // namespace vemar
