#include "tests/store/DataBaseFixture.h"
#include "tests/store/file/FaultFileEnv.h"
#include "tests/store/file/ZeroBomb.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "model/Account.h"
#include "model/Currency.h"
#include "model/ScheduledTransaction.h"
#include "model/StringEntry.h"
#include "store/file/SafeWrite.h"
#include "store/users/PasswordHash.h"

using namespace vemar;
using namespace vemar::test;

namespace {

using DataBaseFile = DataBaseTest;

TEST_F(DataBaseFile, NewFileGoldenBytes)
{
    TDataBase db;
    const auto file = CreateAndOpen(db);
    db.Header().passwordStamp = 0x0102030405060708ull;
    ASSERT_EQ(0, db.SaveDataBase(true));
    const auto bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 1025u);
    const Bytes start{0x00, 0x04, 0x00, 0x00, 0xB8, 0x01, 0x00, 0x00, 'V', 'e', 'm', 'a', 'r', ' ', 'D', 'B', 'E'};
    EXPECT_EQ(start, Bytes(bytes.begin(), bytes.begin() + 17));
    EXPECT_EQ(0x78, bytes[1024]);
    EXPECT_EQ(0x0102030405060708ull, GetU64(&bytes[204])) << "password stamp";
    EXPECT_EQ(10000u, GetU32(&bytes[32 + 16])) << "a created database is marked";
    EXPECT_EQ(db.Header().databaseId, GetU64(&bytes[32]));
}

TEST_F(DataBaseFile, ANewDatabaseHasTheDefaultContents)
{
    TDataBase db;
    const auto file = dir.File("new.xqd");
    ASSERT_EQ(0, db.CreateDataBase(U(file)));
    EXPECT_FALSE(db.IsOpen()) << "the caller opens the new file";
    ASSERT_EQ(0, db.OpenDataBase(U(file)));

    std::vector<TBaseEntry*> currencies;
    db.GetEntries(etCurrency, tblObjects, currencies);
    ASSERT_EQ(186u, currencies.size());
    int visible = 0;
    for (auto* e : currencies) visible += static_cast<TCurrency*>(e)->visible;
    EXPECT_EQ(3, visible);
    TCurrency usd(*static_cast<TCurrency*>(db.FindEntry(100000, tblObjects)));
    usd.LoadStrings(db);
    EXPECT_EQ(u"USD", usd.GetCode());
    EXPECT_EQ(1, usd.builtIn);

    std::vector<TBaseEntry*> accounts;
    db.GetEntries(etAccount, tblObjects, accounts);
    ASSERT_EQ(1u, accounts.size());
    EXPECT_EQ(u"Main", db.GetAccountName(accounts[0]->GetId()));
    EXPECT_EQ(100000u, static_cast<TAccount*>(accounts[0])->currencyId);
    EXPECT_EQ(accounts[0]->GetId(), db.Header().viewState.lastAccountId);
    EXPECT_EQ(100000u, db.Header().viewState.mainCurrencyId);
    EXPECT_EQ(ADate::Encode(2026, 2, 1), db.Header().viewState.periodStart);
    EXPECT_EQ(ADate::Encode(2026, 2, 31), db.Header().viewState.periodEnd);

    EXPECT_EQ(u"Custom field #1", db.GetFixedString(0));
    EXPECT_EQ(u"Custom field #3", db.GetFixedString(2));
    EXPECT_EQ(u"", db.GetFixedString(3));
    EXPECT_EQ(0, db.Header().passwordLength);
    EXPECT_NE(0u, db.Header().databaseId);
    EXPECT_TRUE(db.Tombstones().empty());
    EXPECT_EQ(0u, db.GetUndoKind()) << "opening leaves nothing to undo";
}

TEST_F(DataBaseFile, SavedEntriesComeBackWhenOpened)
{
    TDataBase db;
    const auto file = CreateAndOpen(db);
    const auto bread = AddSpending(db, 2.5, u"Bread");
    const auto milk = AddSpending(db, 1.2, u"Milk");
    db.BeginUndoStep(ukDelete);
    ASSERT_TRUE(db.DeleteEntry(tblTransactions, milk));
    const auto before = EntryStream(db);
    ASSERT_EQ(0, db.CloseDataBase(false));
    EXPECT_FALSE(db.IsOpen());

    ASSERT_EQ(0, db.OpenDataBase(U(file)));
    EXPECT_EQ(u"Bread", DescriptionOf(db, bread));
    EXPECT_EQ(u"", DescriptionOf(db, milk));
    EXPECT_EQ(1u, db.Tombstones().count(milk)) << "the deletion travels as a tombstone";
    EXPECT_EQ(before, EntryStream(db));
    // Saving twice without changes writes the same entries.
    ASSERT_EQ(0, db.SaveDataBase(false));
    EXPECT_EQ(before, EntryStream(db));
}

// Entries of equal texts share their memory; each still comes back, is written and changes as its own.
TEST_F(DataBaseFile, EqualTextsOfManyEntriesStayTheTextsOfEach)
{
    TDataBase db;
    const auto file = CreateAndOpen(db);
    const std::u16string longComment(300, u'r');
    const auto descriptionOf = [](size_t i) -> std::u16string {
        if (i == 7) return u"Bakery, the only one";
        return i % 2 ? u"Bakery" : u"Supermarket";
    };
    std::vector<uint64_t> ids;
    for (size_t i = 0; i < 60; ++i) {
        TTransaction t;
        t.fromAccountId = db.Header().viewState.lastAccountId;
        t.amountOut = 1.25 * static_cast<double>(i);
        t.date = ADate::Encode(2026, 1, 1 + static_cast<int>(i % 28));
        t.status = i % 5 ? TTransaction::kCleared : TTransaction::kUncleared;
        t.description = descriptionOf(i);
        t.comment = i % 3 ? longComment : u"Receipt " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
        db.BeginUndoStep(ukAdd);
        ids.push_back(db.AddTransaction(t));
    }
    ASSERT_EQ(0, db.SaveDataBase(true));
    const Bytes before = EntryStream(db);
    std::vector<TAccount> balances;
    db.GetAccountsWithBalances(balances, true, true, ADate::Encode(2026, 2, 15));
    ASSERT_EQ(0, db.CloseDataBase(false));

    TDataBase reopened;
    ASSERT_EQ(0, reopened.OpenDataBase(U(file)));
    EXPECT_EQ(before, EntryStream(reopened)) << "written back byte for byte";
    std::vector<TAccount> balancesAfter;
    reopened.GetAccountsWithBalances(balancesAfter, true, true, ADate::Encode(2026, 2, 15));
    ASSERT_EQ(balances.size(), balancesAfter.size());
    for (size_t i = 0; i < balances.size(); ++i) EXPECT_EQ(balances[i].balances, balancesAfter[i].balances);

    // One transaction's shared description and comment change; every other one keeps its texts.
    auto changed = std::make_unique<TTransaction>(
        static_cast<const TTransactionRecord&>(*reopened.FindEntry(ids[2], tblTransactions)));
    changed->LoadStrings(reopened);
    changed->description = u"Supermarket, changed";
    changed->comment = longComment.substr(0, 10);
    reopened.BeginUndoStep(ukEdit);
    ASSERT_NE(0u, reopened.StoreEntry(std::move(changed), CurrentTimestamp()));
    ASSERT_EQ(0, reopened.SaveDataBase(false));
    const Bytes saved = EntryStream(reopened);
    ASSERT_EQ(0, reopened.CloseDataBase(false));
    ASSERT_EQ(0, reopened.OpenDataBase(U(file)));
    EXPECT_EQ(saved, EntryStream(reopened));
    for (size_t i = 0; i < ids.size(); ++i) {
        TTransaction t(static_cast<const TTransactionRecord&>(*reopened.FindEntry(ids[i], tblTransactions)));
        t.LoadStrings(reopened);
        EXPECT_EQ(i == 2 ? u"Supermarket, changed" : descriptionOf(i), t.description) << i;
        const std::u16string comment =
            i % 3 ? longComment : u"Receipt " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
        EXPECT_EQ(i == 2 ? longComment.substr(0, 10) : comment, t.comment) << i;
    }
}

TEST_F(DataBaseFile, SavingMergesWhatAnotherCopyWrote)
{
    TDataBase a, b;
    const auto file = CreateAndOpen(a);
    const auto shared = AddSpending(a, 5, u"Shared");
    ASSERT_EQ(0, a.SaveDataBase(false));
    ASSERT_EQ(0, b.OpenDataBase(U(file)));

    clock.Advance(10000);
    const auto fromA = AddSpending(a, 1, u"From A");
    a.BeginUndoStep(ukDelete);
    ASSERT_TRUE(a.DeleteEntry(tblTransactions, shared));
    ASSERT_EQ(0, a.SaveDataBase(false));

    clock.Advance(10000);
    const auto fromB = AddSpending(b, 2, u"From B");
    ASSERT_EQ(0, b.SaveDataBase(false));
    EXPECT_EQ(u"From A", DescriptionOf(b, fromA)) << "the merge took A's entry in";
    EXPECT_EQ(u"", DescriptionOf(b, shared)) << "and A's deletion";

    TDataBase check;
    ASSERT_EQ(0, check.OpenDataBase(U(file)));
    EXPECT_EQ(u"From A", DescriptionOf(check, fromA));
    EXPECT_EQ(u"From B", DescriptionOf(check, fromB));
    EXPECT_EQ(u"", DescriptionOf(check, shared));
}

