#pragma once
// An entry stream handed over in pieces, in order: what a store reads a database file or a part file
// from without holding the whole stream at once (the inflated data of a file is many times its size).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "model/Streams.h"

namespace vemar {

class IEntrySource {
public:
    virtual ~IEntrySource() = default;
    // The next piece of the stream; empty at its end or once it failed, never in between. A piece
    // stays valid until the next call.
    virtual std::span<const uint8_t> NextPiece() = 0;
    // Once the pieces ran out: whether the stream was whole and sound (false: damaged, cut short,
    // larger than allowed).
    virtual bool EndedSoundly() const = 0;
    // The most bytes the whole stream can hold, known before it is read: a record that claims more
    // than is left of it cannot be sound.
    virtual uint64_t MostBytes() const { return std::numeric_limits<uint64_t>::max(); }
};

// The bytes of an input stream from its position to its end.
class StreamEntrySource : public IEntrySource {
public:
    explicit StreamEntrySource(IInputStream& in) : in_(in), piece_(kPiece) {}

    std::span<const uint8_t> NextPiece() override
    {
        const int32_t got = in_.Read(piece_.data(), static_cast<int32_t>(piece_.size()));
        return {piece_.data(), got > 0 ? static_cast<size_t>(got) : 0};
    }
    bool EndedSoundly() const override { return true; }

private:
    static constexpr size_t kPiece = 1 << 20;
    IInputStream& in_;
    std::vector<uint8_t> piece_;
};

// Bytes in memory as one piece (the records of an uncompressed file). They stay the caller's.
class MemoryEntrySource : public IEntrySource {
public:
    explicit MemoryEntrySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::span<const uint8_t> NextPiece() override
    {
        const std::span<const uint8_t> piece = given_ ? std::span<const uint8_t>() : bytes_;
        given_ = true;
        return piece;
    }
    bool EndedSoundly() const override { return true; }
    uint64_t MostBytes() const override { return bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    bool given_ = false;
};

// A stream that begins with a preamble of its container (a part file's signature, version and
// database id): the preamble is taken off when the object is made, and the pieces start after it.
class PreambleSource : public IEntrySource {
public:
    PreambleSource(IEntrySource& inner, size_t size) : inner_(inner)
    {
        while (preamble_.size() < size) {
            rest_ = inner_.NextPiece();
            if (rest_.empty()) return;
            const size_t k = std::min(size - preamble_.size(), rest_.size());
            preamble_.insert(preamble_.end(), rest_.begin(), rest_.begin() + static_cast<ptrdiff_t>(k));
            rest_ = rest_.subspan(k);
        }
    }

    // The preamble; shorter than asked when the stream ended first.
    std::span<const uint8_t> Preamble() const { return preamble_; }

    std::span<const uint8_t> NextPiece() override
    {
        if (!rest_.empty()) return std::exchange(rest_, {});
        return inner_.NextPiece();
    }
    bool EndedSoundly() const override { return inner_.EndedSoundly(); }
    uint64_t MostBytes() const override
    {
        const uint64_t most = inner_.MostBytes();
        return most - std::min<uint64_t>(most, preamble_.size());
    }

private:
    IEntrySource& inner_;
    std::vector<uint8_t> preamble_;
    std::span<const uint8_t> rest_;
};

} // namespace vemar
