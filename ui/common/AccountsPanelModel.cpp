/*
 * Turns the database's accounts and groups into the panel's rows, and a choice of those rows back
 * into account ids and one currency. FillAccountsPanel passes once over the accounts, adds the
 * listed ones to the overall sums and sorts their rows by group, then puts the rows out in display
 * order. SelectionOf reads the state that fill returned and not the database, so it needs the same
 * showHidden; otherwise a group would stand for accounts that have no row.
 */
#include "ui/common/AccountsPanelModel.h"

#include <map>

#include "model/Account.h"
#include "store/DataBase.h"

namespace ui {

namespace {

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

bool Listed(const vemar::TAccount& account, bool showHidden)
{
    return showHidden || account.visible != 0;
}

} // namespace

TAccountsPanelState FillAccountsPanel(vemar::TDataBase& db, bool showHidden, vemar::ADate balanceDate,
                                      const QString& overallCaption, const QString& hiddenCaption)
{
    TAccountsPanelState state;
    state.MainCurrency = db.GetViewState().mainCurrencyId;
    db.GetAccountsWithBalances(state.Accounts, true, true, balanceDate);
    std::vector<vemar::TAccGroup> groups;
    db.GetAccGroups(groups);

    TAccRow overall;
    overall.Kind = akOverall;
    overall.Currency = state.MainCurrency;
    overall.Name = overallCaption;

    // Accounts by group; a group id that names no listed group puts the account under Overall.
    std::map<uint64_t, std::vector<TAccRow>> byGroup;
    std::vector<TAccRow> loose;
    std::set<uint64_t> groupIds;
    // The ids are gathered first so that the pass over the accounts can tell a known group from an
    // unknown one.
    for (const vemar::TAccGroup& g : groups)
        groupIds.insert(g.GetId());
    for (const vemar::TAccount& a : state.Accounts) {
        const double rate = db.GetExRate(a.currencyId, state.MainCurrency);
        // Balances 100, 80, 50 and -20 give the row Cleared 80, Uncleared 100 - 80 = 20 and Future
        // 50 - 20 = 30. The row keeps the account's own currency; just the overall sums are
        // multiplied by rate.
        const double balance = a.balances[0];
        const double cleared = a.balances[1];
        // A hidden account adds its cleared part to HiddenSum and nothing to the three overall
        // sums. With showHidden on this branch is not reached, so HasHidden stays false and the
        // Overall row gets no comment.
        if (!Listed(a, showHidden)) {
            overall.Comment = hiddenCaption;
            overall.HiddenSum += rate * cleared;
            state.HasHidden = true;
            continue;
        }
        overall.Cleared += rate * cleared;
        overall.Future += rate * (a.balances[2] + a.balances[3]);
        overall.Uncleared += rate * (balance - cleared);
        TAccRow row;
        row.Id = a.GetId();
        row.Kind = akAccount;
        row.Order = a.sortIndex;
        row.Currency = a.currencyId;
        row.Icon = a.icon;
        row.Cleared = cleared;
        row.Future = a.balances[2] + a.balances[3];
        row.Uncleared = balance - cleared;
        row.Name = Q(a.name);
        row.Comment = Q(a.comment);
        if (a.groupId != 0 && groupIds.count(a.groupId) != 0) {
            row.Parent = a.groupId;
            byGroup[a.groupId].push_back(std::move(row));
        } else {
            loose.push_back(std::move(row));
        }
    }

    state.Rows.push_back(overall);
    for (const vemar::TAccGroup& g : groups) {
        const auto it = byGroup.find(g.GetId());
        if (it == byGroup.end())
            continue; // a group without listed accounts is not shown
        TAccRow group;
        group.Id = g.GetId();
        group.Kind = akGroup;
        group.Order = g.sortIndex;
        group.Currency = g.currencyId;
        group.Icon = g.icon;
        group.Name = Q(g.name);
        group.Comment = Q(g.comment);
        for (const TAccRow& account : it->second) {
            // Group sums are converted from the account's currency to the group's own, which need
            // not be the main one: 10 at a rate of 1.5 adds 15.
            const double rate = db.GetExRate(account.Currency, group.Currency);
            group.Cleared += rate * account.Cleared;
            group.Future += rate * account.Future;
            group.Uncleared += rate * account.Uncleared;
        }
        state.Rows.push_back(group);
        state.Rows.insert(state.Rows.end(), it->second.begin(), it->second.end());
    }
    state.Rows.insert(state.Rows.end(), loose.begin(), loose.end());
    return state;
}

TAccountsSelection SelectionOf(const TAccountsPanelState& state, const std::vector<const TAccRow*>& selected,
                               bool showHidden)
{
    TAccountsSelection out;
    out.Currency = state.MainCurrency;
    std::set<uint64_t> currencies;
    bool all = false;
    for (const TAccRow* row : selected) {
        out.Remembered.insert(row->Id);
        if (row->Kind == akOverall) {
            // Overall outweighs rows chosen before it: emptying both sets lets the two fallbacks
            // below supply every listed account and the main currency.
            out.AccountIds.clear();
            currencies.clear();
            all = true;
            break;
        }
        if (row->Kind == akGroup) {
            // A group counts with its own currency, whatever currencies its accounts have.
            currencies.insert(row->Currency);
            for (const vemar::TAccount& a : state.Accounts)
                if (a.groupId == row->Id && Listed(a, showHidden))
                    out.AccountIds.insert(a.GetId());
        } else {
            out.AccountIds.insert(row->Id);
            currencies.insert(row->Currency);
        }
    }
    if (all)
        out.Remembered = {0};
    if (out.AccountIds.empty())
        for (const vemar::TAccount& a : state.Accounts)
            if (Listed(a, showHidden))
                out.AccountIds.insert(a.GetId());
    // Two rows in one currency leave a single entry here; rows in two currencies leave two, and
    // the main currency set at the start stays.
    if (currencies.size() == 1)
        out.Currency = *currencies.begin();
    return out;
}

} // namespace ui
