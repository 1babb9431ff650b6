#pragma once
// An entry stream handed over in pieces, in order: what a store reads a database file or a part file
// from without holding the whole stream at once (the inflated data of a file is many times its size).
#include <cstdint>
#include <span>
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

} // namespace vemar
