#include "ui/interchange/AccountChoice.h"

#include <QComboBox>

#include "store/DataBase.h"
#include "ui/common/AccountItem.h"

namespace ui {

bool FillAccountBox(QComboBox& box, vemar::TDataBase& db, std::vector<vemar::TAccount>& accounts, uint64_t selectId)
{
    std::vector<vemar::TAccount> offered;
    db.GetAccountsWithBalances(offered, false, false, vemar::ADate::Today());
    if (offered.empty())
        return false;
    for (vemar::TAccount& account : offered)
        accounts.push_back(std::move(account));
    box.clear();
    if (box.itemDelegate() == nullptr || dynamic_cast<TAccountItemDelegate*>(box.itemDelegate()) == nullptr)
        box.setItemDelegate(new TAccountItemDelegate(accounts, false, &db, &box));
    int selected = -1;
    for (size_t i = 0; i < accounts.size(); ++i) {
        box.addItem(QString::fromStdU16String(accounts[i].name));
        if (selected < 0 && accounts[i].GetId() == selectId)
            selected = static_cast<int>(i);
    }
    box.setCurrentIndex(selected < 0 ? 0 : selected);
    return true;
}

const vemar::TAccount* ChosenAccount(const QComboBox& box, const std::vector<vemar::TAccount>& accounts)
{
    const int i = box.currentIndex();
    return i >= 0 && static_cast<size_t>(i) < accounts.size() ? &accounts[static_cast<size_t>(i)] : nullptr;
}

} // namespace ui
