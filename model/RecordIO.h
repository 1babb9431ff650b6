#pragma once
// Reading and writing whole pieces of a data block: one stream call per piece, complete or failed.
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/Streams.h"

namespace vemar {

template <size_t N>
bool ReadPiece(IInputStream& in, std::array<uint8_t, N>& piece)
{
    return in.Read(piece.data(), static_cast<int32_t>(N)) == static_cast<int32_t>(N);
}

template <size_t N>
bool WritePiece(IOutputStream& out, const std::array<uint8_t, N>& piece)
{
    return out.Write(piece.data(), static_cast<int32_t>(N)) == static_cast<int32_t>(N);
}

} // namespace vemar
