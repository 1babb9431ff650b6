/*
 * Creates a database file and fills it either with a household's sample year or with the starting
 * lists alone. Write opens the file and drives a TDemoWriter: Lists adds currencies, accounts and
 * categories and keeps their ids in fields, Year posts entries against those ids, and Save stores
 * the result. Lists has to run first, because the id fields are 0 until then. A null date selects
 * the template, which skips Year, the sample names and the opening balances. One language flag
 * picks both the texts and the scale of the main-currency amounts.
 */
#include "app/demo/DemoDatabase.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

#include "model/Account.h"
#include "model/Budget.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Event.h"
#include "model/Loan.h"
#include "model/LoanAmount.h"
#include "model/ScheduledTransaction.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"

namespace demo {

namespace {

using namespace vemar;

// Icon indexes of the shared numbered list.
enum Icon : int32_t {
    kIconMoneyBag = 173, kIconYen = 602, kIconBanknote = 601, kIconEuro = 603, kIconCard = 606, kIconBank = 608,
    kIconPiggy = 643, kIconCoin = 610, kIconHouse = 635, kIconApple = 420, kIconCart = 633, kIconPasta = 495,
    kIconCoffee = 428, kIconCar = 328, kIconFuel = 331, kIconBus = 189, kIconWrench = 69, kIconPill = 151,
    kIconStethoscope = 139, kIconBaby = 353, kIconSchoolBag = 153, kIconTeddy = 11, kIconBall = 122,
    kIconFilm = 34, kIconPlane = 318, kIconWeights = 496, kIconShirt = 168, kIconGift = 632, kIconBulb = 583,
    kIconSignal = 675, kIconSofa = 166, kIconChart = 159, kIconMan = 357, kIconWoman = 358, kIconGirl = 356,
    kIconBoy = 355, kIconBeach = 503, kIconHammer = 71, kIconBriefcase = 281, kIconRed = 505, kIconGreen = 509,
    kIconBlue = 510, kIconReceipt = 607, kIconTooth = 145, kIconPhone = 59, kIconPlant = 97, kIconCake = 171,
};

class TDemoWriter {
public:
    // Keeps a reference to the database and does not own it, so the database must outlive the
    // writer and already be open when Lists is called.
    TDemoWriter(TDataBase& db, TLanguage language) : db_(db), ru_(language == TLanguage::Russian) {}

    std::u16string T(const char16_t* english, const char16_t* russian) const { return ru_ ? russian : english; }
    // An amount of the main currency: the English figure, in roubles about eighty times as many.
    double Money(double dollars) const { return ru_ ? std::round(dollars * 80.0 / 10.0) * 10.0 : dollars; }

