#pragma once
// Little-endian pieces of a record. PieceWriter fills a fixed byte area field by field;
// PieceReader takes fields out of one. Records are always built this way, never by copying a C++
// struct, whose padding differs from the file. Both stay inside their area: a field that would run
// past its end is not written (the writer) or reads as zero (the reader), and the object remembers
// the overrun so that tests can catch a layout mistake.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vemar {

inline void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutU64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutF64(uint8_t* p, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU64(p, bits);
}
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
inline uint64_t GetU64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
inline double GetF64(const uint8_t* p)
{
    const uint64_t bits = GetU64(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

class PieceWriter {
public:
    PieceWriter(uint8_t* area, size_t size) : p_(area), size_(size) {}

    PieceWriter& U8(uint8_t v) { if (Room(1)) p_[at_] = v; return Step(1); }
    PieceWriter& U16(uint16_t v) { if (Room(2)) PutU16(p_ + at_, v); return Step(2); }
    PieceWriter& U32(uint32_t v) { if (Room(4)) PutU32(p_ + at_, v); return Step(4); }
    PieceWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    PieceWriter& U64(uint64_t v) { if (Room(8)) PutU64(p_ + at_, v); return Step(8); }
    PieceWriter& F64(double v) { if (Room(8)) PutF64(p_ + at_, v); return Step(8); }
    PieceWriter& Raw(const uint8_t* bytes, size_t n)
    {
        if (Room(n) && n > 0) std::memcpy(p_ + at_, bytes, n);
        return Step(n);
    }
    // n zero bytes (padding and reserved fields).
    PieceWriter& Zero(size_t n)
    {
        if (Room(n) && n > 0) std::memset(p_ + at_, 0, n);
        return Step(n);
    }

    size_t Offset() const { return at_; }
    bool Overran() const { return overran_; }

private:
    bool Room(size_t n)
    {
        if (at_ <= size_ && n <= size_ - at_) return true;
        overran_ = true;
        return false;
    }
    PieceWriter& Step(size_t n) { at_ += n; return *this; }

    uint8_t* p_;
    size_t size_;
    size_t at_ = 0;
    bool overran_ = false;
};

class PieceReader {
public:
    PieceReader(const uint8_t* area, size_t size) : p_(area), size_(size) {}

    uint8_t U8() { return Room(1) ? Step(1, p_[at_]) : Miss<uint8_t>(1); }
    uint16_t U16() { return Room(2) ? Step(2, GetU16(p_ + at_)) : Miss<uint16_t>(2); }
    uint32_t U32() { return Room(4) ? Step(4, GetU32(p_ + at_)) : Miss<uint32_t>(4); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64() { return Room(8) ? Step(8, GetU64(p_ + at_)) : Miss<uint64_t>(8); }
    double F64() { return Room(8) ? Step(8, GetF64(p_ + at_)) : Miss<double>(8); }
    void Raw(uint8_t* out, size_t n)
    {
        if (Room(n)) {
            if (n > 0) std::memcpy(out, p_ + at_, n);
        } else if (n > 0) {
            std::memset(out, 0, n);
        }
        at_ += n;
    }
    // Skips n bytes (padding and reserved fields).
    void Skip(size_t n) { if (!Room(n)) overran_ = true; at_ += n; }

    size_t Offset() const { return at_; }
    bool Overran() const { return overran_; }

private:
    bool Room(size_t n)
    {
        if (at_ <= size_ && n <= size_ - at_) return true;
        overran_ = true;
        return false;
    }
    template <typename T> T Step(size_t n, T v) { at_ += n; return v; }
    template <typename T> T Miss(size_t n) { at_ += n; return T{}; }

    const uint8_t* p_;
    size_t size_;
    size_t at_ = 0;
    bool overran_ = false;
};

} // namespace vemar