TEST_F(DataBaseFile, HeaderFieldsMergeByTheirOwnStamps)
{
    TDataBase a, b;
    const auto file = CreateAndOpen(a);
    ASSERT_EQ(0, b.OpenDataBase(U(file)));
    clock.Advance(10000);
    a.SetFirstDayOfWeek(6);
    a.SetFixedString(1, u"Receipt no.");
    ASSERT_EQ(0, a.SaveDataBase(false));
    // b changed the password block later, with nothing else.
    clock.Advance(10000);
    b.Header().passwordLength = 2;
    b.Header().password[0] = u'p';
    b.Header().password[1] = u'w';
    b.Header().passwordStamp = CurrentTimestamp();
    ASSERT_EQ(0, b.SaveDataBase(false));
    EXPECT_EQ(6, b.Header().firstDayOfWeek);
    EXPECT_EQ(u"Receipt no.", b.GetFixedString(1));
    EXPECT_EQ(2, b.Header().passwordLength);
    EXPECT_EQ(u"Custom field #1", b.GetFixedString(0));
}

// A merge that takes another copy's main currency and first day of the week (its properties are
// newer) brings the open view along, unless the view chose another currency here since it was last
// taken or saved: else the next save writes the view's older choice back with a newer stamp, and one
// copy undoes the other's choice. A first day of the week chosen here and not saved yet stays too,
// even where the other copy's choice came later, and the next save carries it to the other copy;
// one stamp covers both values, yet the other copy's value of the one not chosen here comes in. A
// logged-in user's own currency comes with their entry, from a copy's file or a change file alike,
// also where it is not the Administrator's (the view took it at the login).
TEST_F(DataBaseFile, TheViewFollowsTheMainCurrencyAMergeTakesIn)
{
    const uint64_t usd = 100000, eur = 100001, gbp = 100002, chf = 100003;
    const int iterations = password::DefaultIterations();
    password::SetDefaultIterations(20);
    const struct {
        const char* what;
        bool user;          // both copies logged in as the same user, not the Administrator
        bool changedHere;   // this copy chose GBP before the merge
        int road;           // 0 a copy's file merged, 1 the merge before a save, 2 a change file
        int dayHere = 0; // this copy chose Friday: 1 before the other copy's choices, 2 after them
        bool ownCurrency = false; // the user's main currency is CHF, not the Administrator's
    } cases[] = {
        {"another copy's file", false, false, 0},
        {"the merge before a save", false, false, 1},
        {"chosen here since", false, true, 0},
        {"chosen here since, merged before a save", false, true, 1},
        {"a user's own, from another copy's file", true, false, 0},
        {"a user's own, from a change file", true, false, 2},
        {"a user's own, chosen here since", true, true, 2},
        {"a day chosen here, not saved", false, false, 0, 1},
        {"a day chosen here, not saved, merged before a save", false, false, 1, 1},
        {"a day and a currency chosen here", false, true, 0, 1},
        {"a day chosen here after the other copy's choices", false, false, 0, 2},
        {"a day chosen here after the other copy's choices, merged before a save", false, false, 1, 2},
        {"a user's own, not the Administrator's, from another copy's file", true, false, 0, 0, true},
        {"a user's own, not the Administrator's, from a change file", true, false, 2, 0, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDataBase here, there;
        const auto file = CreateAndOpen(here, "view" + std::to_string(++n) + ".xqd");
        uint64_t user = 0;
        if (c.user) {
            ASSERT_EQ(TPasswordStatus::Done, here.SetDataBasePassword(u"admin", u""));
            TUser added;
            added.name = u"Sam";
            const std::u16string pw = u"pw";
            TPasswordStatus status;
            user = here.SaveUser(added, true, &pw, status);
            ASSERT_NE(0u, user);
            if (c.ownCurrency) {
                TUser own;
                ASSERT_TRUE(here.LoadUser(user, own));
                own.view.mainCurrencyId = chf;
                ASSERT_EQ(user, here.SaveUser(own, false, nullptr, status));
            }
        }
        ASSERT_EQ(0, here.SaveDataBase(false));
        ASSERT_TRUE(here.LoginUser(user));
        ASSERT_EQ(c.ownCurrency ? chf : usd, here.GetViewState().mainCurrencyId);
        const auto otherFile = dir.File("there" + std::to_string(n) + ".xqd");
        ASSERT_EQ(0, here.SaveDataBaseCopy(U(otherFile)));
        ASSERT_EQ(0, there.OpenDataBase(U(c.road == 1 ? file : otherFile)));
        ASSERT_TRUE(there.LoginUser(user));
        if (c.dayHere == 1) here.SetFirstDayOfWeek(4);

        clock.Advance(10000);
        there.GetViewState().mainCurrencyId = eur;
        if (!c.user) there.SetFirstDayOfWeek(6);
        ASSERT_EQ(0, there.SaveDataBase(false));
        const auto part = dir.File("part" + std::to_string(n));
        if (c.road == 2) {
            ASSERT_EQ(0, there.WritePartFile(U(part)));
        }
        const auto theirs = there.HeaderStamps();

        clock.Advance(10000);
        if (c.changedHere) here.GetViewState().mainCurrencyId = gbp;
        if (c.dayHere == 2) here.SetFirstDayOfWeek(4);
        if (c.road == 0) {
            ASSERT_EQ(0, here.MergeDataBaseFile(U(otherFile)));
        }
        if (c.road == 2) {
            ASSERT_EQ(0, here.ReadPartFile(U(part)));
        }
        ASSERT_EQ(0, here.SaveDataBase(false));
        const uint64_t chosen = c.changedHere ? gbp : eur;
        const int day = c.dayHere ? 4 : 6;
        EXPECT_EQ(chosen, here.GetViewState().mainCurrencyId);
        if (!c.user) {
            EXPECT_EQ(chosen, here.Header().viewState.mainCurrencyId);
            EXPECT_EQ(day, here.FirstDayOfWeek());
            if (c.changedHere || c.dayHere) {
                EXPECT_GT(here.HeaderStamps().properties, theirs.properties);
            } else {
                EXPECT_EQ(theirs.properties, here.HeaderStamps().properties) << "saved as a change of its own";
            }
        } else {
            TUser stored;
            ASSERT_TRUE(here.LoadUser(user, stored));
            EXPECT_EQ(chosen, stored.view.mainCurrencyId);
            EXPECT_EQ(usd, here.Header().viewState.mainCurrencyId) << "the Administrator's stays";
        }
        // The other copy takes this one's file in and keeps its own choice unless this one chose since.
        ASSERT_EQ(0, there.MergeDataBaseFile(U(file)));
        EXPECT_EQ(chosen, there.GetViewState().mainCurrencyId);
        if (!c.user) {
            EXPECT_EQ(day, there.FirstDayOfWeek());
        }
    }
    password::SetDefaultIterations(iterations);
}

TEST_F(DataBaseFile, AFileOfAnotherDatabaseOrNoDatabaseIsNotSavedOver)
{
    TDataBase db, other;
    const auto file = CreateAndOpen(db);
    const auto otherFile = CreateAndOpen(other, "other.xqd");
    other.CloseDataBase(true);
    struct Case {
        const char* name;
        Bytes onDisk;
        int8_t status;
    };
    const Case cases[] = {
        {"another database", ReadBytes(otherFile), 3},
        {"an empty file", {}, -1},
        {"a text file", Bytes(3000, 'x'), -1},
        {"format 300", CraftFile(300, db.Header(), {}), 1},
        {"format 441", CraftFile(441, db.Header(), {}), -6},
        {"format 200", CraftFile(200, db.Header(), {}), -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(file, c.onDisk);
        AddSpending(db, 1, u"Unsaved");
        EXPECT_EQ(c.status, db.SaveDataBase(false));
        EXPECT_EQ(c.onDisk, ReadBytes(file)) << "nothing written";
        EXPECT_TRUE(db.IsOpen());
        EXPECT_EQ(c.status, db.CloseDataBase(false)) << "a failed save keeps the database open";
        EXPECT_TRUE(db.IsOpen());
    }
    EXPECT_EQ(0, db.SaveDataBase(true)) << "forced, it writes over whatever is there";
    TDataBase check;
    EXPECT_EQ(0, check.OpenDataBase(U(file)));
    EXPECT_EQ(db.Header().databaseId, check.Header().databaseId);
}

TEST_F(DataBaseFile, OpeningReportsEveryStatus)
{
    TDataBase db;
    FileHeaderRecord record = FileHeaderRecord::Default();
    record.databaseId = 77;
    struct Case {
        const char* name;
        Bytes file;
        int8_t status;
    };
    const Case cases[] = {
        {"format 440", CraftFile(440, record, {}), 0},
        {"format 300", CraftFile(300, record, {}), -3},
        {"format 279", CraftFile(279, record, {}), -5},
        {"format 441", CraftFile(441, record, {}), -6},
        {"no signature", Bytes(2000, 0), -1},
        {"too short", Bytes(10, 'V'), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.File("f.xqd"), c.file);
        EXPECT_EQ(c.status, db.OpenDataBase(U(dir.File("f.xqd"))));
        EXPECT_EQ(c.status >= 0, db.IsOpen());
        db.CloseDataBase(true);
    }
    EXPECT_EQ(-2, db.OpenDataBase(U(dir.File("missing.xqd"))));
    EXPECT_EQ(-2, db.OpenDataBase(U(dir.Path()))) << "a folder";
    EXPECT_FALSE(db.IsOpen());
}

// A small file whose schedule has run daily since 1900 and was never processed: opening enters a
// bounded part of the backlog and says that it held the rest back; the next passes go on from there.
TEST_F(DataBaseFile, OpeningSaysWhenDueOccurrencesWereHeldBack)
{
    TVemarDB scratch;
    auto account = std::make_unique<TAccount>();
    const uint64_t cash = scratch.AddEntry(std::move(account), 0, 1);
    auto rent = std::make_unique<TScheduledTransaction>();
    rent->schedule.kind = ScheduleRecord::kEveryNDays;
    rent->schedule.stepOrDay = 1;
    rent->schedule.start = ADate::Encode(1900, 0, 1);
    rent->fromAccountId = cash;
    rent->amountOut = 1;
    rent->description = u"Every day since 1900";
    const uint64_t id = scratch.AddEntry(std::move(rent), 0, 1);
    FileHeaderRecord record = FileHeaderRecord::Default();
    record.databaseId = 77;
    const auto file = dir.File("backlog.xqd");
    WriteBytes(file, CraftFile(440, record, EntryStream(scratch)));

    TDataBase db;
    ASSERT_EQ(dbOccurrencesHeldBack, db.OpenDataBase(U(file)));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_TRUE(db.OccurrencesHeldBack());
    EXPECT_EQ(kMostDueOccurrencesPerSchedule, db.GetTable(tblTransactions).size());
    const auto& schedule = static_cast<const TScheduledTransaction&>(*db.FindEntry(id, tblObjects));
    EXPECT_EQ(ADate::Encode(1900, 0, 1) + static_cast<int32_t>(kMostDueOccurrencesPerSchedule), schedule.schedule.start);
    ASSERT_EQ(0, db.SaveDataBase(false)) << "a save makes the next pass";
    EXPECT_EQ(2 * kMostDueOccurrencesPerSchedule, db.GetTable(tblTransactions).size());
    db.CloseDataBase(true);

    // Nothing held back: 0.
    rent = std::make_unique<TScheduledTransaction>(static_cast<const TScheduledTransaction&>(*scratch.FindEntry(id, tblObjects)));
    rent->schedule.start = ADate::Today() - 5;
    scratch.StoreEntry(std::move(rent), 2);
    WriteBytes(file, CraftFile(440, record, EntryStream(scratch)));
    ASSERT_EQ(0, db.OpenDataBase(U(file)));
    EXPECT_FALSE(db.OccurrencesHeldBack());
    EXPECT_EQ(6u, db.GetTable(tblTransactions).size());
}

// Damaged and crafted files: each is refused with -1 and leaves nothing loaded; the same file on
// disk makes a save fail without writing, and leaves the store as it was.
TEST_F(DataBaseFile, DamagedOrCraftedFilesAreRefusedWhole)
{
    TDataBase source;
    const auto file = CreateAndOpen(source);
    AddSpending(source, 3, u"Coffee");
    ASSERT_EQ(0, source.SaveDataBase(false));
    const FileHeaderRecord record = source.Header();
    const Bytes good = ReadBytes(file);
    const Bytes stream = EntryStream(source);

    auto cut = [](Bytes b, size_t n) { b.resize(b.size() - n); return b; };
    auto flip = [](Bytes b, size_t at) { b[at] ^= 0x40; return b; };
    auto with = [&](const Bytes& extra) {
        Bytes s = stream;
        s.insert(s.end(), extra.begin(), extra.end());
        return CraftFile(440, record, s);
    };
    THeader huge{.id = 5, .stamp = 1, .type = etTransaction, .version = 1, .size = 0xFFFFFFFFu};
    THeader badVersion{.id = 6, .stamp = 1, .type = etTransaction, .version = 99, .size = 168};
    THeader shortBlock{.id = 7, .stamp = 1, .type = etTransaction, .version = 1, .size = 8};
    THeader oddText{.id = 8, .stamp = 1, .type = etString, .version = 3, .size = 5};
    THeader longText{.id = 9, .stamp = 1, .type = etString, .version = 0x7FFFFFFF, .size = 0xFFFFFFFE};
    THeader unknown{.id = 10, .stamp = 1, .type = 555, .size = 0x7FFFFFF0};
    Bytes offsetPastEnd = good;
    PutU32(&offsetPastEnd[0], static_cast<uint32_t>(good.size() + 1));
    Bytes offsetInHeader = good;
    PutU32(&offsetInHeader[0], 100);
    const Bytes bomb = ZeroBomb(300); // 300 MB of zeros in 300 KB
    Bytes bombFile(1024 + bomb.size());
    std::copy_n(good.begin(), 1024, bombFile.begin());
    std::copy(bomb.begin(), bomb.end(), bombFile.begin() + 1024);

    struct Case {
        const char* name;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"zlib stream cut short", cut(good, 9)},
        {"zlib stream without its checksum", cut(good, 4)},
        {"wrong checksum", flip(good, good.size() - 1)},
        {"damaged deflate data", flip(good, 1030)},
        {"stream ends inside a record header", with(Bytes(20, 1))},
        {"stream ends inside a block", with(Record(THeader{.id = 4, .stamp = 1, .type = etTransaction, .version = 1, .size = 168}, Bytes(100, 0)))},
        {"size larger than what is left", with(Record(huge))},
        {"record version the class does not read", with(Record(badVersion, Bytes(168, 0)))},
        {"block too short for its class", with(Record(shortBlock, Bytes(8, 0)))},
        {"text size not twice its length", with(Record(oddText, Bytes(5, 0)))},
        {"text length near 2^31", with(Record(longText, Bytes(16, 0)))},
        {"unknown type with a size past the end", with(Record(unknown, Bytes(4, 0)))},
        {"data offset past the end", offsetPastEnd},
        {"data offset inside the header", offsetInHeader},
        {"compression bomb", bombFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDataBase db;
        WriteBytes(file, c.file);
        EXPECT_EQ(-1, db.OpenDataBase(U(file)));
        EXPECT_FALSE(db.IsOpen());
        for (uint32_t t = 0; t < tblCount; ++t) EXPECT_TRUE(db.GetTable(t).empty());

        // The open copy wants to save over the damaged file.
        const auto before = EntryStream(source);
        const auto headerBefore = source.Header();
        EXPECT_EQ(-1, source.SaveDataBase(false));
        EXPECT_EQ(c.file, ReadBytes(file)) << "nothing written";
        EXPECT_EQ(before, EntryStream(source)) << "nothing merged";
        EXPECT_EQ(headerBefore, source.Header());
        EXPECT_EQ(-1, source.MergeDataBaseFile(U(file)));
    }
}

TEST_F(DataBaseFile, UnknownRecordTypesAreSkippedBySize)
{
    TDataBase source;
    const auto file = CreateAndOpen(source);
    const auto coffee = AddSpending(source, 3, u"Coffee");
    Bytes stream = EntryStream(source);
    const Bytes skipped = Record(THeader{.id = 11, .stamp = 1, .type = 0, .size = 12}, Bytes(12, 0xEE));
    const Bytes unknown = Record(THeader{.id = 12, .stamp = 1, .type = 999, .size = 12}, Bytes(12, 0xEE));
    stream.insert(stream.begin(), unknown.begin(), unknown.end());
    stream.insert(stream.begin(), skipped.begin(), skipped.end());
    WriteBytes(file, CraftFile(440, source.Header(), stream));
    TDataBase db;
    ASSERT_EQ(0, db.OpenDataBase(U(file)));
    EXPECT_EQ(u"Coffee", DescriptionOf(db, coffee));
}

// The save fails at, or the program stops at, every write, flush, close and rename: afterwards the
// database file is the complete old or the complete new version, and a failed save says so.
TEST_F(DataBaseFile, EveryFailureOrStopLeavesTheOldOrTheNewFile)
{
    TDataBase setup;
    const auto file = CreateAndOpen(setup);
    const auto kept = AddSpending(setup, 4, u"Kept");
    ASSERT_EQ(0, setup.CloseDataBase(false));
    const Bytes old = ReadBytes(file);

    FaultFileEnv counter;
    int steps = 0;
    {
        TDataBase db;
        db.SetFileEnv(&counter);
        ASSERT_EQ(0, db.OpenDataBase(U(file)));
        AddSpending(db, 5, u"New");
        counter.Reset();
        ASSERT_EQ(0, db.SaveDataBase(false));
        steps = counter.Steps();
        ASSERT_GE(steps, 5);
        db.CloseDataBase(true);
    }
    for (int step = 0; step < steps; ++step) {
        for (const bool stop : {false, true}) {
            SCOPED_TRACE(testing::Message() << (stop ? "stop" : "fail") << " at step " << step << " ("
                                            << counter.Log()[step] << ")");
            WriteBytes(file, old);
            FaultFileEnv env;
            TDataBase db;
            db.SetFileEnv(&env);
            ASSERT_EQ(0, db.OpenDataBase(U(file)));
            const auto fresh = AddSpending(db, 5, u"New");
            if (stop)
                env.StopAt(step);
            else
                env.FailAt(step);
            const int8_t status = db.SaveDataBase(false);

            const Bytes after = ReadBytes(file);
            TDataBase check;
            ASSERT_EQ(0, check.OpenDataBase(U(file))) << "the file is always complete";
            EXPECT_EQ(u"Kept", DescriptionOf(check, kept));
            const bool isNew = DescriptionOf(check, fresh) == u"New";
            EXPECT_TRUE(after == old || isNew);
            if (status == 0) {
                EXPECT_TRUE(isNew);
            }
            if (!stop && counter.Log()[step] != "create") {
                EXPECT_EQ(-2, status);
                EXPECT_TRUE(db.IsOpen());
                if (counter.Log()[step] != "syncfolder") {
                    EXPECT_EQ(old, after);
                }
                env.Reset();
                EXPECT_EQ(0, db.SaveDataBase(false)) << "the next save succeeds";
            }
            db.CloseDataBase(true);
            for (const auto& name : dir.Names()) {
                if (!stop) {
                    EXPECT_TRUE(name == "money.xqd" || name == "money.xqd.lock") << name;
                }
            }
            // A stopped program may leave its temporary file; it never holds the database's name.
            for (const auto& name : dir.Names())
                if (name != "money.xqd" && name != "money.xqd.lock") std::filesystem::remove(dir.File(name));
        }
    }
}

// A disk with room for a given number of bytes: the write that passes it is cut there and fails as a
// full disk fails (the file says NoSpace), or the flush does when `atFlush` is set.
class FullDiskEnv : public FaultFileEnv {
public:
    size_t room = 0;
    bool atFlush = false;

    std::unique_ptr<IWritableFile> CreateExclusive(const std::string& path, std::optional<uint32_t> mode) override
    {
        auto real = FaultFileEnv::CreateExclusive(path, mode);
        if (!real) return nullptr;
        return std::make_unique<FullFile>(*this, std::move(real));
    }

private:
    class FullFile : public IWritableFile {
    public:
        FullFile(FullDiskEnv& disk, std::unique_ptr<IWritableFile> real) : disk_(disk), real_(std::move(real)) {}
        bool Append(const void* data, size_t n) override
        {
            if (disk_.atFlush || n <= disk_.room) {
                disk_.room -= std::min(n, disk_.room);
                return real_->Append(data, n);
            }
            real_->Append(data, disk_.room);
            disk_.room = 0;
            noSpace_ = true;
            return false;
        }
        bool Sync() override
        {
            if (disk_.atFlush) {
                noSpace_ = true;
                return false;
            }
            return real_->Sync();
        }
        bool Close() override { return real_->Close(); }
        bool NoSpace() const override { return noSpace_; }

    private:
        FullDiskEnv& disk_;
        std::unique_ptr<IWritableFile> real_;
        bool noSpace_ = false;
    };
};

// Every write of the database onto a full disk answers that the disk is full (not that the file
// cannot be opened), keeps what was on the disk byte for byte, leaves no half-written file behind
// and keeps the changes for the next try, which succeeds once there is room.
TEST_F(DataBaseFile, AWriteOntoAFullDiskSaysSoAndKeepsTheFile)
{
    const struct {
        const char* what;
        std::function<int8_t(TDataBase&, const std::string& target)> write;
        bool toDatabase; // the target is the database file itself
    } writes[] = {
        {"save", [](TDataBase& db, const std::string&) { return db.SaveDataBase(false); }, true},
        {"save beside the window",
         [](TDataBase& db, const std::string&) {
             const int8_t begun = db.BeginSave({});
             return begun != dbOk ? begun : db.EndSave();
         },
         true},
        {"copy", [](TDataBase& db, const std::string& target) { return db.SaveDataBaseCopy(U(target)); }, false},
        {"change file", [](TDataBase& db, const std::string& target) { return db.WritePartFile(U(target)); }, false},
    };
    for (const bool atFlush : {false, true}) {
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(w.what) + (atFlush ? ", full at the flush" : ", full while writing"));
            TDataBase db;
            const auto file = CreateAndOpen(db);
            const auto lunch = AddSpending(db, 9, u"Lunch");
            ASSERT_EQ(0, db.SaveDataBase(false));
            const auto dinner = AddSpending(db, 25, u"Dinner");
            const Bytes old = ReadBytes(file);
            const std::string target = w.toDatabase ? file : dir.File("other.bin");

            FullDiskEnv disk;
            disk.room = 100;
            disk.atFlush = atFlush;
            db.SetFileEnv(&disk);
            EXPECT_EQ(dbDiskFull, w.write(db, target));
            EXPECT_EQ(old, ReadBytes(file));
            // No file but the database and the lock files of the writes (Save as takes the copy's).
            for (const auto& name : dir.Names())
                EXPECT_TRUE(name == "money.xqd" || name == "money.xqd.lock" ||
                            (std::string(w.what) == "copy" && name == "other.bin.lock"))
                    << name;
            EXPECT_TRUE(db.IsOpen());
            EXPECT_EQ(u"Dinner", DescriptionOf(db, dinner));

            disk.room = std::numeric_limits<size_t>::max();
            disk.atFlush = false;
            EXPECT_EQ(dbOk, w.write(db, target)) << "the next try succeeds";
            if (w.toDatabase) {
                TDataBase check;
                ASSERT_EQ(0, check.OpenDataBase(U(file)));
                EXPECT_EQ(u"Lunch", DescriptionOf(check, lunch));
                EXPECT_EQ(u"Dinner", DescriptionOf(check, dinner));
            }
            db.SetFileEnv(nullptr);
            db.CloseDataBase(true);
            for (const auto& name : dir.Names())
                std::filesystem::remove(dir.File(name));
        }
    }
}

