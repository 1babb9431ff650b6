// Many generated households, each with random restrictions for a second user, who then tries the
// store's roads at random: deletes of loans, splits, categories, accounts and groups, moves of
// categories and accounts, stores of splits, and the changes of loans, payouts, transactions and
// schedules that the editors make once the store's rights tests let them. Whatever was hidden from
// the user or read-only for them stays exactly as it was, a refused change changes nothing at all,
// and a loan the user sees reads the same figures for them as for the Administrator.
//
// What is hidden or read-only is worked out here again from the entries' own bytes, parents,
// groups, accounts and classifications, independently of the store's rights tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "model/ByteStreams.h"
#include "model/Loan.h"
#include "model/Split.h"
#include "tests/store/queries/QueryFixture.h"

namespace vemar::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// The trees whose entries classify transactions and loans, and which field of the tagged part
// names each.
constexpr uint64_t kTrees[] = {rootIncome, rootExpense, rootFamilyMembers, rootPayees, rootProjects};

// What is hidden from or read-only for the user, from the rules of the users' rights.
class Oracle {
public:
    Oracle(TVemarDB& db, uint64_t user) : db_(db), user_(user) {}

    bool Restricts(const TBaseEntry& e, bool hidden) const
    {
        return e.GetOwner() != user_ && (hidden ? e.IsHidden() : e.IsReadOnly());
    }
    // A category restricts through itself or any category above it (the households have no loops).
    bool Category(uint64_t id, bool hidden) const
    {
        for (int step = 0; step < 64; ++step) {
            const TBaseEntry* e = Object(id, etCategory);
            if (e == nullptr)
                return false;
            if (Restricts(*e, hidden))
                return true;
            id = static_cast<const TCategory&>(*e).parentId;
        }
        return false;
    }
    bool Classes(const TTaggedPart& p, bool hidden) const
    {
        return Category(p.categoryId, hidden) || Category(p.familyMemberId, hidden) || Category(p.payeeId, hidden) ||
               Category(p.projectId, hidden);
    }
    bool GroupLocked(uint64_t id) const
    {
        const TBaseEntry* g = Object(id, etAccGroup);
        return g && (Restricts(*g, true) || Restricts(*g, false));
    }
    bool AccountHidden(uint64_t id) const
    {
        const auto* a = static_cast<const TAccount*>(Object(id, etAccount));
        if (a == nullptr)
            return false;
        const TBaseEntry* g = Object(a->groupId, etAccGroup);
        return Restricts(*a, true) || (g && Restricts(*g, true));
    }
    // A group hidden from the user makes its accounts read-only for them too.
    bool AccountReadOnly(uint64_t id) const
    {
        const auto* a = static_cast<const TAccount*>(Object(id, etAccount));
        return a && (Restricts(*a, false) || GroupLocked(a->groupId));
    }
    bool AccountLocked(uint64_t id) const { return AccountHidden(id) || AccountReadOnly(id); }
    // Hidden by its own bytes, a classification, both accounts or its only one; a transfer between a
    // hidden and a visible account stays visible.
    bool TransactionHidden(const TTransactionRecord& t) const
    {
        const bool from = AccountHidden(t.fromAccountId);
        const bool to = AccountHidden(t.toAccountId);
        return Restricts(t, true) || Classes(t.tagged, true) || (from && (to || t.toAccountId == 0)) ||
               (to && t.fromAccountId == 0);
    }
    // What the user may not change: hidden, read-only by its bytes, an account or a
    // classification, or naming an account hidden from them.
    bool TransactionLocked(const TTransactionRecord& t) const
    {
        return TransactionHidden(t) || Restricts(t, false) || AccountLocked(t.fromAccountId) ||
               AccountLocked(t.toAccountId) || Classes(t.tagged, false);
    }
    bool LoanHidden(const TLoan& l) const
    {
        return Restricts(l, true) || Classes(l.tagged, true) || AccountHidden(l.accountId);
    }
    bool Protected(const TBaseEntry& e) const
    {
        switch (e.GetType()) {
        case etCategory:
            return Category(e.GetId(), true) || Category(e.GetId(), false);
        case etAccGroup:
            return GroupLocked(e.GetId());
        case etAccount:
            return AccountLocked(e.GetId());
        case etTransaction:
        case etScheduledTransaction:
            return TransactionLocked(static_cast<const TTransactionRecord&>(e));
        case etLoan: {
            const auto& l = static_cast<const TLoan&>(e);
            return LoanHidden(l) || Restricts(l, false) || Classes(l.tagged, false);
        }
        case etSplit: {
            const auto& s = static_cast<const TSplit&>(e);
            return Restricts(s, true) || Restricts(s, false) || AccountLocked(s.accountId);
        }
        default:
            return false;
        }
    }

private:
    const TBaseEntry* Object(uint64_t id, uint32_t type) const
    {
        const TBaseEntry* e = id != 0 ? db_.FindEntry(id, tblObjects) : nullptr;
        return e && e->GetType() == type ? e : nullptr;
    }

