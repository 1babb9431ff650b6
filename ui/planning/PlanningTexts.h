#pragma once
// Texts the event editor, the events tree and the planning sections share.
#include <QString>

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
inline constexpr int kTextSomeRefused = 41633;
inline constexpr const char* kEnglishSomeRefused =
    "%1 of the chosen entries were not changed: they belong to another user and are read only.";

inline constexpr int kTextDeleteBudget = 41701;
inline constexpr const char* kEnglishDeleteBudget = "Delete the budget %1?";
inline constexpr int kTextDeleteBudgets = 41702;
inline constexpr const char* kEnglishDeleteBudgets = "Delete the %1 selected budgets?";
inline constexpr int kTextNotDeleted = 41743;
inline constexpr const char* kEnglishNotDeleted =
    "%1 of the chosen entries were not deleted: they, or their category, family member, payee or project, "
    "belong to another user and are read only.";
inline constexpr int kTextNotChanged = 41744;
inline constexpr const char* kEnglishNotChanged =
    "%1 of the chosen entries were not changed: they, or their category, family member, payee or project, "
    "belong to another user and are read only.";
inline constexpr int kTextHiddenEntry = 41745;
inline constexpr const char* kEnglishHiddenEntry = "(hidden)";
inline constexpr int kTextBudgetEndsBeforeStart = 41742;
inline constexpr const char* kEnglishBudgetEndsBeforeStart =
    "The budget would end on %2, before it starts on %1. Choose an end on or after the start.";

} // namespace ui
