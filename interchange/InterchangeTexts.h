#pragma once
// Texts of import and export that the older language files do not have: ids 42001 to 42099 belong
// to interchange/. Messages about one place of a file read "Line N: what was found".
#include <cstdint>
#include <string>
#include <string_view>

namespace ExportUtils {

struct TextId {
    uint32_t id;
    const char16_t* english;
};

// Texts the older program had.
inline constexpr TextId kTextImportComplete{19020, u"Import complete"};
inline constexpr TextId kTextImportFailed{19021, u"Import failed"};
inline constexpr TextId kTextTransactions{19025, u"Transactions:"};
inline constexpr TextId kTextTransactionsImported{19026, u"Transactions imported:"};
inline constexpr TextId kTextNone{19022, u"<none>"};
inline constexpr TextId kTextAll{18021, u"<all>"};

// Reading files.
inline constexpr TextId kTextCannotOpen{42001, u"The file cannot be opened."};
inline constexpr TextId kTextTooLarge{42002, u"The file is too large to import."};
inline constexpr TextId kTextLine{42003, u"Line"};
inline constexpr TextId kTextBadUtf8{42004, u"the text is not valid UTF-8 here."};
inline constexpr TextId kTextOddUtf16{42005, u"the file ends in the middle of a UTF-16 character."};
inline constexpr TextId kTextBadUtf16{42016, u"the text is not valid UTF-16 here."};
inline constexpr TextId kTextZeroByte{42006,
                                      u"a zero byte: this is not a text file in the chosen encoding."};
inline constexpr TextId kTextOpenQuote{42007, u"a quote that opens a cell here is never closed."};
inline constexpr TextId kTextLongCell{42008, u"a cell longer than one megabyte."};
inline constexpr TextId kTextManyColumns{42009, u"a row of more than 256 columns."};
inline constexpr TextId kTextOfxCut{42010, u"the file ends before its statement is complete."};
inline constexpr TextId kTextNoOfx{42011, u"The file holds no OFX statement."};
inline constexpr TextId kTextNoColumns{42012, u"No rows were read, or no column has a type."};
inline constexpr TextId kTextOfxAmount{42013, u"an amount that cannot be read."};
inline constexpr TextId kTextLongText{42014, u"a text longer than one megabyte."};
inline constexpr TextId kTextNoQifTransactions{42015, u"The file holds no transactions."};
inline constexpr TextId kTextFileChanged{
    42070, u"The file changed while it was read (it may still be being written). Try again once it is complete."};
inline constexpr TextId kTextOutOfMemory{
    42071, u"The file is too large to import: there is not enough memory to hold what it holds."};

// The message after an import.
inline constexpr TextId kTextProblemRows{42020, u"Rows with a problem, left unticked:"};
inline constexpr TextId kTextDuplicateRows{42021, u"Likely duplicates, left unticked:"};
inline constexpr TextId kTextLeftOutStatements{42022, u"Left out, other accounts of the file:"};
inline constexpr TextId kTextLeftOutInvestments{42023, u"Left out, investment records:"};
inline constexpr TextId kTextDroppedClasses{42024, u"Classes dropped from categories:"};
inline constexpr TextId kTextRefused{42025, u"Refused by the database:"};
inline constexpr TextId kTextLockedRows{42045, u"Rows for accounts you may not change, not imported:"};
inline constexpr TextId kTextUnnamedStatement{42026, u"(no account name)"};
inline constexpr TextId kTextLeftOutUnended{42027, u"Left out, transactions without an end, at lines:"};
inline constexpr TextId kTextLeftOutStray{42060, u"Left out, transactions outside a statement's list of "
                                                 u"transactions, at lines:"};
inline constexpr TextId kTextUnknownAccountRows{
    42028, u"Transfers to accounts not in this database, kept as expense or income (the account is named in the "
           u"notes):"};
// What an export of another account (a card paid from the account imported into) writes as a
// transfer to the account imported into: kept on that account alone, the name in the notes.
inline constexpr TextId kTextOwnAccountRows{
    42052, u"Transfers between the file's account and the account imported into, kept as expense or income of "
           u"the account imported into:"};
inline constexpr TextId kTextOtherAccountNote{42029, u"Transfer, other account:"};
// A CSV row that names an account the database lacks goes into the default account; the notes keep
// the name ("Account in the file: Cash").
inline constexpr TextId kTextFileAccountNote{42050, u"Account in the file:"};
inline constexpr TextId kTextDefaultAccountRows{
    42051, u"Rows for accounts not in this database, put into the default account (the account is named in the "
           u"notes):"};

// Writing files.
// After their count: kTextMissingCharacter after 1, kTextMissingCharacters after any other.
inline constexpr TextId kTextMissingCharacter{
    42053, u"character of the export is not in the 8-bit code page (Windows-1252) and would be written as "
           u"\"?\". Write the file as UTF-8 instead?"};
inline constexpr TextId kTextMissingCharacters{
    42030, u"characters of the export are not in the 8-bit code page (Windows-1252) and would be written as "
           u"\"?\". Write the file as UTF-8 instead?"};
inline constexpr TextId kTextCannotWrite{42031, u"The file cannot be written."};
inline constexpr TextId kTextOpeningBalance{19031, u"Opening balance"};

// The text of the id in the loaded language.
std::u16string Text(const TextId& text);
// "Line N: " followed by the text.
std::u16string LineMessage(uint32_t line, const TextId& text);
// The number in decimal.
std::u16string Decimal(uint64_t value);

} // namespace ExportUtils
