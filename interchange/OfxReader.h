#pragma once
// OFX statements, in the SGML form of versions 1.x (a header of "NAME:value" lines, leaf elements
// without closing tags) and the XML form of versions 2.x (also all on one line), read by a
// scanner that walks the text once with a cursor.
//
// Every bank and credit-card statement (STMTRS, CCSTMTRS) is one statement of the result, with
// its account id, account type and currency; the transactions (STMTTRN) of its transaction list
// (BANKTRANLIST) become records, in the statement's currency unless their own CURRENCY names
// another (its CURSYM, or its value where it is written as a leaf; ImportTransactionInfo::
// Currency); a transaction that gives none of what is read of one (date, amount, name, memo,
// FITID, CHECKNUM, currency) is left out. The statement's currency is every CURDEF the file names
// for it: in the statement, beside it in its response (STMTTRNRS, CCSTMTTRNRS), or outside every response; a currency that is
// no code of three letters ("EURO"), or two different ones, is kUnclearCurrency, with what the file
// wrote. Investment statements are skipped and their transactions counted; a transaction outside a
// statement's transaction list is not read, and its line is kept (ImportFile::StrayRecords).
// Character entities (&amp;, &lt;, &#233;, &#xE9; ...) are decoded. An amount has one decimal mark,
// "." or ",", and no thousands separators, whatever the user's settings; one that does not fit marks
// its record. Under "Auto" the bytes decide as for every import (TextCodec.h), not the header's
// CHARSET or ENCODING: banks write UTF-8 under a header that still says 1252.
// A file cut short inside a statement, or without any OFX element, is refused with a message.
// Tag names are read in any case, and end at a blank ("<CURDEF >EUR</CURDEF >").
#include <optional>
#include <string>
#include <string_view>
#include <span>
#include <vector>

#include "interchange/ImportRecord.h"

namespace ExportUtils {

ImportFile ParseOfxBytes(std::span<const uint8_t> bytes, int encoding);
// Reads the file (TextCodec.h, encoding an ImportEncoding index), then ParseOfxBytes.
ImportFile ReadOfxFile(const std::u16string& path, int encoding);

// The day of an OFX date ("20240131", "20240131120000.000[-5:EST]"); nullopt when its first eight
// characters give no date. (Amounts are read by ReadOfxAmount, AmountText.h.)
std::optional<double> ParseOfxDate(std::u16string_view text);

} // namespace ExportUtils
