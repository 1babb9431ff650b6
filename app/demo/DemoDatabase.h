#pragma once
// The demo and template databases the program ships, written through the store. The demo holds one
// household's last twelve months up to a given day: accounts in two currencies (some in a group),
// income and expenses in nested categories, payees, family members, projects, tags, transfers, a
// split, schedules, a budget, a loan, events and tasks. The template holds the structure only (currencies,
// account groups, accounts and categories): no transactions, no opening balances, and none of the
// demo's family members, payees, projects, tags or custom field names. English and Russian texts.
// Plain C++; the same inputs always give the same entries (the ids and stamps differ).
#include <cstdint>
#include <string>

#include "model/ADate.h"

namespace demo {

enum class TLanguage { English, Russian };

// Writes the database at the path: 0, or the store's status of the failed write.
int WriteDemoDatabase(const std::u16string& path, TLanguage language, vemar::ADate today);
int WriteTemplateDatabase(const std::u16string& path, TLanguage language);

} // namespace demo
