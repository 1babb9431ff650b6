// A budget's include or exclude filter, as the budget tests set them up.
#pragma once

#include "model/Budget.h"

namespace vemar::testing {

inline TBudgetFilter BudgetFilter(uint8_t kind, uint64_t item, uint8_t mode = TBudgetFilter::kInclude)
{
    TBudgetFilter f;
    f.itemKind = kind;
    f.itemId = item;
    f.mode = mode;
    return f;
}

} // namespace vemar::testing
