#include <gtest/gtest.h>

#include <set>

#include "model/CurrencyTable.h"

using vemar::DefaultCurrencyTable;

TEST(CurrencyTable, RowsAndOrder)
{
    ASSERT_EQ(186u, DefaultCurrencyTable.size());
    EXPECT_EQ(u"USD", DefaultCurrencyTable[0].code);
    EXPECT_EQ(u"United States Dollar", DefaultCurrencyTable[0].name);
    EXPECT_EQ(u"EUR", DefaultCurrencyTable[1].code);
    EXPECT_EQ(u"Euro", DefaultCurrencyTable[1].name);
    EXPECT_EQ(u"GBP", DefaultCurrencyTable[2].code);
    EXPECT_EQ(u"British Pound Sterling", DefaultCurrencyTable[2].name);
    std::set<std::u16string_view> codes, names;
    for (size_t i = 0; i < DefaultCurrencyTable.size(); ++i) {
        const auto& row = DefaultCurrencyTable[i];
        ASSERT_EQ(3u, row.code.size()) << i;
        for (char16_t c : row.code) EXPECT_TRUE(c >= u'A' && c <= u'Z') << i;
        EXPECT_FALSE(row.name.empty()) << i;
        EXPECT_LE(row.name.size(), 35u) << i;
        EXPECT_TRUE(codes.insert(row.code).second) << i;
        EXPECT_TRUE(names.insert(row.name).second) << i;
        if (i > 3) {
            EXPECT_LT(DefaultCurrencyTable[i - 1].code, row.code) << i;
        }
        if (i >= 3) {
            EXPECT_TRUE(row.code != u"USD" && row.code != u"EUR" && row.code != u"GBP") << i;
        }
    }
}

TEST(CurrencyTable, ExactNames)
{
    struct Row {
        size_t index;
        std::u16string_view code, name;
    };
    const Row rows[] = {
        {3, u"AED", u"United Arab Emirates Dirham"},
        {38, u"CRC", u"Costa Rican Col\u00f3n"},
        {54, u"ETH", u"Etherium"},
        {74, u"IMP", u"Manx pound"},
        {78, u"ISK", u"Icelandic Kr\u00f3na"},
        {82, u"JPY", u"Japanese Yen"},
        {115, u"NIO", u"Nicaraguan C\u00f3rdoba"},
        {147, u"STD", u"S\u00e3o Tom\u00e9 and Pr\u00edncipe Dobra"},
        {149, u"SVC", u"Salvadoran Col\u00f3n"},
        {156, u"TOP", u"Tongan Pa'anga"},
        {165, u"VEF", u"Venezuelan Bol\u00edvar Fuerte"},
        {185, u"ZWL", u"Zimbabwean Dollar"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.code, DefaultCurrencyTable[r.index].code) << r.index;
        EXPECT_EQ(r.name, DefaultCurrencyTable[r.index].name) << r.index;
    }
    int nonAscii = 0;
    for (const auto& row : DefaultCurrencyTable) {
        for (char16_t c : row.name) {
            if (c > 127) {
                ++nonAscii;
                break;
            }
        }
    }
    EXPECT_EQ(6, nonAscii);
}

TEST(CurrencyTable, EveryGroupIsPresent)
{
    std::set<std::u16string_view> codes;
    for (const auto& row : DefaultCurrencyTable) codes.insert(row.code);
    for (auto code : {u"BTC", u"BTS", u"DAS", u"DOG", u"EAC", u"EMC", u"ETH", u"FCT", u"FTC", u"LTC", u"NMC", u"NVC",
                      u"NXT", u"PPC", u"STR", u"VTC", u"XMR", u"XPM", u"XRP", u"XAG", u"XAU", u"XPD", u"XPT", u"XDR",
                      u"CLF", u"CNH", u"GGP", u"IMP", u"JEP"}) {
        EXPECT_EQ(1u, codes.count(code));
    }
}
