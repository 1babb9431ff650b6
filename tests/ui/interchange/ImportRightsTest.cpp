// Imports by a user for whom an account is read-only, through the real dialogs.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "DialogsFixture.h"
#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "model/Category.h"
#include "store/DataBase.h"
#include "store/users/PasswordHash.h"
#include "support/TestUsers.h"
#include "ui/interchange/CsvImportDialog.h"
#include "ui/interchange/ImportPreview.h"
#include "ui/interchange/QifImportDialog.h"

namespace {

using ui::TFormImportFromCSV;
using ui::TFormImportFromQIF;
using ui::TFormImportPreview;

// The administrator's account Locked is read-only for Ann, who is logged in; Main and Savings are not.
class ImportRights : public uitest::DialogsFixture {
protected:
    // The order matters: the hashing count drops before any user is added, Locked is created
    // before Ann logs in so that it is not hers, and the login comes last so that each test starts
    // as Ann.
    void SetUp() override
    {
        // Saved before anything that can fail: TearDown runs even after a fatal failure here and
        // must have the real value to put back.
        savedIterations = vemar::password::DefaultIterations();
        vemar::password::SetDefaultIterations(20);
        // A fatal failure in the base SetUp returns only from that function; the macro makes this
        // one stop too, before db and main are used.
        ASSERT_NO_FATAL_FAILURE(DialogsFixture::SetUp());
        locked = AddAccount(u"Locked", true);
        ann = testsupport::AddUser(*db, u"Ann", u"ann");
        ASSERT_NE(ann, 0u);
        // Adding the account and the user is preparation, so the history is emptied and a test
        // starts with no undo step of theirs.
        db->ClearUndoHistory();
        ASSERT_TRUE(db->LoginUser(ann));
    }
    void TearDown() override
    {
        // The base class cleans up while the low count still holds; the default lives outside the
        // fixture, so it is put back for the tests that follow.
        DialogsFixture::TearDown();
        vemar::password::SetDefaultIterations(savedIterations);
    }

    // An account of the administrator's, read-only for everyone else when asked.
    uint64_t AddAccount(const std::u16string& name, bool readOnly)
    {
        auto account = std::make_unique<vemar::TAccount>();
        account->name = name;
        // Locked gets Main's currency, so a transfer between the two needs no conversion. Main
        // must exist by now, as the result of FindAccount is used unchecked.
        account->currencyId = db->FindAccount(main)->currencyId;
        // Only the first argument differs between a read-only account and an open one; the last
        // test sets the same 1, 0, 0 on every account.
        account->SetOwner(readOnly ? 1 : 0, 0, 0);
        return db->AddEntry(std::move(account), 0, vemar::CurrentTimestamp());
    }
    // Keeps the box's order, so comparing with a list checks the order of the accounts as well as
    // which are offered.
    static QStringList Items(const QComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
    // Column 0 holds the tick. visualRect answers in viewport coordinates, so the click goes to
    // the viewport and not to the grid; the row has to be scrolled into view for the click to land
    // on it.
    static void ClickTick(TFormImportPreview* p, int row)
    {
        QTableView* grid = p->PreviewGrid;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    }
    // Does nothing unless the environment variable names a folder. The result of save is not
    // looked at, so a picture that cannot be written fails no test.
    static void Shoot(QWidget* w, const char* name)
    {
        const QString shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(QLatin1String(name)));
    }
    // Gives an empty text when no box was shown, so a test that expects a message fails on the
    // comparison instead of reading the back of an empty list.
    QString LastBox() const { return boxes.empty() ? QString() : boxes.back().text; }

