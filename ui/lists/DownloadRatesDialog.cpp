/*
 * Takes one rate download from the button press to the closing of the dialog. BtDownloadClick asks
 * run_ for a request and hands its address and size cap to http_; OnFinished gives the reply back
 * to run_, which reports what was stored. running_ makes the same button mean Download or Cancel,
 * and closing_ keeps a reply that comes after closing away from run_. Progress and completion
 * arrive as signals while the modal loop of Execute runs.
 */
#include "ui/lists/DownloadRatesDialog.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <limits>

#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"

namespace ui {

TFormDownloadRates::TFormDownloadRates(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase()), run_(*db_)
{
    setObjectName(QStringLiteral("FormDownloadRates"));
    MakeFixedDialog(*this, 281, 106);
    setWindowTitle(Tr(27000, "Download ex. rates"));

    CBAutoUpdate = new QCheckBox(Tr(27007, "Update automatically"), this);
    CBAutoUpdate->setObjectName(QStringLiteral("CBAutoUpdate"));
    CBAutoUpdate->setGeometry(8, 8, 265, 20);
    UpdateProgress = new QProgressBar(this);
    UpdateProgress->setObjectName(QStringLiteral("UpdateProgress"));
    UpdateProgress->setGeometry(8, 36, 265, 18);
    UpdateProgress->setRange(0, 1);
    UpdateProgress->setValue(0);
    UpdateProgress->setTextVisible(false);
    BtDownload = NamedButton(this, "BtDownload", Tr(27001, "Download"), QIcon());
    BtDownload->setGeometry(8, 70, 110, 27);
    BtClose = NamedButton(this, "BtClose", Tr(8, "Close"), QIcon());
    BtClose->setGeometry(163, 70, 110, 27);

    connect(BtDownload, &QPushButton::clicked, this, &TFormDownloadRates::BtDownloadClick);
    connect(BtClose, &QPushButton::clicked, this, [this] { CloseDialog(QDialog::Accepted); });
    connect(&http_, &platform::THttpGet::Progress, this, &TFormDownloadRates::OnProgress);
    connect(&http_, &platform::THttpGet::Finished, this, &TFormDownloadRates::OnFinished);
}

TFormDownloadRates::~TFormDownloadRates() = default;

platform::THttpLimits& TFormDownloadRates::Limits()
{
    // One object shared by all downloads: a change made through the reference holds for those
    // started later. maxBodyBytes is set anew for each request, in the copy BtDownloadClick takes.
    static platform::THttpLimits limits{.idleTimeoutMs = 20000, .totalTimeoutMs = 60000, .maxBodyBytes = 0};
    return limits;
}

bool TFormDownloadRates::Execute(bool autoStart)
{
    ApplyFormFont(*this);
    autoStart_ = autoStart;
    running_ = false;
    closing_ = false;
    const QString section = QString::fromLatin1(kRatesSection);
    CBAutoUpdate->setChecked(ReadSettingInt(section, QString::fromLatin1(kAutoUpdateKey), 0) == 1);
    if (autoStart) {
        // Posted, not called, because exec() has not begun: the click is handled inside the modal
        // loop, where CloseDialog can end it. A done() called here would come too early, and
        // exec() would still show the dialog.
        platform::PostMessage(this, kStartMessage);
    } else {
        // The notice belongs to the parent window, since this dialog is not on the screen yet.
        const QString notice = run_.LeftOutNotice();
        if (!notice.isEmpty())
            ShowMessage(parentWidget(), TMessageKind::Information, notice);
    }
    exec();
    // Written however the dialog was closed, Escape included; the result of exec() plays no part.
    WriteSettingInt(section, QString::fromLatin1(kAutoUpdateKey), CBAutoUpdate->isChecked() ? 1 : 0);
    return true;
}

bool TFormDownloadRates::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kStartMessage && !closing_)
            BtDownloadClick();
        return true;
    }
    return QDialog::event(event);
}

void TFormDownloadRates::BtDownloadClick()
{
    if (running_) {
        // Disabled before Cancel, so that BackToIdle has the last word on the button even if
        // Finished arrives within that call. running_ stays set until OnFinished clears it.
        BtDownload->setEnabled(false);
        http_.Cancel();
        return;
    }
    const TRateDownload::TStart start = run_.Begin();
    if (start.kind != TRateDownload::TStartKind::Send) {
        // An automatic run with nothing to ask ends quietly; everything else says why nothing was sent.
        if (!(autoStart_ && start.kind == TRateDownload::TStartKind::NothingToAsk))
            ShowMessage(this,
                        start.kind == TRateDownload::TStartKind::BadAddress ? TMessageKind::Warning
                                                                           : TMessageKind::Information,
                        start.message);
        // With no transfer there will be no OnFinished to close an automatic run, so it closes
        // here; an interactive dialog stays open.
        if (autoStart_)
            CloseDialog(QDialog::Accepted);
        return;
    }
    running_ = true;
    BtDownload->setText(Tr(2, "Cancel"));
    UpdateProgress->setRange(0, 0); // busy until the reply announces its length
    // A copy, so that the size cap of this request does not stay behind in the shared limits.
    platform::THttpLimits limits = Limits();
    limits.maxBodyBytes = start.maxBytes;
    http_.SetLimits(limits);
    http_.Start(start.url);
}

void TFormDownloadRates::OnProgress(qint64 received, qint64 total)
{
    // The bar counts in int: a length that is unknown or above 2147483647 leaves it as it is, busy
    // from the start. With a total of 5000 and 1200 received, the range becomes 0 to 5000 and the
    // value 1200.
    if (total <= 0 || total > std::numeric_limits<int>::max())
        return;
    UpdateProgress->setRange(0, static_cast<int>(total));
    UpdateProgress->setValue(static_cast<int>(std::min(received, total)));
}

void TFormDownloadRates::OnFinished(const platform::THttpResult& result)
{
    if (closing_)
        return;
    // Cleared before CloseDialog below, which would otherwise take the finished transfer for a
    // running one and cancel it.
    running_ = false;
    const TRateDownload::TEnd end = run_.Finish(result);
    UpdateProgress->setRange(0, 1);
    UpdateProgress->setValue(end.stored > 0 ? 1 : 0);
    if (end.failed) {
        // Nothing was stored; the dialog stays for another try.
        ShowMessage(this, TMessageKind::Error, end.message);
        BackToIdle();
        return;
    }
    if (!end.message.isEmpty())
        ShowMessage(this, TMessageKind::Warning, end.message);
    BackToIdle();
    CloseDialog(QDialog::Accepted);
}

void TFormDownloadRates::BackToIdle()
{
    BtDownload->setEnabled(true);
    BtDownload->setText(Tr(27001, "Download"));
}

// Escape and the close box of the title bar end in reject(), so they too pass through CloseDialog
// and abort a running transfer.
void TFormDownloadRates::reject() { CloseDialog(QDialog::Rejected); }

void TFormDownloadRates::CloseDialog(int result)
{
    if (running_) {
        // Set before Cancel: a Finished sent from within that call must already find it, or
        // OnFinished would store, show messages and close a second time.
        closing_ = true;
        running_ = false;
        http_.Cancel();
    }
    done(result);
}

void RunRateDownload(QWidget* owner, bool autoStart)
{
    TFormDownloadRates dialog(owner);
    dialog.Execute(autoStart);
}

} // namespace ui
