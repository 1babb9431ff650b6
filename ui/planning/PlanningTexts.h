#pragma once
// Texts the event editor, the events tree and the planning sections share.
#include <QString>

#include "ui/common/FormGround.h"

namespace ui {

// 0 "Failed", 1 "In progress", 2 "Completed"; other values as the nearest.
QString StatusText(int status);
// 0 "Very low" .. 4 "Very hi"; other values as the nearest.
QString PriorityText(int priority);

// Texts the older program did not have; their ids lie apart from the older language files' ids.
inline constexpr int kTextDeleteSeries = 41631;
inline constexpr const char* kEnglishDeleteSeries =
    "%1 is an occurrence of a scheduled event. Deleting it deletes the scheduled event with all its "
    "occurrences. Delete it?";
inline constexpr int kTextDeleteSeries2 = 41632;
inline constexpr const char* kEnglishDeleteSeries2 =
    "The selection holds occurrences of %1 scheduled events. Deleting them deletes those scheduled events "
    "with all their occurrences. Delete them?";
inline constexpr TCountedText kTextSomeRefused{
    41634, "%1 of the chosen entries was not changed: it belongs to another user and is read only.",
    41633, "%1 of the chosen entries were not changed: they belong to another user and are read only."};

inline constexpr int kTextDeleteBudget = 41701;
inline constexpr const char* kEnglishDeleteBudget = "Delete the budget %1?";
inline constexpr int kTextDeleteBudgets = 41702;
inline constexpr const char* kEnglishDeleteBudgets = "Delete the %1 selected budgets?";
inline constexpr TCountedText kTextNotDeleted{
    41746, "%1 of the chosen entries was not deleted: it, or its category, family member, payee or project, "
           "belongs to another user and is read only.",
    41743, "%1 of the chosen entries were not deleted: they, or their category, family member, payee or project, "
           "belong to another user and are read only."};
inline constexpr TCountedText kTextNotChanged{
    41747, "%1 of the chosen entries was not changed: it, or its category, family member, payee or project, "
           "belongs to another user and is read only.",
    41744, "%1 of the chosen entries were not changed: they, or their category, family member, payee or project, "
           "belong to another user and are read only."};
inline constexpr int kTextHiddenEntry = 41745;
inline constexpr const char* kEnglishHiddenEntry = "(hidden)";
inline constexpr int kTextBudgetEndsBeforeStart = 41742;
inline constexpr const char* kEnglishBudgetEndsBeforeStart =
    "The budget would end on %2, before it starts on %1. Choose an end on or after the start.";

} // namespace ui
