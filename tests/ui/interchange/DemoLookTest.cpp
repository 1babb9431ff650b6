// The import and export dialogs over the demo database, as a person meets them: no caption cut
// short, and in the option dialogs the Tab key walks the controls in the order they stand. With
// HOLLOWMERE_SCREENSHOTS set, a picture of each dialog is written into that folder.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "DialogsFixture.h"
#include "app/demo/DemoDatabase.h"
#include "store/DataBase.h"
#include "ui/common/ColumnsDialog.h"
#include "ui/interchange/CsvExportDialog.h"
#include "ui/interchange/CsvImportDialog.h"
#include "ui/interchange/ImportPreview.h"
#include "ui/interchange/OfxImportDialog.h"
#include "ui/interchange/QifExportDialog.h"
#include "ui/interchange/QifImportDialog.h"

namespace {

// Each test opens the dialogs on the generated demo database and closes them by Cancel. The hook
// given to WhenModalOf is set before Execute, because it has to act while Execute holds the dialog
// open.
class DemoLook : public uitest::DialogsFixture {
protected:
    void SetUp() override
    {
        DialogsFixture::SetUp();
        const std::u16string path = dir->filePath("demo.xqd").toStdU16String();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no dialog
        // opens on a database that was not written or not opened.
        ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, vemar::ADate::Today()), 0);
        ASSERT_EQ(demo.OpenDataBase(path), 0);
        shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
    }

    // Every visible caption that does not wrap is shown whole.
    static void ExpectWholeCaptions(QWidget* w)
    {
        // findChildren searches the whole tree, so captions inside nested frames are measured too.
        // Wrapping labels are left out because they may rightly be narrower than their one-line
        // text.
        for (QLabel* label : w->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
                // A label 80 pixels wide whose hint is 95 fails here. EXPECT lets the loop go on,
                // so one run names every cut caption.
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
            }
        // QAbstractButton takes in check boxes and tool buttons as well as push buttons.
        for (QAbstractButton* button : w->findChildren<QAbstractButton*>())
            if (button->isVisible() && !button->text().isEmpty()) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
            }
    }

    // The named controls the Tab key reaches from the first, in turn, until it comes back.
    static QStringList TabWalk(QWidget* dialog, QWidget* first)
    {
        // Qt gives keyboard focus only within the active window; without this wait, focusWidget
        // could be null and the walk would come back empty.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        first->setFocus(Qt::TabFocusReason);
        // Focus may sit on an unnamed inner part of a control, so the climb stops at the nearest
        // ancestor with a name. It gives the dialog itself when nothing below it is named, and
        // null when there is no focus.
        const auto named = [dialog](QWidget* w) {
            while (w != nullptr && w != dialog && w->objectName().isEmpty())
                w = w->parentWidget();
            return w;
        };
        QStringList names;
        // The bound ends a walk that never returns to its first control; the longest walk expected
        // here has 12 names.
        for (int i = 0; i < 40; ++i) {
            QWidget* focus = named(QApplication::focusWidget());
            // At i = 0 the focus is on the first control by design, so coming back to it counts as
            // the end only from the second step on.
            if (focus == nullptr || focus == dialog || (i > 0 && focus == first))
                break;
            names << focus->objectName();
            // Tab goes to the widget that really has the focus, not to the named ancestor recorded
            // above. The check before has ruled out null.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return names;
    }

    void Shot(QWidget* w, const char* name) const
    {
        // Unset and empty variables both give an empty string, and then no picture is taken.
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(QLatin1String(name)));
    }

    vemar::TDataBase demo;
    QString shots;
};

// The dates are day first, the decimal mark is a comma, and quotes stand inside a field that is
// not itself quoted.
const char kDemoBankCsv[] = "Date;Text;Amount;Category\r\n"
                        "31.01.24;Bakery \"Sunrise\";-12,50;Food\r\n"
                        "01.02.24;Salary;1500,00;Income\r\n"
                        "02.02.24;Rent;-700,00;Housing\r\n";

// Two account blocks make the QIF dialog show its CBStatement box, which therefore has a place in
// the expected Tab walk.
const char kDemoTwoAccountsQif[] = "!Account\r\nNChecking\r\nTBank\r\n^\r\n"
                               "!Type:Bank\r\nD01/02/24\r\nT-50.00\r\nPGrocer\r\nLFood\r\n^\r\n"
                               "!Account\r\nNCredit card\r\nTCCard\r\n^\r\n"
                               "!Type:CCard\r\nD02/02/24\r\nT-20.00\r\nPBookshop\r\n^\r\n";

// One statement only, so CBStatement is absent from the walk expected of the OFX dialog.
const char kDemoOfx[] = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n"
                    "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD\r\n"
                    "<BANKACCTFROM><BANKID>1<ACCTID>4111<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n"
                    "<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\r\n"
                    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240115<TRNAMT>-12.50<FITID>A1<NAME>AT&amp;T</STMTTRN>\r\n"
                    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

