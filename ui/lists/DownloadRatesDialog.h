#pragma once
// The exchange-rate download dialog. Interactive (Execute(false)) it names the currencies left out
// and waits for Download; automatic (Execute(true)) it starts at once through a posted message and
// closes by itself unless the run failed as a whole. The transfer runs in the background while the
// dialog's own loop keeps the window alive; while it runs Download reads "Cancel" and aborts it, and
// closing the dialog aborts it too (nothing is stored then). Made for one use; user interface thread
// only.
#include <QDialog>

#include "platform/HttpGet.h"
#include "ui/lists/RateDownload.h"

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFormDownloadRates : public QDialog {
    Q_OBJECT
public:
    // The message the dialog posts to itself to start an automatic download.
    static constexpr int kStartMessage = 1027;

    explicit TFormDownloadRates(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);
    ~TFormDownloadRates() override;

    // Runs the dialog modally; always true.
    bool Execute(bool autoStart);
    void BtDownloadClick();
    bool Running() const { return running_; }

    // The time limits of every download (the size cap follows the request); tests shorten them.
    static platform::THttpLimits& Limits();

    QCheckBox* CBAutoUpdate;
    QProgressBar* UpdateProgress;
    QPushButton* BtDownload;
    QPushButton* BtClose;

protected:
    bool event(QEvent* event) override;
    void reject() override;

private:
    void OnProgress(qint64 received, qint64 total);
    void OnFinished(const platform::THttpResult& result);
    void BackToIdle();
    // Ends the dialog; a running transfer is aborted first and nothing of it is stored.
    void CloseDialog(int result);

    vemar::TDataBase* db_;
    TRateDownload run_;
    platform::THttpGet http_;
    bool autoStart_ = false;
    bool running_ = false;
    bool closing_ = false;
};

// One run of the dialog over the open database: what the main window runs after an opening (once a
// day when the user asked for automatic updates) and after a new database.
void RunRateDownload(QWidget* owner, bool autoStart);

} // namespace ui
