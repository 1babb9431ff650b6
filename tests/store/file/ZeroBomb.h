#pragma once
// A zlib stream of many megabytes of zeros made in a moment: one megabyte is compressed once,
// its flushed deflate blocks are repeated (a full flush makes them independent of what came before),
// and the stream is closed with the checksum of the whole. The zeros may follow a few bytes of the
// crafter's choice (a record header, a part file's preamble).
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace vemar::test {

inline std::vector<uint8_t> ZeroBomb(size_t megabytes, const std::vector<uint8_t>& prefix = {})
{
    const std::vector<uint8_t> zeros(1 << 20, 0);
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> room(size_t{2} << 20);
    auto deflated = [&zs, &room](const std::vector<uint8_t>& in, int flush) {
        zs.next_in = const_cast<Bytef*>(in.data());
        zs.avail_in = static_cast<uInt>(in.size());
        zs.next_out = room.data();
        zs.avail_out = static_cast<uInt>(room.size());
        deflate(&zs, flush);
        return std::vector<uint8_t>(room.data(), zs.next_out);
    };
    const std::vector<uint8_t> front = deflated(prefix, Z_FULL_FLUSH);
    const std::vector<uint8_t> block = deflated(zeros, Z_FULL_FLUSH);
    const std::vector<uint8_t> last = deflated({}, Z_FINISH);
    deflateEnd(&zs);

    std::vector<uint8_t> out;
    out.reserve(2 + front.size() + megabytes * block.size() + last.size() + 4);
    out.push_back(0x78);
    out.push_back(0xDA);
    out.insert(out.end(), front.begin(), front.end());
    uLong adler = adler32(adler32(0, nullptr, 0), prefix.data(), static_cast<uInt>(prefix.size()));
    for (size_t i = 0; i < megabytes; ++i) {
        out.insert(out.end(), block.begin(), block.end());
        adler = adler32(adler, zeros.data(), static_cast<uInt>(zeros.size()));
    }
    out.insert(out.end(), last.begin(), last.end());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
    return out;
}

} // namespace vemar::test
