/*
 * Gives entries their memory and turns their common header into bytes and back. An entry keeps the
 * header's values in packed members; GetHeader gathers them into a THeader, which Encode lays out
 * at fixed offsets for WriteHeader. On loading, Decode and AdoptStoredHeader go the other way.
 */
#include "model/BaseEntry.h"

#include <cassert>
#include <cstring>

#include "model/EntryPool.h"

namespace vemar {

namespace {
void put64(uint8_t* p, uint64_t v)
{
    // Lowest byte first whatever the machine's own order: 601 is stored as 89, 2, 0, 0.
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint64_t get64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
uint32_t get32(const uint8_t* p)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
} // namespace

void* TBaseEntry::operator new(std::size_t size)
{
    if constexpr (kPlainAllocation) return ::operator new(size);
    else return PoolAllocate(size);
}

void TBaseEntry::operator delete(void* p, std::size_t size) noexcept
{
    // Must take the same branch as operator new. For a delete through a base pointer, the size is
    // that of the full object only if the destructor is virtual.
    if constexpr (kPlainAllocation) ::operator delete(p);
    else PoolFree(p, size);
}

std::array<uint8_t, THeader::kSize> THeader::Encode() const
{
    // Zero-filled, so bytes past the last field are written as zeros.
    std::array<uint8_t, kSize> b{};
    put64(&b[0], id);
    put64(&b[8], stamp);
    put64(&b[16], owner);
    put32(&b[24], type);
    put32(&b[28], version);
    put32(&b[32], size);
    b[36] = hidden;
    b[37] = readOnly;
    return b;
}

THeader THeader::Decode(const uint8_t* p)
{
    THeader h;
    h.id = get64(p);
    h.stamp = get64(p + 8);
    h.owner = get64(p + 16);
    h.type = get32(p + 24);
    h.version = get32(p + 28);
    h.size = get32(p + 32);
    h.hidden = p[36];
    h.readOnly = p[37];
    return h;
}

TBaseEntry::TBaseEntry(uint32_t type, uint32_t version, uint32_t size) : type_(static_cast<uint16_t>(type))
{
    assert(type <= 0xFFFF);
    if (type == etString) {
        // A string entry uses the whole of shape_ for its version, and the size passed in is not
        // kept.
        shape_ = version;
    } else {
        assert(version <= 0xFFFF && size <= 0xFFFF);
        // Version in the low half, size in the high half: version 1 and size 56 give 0x00380001.
        shape_ = (version & 0xFFFF) | (size << 16);
    }
}

THeader TBaseEntry::GetHeader() const
{
    THeader h;
    h.id = id_;
    h.stamp = stamp_;
    h.owner = owner_;
    h.type = type_;
    h.version = GetVersion();
    h.size = GetSize();
    h.hidden = hidden_;
    h.readOnly = readOnly_;
    return h;
}

int32_t TBaseEntry::WriteHeader(IOutputStream& out)
{
    const auto bytes = GetHeader().Encode();
    return out.Write(bytes.data(), THeader::kSize);
}

void TBaseEntry::AdoptStoredHeader(const THeader& fromFile)
{
    // Type, version and size stay as the constructor set them, so a record stored in an older
    // version is written under the current one.
    id_ = fromFile.id;
    stamp_ = fromFile.stamp;
    owner_ = fromFile.owner;
    hidden_ = fromFile.hidden;
    readOnly_ = fromFile.readOnly;
}

} // namespace vemar
