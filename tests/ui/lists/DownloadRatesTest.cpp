#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "LocalHttpServer.h"
#include "CurrenciesFixture.h"
#include "foundation/SettingsStorage.h"
#include "foundation/core/Clock.h"
#include "model/Currency.h"
#include "model/ExRate.h"
#include "ui/common/FormGround.h"
#include "ui/lists/DownloadRatesDialog.h"

namespace {

using namespace uitest;
using Answer = testsupport::LocalHttpServer::Answer;

// The pairs of the new database, in request order (the currencies by name: GBP, EUR, USD).
constexpr const char* kRequest = "/quotes.php?currencies=EURGBP%2CUSDGBP%2CUSDEUR";
// A literal with the zero bytes it holds.
template <size_t N> QByteArray Bytes(const char (&text)[N]) { return QByteArray(text, N - 1); }

const QByteArray kGoodReply = "EURGBP,0.86\r\nUSDGBP,0.79\r\nUSDEUR,0.92\r\n";

class DownloadRates : public CurrenciesFixture {
protected:
    void SetUp() override
    {
        CurrenciesFixture::SetUp();
        saved = ui::TFormDownloadRates::Limits();
        // Long enough for a loaded machine; the cases about time limits shorten them.
        ui::TFormDownloadRates::Limits() = {.idleTimeoutMs = 10000, .totalTimeoutMs = 30000, .maxBodyBytes = 0};
        SetAddress(server.BaseUrl().toString());
    }
    void TearDown() override
    {
        ui::TFormDownloadRates::Limits() = saved;
        CurrenciesFixture::TearDown();
    }
    void SetAddress(const QString& address)
    {
        Settings::GetSettings().WriteString(QStringLiteral("Main"), QStringLiteral("QuoteServiceAddress"), address);
    }
    int Setting(const char* key, int defaultValue)
    {
        return ui::ReadSettingInt(QStringLiteral("Main"), QString::fromLatin1(key), defaultValue);
    }
    double Rate(uint64_t a, uint64_t b) { return db->GetExRate(a, b); }
    // Runs the dialog; one that has not closed after a minute fails the test instead of hanging it.
    void Execute(ui::TFormDownloadRates& dialog, bool autoStart)
    {
        QTimer::singleShot(60000, &dialog, [&dialog] {
            ADD_FAILURE() << "the dialog did not close";
            dialog.done(QDialog::Rejected);
        });
        dialog.Execute(autoStart);
    }

    // Runs the dialog interactively: presses Download, waits until the run ended, then closes the
    // dialog when it is still open; true when it was still open after the run. When the run sends a
    // request, the press returns while the transfer still runs: the window is never blocked.
    bool RunInteractive(bool sends = true)
    {
        bool stayedOpen = false;
        WhenModalOf<ui::TFormDownloadRates>([&stayedOpen, sends](ui::TFormDownloadRates* dialog) {
            QTest::mouseClick(dialog->BtDownload, Qt::LeftButton);
            if (sends) {
                EXPECT_TRUE(dialog->Running());
                EXPECT_EQ(dialog->BtDownload->text(), QStringLiteral("Cancel"));
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Running(); }, 30000));
            stayedOpen = dialog->isVisible();
            if (stayedOpen) {
                EXPECT_EQ(dialog->BtDownload->text(), QStringLiteral("Download"));
                EXPECT_TRUE(dialog->BtDownload->isEnabled());
                QTest::mouseClick(dialog->BtClose, Qt::LeftButton);
            }
        });
        ui::TFormDownloadRates dialog(nullptr, db.get());
        Execute(dialog, false);
        return stayedOpen;
    }

    testsupport::LocalHttpServer server;
    platform::THttpLimits saved;
};

TEST_F(DownloadRates, AGoodReplyStoresTheRatesInOneUndoStep)
{
    server.SetAnswer(Answer::Reply(kGoodReply));
    db->BeginUndoStep(vemar::ukEdit);
    ASSERT_TRUE(db->SetExRate(kUsd, kEur, 1.5)); // an earlier step of the user's: USD the dearer
    EXPECT_FALSE(RunInteractive());              // the dialog closed itself
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    ASSERT_EQ(server.Targets(), QStringList{QString::fromLatin1(kRequest)});
    EXPECT_DOUBLE_EQ(Rate(kEur, kGbp), 0.86);
    EXPECT_DOUBLE_EQ(Rate(kUsd, kGbp), 0.79);
    EXPECT_DOUBLE_EQ(Rate(kUsd, kEur), 0.92);
    EXPECT_EQ(StoredRates(), 3u);
    EXPECT_EQ(Setting("LastUpdateExRates", 2), ui::TodayDayNumber());

    // Undo takes back the download and only the download.
    EXPECT_EQ(db->GetUndoKind(), vemar::ukEdit);
    db->Undo();
    EXPECT_DOUBLE_EQ(Rate(kUsd, kEur), 1.5);
    EXPECT_DOUBLE_EQ(Rate(kEur, kGbp), 1.0);
    EXPECT_EQ(StoredRates(), 1u);
    db->Undo();
    EXPECT_EQ(StoredRates(), 0u);
}

