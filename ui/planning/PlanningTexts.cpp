/*
 * Turns status and priority numbers into translated words; clamping first means each default
 * stands for the top value, so status 7 reads Completed and priority -1 Very low.
 */
#include "ui/planning/PlanningTexts.h"

#include "ui/common/FormGround.h"

namespace ui {

QString StatusText(int status)
{
    switch (Clamp(status, 0, 2)) {
    case 0: return Tr(34006, "Failed");
    case 1: return Tr(34007, "In progress");
    default: return Tr(34005, "Completed");
    }
}

QString PriorityText(int priority)
{
    switch (Clamp(priority, 0, 4)) {
    case 0: return Tr(34008, "Very low");
    case 1: return Tr(34009, "Low");
    case 2: return Tr(34010, "Medium");
    case 3: return Tr(34011, "Hi");
    default: return Tr(34012, "Very hi");
    }
}

} // namespace ui
