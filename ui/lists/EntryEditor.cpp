/*
 * Stores edited entries as undoable steps, words the reasons for a failure, and keeps the
 * currencies a drop-down offers. StoreWorkingCopy hands the database clones, so the editor keeps
 * its working entry whatever the outcome. TCurrencyChoice holds copies as well; its items are
 * positions in currencies_, so they hold only until the next Fill.
 */
#include "ui/lists/EntryEditor.h"

#include "model/BaseEntry.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/lists/ListTexts.h"

namespace ui {

uint64_t StoreWorkingCopy(vemar::TDataBase& db, const vemar::TBaseEntry& working, bool isNew, TStoreOutcome& outcome)
{
    uint64_t id = 0;
    if (isNew) {
        db.BeginUndoStep(vemar::ukAdd);
        id = db.AddEntry(working.Clone(), 0, vemar::CurrentTimestamp());
    } else {
        const vemar::TBaseEntry* stored = db.FindEntry(working.GetId(), working.GetTableIndex());
        // The type must match too, or the change would overwrite an entry of another kind under
        // the same id. Checked before the step is opened, so that a failure leaves no empty step.
        if (stored == nullptr || stored->GetType() != working.GetType()) {
            outcome = TStoreOutcome::Vanished;
            return 0;
        }
        db.BeginUndoStep(vemar::ukEdit);
        id = db.StoreEntry(working.Clone(), vemar::CurrentTimestamp());
    }
    outcome = id != 0 ? TStoreOutcome::Stored : TStoreOutcome::Refused;
    return id;
}

void ReportStoreOutcome(QWidget* parent, TStoreOutcome outcome, const QString& name)
{
    if (outcome == TStoreOutcome::MoveRefused)
        ShowMessage(parent, TMessageKind::Warning, Tr(kTextMoveTouchesLocked, kEnglishMoveTouchesLocked).arg(name));
    else if (outcome == TStoreOutcome::Vanished)
        ShowMessage(parent, TMessageKind::Warning, Tr(kTextEntryVanished, kEnglishEntryVanished));
    else if (outcome == TStoreOutcome::Refused)
        ShowMessage(parent, TMessageKind::Warning, Tr(kTextStoreRefused, kEnglishStoreRefused));
}

void TCurrencyChoice::Fill(vemar::TVemarDB& db, uint64_t ownCurrency)
{
    db.GetCurrencies(currencies_, false);
    disabledItem_ = -1;
    // Nothing to add for an entry without a currency, or when its own is among those enabled.
    if (ownCurrency == 0 || ItemOf(ownCurrency) >= 0)
        return;
    const auto* own = dynamic_cast<const vemar::TCurrency*>(db.FindEntry(ownCurrency, vemar::tblObjects));
    if (own == nullptr)
        return;
    // The strings are loaded into a copy, as the stored entry is const here.
    vemar::TCurrency copy = *own;
    copy.LoadStrings(db);
    // Count() before the append is the position the copy will get: with three currencies listed,
    // item 3.
    disabledItem_ = Count();
    currencies_.push_back(std::move(copy));
}

QString TCurrencyChoice::Caption(int item) const
{
    const vemar::TCurrency* c = At(item);
    if (c == nullptr)
        return {};
    const QString name = QString::fromStdU16String(c->name);
    return item == disabledItem_ ? Tr(kTextCurrencyDisabled, kEnglishCurrencyDisabled).arg(name) : name;
}

int TCurrencyChoice::ItemOf(uint64_t id) const
{
    for (int i = 0; i < Count(); ++i)
        if (currencies_[static_cast<size_t>(i)].GetId() == id)
            return i;
    return -1;
}

// The pointer leads into currencies_, so the next Fill makes it invalid.
const vemar::TCurrency* TCurrencyChoice::At(int item) const
{
    return item >= 0 && item < Count() ? &currencies_[static_cast<size_t>(item)] : nullptr;
}

} // namespace ui
