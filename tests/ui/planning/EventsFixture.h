#pragma once
// The planning fixture (a new database, the clock pinned on Wednesday 12 March 2025) with a few
// entries of the events list (two categories, one below another, a payee, a project, two tags) and
// helpers to add events and scheduled events as the store adds them.
#include <string>
#include <vector>

#include "PlanningFixture.h"
#include "model/Event.h"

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

class EventsFixture : public planningtest::PlanningFixture {
protected:
    void SetUp() override;

    uint64_t AddEvent(const std::u16string& name, const TEventSpec& spec);
    // Every Monday from the start, without end.
    uint64_t AddWeekly(const std::u16string& name, vemar::ADate start, uint64_t category = 0);
    vemar::TEvent StoredEvent(uint64_t id);
    vemar::TScheduledEvent StoredScheduled(uint64_t id);

    uint64_t home = 0;   // category
    uint64_t garden = 0; // category below Home
    uint64_t work = 0;   // category
    uint64_t alice = 0;  // payee
    uint64_t house = 0;  // project
    uint64_t urgent = 0; // tag
    uint64_t later = 0;  // tag
};

} // namespace eventstest
