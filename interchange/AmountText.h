#pragma once
// Amounts in the cells and lines of imported files (CSV and QIF), read with the decimal character the
// user chose.
//
// The reading is the program's own number reading (TryParseNumberWith: currency signs and other
// letters around the number are dropped, "-12.50", "12.50-" and "(12.50)" are negative), with one
// rule more: a character between digits that is not the decimal character must be a thousands
// separator (".", ",", "'", a blank or a no-break space) followed by exactly three digits before
// the decimal character. Anything else makes the amount unreadable rather than another value:
// "-64.30" read with "," is not -6430, "1,5" read with "." is not 15, "64D30" is not 6430.
//
// Plain function, safe from any thread.
#include <optional>
#include <string_view>

namespace ExportUtils {

// The amount, or nullopt when the text cannot be read as one.
std::optional<double> ReadAmountWith(std::u16string_view text, char16_t decimal);

} // namespace ExportUtils
