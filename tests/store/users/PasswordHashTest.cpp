#include "store/users/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vemar;

std::string Hex(const uint8_t* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Published SHA-256 digests (FIPS 180-2 examples).
TEST(PasswordHash, Sha256MatchesPublishedDigests)
{
    struct Case {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        TSha256Digest d = Sha256(Bytes(c.input), c.input.size());
        EXPECT_EQ(Hex(d.data(), d.size()), c.digest) << "input length " << c.input.size();
    }
}

// RFC 4231 test cases 1, 2 and 6 (the last with a key longer than one block).
TEST(PasswordHash, HmacSha256MatchesRfc4231)
{
    struct Case {
        std::string key;
        std::string data;
        const char* mac;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases) {
        TSha256Digest d = HmacSha256(Bytes(c.key), c.key.size(), Bytes(c.data), c.data.size());
        EXPECT_EQ(Hex(d.data(), d.size()), c.mac) << c.data;
    }
}

// PBKDF2-HMAC-SHA256 vectors of RFC 7914 (section 11) and the widely used "password"/"salt" set.
TEST(PasswordHash, Pbkdf2MatchesPublishedVectors)
{
    struct Case {
        std::string password;
        std::string salt;
        uint32_t iterations;
        size_t size;
        const char* key;
    } cases[] = {
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
        {"password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 2, 32, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        // A key shorter than one digest is the front of the full one.
        {"password", "salt", 2, 20, "ae4d0c95af6b46d32d0adff928f06dd02a303f8e"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> key = Pbkdf2HmacSha256(Bytes(c.password), c.password.size(), Bytes(c.salt),
                                                    c.salt.size(), c.iterations, c.size);
        EXPECT_EQ(Hex(key.data(), key.size()), c.key) << c.password << " / " << c.iterations;
    }
}

class PasswordVerifier : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = password::DefaultIterations();
        password::SetDefaultIterations(1000);
    }
    void TearDown() override { password::SetDefaultIterations(saved_); }
    uint32_t saved_ = 0;
};

TEST_F(PasswordVerifier, VerifierFitsTheHeaderAndHoldsNoPassword)
{
    password::TSalt salt{};
    for (size_t i = 0; i < salt.size(); ++i)
        salt[i] = static_cast<uint8_t>(i * 17 + 3);
    std::u16string secret = u"correct horse";
    std::u16string v = password::MakeVerifierWithSalt(secret, salt, password::kDefaultIterations);
    EXPECT_EQ(v.size(), 60u);
    EXPECT_EQ(v.rfind(u"$p1$600000$", 0), 0u);
    EXPECT_EQ(v.find(secret), std::u16string::npos);
    EXPECT_TRUE(password::IsVerifier(v));
    EXPECT_LE(v.size(), password::kMaxVerifierLength);
    // Counts above the largest are clamped, so a verifier never outgrows the header.
    EXPECT_EQ(password::MakeVerifierWithSalt(u"x", salt, 5000000).rfind(u"$p1$999999$", 0), 0u);
    // Same salt and count, same verifier: the format is stable.
    EXPECT_EQ(password::MakeVerifierWithSalt(secret, salt, 3), password::MakeVerifierWithSalt(secret, salt, 3));
    EXPECT_NE(password::MakeVerifierWithSalt(secret, salt, 3), password::MakeVerifierWithSalt(secret, salt, 4));
}

TEST_F(PasswordVerifier, VerifyAcceptsOnlyTheExactPassword)
{
    std::optional<std::u16string> v = password::MakeVerifier(u"Geheim-\u00e4\u20ac");
    ASSERT_TRUE(v.has_value());
    struct Case {
        std::u16string typed;
        bool opens;
    } cases[] = {
        {u"Geheim-\u00e4\u20ac", true},
        {u"geheim-\u00e4\u20ac", false}, // letter case counts
        {u"Geheim-\u00e4\u20ac ", false},
        {u"Geheim-\u00e4", false},
        {u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(password::Verify(c.typed, *v), c.opens);
}

TEST_F(PasswordVerifier, RandomSaltMakesEachVerifierDifferent)
{
    std::optional<std::u16string> a = password::MakeVerifier(u"same");
    std::optional<std::u16string> b = password::MakeVerifier(u"same");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_TRUE(password::Verify(u"same", *a));
    EXPECT_TRUE(password::Verify(u"same", *b));
}

TEST_F(PasswordVerifier, EmptyAndLegacyStoredValues)
{
    // No password: only an empty entry opens, and no verifier is made for it.
    EXPECT_EQ(password::MakeVerifier(u""), std::u16string());
    EXPECT_TRUE(password::Verify(u"", u""));
    EXPECT_FALSE(password::Verify(u"x", u""));
    EXPECT_FALSE(password::IsLegacyPlain(u""));
    // A value an older version kept as typed still opens with exactly that text.
    EXPECT_TRUE(password::IsLegacyPlain(u"old secret"));
    EXPECT_TRUE(password::Verify(u"old secret", u"old secret"));
    EXPECT_FALSE(password::Verify(u"Old secret", u"old secret"));
    EXPECT_FALSE(password::Verify(u"old secre", u"old secret"));
}

TEST_F(PasswordVerifier, MalformedVerifiersCountAsLegacyText)
{
    password::TSalt salt{};
    std::u16string good = password::MakeVerifierWithSalt(u"pw", salt, 10);
    std::u16string bad[] = {
        good.substr(0, good.size() - 1),                 // cut short
        good + u"A",                                      // too long
        std::u16string(u"$p1$0$") + good.substr(7),       // count 0
        std::u16string(u"$p1$$") + good.substr(7),        // no count
        std::u16string(u"$p1$9999999$") + good.substr(7), // count too large (and too long)
        std::u16string(u"$p2$10$") + good.substr(7),      // unknown scheme
        good.substr(0, 10) + u"*" + good.substr(11),     // outside the alphabet
    };
    for (const std::u16string& b : bad) {
        EXPECT_FALSE(password::IsVerifier(b)) << std::string(b.begin(), b.end());
        EXPECT_FALSE(password::Verify(u"pw", b));
        EXPECT_TRUE(password::Verify(b, b)); // read as legacy text, as typed
    }
}

TEST(PasswordHash, Utf8OfKeepsSurrogatePairsAndLoneSurrogates)
{
    EXPECT_EQ(password::Utf8Of(u"a\u00e9\u20ac"), "a\xc3\xa9\xe2\x82\xac");
    EXPECT_EQ(password::Utf8Of(u"\U0001F600"), "\xf0\x9f\x98\x80");
    EXPECT_EQ(password::Utf8Of(std::u16string(1, char16_t(0xD800))), "\xed\xa0\x80");
}

} // namespace
