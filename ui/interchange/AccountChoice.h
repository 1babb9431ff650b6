#pragma once
// The account boxes of the import and export dialogs: the accounts that are not hidden (as of today,
// without projected schedules), drawn with their pictures, item i standing for account i. User
// interface thread only.
#include <QString>
#include <cstdint>
#include <vector>

#include "model/Account.h"

class QComboBox;
class QWidget;

namespace vemar {
class TDataBase;
}

namespace ui {

// Fills accounts and the box (after the entries already in accounts, such as "<all>") and selects
// the account of selectId, else the first item. False when the database offers no account.
bool FillAccountBox(QComboBox& box, vemar::TDataBase& db, std::vector<vemar::TAccount>& accounts, uint64_t selectId);
// The same for an import: the box offers only the accounts the logged-in user may change (none that
// is read-only for them), while `named` gets every account the box would offer otherwise, for the
// names a file may give (rows into a read-only account are marked, not stored). False when the box
// is left empty; when there were accounts but none the user may change, owner is told so first.
bool FillImportAccountBox(QWidget* owner, QComboBox& box, vemar::TDataBase& db, std::vector<vemar::TAccount>& accounts,
                          std::vector<vemar::TAccount>& named, uint64_t selectId);
// The account of the box's item; null when none is chosen.
const vemar::TAccount* ChosenAccount(const QComboBox& box, const std::vector<vemar::TAccount>& accounts);

} // namespace ui
