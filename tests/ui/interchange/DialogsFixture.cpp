/*
 * Prepares the database the dialog tests work on and gives them short ways to fill it, read it
 * back and exchange files with the dialogs. SetUp must run before the helpers, since they use the
 * database and folder made by the base fixture.
 */
#include "DialogsFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include "model/Account.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"

namespace uitest {

void DialogsFixture::SetUp()
{
    NewDatabaseFixture::SetUp();
    main = AccountId(u"Main");
    auto account = std::make_unique<vemar::TAccount>();
    account->name = u"Savings";
    // Savings takes Main's currency, so transfers between them need no conversion.
    account->currencyId = db->FindAccount(main)->currencyId;
    savings = db->AddEntry(std::move(account), 0, vemar::CurrentTimestamp());
    // Undo then starts empty, and a test sees only its own steps.
    db->ClearUndoHistory();
}

QString DialogsFixture::WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = dir->filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray DialogsFixture::ReadFile(const QString& path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

uint64_t DialogsFixture::AccountId(const std::u16string& name)
{
    std::vector<vemar::TAccount> accounts;
    db->GetAccounts(accounts, true);
    for (const vemar::TAccount& a : accounts)
        if (a.name == name)
            return a.GetId();
    // Zero means no such account, as it does in AddTransaction.
    return 0;
}

std::vector<vemar::TTransaction> DialogsFixture::Stored()
{
    std::vector<vemar::TTransaction> all;
    db->GetTransactions(all, true);
    return all;
}

uint64_t DialogsFixture::AddTransaction(vemar::ADate date, uint64_t from, uint64_t to, double amount,
                                        const std::u16string& name)
{
    vemar::TTransaction t;
    t.date = date;
    t.fromAccountId = from;
    t.toAccountId = to;
    // A missing side keeps amount 0; a transfer of 200 carries 200 on both sides.
    t.amountOut = from != 0 ? amount : 0;
    t.amountIn = to != 0 ? amount : 0;
    t.description = name;
    return db->AddTransaction(t);
}

} // namespace uitest
