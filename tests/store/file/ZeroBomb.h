#pragma once
// A zlib stream of many megabytes of zeros made in a moment: one megabyte is compressed once,
// its flushed deflate blocks are repeated (a full flush makes them independent of what came before),
// and the stream is closed with the checksum of the whole.
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace vemar::test {

inline std::vector<uint8_t> ZeroBomb(size_t megabytes)
{
    const std::vector<uint8_t> zeros(1 << 20, 0);
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> block(1 << 16), last(64);
    zs.next_in = const_cast<Bytef*>(zeros.data());
    zs.avail_in = static_cast<uInt>(zeros.size());
    zs.next_out = block.data();
    zs.avail_out = static_cast<uInt>(block.size());
    deflate(&zs, Z_FULL_FLUSH);
    block.resize(block.size() - zs.avail_out);
    zs.next_out = last.data();
    zs.avail_out = static_cast<uInt>(last.size());
    deflate(&zs, Z_FINISH);
    last.resize(last.size() - zs.avail_out);
    deflateEnd(&zs);

    std::vector<uint8_t> out{0x78, 0xDA};
    uLong adler = adler32(0, nullptr, 0);
    for (size_t i = 0; i < megabytes; ++i) {
        out.insert(out.end(), block.begin(), block.end());
        adler = adler32(adler, zeros.data(), static_cast<uInt>(zeros.size()));
    }
    out.insert(out.end(), last.begin(), last.end());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
    return out;
}

} // namespace vemar::test