    uint64_t locked = 0;
    uint64_t ann = 0;
    uint32_t savedIterations = 0;
};

// A QIF into Main with a transfer to Locked: the account box never offers Locked, the transfer's
// row is marked and cannot be ticked, the rest is stored as Ann's.
TEST_F(ImportRights, QifTransferToAReadOnlyAccountIsMarkedAndTheRestIsStoredAsTheUsers)
{
    const QString path = WriteFile("bank.qif", "!Type:Bank\r\nD15/01/24\r\nT-2.50\r\nPBaker\r\n^\r\n"
                                               "D16/01/24\r\nT-30.00\r\nL[Locked]\r\nPTo the locked account\r\n^\r\n"
                                               "D17/01/24\r\nT-40.00\r\nL[Savings]\r\nPTo savings\r\n^\r\n");
    // Set only near the end of the preview's handler. An ASSERT in there leaves just the lambda,
    // so the check after Execute also catches a handler that stopped early or never ran.
    bool previewed = false;
    // Registered before Execute, which returns only once the dialog is closed; the handler has to
    // do all the work in between.
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        EXPECT_EQ(Items(d->CBAccounts), (QStringList{"Main", "Savings"}));
        EXPECT_EQ(d->CBAccounts->currentText(), "Main"); // asked for Locked: not offered, the first
        d->CBPayee->setCurrentIndex(ExportUtils::ttName);
        Shoot(d, "qif-import-dialog.png");
        d->CBAccounts->showPopup();
        Shoot(d->CBAccounts->view()->window(), "qif-import-account-chooser.png");
        d->CBAccounts->hidePopup();
        // The preview opens inside the click on OK below, so its handler must be in place before
        // that click.
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& rows = p->Model();
            ASSERT_EQ(rows.RowCount(), 3u);
            EXPECT_TRUE(rows.Ticked(0));
            EXPECT_FALSE(rows.Ticked(1));
            EXPECT_TRUE(rows.Ticked(2));
            EXPECT_EQ(rows.Row(1).toAccountId, locked);
            EXPECT_TRUE(rows.Locked(1));
            EXPECT_EQ(rows.Problem(1), "Line 6: an account you may not change: not imported");
            // Neither a click on its tick, nor the space bar, nor Select all ticks it.
            ClickTick(p, 1);
            EXPECT_FALSE(rows.Ticked(1));
            // The space bar acts on the current row, so row 1 is made current first; otherwise the
            // key would prove nothing about it.
            p->PreviewGrid->setCurrentIndex(p->PreviewGrid->model()->index(1, 1));
            QTest::keyClick(p->PreviewGrid, Qt::Key_Space);
            EXPECT_FALSE(rows.Ticked(1));
            QTest::mouseClick(p->BtSelectAll, Qt::LeftButton);
            EXPECT_FALSE(rows.Ticked(1));
            EXPECT_EQ(rows.TickedCount(), 2u);
            p->PreviewGrid->setCurrentIndex(p->PreviewGrid->model()->index(0, 1));
            Shoot(p, "qif-import-preview.png");
            previewed = true;
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    // The 1 is no count of rows, as two are stored; a cancelled import gives 0.
    EXPECT_EQ(form.Execute(path, locked), 1);
    EXPECT_TRUE(previewed);

    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    for (const vemar::TTransaction& t : stored) {
        EXPECT_NE(t.toAccountId, locked);
        // Main and Savings are not Ann's, yet what she imports into them belongs to her.
        EXPECT_EQ(t.GetOwner(), ann);
    }
    EXPECT_EQ(stored[1].toAccountId, savings);
    // The figures add up: 3 rows read, 2 stored, 1 held back for Locked.
    EXPECT_EQ(LastBox(), "Import complete\n\nTransactions: 3\nTransactions imported: 2\n"
                         "Rows for accounts you may not change, not imported: 1");
}

// With the payee in the notes no row of the QIF has a name: the description column shows all the
// same, for the lock of the row that goes into Locked.
TEST_F(ImportRights, TheQifPreviewShowsTheLockWhenNoRowHasAName)
{
    const QString path = WriteFile("bank.qif", "!Type:Bank\r\nD15/01/24\r\nT-2.50\r\nPBaker\r\n^\r\n"
                                               "D16/01/24\r\nT-30.00\r\nL[Locked]\r\n^\r\n");
    bool previewed = false;
    uitest::WhenModalOf<TFormImportFromQIF>([&](TFormImportFromQIF* d) {
        d->CBPayee->setCurrentIndex(ExportUtils::ttNotes);
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& rows = p->Model();
            ASSERT_EQ(rows.RowCount(), 2u);
            EXPECT_TRUE(rows.Row(1).description.empty());
            EXPECT_EQ(rows.Mark(1), ui::TImportPreviewModel::TMark::locked);
            EXPECT_FALSE(p->PreviewGrid->isColumnHidden(ui::pcDescription));
            // The picture ends at 4 + 16 = 20, so a width above 24 leaves at least as much room to
            // its right as to its left.
            EXPECT_GT(p->PreviewGrid->columnWidth(ui::pcDescription), 24); // the picture stands at 4, 16 wide
            Shoot(p, "qif-import-preview-lock.png");
            previewed = true;
            QTest::mouseClick(p->BtCancel, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
        // Cancelling the preview leads back to the import dialog, which needs its own Cancel
        // before Execute can return 0.
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, 0), 0);
    EXPECT_TRUE(previewed);
}

// A CSV: Locked is not offered as the default account, and a row whose account cell names it is
// marked; the others go into the accounts they name.
TEST_F(ImportRights, CsvRowsNamingAReadOnlyAccountAreMarkedAndItIsNoDefault)
{
    const QString path = WriteFile("bank.csv", "Date;Text;Amount;Account\r\n"
                                               "31/01/24;Bakery;-12.50;\r\n"
                                               "01/02/24;Rent;-700.00;Locked\r\n"
                                               "02/02/24;Salary;1500.00;Savings\r\n");
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    // The profile is stored before the form is made, so the dialog starts with it. FirstRow 2
    // skips the heading line, and the ColType keys count columns from 0: ColType_3 is Account.
    settings.WriteInteger("CSVImportProfile_Default", "FirstRow", 2);
    settings.WriteInteger("CSVImportProfile_Default", "ColType_0", 2);
    settings.WriteInteger("CSVImportProfile_Default", "ColType_1", 0);
    settings.WriteInteger("CSVImportProfile_Default", "ColType_2", 3);
    settings.WriteInteger("CSVImportProfile_Default", "ColType_3", 9);
    uitest::WhenModalOf<TFormImportFromCSV>([&](TFormImportFromCSV* d) {
        EXPECT_EQ(Items(d->CBAccounts), (QStringList{"Main", "Savings"}));
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& rows = p->Model();
            ASSERT_EQ(rows.RowCount(), 3u);
            // The sign decides the side: Rent at -700.00 has its account as the source, Salary at
            // 1500.00 has Savings as the target.
            EXPECT_EQ(rows.Row(1).fromAccountId, locked);
            EXPECT_TRUE(rows.Locked(1));
            EXPECT_FALSE(rows.Ticked(1));
            EXPECT_EQ(rows.Problem(1), "Line 3: an account you may not change: not imported");
            EXPECT_EQ(rows.TickedCount(), 2u);
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromCSV form(nullptr, db.get());
    EXPECT_TRUE(form.Execute(path, TFormImportFromCSV::kCsvFile, locked));
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    // Bakery's account cell is empty, so it takes the default account. Locked was asked for but is
    // not offered, which leaves Main.
    EXPECT_EQ(stored[0].fromAccountId, main);
    EXPECT_EQ(stored[1].toAccountId, savings);
    EXPECT_EQ(stored[0].GetOwner(), ann);
    EXPECT_TRUE(LastBox().contains("Rows for accounts you may not change, not imported: 1")) << LastBox().toStdString();
}

// With every account read-only for her, Ann is told why no import dialog opens.
TEST_F(ImportRights, AUserWhoMayChangeNoAccountIsToldSoAndNothingOpens)
{
    // Ann may not change Locked, so the accounts are altered as the administrator, and she is
    // logged in again before the import.
    ASSERT_TRUE(db->LoginUser(0));
    std::vector<vemar::TAccount> accounts;
    db->GetAccounts(accounts, false);
    for (const vemar::TAccount& a : accounts) {
        // The vector holds copies, so storing entries does not disturb the loop. Each is copied
        // once more, as StoreEntry takes ownership of what it is given.
        auto copy = std::make_unique<vemar::TAccount>(a);
        copy->LoadStrings(*db);
        copy->SetOwner(1, 0, 0);
        ASSERT_NE(db->StoreEntry(std::move(copy), vemar::CurrentTimestamp()), 0u);
    }
    ASSERT_TRUE(db->LoginUser(ann));
    const QString path = WriteFile("bank.qif", "!Type:Bank\r\nD15/01/24\r\nT-2.50\r\nPBaker\r\n^\r\n");
    // No handler waits for a dialog here: Execute has to show its message and return 0 before it
    // opens one.
    TFormImportFromQIF form(nullptr, db.get());
    EXPECT_EQ(form.Execute(path, 0), 0);
    EXPECT_EQ(LastBox(), "There is no account you may change, so there is none to import into.");
    EXPECT_TRUE(Stored().empty());
}

} // namespace
