#pragma once
// Password verifiers. No password is kept as typed: the database header and every user entry hold a
// verifier, a salted PBKDF2-HMAC-SHA256 of the password written as text:
//
//     $p1$<iterations>$<salt><key>
//
// iterations in decimal (1 to 999999), salt 16 random bytes and key 20 derived bytes, both in base64
// without padding (22 and 27 characters). A verifier has at most 60 characters, so it fits the
// header's 60 UTF-16 characters. A stored value without the marker is a password that an
// older version kept as typed: Verify still accepts it, and the next save replaces it by a verifier.
// An empty stored value means "no password".
//
// The key derivation, the salt and the comparison of keys are OpenSSL's (PKCS5_PBKDF2_HMAC,
// RAND_bytes, CRYPTO_memcmp). Plain functions without state besides the default iteration count;
// callable from any thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vemar {
namespace password {

constexpr size_t kSaltSize = 16;
constexpr size_t kKeySize = 20;
constexpr uint32_t kMaxIterations = 999999;
constexpr uint32_t kDefaultIterations = 600000;
// The longest verifier; also the one length limit of every password field.
constexpr size_t kMaxVerifierLength = 60;
// The most characters a typed password may have (set-password dialog, user editor, store).
constexpr size_t kMaxPasswordLength = 60;

using TSalt = std::array<uint8_t, kSaltSize>;

// True when the stored text has the shape of a verifier this program writes.
bool IsVerifier(const std::u16string& stored);
// True when the stored text is a non-empty password kept as typed by an older version.
bool IsLegacyPlain(const std::u16string& stored);

// A verifier for the password with a fresh random salt and the default iteration count; empty for an
// empty password (no password); nullopt when no salt or no key could be made.
std::optional<std::u16string> MakeVerifier(const std::u16string& password);
// The count a verifier is made with: 1 .. kMaxIterations, so that a verifier never outgrows the header.
constexpr uint32_t ClampedIterations(uint32_t iterations)
{
    return iterations < 1 ? 1 : iterations > kMaxIterations ? kMaxIterations : iterations;
}

// A verifier with the given salt and count (count clamped by ClampedIterations); nullopt when the
// key could not be derived.
std::optional<std::u16string> MakeVerifierWithSalt(const std::u16string& password, const TSalt& salt,
                                                   uint32_t iterations);

// Does the typed password open the stored value (verifier, legacy plain text, or empty for none)?
// Verifiers are compared in constant time; an empty stored value accepts only an empty entry.
bool Verify(const std::u16string& typed, const std::u16string& stored);

// The count new verifiers use. Tests lower it to keep their run short; the stored count is what
// Verify uses, so a lower count never weakens verifiers made earlier.
void SetDefaultIterations(uint32_t iterations);
uint32_t DefaultIterations();

// The bytes hashed for a password: UTF-8 of its UTF-16 text (an unpaired surrogate as its three-byte
// form, so that every text has one encoding).
std::string Utf8Of(const std::u16string& text);

} // namespace password
} // namespace vemar
