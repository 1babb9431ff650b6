#include "store/users/PasswordHash.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/random.h>

#include "foundation/core/Utf8.h"

namespace vemar {

namespace {

using namespace password;

constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// SHA-256 as a running context, so that HMAC can keep the state after its padded key block.
class TSha256 {
public:
    TSha256() { Reset(); }

    void Reset()
    {
        state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
        length_ = 0;
        used_ = 0;
    }

    void Update(const uint8_t* data, size_t size)
    {
        length_ += size;
        while (size > 0) {
            size_t take = std::min(size, block_.size() - used_);
            std::memcpy(block_.data() + used_, data, take);
            used_ += take;
            data += take;
            size -= take;
            if (used_ == block_.size()) {
                Compress(block_.data());
                used_ = 0;
            }
        }
    }

    TSha256Digest Finish()
    {
        uint64_t bits = length_ * 8;
        uint8_t pad = 0x80;
        Update(&pad, 1);
        uint8_t zero = 0;
        while (used_ != 56)
            Update(&zero, 1);
        uint8_t lengthBytes[8];
        for (int i = 0; i < 8; ++i)
            lengthBytes[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        Update(lengthBytes, 8);
        TSha256Digest out;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j)
                out[4 * i + j] = static_cast<uint8_t>(state_[i] >> (24 - 8 * j));
        return out;
    }

private:
    void Compress(const uint8_t* p)
    {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 |
                   uint32_t(p[4 * i + 3]);
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
        uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
        for (int i = 0; i < 64; ++i) {
            uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
            uint32_t ch = (e & f) ^ (~e & g);
            uint32_t t1 = h + s1 + ch + kRoundConstants[i] + w[i];
            uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
            uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
            uint32_t t2 = s0 + maj;
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state_[0] += a;
        state_[1] += b;
        state_[2] += c;
        state_[3] += d;
        state_[4] += e;
        state_[5] += f;
        state_[6] += g;
        state_[7] += h;
    }

    std::array<uint32_t, 8> state_{};
    std::array<uint8_t, 64> block_{};
    uint64_t length_ = 0;
    size_t used_ = 0;
};

// HMAC with the inner and outer states computed once, as PBKDF2 runs it many times with one key.
class THmacSha256 {
public:
    THmacSha256(const uint8_t* key, size_t keySize)
    {
        std::array<uint8_t, 64> block{};
        if (keySize > block.size()) {
            TSha256Digest hashed = Sha256(key, keySize);
            std::memcpy(block.data(), hashed.data(), hashed.size());
        } else if (keySize > 0) {
            std::memcpy(block.data(), key, keySize);
        }
        std::array<uint8_t, 64> pad;
        for (size_t i = 0; i < pad.size(); ++i)
            pad[i] = block[i] ^ 0x36;
        inner_.Update(pad.data(), pad.size());
        for (size_t i = 0; i < pad.size(); ++i)
            pad[i] = block[i] ^ 0x5c;
        outer_.Update(pad.data(), pad.size());
        block.fill(0);
        pad.fill(0);
    }

    TSha256Digest Mac(const uint8_t* data, size_t size) const
    {
        TSha256 inner = inner_;
        inner.Update(data, size);
        TSha256Digest innerDigest = inner.Finish();
        TSha256 outer = outer_;
        outer.Update(innerDigest.data(), innerDigest.size());
        return outer.Finish();
    }

private:
    TSha256 inner_;
    TSha256 outer_;
};

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char16_t kMarker[] = u"$p1$";
constexpr size_t kMarkerLength = 4;
constexpr size_t kSaltChars = (kSaltSize * 8 + 5) / 6;
constexpr size_t kKeyChars = (kKeySize * 8 + 5) / 6;

std::u16string Base64(const uint8_t* data, size_t size)
{
    std::u16string out;
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < size; ++i) {
        bits = (bits << 8) | data[i];
        count += 8;
        while (count >= 6) {
            count -= 6;
            out.push_back(static_cast<char16_t>(kBase64[(bits >> count) & 63]));
        }
    }
    if (count > 0)
        out.push_back(static_cast<char16_t>(kBase64[(bits << (6 - count)) & 63]));
    return out;
}

int Base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

// Decodes exactly `size` bytes from the text; false on a character outside the alphabet.
bool FromBase64(const std::u16string& text, size_t size, uint8_t* out)
{
    uint32_t bits = 0;
    int count = 0;
    size_t written = 0;
    for (char16_t c : text) {
        int v = Base64Value(c);
        if (v < 0)
            return false;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            if (written < size)
                out[written++] = static_cast<uint8_t>(bits >> count);
        }
    }
    return written == size;
}

struct TParsed {
    uint32_t iterations = 0;
    TSalt salt{};
    std::array<uint8_t, kKeySize> key{};
};

std::optional<TParsed> Parse(const std::u16string& stored)
{
    if (stored.size() > kMaxVerifierLength || stored.compare(0, kMarkerLength, kMarker) != 0)
        return std::nullopt;
    size_t pos = kMarkerLength;
    uint64_t iterations = 0;
    size_t digits = 0;
    while (pos < stored.size() && stored[pos] >= u'0' && stored[pos] <= u'9' && digits < 7) {
        iterations = iterations * 10 + static_cast<uint64_t>(stored[pos] - u'0');
        ++pos;
        ++digits;
    }
    if (digits == 0 || stored[kMarkerLength] == u'0' || iterations > kMaxIterations)
        return std::nullopt;
    if (pos >= stored.size() || stored[pos] != u'$')
        return std::nullopt;
    ++pos;
    if (stored.size() - pos != kSaltChars + kKeyChars)
        return std::nullopt;
    TParsed parsed;
    parsed.iterations = static_cast<uint32_t>(iterations);
    if (!FromBase64(stored.substr(pos, kSaltChars), kSaltSize, parsed.salt.data()) ||
        !FromBase64(stored.substr(pos + kSaltChars, kKeyChars), kKeySize, parsed.key.data()))
        return std::nullopt;
    return parsed;
}

std::atomic<uint32_t> defaultIterations{password::kDefaultIterations};

} // namespace