    // The lists; with samples (the demo's), also the opening balances, the family, payees, projects,
    // tags and the names of the custom fields, which a new database of the user's must not hold.
    void Lists(bool samples)
    {
        // Has to be set before the accounts are added: Opening reads it to decide between the
        // given balance and 0.
        samples_ = samples;
        db_.BeginUndoStep(ukImport);
        // The main currency must be known before the first group or account, since AddGroup and
        // RenameFirstAccount read main_ themselves. A code that is not found leaves 0 here.
        main_ = CurrencyByCode(ru_ ? u"RUB" : u"USD");
        euro_ = CurrencyByCode(u"EUR");
        // A rate for every shown currency, so that sums in the main currency and the value of each
        // currency mean something.
        if (ru_) {
            ShowCurrency(main_);
            // A rate is the worth of one unit of the first currency in the second: 1 euro counts
            // as 98.7 roubles here and as 1.08 dollars in the other branch.
            db_.SetExRate(CurrencyByCode(u"USD"), main_, 91.5);
            db_.SetExRate(euro_, main_, 98.7);
            db_.SetExRate(CurrencyByCode(u"GBP"), main_, 116.4);
        } else {
            db_.SetExRate(euro_, main_, 1.08);
            db_.SetExRate(CurrencyByCode(u"GBP"), main_, 1.27);
        }
        db_.GetViewState().mainCurrencyId = main_;

        // Accounts: the "Main" account of a new database becomes the checking account.
        bank_ = AddGroup(T(u"Bank", u"Банк"), kIconBank);
        // Opening(Money(2400)) comes to 2400 dollars or 192000 roubles in the demo and to 0 in a
        // template. The group is passed by id, so bank_ has to be added before this line.
        checking_ = RenameFirstAccount(T(u"Checking", u"Текущий счёт"), Opening(Money(2400)), kIconBank, bank_);
        savings_ = AddAccount(T(u"Savings", u"Сбережения"), main_, Opening(Money(8000)), kIconPiggy, bank_);
        // Group 0 leaves the card, the wallet and the euro account outside the bank group.
        card_ = AddAccount(T(u"Credit card", u"Кредитная карта"), main_, 0, kIconCard, 0);
        cash_ = AddAccount(T(u"Wallet", u"Кошелёк"), main_, Opening(Money(150)), kIconBanknote, 0);
        // The 1200 does not go through Money, because this account is in euros in both languages;
        // Money would turn it into 96000 in the Russian file.
        euroAccount_ = AddAccount(T(u"Euro account", u"Счёт в евро"), euro_, Opening(1200), kIconEuro, 0);

        // Income and expense categories.
        salary_ = AddCategory(2, T(u"Salary", u"Зарплата"), kIconMoneyBag);
        // A parent given as a bare number is an id that this code does not create: the income
        // categories hang under 2 and the expense categories under 3. Other parents are ids
        // returned by earlier AddCategory calls, so a parent is always added before its children.
        bonus_ = AddCategory(2, T(u"Bonus", u"Премия"), kIconChart);
        interest_ = AddCategory(2, T(u"Interest", u"Проценты"), kIconCoin);
        // Ids needed just as parents stay in local variables; those that Year posts to or budgets
        // go into fields.
        const uint64_t home = AddCategory(3, T(u"Home", u"Дом"), kIconHouse);
        rent_ = AddCategory(home, T(u"Rent", u"Аренда"), kIconHouse);
        // The tree can go deeper than two levels: Electricity sits under Utilities, which sits
        // under Home, which sits under 3.
        const uint64_t utilities = AddCategory(home, T(u"Utilities", u"Коммунальные услуги"), kIconBulb);
        power_ = AddCategory(utilities, T(u"Electricity", u"Электричество"), kIconBulb);
        water_ = AddCategory(utilities, T(u"Water", u"Вода"), kIconPlant);
        internet_ = AddCategory(utilities, T(u"Internet and phone", u"Интернет и телефон"), kIconSignal);
        furniture_ = AddCategory(home, T(u"Furniture", u"Мебель"), kIconSofa);
        household_ = AddCategory(home, T(u"Household goods", u"Хозтовары"), kIconHammer);
        const uint64_t food = AddCategory(3, T(u"Food", u"Питание"), kIconApple);
        groceries_ = AddCategory(food, T(u"Groceries", u"Продукты"), kIconCart);
        restaurants_ = AddCategory(food, T(u"Restaurants", u"Рестораны"), kIconPasta);
        coffee_ = AddCategory(food, T(u"Coffee", u"Кофе"), kIconCoffee);
        const uint64_t transport = AddCategory(3, T(u"Transport", u"Транспорт"), kIconCar);
        fuel_ = AddCategory(transport, T(u"Fuel", u"Топливо"), kIconFuel);
        transit_ = AddCategory(transport, T(u"Public transport", u"Общественный транспорт"), kIconBus);
        carService_ = AddCategory(transport, T(u"Car service", u"Обслуживание машины"), kIconWrench);
        const uint64_t health = AddCategory(3, T(u"Health", u"Здоровье"), kIconPill);
        pharmacy_ = AddCategory(health, T(u"Pharmacy", u"Аптека"), kIconPill);
        doctor_ = AddCategory(health, T(u"Doctor", u"Врач"), kIconStethoscope);
        dentist_ = AddCategory(health, T(u"Dentist", u"Стоматолог"), kIconTooth);
        const uint64_t children = AddCategory(3, T(u"Children", u"Дети"), kIconBaby);
        school_ = AddCategory(children, T(u"School", u"Школа"), kIconSchoolBag);
        toys_ = AddCategory(children, T(u"Toys", u"Игрушки"), kIconTeddy);
        const uint64_t leisure = AddCategory(3, T(u"Leisure", u"Отдых"), kIconBall);
        cinema_ = AddCategory(leisure, T(u"Cinema", u"Кино"), kIconFilm);
        travel_ = AddCategory(leisure, T(u"Travel", u"Путешествия"), kIconPlane);
        sports_ = AddCategory(leisure, T(u"Sports", u"Спорт"), kIconWeights);
        clothing_ = AddCategory(3, T(u"Clothing", u"Одежда"), kIconShirt);
        gifts_ = AddCategory(3, T(u"Gifts", u"Подарки"), kIconGift);
        loanPayments_ = AddCategory(3, T(u"Loan payments", u"Платежи по кредиту"), kIconReceipt);
        // Budget categories.
        everydayBudgets_ = AddCategory(9, T(u"Everyday", u"Повседневное"), kIconCart);
        carBudgets_ = AddCategory(9, T(u"Car", u"Машина"), kIconCar);
        goalBudgets_ = AddCategory(9, T(u"Goals", u"Цели"), kIconPiggy);

        // From here on the id fields stay 0 in a template. Year uses them for members, payees,
        // projects and tags, so it may run only after Lists(true); Write ties both to the same
        // date pointer.
        if (!samples_)
            return;
        // Family members, payees, projects and tags.
        father_ = AddCategory(6, T(u"Alex", u"Алексей"), kIconMan);
        mother_ = AddCategory(6, T(u"Kate", u"Екатерина"), kIconWoman);
        daughter_ = AddCategory(6, T(u"Emma", u"Маша"), kIconGirl);
        son_ = AddCategory(6, T(u"Leo", u"Лёва"), kIconBoy);
        employer_ = AddCategory(7, T(u"Northwind Studio", u"Студия «Северный ветер»"), kIconBriefcase);
        landlord_ = AddCategory(7, T(u"Elm Street Rentals", u"УК «Вязовая улица»"), kIconHouse);
        grocer_ = AddCategory(7, T(u"Green Basket Market", u"Рынок «Зелёная корзина»"), kIconCart);
        cafe_ = AddCategory(7, T(u"Corner Cafe", u"Кафе «На углу»"), kIconCoffee);
        powerCompany_ = AddCategory(7, T(u"City Power", u"Горэнерго"), kIconBulb);
        telecom_ = AddCategory(7, T(u"Skyline Telecom", u"Телеком «Горизонт»"), kIconPhone);
        fuelStation_ = AddCategory(7, T(u"Fuel Stop", u"АЗС «Дорога»"), kIconFuel);
        pharmacyShop_ = AddCategory(7, T(u"Health Plus Pharmacy", u"Аптека «Здоровье»"), kIconPill);
        summerTrip_ = AddCategory(11, T(u"Summer holiday", u"Летний отпуск"), kIconBeach);
        // Sam is a payee like the shops above; Year names him as the other side of the tools loan.
        sam_ = AddCategory(7, T(u"Sam", u"Сэм"), kIconMan);
        // These three are passed to Loan as the category of the loan itself, unlike loanPayments_,
        // which is the category of the repayments.
        banks_ = AddCategory(8, T(u"Banks", u"Банки"), kIconBank);
        shops_ = AddCategory(8, T(u"Shops", u"Магазины"), kIconCart);
        friends_ = AddCategory(8, T(u"Friends", u"Друзья"), kIconGift);
        kitchen_ = AddCategory(11, T(u"Kitchen renovation", u"Ремонт кухни"), kIconHammer);
        taxTag_ = AddCategory(5, T(u"Tax deductible", u"Налоговый вычет"), kIconGreen);
        onlineTag_ = AddCategory(5, T(u"Online", u"Онлайн"), kIconBlue);
        sharedTag_ = AddCategory(5, T(u"Shared", u"Общее"), kIconRed);

        db_.SetFixedString(0, T(u"Receipt number", u"Номер чека"));
        db_.SetFixedString(1, T(u"Favourite", u"Избранное"));
        db_.SetFixedString(2, T(u"Reference", u"Основание"));
    }

