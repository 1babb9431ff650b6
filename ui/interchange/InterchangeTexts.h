#pragma once
// Texts of the import and export dialogs that the older language files do not have (ids 42101 to
// 42199; interchange/ keeps 42001 to 42099), and the texts of both as the user interface's strings.
#include <QString>

#include "interchange/InterchangeTexts.h"

namespace ui {

// Why a row of the import preview came unticked.
inline constexpr ExportUtils::TextId kTextUnreadableDate{42101, u"a date that cannot be read, or more than 100 years "
                                                                u"before today or 50 years after"};
inline constexpr ExportUtils::TextId kTextUnreadableNumber{42102, u"a number that cannot be read, or of more than 15 "
                                                                  u"digits"};
inline constexpr ExportUtils::TextId kTextNoAmount{42103, u"no amount"};
inline constexpr ExportUtils::TextId kTextStoredAlready{42104, u"already stored: likely a duplicate"};
// A split's transfer line that a stored transfer holds, which joins the split as its line.
inline constexpr ExportUtils::TextId kTextStoredLine{42183, u"a transfer already stored: it becomes this line "
                                                            u"of the split"};
inline constexpr ExportUtils::TextId kTextCarriedDate{42160, u"no date of its own: the date of the row above"};
inline constexpr ExportUtils::TextId kTextDebitAndCredit{42161, u"amounts in both the debit and the credit column"};
// Followed by the difference.
inline constexpr ExportUtils::TextId kTextSplitSum{42162, u"the split's lines do not add up to its total; "
                                                          u"difference:"};
// A line of a split held back because another of its lines is.
inline constexpr ExportUtils::TextId kTextSplitHeld{42176, u"another line of this split is not taken as it "
                                                           u"stands: the split goes in whole or not at all"};
// What the QIF import dialog tells of the file's dates before OK: "Date format changed to MM/dd/yy:
// the file's dates do not read as dd/MM/yy.", and "3 of the file's dates cannot be read with this
// format; the first on line 7: 1/13/95".
inline constexpr ExportUtils::TextId kTextDateFormatChanged{42163, u"Date format changed to"};
inline constexpr ExportUtils::TextId kTextDatesDoNotRead{42165, u"the file's dates do not read as"};
inline constexpr ExportUtils::TextId kTextDatesUnread{42164, u"of the file's dates cannot be read with this "
                                                             u"format; the first on line"};
// A QIF record whose two amount lines (two T lines, a T and a U line) differ; the first is taken.
inline constexpr ExportUtils::TextId kTextAmountsDiffer{42182, u"two different amounts for one transaction: the "
                                                               u"first is shown"};
inline constexpr ExportUtils::TextId kTextLockedAccount{42180, u"an account you may not change: not imported"};
inline constexpr ExportUtils::TextId kTextNoAmountOrDate{42170, u"neither an amount nor a date: nothing to import"};
// The date cell of a row without a date from its file.
inline constexpr ExportUtils::TextId kTextNoDate{42171, u"(no date)"};
inline constexpr ExportUtils::TextId kTextOwnAccount{42172, u"a transfer to the account the file is imported "
                                                            u"into: kept as expense or income"};
inline constexpr ExportUtils::TextId kTextDefaultAccount{42174, u"an account not in this database: put into the "
                                                                u"default account"};
// %1: the code written beside the amount, %2: the code of the account's currency.
inline constexpr ExportUtils::TextId kTextOtherCurrency{42173, u"an amount in %1 for an account in %2"};
// %1: a sign that several currencies write ("\u00a5"), %2: the code of the account's currency, which
// does not write it, %3: what the file wrote, quoted ("\"\u00a55.33\"").
inline constexpr ExportUtils::TextId kTextSharedSignCurrency{43000, u"an amount in %1 for an account in %2 (the "
                                                                   u"file wrote %3)"};
// %1: what the file wrote, quoted ("\"12 \u20ac$\"", or "\"10 USD\", \"100 EUR\"").
inline constexpr ExportUtils::TextId kTextUnclearCurrency{42175, u"a currency that cannot be told from what the "
                                                                 u"file wrote: %1"};
// An import with no account the logged-in user may change.
inline constexpr ExportUtils::TextId kTextNoAccountToImportInto{42181, u"There is no account you may change, so "
                                                                      u"there is none to import into."};
// The chooser of the statement (account) of a file that holds several.
inline constexpr ExportUtils::TextId kTextStatement{42105, u"Account in the file"};
// A file chosen for import under a filter whose kind it is not (%1: QIF, OFX or CSV).
inline constexpr ExportUtils::TextId kTextFileIsOfx{42106, u"The file was chosen as %1, but it holds an OFX "
                                                           u"statement: it is imported as one."};
inline constexpr ExportUtils::TextId kTextFileIsQif{42107, u"The file was chosen as %1, but it is a QIF file: it is "
                                                           u"imported as one."};
inline constexpr ExportUtils::TextId kTextFileIsText{42108, u"The file was chosen as %1, but it is neither QIF nor "
                                                            u"OFX: it is imported as a text file."};

// The text of the id in the loaded language.
inline QString UiText(const ExportUtils::TextId& text)
{
    return QString::fromStdU16String(ExportUtils::Text(text));
}

} // namespace ui
