/*
 * Ids and English wordings for messages of the transaction editor. Each id constant is paired with
 * an English text constant, and callers in the editor hand both to Tr, then fill the numbered
 * placeholders with arg. The ids run from 41501 to 41513 without 41505.
 */
#pragma once
// Texts of the transaction editor that the older program did not have. Their ids lie apart from
// every id the older language files use.
namespace ui {

inline constexpr int kTextChooseFromAccount = 41501;
inline constexpr const char* kEnglishChooseFromAccount = "Choose the account the money leaves.";
inline constexpr int kTextChooseToAccount = 41502;
inline constexpr const char* kEnglishChooseToAccount = "Choose the account the money enters.";
inline constexpr int kTextSameAccount = 41503;
inline constexpr const char* kEnglishSameAccount = "A transfer needs two different accounts.";
inline constexpr int kTextRestricted = 41504;
inline constexpr const char* kEnglishRestricted =
    "An account or a category of this entry belongs to another user and may not be changed.";
inline constexpr int kTextEntryGone = 41506;
inline constexpr const char* kEnglishEntryGone =
    "This entry no longer exists: it was deleted, perhaps in another copy of the database. Nothing was stored.";
inline constexpr int kTextStoreRefused = 41507;
inline constexpr const char* kEnglishStoreRefused =
    "The entry was not stored: it belongs to another user and is read only.";
// AddFile in TFrameFileSelector puts the refused path into %1, so the user sees which file was
// meant.
inline constexpr int kTextFileSeparator = 41508;
inline constexpr const char* kEnglishFileSeparator =
    "%1 cannot be attached: its path contains \";\", which separates the attached files.";
inline constexpr int kTextFileMissing = 41509;
inline constexpr const char* kEnglishFileMissing = "%1 does not exist or is not a regular file.";
// %1 receives the resolved absolute path, the same string that is opened after a yes, and not the
// path as it was stored.
inline constexpr int kTextOpenExecutable = 41510;
inline constexpr const char* kEnglishOpenExecutable =
    "%1 is a program or a script. Opening it runs it. Open it anyway?";
inline constexpr int kTextDisabledCurrency = 41511;
inline constexpr const char* kEnglishDisabledCurrency = "%1 (disabled)";
inline constexpr int kTextHiddenLoanTransfer = 41512;
inline constexpr const char* kEnglishHiddenLoanTransfer =
    "This entry belongs to a loan hidden from you and stays linked to it, so it cannot become a transfer.";
// The placeholders are numbered by argument, not by place in the sentence: with chained arg calls
// the start goes in first (%1) and the end second (%2), although the end is named first here.
inline constexpr int kTextScheduleEndsBeforeStart = 41513;
inline constexpr const char* kEnglishScheduleEndsBeforeStart =
    "The schedule would end on %2, before it starts on %1. Choose an end on or after the start.";

} // namespace ui
