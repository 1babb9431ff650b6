/*
 * Turns a password into a storable text verifier and checks a typed password against such a text.
 * Making one runs from a random salt through the key derivation to the marker, count and base64
 * fields; checking parses those fields back and derives again with the stored salt and count. Text
 * that does not parse is compared directly as a plain password. The only shared state is the
 * atomic default count, which is read when a new verifier is made and not when one is checked.
 */
#include "store/users/PasswordHash.h"

#include <algorithm>
#include <atomic>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "foundation/core/Utf8.h"

namespace vemar {

namespace {

using namespace password;

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char16_t kMarker[] = u"$p1$";
constexpr size_t kMarkerLength = 4;
// Rounds up to whole characters: 128 salt bits give 133 / 6 = 22, and 160 key bits give 165 / 6 =
// 27.
constexpr size_t kSaltChars = (kSaltSize * 8 + 5) / 6;
constexpr size_t kKeyChars = (kKeySize * 8 + 5) / 6;

std::u16string Base64(const uint8_t* data, size_t size)
{
    std::u16string out;
    // Used bits are never cleared: they drift off the top of the unsigned value, and the mask with
    // 63 picks out the six wanted.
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
    // The 16-byte salt fills 21 characters and leaves 2 bits, which move up by 4 so that zeros
    // complete the 22nd.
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
    // Too short a text fails here. Bits left after the last byte are ignored: 22 characters carry
    // 132 bits, of which the salt takes 128.
    return written == size;
}

struct TParsed {
    uint32_t iterations = 0;
    TSalt salt{};
    std::array<uint8_t, kKeySize> key{};
};

std::optional<TParsed> Parse(const std::u16string& stored)
{
    // A text shorter than the marker, even an empty one, simply compares unequal.
    if (stored.size() > kMaxVerifierLength || stored.compare(0, kMarkerLength, kMarker) != 0)
        return std::nullopt;
    size_t pos = kMarkerLength;
    uint64_t iterations = 0;
    size_t digits = 0;
    // Reading stops after seven digits, enough to exceed the maximum of 999999 without the sum
    // overflowing on a long run.
    while (pos < stored.size() && stored[pos] >= u'0' && stored[pos] <= u'9' && digits < 7) {
        iterations = iterations * 10 + static_cast<uint64_t>(stored[pos] - u'0');
        ++pos;
        ++digits;
    }
    // A leading zero is refused, which rules out a count of 0 and leaves one spelling per count.
    // The digit test comes first, so the index is in range.
    if (digits == 0 || stored[kMarkerLength] == u'0' || iterations > kMaxIterations)
        return std::nullopt;
    if (pos >= stored.size() || stored[pos] != u'$')
        return std::nullopt;
    ++pos;
    // The '$' was found inside the text, so pos is at most the size and the subtraction cannot
    // wrap.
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

using TKey = std::array<uint8_t, kKeySize>;

// The derived key of the password's bytes; nullopt only when the library fails (out of memory).
std::optional<TKey> DeriveKey(const std::u16string& password, const TSalt& salt, uint32_t iterations)
{
    std::string bytes = Utf8Of(password);
    TKey key{};
    const int ok = PKCS5_PBKDF2_HMAC(bytes.data(), static_cast<int>(bytes.size()), salt.data(),
                                     static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                                     static_cast<int>(key.size()), key.data());
    // Wiped before the result is tested, so the UTF-8 copy of the password is cleared on failure
    // too.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (ok != 1)
        return std::nullopt;
    return key;
}

} // namespace

namespace password {

std::string Utf8Of(const std::u16string& text) { return EncodeUtf8(text, LoneSurrogate::keep); }

bool IsVerifier(const std::u16string& stored) { return Parse(stored).has_value(); }

// Text that starts with the marker but fails to parse also counts as plain.
bool IsLegacyPlain(const std::u16string& stored) { return !stored.empty() && !IsVerifier(stored); }

std::optional<std::u16string> MakeVerifierWithSalt(const std::u16string& password, const TSalt& salt,
                                                   uint32_t iterations)
{
    // Clamped before deriving, so the count written is the one the key was made with; 0 becomes 1.
    iterations = ClampedIterations(iterations);
    std::optional<TKey> key = DeriveKey(password, salt, iterations);
    if (!key)
        return std::nullopt;
    std::u16string out(kMarker);
    std::string count = std::to_string(iterations);
    out.append(count.begin(), count.end());
    out.push_back(u'$');
    out += Base64(salt.data(), salt.size());
    out += Base64(key->data(), key->size());
    OPENSSL_cleanse(key->data(), key->size());
    return out;
}

std::optional<std::u16string> MakeVerifier(const std::u16string& password)
{
    if (password.empty())
        return std::u16string();
    TSalt salt;
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return std::nullopt;
    return MakeVerifierWithSalt(password, salt, DefaultIterations());
}

bool Verify(const std::u16string& typed, const std::u16string& stored)
{
    if (std::optional<TParsed> parsed = Parse(stored)) {
        std::optional<TKey> key = DeriveKey(typed, parsed->salt, parsed->iterations);
        // Without a derived key even the right password is refused.
        if (!key)
            return false;
        const bool same = CRYPTO_memcmp(key->data(), parsed->key.data(), kKeySize) == 0;
        OPENSSL_cleanse(key->data(), key->size());
        return same;
    }
    // A password kept as typed: compare every unit of the longer text, so that the time depends on
    // the lengths only.
    size_t n = std::max(typed.size(), stored.size());
    // The length difference must count by itself: the shorter text is padded with zeros below, so
    // a trailing null character would otherwise go unnoticed.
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
    defaultIterations.store(ClampedIterations(iterations));
}

uint32_t DefaultIterations() { return defaultIterations.load(); }

} // namespace password
} // namespace vemar
