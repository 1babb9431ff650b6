/*
 * Supplies message numbers and their English texts as compile-time constants for refusals and a
 * few commands of the list forms. A number and its text belong together and have to be changed as
 * a pair. The markers %1 and %2 stand for values filled in where a text is shown.
 */
#pragma once
// Texts of the accounts, categories and icon dialogs that the older layout of these forms did not
// have: what they say when they refuse something. Their ids lie apart from the ids these forms use
// otherwise (5000-5005, 6000-6012, 7000-7006).
#include "ui/common/FormGround.h"

namespace ui {

inline constexpr int kTextEntryVanished = 5102;
// Adjacent literals join into one string, so the space at the end of the first keeps the sentences
// apart.
inline constexpr const char* kEnglishEntryVanished =
    "This entry no longer exists (it was deleted meanwhile, perhaps on another copy of the database). "
    "Nothing was stored.";
inline constexpr int kTextStoreRefused = 5103;
inline constexpr const char* kEnglishStoreRefused =
    "The entry could not be stored: another user made it read-only. Nothing was changed.";
inline constexpr int kTextCurrencyDisabled = 5104;
inline constexpr const char* kEnglishCurrencyDisabled = "%1 (disabled)";
inline constexpr int kTextDeleteReadOnly = 5105;
inline constexpr const char* kEnglishDeleteReadOnly =
    "\"%1\" cannot be deleted: it is read-only for you. Nothing was deleted.";
// Numbers 5102 to 5109 are all taken, though not in order, so a new text needs one outside that
// run.
inline constexpr int kTextDeleteTouchesLocked = 5108;
// Here the obstacle is other entries the delete would touch, while the text above is about the
// named entry itself.
inline constexpr const char* kEnglishDeleteTouchesLocked =
    "\"%1\" cannot be deleted: entries that would have to be changed or deleted with it are hidden from you "
    "or read-only for you. Nothing was deleted.";
// The singular form comes first and the plural second, each with its own number; 5109 and 5106 do
// not follow each other, so neither can be worked out from the other.
inline constexpr TCountedText kTextDeleteTransactions{
    5109, "%1 transaction uses what is deleted and will be changed or deleted with it.",
    5106, "%1 transactions use what is deleted and will be changed or deleted with it."};
inline constexpr int kTextDeleteFailed = 5107;
inline constexpr const char* kEnglishDeleteFailed =
    "The delete was refused by the database. Nothing was deleted.";
inline constexpr int kTextMoveTouchesLocked = 43100;
inline constexpr const char* kEnglishMoveTouchesLocked =
    "\"%1\" cannot be moved: entries that would move with it are hidden from you or read-only for you. "
    "Nothing was moved.";
inline constexpr int kTextMoveReadOnly = 43101;
inline constexpr const char* kEnglishMoveReadOnly = "\"%1\" cannot be moved: it is read-only for you. Nothing was moved.";
inline constexpr int kTextMoveIntoLocked = 43102;
// The target's marker appears twice. QString::arg replaces each occurrence of a marker, so two
// values are enough.
inline constexpr const char* kEnglishMoveIntoLocked =
    "\"%1\" cannot be moved into \"%2\": \"%2\" is read-only for you. Nothing was moved.";
inline constexpr int kTextMoveUp = 7101;
inline constexpr const char* kEnglishMoveUp = "Up";
inline constexpr int kTextMoveDown = 7102;
inline constexpr const char* kEnglishMoveDown = "Down";
inline constexpr int kTextSortByName = 7103;
inline constexpr const char* kEnglishSortByName = "Sort by name";

} // namespace ui