// A file system where nothing can be made: the lock file, when `atLock`, or else the new file fails
// as the real seam reports `fault` of its errno.
class RefusingEnv : public FaultFileEnv {
public:
    FileFault fault = FileFault::none;
    bool atLock = false;

    std::unique_ptr<IWritableFile> CreateExclusive(const std::string& path, std::optional<uint32_t> mode) override
    {
        if (fault != FileFault::none) return nullptr;
        return FaultFileEnv::CreateExclusive(path, mode);
    }
    std::unique_ptr<IFileLock> Lock(const std::string& path, int timeoutMs, LockRefusal* why) override
    {
        if (fault != FileFault::none && atLock) {
            if (why) *why = LockRefusal::failed;
            return nullptr;
        }
        return FaultFileEnv::Lock(path, timeoutMs, why);
    }
    FileFault LastFault() override { return fault; }
};

// Every write of the database says why nothing could be made beside it, whether the lock or the
// new file failed: a read-only disk, a folder the user may not write in, a folder that is gone, a
// full disk are told apart; the file stays as it was and the changes stay for the next try.
TEST_F(DataBaseFile, AWriteThatCannotMakeItsFileSaysWhy)
{
    const struct {
        FileFault fault;
        int8_t status;
    } faults[] = {
        {FileFault::readOnly, dbReadOnlyDisk},       {FileFault::denied, dbWriteDenied},
        {FileFault::folderMissing, dbFolderMissing}, {FileFault::noSpace, dbDiskFull},
        {FileFault::other, dbFileError},
    };
    const struct {
        const char* what;
        std::function<int8_t(TDataBase&)> write;
    } writes[] = {
        {"save", [](TDataBase& db) { return db.SaveDataBase(false); }},
        {"save beside the window",
         [](TDataBase& db) {
             const int8_t begun = db.BeginSave({});
             return begun != dbOk ? begun : db.EndSave();
         }},
        {"close", [](TDataBase& db) { return db.CloseDataBase(false); }},
        {"copy", [this](TDataBase& db) { return db.SaveDataBaseCopy(U(dir.File("copy.xqd"))); }},
    };
    TDataBase db;
    const auto file = CreateAndOpen(db);
    RefusingEnv disk;
    db.SetFileEnv(&disk);
    for (const auto& f : faults) {
        for (const bool atLock : {true, false}) {
            for (const auto& w : writes) {
                SCOPED_TRACE(std::string(w.what) + (atLock ? ", at the lock " : ", at the new file ") +
                             std::to_string(f.status));
                const auto spent = AddSpending(db, 5, u"Kept");
                const Bytes old = ReadBytes(file);
                disk.fault = f.fault;
                disk.atLock = atLock;
                EXPECT_EQ(f.status, w.write(db));
                EXPECT_EQ(old, ReadBytes(file));
                EXPECT_TRUE(db.IsOpen());
                EXPECT_TRUE(db.IsModified());
                EXPECT_EQ(u"Kept", DescriptionOf(db, spent));
                disk.fault = FileFault::none;
                EXPECT_EQ(dbOk, db.SaveDataBase(false)) << "the next try succeeds";
            }
        }
    }
    db.SetFileEnv(nullptr);
}

