#pragma once
// What the tests of the import and export dialogs share: a new database with the accounts Main and
// Savings, files written into the test's folder, and the transactions stored.
#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QString>
#include <string>
#include <vector>

#include "model/Transaction.h"
#include "support/ui/WidgetTestSupport.h"

namespace uitest {

class DialogsFixture : public NewDatabaseFixture {
protected:
    void SetUp() override;

    // Writes the bytes into the test's folder; the file's path.
    QString WriteFile(const QString& name, const QByteArray& bytes);
    QByteArray ReadFile(const QString& path) const;
    uint64_t AccountId(const std::u16string& name);
    // Every stored transaction, with its texts, ascending id.
    std::vector<vemar::TTransaction> Stored();
    uint64_t AddTransaction(vemar::ADate date, uint64_t from, uint64_t to, double amount,
                            const std::u16string& name);

    uint64_t main = 0;
    uint64_t savings = 0;
};

// Replaces an editable box's text as typed.
inline void Retype(QComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

} // namespace uitest
