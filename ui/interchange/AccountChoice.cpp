/*
 * Fills a combo box with a database's accounts and turns the current row back into an account. Row
 * i stands for element i of the caller's accounts vector, so box and vector must change together.
 * The import variant leaves out read-only accounts.
 */
#include "ui/interchange/AccountChoice.h"

#include <QComboBox>

#include "store/DataBase.h"
#include "ui/common/AccountItem.h"
#include "ui/common/MessageBoxes.h"
#include "ui/interchange/InterchangeTexts.h"

namespace ui {

namespace {

std::vector<vemar::TAccount> OfferedAccounts(vemar::TDataBase& db)
{
    std::vector<vemar::TAccount> offered;
    db.GetAccountsWithBalances(offered, false, false, vemar::ADate::Today());
    return offered;
}

bool FillBox(QComboBox& box, vemar::TDataBase& db, std::vector<vemar::TAccount>& accounts,
             std::vector<vemar::TAccount> offered, uint64_t selectId)
{
    // With nothing to offer, the box and accounts stay as they were.
    if (offered.empty())
        return false;
    for (vemar::TAccount& account : offered)
        accounts.push_back(std::move(account));
    box.clear();
    if (box.itemDelegate() == nullptr || dynamic_cast<TAccountItemDelegate*>(box.itemDelegate()) == nullptr)
        box.setItemDelegate(new TAccountItemDelegate(accounts, false, &db, &box));
    int selected = -1;
    // Rows are rebuilt from the whole vector, earlier entries included, which keeps row and index
    // equal.
    for (size_t i = 0; i < accounts.size(); ++i) {
        box.addItem(QString::fromStdU16String(accounts[i].name));
        if (selected < 0 && accounts[i].GetId() == selectId)
            selected = static_cast<int>(i);
    }
    // An id that was not found selects row 0.
    box.setCurrentIndex(selected < 0 ? 0 : selected);
    return true;
}

} // namespace

bool FillAccountBox(QComboBox& box, vemar::TDataBase& db, std::vector<vemar::TAccount>& accounts, uint64_t selectId)
{
    return FillBox(box, db, accounts, OfferedAccounts(db), selectId);
}

bool FillImportAccountBox(QWidget* owner, QComboBox& box, vemar::TDataBase& db, std::vector<vemar::TAccount>& accounts,
                          std::vector<vemar::TAccount>& named, uint64_t selectId)
{
    named = OfferedAccounts(db);
    std::vector<vemar::TAccount> changeable;
    for (const vemar::TAccount& account : named)
        if (!db.IsAccountReadOnly(account))
            changeable.push_back(account);
    // The message needs accounts that are all read-only; with no accounts at all, the result is
    // false without it.
    if (!named.empty() && changeable.empty())
        ShowMessage(owner, TMessageKind::Information, UiText(kTextNoAccountToImportInto));
    return FillBox(box, db, accounts, std::move(changeable), selectId);
}

// The pointer leads into accounts, so a refill that reallocates the vector invalidates it. No
// current row (-1) gives null.
const vemar::TAccount* ChosenAccount(const QComboBox& box, const std::vector<vemar::TAccount>& accounts)
{
    const int i = box.currentIndex();
    return i >= 0 && static_cast<size_t>(i) < accounts.size() ? &accounts[static_cast<size_t>(i)] : nullptr;
}

} // namespace ui
