#pragma once
// Amounts in the cells and lines of imported files (CSV and QIF), read with the decimal character the
// user chose, and amounts of OFX statements.
//
// A file's amount is digits with at most one decimal character; thousands separators between the
// digits before it (a point or comma that is not the decimal character, a blank, a no-break space
// or an apostrophe: one kind in one amount), each followed by exactly three digits and the first
// group at most three digits long, or in the Indian grouping ("1,23,456.00") twos before the last
// three; a sign at either end ("-12.50", "12.50-"), parentheses around it for a negative amount, or
// "CR" (money in) or "DR" (money out) after it ("12.50 CR"); and a currency at either end: a code of
// three letters ("EUR"), a currency sign or word ("$", "US$", "\u20ac", "kr", "z\u0142", "\u5186", and
// "kr.", "Rs.", "S/.", "Fr." with their points), a code joined to a sign ("USD$") or beside it at
// the same end ("USD $10.00", "10.00 $ USD"), or another short run of letters and signs, which names
// a currency that cannot be told ("\u20ac$").
// Anything else makes the amount unreadable rather than another value: "12ab34" and "12 EUR 34" are
// not 1234, "-64.30" read with "," is not -6430, "1e308" is not a number, "-12.50 DR" is neither
// 12.50 nor -12.50. So is an amount of more than 15 significant digits, which a balance can no
// longer hold to the cent.
//
// Plain functions, safe from any thread.
#include <cstdint>
#include <optional>
#include <string_view>

namespace ExportUtils {

// The most significant digits an amount may have: what a double holds exactly.
inline constexpr int kAmountDigits = 15;

// What the currency beside an amount says.
struct AmountCurrency {
    // The code of the one currency the amount is written in: a code of three letters as written
    // (a view into the text), or the code of a sign or word that names one currency
    // (SignCurrencyCode). Empty for none, for a shared sign, and for one that cannot be told.
    std::u16string_view code;
    // A sign that several currencies write ("$", "\u00a5", "kr", "C$"; SharedSignText), 0 for none:
    // the amount is in the currency of its account only where that currency writes the sign
    // (SharedSignWrites), and in another one elsewhere. `code` is empty then.
    uint8_t shared = 0;
    // The amount names a currency that cannot be told: a sign or word of no one known currency
    // ("\u20bf", "\u20ac$", "\u20ac\u20ac"), a code joined to a sign its currency does not write
    // ("USD\u20ac", "EUR$"), or two currencies at its two ends ("USD 5 \u20ac", "\u20ac1kr",
    // "KWD 1 $"). `code` is empty and `shared` 0 then.
    bool unclear = false;
};

// The amount, or nullopt when the text cannot be read as one; with what its currency says (when
// `currency` is given; left as none for an amount that cannot be read).
std::optional<double> ReadAmountWith(std::u16string_view text, char16_t decimal, AmountCurrency* currency = nullptr);

// Whether the currency of the code (three letters, any case) writes the shared sign: "$" the
// dollars, the pesos, the pataca and the escudo (not the real, cordoba, pa'anga and tala, whose
// banks write "R$", "C$", "T$" and "WS$"), "\u00a5" JPY and CNY, "\u20a9" and "\uc6d0" KRW and KPW,
// "\u5143" CNY, CNH, TWD, HKD and MOP, "kr" SEK, NOK, DKK and ISK, "C$" CAD and NIO, and so on. False
// for 0.
bool SharedSignWrites(uint8_t shared, std::u16string_view code);
// The shared sign as a message names it ("$", "\u00a5", "kr"); empty for 0 or one not known.
std::u16string_view SharedSignText(uint8_t shared);

// The code of the one currency a currency sign or word stands for ("\u20ac" EUR, "\u00a3" GBP, "A$" AUD,
// "S$" SGD, "z\u0142" PLN; letters in any case), empty for a sign that several currencies use or that is
// not known.
std::u16string_view SignCurrencyCode(std::u16string_view sign);

// A number the import works out itself (a share of a total, price times quantity, an amount
// without tax plus its tax, an amount converted at a rate, a quantity from amount and price), held
// to the limit the reader holds a file's amounts to: nullopt when it is not finite or needs more
// than 15 digits before the decimal mark, so that the row is marked as for an amount written so.
std::optional<double> WorkedOutAmount(double value);

// An OFX amount: a sign before the digits, a point or a comma as the one decimal mark, no thousands
// separators and no currency; nullopt for anything else or more than 15 significant digits.
std::optional<double> ReadOfxAmount(std::u16string_view text);

} // namespace ExportUtils