// The real file system: the folder of an open database is removed. Saving says the folder is gone
// and keeps the changes; once the folder is there again, the save writes them.
TEST_F(DataBaseFile, ASaveIntoARemovedFolderSaysTheFolderIsGone)
{
    const std::string folder = dir.File("home");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    TDataBase db;
    const auto file = CreateAndOpen(db, "home/money.xqd");
    ASSERT_EQ(dbOk, db.SaveDataBase(false));
    const auto spent = AddSpending(db, 12, u"Kept");
    std::filesystem::remove_all(folder);

    EXPECT_EQ(dbFolderMissing, db.SaveDataBase(false));
    const int8_t begun = db.BeginSave({});
    EXPECT_EQ(dbFolderMissing, begun != dbOk ? begun : db.EndSave());
    EXPECT_EQ(dbFolderMissing, db.CloseDataBase(false));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_TRUE(db.IsModified());
    EXPECT_FALSE(std::filesystem::exists(folder)) << "nothing makes the folder again";

    ASSERT_TRUE(std::filesystem::create_directory(folder));
    EXPECT_EQ(dbOk, db.SaveDataBase(false));
    TDataBase check;
    ASSERT_EQ(dbOk, check.OpenDataBase(U(file)));
    EXPECT_EQ(u"Kept", DescriptionOf(check, spent));
}

