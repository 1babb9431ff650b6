#include "store/file/Compression.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace vemar {

namespace {
constexpr size_t kLimitCeiling = size_t{6} << 30; // 6 GiB
// Deflating: the size of a block and of the window primed from the block before.
constexpr size_t kBlock = 256 * 1024;
constexpr size_t kWindow = 32 * 1024;
} // namespace

DeflateOutputStream::Deflater::Deflater()
{
    // Raw deflate: the zlib header and the checksum are the stream's own.
    ready = deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

DeflateOutputStream::Deflater::~Deflater()
{
    if (ready) deflateEnd(&zs);
}

void DeflateOutputStream::Deflater::Run(Block& block)
{
    block.ok = false;
    block.adler = adler32(1, block.in.data(), static_cast<uInt>(block.in.size()));
    if (!ready || deflateReset(&zs) != Z_OK) return;
    if (!block.dictionary.empty() &&
        deflateSetDictionary(&zs, block.dictionary.data(), static_cast<uInt>(block.dictionary.size())) != Z_OK)
        return;
    // A block that does not end the stream ends on a byte boundary (a sync flush), so that the next
    // block's output can follow it directly.
    const int flush = block.last ? Z_FINISH : Z_SYNC_FLUSH;
    block.out.resize(deflateBound(&zs, static_cast<uLong>(block.in.size())) + 64);
    zs.next_in = block.in.data();
    zs.avail_in = static_cast<uInt>(block.in.size());
    size_t have = 0;
    for (;;) {
        zs.next_out = block.out.data() + have;
        zs.avail_out = static_cast<uInt>(block.out.size() - have);
        const int rc = deflate(&zs, flush);
        have = block.out.size() - zs.avail_out;
        if (rc == Z_STREAM_ERROR) return;
        if (zs.avail_out == 0) {
            block.out.resize(block.out.size() * 2);
            continue;
        }
        if (flush == Z_FINISH ? rc == Z_STREAM_END : zs.avail_in == 0) break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) return;
    }
    block.out.resize(have);
    block.ok = true;
}

DeflateOutputStream::DeflateOutputStream(IWritableFile& sink) : sink_(sink) {}

DeflateOutputStream::~DeflateOutputStream()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void DeflateOutputStream::Work()
{
    Deflater deflater;
    for (;;) {
        Block* block = nullptr;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            block = queue_.front();
            queue_.pop_front();
        }
        deflater.Run(*block);
        {
            std::lock_guard lock(mutex_);
            block->done = true;
        }
        ready_.notify_all();
    }
}

void DeflateOutputStream::Submit(bool last)
{
    std::unique_ptr<Block> block = std::move(current_);
    if (!block) block = std::make_unique<Block>();
    block->last = last;
    if (!last) {
        // The next block is primed with the end of this one (a full block: last ones are the short).
        current_ = std::make_unique<Block>();
        current_->dictionary.assign(block->in.end() - static_cast<ptrdiff_t>(kWindow), block->in.end());
        current_->in.reserve(kBlock);
    }
    if ((!started_ && inFlight_.empty()) || !StartWorkers()) {
        // The first block (or every block, when no thread could be had): deflated here, at once.
        if (!own_) own_ = std::make_unique<Deflater>();
        own_->Run(*block);
        block->done = true;
        inFlight_.push_back(std::move(block));
        WriteOldest();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(block.get());
        inFlight_.push_back(std::move(block));
    }
    wake_.notify_one();
    // A few blocks ahead at most: memory stays small, and a refused write shows soon.
    while (inFlight_.size() > 2 * workers_.size()) WriteOldest();
}

bool DeflateOutputStream::StartWorkers()
{
    if (workers_.empty() && !noWorkers_) {
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
        try {
            for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // The system has no thread to give: the ones started do the work, or this one.
        }
        noWorkers_ = workers_.empty();
    }
    return !workers_.empty();
}

void DeflateOutputStream::WriteOldest()
{
    Block* oldest = inFlight_.front().get();
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [oldest] { return oldest->done; });
    }
    if (!failed_) {
        static const uint8_t kHeader[2] = {0x78, 0x01}; // deflate, 32 KiB window, fastest level
        if (!oldest->ok || (!started_ && !sink_.Append(kHeader, 2)) ||
            (!oldest->out.empty() && !sink_.Append(oldest->out.data(), oldest->out.size())))
            failed_ = true;
        started_ = true;
        adler_ = adler32_combine(adler_, oldest->adler, static_cast<z_off_t>(oldest->in.size()));
    }
    inFlight_.pop_front();
}

int32_t DeflateOutputStream::Write(const void* buffer, int32_t n)
{
    if (n <= 0 || failed_ || finished_) return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    size_t left = static_cast<size_t>(n);
    while (left > 0) {
        if (!current_) {
            current_ = std::make_unique<Block>();
            current_->in.reserve(kBlock);
        }
        const size_t k = std::min(left, kBlock - current_->in.size());
        current_->in.insert(current_->in.end(), bytes, bytes + k);
        bytes += k;
        left -= k;
        if (current_->in.size() == kBlock) Submit(false);
        if (failed_) return 0;
    }
    position_ += n;
    return n;
}

