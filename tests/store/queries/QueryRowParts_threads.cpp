// A long list's records (with their figures and the filters of their own fields), texts and tags
// are read in parts on threads of their own, each part its records' texts and tags with them: the
// rows are those of the value query, in its order, with the same figures, balances, texts and tags,
// whether the list is long enough to be read in parts or not, and whatever the filters drop after
// the texts were read. Each row carries its record's id, split link, date and flags, which a list
// places it by.
#include <random>
#include <vector>

#include "model/Category.h"
#include "model/Transaction.h"
#include "tests/store/EngineFixture.h"

namespace vemar::testing {
namespace {

class QueryRowParts : public EngineFixture {
protected:
    std::mt19937 rng{20261215};
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // Three accounts, two tags and `count` transactions over the 200 days before today and the
    // month after it, about half of them with texts, a third with tags, and a tag for category.
    void Fill(int count)
    {
        accounts = {AddAccount(), AddAccount(), AddAccount()};
        for (int i = 0; i < 2; ++i) {
            auto tag = std::make_unique<TCategory>();
            tag->parentId = rootTags;
            tag->name = u"Tag";
            tags.push_back(db.StoreEntry(std::move(tag), CurrentTimestamp()));
        }
        db.EnsureTransactionIndex();
        for (int i = 0; i < count; ++i) {
            auto t = std::make_unique<TTransaction>();
            t->date = today - 200 + Pick(230);
            t->fromAccountId = accounts[static_cast<size_t>(Pick(3))];
            t->toAccountId = Pick(4) == 0 ? accounts[static_cast<size_t>(Pick(3))] : 0;
            t->amountOut = t->amountIn = 1 + Pick(100000) / 100.0;
            t->status = static_cast<uint8_t>(Pick(3));
            if (Pick(10) == 0)
                t->splitId = 0x7000 + static_cast<uint64_t>(Pick(40));
            if (Pick(12) == 0)
                t->loanId = 0x6000 + static_cast<uint64_t>(Pick(3));
            t->custom2 = static_cast<uint8_t>(Pick(2));
            t->tagged.categoryId = tags[static_cast<size_t>(Pick(2))];
            if (Pick(2) == 0)
                t->description = u"Shop " + std::u16string(1, static_cast<char16_t>(u'a' + Pick(26)));
            if (Pick(4) == 0)
                t->comment = u"Note " + std::u16string(1, static_cast<char16_t>(u'0' + Pick(10)));
            if (Pick(9) == 0)
                t->custom1 = u"Extra";
            if (Pick(3) == 0)
                t->tags = {tags[static_cast<size_t>(Pick(2))]};
            if (Pick(8) == 0)
                t->tags.push_back(tags[static_cast<size_t>(Pick(2))]);
            db.StoreEntry(std::move(t), CurrentTimestamp());
        }
    }

    std::vector<uint64_t> accounts, tags;
};

TEST_F(QueryRowParts, RowsReadInPartsAreThoseOfTheValueQuery)
{
    Fill(18000);
    // The whole range (read in parts), a month (one part) and a list with the awaiting rows; the
    // whole range again with the status and favourite filters, and with two of the three accounts
    // (transfers from the third then count on one side); then with the filters applied after the
    // texts were read (a category, a tag, a tag without texts) and with the description only.
    enum Read { rAll, rCategory, rTag, rTagWithoutTexts, rDescriptionOnly };
    struct Case {
        ADate start, end;
        bool grouping;
        int status; // -1: no status filter
        int favorite; // -1: no favourite filter
        size_t accounts;
        Read read = rAll;
    };
    const Case cases[] = {{today - 220, today + 40, false, -1, -1, 3},
                          {today - 30, today, false, -1, -1, 3},
                          {today - 10, today + 5, true, -1, -1, 3},
                          {today - 220, today + 40, false, 1, -1, 3},
                          {today - 220, today + 40, true, -1, 1, 3},
                          {today - 220, today + 40, true, -1, -1, 2},
                          {today - 220, today + 40, true, -1, -1, 3, rCategory},
                          {today - 220, today + 40, false, 0, -1, 3, rTag},
                          {today - 220, today + 40, true, -1, -1, 3, rTagWithoutTexts},
                          {today - 220, today + 40, true, -1, -1, 3, rDescriptionOnly}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " " << c.end << " " << c.grouping << " " << c.status << " "
                                          << c.favorite << " " << c.accounts << " " << c.read);
        TTransactionQuery q;
        q.PeriodStart = c.start;
        q.PeriodEnd = c.end;
        q.AccountIds = {accounts.begin(), accounts.begin() + static_cast<std::ptrdiff_t>(c.accounts)};
        q.DayGrouping = c.grouping;
        q.StatusOn = c.status >= 0;
        q.Status = c.status;
        q.FavoritesOn = c.favorite >= 0;
        q.FavoriteWanted = c.favorite == 1;
        if (c.read == rCategory)
            q.CategoryIds = {tags[0]};
        if (c.read == rTag || c.read == rTagWithoutTexts)
            q.TagIds = {tags[1]};
        q.WithoutTexts = c.read == rTagWithoutTexts;
        std::vector<TTransaction> want;
        db.QueryTransactions(want, 0, q);
        q.DescriptionOnly = c.read == rDescriptionOnly; // the value query reads every text anyway
        TTransactionRows got;
        db.QueryTransactionRows(got, 0, q);
        ASSERT_GT(got.rows.size(), c.grouping && c.start == today - 10 ? 100u : 1000u);
        ASSERT_EQ(want.size(), got.rows.size());
        const bool all = c.read != rDescriptionOnly; // else the description alone, without tags
        for (size_t i = 0; i < want.size(); ++i) {
            const TTransactionRow& g = got.rows[i];
            ASSERT_EQ(want[i].GetId(), g.Record().GetId()) << i;
            ASSERT_EQ(want[i].signedAmount, g.signedAmount) << i;
            ASSERT_EQ(want[i].balance, g.balance) << i;
            ASSERT_EQ(want[i].description, g.Description()) << i;
            ASSERT_EQ(all ? want[i].comment : u"", g.Comment()) << i;
            ASSERT_EQ(all ? want[i].custom1 : u"", g.Custom1()) << i;
            const std::vector<uint64_t> wantTags = all ? want[i].tags : std::vector<uint64_t>();
            ASSERT_EQ(wantTags, std::vector<uint64_t>(g.TagsBegin(), g.TagsEnd())) << i;
            const TTransaction& w = want[i];
            ASSERT_EQ(w.GetId(), g.id) << i;
            ASSERT_EQ(w.splitId, g.splitId) << i;
            ASSERT_EQ(w.date, g.date) << i;
            ASSERT_EQ(w.status == TTransaction::kUncleared, g.Uncleared()) << i;
            ASSERT_EQ(w.IsTransfer(), g.IsTransfer()) << i;
            ASSERT_EQ(w.fromAccountId != 0, (g.flags & TTransactionRow::kFromAccount) != 0) << i;
            ASSERT_EQ(w.toAccountId != 0, (g.flags & TTransactionRow::kToAccount) != 0) << i;
            ASSERT_EQ(w.loanId != 0, (g.flags & TTransactionRow::kLoanLinked) != 0) << i;
        }
    }
}

} // namespace
} // namespace vemar::testing