TSha256Digest Sha256(const uint8_t* data, size_t size)
{
    TSha256 ctx;
    ctx.Update(data, size);
    return ctx.Finish();
}

TSha256Digest HmacSha256(const uint8_t* key, size_t keySize, const uint8_t* data, size_t size)
{
    return THmacSha256(key, keySize).Mac(data, size);
}

std::vector<uint8_t> Pbkdf2HmacSha256(const uint8_t* password, size_t passwordSize, const uint8_t* salt,
                                      size_t saltSize, uint32_t iterations, size_t keySize)
{
    if (iterations == 0)
        iterations = 1;
    THmacSha256 mac(password, passwordSize);
    std::vector<uint8_t> out;
    out.reserve(keySize);
    std::vector<uint8_t> first(salt, salt + saltSize);
    first.resize(saltSize + 4);
    for (uint32_t block = 1; out.size() < keySize; ++block) {
        first[saltSize] = static_cast<uint8_t>(block >> 24);
        first[saltSize + 1] = static_cast<uint8_t>(block >> 16);
        first[saltSize + 2] = static_cast<uint8_t>(block >> 8);
        first[saltSize + 3] = static_cast<uint8_t>(block);
        TSha256Digest u = mac.Mac(first.data(), first.size());
        TSha256Digest t = u;
        for (uint32_t i = 1; i < iterations; ++i) {
            u = mac.Mac(u.data(), u.size());
            for (size_t j = 0; j < t.size(); ++j)
                t[j] ^= u[j];
        }
        size_t take = std::min(t.size(), keySize - out.size());
        out.insert(out.end(), t.begin(), t.begin() + static_cast<std::ptrdiff_t>(take));
    }
    return out;
}

namespace password {

std::string Utf8Of(const std::u16string& text) { return EncodeUtf8(text, LoneSurrogate::keep); }

bool IsVerifier(const std::u16string& stored) { return Parse(stored).has_value(); }

bool IsLegacyPlain(const std::u16string& stored) { return !stored.empty() && !IsVerifier(stored); }

std::u16string MakeVerifierWithSalt(const std::u16string& password, const TSalt& salt, uint32_t iterations)
{
    iterations = std::clamp<uint32_t>(iterations, 1, kMaxIterations);
    std::string bytes = Utf8Of(password);
    std::vector<uint8_t> key = Pbkdf2HmacSha256(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                salt.data(), salt.size(), iterations, kKeySize);
    std::fill(bytes.begin(), bytes.end(), '\0');
    std::u16string out(kMarker);
    std::string count = std::to_string(iterations);
    out.append(count.begin(), count.end());
    out.push_back(u'$');
    out += Base64(salt.data(), salt.size());
    out += Base64(key.data(), key.size());
    return out;
}

std::optional<std::u16string> MakeVerifier(const std::u16string& password)
{
    if (password.empty())
        return std::u16string();
    TSalt salt;
    if (!SystemRandom(salt.data(), salt.size()))
        return std::nullopt;
    return MakeVerifierWithSalt(password, salt, DefaultIterations());
}

bool Verify(const std::u16string& typed, const std::u16string& stored)
{
    if (std::optional<TParsed> parsed = Parse(stored)) {
        std::string bytes = Utf8Of(typed);
        std::vector<uint8_t> key =
            Pbkdf2HmacSha256(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), parsed->salt.data(),
                             parsed->salt.size(), parsed->iterations, kKeySize);
        std::fill(bytes.begin(), bytes.end(), '\0');
        uint8_t diff = 0;
        for (size_t i = 0; i < kKeySize; ++i)
            diff |= static_cast<uint8_t>(key[i] ^ parsed->key[i]);
        return diff == 0;
    }
    // A password kept as typed: compare every unit of the longer text, so that the time depends on
    // the lengths only.
    size_t n = std::max(typed.size(), stored.size());
    uint32_t diff = typed.size() == stored.size() ? 0 : 1;
    for (size_t i = 0; i < n; ++i) {
        char16_t a = i < typed.size() ? typed[i] : 0;
        char16_t b = i < stored.size() ? stored[i] : 0;
        diff |= static_cast<uint32_t>(a ^ b);
    }
    return diff == 0;
}

void SetDefaultIterations(uint32_t iterations)
{
    defaultIterations.store(std::clamp<uint32_t>(iterations, 1, kMaxIterations));
}

uint32_t DefaultIterations() { return defaultIterations.load(); }

bool SystemRandom(uint8_t* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t got = getrandom(buffer + done, size - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        done += static_cast<size_t>(got);
    }
    if (done == size)
        return true;
    FILE* f = std::fopen("/dev/urandom", "rb");
    if (!f)
        return false;
    size_t got = std::fread(buffer + done, 1, size - done, f);
    std::fclose(f);
    return done + got == size;
}

} // namespace password
} // namespace vemar