TEST_F(DownloadRates, PairsWithoutARateAreReportedAndTheOthersStored)
{
    server.SetAnswer(Answer::Reply("USDEUR,0.92\nEURGBP,N/A\n"));
    EXPECT_FALSE(RunInteractive());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Server reports error while updating:\nEUR : GBP\nUSD : GBP\n"));
    EXPECT_DOUBLE_EQ(Rate(kUsd, kEur), 0.92);
    EXPECT_EQ(StoredRates(), 1u);
}

// A reply in which no number is taken (error lines in the place of rates, decimal commas) stores
// nothing, says so, and leaves the undo and redo history as it was.
TEST_F(DownloadRates, AReplyWithoutAnyTakenRateStoresNothingAndKeepsTheRedoHistory)
{
    for (const char* reply : {"Error,400\nError,400\nError,400\n", "EURGBP,0,86\nUSDGBP,1,234\nUSDEUR,0,92\n"}) {
        SCOPED_TRACE(reply);
        db->BeginUndoStep(vemar::ukEdit);
        ASSERT_TRUE(db->SetExRate(kUsd, kEur, 1.5));
        db->Undo();
        ASSERT_EQ(db->GetRedoKind(), vemar::ukEdit);
        boxes.clear();
        server.SetAnswer(Answer::Reply(reply));
        RunInteractive();
        EXPECT_EQ(StoredRates(), 0u);
        EXPECT_EQ(db->GetRedoKind(), vemar::ukEdit); // still there to redo
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Server reports error while updating:\nEUR : GBP\nUSD : GBP\n"
                                                "USD : EUR\n\nNothing was stored."));
        db->Redo();
        EXPECT_DOUBLE_EQ(Rate(kUsd, kEur), 1.5);
        db->Undo();
    }
}

// Each answer fails the run as a whole: nothing is stored, the user is told why and which pairs went
// without a rate, the dialog stays open for another try, and the window keeps running meanwhile.
TEST_F(DownloadRates, AFailedReplyStoresNothingAndSaysWhy)
{
    struct Case {
        const char* what;
        Answer answer;
        const char* reason;
        int idleMs = 10000;
    };
    const Case cases[] = {
        {"not found", Answer::Reply("<html>404</html>", 404, "Not Found"), "The server answered with status 404."},
        {"server error", Answer::Reply("1.5\n1.5\n1.5\n", 500, "Internal Server Error"),
         "The server answered with status 500."},
        {"a redirect to another host",
         Answer::Reply("", 302, "Found").Header("Location", "http://203.0.113.9/quotes.php"),
         "The server answered with status 302."},
        {"a reply that breaks off", Answer::BreakOff("EURGBP,0.86\r\nUSDGBP,0.7", 400),
         "The reply broke off before its end."},
        {"a leading empty line", Answer::Reply("\r\n0.86\r\n0.79\r\n0.92\r\n"), "The reply contains an empty line."},
        {"a zero byte", Answer::Reply(Bytes("EURGBP,0.86\r\nUSDGBP,0.7\0" "9\r\nUSDEUR,0.92\r\n")),
         "The reply contains a zero byte."},
        {"a short reply", Answer::Reply("0.86\r\n0.79\r\n"), "The reply does not have one line for each pair."},
        {"a slow start past the time limit", Answer::SlowStart(3000, kGoodReply), "The server did not answer in time.",
         500},
        {"no answer at all", Answer::Silent(), "The server did not answer in time.", 500},
        {"an endless body", Answer::Endless(), "The reply was larger than a reply to this request can be."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        server.SetAnswer(c.answer);
        ui::TFormDownloadRates::Limits().idleTimeoutMs = c.idleMs;
        EXPECT_TRUE(RunInteractive());
        EXPECT_EQ(StoredRates(), 0u);
        EXPECT_EQ(db->UndoSteps().size(), 0u); // no step was begun
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Error);
        EXPECT_EQ(boxes[0].text, QString::fromLatin1(c.reason) +
                                     QStringLiteral("\nNothing was stored.\n\nPairs not updated:\n"
                                                    "EUR : GBP\nUSD : GBP\nUSD : EUR\n"));
    }
}

TEST_F(DownloadRates, CancelAbortsTheTransferAndStoresNothing)
{
    server.SetAnswer(Answer::Silent());
    ui::TFormDownloadRates::Limits().idleTimeoutMs = 30000;
    bool cancelled = false;
    WhenModalOf<ui::TFormDownloadRates>([&cancelled, this](ui::TFormDownloadRates* dialog) {
        QTest::mouseClick(dialog->BtDownload, Qt::LeftButton);
        ASSERT_TRUE(dialog->Running());
        EXPECT_EQ(dialog->BtDownload->text(), QStringLiteral("Cancel"));
        if (!QTest::qWaitFor([&] { return server.Targets().size() == size_t(1); }, 5000)) {
            ASSERT_EQ(server.Targets().size(), size_t(1));
        }
        QTest::mouseClick(dialog->BtDownload, Qt::LeftButton);
        EXPECT_FALSE(dialog->BtDownload->isEnabled());
        cancelled = true;
    });
    ui::TFormDownloadRates dialog(nullptr, db.get());
    Execute(dialog, false); // the cancelled run closes the dialog, long before the server's silence ends
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(StoredRates(), 0u);
}

