/*
 * Turns a record type code into a newly made entry object that the caller owns. One switch pairs
 * codes with classes, and the variant for the store falls back on that switch after handling its
 * single exception.
 */
#include "model/EntryFactory.h"

#include "model/Account.h"
#include "model/Budget.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Event.h"
#include "model/ExRate.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/SortOrder.h"
#include "model/Split.h"
#include "model/StringEntry.h"
#include "model/TaggedEntry.h"
#include "model/Transaction.h"
#include "model/User.h"

namespace vemar {

std::unique_ptr<TBaseEntry> CreateEntryByType(uint32_t type)
{
    // A new entity class needs a case here; without one, its code yields null from both functions.
    switch (type) {
    case etString: return std::make_unique<TStringEntry>();
    case etCurrency: return std::make_unique<TCurrency>();
    case etAccount: return std::make_unique<TAccount>();
    case etAccGroup: return std::make_unique<TAccGroup>();
    case etCategory: return std::make_unique<TCategory>();
    case etExRate: return std::make_unique<TExRate>();
    case etBudget: return std::make_unique<TBudget>();
    case etBudgetFilter: return std::make_unique<TBudgetFilter>();
    case etLoan: return std::make_unique<TLoan>();
    case etEvent: return std::make_unique<TEvent>();
    case etTag: return std::make_unique<TTag>();
    case etUser: return std::make_unique<TUser>();
    case etSortOrder: return std::make_unique<TSortOrder>();
    case etTransaction: return std::make_unique<TTransaction>();
    case etScheduledTransaction: return std::make_unique<TScheduledTransaction>();
    case etSplit: return std::make_unique<TSplit>();
    case etScheduledEvent: return std::make_unique<TScheduledEvent>();
    // An unknown code is reported by null, not by an exception, so callers must test the pointer
    // before using it.
    default: return nullptr;
    }
}

std::unique_ptr<TBaseEntry> CreateStoredEntryByType(uint32_t type)
{
    // Tested first because the shared switch would make a TTransaction for this code. Scheduled
    // transactions are not caught here: both functions give a TScheduledTransaction for them.
    if (type == etTransaction) return std::make_unique<TTransactionRecord>();
    return CreateEntryByType(type);
}

} // namespace vemar