bool DeflateOutputStream::Finish()
{
    if (failed_ || finished_) return false;
    finished_ = true;
    Submit(true);
    while (!inFlight_.empty()) WriteOldest();
    if (!failed_) {
        const uint8_t trailer[4] = {static_cast<uint8_t>(adler_ >> 24), static_cast<uint8_t>(adler_ >> 16),
                                    static_cast<uint8_t>(adler_ >> 8), static_cast<uint8_t>(adler_)};
        if (!sink_.Append(trailer, 4)) failed_ = true;
    }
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

InflateStatus InflateAll(const uint8_t* data, size_t size, size_t limit, ByteBuffer& out)
{
    out.Release();
    InflateSource source(data, size, limit);
    // Grow by what actually comes out, never by what the input announces.
    size_t have = 0;
    for (auto piece = source.NextPiece(); !piece.empty(); piece = source.NextPiece()) {
        if (have + piece.size() > out.capacity() &&
            !out.Reserve(std::min(limit, std::max(have + piece.size(), 2 * out.capacity())))) {
            out.Release();
            return InflateStatus::tooLarge;
        }
        std::memcpy(out.data() + have, piece.data(), piece.size());
        have += piece.size();
    }
    if (!source.EndedSoundly()) {
        out.Release();
        return source.Status();
    }
    out.Reserve(have); // give back what the growth took beyond the data
    out.SetSize(have);
    return InflateStatus::ok;
}

InflateSource::InflateSource(const uint8_t* data, size_t size, size_t limit, InflateThread thread, size_t floor)
    : data_(data), size_(size), limit_(limit), floor_(floor)
{
    ready_ = inflateInit(&zs_) == Z_OK;
    if (!ready_) status_ = InflateStatus::damaged;
    const bool background =
        thread == InflateThread::always || (thread == InflateThread::whenLarge && size >= kInflateThreadFrom);
    if (background && ready_) {
        for (size_t i = 0; i < kAhead; ++i) {
            buffers_.emplace_back(new uint8_t[kPiece]);
            free_.push_back(i);
        }
        try {
            worker_ = std::thread([this] { Produce(); });
        } catch (const std::system_error&) {
            // No thread to be had: the reader inflates as it reads.
            buffers_.clear();
        }
    }
}

InflateSource::~InflateSource()
{
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }
    if (ready_) inflateEnd(&zs_);
}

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
        // Faster than any stream of ours inflates: refused before the piece is handed out.
        if (produced_ > Allowed()) {
            status_ = InflateStatus::tooLarge;
            break;
        }
        if (rc == Z_STREAM_END) ended_ = true;
        else if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR) {
            status_ = InflateStatus::damaged;
            break;
        } else if (consumed_ == size_ && produced == 0) {
            // All input taken and nothing more came out: the stream ends early.
            status_ = InflateStatus::truncated;
            break;
        }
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
            changed_.wait(lock, [this] { return stop_ || !free_.empty(); });
            if (stop_) return;
            buffer = free_.front();
            free_.pop_front();
        }
        // Only this thread touches the zlib stream and the status until finished_ is set.
        const size_t bytes = Inflate(buffers_[buffer].get());
        {
            std::lock_guard lock(mutex_);
            filled_.push_back({buffer, bytes});
            if (bytes == 0) finished_ = true;
        }
        changed_.notify_all();
        if (bytes == 0) return;
    }
}

std::span<const uint8_t> InflateSource::NextPiece()
{
    if (!worker_.joinable()) {
        if (!piece_ && !ended_ && status_ == InflateStatus::ok) piece_.reset(new uint8_t[kPiece]);
        const size_t bytes = piece_ ? Inflate(piece_.get()) : 0;
        // The end (or a failure): nothing more comes, and the memory goes.
        if (bytes == 0) piece_.reset();
        return {piece_.get(), bytes};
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
    if (next.bytes == 0) return {}; // the end stays at the front
    filled_.pop_front();
    taken_ = next.buffer;
    handedOut_ = true;
    return {buffers_[next.buffer].get(), next.bytes};
}

InflateStatus InflateSource::Status() const
{
    if (!worker_.joinable()) return status_;
    std::lock_guard lock(mutex_);
    return finished_ ? status_ : InflateStatus::ok;
}

bool InflateSource::EndedSoundly() const
{
    if (!worker_.joinable()) return ended_ && status_ == InflateStatus::ok;
    std::lock_guard lock(mutex_);
    return finished_ && ended_ && status_ == InflateStatus::ok;
}

size_t InflateSource::Allowed() const
{
    // The limit is checked on its own; here it only keeps the sum from overflowing.
    if (floor_ >= limit_ || consumed_ > (limit_ - floor_) / kInflateRatio) return limit_;
    return floor_ + consumed_ * kInflateRatio;
}

size_t InflateLimitFor(size_t compressedSize)
{
    const size_t byRatio =
        compressedSize > kLimitCeiling / kInflateRatio ? kLimitCeiling : compressedSize * kInflateRatio;
    return std::clamp(byRatio, kInflateFloor, kLimitCeiling);
}

bool DeflateAll(const uint8_t* data, size_t size, IWritableFile& sink)
{
    DeflateOutputStream stream(sink);
    while (size > 0) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(size, 1 << 30));
        if (stream.Write(data, n) != n) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return stream.Finish();
}

} // namespace vemar