TEST_F(DownloadRates, ClosingTheDialogWhileItRunsAbortsTheTransfer)
{
    server.SetAnswer(Answer::SlowStart(300, kGoodReply));
    WhenModalOf<ui::TFormDownloadRates>([](ui::TFormDownloadRates* dialog) {
        QTest::mouseClick(dialog->BtDownload, Qt::LeftButton);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ui::TFormDownloadRates dialog(nullptr, db.get());
    Execute(dialog, false);
    QTest::qWait(500); // the server's late answer reaches nobody
    EXPECT_EQ(StoredRates(), 0u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DownloadRates, WithoutAnAddressNothingIsSent)
{
    SetAddress(QString());
    EXPECT_TRUE(RunInteractive(false));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("No quote service is set up, so nothing was sent.")));
    SetAddress(QStringLiteral("file:///etc/passwd"));
    EXPECT_TRUE(RunInteractive(false));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("The address of the quote service is not a usable http or https "
                                            "address:\nfile:///etc/passwd"));
    EXPECT_EQ(server.Connections(), 0);
    // The attempt counts for the day, so that an automatic run does not come back at every opening.
    EXPECT_EQ(Setting("LastUpdateExRates", 2), ui::TodayDayNumber());
}

TEST_F(DownloadRates, AnEmptyRequestIsNeverSent)
{
    // Only one currency left that takes part.
    for (uint64_t id : {kEur, kGbp}) {
        auto c = std::make_unique<vemar::TCurrency>(*static_cast<const vemar::TCurrency*>(db->FindEntry(id, 0)));
        c->updateRate = 0;
        db->StoreEntry(std::move(c), vemar::CurrentTimestamp());
    }
    EXPECT_TRUE(RunInteractive(false));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("There is nothing to download")));

    // Automatic: no word, no request, the dialog closes by itself.
    boxes.clear();
    ui::TFormDownloadRates dialog(nullptr, db.get());
    Execute(dialog, true);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(DownloadRates, AnInteractiveOpeningNamesTheCurrenciesLeftOut)
{
    AddCurrency(u"Bonus points", u"", true, true);
    AddCurrency(u"Odd code", u"X1", true, true);
    AddCurrency(u"Not downloaded", u"", true, false);
    WhenModalOf<ui::TFormDownloadRates>([](ui::TFormDownloadRates* dialog) { dialog->close(); });
    ui::TFormDownloadRates dialog(nullptr, db.get());
    Execute(dialog, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Can't update:\n\nBonus points\n\nCurrency code(s) not assigned.\n\n"
                                            "Can't update:\n\nOdd code\n\nCurrency codes must be three letters A to "
                                            "Z."));
}

TEST_F(DownloadRates, TheAutomaticRunStartsAloneAndClosesByItself)
{
    server.SetAnswer(Answer::Reply(kGoodReply));
    Settings::GetSettings().WriteInteger(QStringLiteral("Main"), QStringLiteral("AutoUpdateExRates"), 1);
    AddCurrency(u"Bonus points", u"", true, true);
    ui::TFormDownloadRates dialog(nullptr, db.get());
    Execute(dialog, true);
    EXPECT_TRUE(boxes.empty()); // no missing-code notice in automatic mode
    EXPECT_EQ(StoredRates(), 3u);
    EXPECT_TRUE(dialog.CBAutoUpdate->isChecked());
    EXPECT_EQ(Setting("AutoUpdateExRates", 0), 1);
}

TEST_F(DownloadRates, TheAutomaticRunStaysOpenWhenItFails)
{
    server.SetAnswer(Answer::Reply("", 503, "Busy"));
    WhenModalOf<ui::TFormDownloadRates>([this](ui::TFormDownloadRates* dialog) {
        if (!QTest::qWaitFor([&] { return boxes.size() == size_t(1); }, 5000)) {
            ASSERT_EQ(boxes.size(), size_t(1));
        }
        EXPECT_FALSE(dialog->Running());
        EXPECT_EQ(dialog->BtDownload->text(), QStringLiteral("Download"));
        EXPECT_TRUE(dialog->isVisible());
        dialog->CBAutoUpdate->setChecked(false);
        QTest::mouseClick(dialog->BtClose, Qt::LeftButton);
    });
    ui::TFormDownloadRates dialog(nullptr, db.get());
    Execute(dialog, true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The server answered with status 503.")));
    EXPECT_EQ(Setting("AutoUpdateExRates", 1), 0);
}

} // namespace
