#pragma once
// Amounts in the cells and lines of imported files (CSV and QIF), read with the decimal character the
// user chose, and amounts of OFX statements.
//
// A file's amount is digits with at most one decimal character; thousands separators between the
// digits before it (a point or comma that is not the decimal character, a blank, a no-break space
// or an apostrophe: one kind in one amount), each followed by exactly three digits and the first
// group at most three digits long; a sign at either end ("-12.50", "12.50-"), or parentheses
// around it for a negative amount; and a currency at either end: a code of three letters ("EUR")
// or a currency sign with at most three letters beside it ("$", "US$", "\u20ac"). Anything else makes
// the amount unreadable rather than another value: "12ab34" and "12 EUR 34" are not 1234, "-64.30"
// read with "," is not -6430, "1e308" is not a number. So is an amount of more than 15 significant
// digits, which a balance can no longer hold to the cent.
//
// Plain functions, safe from any thread.
#include <optional>
#include <string_view>

namespace ExportUtils {

// The most significant digits an amount may have: what a double holds exactly.
inline constexpr int kAmountDigits = 15;

// The amount, or nullopt when the text cannot be read as one. When the amount is written with a
// currency code of three letters, `code` (when given) becomes that code as written, a view into
// the text; with a sign that names one currency ("\u20ac", "US$"), that currency's code
// (SignCurrencyCode); otherwise it is left empty ("$" and "\u00a5" name several currencies).
std::optional<double> ReadAmountWith(std::u16string_view text, char16_t decimal,
                                     std::u16string_view* code = nullptr);

// The code of the one currency a currency sign stands for ("\u20ac" EUR, "\u00a3" GBP, "A$" AUD;
// letters in any case), empty for a sign that several currencies use or that is not known.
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
