#pragma once
// Small helpers of the record tests: write a block to bytes, read bytes into an entry.
#include <cstdint>
#include <vector>

#include "model/ADate.h"
#include "model/BaseEntry.h"
#include "model/ByteStreams.h"
#include "model/Bytes.h"

namespace recordtest {

using Bytes = std::vector<uint8_t>;

inline Bytes Body(vemar::TBaseEntry& e)
{
    vemar::OutputStream out;
    out.CreateMemory();
    EXPECT_TRUE(e.WriteBody(out));
    return out.TakeBytes();
}

inline Bytes Record(vemar::TBaseEntry& e)
{
    vemar::OutputStream out;
    out.CreateMemory();
    e.WriteHeader(out);
    e.WriteBody(out);
    return out.TakeBytes();
}

struct ReadResult {
    bool ok;
    int64_t position; // where the stream stood afterwards
};

inline ReadResult Read(vemar::TBaseEntry& e, const Bytes& bytes, uint32_t version)
{
    vemar::InputStream in;
    in.Attach(bytes);
    const bool ok = e.ReadBody(in, version);
    return {ok, in.Position()};
}

// A block builder for older record versions.
class Block {
public:
    explicit Block(size_t size) : bytes_(size, 0) {}
    Block& U8(size_t at, uint8_t v) { bytes_.at(at) = v; return *this; }
    Block& U16(size_t at, uint16_t v) { vemar::PutU16(&bytes_.at(at + 1) - 1, v); return *this; }
    Block& U32(size_t at, uint32_t v) { vemar::PutU32(&bytes_.at(at + 3) - 3, v); return *this; }
    Block& I32(size_t at, int32_t v) { return U32(at, static_cast<uint32_t>(v)); }
    Block& U64(size_t at, uint64_t v) { vemar::PutU64(&bytes_.at(at + 7) - 7, v); return *this; }
    Block& F64(size_t at, double v) { vemar::PutF64(&bytes_.at(at + 7) - 7, v); return *this; }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

inline uint64_t U64At(const Bytes& b, size_t at) { return vemar::GetU64(&b.at(at + 7) - 7); }
inline uint32_t U32At(const Bytes& b, size_t at) { return vemar::GetU32(&b.at(at + 3) - 3); }
inline int32_t I32At(const Bytes& b, size_t at) { return static_cast<int32_t>(U32At(b, at)); }
inline double F64At(const Bytes& b, size_t at) { return vemar::GetF64(&b.at(at + 7) - 7); }

} // namespace recordtest
