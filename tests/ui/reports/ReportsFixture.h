#pragma once
// A small household for the reports: today pinned at Saturday 15 March 2025, a database file in a
// temporary folder (open, as the program's windows have it) with a settings file beside it.
//
//   accounts: Cash (USD, initial 100), Bank (USD, 1000), Euro (EUR, 200); 1 EUR = 1.25 USD
//   categories: Food > Groceries > Organic, Food > Cafe, Rent (expenses), Salary (income);
//   family member Anna, payee Shop, project Trip; a loan "Car"
//   February: Bank groceries 50 (Shop), Bank salary 2000
//   March:  1 Bank salary 2500           3 Cash "  groceries " 12.5 (Organic, Anna, Shop)
//           5 Bank "Lunch" 30 (Cafe, Trip)  5 Euro "lunch" 40 EUR (Cafe, Trip)
//           6 a split of Bank: "Groceries" 15 (Groceries, Shop) and "Coffee" 5 (Cafe)
//           8 transfer Bank -> Cash 100   9 transfer Bank 200 USD -> Euro 150 EUR (a loss of 12.5)
//          10 Cash "Uncleared past" 7 (Food, uncleared)
//          11 transfer Euro 100 EUR -> Bank 130 USD (a gain of 5)
//          12 Bank "Car loan" 300 (linked to the loan)
//          14 Euro "Refund" 20 EUR (income, no category)
//          20 Bank "Uncleared future" 9 (Food, uncleared)
//          25 Bank "Rent" 400 (Rent): the projected occurrence of a monthly schedule
#include <QCoreApplication>
#include <memory>
#include <string>

#include "model/Clock.h"
#include "model/CurrencyTable.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/charts/ReportData.h"
#include "ui/reports/ReportComputation.h"

namespace uitest {

class ReportsFixture : public DatabaseFolderFixture {
protected:
    static constexpr uint64_t kUsd = vemar::kFirstBuiltInCurrencyId;
    static constexpr uint64_t kEur = vemar::kFirstBuiltInCurrencyId + 1;
    static constexpr uint64_t kCash = 100, kBank = 101, kEuro = 102;
    static constexpr uint64_t kFood = 200, kGroceries = 201, kCafe = 202, kOrganic = 203, kSalary = 210,
                              kRent = 220;
    static constexpr uint64_t kShop = 300, kAnna = 310, kTrip = 320;

    void SetUp() override;
    void TearDown() override;

    static vemar::ADate Day(int month, int day) { return vemar::ADate::Encode(2025, month - 1, day); }
    uint64_t Add(vemar::TTransaction t);
    static vemar::TTransaction Expense(uint64_t account, double amount, vemar::ADate date, const std::u16string& name,
                                       uint64_t category = 0);
    // A report of that kind and grouping over March, of all accounts.
    static ui::TReportParameters MarchReport(int kind, int grouping, int graphBy = ui::pkMonth);
    // What a report writes in English (its months' names).
    static ui::TReportTexts EnglishReportTexts();

    vemar::FixedClock clock{vemar::CivilDay{2025, 3, 15}, 17420256000000ull};
    vemar::ScopedClock pinned{clock};
    std::unique_ptr<vemar::TDataBase> db;
    uint64_t loan = 0;
};

// Lets posted events and queued refreshes run.
inline void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace uitest
