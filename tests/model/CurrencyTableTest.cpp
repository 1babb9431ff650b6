/*
 * Checks the built-in currency table in three ways. The first test holds the rules the rows obey:
 * three fixed leaders, then strict order by code, with well-formed and distinct codes and names.
 * The second compares the table, row by row, with a full list written out here, and the third
 * looks up chosen special codes. Adding or removing a currency therefore means changing the table,
 * the literal count and the list below together, with a new row at its place in code order.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "model/CurrencyTable.h"

using vemar::DefaultCurrencyTable;

TEST(CurrencyTable, RowsAndOrder)
{
    // ASSERT, because the fixed indexes below need the rows to be there; a wrong size ends the
    // test here.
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
        // The streamed i names the row in the failure message. A wrong length stops the test at
        // that row, while the EXPECT checks carry on and can report several rows in one run.
        ASSERT_EQ(3u, row.code.size()) << i;
        for (char16_t c : row.code) EXPECT_TRUE(c >= u'A' && c <= u'Z') << i;
        EXPECT_FALSE(row.name.empty()) << i;
        // Counts UTF-16 units, not bytes. The longest name, "Bosnia-Herzegovina Convertible Mark",
        // has exactly 35, so the limit leaves no slack.
        EXPECT_LE(row.name.size(), 35u) << i;
        // insert() gives false in second when the value is already there, so a repeated code fails
        // at its later row. Names are held to the same rule.
        EXPECT_TRUE(codes.insert(row.code).second) << i;
        EXPECT_TRUE(names.insert(row.name).second) << i;
        // Row 3 starts the sorted part and has no sorted neighbour before it: GBP at 2 against AED
        // at 3 would fail. From row 4 on each code must be greater than the one before, as AFN is
        // after AED.
        if (i > 3) {
            EXPECT_LT(DefaultCurrencyTable[i - 1].code, row.code) << i;
        }
        // The leaders must not turn up again at their alphabetical place, where the order check
        // alone would accept them.
        if (i >= 3) {
            EXPECT_TRUE(row.code != u"USD" && row.code != u"EUR" && row.code != u"GBP") << i;
        }
    }
}

// Every row, code and name, exactly as a new database receives it: a slip in any row shows here.
TEST(CurrencyTable, EveryRowExactly)
{
    // Holds just the two compared fields, so the expected list does not depend on the table's own
    // row type.
    struct Row {
        std::u16string_view code, name;
    };
    // Position counts: rows are paired by index, so one inserted out of step makes the following
    // rows fail too. Accented letters are written as escapes, which keeps the list independent of
    // the source file's encoding.
    static constexpr Row kRows[] = {
        {u"USD", u"United States Dollar"}, {u"EUR", u"Euro"}, {u"GBP", u"British Pound Sterling"},
        {u"AED", u"United Arab Emirates Dirham"}, {u"AFN", u"Afghan Afghani"}, {u"ALL", u"Albanian Lek"},
        {u"AMD", u"Armenian Dram"}, {u"ANG", u"Netherlands Antillean Guilder"}, {u"AOA", u"Angolan Kwanza"},
        {u"ARS", u"Argentine Peso"}, {u"AUD", u"Australian Dollar"}, {u"AWG", u"Aruban Florin"},
        {u"AZN", u"Azerbaijani Manat"}, {u"BAM", u"Bosnia-Herzegovina Convertible Mark"},
        {u"BBD", u"Barbadian Dollar"}, {u"BDT", u"Bangladeshi Taka"}, {u"BGN", u"Bulgarian Lev"},
        {u"BHD", u"Bahraini Dinar"}, {u"BIF", u"Burundian Franc"}, {u"BMD", u"Bermudan Dollar"},
        {u"BND", u"Brunei Dollar"}, {u"BOB", u"Bolivian Boliviano"}, {u"BRL", u"Brazilian Real"},
        {u"BSD", u"Bahamian Dollar"}, {u"BTC", u"Bitcoin"}, {u"BTN", u"Bhutanese Ngultrum"}, {u"BTS", u"BitShares"},
        {u"BWP", u"Botswanan Pula"}, {u"BYN", u"Belarusian Ruble"}, {u"BZD", u"Belize Dollar"},
        {u"CAD", u"Canadian Dollar"}, {u"CDF", u"Congolese Franc"}, {u"CHF", u"Swiss Franc"},
        {u"CLF", u"Chilean Unit of Account (UF)"}, {u"CLP", u"Chilean Peso"}, {u"CNH", u"Chinese Yuan (Offshore)"},
        {u"CNY", u"Chinese Yuan"}, {u"COP", u"Colombian Peso"}, {u"CRC", u"Costa Rican Col\u00f3n"},
        {u"CUC", u"Cuban Convertible Peso"}, {u"CUP", u"Cuban Peso"}, {u"CVE", u"Cape Verdean Escudo"},
        {u"CZK", u"Czech Republic Koruna"}, {u"DAS", u"Dash"}, {u"DJF", u"Djiboutian Franc"},
        {u"DKK", u"Danish Krone"}, {u"DOG", u"DogeCoin"}, {u"DOP", u"Dominican Peso"}, {u"DZD", u"Algerian Dinar"},
        {u"EAC", u"EarthCoin"}, {u"EGP", u"Egyptian Pound"}, {u"EMC", u"Emercoin"}, {u"ERN", u"Eritrean Nakfa"},
        {u"ETB", u"Ethiopian Birr"}, {u"ETH", u"Etherium"}, {u"FCT", u"Factom"}, {u"FJD", u"Fijian Dollar"},
        {u"FKP", u"Falkland Islands Pound"}, {u"FTC", u"Feathercoin"}, {u"GEL", u"Georgian Lari"},
        {u"GGP", u"Guernsey Pound"}, {u"GHS", u"Ghanaian Cedi"}, {u"GIP", u"Gibraltar Pound"},
        {u"GMD", u"Gambian Dalasi"}, {u"GNF", u"Guinean Franc"}, {u"GTQ", u"Guatemalan Quetzal"},
        {u"GYD", u"Guyanaese Dollar"}, {u"HKD", u"Hong Kong Dollar"}, {u"HNL", u"Honduran Lempira"},
        {u"HRK", u"Croatian Kuna"}, {u"HTG", u"Haitian Gourde"}, {u"HUF", u"Hungarian Forint"},
        {u"IDR", u"Indonesian Rupiah"}, {u"ILS", u"Israeli New Sheqel"}, {u"IMP", u"Manx pound"},
        {u"INR", u"Indian Rupee"}, {u"IQD", u"Iraqi Dinar"}, {u"IRR", u"Iranian Rial"},
        {u"ISK", u"Icelandic Kr\u00f3na"}, {u"JEP", u"Jersey Pound"}, {u"JMD", u"Jamaican Dollar"},
        {u"JOD", u"Jordanian Dinar"}, {u"JPY", u"Japanese Yen"}, {u"KES", u"Kenyan Shilling"},
        {u"KGS", u"Kyrgystani Som"}, {u"KHR", u"Cambodian Riel"}, {u"KMF", u"Comorian Franc"},
        {u"KPW", u"North Korean Won"}, {u"KRW", u"South Korean Won"}, {u"KWD", u"Kuwaiti Dinar"},
        {u"KYD", u"Cayman Islands Dollar"}, {u"KZT", u"Kazakhstani Tenge"}, {u"LAK", u"Laotian Kip"},
        {u"LBP", u"Lebanese Pound"}, {u"LKR", u"Sri Lankan Rupee"}, {u"LRD", u"Liberian Dollar"},
        {u"LSL", u"Lesotho Loti"}, {u"LTC", u"LiteCoin"}, {u"LYD", u"Libyan Dinar"}, {u"MAD", u"Moroccan Dirham"},
        {u"MDL", u"Moldovan Leu"}, {u"MGA", u"Malagasy Ariary"}, {u"MKD", u"Macedonian Denar"},
        {u"MMK", u"Myanma Kyat"}, {u"MNT", u"Mongolian Tugrik"}, {u"MOP", u"Macanese Pataca"},
        {u"MRO", u"Mauritanian Ouguiya"}, {u"MUR", u"Mauritian Rupee"}, {u"MVR", u"Maldivian Rufiyaa"},
        {u"MWK", u"Malawian Kwacha"}, {u"MXN", u"Mexican Peso"}, {u"MYR", u"Malaysian Ringgit"},
        {u"MZN", u"Mozambican Metical"}, {u"NAD", u"Namibian Dollar"}, {u"NGN", u"Nigerian Naira"},
        {u"NIO", u"Nicaraguan C\u00f3rdoba"}, {u"NMC", u"Namecoin"}, {u"NOK", u"Norwegian Krone"},
        {u"NPR", u"Nepalese Rupee"}, {u"NVC", u"NovaCoin"}, {u"NXT", u"Nxt"}, {u"NZD", u"New Zealand Dollar"},
        {u"OMR", u"Omani Rial"}, {u"PAB", u"Panamanian Balboa"}, {u"PEN", u"Peruvian Nuevo Sol"},
        {u"PGK", u"Papua New Guinean Kina"}, {u"PHP", u"Philippine Peso"}, {u"PKR", u"Pakistani Rupee"},
        {u"PLN", u"Polish Zloty"}, {u"PPC", u"Peercoin"}, {u"PYG", u"Paraguayan Guarani"}, {u"QAR", u"Qatari Rial"},
        {u"RON", u"Romanian Leu"}, {u"RSD", u"Serbian Dinar"}, {u"RUB", u"Russian Ruble"},
        {u"RWF", u"Rwandan Franc"}, {u"SAR", u"Saudi Riyal"}, {u"SBD", u"Solomon Islands Dollar"},
        {u"SCR", u"Seychellois Rupee"}, {u"SDG", u"Sudanese Pound"}, {u"SEK", u"Swedish Krona"},
        {u"SGD", u"Singapore Dollar"}, {u"SHP", u"Saint Helena Pound"}, {u"SLL", u"Sierra Leonean Leone"},
        {u"SOS", u"Somali Shilling"}, {u"SRD", u"Surinamese Dollar"}, {u"SSP", u"South Sudanese Pound"},
        {u"STD", u"S\u00e3o Tom\u00e9 and Pr\u00edncipe Dobra"}, {u"STR", u"Stellar"},
        {u"SVC", u"Salvadoran Col\u00f3n"}, {u"SYP", u"Syrian Pound"}, {u"SZL", u"Swazi Lilangeni"},
        {u"THB", u"Thai Baht"}, {u"TJS", u"Tajikistani Somoni"}, {u"TMT", u"Turkmenistani Manat"},
        {u"TND", u"Tunisian Dinar"}, {u"TOP", u"Tongan Pa'anga"}, {u"TRY", u"Turkish Lira"},
        {u"TTD", u"Trinidad and Tobago Dollar"}, {u"TWD", u"New Taiwan Dollar"}, {u"TZS", u"Tanzanian Shilling"},
        {u"UAH", u"Ukrainian Hryvnia"}, {u"UGX", u"Ugandan Shilling"}, {u"UYU", u"Uruguayan Peso"},
        {u"UZS", u"Uzbekistan Som"}, {u"VEF", u"Venezuelan Bol\u00edvar Fuerte"}, {u"VND", u"Vietnamese Dong"},
        {u"VTC", u"VertCoin"}, {u"VUV", u"Vanuatu Vatu"}, {u"WST", u"Samoan Tala"}, {u"XAF", u"CFA Franc BEAC"},
        {u"XAG", u"Silver Ounce"}, {u"XAU", u"Gold Ounce"}, {u"XCD", u"East Caribbean Dollar"},
        {u"XDR", u"Special Drawing Rights"}, {u"XMR", u"Monero"}, {u"XOF", u"CFA Franc BCEAO"},
        {u"XPD", u"Palladium Ounce"}, {u"XPF", u"CFP Franc"}, {u"XPM", u"Primecoin"}, {u"XPT", u"Platinum Ounce"},
        {u"XRP", u"Ripple"}, {u"YER", u"Yemeni Rial"}, {u"ZAR", u"South African Rand"}, {u"ZMW", u"Zambian Kwacha"},
        {u"ZWL", u"Zimbabwean Dollar"},
    };
    // Ties the list's length to the table's constant at compile time. The loop runs over the list,
    // so a list left short would otherwise pass with the last rows uncompared.
    static_assert(std::size(kRows) == vemar::kDefaultCurrencyCount);
    for (size_t i = 0; i < std::size(kRows); ++i) {
        EXPECT_EQ(kRows[i].code, DefaultCurrencyTable[i].code) << i;
        EXPECT_EQ(kRows[i].name, DefaultCurrencyTable[i].name) << i;
    }
}

// Spot check of entries beyond ordinary national money: digital coins, metals by the ounce,
// special drawing rights and a few codes such as CNH and JEP.
TEST(CurrencyTable, EveryGroupIsPresent)
{
    std::set<std::u16string_view> codes;
    // A set folds duplicates, so this test shows presence only; RowsAndOrder is the one that
    // catches repeats.
    for (const auto& row : DefaultCurrencyTable) codes.insert(row.code);
    for (auto code : {u"BTC", u"BTS", u"DAS", u"DOG", u"EAC", u"EMC", u"ETH", u"FCT", u"FTC", u"LTC", u"NMC", u"NVC",
                      u"NXT", u"PPC", u"STR", u"VTC", u"XMR", u"XPM", u"XRP", u"XAG", u"XAU", u"XPD", u"XPT", u"XDR",
                      u"CLF", u"CNH", u"GGP", u"IMP", u"JEP"}) {
        // The literal arrives as a pointer and becomes a view here, so the lookup compares text,
        // not addresses.
        EXPECT_EQ(1u, codes.count(code));
    }
}
