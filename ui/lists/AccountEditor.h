#pragma once
// What the account and account-group editors hold and decide, without their windows: the working
// copy of the entry (a stored one or a new one), the lists its currency and group are chosen from,
// the rights test, and the values written back on OK. User interface thread only.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Account.h"
#include "ui/lists/EntryEditor.h"

namespace vemar {
class TDataBase;
}

namespace ui {

class TAccountEditor {
public:
    explicit TAccountEditor(vemar::TDataBase& db) : db_(db) {}

    // Takes a copy of the account with its texts (id not 0), or a new account in the main currency
    // that belongs to the logged-in user. False, keeping nothing, when id is not 0 and names no
    // account: it vanished meanwhile.
    bool Load(uint64_t id);
    const vemar::TAccount& Account() const { return account_; }
    bool IsNew() const { return isNew_; }
    // Read-only for the user, directly or through its group, when it was opened: view only.
    bool OpenedReadOnly() const { return openedReadOnly_; }

    void FillCurrencies();
    const TCurrencyChoice& Currencies() const { return currencies_; }
    // The item of the account's currency; 0 when it is not listed.
    int CurrencyItem() const;

    // "<none>" (item 0), then the groups in the user's order.
    void FillGroups();
    QStringList GroupCaptions(const QString& none) const;
    // The item of the account's group; 0 for no group or a group that no longer exists.
    int GroupItem() const;
    // The group of an item: 0 for item 0, items outside the list and "<none>".
    uint64_t GroupAt(int item) const;
    // Takes the group of the item; false when the account is then read-only for the user (OK off).
    bool ChooseGroup(int item);

    // The balance as the box shows it, in the currency of the item (the main currency when none).
    QString BalanceText(double balance, int currencyItem) const;
    // The decimals of that currency: a typed balance is rounded to them.
    int BalanceDecimals(int currencyItem) const;
    void SetIcon(int32_t icon) { account_.icon = icon; }

    struct TValues {
        QString name;
        QString comment;
        double initialBalance = 0;
        bool hiddenAccount = false;
        int currencyItem = -1;
        int groupItem = 0;
        TAccessChoice access;
    };
    // Writes the values into the working copy and stores it; the id stored, 0 when nothing was
    // (outcome says why).
    uint64_t Commit(const TValues& values, TStoreOutcome& outcome);

private:
    vemar::TDataBase& db_;
    vemar::TAccount account_;
    bool isNew_ = true;
    bool openedReadOnly_ = false;
    TCurrencyChoice currencies_;
    std::vector<vemar::TAccGroup> groups_;
};

class TAccGroupEditor {
public:
    explicit TAccGroupEditor(vemar::TDataBase& db) : db_(db) {}

    // As TAccountEditor::Load, for a group.
    bool Load(uint64_t id);
    const vemar::TAccGroup& Group() const { return group_; }
    bool IsNew() const { return isNew_; }

    void FillCurrencies();
    const TCurrencyChoice& Currencies() const { return currencies_; }
    int CurrencyItem() const;
    void SetIcon(int32_t icon) { group_.icon = icon; }

    struct TValues {
        QString name;
        QString comment;
        int currencyItem = -1;
        TAccessChoice access;
    };
    uint64_t Commit(const TValues& values, TStoreOutcome& outcome);

private:
    vemar::TDataBase& db_;
    vemar::TAccGroup group_;
    bool isNew_ = true;
    TCurrencyChoice currencies_;
};

} // namespace ui
