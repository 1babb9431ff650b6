/*
 * Pairs each text id with its English wording, so that a caller can hand both to Tr, as the grid
 * header does for its new line tip.
 */
#pragma once
// Texts of the split editor that the older program did not have. Their ids lie apart from every id
// the older language files use.
namespace ui {

// The constants are inline, so every source file that includes this header shares one definition.
inline constexpr int kTextNewLine = 41601;
inline constexpr const char* kEnglishNewLine = "New line";
inline constexpr int kTextSplitRestrictedLine = 41602;
// The %1 marks where the line number goes, so a changed or translated wording has to keep it.
inline constexpr const char* kEnglishSplitRestrictedLine =
    "Line %1 uses an account or a category that belongs to another user and may not be changed. Nothing was "
    "stored.";
inline constexpr int kTextSplitRestricted = 41603;
inline constexpr const char* kEnglishSplitRestricted =
    "This split or its account belongs to another user and may not be changed. Nothing was stored.";
// The wording promises that the changes were undone, so it fits only after the rollback has
// happened.
inline constexpr int kTextSplitRefused = 41604;
inline constexpr const char* kEnglishSplitRefused =
    "The split could not be stored; everything it had changed was taken back. Nothing was stored.";
inline constexpr int kTextSplitGone = 41605;
inline constexpr const char* kEnglishSplitGone =
    "This split no longer exists: it was deleted, perhaps in another copy of the database. Nothing was stored.";
inline constexpr int kTextSplitNoAccount = 41606;
inline constexpr const char* kEnglishSplitNoAccount = "Choose the account of the split.";
inline constexpr int kTextSplitNoLines = 41607;
inline constexpr const char* kEnglishSplitNoLines = "A split needs at least one line.";
// Both markers are needed: %1 comes before the dash and %2, the reason, after it.
inline constexpr int kTextSplitLineReason = 41608;
inline constexpr const char* kEnglishSplitLineReason = "Line %1 - %2";
inline constexpr int kTextSplitHiddenParts = 41609;
inline constexpr const char* kEnglishSplitHiddenParts =
    "This split holds parts hidden from you, which stay in its account: the split cannot move to another "
    "account. Nothing was stored.";

} // namespace ui