    TVemarDB& db_;
    uint64_t user_;
};

class GeneratedRights : public QueryTest {
protected:
    // --- the household ------------------------------------------------------------------------

    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    template <class T>
    T PickOf(const std::vector<T>& v) { return v[Pick(static_cast<int>(v.size()))]; }
    double Amount() { return std::uniform_int_distribution<int>(1, 100000)(rng) / 100.0; }
    // Mostly the Administrator's or the other user's entries, some of the user's own; each flag set
    // as often as the household's density says, so that some households are barely restricted.
    Access RandomAccess()
    {
        const int who = Pick(5);
        return {who < 2 ? 0 : who < 4 ? kOther : kMe, Chance(density), Chance(density)};
    }
    uint64_t AnyAccount() { return Chance(0.1) ? 0 : PickOf(accounts); }
    uint64_t AnyOf(uint64_t tree) { return Chance(0.4) ? 0 : PickOf(trees[tree]); }
    TTaggedPart AnyClasses(uint64_t categoryTree)
    {
        TTaggedPart p;
        p.categoryId = AnyOf(categoryTree);
        p.familyMemberId = AnyOf(rootFamilyMembers);
        p.payeeId = AnyOf(rootPayees);
        p.projectId = Chance(0.7) ? 0 : AnyOf(rootProjects);
        return p;
    }
    std::u16string Text(const char* what, uint64_t id)
    {
        const std::string s = what + std::to_string(id);
        return {s.begin(), s.end()};
    }

    uint64_t AddTransaction(uint64_t id, uint64_t from, uint64_t to, double amount, uint64_t loan, Access a,
                            uint64_t split = 0, int day = -10)
    {
        auto t = std::make_unique<TTransaction>();
        t->fromAccountId = from;
        t->toAccountId = to;
        t->amountOut = from != 0 ? amount : 0;
        t->amountIn = to != 0 ? amount : 0;
        t->currencyAmount = amount;
        t->date = today + day;
        t->loanId = loan;
        t->splitId = split;
        t->tagged = AnyClasses(to != 0 && from == 0 ? rootIncome : rootExpense);
        t->description = Text("Transaction ", id);
        t->comment = u"note";
        return Put(std::move(t), id, a);
    }

