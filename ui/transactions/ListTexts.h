#pragma once
// Texts of the transactions list that the older program did not have. Their ids lie apart from every
// id the older language files use.
#include "ui/common/FormGround.h"

namespace ui {

inline constexpr int kTextDeleteWithSchedule = 41101;
inline constexpr const char* kEnglishDeleteWithSchedule =
    "Delete the selected entries? This also deletes a scheduled transaction with all its occurrences or "
    "a split transaction with its parts.";
inline constexpr TCountedText kTextPassedOver{
    41103, "%1 of the selected entries was left unchanged: you may not change it, or it holds what is hidden "
           "from you.",
    41102, "%1 of the selected entries were left unchanged: you may not change them, or they hold what is "
           "hidden from you."};
inline constexpr TCountedText kTextReconcilePassedOver{
    41104, "%1 of the listed entries was left as it was: you may not change it.",
    25010, "%1 of the listed entries were left as they were: you may not change them."};

} // namespace ui
