#pragma once
// A new database in a temporary folder with a settings file beside it, the clock pinned on
// Wednesday 12 March 2025, a few entries of the events list (two categories, one below another, a
// payee, a project, two tags) and helpers to add events and scheduled events as the store adds them.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "model/Clock.h"
#include "model/Event.h"
#include "platform/rowtree/RowTree.h"
#include "store/DataBase.h"

namespace eventstest {

struct TEventSpec {
    vemar::ADate day;
    bool task = true;
    uint8_t status = vemar::TEvent::kInProgress;
    uint8_t priority = vemar::TEvent::kMedium;
    uint64_t category = 0;
    uint64_t payee = 0;
    std::vector<uint64_t> tags{};
};

class EventsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    uint64_t AddListEntry(const std::u16string& name, uint64_t parent);
    uint64_t AddEvent(const std::u16string& name, const TEventSpec& spec);
    // Every Monday from the start, without end.
    uint64_t AddWeekly(const std::u16string& name, vemar::ADate start, uint64_t category = 0);
    vemar::TEvent StoredEvent(uint64_t id);
    vemar::TScheduledEvent StoredScheduled(uint64_t id);
    size_t Count(uint32_t table, uint32_t type) const;
    uint64_t AddUser(const std::u16string& name);

    // The tree, one line per row, children indented by two blanks: the first cell, then the cells of
    // the given column types joined by " | ", then " (dim)" for a dimmed row.
    static std::string Outline(const platform::TRowTree& tree, const std::vector<int32_t>& types);

    vemar::FixedClock clock{vemar::CivilDay{2025, 3, 12}, 17417664000000ull};
    vemar::ScopedClock pinned{clock};
    vemar::ADate today = vemar::ADate::Today();
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<vemar::TDataBase> db;
    uint64_t home = 0;   // category
    uint64_t garden = 0; // category below Home
    uint64_t work = 0;   // category
    uint64_t alice = 0;  // payee
    uint64_t house = 0;  // project
    uint64_t urgent = 0; // tag
    uint64_t later = 0;  // tag
};

} // namespace eventstest