    void Generate()
    {
        db.SetCurrentUser(0);
        db.ClearDatabase();
        density = std::array{0.03, 0.08, 0.15, 0.25}[static_cast<size_t>(Pick(4))];
        groups.clear();
        accounts.clear();
        trees.clear();
        loans.clear();
        uint64_t id = 100;
        for (int i = 0; i < 3; ++i) {
            auto g = std::make_unique<TAccGroup>();
            g->name = Text("Group ", id);
            groups.push_back(Put(std::move(g), id++, RandomAccess()));
        }
        id = 200;
        for (int i = 0; i < 6; ++i) {
            auto a = std::make_unique<TAccount>();
            a->groupId = Chance(0.3) ? 0 : PickOf(groups);
            a->name = Text("Account ", id);
            accounts.push_back(Put(std::move(a), id++, RandomAccess()));
        }
        id = 300;
        for (uint64_t tree : kTrees) {
            std::vector<uint64_t>& in = trees[tree];
            for (int i = 0; i < 4; ++i) {
                auto c = std::make_unique<TCategory>();
                c->parentId = in.empty() || Chance(0.5) ? tree : PickOf(in);
                c->name = Text("Category ", id);
                in.push_back(Put(std::move(c), id++, RandomAccess()));
            }
        }
        // Loans with their payouts and repayments.
        uint64_t tx = 1000;
        id = 400;
        for (int i = 0; i < 3; ++i) {
            auto l = std::make_unique<TLoan>();
            l->borrowed = Chance(0.5) ? 1 : 0;
            l->accountId = AnyAccount();
            l->amount = l->amountToPay = Amount();
            l->date = today - 90;
            l->repaymentDate = today + 300;
            l->tagged = AnyClasses(rootExpense);
            l->name = Text("Loan ", id);
            const uint64_t loan = id++;
            if (l->accountId != 0) {
                l->linkedTransactionId = AddTransaction(tx++, l->borrowed ? 0 : l->accountId,
                                                        l->borrowed ? l->accountId : 0, l->amount, loan,
                                                        RandomAccess(), 0, -90);
            }
            const bool borrowed = l->borrowed != 0;
            loans.push_back(Put(std::move(l), loan, RandomAccess()));
            for (int r = Pick(4); r > 0; --r) {
                const uint64_t account = AnyAccount();
                AddTransaction(tx++, borrowed ? account : 0, borrowed ? 0 : account, Amount() / 10, loan,
                               RandomAccess(), 0, -Pick(80));
            }
        }
        // Other transactions: expenses, incomes and transfers.
        for (int i = 0; i < 8; ++i) {
            const int kind = Pick(3);
            AddTransaction(tx++, kind != 1 ? PickOf(accounts) : 0, kind != 0 ? PickOf(accounts) : 0, Amount(),
                           Chance(0.15) ? PickOf(loans) : 0, RandomAccess());
        }
        // Schedules that start after today: nothing is entered while the household is tried.
        id = 500;
        for (int i = 0; i < 3; ++i) {
            auto s = std::make_unique<TScheduledTransaction>();
            s->schedule.kind = ScheduleRecord::kEveryNDays;
            s->schedule.start = today + 30;
            s->schedule.stepOrDay = 30;
            s->fromAccountId = PickOf(accounts);
            s->amountOut = s->currencyAmount = Amount();
            s->loanId = Chance(0.5) ? PickOf(loans) : 0;
            s->tagged = AnyClasses(rootExpense);
            s->description = Text("Schedule ", id);
            Put(std::move(s), id++, RandomAccess());
        }
        // Splits: their parts take the split's bytes, some hidden by their own flag besides, and lie
        // in random classifications; some move money to another account.
        id = 600;
        for (int i = 0; i < 3; ++i) {
            auto s = std::make_unique<TSplit>();
            s->accountId = PickOf(accounts);
            s->date = today - 5;
            s->description = Text("Split ", id);
            const Access a = RandomAccess();
            const uint64_t split = id++;
            const uint64_t account = s->accountId;
            Put(std::move(s), split, a);
            for (int p = 2 + Pick(3); p > 0; --p) {
                Access own = a;
                own.hidden = own.hidden || Chance(0.2);
                AddTransaction(tx++, account, Chance(0.2) ? PickOf(accounts) : 0, Amount() / 10, 0, own, split, -5);
            }
        }
        db.ClearJournal();
    }

    // --- what is compared -----------------------------------------------------------------------

