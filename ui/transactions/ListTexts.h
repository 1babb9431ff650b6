#pragma once
// Texts of the transactions list that the older program did not have. Their ids lie apart from every
// id the older language files use.
namespace ui {

inline constexpr int kTextDeleteWithSchedule = 41101;
inline constexpr const char* kEnglishDeleteWithSchedule =
    "Delete the selected entries? This also deletes a scheduled transaction with all its occurrences or "
    "a split transaction with its parts.";
inline constexpr int kTextPassedOver = 41102;
inline constexpr const char* kEnglishPassedOver = "%1 of the selected entries were left unchanged: you may not change them.";

} // namespace ui
