// The CSV import dialog and the import preview, worked through their real controls.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <new>
#include <string>

#include "DialogsFixture.h"
#include "foundation/SettingsStorage.h"
#include "interchange/ListPaths.h"
#include "model/Category.h"
#include "platform/MenuCaption.h"
#include "store/DataBase.h"
#include "ui/interchange/CsvImportDialog.h"
#include "ui/interchange/ImportAttempt.h"
#include "ui/interchange/ImportPreview.h"

namespace {

using ui::TFormImportFromCSV;
using ui::TFormImportPreview;

// Drives the import dialog through real clicks and key presses and checks what its models, the
// settings, the message boxes and the database then hold. Execute does not return until the dialog
// closes, so a test first registers a callback with WhenModalOf, then builds the form and calls
// Execute; the callback does the work and must press a button that closes the dialog. Where OK
// leads on to the preview, a second callback is registered inside the first one. Values needed
// after Execute travel out through captured locals.
class ImportDialogs : public uitest::DialogsFixture {
protected:
    // A bank's file: a header line, then date, text and amount, one TAB between them.
    QString BankFile()
    {
        // Four lines. Under the default ";" they make one column, under TAB three. Rent is there
        // so that one test can store the same transaction beforehand and have it found as a
        // duplicate.
        return WriteFile("bank.txt", "Date\tText\tAmount\r\n"
                                     "31/01/24\tBakery\t-12.50\r\n"
                                     "01/02/24\tSalary\t1500.00\r\n"
                                     "02/02/24\tRent\t-700.00\r\n");
    }
};

// Clicks the header of a column of the grid, then the menu item of the type.
void ChooseType(TFormImportFromCSV* d, int column, int code)
{
    // A header is a scroll area, so the click goes to its viewport, in viewport coordinates. Five
    // pixels past the left edge of the section stays inside it however wide the column is.
    QHeaderView* header = d->PreviewGrid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    // An ASSERT returns only from this helper. The calling test goes on, so its own check of the
    // column types is what shows that a choice failed.
    ASSERT_TRUE(d->TypeMenu->isVisible());
    // The item is found by the code in its data and not by its caption, so a shortened or reworded
    // caption does not matter.
    QAction* item = nullptr;
    for (QAction* a : d->TypeMenu->actions())
        if (a->data().toInt() == code)
            item = a;
    ASSERT_NE(item, nullptr);
    // Menu items are not widgets. The click is sent to the menu itself, at the place where it
    // draws the item.
    QTest::mouseClick(d->TypeMenu, Qt::LeftButton, {}, d->TypeMenu->actionGeometry(item).center());
}

// Asks the model for the text the header displays, so it follows a type chosen in the menu.
QString Header(const TFormImportFromCSV* d, int column)
{
    return d->PreviewGrid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

TEST_F(ImportDialogs, ATextFileIsReadWithTheTypedDelimiterFromTheChosenFirstRowWithTypesFromTheHeaderMenu)
{
    const QString path = BankFile();
    // Set at the end of the callback. Without it the test would pass with none of its dialog
    // checks run if the dialog never opened.
    bool checked = false;
    uitest::WhenModalOf<TFormImportFromCSV>([&](TFormImportFromCSV* d) {
        EXPECT_EQ(d->windowTitle(), "Import from text file");
        // The Default profile has no delimiter of its own: ";", which finds one column.
        EXPECT_EQ(d->CBDelimiter->currentText(), ";");
        EXPECT_EQ(d->PreviewGrid->model()->columnCount(), 1);
        // The box names the tab character by the word TAB. The file is split again as soon as the
        // text changes: the next line already finds three columns, with no button pressed.
        uitest::Retype(d->CBDelimiter, "TAB");
        EXPECT_EQ(d->PreviewGrid->model()->columnCount(), 3);
        EXPECT_EQ(d->PreviewGrid->model()->rowCount(), 4);
        EXPECT_EQ(Header(d, 0), "<none>");
        // Selecting first makes the typed 2 replace the 1 that stands there instead of joining it
        // as a second digit.
        d->EdSkipRows->selectAll();
        QTest::keyClicks(d->EdSkipRows, "2");
        EXPECT_EQ(d->PreviewGrid->model()->rowCount(), 3);
        EXPECT_EQ(d->PreviewGrid->model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "2");
        EXPECT_EQ(d->PreviewGrid->model()->data(d->PreviewGrid->model()->index(0, 1)).toString(), "Bakery");
        // The second number is the column, the third the type code: 2 shows as Date, 3 as Amount,
        // and 0 takes the text that becomes the description.
        ChooseType(d, 0, 2);
        ChooseType(d, 1, 0);
        ChooseType(d, 2, 3);
        // One entry for each column, in the order of the columns, holding the codes chosen and not
        // positions in the menu.
        EXPECT_EQ(d->Model().ColumnTypes(), (std::vector<int>{2, 0, 3}));
        EXPECT_EQ(Header(d, 0), "Date");
        EXPECT_EQ(Header(d, 2), "Amount");
        checked = true;
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormImportFromCSV form(nullptr, db.get());
    // Leaving by Cancel makes Execute return false, and nothing may have been stored.
    EXPECT_FALSE(form.Execute(path, TFormImportFromCSV::kTextFile, 0));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(Stored().empty());
    // The profile names are written when the dialog closes, whatever the way.
    EXPECT_EQ(Settings::GetSettings().ReadString("CSVImport", "ProfileName_0", QString()), "Default");
}

// A custom field named with 255 letters: the column menu stays within a third of the screen, the
// name ending in "…", and its item still gives the column that field.
TEST_F(ImportDialogs, ALongCustomFieldNameEndsInAnEllipsisInTheColumnMenu)
{
    // "Warranty " is 9 letters, and 246 more make 255.
    const std::u16string longName = u"Warranty " + std::u16string(246, u'w');
    // Index 1 counts from 0, so this is the second custom field, the one that type code 20 stands
    // for below. The name is set before the form is built.
    db->SetFixedString(1, longName);
    const QString path = BankFile();
    bool checked = false;
    uitest::WhenModalOf<TFormImportFromCSV>([&](TFormImportFromCSV* d) {
        uitest::Retype(d->CBDelimiter, "TAB");
        ChooseType(d, 1, 20); // the second custom field
        EXPECT_EQ(d->Model().ColumnTypes()[1], 20);
        QString caption;
        for (QAction* a : d->TypeMenu->actions())
            if (a->data().toInt() == 20)
                caption = a->text();
        // The cut is made at the end: the start of the name must survive, so that the user can
        // still tell the fields apart.
        EXPECT_TRUE(caption.startsWith(QStringLiteral("Warranty w"))) << caption.toStdString();
        EXPECT_TRUE(caption.endsWith(QChar(0x2026))) << caption.toStdString();
        // The limit depends on the screen and the width on the font of the menu, so the caption is
        // measured in pixels and not compared with a fixed number of letters.
        EXPECT_LE(d->TypeMenu->fontMetrics().horizontalAdvance(caption), platform::MenuNameWidth(*d->TypeMenu));
        checked = true;
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormImportFromCSV form(nullptr, db.get());
    form.Execute(path, TFormImportFromCSV::kTextFile, 0);
    EXPECT_TRUE(checked);
}

TEST_F(ImportDialogs, AProfileSavedUnderANewNameComesBackWithItsOptionsAndTypes)
{
    const QString path = BankFile();
    uitest::WhenModalOf<TFormImportFromCSV>([&](TFormImportFromCSV* d) {
        uitest::Retype(d->CBDelimiter, "TAB");
        d->EdSkipRows->selectAll();
        QTest::keyClicks(d->EdSkipRows, "2");
        ChooseType(d, 0, 2);
        ChooseType(d, 2, 3);
        uitest::Retype(d->CBDateFormat, "dd/MM/yy");
        uitest::Retype(d->CBProfile, "My bank");
        QTest::mouseClick(d->BtSaveProfile, Qt::LeftButton);
        // A new profile is appended to the list. findText gives -1 for a missing name, which could
        // equal count() - 1 only in an empty list, so this also proves that the name is there.
        EXPECT_EQ(d->CBProfile->findText("My bank"), d->CBProfile->count() - 1);
        // Back to Default: its own options, every type from its section (none).
        d->CBProfile->setCurrentIndex(d->CBProfile->findText("Default"));
        EXPECT_EQ(d->CBDelimiter->currentText(), ";");
        EXPECT_EQ(d->EdSkipRows->value(), 1);
        // With ";" back in force the file has a single column again, so the list of types shrinks
        // to one entry, and -1 means no type.
        EXPECT_EQ(d->Model().ColumnTypes(), (std::vector<int>{-1}));
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormImportFromCSV form(nullptr, db.get());
    form.Execute(path, TFormImportFromCSV::kCsvFile, 0);

    uitest::WhenModalOf<TFormImportFromCSV>([&](TFormImportFromCSV* d) {
        EXPECT_EQ(d->windowTitle(), "Import from csv file");
        ASSERT_GE(d->CBProfile->findText("My bank"), 0);
        d->CBProfile->setCurrentIndex(d->CBProfile->findText("My bank"));
        EXPECT_EQ(d->CBDelimiter->currentText(), "TAB");
        EXPECT_EQ(d->EdSkipRows->value(), 2);
        // Column 1 was never given a type and comes back as -1 between the other two. Types are
        // kept by position, so a gap must not shift the ones after it.
        EXPECT_EQ(d->Model().ColumnTypes(), (std::vector<int>{2, -1, 3}));
        EXPECT_EQ(Header(d, 2), "Amount");
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    // A new form object, so the profile has to come from what saving it stored and not from the
    // fields of the first form.
    TFormImportFromCSV again(nullptr, db.get());
    again.Execute(path, TFormImportFromCSV::kCsvFile, 0);
}

TEST_F(ImportDialogs, AConfirmedPreviewAddsTheTickedRowsInOneStepThatOneUndoTakesBack)
{
    const QString path = BankFile();
    // Writes the Default profile straight into the settings, so the dialog opens with everything
    // chosen. The section is "CSVImportProfile_" and the profile name, and the keys ColType_0,
    // ColType_1 and on count the columns from 0. This has to be done before the form is built.
    Settings::GetSettings().WriteString("CSVImportProfile_Default", "Delimiter", "TAB");
    Settings::GetSettings().WriteInteger("CSVImportProfile_Default", "FirstRow", 2);
    Settings::GetSettings().WriteInteger("CSVImportProfile_Default", "ColType_0", 2);
    Settings::GetSettings().WriteInteger("CSVImportProfile_Default", "ColType_1", 0);
    Settings::GetSettings().WriteInteger("CSVImportProfile_Default", "ColType_2", 3);
    // Months count from 0, so this is 2 February 2024: the same date, account, amount and text as
    // the last line of the bank file.
    AddTransaction(vemar::ADate::Encode(2024, 1, 2), main, 0, 700, u"Rent"); // imported before
    // Forgets the step that added the rent, so the undo kind checked at the end can come only from
    // the import.
    db->ClearUndoHistory();
    uitest::WhenModalOf<TFormImportFromCSV>([&](TFormImportFromCSV* d) {
        d->CBAccounts->setCurrentIndex(d->CBAccounts->findText("Main"));
        // The preview opens from within the click on OK below, and that click does not return
        // until the preview is closed. The callback therefore has to be registered before it.
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            ASSERT_EQ(p->Model().RowCount(), 3u);
            EXPECT_TRUE(p->Model().Ticked(0));
            EXPECT_TRUE(p->Model().Ticked(1));
            EXPECT_FALSE(p->Model().Ticked(2)); // the rent is stored already
            // Untick the bakery with a click on its tick cell.
            QTableView* grid = p->PreviewGrid;
            // visualRect answers in viewport coordinates, so the viewport is what gets clicked.
            // Column 0 holds the ticks.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(0, 0)).center());
            EXPECT_FALSE(p->Model().Ticked(0));
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromCSV form(nullptr, db.get());
    // Of three rows the bakery was unticked by hand and the rent was held back as a duplicate. One
    // is imported, which with the rent stored earlier makes two.
    EXPECT_TRUE(form.Execute(path, TFormImportFromCSV::kCsvFile, 0));

    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    // The salary is dated a day before the rent and yet comes second: the rent was stored first.
    EXPECT_EQ(stored[1].description, u"Salary");
    // A positive amount is money coming in, so the account chosen in the dialog becomes the
    // receiving one and the sum goes to amountIn.
    EXPECT_EQ(stored[1].toAccountId, main);
    EXPECT_DOUBLE_EQ(stored[1].amountIn, 1500);
    EXPECT_EQ(stored[1].date, vemar::ADate::Encode(2024, 1, 1)); // months count from 0
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().text.startsWith("Import complete\n\nTransactions: 3\nTransactions imported: 1"))
        << boxes.back().text.toStdString();
    EXPECT_TRUE(boxes.back().text.contains("Likely duplicates, left unticked: 1"));
    EXPECT_EQ(db->GetUndoKind(), vemar::ukImport);
    db->Undo();
    // One Undo removes the import and leaves the rent, which was there before it.
    EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(ImportDialogs, ACancelledPreviewTakesBackTheListEntriesItCreatedAndLeavesTheDialogOpen)
{
    // The fourth field names a category and its subcategory, joined by a colon. The database lacks
    // both, so the import has to create two entries.
    const QString path = WriteFile("cats.csv", "01/02/24;Lunch;-9.00;Food:Lunch\r\n");
    Settings::GetSettings().WriteString("CSVImportProfile_Default", "Delimiter", ";");
    // The braces list the type codes by column: date, text, amount, and 4 for the category in the
    // last one.
    for (int i = 0; i < 4; ++i)
        Settings::GetSettings().WriteInteger("CSVImportProfile_Default", QStringLiteral("ColType_%1").arg(i),
                                             std::vector<int>{2, 0, 3, 4}[static_cast<size_t>(i)]);
    // The database may hold categories already, so the checks compare with this count and not with
    // a fixed number.
    std::vector<vemar::TCategory> before;
    db->GetAllCategories(before, false);
    int previews = 0;
    uitest::WhenModalOf<TFormImportFromCSV>([&](TFormImportFromCSV* d) {
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            ++previews;
            std::vector<vemar::TCategory> during;
            db->GetAllCategories(during, false);
            // The entries exist while the preview is open: they are made when OK is pressed,
            // before the user has confirmed any row. Cancelling therefore has something to take
            // back.
            EXPECT_EQ(during.size(), before.size() + 2); // Food and Lunch under it
            QTest::mouseClick(p->BtCancel, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
        // The click on OK returns once the preview is cancelled, and the dialog must still be
        // there for another try.
        EXPECT_TRUE(d->isVisible());
        std::vector<vemar::TCategory> after;
        db->GetAllCategories(after, false);
        EXPECT_EQ(after.size(), before.size());
        // Taking the entries back must not leave a redo step, or Redo could bring back categories
        // from an import that was cancelled.
        EXPECT_EQ(db->GetRedoKind(), vemar::ukNone);
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormImportFromCSV form(nullptr, db.get());
    EXPECT_FALSE(form.Execute(path, TFormImportFromCSV::kCsvFile, 0));
    // Proves that the preview did open, once; otherwise the checks inside its callback might never
    // have run.
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(Stored().empty());
}

TEST_F(ImportDialogs, AFileThatCannotBeReadLeavesTheGridEmptyAndOkSaysTheImportFailed)
{
    // The quote opened on the first line is never closed, so the file cannot be split into fields.
    // The good line "b;c" is not shown on its own either: the grid has no rows.
    const QString path = WriteFile("broken.csv", "a;\"never closed\r\nb;c\r\n");
    uitest::WhenModalOf<TFormImportFromCSV>([&](TFormImportFromCSV* d) {
        EXPECT_FALSE(d->PreviewGrid->isEnabled());
        EXPECT_EQ(d->PreviewGrid->model()->rowCount(), 0);
        // Drops any box shown while the dialog was opening, so that the one counted below belongs
        // to the click on OK.
        boxes.clear();
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith("Import failed"));
        // The failed OK leaves the dialog open, so it takes Cancel to let Execute return.
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    TFormImportFromCSV form(nullptr, db.get());
    EXPECT_FALSE(form.Execute(path, TFormImportFromCSV::kCsvFile, 0));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(db->GetUndoKind(), vemar::ukNone);
}

// A file the machine has not the memory to convert (or to show, or to add) is refused as one that
// cannot be read: a message says why, the list entries the press had created are taken back, and
// the program goes on.
TEST_F(ImportDialogs, RunningOutOfMemoryIsTheImportFailingWithAMessageNotTheProgramEnding)
{
    std::vector<vemar::TCategory> before;
    db->GetAllCategories(before, false);
    // The attempt is driven without the dialog, so that the test can hand it a conversion that
    // fails on purpose.
    ui::TImportAttempt attempt(*db);
    // Two ways for memory to run out. The first throws std::bad_alloc; the second asks for more
    // characters than a string may have, which throws std::length_error. That one does not derive
    // from bad_alloc, so catching bad_alloc alone would let it through.
    const std::function<void()> failures[] = {
        [] { throw std::bad_alloc(); },
        [] { std::u16string().resize(SIZE_MAX / 2); },
    };
    // Both failures go through the same attempt, so the second pass also shows that the first left
    // nothing behind that gets in the way.
    for (const auto& fail : failures) {
        boxes.clear();
        // Stands in for reading the file. It creates a category first, so that there is something
        // to take back, and then throws; the return is there only for the signature.
        const auto convert = [&](ExportUtils::TListResolver& lists, ExportUtils::ImportRows&, QString&) {
            EXPECT_NE(lists.Resolve(vemar::rootExpense, u"Made before memory ran out"), 0u);
            fail();
            return true;
        };
        // The exception must end inside Press, which answers with false and one message box.
        EXPECT_FALSE(attempt.Press(nullptr, false, convert));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Import failed\n\nThe file is too large to import: there is not enough memory to "
                                 "hold what it holds.");
        std::vector<vemar::TCategory> after;
        db->GetAllCategories(after, false);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(db->GetUndoKind(), vemar::ukNone);
        EXPECT_EQ(db->GetRedoKind(), vemar::ukNone);
    }
    EXPECT_TRUE(Stored().empty());
}

// A QIF that opens with comment lines, taken for a text file: no column has a type, so no row gives an
// amount or a date. Not one row comes ticked or takes a tick, and OK stores nothing.
TEST_F(ImportDialogs, RowsWithNeitherAnAmountNorADateAreNeverTicked)
{
    // Eight lines, one of them empty. The empty one gives no row, so the preview counts seven, and
    // row 3 is the line "D01/02/24".
    const QString path = WriteFile("commented.qif", "### Exported 2024-02-01\r\n### Account Main\r\n\r\n"
                                                    "!Type:Bank\r\nD01/02/24\r\nT-12.50\r\nPBakery\r\n^\r\n");
    bool previewed = false;
    uitest::WhenModalOf<TFormImportFromCSV>([&](TFormImportFromCSV* d) {
        // No line contains a ";", so the whole file is one column, and it has no type.
        EXPECT_EQ(d->Model().ColumnTypes(), (std::vector<int>{-1}));
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& rows = p->Model();
            QTableView* grid = p->PreviewGrid;
            ASSERT_EQ(rows.RowCount(), 7u);
            EXPECT_EQ(rows.TickedCount(), 0u);
            // Tries each way of ticking in turn: a click on the tick cell, the space bar on the
            // current row, and Select all.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(0, 0)).center());
            grid->setCurrentIndex(grid->model()->index(3, 1));
            QTest::keyClick(grid, Qt::Key_Space);
            QTest::mouseClick(p->BtSelectAll, Qt::LeftButton);
            EXPECT_EQ(rows.TickedCount(), 0u);
            EXPECT_EQ(rows.Problem(0), "Line 1: neither an amount nor a date: nothing to import");
            // The text of this row does hold a date, but no column has the date type, so none is
            // read from it.
            EXPECT_EQ(grid->model()->data(grid->model()->index(3, ui::pcDate)).toString(), "(no date)");
            previewed = true;
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromCSV form(nullptr, db.get());
    // Confirming a preview with no ticks still counts as a finished import: Execute returns true
    // and the message reports 0 imported.
    EXPECT_TRUE(form.Execute(path, TFormImportFromCSV::kTextFile, 0));
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(Stored().empty());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Import complete\n\nTransactions: 7\nTransactions imported: 0\n"
                                 "Rows with a problem, left unticked: 7");
}

// An account column that names accounts the database lacks: each such row goes into the default
// account, marked, with the name in its notes, and the message counts them.
TEST_F(ImportDialogs, RowsForAccountsTheDatabaseLacksKeepTheNameAndAreCounted)
{
    const QString path = WriteFile("card.csv", "Date;Text;Amount;Account\r\n"
                                               "01/02/24;Bakery;-12.50;Cash\r\n"
                                               "02/02/24;Petrol;-45.00;Payment card\r\n"
                                               "03/02/24;Interest;2.00;Savings\r\n");
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    settings.WriteInteger("CSVImportProfile_Default", "FirstRow", 2);
    for (int i = 0; i < 4; ++i)
        settings.WriteInteger("CSVImportProfile_Default", QStringLiteral("ColType_%1").arg(i),
                              std::vector<int>{2, 0, 3, 9}[static_cast<size_t>(i)]);
    uitest::WhenModalOf<TFormImportFromCSV>([&](TFormImportFromCSV* d) {
        d->CBAccounts->setCurrentIndex(d->CBAccounts->findText("Main"));
        uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
            const ui::TImportPreviewModel& rows = p->Model();
            ASSERT_EQ(rows.RowCount(), 3u);
            // An unknown account is only a warning: the rows keep their ticks and are imported,
            // unlike rows with an amount that cannot be read.
            EXPECT_EQ(rows.TickedCount(), 3u);
            EXPECT_EQ(rows.Problem(0), "Line 2: an account not in this database: put into the default account");
            EXPECT_EQ(rows.Mark(1), ui::TImportPreviewModel::TMark::warning);
            EXPECT_EQ(rows.Problem(2), QString());
            QTest::mouseClick(p->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    TFormImportFromCSV form(nullptr, db.get());
    EXPECT_TRUE(form.Execute(path, TFormImportFromCSV::kCsvFile, 0));
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].fromAccountId, main);
    EXPECT_EQ(stored[0].comment, u"Account in the file: Cash");
    EXPECT_EQ(stored[1].fromAccountId, main);
    EXPECT_EQ(stored[1].comment, u"Account in the file: Payment card");
    // Savings exists in the database, so this row goes there and not to Main, and its notes stay
    // empty. The interest is positive, hence the receiving account.
    EXPECT_EQ(stored[2].toAccountId, savings);
    EXPECT_TRUE(stored[2].comment.empty());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Import complete\n\nTransactions: 3\nTransactions imported: 3\n"
                                 "Rows for accounts not in this database, put into the default account (the account is "
                                 "named in the notes): 2");
}

// A CSV whose rows hold its columns of these types, read from its first row into Main, through the
// dialog and the preview: what the preview shows is checked by `look`, then OK.
class CsvRowsImport : public ImportDialogs {
protected:
    // Writes the types into the Default profile, with types[0] for the first column, and runs both
    // windows to the end. `look` is called before OK is pressed, so it sees the ticks as the
    // import set them. A failed ASSERT inside `look` leaves only `look`: OK is still clicked and
    // the test goes on. The result is that of Execute.
    bool Import(const QString& path, const std::vector<int>& types,
                const std::function<void(const ui::TImportPreviewModel&)>& look)
    {
        Settings::CSettingsStorage& settings = Settings::GetSettings();
        settings.WriteInteger("CSVImportProfile_Default", "FirstRow", 1);
        for (size_t i = 0; i < types.size(); ++i)
            settings.WriteInteger("CSVImportProfile_Default", QStringLiteral("ColType_%1").arg(i), types[i]);
        uitest::WhenModalOf<TFormImportFromCSV>([&](TFormImportFromCSV* d) {
            d->CBAccounts->setCurrentIndex(d->CBAccounts->findText("Main"));
            uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
                look(p->Model());
                QTest::mouseClick(p->BtOk, Qt::LeftButton);
            });
            QTest::mouseClick(d->BtOK, Qt::LeftButton);
        });
        TFormImportFromCSV form(nullptr, db.get());
        return form.Execute(path, TFormImportFromCSV::kCsvFile, 0);
    }
};

// "\u20ac-7.25" and "-3.40 \u20ac" are euros as "EUR -7.25" is: into a dollar account they come
// unticked naming both currencies; a dollar sign names no currency.
TEST_F(CsvRowsImport, AmountsWithTheEuroSignAreMarkedAsInEuros)
{
    // The three escaped bytes are the euro sign in UTF-8. A hex escape takes in every hex digit
    // that follows it, so a digit or a letter from A to F placed right after the sign would need
    // the literal to be split.
    const QString path = WriteFile("euro.csv", "01/02/24;Cafe;\xE2\x82\xAC-7.25\r\n"
                                               "02/02/24;Bakery;-3.40 \xE2\x82\xAC\r\n"
                                               "03/02/24;Kiosk;-3.40 $\r\n");
    // Rows 0 and 1 have the sign before and after the amount. Only row 2, with the dollar sign, is
    // ticked and stored.
    EXPECT_TRUE(Import(path, {2, 0, 3}, [](const ui::TImportPreviewModel& rows) {
        ASSERT_EQ(rows.RowCount(), 3u);
        for (size_t i : {0u, 1u}) {
            EXPECT_FALSE(rows.Ticked(i)) << i;
            EXPECT_EQ(rows.Mark(i), ui::TImportPreviewModel::TMark::warning) << i;
            EXPECT_EQ(rows.Problem(i), "Line " + QString::number(i + 1) + ": an amount in EUR for an account in USD");
        }
        EXPECT_TRUE(rows.Ticked(2));
    }));
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].description, u"Kiosk");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Import complete\n\nTransactions: 3\nTransactions imported: 1\n"
                                 "Rows with a problem, left unticked: 2");
}

// Price times quantity and an amount without tax plus its tax are amounts the import works out: past
// what a file may write they are marked as an amount that cannot be read, and nothing of them is
// stored.
TEST_F(CsvRowsImport, AmountsWorkedOutPastFifteenDigitsAreMarkedUnreadable)
{
    // Each number has 15 digits and can be read on its own; only the results are too large. The
    // product is near 1e30, and the sum is 1999999999999998, which has 16 digits. The third line
    // is the control: 2.50 times 4 gives 10.
    const QString path = WriteFile("large.csv", "01/02/24;Shares;999999999999999;999999999999999;;\r\n"
                                                "02/02/24;Invoice;;;999999999999999;999999999999999\r\n"
                                                "03/02/24;Pens;2.50;4;;\r\n");
    EXPECT_TRUE(Import(path, {2, 0, 14, 15, 18, 17}, [](const ui::TImportPreviewModel& rows) {
        ASSERT_EQ(rows.RowCount(), 3u);
        for (size_t i : {0u, 1u}) {
            EXPECT_FALSE(rows.Ticked(i)) << i;
            EXPECT_EQ(rows.Problem(i), "Line " + QString::number(i + 1) +
                                           ": a number that cannot be read, or of more than 15 digits");
            // A marked row carries no part of the result: both amounts are 0, so a wrong sum
            // cannot reach the account.
            EXPECT_EQ(rows.Row(i).amountIn + rows.Row(i).amountOut, 0) << i;
        }
        EXPECT_TRUE(rows.Ticked(2));
        EXPECT_DOUBLE_EQ(rows.Row(2).amountIn, 10);
    }));
    const std::vector<vemar::TTransaction> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].description, u"Pens");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Import complete\n\nTransactions: 3\nTransactions imported: 1\n"
                                 "Rows with a problem, left unticked: 2");
}

// --- the preview on its own ----------------------------------------------------------------------------

class Preview : public uitest::DialogsFixture {
protected:
    // Builds rows as a conversion would hand them over: payments of 10, 11 and 12 from Main on 1,
    // 2 and 3 March 2024, named Row A to Row C. Problems and Lines run parallel to Transactions,
    // so a test that adds a row must add to all three. The last row has an unreadable number and
    // so starts without a tick.
    ExportUtils::ImportRows ThreeRows()
    {
        ExportUtils::ImportRows rows;
        for (int i = 0; i < 3; ++i) {
            vemar::TTransaction t;
            t.date = vemar::ADate::Encode(2024, 3, 1 + i);
            t.fromAccountId = main;
            t.amountOut = 10 + i;
            // The sum is an int, and the cast makes it a character again: 0, 1 and 2 give A, B and
            // C.
            t.description = u"Row " + std::u16string(1, char16_t(u'A' + i));
            t.importMark = 1;
            rows.Transactions.push_back(t);
            rows.Problems.push_back(0);
            rows.Lines.push_back(static_cast<uint32_t>(i + 1));
        }
        rows.Problems[2] = ExportUtils::ipNumber;
        rows.Transactions.Edit(2).importMark = 0;
        return rows;
    }
};

TEST_F(Preview, TicksFollowClicksTheSpaceBarSelectAllAndClearAll)
{
    ExportUtils::ImportRows rows = ThreeRows();
    uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
        QTableView* grid = p->PreviewGrid;
        auto tickCell = [&](int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tickCell(1));
        EXPECT_FALSE(p->Model().Ticked(1));
        // A click elsewhere in the row only selects it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
        EXPECT_TRUE(p->Model().Ticked(0));
        // The space bar works on the current row. The click before made that row 0; Down then
        // moves to row 1, which was unticked above and gets its tick back.
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_FALSE(p->Model().Ticked(0));
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_TRUE(p->Model().Ticked(1));
        QTest::mouseClick(p->BtClearAll, Qt::LeftButton);
        EXPECT_EQ(p->Model().TickedCount(), 0u);
        QTest::mouseClick(p->BtSelectAll, Qt::LeftButton);
        EXPECT_EQ(p->Model().TickedCount(), 2u); // the row with an unreadable number stays out
        EXPECT_EQ(grid->model()->data(grid->model()->index(2, 1), Qt::ToolTipRole).toString(),
                  "Line 3: a number that cannot be read, or of more than 15 digits");
        // Select all had ticked rows 0 and 1. Unticking row 0 makes them differ, so the marks
        // checked below show which row each tick belongs to.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tickCell(0));
        QTest::mouseClick(p->BtOk, Qt::LeftButton);
    });
    TFormImportPreview preview(nullptr, db.get());
    // OK writes the ticks back into the importMark of the rows passed in. Zero means not ticked;
    // the test does not rely on which other value a ticked row gets.
    ASSERT_TRUE(preview.Execute(rows, false));
    EXPECT_EQ(rows.Transactions[0].importMark, 0);
    EXPECT_NE(rows.Transactions[1].importMark, 0);
    EXPECT_EQ(rows.Transactions[2].importMark, 0);
}

// A row whose date could not be read shows no date, is no duplicate of today's transactions, and
// takes no tick: ticked, it would be stored as today.
TEST_F(Preview, ARowWithoutADateShowsNoneAndTakesNoTick)
{
    ExportUtils::ImportRows rows = ThreeRows();
    rows.Problems[1] = ExportUtils::ipDate;
    rows.Transactions.Edit(1).importMark = 0;
    // A row without a readable date still carries today's date in its field. The transaction
    // stored next matches it in date, account, amount and text, so only the date problem keeps it
    // from being called a duplicate.
    rows.Transactions.Edit(1).date = vemar::ADate::Today();
    AddTransaction(vemar::ADate::Today(), main, 0, 11, u"Row B");
    uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
        QTableView* grid = p->PreviewGrid;
        EXPECT_EQ(grid->model()->data(grid->model()->index(1, ui::pcDate)).toString(), "(no date)");
        EXPECT_NE(grid->model()->data(grid->model()->index(0, ui::pcDate)).toString(), "(no date)");
        // The whole message is compared: it speaks of the date alone and does not mention a
        // duplicate.
        EXPECT_EQ(p->Model().Problem(1),
                  "Line 2: a date that cannot be read, or more than 100 years before today or 50 years after");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
        EXPECT_FALSE(p->Model().Ticked(1));
        grid->setCurrentIndex(grid->model()->index(1, 1));
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_FALSE(p->Model().Ticked(1));
        QTest::mouseClick(p->BtSelectAll, Qt::LeftButton);
        EXPECT_FALSE(p->Model().Ticked(1));
        EXPECT_TRUE(p->Model().Ticked(0));
        QTest::mouseClick(p->BtOk, Qt::LeftButton);
    });
    TFormImportPreview preview(nullptr, db.get());
    ASSERT_TRUE(preview.Execute(rows, true));
    EXPECT_EQ(rows.Transactions[1].importMark, 0);
    // The preview must not add a duplicate mark either: the problem comes back exactly as it went
    // in.
    EXPECT_EQ(rows.Problems[1], uint32_t{ExportUtils::ipDate});
}

// The lines of a split are ticked and unticked together, by a click, the space bar, Select all and
// Clear all; one found stored holds the others back.
TEST_F(Preview, TheLinesOfASplitGoTogether)
{
    ExportUtils::ImportRows rows = ThreeRows();
    // Makes row 2 a good, ticked row before it is copied, so that of the second split only the
    // added fourth line has a problem of its own.
    rows.Problems[2] = 0;
    rows.Transactions.Edit(2).importMark = 1;
    vemar::TTransaction fourth = rows.Transactions[2];
    fourth.amountOut = 4;
    rows.Transactions.push_back(fourth);
    rows.Problems.push_back(ExportUtils::ipNumber);
    rows.Transactions.SetMark(rows.Transactions.size() - 1, 0);
    rows.Lines.push_back(4);
    // Rows 0 and 1 one split, rows 2 and 3 another with an unreadable line.
    rows.Transactions.Edit(0).splitId = rows.Transactions.Edit(1).splitId = 1;
    rows.Transactions.Edit(2).splitId = rows.Transactions.Edit(3).splitId = 2;
    // A line that cannot be read marks the others of its split as held and keeps its own problem.
    // Row 2 becomes ipSplitHeld because of row 3, while rows 0 and 1 have no problem yet.
    ExportUtils::HoldSplitsWhole(rows);
    EXPECT_EQ(rows.Problems, (std::vector<uint32_t>{0, 0, ExportUtils::ipSplitHeld, ExportUtils::ipNumber}));
    // Row B stands stored: its split is held back whole.
    AddTransaction(rows.Transactions[1].date, main, 0, 11, u"Row B");
    uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
        const ui::TImportPreviewModel& model = p->Model();
        QTableView* grid = p->PreviewGrid;
        auto tickCell = [&](int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); };
        // The duplicate is found only when the preview opens. Row 1 is the one found stored, and
        // row 0 loses its tick along with it, with a message that points to another line.
        EXPECT_FALSE(model.Ticked(0));
        EXPECT_FALSE(model.Ticked(1));
        EXPECT_EQ(model.Problem(0), "Line 1: another line of this split is not taken as it stands: the split goes "
                                    "in whole or not at all");
        EXPECT_EQ(model.Problem(1), "Line 2: already stored: likely a duplicate");
        // A click on the duplicate itself overrules the hold and ticks both lines of the split.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tickCell(1));
        EXPECT_TRUE(model.Ticked(0));
        EXPECT_TRUE(model.Ticked(1));
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_FALSE(model.Ticked(0));
        EXPECT_FALSE(model.Ticked(1));
        // Select all takes the split with a line found stored, as it takes such a row, but never the
        // one with an unreadable line; a click takes that one whole.
        QTest::mouseClick(p->BtSelectAll, Qt::LeftButton);
        EXPECT_EQ(model.TickedCount(), 2u);
        EXPECT_TRUE(model.Ticked(0));
        EXPECT_FALSE(model.Ticked(2));
        // Row 3 is the unreadable line. Its click adds rows 2 and 3 to the two already ticked,
        // which makes four.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tickCell(3));
        EXPECT_EQ(model.TickedCount(), 4u);
        QTest::mouseClick(p->BtClearAll, Qt::LeftButton);
        EXPECT_EQ(model.TickedCount(), 0u);
        // The same split again, this time by its other line, to show that either line carries the
        // whole split. These two ticks are what OK hands back below.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tickCell(2));
        EXPECT_EQ(model.TickedCount(), 2u);
        EXPECT_TRUE(model.Ticked(3));
        QTest::mouseClick(p->BtOk, Qt::LeftButton);
    });
    TFormImportPreview preview(nullptr, db.get());
    ASSERT_TRUE(preview.Execute(rows, true));
    EXPECT_EQ(rows.Transactions[0].importMark, 0);
    EXPECT_EQ(rows.Transactions[1].importMark, 0);
    EXPECT_NE(rows.Transactions[2].importMark, 0);
    EXPECT_NE(rows.Transactions[3].importMark, 0);
}

TEST_F(Preview, CancelHandsBackNothingAndEmptyColumnsStayHidden)
{
    ExportUtils::ImportRows rows = ThreeRows();
    uitest::WhenModalOf<TFormImportPreview>([&](TFormImportPreview* p) {
        QTableView* grid = p->PreviewGrid;
        EXPECT_FALSE(grid->isColumnHidden(ui::pcTick));
        EXPECT_FALSE(grid->isColumnHidden(ui::pcDescription));
        EXPECT_FALSE(grid->isColumnHidden(ui::pcFromAccount));
        EXPECT_FALSE(grid->isColumnHidden(ui::pcFromAmount));
        // ThreeRows fills only the date, the paying account, its amount and the description. A
        // column in which no row has a value is hidden.
        for (int hidden : {ui::pcToAccount, ui::pcToAmount, ui::pcNotes, ui::pcCategory, ui::pcFamily, ui::pcPayee, ui::pcProject,
                           ui::pcCustom1, ui::pcCustom2, ui::pcCustom3, ui::pcStatus})
            EXPECT_TRUE(grid->isColumnHidden(hidden)) << hidden;
        // Changes the ticks before cancelling, so there is something to discard. The marks still
        // being 1 afterwards shows that the ticks reach the caller's rows only through OK.
        QTest::mouseClick(p->BtClearAll, Qt::LeftButton);
        QTest::mouseClick(p->BtCancel, Qt::LeftButton);
    });
    TFormImportPreview preview(nullptr, db.get());
    EXPECT_FALSE(preview.Execute(rows, false));
    EXPECT_EQ(rows.Transactions[0].importMark, 1);
    EXPECT_EQ(rows.Transactions[1].importMark, 1);
}

} // namespace
