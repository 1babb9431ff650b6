#pragma once
// A household for the month grid: today pinned at Friday 15 March 2024, a database file in a
// temporary folder (open, as the program's windows have it) with a settings file beside it, two
// accounts in dollars, categories with subcategories, payees, event categories, transactions of
// February and March, a monthly rent schedule (20th, from 20 February: one occurrence due and
// entered, the March one still projected), plain events and tasks, and a weekly scheduled event on
// Mondays from 18 March (projected).
#include <QCoreApplication>
#include <memory>
#include <string>

#include "model/Clock.h"
#include "model/Event.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "support/ui/WidgetTestSupport.h"

namespace uitest {

class CalendarFixture : public DatabaseFolderFixture {
protected:
    static constexpr uint64_t kUsd = 9001;
    static constexpr uint64_t kCash = 100, kBank = 101;
    static constexpr uint64_t kFood = 200, kGroceries = 201, kCafe = 202, kSalary = 210;
    static constexpr uint64_t kShop = 300, kEmployer = 301;
    static constexpr uint64_t kHealth = 400, kDental = 401, kHome = 402;

    void SetUp() override;
    void TearDown() override;

    uint64_t Category(uint64_t id, uint64_t parent, const std::u16string& name, int32_t icon = 0);
    // day: the day of March 2024 (0 and below reach into February).
    uint64_t Expense(uint64_t account, double amount, int day, const std::u16string& name, uint64_t category = 0,
                     uint64_t payee = 0);
    uint64_t Income(uint64_t account, double amount, int day, const std::u16string& name, uint64_t category = 0);
    uint64_t Event(int day, const std::u16string& name, bool task, uint8_t status = vemar::TEvent::kInProgress,
                   uint64_t category = 0);
    static vemar::ADate March(int day) { return vemar::ADate::Encode(2024, 2, static_cast<uint32_t>(day)); }
    // Lets the messages the frames posted to each other run.
    static void Settle()
    {
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
    }

    vemar::FixedClock clock{vemar::CivilDay{2024, 3, 15}, 17104896000000ull};
    vemar::ScopedClock pinned{clock};
    std::unique_ptr<vemar::TDataBase> db;
    uint64_t rentSchedule = 0;
    uint64_t gymSchedule = 0;
};

} // namespace uitest
