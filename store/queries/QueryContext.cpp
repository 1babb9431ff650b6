/*
 * Works out which accounts and classifications of the transaction index are hidden from the
 * logged-in user, and sums initial balances. The constructor first finds whether anything is
 * hidden, letting row tests skip work. Later tests ask the query context once per index number and
 * keep the answer.
 */
#include "store/queries/QueryContext.h"

#include "model/Account.h"

namespace vemar {

TIndexRights::TIndexRights(TVemarDB& db, const TTransactionIndex& index, TQueryContext& ctx)
    : ctx_(ctx), index_(index), user_(ctx.User())
{
    // Without a user the flags stay false and both tables empty, so both tests answer false.
    if (user_ == 0) return;
    hiddenRows_ = index.HiddenNotOwnedBy(user_) > 0;
    // A category is hidden from the user only below one that another user hid.
    for (const auto& [id, entry] : db.GetTable(tblObjects))
        if (entry->GetType() == etCategory && entry->IsHidden() && entry->GetOwner() != user_) hiddenClasses_ = true;
    anyRowHidden_ = hiddenRows_ || hiddenClasses_;
    accounts_.assign(index.AccountCount(), -1);
    classes_.assign(index.ClassCount(), -1);
}

bool TIndexRights::AccountHidden(uint32_t account)
{
    if (user_ == 0 || account == 0 || account >= accounts_.size()) return false;
    int8_t& known = accounts_[account];
    if (known < 0) known = ctx_.AccountHidden(index_.AccountId(account)) ? 1 : 0;
    return known != 0;
}

bool TIndexRights::ClassHidden(uint32_t number)
{
    if (number >= classes_.size()) return false;
    int8_t& known = classes_[number];
    if (known < 0) {
        const TTaggedPart& c = index_.Classes(number);
        // One hidden part hides the whole class; a part with id 0 never does.
        known = ctx_.CategoryHidden(c.categoryId) || ctx_.CategoryHidden(c.familyMemberId) ||
                        ctx_.CategoryHidden(c.payeeId) || ctx_.CategoryHidden(c.projectId)
                    ? 1
                    : 0;
    }
    return known != 0;
}

// In ascending id.
double InitialBalances(TVemarDB& db, const std::set<uint64_t>& ids, TQueryContext& ctx)
{
    double sum = 0.0;
    // An id that names no account adds nothing; a balance of 100 at rate 1.5 adds 150.
    for (uint64_t id : ids)
        if (const auto* a = dynamic_cast<const TAccount*>(db.FindEntry(id, tblObjects)))
            sum += a->initialBalance * ctx.AccountRate(id);
    return sum;
}

} // namespace vemar