TEST_F(DemoLook, TheCsvImportDialogAndItsPreview)
{
    const QString path = WriteFile("bank.csv", kDemoBankCsv);
    bool seen = false;
    uitest::WhenModalOf<ui::TFormImportFromCSV>([&](ui::TFormImportFromCSV* d) {
        // Qt posts layout requests as events; delivering them first means the widths are measured
        // after the layout has settled.
        QCoreApplication::sendPostedEvents();
        ExpectWholeCaptions(d);
        EXPECT_EQ(TabWalk(d, d->CBProfile),
                  (QStringList{"CBProfile", "BtSaveProfile", "CBEncoding", "CBDateFormat", "CBDecimalSeparator",
                               "CBAccounts", "EdSkipRows", "CBDelimiter", "CBDuplicates", "PreviewGrid", "BtOK",
                               "BtCancel"}));
        Shot(d, "csv-import.png");
        // The preview opens inside the click on OK below, so its hook must be in place before that
        // click.
        uitest::WhenModalOf<ui::TFormImportPreview>([&](ui::TFormImportPreview* p) {
            QCoreApplication::sendPostedEvents();
            ExpectWholeCaptions(p);
            Shot(p, "import-preview.png");
            // Without this flag a preview that never opened would skip its checks and the test
            // would still pass.
            seen = true;
            QTest::mouseClick(p->BtCancel, Qt::LeftButton);
        });
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
        // Cancelling the preview leads back to the option dialog, which needs its own Cancel
        // before Execute can return.
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    ui::TFormImportFromCSV form(nullptr, &demo);
    EXPECT_FALSE(form.Execute(path, ui::TFormImportFromCSV::kCsvFile, 0));
    EXPECT_TRUE(seen);
}

TEST_F(DemoLook, TheQifAndOfxImportDialogs)
{
    const QString qif = WriteFile("two.qif", kDemoTwoAccountsQif);
    uitest::WhenModalOf<ui::TFormImportFromQIF>([&](ui::TFormImportFromQIF* d) {
        QCoreApplication::sendPostedEvents();
        ExpectWholeCaptions(d);
        EXPECT_EQ(TabWalk(d, d->CBAccounts),
                  (QStringList{"CBAccounts", "CBStatement", "CBDateFormat", "CBDecimalSeparator", "CBCheckNum",
                               "CBPayee", "CBEncoding", "CBDuplicates", "CBSkipOpeningBalance", "BtOK", "BtCancel"}));
        Shot(d, "qif-import.png");
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    ui::TFormImportFromQIF qifForm(nullptr, &demo);
    // The QIF dialog reports a cancel as 0, while the OFX one below reports it as false.
    EXPECT_EQ(qifForm.Execute(qif, 0), 0);

    const QString ofx = WriteFile("bank.ofx", kDemoOfx);
    uitest::WhenModalOf<ui::TFormImportFromOFX>([&](ui::TFormImportFromOFX* d) {
        QCoreApplication::sendPostedEvents();
        ExpectWholeCaptions(d);
        EXPECT_EQ(TabWalk(d, d->CBAccounts), (QStringList{"CBAccounts", "CBTransactionID", "CBCheckNum", "CBEncoding",
                                                          "CBDuplicates", "BtOK", "BtCancel"}));
        Shot(d, "ofx-import.png");
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    ui::TFormImportFromOFX ofxForm(nullptr, &demo);
    EXPECT_FALSE(ofxForm.Execute(ofx, 0));
}

TEST_F(DemoLook, TheExportDialogs)
{
    uitest::WhenModalOf<ui::TFormExportToCSV>([&](ui::TFormExportToCSV* d) {
        QCoreApplication::sendPostedEvents();
        ExpectWholeCaptions(d);
        // The options, then the column chooser at their right, then OK and Cancel.
        EXPECT_EQ(TabWalk(d, d->BtTimeRange),
                  (QStringList{"BtTimeRange", "CBAccounts", "CBDateFormat", "CBDecimalSeparator", "CBDelimiter",
                               "CBEncoding", "ColumnsList", "BtColumnDown", "BtColumnBottom", "BtOK", "BtCancel"}));
        Shot(d, "csv-export.png");
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    ui::TFormExportToCSV csv(nullptr, &demo);
    EXPECT_FALSE(csv.Execute(dir->filePath("out.txt"), 1, 0, 3));

    uitest::WhenModalOf<ui::TFormExportToQIF>([&](ui::TFormExportToQIF* d) {
        QCoreApplication::sendPostedEvents();
        ExpectWholeCaptions(d);
        EXPECT_EQ(TabWalk(d, d->BtTimeRange),
                  (QStringList{"BtTimeRange", "CBAccounts", "CBDateFormat", "CBCheckNum", "CBEncoding",
                               "CBExportCategories", "CBExportTransactions", "BtOK", "BtCancel"}));
        Shot(d, "qif-export.png");
        QTest::mouseClick(d->BtCancel, Qt::LeftButton);
    });
    ui::TFormExportToQIF qif(nullptr, &demo);
    // Cancel ends the export, so Execute gives false.
    EXPECT_FALSE(qif.Execute(dir->filePath("out.qif"), 3, 0));
}

} // namespace