    // The entry as the store keeps it (header with stamp and access, block) and its texts.
    Bytes Encode(const TBaseEntry& e)
    {
        OutputStream out;
        out.CreateMemory();
        std::unique_ptr<TBaseEntry> copy = e.Clone();
        copy->WriteHeader(out);
        copy->WriteBody(out);
        Bytes bytes = out.TakeBytes();
        std::u16string texts;
        switch (e.GetType()) {
        case etTransaction: {
            TTransaction t(static_cast<const TTransactionRecord&>(e));
            t.LoadStrings(db);
            texts = t.description + u"|" + t.comment;
            break;
        }
        case etScheduledTransaction:
        case etLoan:
        case etCategory:
        case etAccount:
        case etAccGroup:
        case etSplit: {
            std::unique_ptr<TBaseEntry> loaded = e.Clone();
            loaded->LoadStrings(db);
            if (auto* s = dynamic_cast<TScheduledTransaction*>(loaded.get()))
                texts = s->description;
            else if (auto* l = dynamic_cast<TLoan*>(loaded.get()))
                texts = l->name;
            else if (auto* c = dynamic_cast<TCategory*>(loaded.get()))
                texts = c->name;
            else if (auto* a = dynamic_cast<TAccount*>(loaded.get()))
                texts = a->name;
            else if (auto* g = dynamic_cast<TAccGroup*>(loaded.get()))
                texts = g->name;
            else if (auto* sp = dynamic_cast<TSplit*>(loaded.get()))
                texts = sp->description;
            break;
        }
        default:
            break;
        }
        for (char16_t c : texts) {
            bytes.push_back(static_cast<uint8_t>(c));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
        return bytes;
    }

    // Everything the store holds, and how many changes it journalled.
    struct TWhole {
        std::map<std::pair<uint32_t, uint64_t>, Bytes> entries;
        size_t journal = 0;
        bool operator==(const TWhole&) const = default;
    };
    TWhole Whole()
    {
        TWhole w;
        for (uint32_t table = 0; table < tblCount; ++table)
            for (const auto& [id, e] : db.GetTable(table))
                w.entries.emplace(std::make_pair(table, id), Encode(*e));
        w.journal = db.Journal().size();
        return w;
    }

    // The entries hidden from or read-only for the user, and what names each loan hidden from them
    // (a link made or undone moves its figures).
    struct TGuarded {
        std::map<std::pair<uint32_t, uint64_t>, Bytes> entries;
        std::map<uint64_t, Bytes> partsAsBefore; // the guarded split parts, WithoutDateAndStatus
        std::map<uint64_t, std::vector<uint64_t>> hiddenLoanLinks;
    };
    TGuarded Guarded()
    {
        const Oracle rule(db, kMe);
        TGuarded g;
        for (uint32_t table : {tblObjects, tblTransactions})
            for (const auto& [id, e] : db.GetTable(table))
                if (rule.Protected(*e)) {
                    g.entries.emplace(std::make_pair(table, id), Encode(*e));
                    if (const auto* t = dynamic_cast<const TTransactionRecord*>(e.get()); t && t->splitId != 0)
                        g.partsAsBefore.emplace(id, WithoutDateAndStatus(*t));
                }
        for (const auto& [id, e] : db.GetTable(tblObjects))
            if (e->GetType() == etLoan && rule.LoanHidden(static_cast<const TLoan&>(*e)))
                g.hiddenLoanLinks[id] = LinksOf(id);
        return g;
    }
    std::vector<uint64_t> LinksOf(uint64_t loan)
    {
        std::vector<uint64_t> ids;
        for (uint32_t table : {tblObjects, tblTransactions})
            for (const auto& [id, e] : db.GetTable(table))
                if (const auto* t = dynamic_cast<const TTransactionRecord*>(e.get()); t && t->loanId == loan)
                    ids.push_back(id);
        return ids;
    }

    // Each guarded entry is still there and as it was. A part of a split hidden from the user
    // follows the split's date and status when the user stores the split (as parts hidden by their
    // own flag always did): those two, and so its stamp, may take the split's.
    void ExpectUnchanged(const TGuarded& before)
    {
        for (const auto& [key, bytes] : before.entries) {
            const TBaseEntry* now = db.FindEntry(key.second, key.first);
            ASSERT_NE(now, nullptr) << "entry " << key.second << ", hidden from or read-only for the user, was deleted";
            const Bytes after = Encode(*now);
            if (after == bytes)
                continue;
            if (const auto* part = dynamic_cast<const TTransactionRecord*>(now); part && part->splitId != 0) {
                const auto* split = dynamic_cast<const TSplit*>(db.FindEntry(part->splitId, tblObjects));
                if (split != nullptr && part->date == split->date && part->status == split->status &&
                    before.partsAsBefore.count(key.second) && WithoutDateAndStatus(*part) == before.partsAsBefore.at(key.second))
                    continue;
            }
            ADD_FAILURE() << "entry " << key.second << " (type " << now->GetType()
                          << "), hidden from or read-only for the user, changed";
        }
        // A transaction or schedule the user may change is theirs to delete, loan link and all, as
        // its amount is theirs to change: only the link itself is kept from them.
        for (const auto& [loan, links] : before.hiddenLoanLinks) {
            std::vector<uint64_t> kept;
            for (uint64_t id : links)
                if (db.FindEntry(id, tblTransactions) != nullptr || db.FindEntry(id, tblObjects) != nullptr)
                    kept.push_back(id);
            EXPECT_EQ(LinksOf(loan), kept) << "what names loan " << loan << ", hidden from the user, changed";
        }
    }
    Bytes WithoutDateAndStatus(const TTransactionRecord& part)
    {
        TTransactionRecord copy(part);
        copy.date = ADate();
        copy.status = 0;
        copy.SetStamp(0);
        return Encode(copy);
    }

    // A loan the user sees reads the same figures for them as for the Administrator.
    void ExpectSameLoanFigures()
    {
        for (uint64_t loan : loans) {
            TLoanQuery q;
            q.LoanId = loan;
            std::vector<TLoan> seen, all;
            db.QueryLoans(seen, q);
            if (seen.empty())
                continue;
            db.SetCurrentUser(0);
            db.QueryLoans(all, q);
            db.SetCurrentUser(kMe);
            ASSERT_EQ(all.size(), 1u);
            EXPECT_DOUBLE_EQ(seen[0].total, all[0].total) << "loan " << loan;
            EXPECT_DOUBLE_EQ(seen[0].paid, all[0].paid) << "loan " << loan;
            EXPECT_DOUBLE_EQ(seen[0].remainder, all[0].remainder) << "loan " << loan;
        }
    }

    // --- the user's roads ----------------------------------------------------------------------

    std::vector<uint64_t> IdsOf(uint32_t type)
    {
        std::vector<uint64_t> ids;
        for (uint32_t table : {tblObjects, tblTransactions})
            for (const auto& [id, e] : db.GetTable(table))
                if (e->GetType() == type && (type != etTransaction ||
                                             static_cast<const TTransactionRecord&>(*e).splitId == 0))
                    ids.push_back(id);
        return ids;
    }
    // An id of that kind, now and then one that names nothing.
    uint64_t AnyId(uint32_t type)
    {
        const std::vector<uint64_t> ids = IdsOf(type);
        return ids.empty() || Chance(0.05) ? 4242 : PickOf(ids);
    }
    uint64_t AnyLoanLink()
    {
        const std::vector<uint64_t> ids = IdsOf(etLoan);
        return ids.empty() || Chance(0.3) ? 0 : PickOf(ids);
    }
    TTransaction NewLine(uint64_t account)
    {
        TTransaction line;
        line.fromAccountId = account;
        line.toAccountId = Chance(0.2) ? PickOf(accounts) : 0;
        line.amountOut = Amount() / 10;
        line.amountIn = line.toAccountId != 0 ? line.amountOut : 0;
        line.tagged = AnyClasses(rootExpense);
        line.description = u"New line";
        return line;
    }
    void ChangeRecord(TTransaction& t)
    {
        switch (Pick(4)) {
        case 0:
            t.amountOut = t.fromAccountId != 0 ? Amount() : 0;
            t.amountIn = t.toAccountId != 0 ? Amount() : 0;
            break;
        case 1:
            t.loanId = AnyLoanLink();
            break;
        case 2:
            t.tagged = AnyClasses(rootExpense);
            break;
        default:
            if (t.fromAccountId != 0)
                t.fromAccountId = PickOf(accounts);
            else
                t.toAccountId = PickOf(accounts);
            break;
        }
    }

    // What one road did: the store's own road (whose refusal must change nothing) or an editor's
    // change the store's rights tests let through, and whether it went ahead.
    struct TTried {
        std::string what;
        bool storeRoad = true;
        bool done = false;
    };

    TTried Try(int road)
    {
        switch (road) {
        case 0: {
            const uint64_t loan = AnyId(etLoan);
            return {"delete of loan " + std::to_string(loan), true, db.DeleteLoan(loan)};
        }
        case 1:
            return EditLoan();
        case 2:
        case 3: {
            // The transaction or schedule editor, on what the store's test lets the user change.
            const bool schedule = road == 3;
            const uint64_t id = AnyId(schedule ? etScheduledTransaction : etTransaction);
            const auto* stored = dynamic_cast<const TTransactionRecord*>(
                db.FindEntry(id, schedule ? tblObjects : tblTransactions));
            if (stored == nullptr || !db.MayChangeTransaction(*stored))
                return {"no change offered", false, false};
            std::unique_ptr<TTransaction> changed;
            if (schedule)
                changed = std::make_unique<TScheduledTransaction>(static_cast<const TScheduledTransaction&>(*stored));
            else
                changed = std::make_unique<TTransaction>(*stored);
            changed->LoadStrings(db);
            ChangeRecord(*changed);
            const std::string what = (schedule ? "change of schedule " : "change of transaction ") + std::to_string(id);
            return {what, true, db.StoreEntry(std::move(changed), CurrentTimestamp()) != 0};
        }
        case 4: {
            // The list's delete of a transaction the store's test lets the user change.
            const uint64_t id = AnyId(etTransaction);
            const TTransactionRecord* stored = db.FindTransaction(id);
            if (stored == nullptr || !db.MayChangeTransaction(*stored))
                return {"no delete offered", false, false};
            return {"delete of transaction " + std::to_string(id), true, db.DeleteEntry(tblTransactions, id)};
        }
        case 5:
            return StoreSplit();
        case 6: {
            const uint64_t split = AnyId(etSplit);
            return {"delete of split " + std::to_string(split), true, db.DeleteTransaction(split)};
        }
        case 7: {
            const uint64_t category = AnyId(etCategory);
            const bool children = Chance(0.5);
            return {"delete of category " + std::to_string(category) + (children ? " with its children" : ""), true,
                    db.DeleteCategory(category, children)};
        }
        case 8: {
            const uint64_t account = AnyId(etAccount);
            return {"delete of account " + std::to_string(account), true, db.DeleteAccount(account)};
        }
        case 9: {
            const uint64_t group = AnyId(etAccGroup);
            return {"delete of group " + std::to_string(group), true, db.DeleteAccGroup(group)};
        }
        case 10:
            return MoveCategory();
        default:
            return MoveAccount();
        }
    }
    static constexpr int kRoads = 12;

    // The loan editor: a loan the user may change, its amount (and maybe its account and
    // classifications) changed, its payout following when the store's test lets the user change it.
    TTried EditLoan()
    {
        const uint64_t id = AnyId(etLoan);
        const auto* stored = dynamic_cast<const TLoan*>(db.FindEntry(id, tblObjects));
        if (stored == nullptr || db.IsLoanHidden(*stored) || db.ChangeRefused(*stored) ||
            db.IsAnyCategoryReadOnly(stored->tagged))
            return {"no loan edit offered", false, false};
        auto loan = std::make_unique<TLoan>(*stored);
        loan->LoadStrings(db);
        loan->amount = loan->amountToPay = Amount();
        if (Chance(0.3))
            loan->accountId = AnyAccount();
        if (Chance(0.2))
            loan->tagged = AnyClasses(rootExpense);
        const TTransactionRecord* payout = db.FindTransaction(stored->linkedTransactionId);
        std::unique_ptr<TTransaction> changed;
        if (payout != nullptr && loan->accountId != 0) {
            changed = std::make_unique<TTransaction>(*payout);
            changed->LoadStrings(db);
            changed->fromAccountId = loan->borrowed ? 0 : loan->accountId;
            changed->toAccountId = loan->borrowed ? loan->accountId : 0;
            changed->amountOut = loan->borrowed ? 0 : loan->amount;
            changed->amountIn = loan->borrowed ? loan->amount : 0;
            changed->currencyAmount = loan->amount;
        }
        const std::string what = "edit of loan " + std::to_string(id);
        if (payout != nullptr && (!db.MayChangeTransaction(*payout) || (changed && !db.MayChangeTransaction(*changed))))
            return {what + ": payout not the user's to change", false, false};
        bool done = true;
        if (payout != nullptr && loan->accountId == 0) {
            done = db.DeleteEntry(tblTransactions, payout->GetId());
            loan->linkedTransactionId = 0;
        } else if (changed) {
            done = db.StoreEntry(std::move(changed), CurrentTimestamp()) != 0;
        }
        done = done && db.StoreEntry(std::move(loan), CurrentTimestamp()) != 0;
        if (!done)
            db.RevertUndoStep();
        return {what, false, done};
    }

    // The split editor: the parts the user sees, some changed, removed or added, maybe another
    // account, date or text for the split.
    TTried StoreSplit()
    {
        TSplit split;
        const uint64_t id = Chance(0.15) ? 0 : AnyId(etSplit);
        if (id != 0) {
            const auto* stored = dynamic_cast<const TSplit*>(db.FindEntry(id, tblObjects));
            if (stored == nullptr)
                return {"no split to store", false, false};
            split = *stored;
            split.LoadStrings(db);
            db.GetSplitParts(id, split.lines, true);
            // The editor (its copy and the export too) never gets a part hidden from the user.
            const Oracle rule(db, kMe);
            for (const TTransaction& line : split.lines)
                EXPECT_FALSE(rule.TransactionHidden(line)) << "split " << id << " shows part " << line.GetId();
        } else {
            split.accountId = PickOf(accounts);
            split.date = today;
        }
        const uint64_t account = Chance(0.2) ? PickOf(accounts) : split.accountId;
        std::vector<TTransaction> lines;
        for (TTransaction& line : split.lines) {
            if (Chance(0.15))
                continue;
            if (Chance(0.3))
                line.amountOut = Amount() / 10;
            if (Chance(0.15))
                line.tagged = AnyClasses(rootExpense);
            if (line.fromAccountId == split.accountId)
                line.fromAccountId = account;
            lines.push_back(line);
        }
        for (int n = Chance(0.4) ? 1 + Pick(2) : 0; n > 0; --n)
            lines.push_back(NewLine(account));
        if (lines.empty())
            lines.push_back(NewLine(account));
        split.lines = std::move(lines);
        split.accountId = account;
        if (Chance(0.2))
            split.date = today - Pick(30);
        if (Chance(0.2))
            split.status = static_cast<uint8_t>(Pick(3));
        if (Chance(0.2))
            split.description = u"Changed";
        return {(id != 0 ? "store of split " + std::to_string(id) : std::string("a new split")), true,
                db.StoreSplit(split)};
    }

    // The category lists' drag: under the root of its tree or another category of it, never below
    // itself.
    TTried MoveCategory()
    {
        const uint64_t id = AnyId(etCategory);
        const TCategory* stored = db.FindCategory(id);
        if (stored == nullptr)
            return {"no category to move", false, false};
        uint64_t tree = id;
        for (const TCategory* c = stored; c != nullptr; c = db.FindCategory(c->parentId))
            tree = c->parentId;
        std::vector<uint64_t> parents{tree};
        for (uint64_t other : IdsOf(etCategory))
            if (!db.IsDescendantOf(id, other) && db.IsDescendantOf(tree, other))
                parents.push_back(other);
        const uint64_t parent = PickOf(parents);
        if (parent == stored->parentId)
            return {"no move", false, false};
        auto moved = std::make_unique<TCategory>(*stored);
        moved->LoadStrings(db);
        moved->parentId = parent;
        return {"move of category " + std::to_string(id) + " under " + std::to_string(parent), true,
                db.StoreEntry(std::move(moved), CurrentTimestamp()) != 0};
    }

    TTried MoveAccount()
    {
        const TAccount* stored = db.FindAccount(AnyId(etAccount));
        if (stored == nullptr)
            return {"no account to move", false, false};
        const uint64_t group = Chance(0.25) ? 0 : PickOf(groups);
        if (group == stored->groupId)
            return {"no move", false, false};
        auto moved = std::make_unique<TAccount>(*stored);
        moved->LoadStrings(db);
        moved->groupId = group;
        return {"move of account " + std::to_string(stored->GetId()) + " into group " + std::to_string(group), true,
                db.StoreEntry(std::move(moved), CurrentTimestamp()) != 0};
    }

    std::mt19937 rng;
    double density = 0.1;
    std::vector<uint64_t> groups, accounts, loans;
    std::map<uint64_t, std::vector<uint64_t>> trees;
};

TEST_F(GeneratedRights, NoRoadOfTheUserChangesWhatIsHiddenFromOrReadOnlyForThem)
{
    constexpr int kHouseholds = 300;
    constexpr int kTries = 14;
    for (int seed = 1; seed <= kHouseholds; ++seed) {
        SCOPED_TRACE("household " + std::to_string(seed));
        rng.seed(static_cast<unsigned>(seed));
        Generate();
        db.SetCurrentUser(kMe);
        ExpectSameLoanFigures();
        for (int i = 0; i < kTries; ++i) {
            const TGuarded guarded = Guarded();
            const TWhole before = Whole();
            db.BeginUndoStep(ukEdit);
            const TTried tried = Try(Pick(kRoads));
            SCOPED_TRACE(tried.what);
            if (tried.storeRoad && !tried.done) {
                EXPECT_TRUE(Whole() == before) << "a refused change changed the store";
            }
            ExpectUnchanged(guarded);
            ExpectSameLoanFigures();
        }
        if (HasFailure())
            return; // the first household that fails tells enough
    }
}

} // namespace
} // namespace vemar::testing
