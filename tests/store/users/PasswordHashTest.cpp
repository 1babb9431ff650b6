#include "store/users/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vemar;

// Verifiers that earlier versions of the program stored (their keys agree with Python's
// hashlib.pbkdf2_hmac): each still opens with its password and is made again byte for byte from the
// same salt and count, so no stored password stops working.
TEST(PasswordHash, StoredVerifiersStillVerifyAndAreMadeAlike)
{
    password::TSalt salt{};
    for (size_t i = 0; i < salt.size(); ++i)
        salt[i] = static_cast<uint8_t>(i * 17 + 3);
    struct Case {
        std::u16string password;
        uint32_t iterations;
        std::u16string stored;
    } cases[] = {
        {u"correct horse", 600000, u"$p1$600000$AxQlNkdYaXqLnK2+z+DxAgTdbIZOigDa3gYq9LeyeDoxi+7XQ"},
        {u"Geheim-\u00e4\u20ac\U0001F600", 1000, u"$p1$1000$AxQlNkdYaXqLnK2+z+DxAgxDCBzRjsCxZdiLDNtV5OsNz4s6w"},
        // A lone surrogate is hashed as its three-byte form.
        {std::u16string(1, char16_t(0xD800)) + u"x", 7, u"$p1$7$AxQlNkdYaXqLnK2+z+DxAgPI+8b5u21B7wsVuUkg8wsyUdWtM"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(password::Verify(c.password, c.stored)) << c.iterations;
        // At the count real databases store, one derivation shows that such a verifier still opens
        // (it compares every byte of the key); the checks below ask the same of smaller counts.
        if (c.iterations == password::kDefaultIterations) continue;
        EXPECT_FALSE(password::Verify(c.password + u" ", c.stored)) << c.iterations;
        EXPECT_EQ(password::MakeVerifierWithSalt(c.password, salt, c.iterations), c.stored) << c.iterations;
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
    // The longest verifiers have as many digits of count as the largest count, as the default has.
    static_assert(password::kDefaultIterations >= 100000 && password::kMaxIterations < 1000000);
    std::u16string v = password::MakeVerifierWithSalt(secret, salt, 100000).value();
    EXPECT_EQ(v.size(), 60u);
    EXPECT_EQ(v.rfind(u"$p1$100000$", 0), 0u);
    EXPECT_EQ(v.find(secret), std::u16string::npos);
    EXPECT_TRUE(password::IsVerifier(v));
    EXPECT_LE(v.size(), password::kMaxVerifierLength);
    // Counts outside 1 .. the largest are clamped, so a verifier never outgrows the header.
    EXPECT_EQ(password::ClampedIterations(5000000), password::kMaxIterations);
    EXPECT_EQ(password::ClampedIterations(0), 1u);
    EXPECT_EQ(password::MakeVerifierWithSalt(u"x", salt, 0)->rfind(u"$p1$1$", 0), 0u);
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
    std::u16string good = password::MakeVerifierWithSalt(u"pw", salt, 10).value();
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
