/*
 * Holds the rows of the currency list and carries out the commands on them. Fill copies the
 * matching currencies from the database into shown_, and the other methods take a row number that
 * At resolves against that copy. Changes go to the database and leave shown_ as it was, so a
 * caller runs Fill again to see them. The main currency is the exception: it is read from the view
 * state at each call.
 */
#include "ui/lists/CurrencyList.h"

#include <QLocale>
#include <QStringList>

#include "model/Account.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"

namespace ui {

// Replaces all rows, which invalidates pointers obtained earlier from At and may give a row number
// another currency. The order is that of GetCurrencies.
void TCurrencyList::Fill(const QString& searchText)
{
    shown_.clear();
    std::vector<vemar::TCurrency> all;
    db_.GetCurrencies(all, true);
    const QLocale locale;
    // Search text, name and code go through the same locale's upper case, so "us" finds the code
    // "USD" as well as a name with "us" inside it.
    const QString search = locale.toUpper(searchText);
    for (vemar::TCurrency& c : all) {
        if (c.GetId() == 0)
            continue; // the placeholder of an empty list
        if (!search.isEmpty() && !locale.toUpper(QString::fromStdU16String(c.name)).contains(search) &&
            !locale.toUpper(QString::fromStdU16String(c.GetCode())).contains(search))
            continue;
        shown_.push_back(std::move(c));
    }
}

// The one place where row numbers are checked. The other methods rely on its null result, so -1
// for "nothing selected" can be passed to them directly.
const vemar::TCurrency* TCurrencyList::At(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= shown_.size())
        return nullptr;
    return &shown_[static_cast<size_t>(row)];
}

bool TCurrencyList::IsDefault(int row) const
{
    const vemar::TCurrency* c = At(row);
    return c && c->GetId() == db_.GetViewState().mainCurrencyId;
}

TCurrencyList::TButtons TCurrencyList::ButtonsFor(int row) const
{
    // The defaults of TButtons are the answer for no row: nothing allowed. The del flag follows
    // the same builtIn rule as CanDelete, and the two need to stay in step.
    TButtons buttons;
    if (const vemar::TCurrency* c = At(row)) {
        buttons.edit = true;
        buttons.del = c->builtIn == 0;
        buttons.showsDisable = c->visible != 0;
    }
    return buttons;
}

bool TCurrencyList::CanDelete(int row) const
{
    const vemar::TCurrency* c = At(row);
    return c && c->builtIn == 0;
}

// Joins the names of the given accounts or, with groups set, account groups. With two visible
// accounts and two hidden ones the result reads like "Cash, Bank, 2 that you cannot see", so the
// user learns that something hidden still holds the currency.
QString TCurrencyList::NamesOf(const std::vector<uint64_t>& ids, bool groups) const
{
    // Entries hidden from the user are counted, not named.
    QStringList names;
    size_t unseen = 0;
    for (uint64_t id : ids) {
        const vemar::TBaseEntry* entry = db_.FindEntry(id, vemar::tblObjects);
        bool hidden = false;
        std::u16string name;
        if (groups) {
            const auto* group = dynamic_cast<const vemar::TAccGroup*>(entry);
            // A group counts as hidden only for a nonzero current user who is not its owner; with
            // user 0 each group is named.
            hidden = group && db_.CurrentUser() != 0 && group->IsHidden() && group->GetOwner() != db_.CurrentUser();
            if (group) {
                // The entry found is const and LoadStrings fills in the object it is called on, so
                // the name is read through a copy.
                vemar::TAccGroup copy = *group;
                copy.LoadStrings(db_);
                name = copy.name;
            }
        } else {
            hidden = db_.IsAccountHiddenById(id);
            name = db_.GetAccountName(id);
        }
        if (hidden)
            ++unseen;
        else
            names.append(QString::fromStdU16String(name));
    }
    QString text = names.join(QStringLiteral(", "));
    if (unseen != 0) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += Tr(3109, "%1 that you cannot see").arg(unseen);
    }
    return text;
}

// An empty result means nothing refers to the currency and deletion may go on. Otherwise the text
// has a heading and one line for each kind of use that occurs, for example "Transactions: 12".
QString TCurrencyList::UsesText(int row) const
{
    const vemar::TCurrency* c = At(row);
    if (!c)
        return QString();
    // Asks the database by id and not from shown_, so uses added since the last Fill are counted.
    const vemar::TCurrencyUses uses = db_.CurrencyUses(c->GetId());
    if (!uses.Any())
        return QString();
    QString text = Tr(3100, "Can't delete the currency \"%1\" while it is in use:").arg(QString::fromStdU16String(c->name));
    // Puts the line break in front of each entry, which leaves none at the end of the text.
    const auto line = [&text](const QString& what, const QString& value) {
        text += QLatin1Char('\n') + what + QLatin1Char(' ') + value;
    };
    if (!uses.AccountIds.empty())
        line(Tr(3101, "Accounts:"), NamesOf(uses.AccountIds, false));
    if (!uses.GroupIds.empty())
        line(Tr(3102, "Account groups:"), NamesOf(uses.GroupIds, true));
    if (uses.Transactions != 0)
        line(Tr(3103, "Transactions:"), QString::number(uses.Transactions));
    if (uses.ScheduledTransactions != 0)
        line(Tr(3104, "Scheduled transactions:"), QString::number(uses.ScheduledTransactions));
    if (uses.Loans != 0)
        line(Tr(3105, "Loans:"), QString::number(uses.Loans));
    if (uses.Budgets != 0)
        line(Tr(3106, "Budgets:"), QString::number(uses.Budgets));
    if (uses.MainCurrency)
        text += QLatin1Char('\n') + Tr(3107, "It is the main currency.");
    if (uses.Users != 0)
        line(Tr(3108, "Main currency of users:"), QString::number(uses.Users));
    return text;
}

QString TCurrencyList::DeleteQuestion(int row) const
{
    const vemar::TCurrency* c = At(row);
    if (!c)
        return QString();
    return Tr(3002, "Delete currency") + QStringLiteral(" \"") + QString::fromStdU16String(c->name) +
           QStringLiteral("\"?");
}

// Checks protection again but not the uses; callers go through UsesText and the question first.
// The undo step is opened before the deletion so that the deletion falls into it.
bool TCurrencyList::Delete(int row)
{
    if (!CanDelete(row))
        return false;
    db_.BeginUndoStep(vemar::ukDelete);
    return db_.DeleteCurrency(At(row)->GetId());
}

// Changes the view state only, with no entry stored; a row outside the list is ignored.
void TCurrencyList::SetDefault(int row)
{
    if (const vemar::TCurrency* c = At(row))
        db_.GetViewState().mainCurrencyId = c->GetId();
}

bool TCurrencyList::ToggleEnabled(int row)
{
    const vemar::TCurrency* c = At(row);
    if (!c)
        return false;
    // Flips the flag on a copy, since shown_ is const here and should match the database if the
    // store refuses. The copy holds the currency as it was at the last Fill.
    auto copy = std::make_unique<vemar::TCurrency>(*c);
    copy->visible = c->visible != 0 ? 0 : 1;
    db_.BeginUndoStep(vemar::ukEdit);
    return db_.StoreEntry(std::move(copy), vemar::CurrentTimestamp()) != 0;
}

} // namespace ui