// A save that waited in vain for another program's save says so (not merely that the file cannot
// be written), and writes nothing.
TEST_F(DataBaseFile, ASaveWaitsForTheLockOfAnotherSave)
{
    TDataBase db;
    const auto file = CreateAndOpen(db);
    const Bytes old = ReadBytes(file);
    db.SetLockTimeout(20);
    AddSpending(db, 1, u"Waiting");
    {
        auto held = DefaultFileEnv().Lock(LockPathOf(file), 0, nullptr);
        ASSERT_NE(nullptr, held);
        EXPECT_EQ(dbSavingElsewhere, db.SaveDataBase(false));
        EXPECT_EQ(old, ReadBytes(file));
        EXPECT_EQ(dbSavingElsewhere, db.CloseDataBase(false));
        EXPECT_TRUE(db.IsOpen());
    }
    EXPECT_EQ(0, db.SaveDataBase(false));
    EXPECT_NE(old, ReadBytes(file));

    // A lock file that cannot be made is no other program's save.
    std::filesystem::remove(LockPathOf(file));
    std::filesystem::create_directory(LockPathOf(file));
    AddSpending(db, 2, u"Blocked");
    EXPECT_EQ(dbFileError, db.SaveDataBase(false));
    std::filesystem::remove(LockPathOf(file));
}

// Another program replaces the file after our merge read it (without taking the lock): the save
// notices before its rename, merges that version too, and loses nothing.
class ReplacingEnv : public FaultFileEnv {
public:
    std::function<void()> afterFirstRead;
    int wholeReads = 0;
    ReadStatus ReadAll(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes,
                       FileIdentity* identity) override
    {
        ++wholeReads;
        return AfterRead(FaultFileEnv::ReadAll(path, out, maxBytes, identity));
    }
    ReadStatus ReadEnds(const std::string& path, size_t head, size_t tail, std::vector<uint8_t>& out,
                        FileIdentity* identity) override
    {
        return AfterRead(FaultFileEnv::ReadEnds(path, head, tail, out, identity));
    }

private:
    ReadStatus AfterRead(ReadStatus status)
    {
        if (afterFirstRead) {
            auto act = std::move(afterFirstRead);
            afterFirstRead = nullptr;
            act();
        }
        return status;
    }
};

// A save does not read its own file again to merge it, unless something else wrote it.
TEST_F(DataBaseFile, OnlyAFileWrittenByAnotherCopyIsMerged)
{
    TDataBase a, b;
    const auto file = CreateAndOpen(a);
    ReplacingEnv env;
    a.SetFileEnv(&env);
    AddSpending(a, 1, u"First");
    ASSERT_EQ(0, a.SaveDataBase(false));
    AddSpending(a, 1, u"Second");
    ASSERT_EQ(0, a.SaveDataBase(false));
    EXPECT_EQ(0, env.wholeReads) << "its own file, unchanged since";

    ASSERT_EQ(0, b.OpenDataBase(U(file)));
    const auto fromB = AddSpending(b, 2, u"From B");
    ASSERT_EQ(0, b.SaveDataBase(false));
    ASSERT_EQ(0, a.SaveDataBase(false));
    EXPECT_EQ(1, env.wholeReads);
    EXPECT_EQ(u"From B", DescriptionOf(a, fromB));
}

// Another program rewrites the file in place so fast that its size and times look the same: the
// header and checksum at the file's ends still tell the contents apart.
class SameLookingEnv : public FaultFileEnv {
public:
    ReadStatus ReadAll(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes,
                       FileIdentity* identity) override
    {
        const auto status = FaultFileEnv::ReadAll(path, out, maxBytes, identity);
        if (identity) *identity = Pinned();
        return status;
    }
    ReadStatus ReadEnds(const std::string& path, size_t head, size_t tail, std::vector<uint8_t>& out,
                        FileIdentity* identity) override
    {
        const auto status = FaultFileEnv::ReadEnds(path, head, tail, out, identity);
        if (identity) *identity = Pinned();
        return status;
    }
    std::optional<FileIdentity> Identify(const std::string&) override { return Pinned(); }

private:
    static FileIdentity Pinned() { return FileIdentity{1, 2, 3, 4, 5, 0600}; }
};

TEST_F(DataBaseFile, ARewriteThatLooksTheSameIsStillMerged)
{
    TDataBase a, b;
    const auto file = CreateAndOpen(a);
    SameLookingEnv env;
    a.SetFileEnv(&env);
    ASSERT_EQ(0, a.SaveDataBase(false));
    ASSERT_EQ(0, b.OpenDataBase(U(file)));
    const auto fromB = AddSpending(b, 2, u"From B");
    ASSERT_EQ(0, b.SaveDataBaseCopy(U(dir.File("b.xqd"))));
    WriteBytes(file, ReadBytes(dir.File("b.xqd"))); // in place: same inode
    ASSERT_EQ(0, a.SaveDataBase(false));
    EXPECT_EQ(u"From B", DescriptionOf(a, fromB));
}

TEST_F(DataBaseFile, AFileReplacedDuringTheSaveIsMergedAgain)
{
    TDataBase a, b;
    const auto file = CreateAndOpen(a);
    ASSERT_EQ(0, b.OpenDataBase(U(file)));
    const auto fromB = AddSpending(b, 2, u"From B");
    const auto fromA = AddSpending(a, 1, u"From A");
    ReplacingEnv env;
    a.SetFileEnv(&env);
    env.afterFirstRead = [&] {
        // b does not take the lock: write its file straight in.
        EXPECT_EQ(0, b.SaveDataBaseCopy(U(dir.File("b.xqd"))));
        std::filesystem::rename(dir.File("b.xqd"), file);
    };
    ASSERT_EQ(0, a.SaveDataBase(false));
    TDataBase check;
    ASSERT_EQ(0, check.OpenDataBase(U(file)));
    EXPECT_EQ(u"From A", DescriptionOf(check, fromA));
    EXPECT_EQ(u"From B", DescriptionOf(check, fromB));
}

