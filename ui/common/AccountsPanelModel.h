#pragma once
// What the accounts side panel shows and answers, without widgets: its rows ("Overall balance" in
// the main currency, the account groups with their accounts, the accounts of no group) with their
// cleared balance as of today, the change expected up to the host's balance date and the uncleared
// part, and the accounts and currency a selection of rows stands for. TAccountsFrame shows the rows
// (the Transactions and Calendar sections embed one each). User interface thread only.
#include <QString>
#include <cstdint>
#include <set>
#include <vector>

#include "model/ADate.h"
#include "model/Account.h"

namespace vemar {
class TDataBase;
} // namespace vemar

namespace ui {

enum TAccRowKind : int { akOverall = 0, akGroup = 1, akAccount = 2 };

struct TAccRow {
    uint64_t Id = 0; // 0: "Overall balance"
    int Kind = akOverall;
    uint64_t Parent = 0; // the group's id, 0 under "Overall balance"; the Overall row has none
    uint32_t Order = 0;
    uint64_t Currency = 0;
    int32_t Icon = 0;
    double Cleared = 0;   // cleared balance, today
    double Future = 0;    // incoming and outgoing after today up to the balance date
    double Uncleared = 0; // balance minus cleared balance, today
    double HiddenSum = 0; // Overall row: the cleared balances of accounts left out as hidden
    QString Name;
    QString Comment;
};

struct TAccountsPanelState {
    std::vector<TAccRow> Rows; // Overall first, then each group followed by its accounts, then the others
    std::vector<vemar::TAccount> Accounts; // every account the user may see, in the user's order
    bool HasHidden = false;
    uint64_t MainCurrency = 0;
};

// The rows of a fill. showHidden: accounts not marked as shown get rows too; groups without a row
// of an account are left out.
TAccountsPanelState FillAccountsPanel(vemar::TDataBase& db, bool showHidden, vemar::ADate balanceDate,
                                      const QString& overallCaption, const QString& hiddenCaption);

struct TAccountsSelection {
    uint64_t Currency = 0;
    std::set<uint64_t> AccountIds;
    std::set<uint64_t> Remembered; // the ids of the selected rows
};

// What the selected rows (ids with kinds, in tree order) stand for: the accounts of the chosen
// groups and accounts (every shown account for "Overall balance" or nothing), in the one currency
// they share, else the main currency.
TAccountsSelection SelectionOf(const TAccountsPanelState& state, const std::vector<const TAccRow*>& selected,
                               bool showHidden);

} // namespace ui
