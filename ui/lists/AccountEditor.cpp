/*
 * Keeps a working copy of one account or account group while it is edited and stores that copy on
 * commit. Load comes first, since the currency list, the preselected items and the commit all read
 * the copy it fills. The currency and group lists must be filled before an item is asked for or
 * turned back into an id, because an item is only a position in them. Commit writes the chosen
 * values over the copy and hands it to StoreWorkingCopy along with the new flag.
 */
#include "ui/lists/AccountEditor.h"

#include <cmath>
#include <limits>

#include "foundation/core/NumberText.h"
#include "store/DataBase.h"
#include "ui/common/AmountField.h"

namespace ui {

namespace {

// A copy of the stored entry of that id and class with its texts and the user's order; false when
// there is none.
template <class T>
bool LoadStored(vemar::TDataBase& db, uint64_t id, T& entry)
{
    // The cast gives null for a missing entry as well as for one of another class, so one test
    // covers both.
    const auto* stored = dynamic_cast<const T*>(db.FindEntry(id, vemar::tblObjects));
    if (stored == nullptr || stored->GetType() != T::kType)
        return false;
    // The caller's copy is overwritten only after the checks, so a failed load leaves it as it
    // was.
    entry = *stored;
    entry.LoadStrings(db);
    return true;
}

// A new entry: the logged-in user's, neither read-only nor hidden, in the main currency.
template <class T>
void PrepareNew(vemar::TDataBase& db, T& entry)
{
    // Starts from a fresh object, so nothing of an entry loaded earlier carries over.
    entry = T();
    entry.SetOwner(0, 0, db.CurrentUser());
    entry.currencyId = db.GetViewState().mainCurrencyId;
}

// A negative item means the currency is not listed; the first item is taken instead.
int ItemOrFirst(const TCurrencyChoice& choice, uint64_t id)
{
    const int item = choice.ItemOf(id);
    return item >= 0 ? item : 0;
}

// The currency of the chosen item; unchanged when no item is chosen.
void TakeCurrency(const TCurrencyChoice& choice, int item, uint64_t& currency)
{
    if (const vemar::TCurrency* c = choice.At(item))
        currency = c->GetId();
}

void TakeTexts(const QString& name, const QString& comment, std::u16string& toName, std::u16string& toComment)
{
    toName = name.toStdU16String();
    toComment = comment.toStdU16String();
}

} // namespace

// ---- account ------------------------------------------------------------------------------------------

bool TAccountEditor::Load(uint64_t id)
{
    isNew_ = id == 0;
    openedReadOnly_ = false;
    if (isNew_) {
        PrepareNew(db_, account_);
        return true;
    }
    if (!LoadStored(db_, id, account_))
        return false;
    // Asked for stored accounts only; for a new one the flag stays false.
    openedReadOnly_ = db_.IsAccountReadOnlyById(id);
    return true;
}

// Needs Load first: a stored account passes its own currency id to the list, a new one passes 0.
void TAccountEditor::FillCurrencies() { currencies_.Fill(db_, isNew_ ? 0 : account_.currencyId); }

int TAccountEditor::CurrencyItem() const { return ItemOrFirst(currencies_, account_.currencyId); }

void TAccountEditor::FillGroups() { db_.GetAccGroups(groups_); }

QStringList TAccountEditor::GroupCaptions(const QString& none) const
{
    QStringList captions{none};
    for (const vemar::TAccGroup& g : groups_)
        captions << QString::fromStdU16String(g.name);
    return captions;
}

int TAccountEditor::GroupItem() const
{
    // Items are one ahead of the vector because item 0 is the "none" caption: groups_[2] is item
    // 3.
    for (size_t i = 0; i < groups_.size(); ++i)
        if (account_.groupId != 0 && groups_[i].GetId() == account_.groupId)
            return static_cast<int>(i) + 1;
    return 0;
}

uint64_t TAccountEditor::GroupAt(int item) const
{
    // The item is compared with the size itself because of that shift: with three groups, items 1
    // to 3 are valid and 4 gives 0.
    if (item <= 0 || static_cast<size_t>(item) > groups_.size())
        return 0;
    return groups_[static_cast<size_t>(item) - 1].GetId();
}

// The group is set in the working copy before the rights test, so the test judges the account as
// it would be stored. The group stays set when the answer is false.
bool TAccountEditor::ChooseGroup(int item)
{
    account_.groupId = GroupAt(item);
    return !db_.IsAccountReadOnly(account_);
}

QString TAccountEditor::BalanceText(double balance, int currencyItem) const
{
    return AmountFieldText(balance, BalanceDecimals(currencyItem));
}

int TAccountEditor::BalanceDecimals(int currencyItem) const
{
    const vemar::TCurrency* c = currencies_.At(currencyItem);
    return CurrencyDecimals(db_, c != nullptr ? c->GetId() : db_.GetViewState().mainCurrencyId);
}

// The values all go into the copy before it is stored; the positions in values are resolved
// against the lists filled earlier, so those must not be refilled in between.
uint64_t TAccountEditor::Commit(const TValues& values, TStoreOutcome& outcome)
{
    account_.SetOwner(values.access.readOnly, values.access.hidden, values.access.owner);
    TakeTexts(values.name, values.comment, account_.name, account_.comment);
    account_.initialBalance = values.initialBalance;
    account_.visible = values.hiddenAccount ? 0 : 1;
    TakeCurrency(currencies_, values.currencyItem, account_.currencyId);
    account_.groupId = GroupAt(values.groupItem);
    return StoreWorkingCopy(db_, account_, isNew_, outcome);
}

// ---- account group ------------------------------------------------------------------------------------

bool TAccGroupEditor::Load(uint64_t id)
{
    isNew_ = id == 0;
    if (isNew_) {
        PrepareNew(db_, group_);
        return true;
    }
    return LoadStored(db_, id, group_);
}

void TAccGroupEditor::FillCurrencies() { currencies_.Fill(db_, isNew_ ? 0 : group_.currencyId); }

int TAccGroupEditor::CurrencyItem() const { return ItemOrFirst(currencies_, group_.currencyId); }

uint64_t TAccGroupEditor::Commit(const TValues& values, TStoreOutcome& outcome)
{
    group_.SetOwner(values.access.readOnly, values.access.hidden, values.access.owner);
    TakeTexts(values.name, values.comment, group_.name, group_.comment);
    TakeCurrency(currencies_, values.currencyItem, group_.currencyId);
    return StoreWorkingCopy(db_, group_, isNew_, outcome);
}

} // namespace ui