TEST_F(DataBaseFile, OlderFormatsAreConvertedAfterABackup)
{
    TDataBase source;
    CreateAndOpen(source);
    const auto bread = AddSpending(source, 2, u"Bread");
    source.SetFixedString(1, u"Shop");
    FixedTextSlots slots;
    for (size_t i = 0; i < 5; ++i) slots[i] = {source.FixedTexts()[i].id, 123};
    const Bytes stream = EntryStream(source);
    Settings::SetCurrentFirstDayOfWeek(3);
    for (const uint32_t version : {420u, 435u}) {
        SCOPED_TRACE(version);
        FileHeaderRecord record = source.Header();
        record.firstDayOfWeek = 5;
        const auto file = dir.File("old.xqd");
        const Bytes original = CraftFile(version, record, stream, slots);
        WriteBytes(file, original);
        TDataBase db;
        ASSERT_EQ(2, db.OpenDataBase(U(file)));
        EXPECT_EQ(original, ReadBytes(file + ".backup"));
        EXPECT_EQ(u"Bread", DescriptionOf(db, bread));
        EXPECT_EQ(u"Shop", db.GetFixedString(1));
        EXPECT_EQ(0u, db.FixedTexts()[1].stamp) << "older files keep no slot stamps";
        EXPECT_EQ(version < 430 ? 3 : 5, db.Header().firstDayOfWeek);
        ASSERT_EQ(0, db.SaveDataBase(false));
        DatabaseFileHead head;
        const auto saved = ReadBytes(file);
        EXPECT_EQ(0, ReadDatabaseHead(saved.data(), saved.size(), head)) << "written as format 440";
    }
    Settings::SetCurrentFirstDayOfWeek(0);
}

TEST_F(DataBaseFile, AConversionWithoutItsBackupDoesNotOpen)
{
    TDataBase source;
    CreateAndOpen(source);
    const auto file = dir.File("old.xqd");
    const Bytes original = CraftFile(420, source.Header(), EntryStream(source));
    WriteBytes(file, original);
    std::filesystem::create_directory(file + ".backup"); // nothing can be renamed over a folder
    TDataBase db;
    EXPECT_EQ(-4, db.OpenDataBase(U(file)));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(db.GetTable(tblObjects).empty());
    EXPECT_EQ(original, ReadBytes(file));
}

TEST_F(DataBaseFile, SavingACopy)
{
    TDataBase db;
    const auto file = CreateAndOpen(db);
    const auto lunch = AddSpending(db, 9, u"Lunch");
    const Bytes onDisk = ReadBytes(file);
    for (const std::string& same : {file, dir.Path() + "/./money.xqd"}) {
        EXPECT_EQ(-2, db.SaveDataBaseCopy(U(same))) << same;
        EXPECT_EQ(onDisk, ReadBytes(file));
    }
    const auto link = dir.File("link.xqd");
    std::filesystem::create_symlink(file, link);
    EXPECT_EQ(-2, db.SaveDataBaseCopy(U(link)));
    EXPECT_EQ(onDisk, ReadBytes(file));

    const auto copy = dir.File("copy.xqd");
    WriteBytes(copy, Bytes(10, 'x'));
    FaultFileEnv env;
    db.SetFileEnv(&env);
    env.FailAt(2);
    EXPECT_EQ(-2, db.SaveDataBaseCopy(U(copy)));
    EXPECT_EQ(Bytes(10, 'x'), ReadBytes(copy)) << "a failed copy leaves the target as it was";
    env.Reset();
    ASSERT_EQ(0, db.SaveDataBaseCopy(U(copy)));
    EXPECT_EQ(u"money.xqd", std::filesystem::path(db.Path()).filename().u16string()) << "still the same database";
    TDataBase check;
    ASSERT_EQ(0, check.OpenDataBase(U(copy)));
    EXPECT_EQ(u"Lunch", DescriptionOf(check, lunch));
    EXPECT_EQ(db.Header().databaseId, check.Header().databaseId);

    db.CloseDataBase(true);
    EXPECT_EQ(-2, db.SaveDataBaseCopy(U(dir.File("closed.xqd"))));
}

// A copy saved through a link is written where the link points, as a database behind a link is
// saved there: the link stays, and the temporary files cleaned up are those of the file behind it.
TEST_F(DataBaseFile, ACopySavedThroughALinkReplacesTheFileBehindIt)
{
    TDataBase db;
    CreateAndOpen(db);
    const auto lunch = AddSpending(db, 9, u"Lunch");
    const std::string elsewhere = dir.File("elsewhere");
    std::filesystem::create_directory(elsewhere);
    const std::string real = elsewhere + "/real.xqd";
    WriteBytes(real, Bytes(10, 'x'));
    const std::string stale = real + ".00000000000000a1.tmp";
    WriteBytes(stale, Bytes{1});
    const std::string link = dir.File("link.xqd");
    std::filesystem::create_symlink(real, link);

    ASSERT_EQ(0, db.SaveDataBaseCopy(U(link)));
    ASSERT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(real, std::filesystem::read_symlink(link).string());
    EXPECT_FALSE(std::filesystem::exists(stale)) << "the stale temporary file of the file behind the link";
    TDataBase check;
    ASSERT_EQ(0, check.OpenDataBase(U(real)));
    EXPECT_EQ(u"Lunch", DescriptionOf(check, lunch));
}

TEST_F(DataBaseFile, AShorterPasswordLeavesNoOldCharacters)
{
    TDataBase db;
    const auto file = CreateAndOpen(db);
    const std::u16string longer = u"correct horse battery staple";
    auto setPassword = [&](const std::u16string& pw) {
        db.Header().passwordLength = static_cast<uint8_t>(pw.size());
        std::copy(pw.begin(), pw.end(), db.Header().password.begin());
        db.Header().passwordStamp = CurrentTimestamp();
    };
    setPassword(longer);
    ASSERT_EQ(0, db.SaveDataBase(false));
    setPassword(u"abc"); // as a careless writer would: the tail of the longer one stays in memory
    ASSERT_EQ(0, db.SaveDataBase(false));
    const auto bytes = ReadBytes(file);
    EXPECT_EQ(3, bytes[32 + 48]);
    EXPECT_EQ('c', bytes[32 + 50 + 4]);
    for (size_t at = 32 + 50 + 6; at < 32 + 170; ++at) EXPECT_EQ(0, bytes[at]) << at;

    // A file that holds characters beyond its length reads back without them.
    auto record = EncodeHeaderRecord(db.Header());
    record[50 + 10] = 'z';
    EXPECT_EQ(0, DecodeHeaderRecord(record).password[5]);
    record[48] = 200;
    EXPECT_EQ(60, DecodeHeaderRecord(record).passwordLength) << "a length past the block is capped";
}

TEST_F(DataBaseFile, MergingAnotherCopy)
{
    TDataBase a, b;
    const auto file = CreateAndOpen(a);
    EXPECT_EQ(0, b.MergeDataBaseFile(U(file))) << "nothing open: nothing done";
    ASSERT_EQ(0, b.OpenDataBase(U(file)));
    const auto fromA = AddSpending(a, 1, u"From A");
    ASSERT_EQ(0, a.SaveDataBaseCopy(U(dir.File("a.xqd"))));
    const auto onDisk = ReadBytes(file);
    EXPECT_EQ(0, b.MergeDataBaseFile(U(dir.File("a.xqd"))));
    EXPECT_EQ(u"From A", DescriptionOf(b, fromA));
    EXPECT_EQ(onDisk, ReadBytes(file)) << "merging writes nothing";
    EXPECT_EQ(-2, b.MergeDataBaseFile(U(dir.File("none.xqd"))));
}

// A part file carries the journal's entries only. What else changes (the values the header keeps,
// what a merge of another copy takes in) is told until the database file holds it: a failed save
// does not end it, a save does, whichever way it runs; a change made while a save beside the window
// writes the file is not in that file.
TEST_F(DataBaseFile, WhatNoPartFileCarriesIsToldUntilTheFileHoldsIt)
{
    TDataBase db;
    const auto file = CreateAndOpen(db);
    const auto other = dir.File("other copy.xqd");
    ASSERT_EQ(0, db.SaveDataBaseCopy(U(other)));
    {
        TDataBase copy;
        ASSERT_EQ(0, copy.OpenDataBase(U(other)));
        AddSpending(copy, 4, u"From the other copy");
        ASSERT_EQ(0, copy.SaveDataBase(false));
    }
    RefusingEnv disk;
    db.SetFileEnv(&disk);
    const struct {
        const char* what;
        std::function<void(TDataBase&)> change;
        bool outsideJournal;
    } changes[] = {
        {"nothing", [](TDataBase&) {}, false},
        {"an entry", [](TDataBase& d) { AddSpending(d, 5, u"Journalled"); }, false},
        {"a custom field's name", [](TDataBase& d) { d.SetFixedString(1, u"Receipt no."); }, true},
        {"the password hint", [](TDataBase& d) { d.SetFixedString(4, u"the cat's name"); }, true},
        {"the Administrator's password",
         [](TDataBase& d) { ASSERT_EQ(TPasswordStatus::Done, d.SetDataBasePassword(u"secret", u"")); }, true},
        {"the first day of the week", [](TDataBase& d) { d.SetFirstDayOfWeek(6); }, true},
        {"a merge of another copy", [&other](TDataBase& d) { ASSERT_EQ(0, d.MergeDataBaseFile(U(other))); }, true},
    };
    const struct {
        const char* what;
        std::function<int8_t(TDataBase&)> write;
    } saves[] = {
        {"save", [](TDataBase& d) { return d.SaveDataBase(false); }},
        {"save beside the window",
         [](TDataBase& d) {
             const int8_t begun = d.BeginSave({});
             return begun != dbOk ? begun : d.EndSave();
         }},
    };
    EXPECT_FALSE(db.ChangedOutsideJournal()) << "as opened";
    for (const auto& save : saves) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(save.what) + ", " + c.what);
            clock.Advance(10000);
            c.change(db);
            EXPECT_EQ(c.outsideJournal, db.ChangedOutsideJournal());
            disk.fault = FileFault::denied;
            ASSERT_EQ(dbWriteDenied, save.write(db));
            EXPECT_EQ(c.outsideJournal, db.ChangedOutsideJournal()) << "after a failed save";
            disk.fault = FileFault::none;
            ASSERT_EQ(dbOk, save.write(db));
            EXPECT_FALSE(db.ChangedOutsideJournal()) << "saved";
        }
    }
    ASSERT_EQ(0, db.BeginSave({}));
    db.SetFirstDayOfWeek(2); // waits until the entries are written, after the header
    ASSERT_EQ(dbOk, db.EndSave());
    EXPECT_TRUE(db.ChangedOutsideJournal()) << "changed while the file was written";
    db.SetFileEnv(nullptr);

    ASSERT_EQ(0, db.OpenDataBase(U(file)));
    EXPECT_FALSE(db.ChangedOutsideJournal()) << "opened again";
    ASSERT_EQ(0, db.CloseDataBase(true));
    EXPECT_FALSE(db.ChangedOutsideJournal()) << "closed";
}

} // namespace