    // Lets one account list serve both kinds of file: Opening(1200) is 1200 with samples and 0
    // without.
    double Opening(double amount) const { return samples_ ? amount : 0; }

    // Twelve months of entries up to today, and what the household plans ahead.
    void Year(ADate today)
    {
        // The seed is fixed, so one build draws the same figures on each run for the same day. The
        // draws form a single sequence: adding, removing or moving a call of chance or amount
        // changes the figures that come after it.
        std::mt19937 rng(20240601);
        // Draws 0 to 99, so chance(20) is true for the 20 values 0 to 19.
        auto chance = [&rng](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
        auto amount = [&rng, this](double low, double high) {
            // Draws whole cents with both ends included and converts afterwards: amount(3, 4.5)
            // picks from 300 to 450, and a draw of 450 becomes 4.50 dollars or 360 roubles.
            const double cents = std::uniform_int_distribution<int>(static_cast<int>(low * 100), static_cast<int>(high * 100))(rng);
            return Money(cents / 100.0);
        };
        // Both ends are included in the loop below, so 364 days back gives 365 days in all.
        const ADate first = today - 364;

        // The car loan taken eight months ago, repaid monthly from checking: 6.5 % a year over three
        // years in equal payments, the last one what the others leave.
        const ADate carDay = today - 240;
        // The terms stand in the order amount, rate, interest once, months, annuity. The amount is
        // left at 0 because Loan fills it in from its own argument. The loan has to exist before
        // the loop, where Repayment looks it up by id.
        const uint64_t carLoan = Loan(T(u"Car loan", u"Автокредит"), true, checking_, main_, Money(9000),
                                      {0, 6.5, false, 36, true}, carDay, banks_, 0);
        // The first instalment is used for the monthly repayments and the plan, the last one for
        // the closing payment, which differs by whatever rounding leaves over.
        const std::vector<double> carInstalments = Instalments(carLoan);
        const double carPayment = carInstalments.front();
        // The tests are independent of each other, so one day can get several entries. The days of
        // the month tested go no higher than 28, so February gets its full set too.
        for (ADate day = first; day <= today; day = day + 1) {
            const int dom = ADate::Day(day);
            const int weekday = ADate::DayOfWeek(day);
            if (dom == 1) {
                Income(day, checking_, Money(4200), salary_, employer_, father_, T(u"Salary", u"Зарплата"));
                Expense(day, checking_, Money(1450), rent_, landlord_, 0, T(u"Rent", u"Аренда квартиры"));
            }
            if (dom == 15)
                Income(day, checking_, Money(3100), salary_, employer_, mother_,
                       T(u"Salary, second job", u"Зарплата, вторая работа"));
            if (dom == 3) {
                Expense(day, checking_, amount(55, 120), power_, powerCompany_, 0, T(u"Electricity bill", u"Счёт за свет"));
                Expense(day, checking_, amount(25, 40), water_, 0, 0, T(u"Water bill", u"Счёт за воду"));
                // Money rounds roubles to tens: 49.90 times 80 is 3992, which is written as 3990.
                Expense(day, card_, Money(49.90), internet_, telecom_, 0, T(u"Internet and phones", u"Интернет и связь"),
                        onlineTag_);
            }
            if (dom == 5)
                Transfer(day, checking_, savings_, Money(500), Money(500), T(u"Monthly saving", u"Ежемесячные сбережения"));
            // Keeps repayments off the days up to and including the payout. When the loan day is
            // itself a 20th, the first repayment falls a month later.
            if (dom == 20 && day > carDay)
                Repayment(day, carLoan, carPayment, checking_, T(u"Car loan repayment", u"Платёж по автокредиту"));
            if (dom == 25)
                Transfer(day, checking_, card_, Money(600), Money(600), T(u"Credit card payment", u"Погашение карты"));
            if (dom == 28)
                Income(day, savings_, amount(8, 14), interest_, 0, 0, T(u"Interest", u"Проценты по вкладу"));
            if (weekday == 5) { // Saturday: the weekly shop, sometimes split with household goods and clothes
                // The day is tested before the draw here and in the tests below, so chance
                // consumes a number just on days that qualify. Swapping the operands of such a
                // test would shift the rest of the sequence.
                if (chance(20))
                    SplitShop(day, amount(60, 110), amount(15, 40), amount(20, 60));
                else
                    Expense(day, card_, amount(70, 160), groceries_, grocer_, 0, T(u"Weekly shop", u"Закупка на неделю"),
                            sharedTag_);
            }
            // Weekdays count from Monday as 0, as Saturday being 5 implies: below 5 is a working
            // day, 4 is Friday, 2 is Wednesday and 6 is Sunday.
            if (weekday < 5 && chance(25)) {
                // The number of cups scales the price and is also stored as the quantity, so the
                // entry still shows what one cup cost.
                const double cups = chance(30) ? 2 : 1;
                Expense(day, cash_, cups * amount(3, 4.5), coffee_, cafe_, chance(50) ? father_ : mother_,
                        T(u"Coffee", u"Кофе"), 0, 0, TTransaction::kCleared, cups);
            }
            if (weekday == 4 && chance(45))
                Expense(day, card_, amount(35, 90), restaurants_, 0, 0, T(u"Dinner out", u"Ужин в ресторане"));
            if (weekday == 2 && chance(60)) {
                // Litres at a price that climbs over the year and wobbles week by week.
                const double price = Money(1.55 + 0.2 * (day - first) / 364.0) + amount(0, 0.06);
                // amount returns a figure already scaled by Money, so dividing by Money(1) brings
                // it back to litres. A draw of 30.27 stays 30.27 in English; in Russian it becomes
                // 2420, and 2420 / 80 is 30.25. Both round to 30.3 litres.
                const double litres = std::round(amount(25, 42) / Money(1) * 10.0) / 10.0;
                // The total is rounded to cents: 30.3 litres at 1.60 come to 48.48. The litres go
                // in as the quantity, which is why tag, project and status have to be spelled out
                // before them.
                Expense(day, card_, std::round(price * litres * 100.0) / 100.0, fuel_, fuelStation_, father_,
                        T(u"Fuel", u"Бензин"), 0, 0, TTransaction::kCleared, litres);
            }
            if (weekday < 5 && chance(8))
                Expense(day, cash_, amount(2, 3), transit_, 0, daughter_, T(u"Bus ticket", u"Билет на автобус"));
            if (dom == 10 && chance(40))
                Expense(day, card_, amount(12, 45), pharmacy_, pharmacyShop_, 0, T(u"Pharmacy", u"Аптека"), taxTag_);
            if (dom == 12 && chance(30))
                Expense(day, card_, amount(15, 60), toys_, 0, son_, T(u"Toys", u"Игрушки"));
            if (weekday == 6 && chance(20))
                Expense(day, card_, amount(24, 48), cinema_, 0, 0, T(u"Cinema", u"Кино"));
            if (dom == 8)
                Expense(day, checking_, Money(35), sports_, 0, mother_, T(u"Gym membership", u"Абонемент в спортзал"));
            if (dom == 9)
                Transfer(day, checking_, cash_, Money(200), Money(200), T(u"Cash withdrawal", u"Снятие наличных"));
        }

        // A laptop bought on ten months' instalments, paid off; tools lent to a friend, half repaid; a
        // holiday flat in Spain bought with a euro loan, 3 % a year on what is still owed.
        const uint64_t laptop = Loan(T(u"Laptop on instalments", u"Ноутбук в рассрочку"), true, card_, main_,
                                     Money(1200), {0, 0, true, 10, false}, today - 420, shops_, 0);
        // Ten payments of 120 cover the 1200 exactly. The first falls 30 days after the purchase
        // and the last 120 days before today, so the loan starts before the twelve months of the
        // loop and ends within them.
        for (int i = 1; i <= 10; ++i)
            Repayment(today - 420 + 30 * i, laptop, Money(120), card_, T(u"Laptop instalment", u"Взнос за ноутбук"));
        // Passing false makes this a loan given: the 600 leaves the checking account, and the
        // repayments below come back into it. Two payments of 150 leave 300 open.
        const uint64_t tools = Loan(T(u"Tools for Sam", u"Инструменты для Сэма"), false, checking_, main_, Money(600),
                                    {0, 0, true, 12, false}, today - 100, friends_, sam_);
        Repayment(today - 70, tools, Money(150), checking_, T(u"Sam pays back", u"Сэм возвращает долг"));
        Repayment(today - 40, tools, Money(150), checking_, T(u"Sam pays back", u"Сэм возвращает долг"));
        const ADate flatDay = today - 150;
        const uint64_t flat = Loan(T(u"Holiday flat in Spain", u"Квартира в Испании"), true, euroAccount_, euro_,
                                   5000, {0, 3, false, 24, false}, flatDay, banks_, 0);
        // Steps by 30 days rather than by calendar month: from 150 days ago this gives five
        // repayments, the last one today, 1075 euros in total. The 215 is in euros, so it does not
        // go through Money.
        for (ADate day = flatDay + 30; day <= today; day = day + 30)
            Repayment(day, flat, 215, euroAccount_, T(u"Flat loan repayment", u"Платёж за квартиру"));

        // A few entries of their own.
        const ADate months4 = today - 120;
        // The 0 before the project stands for no tag; both are plain ids, so leaving it out would
        // pass the project as a tag.
        Expense(months4, card_, Money(640), furniture_, 0, 0, T(u"New sofa", u"Новый диван"), 0, kitchen_);
        Expense(today - 150, checking_, Money(1850), household_, 0, 0, T(u"Kitchen cabinets", u"Кухонные шкафы"),
                0, kitchen_);
        Expense(today - 200, checking_, Money(420), school_, 0, daughter_, T(u"School supplies", u"Школьные принадлежности"));
        Expense(today - 60, card_, Money(180), dentist_, 0, son_, T(u"Dentist", u"Стоматолог"), taxTag_);
        Expense(today - 95, card_, Money(95), doctor_, 0, mother_, T(u"Check-up", u"Осмотр у врача"), taxTag_);
        Expense(today - 30, card_, Money(220), carService_, 0, father_, T(u"Car service", u"Техобслуживание машины"));
        Expense(today - 70, card_, Money(160), clothing_, 0, daughter_, T(u"Winter jacket", u"Зимняя куртка"));
        Expense(today - 18, cash_, Money(60), gifts_, 0, 0, T(u"Birthday present", u"Подарок на день рождения"));
        Income(today - 45, checking_, Money(1500), bonus_, employer_, father_, T(u"Year-end bonus", u"Годовая премия"));
        // The summer trip, paid from the euro account.
        const ADate trip = today - 180;
        // The two sides are in different currencies, so each has its own amount; the 1080 dollars
        // for 1000 euros match the 1.08 rate set in Lists. The transfer comes ten days before the
        // trip, whose three expenses take 845.50 euros.
        Transfer(trip - 10, savings_, euroAccount_, Money(1080), 1000, T(u"Euros for the trip", u"Евро на поездку"));
        Expense(trip, euroAccount_, 640, travel_, 0, 0, T(u"Hotel", u"Гостиница"), 0, summerTrip_);
        Expense(trip + 2, euroAccount_, 85.5, restaurants_, 0, 0, T(u"Dinner by the sea", u"Ужин у моря"), 0, summerTrip_);
        Expense(trip + 4, euroAccount_, 120, travel_, 0, 0, T(u"Boat trip", u"Морская прогулка"), 0, summerTrip_);
        // Still to clear: this week's card payment.
        Expense(today - 1, card_, Money(23.40), groceries_, grocer_, 0, T(u"Bread and milk", u"Хлеб и молоко"), 0, 0,
                TTransaction::kUncleared);

        // Plans: salary, rent and the internet bill go on every month; the car insurance once a year.
        Scheduled(NextDay(today, 1), checking_, 0, Money(4200), salary_, employer_, T(u"Salary", u"Зарплата"));
        // The receiving account comes first: 0 there and the checking account second makes this a
        // payment out, while the salary above has them the other way round.
        Scheduled(NextDay(today, 1), 0, checking_, Money(1450), rent_, landlord_, T(u"Rent", u"Аренда квартиры"));
        Scheduled(NextDay(today, 3), 0, card_, Money(49.90), internet_, telecom_, T(u"Internet and phones", u"Интернет и связь"));
        // The car loan's repayments to come, up to its repayment date; the last one apart.
        const ADate carEnd = static_cast<const TLoan*>(db_.FindEntry(carLoan, tblObjects))->repaymentDate;
        // Looks for the last 20th that is not past the repayment date. With today 10 June 2024 the
        // loan dates from 14 October 2023 and ends on 14 October 2026, so the search starts at 20
        // June 2024 and stops at 20 September 2026, because 20 October would be too late.
        ADate lastCarDay = NextDay(today, 20);
        while (InstalmentDate(lastCarDay, 1) <= carEnd)
            lastCarDay = InstalmentDate(lastCarDay, 1);
        TScheduledTransaction carPlan;
        carPlan.schedule.kind = ScheduleRecord::kMonthly;
        carPlan.schedule.start = NextDay(today, 20);
        // Ends the repeating plan a day before the final payment, so that the last 20th is covered
        // by the separate entry alone. In the example above this is 19 September 2026.
        carPlan.schedule.end = lastCarDay - 1;
        carPlan.schedule.endOn = 1;
        carPlan.schedule.stepOrDay = 20;
        // Marks each month as active; the birthday further down uses the same array to pick a
        // single month.
        carPlan.schedule.months.fill(1);
        carPlan.date = carPlan.schedule.start;
        carPlan.fromAccountId = checking_;
        // The account and the loan are both in the main currency, so one figure serves as the
        // amount leaving the account and as the amount in the loan's currency.
        carPlan.amountOut = carPlan.currencyAmount = carPayment;
        carPlan.currencyId = main_;
        carPlan.loanId = carLoan;
        carPlan.tagged.categoryId = loanPayments_;
        carPlan.description = T(u"Car loan repayment", u"Платёж по автокредиту");
        db_.AddScheduledTransaction(carPlan);
        // The copy keeps the loan, account, category and text of the monthly plan. Giving it the
        // same start and end day reduces it to a single payment.
        TScheduledTransaction lastCarPayment = carPlan;
        lastCarPayment.schedule.start = lastCarPayment.schedule.end = lastCarPayment.date = lastCarDay;
        // The last instalment takes up the rounding difference, so that the instalments add up to
        // the loan's amount to pay.
        lastCarPayment.amountOut = lastCarPayment.currencyAmount = carInstalments.back();
        db_.AddScheduledTransaction(lastCarPayment);

        // Budgets, in the budget categories.
        const uint64_t everyday = everydayBudgets_;
        const uint64_t carBudgets = carBudgets_;
        const uint64_t goals = goalBudgets_;
        // The list holds the categories to count, while the argument before it is the budget
        // category under which the budget itself is filed.
        Budget(T(u"Food", u"Питание"), TBudget::kMonth, Money(900), everyday, {groceries_, restaurants_, coffee_});
        // The weekly shop alone comes to about 500 a month: this one runs over.
        Budget(T(u"Groceries", u"Продукты"), TBudget::kMonth, Money(350), everyday, {groceries_});
        Budget(T(u"Restaurants", u"Рестораны"), TBudget::kMonth, Money(150), everyday, {restaurants_});
        Budget(T(u"Fuel", u"Топливо"), TBudget::kWeek, Money(60), carBudgets, {fuel_});
        // What goes into the savings account over the year.
        TBudget saving;
        // Built by hand because the Budget helper filters by category and leaves the income and
        // transfer flags alone; this one follows an account and sets both.
        saving.name = T(u"Savings for the year", u"Накопления за год");
        saving.comment = T(u"The monthly saving and the interest", u"Ежемесячные сбережения и проценты");
        saving.currencyId = main_;
        // Twelve of the monthly transfers of 500 make up the 6000; the interest comes on top.
        saving.amount = Money(6000);
        saving.interval = TBudget::kYear;
        saving.incomes = 1;
        saving.transfers = 1;
        saving.tagged.categoryId = goals;
        TBudgetFilter account;
        account.itemId = savings_;
        account.itemKind = TBudgetFilter::kAccount;
        saving.filters.push_back(account);
        db_.AddBudget(saving);

        // Events and tasks.
        Event(today + 12, T(u"Car inspection", u"Техосмотр"), true, TEvent::kHigh);
        Event(today + 3, T(u"Pay school trip", u"Оплатить школьную экскурсию"), true, TEvent::kMedium);
        // This task lies in the past, so its status is given explicitly; the default would leave
        // it in progress.
        Event(today - 6, T(u"Renew home insurance", u"Продлить страховку квартиры"), true, TEvent::kHigh,
              TEvent::kCompleted);
        Event(today + 20, T(u"Dentist appointment", u"Приём у стоматолога"), false, TEvent::kMedium);
        TScheduledEvent birthday;
        birthday.name = T(u"Emma's birthday", u"День рождения Маши");
        birthday.task = 0;
        birthday.schedule.kind = ScheduleRecord::kMonthly;
        birthday.schedule.start = NextDay(today, 14);
        birthday.schedule.stepOrDay = static_cast<uint16_t>(ADate::Day(birthday.schedule.start));
        // A monthly schedule with one month switched on comes round once a year. All months are
        // cleared first, then the month of the start date is set, using the month number as the
        // index without an offset.
        birthday.schedule.months.fill(0);
        birthday.schedule.months[static_cast<size_t>(ADate::Month(birthday.schedule.start))] = 1;
        birthday.date = birthday.schedule.start;
        db_.AddScheduledEvent(birthday);
    }

    int Save()
    {
        // The undo history and the journal are emptied before saving, so that the steps taken to
        // build the file are not kept as the user's own. The result of the save is what Write
        // reports.
        db_.ClearUndoHistory();
        db_.ClearJournal();
        return db_.SaveDataBase(true);
    }

private:
    // The next day from today on that falls on the given day of the month.
    static ADate NextDay(ADate today, int dom)
    {
        // The search starts tomorrow, because Year has already written today's entries: on the
        // 1st, asking for day 1 gives the 1st of next month. The day has to exist in the calendar,
        // or the loop would not end; the callers pass 1, 3, 14 and 20.
        ADate day = today + 1;
        while (ADate::Day(day) != dom)
            day = day + 1;
        return day;
    }

    uint64_t CurrencyByCode(const std::u16string& code)
    {
        // Fetches the whole list on each call and compares codes one by one, which is fine for the
        // handful of calls in Lists. The result is 0 when no code matches.
        std::vector<TCurrency> all;
        db_.GetAllCurrencies(all, false);
        for (const TCurrency& c : all)
            if (c.GetCode() == code)
                return c.GetId();
        return 0;
    }

    void ShowCurrency(uint64_t id)
    {
        // The cast gives null both for an unknown id and for an entry of another type, and then
        // nothing changes. Otherwise a copy is altered and stored, not the entry the database
        // holds; its strings are loaded before it is stored.
        auto* stored = dynamic_cast<TCurrency*>(db_.FindEntry(id, tblObjects));
        if (!stored)
            return;
        auto copy = std::make_unique<TCurrency>(*stored);
        copy->LoadStrings(db_);
        copy->visible = 1;
        db_.StoreEntry(std::move(copy), CurrentTimestamp());
    }

    uint64_t AddGroup(const std::u16string& name, int32_t icon)
    {
        // The group takes its currency from main_, so Lists has to look that up first.
        auto group = std::make_unique<TAccGroup>();
        group->name = name;
        group->icon = icon;
        group->currencyId = main_;
        return db_.AddEntry(std::move(group), 0, CurrentTimestamp());
    }

    uint64_t AddAccount(const std::u16string& name, uint64_t currency, double initial, int32_t icon, uint64_t group)
    {
        // A group of 0 means that the account belongs to none; the currency is a parameter because
        // the euro account differs from the rest.
        auto account = std::make_unique<TAccount>();
        account->name = name;
        account->currencyId = currency;
        account->initialBalance = initial;
        account->icon = icon;
        account->groupId = group;
        return db_.AddEntry(std::move(account), 0, CurrentTimestamp());
    }

    uint64_t RenameFirstAccount(const std::u16string& name, double initial, int32_t icon, uint64_t group)
    {
        std::vector<TAccount> accounts;
        db_.GetAccounts(accounts, true);
        if (accounts.empty())
            return AddAccount(name, main_, initial, icon, group);
        // Works on a copy of the existing account and passes it to StoreEntry instead of AddEntry,
        // so the new database does not end up with a spare account beside the checking one. With
        // no account to reuse, the early return above adds one.
        auto account = std::make_unique<TAccount>(accounts.front());
        account->name = name;
        account->currencyId = main_;
        account->initialBalance = initial;
        account->icon = icon;
        account->groupId = group;
        return db_.StoreEntry(std::move(account), CurrentTimestamp());
    }

    uint64_t AddCategory(uint64_t parent, const std::u16string& name, int32_t icon)
    {
        // Categories, family members, payees, projects and tags are all written as this one type;
        // the parent id alone decides which list an entry lands in. A wrong parent therefore
        // raises no error, it just files the entry elsewhere.
        auto category = std::make_unique<TCategory>();
        category->parentId = parent;
        category->name = name;
        category->icon = icon;
        return db_.AddEntry(std::move(category), 0, CurrentTimestamp());
    }

    void Expense(ADate day, uint64_t account, double value, uint64_t category, uint64_t payee, uint64_t member,
                 const std::u16string& description, uint64_t tag = 0, uint64_t project = 0,
                 uint8_t status = TTransaction::kCleared, double quantity = 1.0)
    {
        TTransaction t;
        t.date = day;
        // Filling the source side alone makes the entry an expense. The amount is passed as a
        // positive number; the direction comes from the field, not from a sign.
        t.fromAccountId = account;
        t.amountOut = value;
        t.quantity = quantity;
        // The order differs from the parameters: the member comes before the payee here and after
        // it in the signature. All are plain ids, so the compiler would not notice a mix-up.
        t.tagged = {category, member, payee, project};
        t.description = description;
        t.status = status;
        // 0 stands for no tag and must not reach the list as if it were an id.
        if (tag != 0)
            t.tags.push_back(tag);
        db_.AddTransaction(t);
    }

    void Income(ADate day, uint64_t account, double value, uint64_t category, uint64_t payee, uint64_t member,
                const std::u16string& description)
    {
        TTransaction t;
        t.date = day;
        // The mirror image of Expense: the receiving side is filled and the project is fixed at 0.
        // Status and quantity keep the defaults of TTransaction.
        t.toAccountId = account;
        t.amountIn = value;
        t.tagged = {category, member, payee, 0};
        t.description = description;
        db_.AddTransaction(t);
    }

    void Transfer(ADate day, uint64_t from, uint64_t to, double out, double in, const std::u16string& description,
                  uint64_t loan = 0)
    {
        TTransaction t;
        t.date = day;
        // Filling both sides makes the entry a transfer. The caller works out both amounts, equal
        // within one currency and different across two; nothing is converted here.
        t.fromAccountId = from;
        t.toAccountId = to;
        t.amountOut = out;
        t.amountIn = in;
        t.loanId = loan;
        t.description = description;
        db_.AddTransaction(t);
    }

    // A loan that agrees with its terms (its amount to pay is what they come to), with its payout -
    // the money moving into the account for a loan taken, out of it for one given - linked both ways.
    uint64_t Loan(const std::u16string& name, bool borrowed, uint64_t account, uint64_t currency, double amount,
                  const TLoanTerms& terms, ADate day, uint64_t category, uint64_t payee)
    {
        TLoan loan;
        loan.name = name;
        loan.borrowed = borrowed ? 1 : 0;
        loan.accountId = account;
        loan.currencyId = currency;
        loan.amount = amount;
        loan.interestRate = terms.RatePercent;
        loan.interestOnce = terms.Once ? 1 : 0;
        loan.months = terms.Months;
        loan.annuity = terms.Annuity ? 1 : 0;
        // The callers leave the amount in the terms at 0, so the real one is put into a copy
        // before the amount to pay is computed from it. The result is rounded to two decimals,
        // which is what the instalments later add up to.
        TLoanTerms withAmount = terms;
        withAmount.Amount = amount;
        loan.amountToPay = RoundedAmount(AmountToPay(withAmount), 2);
        loan.date = day;
        // The month passed on can exceed 12: a loan of 36 months from October gives 46, which
        // Encode has to carry over into later years.
        loan.repaymentDate = ADate::Encode(ADate::Year(day), ADate::Month(day) + terms.Months, ADate::Day(day));
        loan.tagged.categoryId = category;
        loan.tagged.payeeId = payee;
        // The two entries refer to each other, so this takes three steps: the loan is added to get
        // its id, the payout is added with that id, and the loan is stored again with the id of
        // the payout.
        const uint64_t id = db_.AddLoan(loan);
        // Each conditional below selects the field to assign, so one side is filled and the other
        // keeps its default. For the Spanish flat, which is borrowed, 5000 goes into the receiving
        // side of the euro account.
        TTransaction payout;
        payout.date = day;
        (borrowed ? payout.toAccountId : payout.fromAccountId) = account;
        (borrowed ? payout.amountIn : payout.amountOut) = amount;
        payout.currencyId = currency;
        payout.currencyAmount = amount;
        payout.loanId = id;
        payout.tagged.payeeId = payee;
        payout.description = T(u"Loan", u"Кредит") + u": " + name;
        // The entry was added just above, so the cast is made without a check. As in ShowCurrency,
        // the change is made on a copy whose strings are loaded before it is stored.
        auto linked = std::make_unique<TLoan>(*static_cast<const TLoan*>(db_.FindEntry(id, tblObjects)));
        linked->LoadStrings(db_);
        linked->linkedTransactionId = db_.AddTransaction(payout);
        db_.StoreEntry(std::move(linked), CurrentTimestamp());
        return id;
    }

    // The monthly instalments of a loan's amount to pay, in cents, adding up to it exactly.
    std::vector<double> Instalments(uint64_t loanId) const
    {
        // Reads the stored loan rather than the caller's figures, so the instalments follow the
        // rounded amount to pay. The id must belong to a loan, since neither the lookup nor the
        // type is checked.
        const auto* loan = static_cast<const TLoan*>(db_.FindEntry(loanId, tblObjects));
        const TLoanTerms terms{loan->amount, loan->interestRate, loan->interestOnce != 0, loan->months,
                               loan->annuity != 0};
        return LoanInstalments(terms, loan->amountToPay, LoanInstalmentCount(*loan), 2);
    }

    // A repayment, counted in the loan's currency: out of the account for a loan taken, into it for
    // one given.
    void Repayment(ADate day, uint64_t loanId, double value, uint64_t account, const std::u16string& description)
    {
        // The money flows opposite to the payout in Loan: a borrowed loan is repaid out of the
        // account, a given one into it. The id must be one returned by Loan, because the result is
        // used without a check.
        const auto* loan = static_cast<const TLoan*>(db_.FindEntry(loanId, tblObjects));
        TTransaction t;
        t.date = day;
        (loan->borrowed != 0 ? t.fromAccountId : t.toAccountId) = account;
        (loan->borrowed != 0 ? t.amountOut : t.amountIn) = value;
        t.currencyId = loan->currencyId;
        // The same value is used for the account and for the loan, so the account has to be in the
        // loan's currency. That holds for the callers: the flat is repaid from the euro account,
        // the others from accounts in the main currency.
        t.currencyAmount = value;
        t.loanId = loanId;
        // loanPayments_ is an expense category, so money coming back from a loan given is left
        // without one.
        if (loan->borrowed != 0) t.tagged.categoryId = loanPayments_;
        // The payee is taken over from the loan: Sam for the tools, and none for the loans made
        // with a payee of 0.
        t.tagged.payeeId = loan->tagged.payeeId;
        t.description = description;
        db_.AddTransaction(t);
    }

    void SplitShop(ADate day, double food, double household, double clothes)
    {
        TSplit split;
        split.date = day;
        split.accountId = card_;
        split.description = T(u"Hypermarket", u"Гипермаркет");
        // Each pair becomes one line of the split with its own category. Draws of 80, 25 and 40
        // give three lines that come to 145; the date and the description are set on the split
        // alone.
        const std::pair<uint64_t, double> lines[] = {{groceries_, food}, {household_, household}, {clothing_, clothes}};
        for (const auto& [category, value] : lines) {
            TTransaction part;
            part.fromAccountId = card_;
            part.amountOut = value;
            part.tagged.categoryId = category;
            part.tagged.payeeId = grocer_;
            split.lines.push_back(part);
        }
        db_.StoreSplit(split);
    }

    void Scheduled(ADate start, uint64_t to, uint64_t from, double value, uint64_t category, uint64_t payee,
                   const std::u16string& description)
    {
        TScheduledTransaction s;
        s.schedule.kind = ScheduleRecord::kMonthly;
        s.schedule.start = start;
        // The day of the month to repeat on is taken from the start date, so a start on the 3rd
        // repeats on the 3rd. No end is set, unlike the car loan plan.
        s.schedule.stepOrDay = static_cast<uint16_t>(ADate::Day(start));
        s.date = start;
        s.toAccountId = to;
        s.fromAccountId = from;
        // The amount goes to whichever side has an account and the other side stays 0. With both
        // accounts given, the same value would be used for both, which suits a single currency.
        s.amountIn = to != 0 ? value : 0;
        s.amountOut = from != 0 ? value : 0;
        s.tagged.categoryId = category;
        s.tagged.payeeId = payee;
        s.description = description;
        db_.AddScheduledTransaction(s);
    }

    // An expense budget counting the categories (with the ones below them).
    void Budget(const std::u16string& name, uint32_t interval, double amount, uint64_t category,
                std::initializer_list<uint64_t> counted)
    {
        TBudget budget;
        budget.name = name;
        budget.currencyId = main_;
        budget.amount = amount;
        budget.interval = interval;
        budget.tagged.categoryId = category;
        // Adds one filter per category, each with the include mode, so the budget for food counts
        // three categories and the one for fuel just one.
        for (uint64_t id : counted) {
            TBudgetFilter filter;
            filter.itemId = id;
            filter.itemKind = TBudgetFilter::kCategory;
            filter.mode = TBudgetFilter::kInclude;
            budget.filters.push_back(filter);
        }
        db_.AddBudget(budget);
    }

    void Event(ADate day, const std::u16string& name, bool task, uint8_t priority,
               uint8_t status = TEvent::kInProgress)
    {
        TEvent e;
        e.date = day;
        // Both dates are the same, so the event covers a single day.
        e.secondDate = day;
        e.name = name;
        e.task = task ? 1 : 0;
        e.priority = priority;
        e.status = status;
        db_.AddEvent(e);
    }

    TDataBase& db_;
    bool ru_;
    // The ids below start at 0, which the helpers also use for "none". A field that Lists has not
    // filled therefore leaves an entry without that account, category or payee instead of causing
    // an error.
    bool samples_ = true;
    uint64_t main_ = 0, euro_ = 0;
    uint64_t bank_ = 0, checking_ = 0, savings_ = 0, card_ = 0, cash_ = 0, euroAccount_ = 0;
    uint64_t salary_ = 0, bonus_ = 0, interest_ = 0, rent_ = 0, power_ = 0, water_ = 0, internet_ = 0;
    uint64_t furniture_ = 0, household_ = 0, groceries_ = 0, restaurants_ = 0, coffee_ = 0, fuel_ = 0;
    uint64_t transit_ = 0, carService_ = 0, pharmacy_ = 0, doctor_ = 0, dentist_ = 0, school_ = 0, toys_ = 0;
    uint64_t cinema_ = 0, travel_ = 0, sports_ = 0, clothing_ = 0, gifts_ = 0, loanPayments_ = 0;
    uint64_t father_ = 0, mother_ = 0, daughter_ = 0, son_ = 0;
    uint64_t everydayBudgets_ = 0, carBudgets_ = 0, goalBudgets_ = 0;
    uint64_t employer_ = 0, landlord_ = 0, grocer_ = 0, cafe_ = 0, powerCompany_ = 0, telecom_ = 0;
    uint64_t fuelStation_ = 0, pharmacyShop_ = 0, summerTrip_ = 0, kitchen_ = 0;
    uint64_t sam_ = 0, banks_ = 0, shops_ = 0, friends_ = 0;
    uint64_t taxTag_ = 0, onlineTag_ = 0, sharedTag_ = 0;
};

int Write(const std::u16string& path, TLanguage language, const ADate* today)
{
    TDataBase db;
    // Creating the file does not open it, so opening is a second step, tried only when the first
    // returned 0. The first nonzero status goes straight back to the caller, before any list is
    // written.
    int status = db.CreateDataBase(path);
    if (status == 0)
        status = db.OpenDataBase(path);
    if (status != 0)
        return status;
    db.LoginUser(0);
    TDemoWriter writer(db, language);
    // The date pointer decides twice: whether Lists adds the samples, and whether Year runs.
    // Keeping both on the same pointer ensures that Year finds the ids it needs.
    writer.Lists(today != nullptr);
    if (today)
        writer.Year(*today);
    // The status of the save is kept across the closing of the database and returned, so a caller
    // sees 0 just when creating, opening and saving all returned 0.
    status = writer.Save();
    db.CloseDataBase(true);
    return status;
}

} // namespace

int WriteDemoDatabase(const std::u16string& path, TLanguage language, vemar::ADate today)
{
    // The address of the parameter is enough, as Write uses the date only while this call runs.
    return Write(path, language, &today);
}

int WriteTemplateDatabase(const std::u16string& path, TLanguage language)
{
    // A null date gives the same accounts and categories with zero balances and no entries.
    return Write(path, language, nullptr);
}

} // namespace demo
