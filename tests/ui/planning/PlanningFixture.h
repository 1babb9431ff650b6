#pragma once
// What the planning lists' tests share: a new database in a temporary folder with a settings file
// beside it, the clock pinned on Wednesday 12 March 2025, and helpers to add list entries and users,
// to count entries and to write a list tree as text.
#include <memory>
#include <string>
#include <vector>

#include "model/Clock.h"
#include "platform/rowtree/RowTree.h"
#include "store/DataBase.h"
#include "support/ui/WidgetTestSupport.h"

namespace planningtest {

class PlanningFixture : public uitest::DatabaseFolderFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    uint64_t AddListEntry(const std::u16string& name, uint64_t parent);
    // A user with a password (the database gets one first), who may log in.
    uint64_t AddUser(const std::u16string& name);
    size_t Count(uint32_t table, uint32_t type) const;

    // The tree, one line per row, children indented by two blanks: the first cell, then the cells of
    // the given column types joined by " | ", then " (dim)" for a dimmed row.
    static std::string Outline(const platform::TRowTree& tree, const std::vector<int32_t>& types);

    vemar::FixedClock clock{vemar::CivilDay{2025, 3, 12}, 17417664000000ull};
    vemar::ScopedClock pinned{clock};
    vemar::ADate today = vemar::ADate::Today();
    std::unique_ptr<vemar::TDataBase> db;
    uint32_t savedIterations = 0;
};

} // namespace planningtest