namespace {

uint32_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<uint32_t>(st.st_mode & 0777) : 0;
}

// The process's umask for the life of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }

private:
    mode_t previous_;
};

} // namespace

// A database opened through a symbolic link (kept, say, in a shared folder): saving reaches the file
// behind the link, plain or forced, and the link stays a link. Both ways of opening share one lock.
TEST_F(DataBaseFile, ASaveThroughALinkReachesTheFileBehindIt)
{
    std::filesystem::create_directory(dir.File("shared"));
    const auto real = dir.File("shared/money.xqd");
    TDataBase setup;
    ASSERT_EQ(0, setup.CreateDataBase(U(real)));
    const auto link = dir.File("money.xqd");
    std::filesystem::create_symlink(real, link);

    TDataBase db, direct;
    ASSERT_EQ(0, db.OpenDataBase(U(link)));
    ASSERT_EQ(0, direct.OpenDataBase(U(real)));
    const auto first = AddSpending(db, 3, u"Through the link");
    ASSERT_EQ(0, db.SaveDataBase(false));
    const auto second = AddSpending(db, 4, u"Forced");
    ASSERT_EQ(0, db.SaveDataBase(true));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(u"money.xqd", std::filesystem::path(db.Path()).filename().u16string());

    const auto fromDirect = AddSpending(direct, 5, u"Direct");
    ASSERT_EQ(0, direct.SaveDataBase(false)) << "merges what was saved through the link";
    ASSERT_EQ(0, db.SaveDataBase(false));
    TDataBase check;
    ASSERT_EQ(0, check.OpenDataBase(U(real)));
    EXPECT_EQ(u"Through the link", DescriptionOf(check, first));
    EXPECT_EQ(u"Forced", DescriptionOf(check, second));
    EXPECT_EQ(u"Direct", DescriptionOf(check, fromDirect));

    db.SetLockTimeout(20);
    auto held = DefaultFileEnv().Lock(LockPathOf(real), 0, nullptr);
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(dbSavingElsewhere, db.SaveDataBase(false)) << "the lock of the file behind the link is the one taken";
    held.reset();
    EXPECT_FALSE(std::filesystem::exists(link + ".lock"));
}

// A save that was cut short leaves its temporary file, a whole copy of the database. The next save
// under the lock removes every such file of this database, and nothing else.
TEST_F(DataBaseFile, TemporaryFilesLeftByACutSaveAreRemovedAtTheNextSave)
{
    TDataBase setup;
    const auto file = CreateAndOpen(setup);
    ASSERT_EQ(0, setup.CloseDataBase(false));
    auto temporaries = [&] {
        std::vector<std::string> found;
        for (const auto& name : dir.Names())
            if (name.size() == 30 && name.rfind("money.xqd.", 0) == 0 && name.substr(26) == ".tmp" &&
                name.find_first_not_of("0123456789abcdef", 10) == 26 &&
                std::filesystem::is_regular_file(dir.File(name)))
                found.push_back(name);
        return found;
    };
    {
        FaultFileEnv env;
        TDataBase db;
        db.SetFileEnv(&env);
        ASSERT_EQ(0, db.OpenDataBase(U(file)));
        AddSpending(db, 1, u"Cut short");
        env.Reset();
        ASSERT_EQ(0, db.SaveDataBase(false));
        const auto log = env.Log();
        AddSpending(db, 2, u"Cut short again");
        env.StopAt(static_cast<int>(std::find(log.begin(), log.end(), "rename") - log.begin()));
        db.SaveDataBase(false);
        ASSERT_TRUE(env.Stopped());
    }
    const auto left = temporaries();
    ASSERT_EQ(1u, left.size()) << "the program stopped before its rename";
    // Two more, as earlier stops would have left them.
    std::filesystem::copy_file(dir.File(left[0]), dir.File("money.xqd.00000000000000a1.tmp"));
    std::filesystem::copy_file(dir.File(left[0]), dir.File("money.xqd.ffffffffffffffff.tmp"));
    const std::vector<std::string> others = {"money.xqd.tmp", "money.xqd.0123456789abcdeg.tmp",
                                             "money.xqd.0123456789abcdef.tmp.keep", "other.xqd.0123456789abcdef.tmp"};
    for (const auto& name : others) WriteBytes(dir.File(name), Bytes{1});
    std::filesystem::create_directory(dir.File("money.xqd.00000000000000aa.tmp"));

    TDataBase db;
    ASSERT_EQ(0, db.OpenDataBase(U(file)));
    EXPECT_EQ(3u, temporaries().size()) << "opening removes nothing";
    ASSERT_EQ(0, db.SaveDataBase(false));
    EXPECT_TRUE(temporaries().empty());
    for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("money.xqd.00000000000000aa.tmp")));
}

// Save as that was cut short leaves its temporary file beside the copy. The next write of that copy
// removes every such file of it under the copy's lock, and nothing else; while another program holds
// that lock (saving the copy it has open), Save as waits and then gives up, removing nothing.
TEST_F(DataBaseFile, TemporaryFilesLeftByACutSaveAsAreRemovedByTheNextSaveAsOfThatFile)
{
    const auto temporariesOf = [&](const std::string& target) {
        std::vector<std::string> found;
        for (const auto& name : dir.Names())
            if (name.size() == target.size() + 21 && name.rfind(target + ".", 0) == 0 &&
                name.substr(target.size() + 17) == ".tmp" &&
                name.find_first_not_of("0123456789abcdef", target.size() + 1) == target.size() + 17 &&
                std::filesystem::is_regular_file(dir.File(name)))
                found.push_back(name);
        return found;
    };
    const std::string copy = dir.File("copy.xqd");
    FaultFileEnv env;
    TDataBase db;
    db.SetFileEnv(&env);
    CreateAndOpen(db);
    const auto first = AddSpending(db, 1, u"Before the cut");
    env.Reset();
    ASSERT_EQ(0, db.SaveDataBaseCopy(U(copy)));
    const auto log = env.Log();
    env.StopAt(static_cast<int>(std::find(log.begin(), log.end(), "rename") - log.begin()));
    AddSpending(db, 2, u"Cut short");
    db.SaveDataBaseCopy(U(copy));
    ASSERT_TRUE(env.Stopped());
    env.Reset();
    const auto left = temporariesOf("copy.xqd");
    ASSERT_EQ(1u, left.size()) << "the program stopped before its rename";
    std::filesystem::copy_file(dir.File(left[0]), dir.File("copy.xqd.00000000000000a1.tmp"));
    const std::vector<std::string> others = {"copy.xqd.tmp", "copy.xqd.0123456789abcdeg.tmp",
                                             "copy.xqd.0123456789abcdef.tmp.keep", "money.xqd.0123456789abcdef.tmp"};
    for (const auto& name : others) WriteBytes(dir.File(name), Bytes{1});
    {
        TDataBase check;
        ASSERT_EQ(0, check.OpenDataBase(U(copy)));
        EXPECT_EQ(u"Before the cut", DescriptionOf(check, first)) << "the copy that was there stays whole";
    }

    db.SetLockTimeout(20);
    {
        auto held = DefaultFileEnv().Lock(LockPathOf(copy), 0, nullptr);
        ASSERT_NE(nullptr, held);
        EXPECT_EQ(dbSavingElsewhere, db.SaveDataBaseCopy(U(copy)));
        EXPECT_EQ(2u, temporariesOf("copy.xqd").size()) << "nothing is removed without the lock";
    }
    const auto third = AddSpending(db, 3, u"Written whole");
    ASSERT_EQ(0, db.SaveDataBaseCopy(U(copy)));
    EXPECT_TRUE(temporariesOf("copy.xqd").empty());
    for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    TDataBase check;
    ASSERT_EQ(0, check.OpenDataBase(U(copy)));
    EXPECT_EQ(u"Written whole", DescriptionOf(check, third));
}

// Copies, change files and backups of a database are as private as the database; a saved database
// keeps its own bits exactly, also those the umask would narrow (a folder shared by a group).
TEST_F(DataBaseFile, FilesBesideTheDatabaseGetItsPermissions)
{
    ScopedUmask umask(022);
    TDataBase db;
    const auto file = CreateAndOpen(db);
    EXPECT_EQ(0644u, ModeOf(file)) << "a new database gets the system's default";
    for (const uint32_t mode : {0600u, 0660u}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(0, ::chmod(file.c_str(), mode));
        AddSpending(db, 1, u"Private");
        ASSERT_EQ(0, db.SaveDataBase(false));
        EXPECT_EQ(mode, ModeOf(file));
        const auto copy = dir.File("copy-" + std::to_string(mode) + ".xqd");
        ASSERT_EQ(0, db.SaveDataBaseCopy(U(copy)));
        EXPECT_EQ(mode, ModeOf(copy));
        WriteBytes(dir.File("changes.part"), Bytes{1});
        ASSERT_EQ(0, ::chmod(dir.File("changes.part").c_str(), 0644));
        ASSERT_EQ(0, db.WritePartFile(U(dir.File("changes.part"))));
        EXPECT_EQ(mode, ModeOf(dir.File("changes.part"))) << "also where a readable file stood";
        const auto backup = dir.File("backup-" + std::to_string(mode) + ".xqd");
        ASSERT_EQ(ReplaceResult::ok, WriteBesideDatabase(DefaultFileEnv(), file, backup,
                                                         [](IWritableFile& f) { return f.Append("x", 1); }));
        EXPECT_EQ(mode, ModeOf(backup));
    }

    // The backup made before an older format is converted.
    FileHeaderRecord record = db.Header();
    const auto old = dir.File("old.xqd");
    WriteBytes(old, CraftFile(435, record, EntryStream(db)));
    ASSERT_EQ(0, ::chmod(old.c_str(), 0600));
    TDataBase converted;
    ASSERT_EQ(2, converted.OpenDataBase(U(old)));
    EXPECT_EQ(0600u, ModeOf(old + ".backup"));
}

// A copy is made to go on working in: a copy of a database file that is read-only may be written by
// its owner and saved once opened, and keeps the file's other bits.
TEST_F(DataBaseFile, ACopyOfAReadOnlyDatabaseMayBeWrittenByItsOwner)
{
    ScopedUmask umask(022);
    for (const uint32_t mode : {0444u, 0440u, 0400u}) {
        SCOPED_TRACE(mode);
        TDataBase db;
        const auto file = CreateAndOpen(db, "read-only-" + std::to_string(mode) + ".xqd");
        ASSERT_EQ(0, ::chmod(file.c_str(), mode));
        AddSpending(db, 4, u"Kept in the copy");
        ASSERT_EQ(dbReadOnlyFile, db.SaveDataBase(false));
        const auto copy = dir.File("copy-" + std::to_string(mode) + ".xqd");
        ASSERT_EQ(0, db.SaveDataBaseCopy(U(copy)));
        EXPECT_EQ(mode | 0200u, ModeOf(copy));
        db.CloseDataBase(true);

        TDataBase opened;
        ASSERT_EQ(0, opened.OpenDataBase(U(copy)));
        AddSpending(opened, 5, u"Made in the copy");
        EXPECT_EQ(0, opened.SaveDataBase(false));
    }
}

// Making a new database from the open one never writes over the open one's own file, by whatever
// name it is given.
TEST_F(DataBaseFile, ANewDatabaseNeverReplacesTheOpenOnesFile)
{
    TDataBase db;
    const auto file = CreateAndOpen(db);
    const auto lunch = AddSpending(db, 9, u"Lunch");
    ASSERT_EQ(0, db.SaveDataBase(false));
    const Bytes onDisk = ReadBytes(file);
    const uint64_t id = db.Header().databaseId;
    const auto link = dir.File("link.xqd");
    std::filesystem::create_symlink(file, link);
    const auto hard = dir.File("hard.xqd");
    std::filesystem::create_hard_link(file, hard);
    for (const std::string& same : {file, dir.Path() + "/./money.xqd", link, hard}) {
        SCOPED_TRACE(same);
        EXPECT_EQ(-2, db.FillDefaultContents(U(same), true, true, true, true));
        EXPECT_EQ(onDisk, ReadBytes(file));
        EXPECT_TRUE(db.IsOpen());
        EXPECT_EQ(id, db.Header().databaseId);
        EXPECT_EQ(u"Lunch", DescriptionOf(db, lunch));
    }
    const auto other = dir.File("structure.xqd");
    ASSERT_EQ(0, db.FillDefaultContents(U(other), true, true, true, true));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(onDisk, ReadBytes(file));
    TDataBase check;
    ASSERT_EQ(0, check.OpenDataBase(U(other)));
    EXPECT_NE(id, check.Header().databaseId);
}

// The state of the database file tells a copy of it (a backup) as the state of the file it copies,
// and each save as another; a failed save leaves it. Watchers hear of every save of the file, through
// SaveDataBase or beside the caller, and of no copy.
TEST_F(DataBaseFile, TheFilesStateFollowsItsSaves)
{
    TDataBase db;
    const auto file = CreateAndOpen(db);
    int saves = 0;
    const int watch = db.WatchSaves([&saves] { ++saves; });
    const std::string opened = db.FileState();
    EXPECT_EQ(16u, opened.size());
    const auto backup = dir.File("backup.xqd");
    WriteBytes(backup, ReadBytes(file));

    AddSpending(db, 1, u"Bread");
    ASSERT_EQ(0, db.SaveDataBase(false));
    EXPECT_EQ(1, saves);
    const std::string saved = db.FileState();
    EXPECT_NE(opened, saved);
    ASSERT_EQ(0, db.SaveDataBaseCopy(U(dir.File("copy.xqd"))));
    EXPECT_EQ(1, saves);
    EXPECT_EQ(saved, db.FileState());

    AddSpending(db, 2, u"Milk");
    ASSERT_EQ(0, ::chmod(file.c_str(), 0444));
    EXPECT_EQ(dbReadOnlyFile, db.SaveDataBase(false));
    ASSERT_EQ(0, ::chmod(file.c_str(), 0644));
    EXPECT_EQ(1, saves);
    EXPECT_EQ(saved, db.FileState());

    ASSERT_EQ(0, db.BeginSave({}));
    ASSERT_EQ(0, db.EndSave());
    EXPECT_EQ(2, saves);
    const std::string last = db.FileState();
    EXPECT_NE(saved, last);

    ASSERT_EQ(0, db.OpenDataBase(U(file)));
    EXPECT_EQ(last, db.FileState());
    ASSERT_EQ(0, db.OpenDataBase(U(backup)));
    EXPECT_EQ(opened, db.FileState());
    db.StopWatchingSaves(watch);
    AddSpending(db, 3, u"Tea");
    ASSERT_EQ(0, db.SaveDataBase(false));
    EXPECT_EQ(2, saves);
    ASSERT_EQ(0, db.CloseDataBase(true));
    EXPECT_TRUE(db.FileState().empty());
}

// Two saves of the same size are told apart: a change of one amount leaves the file as long, and its
// state still differs.
TEST_F(DataBaseFile, SavesOfTheSameSizeHaveDifferentStates)
{
    TDataBase db;
    const auto file = CreateAndOpen(db);
    const auto id = AddSpending(db, 1, u"Bread");
    std::map<uintmax_t, std::string> stateOfSize;
    bool sameSize = false;
    for (int i = 2; i < 200 && !sameSize; ++i) {
        TTransaction changed(static_cast<const TTransactionRecord&>(*db.FindEntry(id, tblTransactions)));
        changed.LoadStrings(db);
        changed.amountOut = i;
        db.BeginUndoStep(ukEdit);
        ASSERT_NE(0u, db.StoreEntry(std::make_unique<TTransaction>(changed), CurrentTimestamp()));
        ASSERT_EQ(0, db.SaveDataBase(false));
        const auto [found, added] = stateOfSize.emplace(std::filesystem::file_size(file), db.FileState());
        if (!added) {
            sameSize = true;
            EXPECT_NE(found->second, db.FileState()) << "saves of " << found->first << " bytes";
        }
    }
    EXPECT_TRUE(sameSize);
}
