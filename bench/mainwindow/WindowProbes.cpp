#include "bench/mainwindow/WindowProbes.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "app/MainRules.h"
#include "foundation/IniFile.h"
#include "ui/users/LoginDialogs.h"

namespace mainwindow {

int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

FirstPaint::FirstPaint(QWidget* widget, std::function<bool()> ready) : ready_(std::move(ready))
{
    widget->installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint && at_ == 0 && ready_())
        at_ = SteadyNow();
    return false;
}

StallWatch::StallWatch()
{
    clock_.start();
    timer_.setInterval(1);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
}

double StallWatch::WorstMs()
{
    Tick();
    return worst_ / 1e6;
}

void StallWatch::Tick()
{
    const qint64 now = clock_.nsecsElapsed();
    worst_ = std::max(worst_, now - last_);
    last_ = now;
}

Memory ReadMemory()
{
    Memory memory;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        double kb = 0;
        if (key == "VmRSS:" && status >> kb)
            memory.resident = kb / 1024.0;
        else if (key == "VmHWM:" && status >> kb)
            memory.peak = kb / 1024.0;
        status.ignore(1 << 16, '\n');
    }
    return memory;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    // The thread sleeps between events (a timer wakes it to look again): a loop that only polls
    // would take a core from the program's own threads.
    QTimer wake;
    wake.start(5);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void Idle(int ms)
{
    QTimer wake;
    wake.start(5);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void PrepareProgramFolder(const QString& folder)
{
    QDir().mkpath(folder + QStringLiteral("/Data"));
    // Run mode 3: settings beside the executable folder and data in its Data/, never the user's own
    // configuration (whose reminders and first-start dialogs would wait for an answer).
    QFile mode(folder + QStringLiteral("/mode.dat"));
    if (mode.open(QIODevice::WriteOnly))
        mode.write(QByteArray(1, '\x03'));
    // The program names its settings file after itself (this bench's own file, also before any
    // application object exists).
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString program = QFileInfo(self).completeBaseName();
    Settings::IniFile ini(folder + u'/' + program + QStringLiteral(".ini"));
    const QString main = QStringLiteral("Main");
    ini.Write(main, QStringLiteral("FirstLaunch"), QStringLiteral("0"));
    ini.Write(main, QStringLiteral("OpenBaseWizard"), QStringLiteral("0"));
    ini.Write(main, QStringLiteral("LastUpdatesCheck"), QString::number(app::TodayCount()));
    ini.Write(main, QStringLiteral("WindowMaximized"), QStringLiteral("0"));
    ini.Write(QStringLiteral("Settings"), QStringLiteral("AutomaticBackup"), QStringLiteral("0"));
    ini.Write(QStringLiteral("MainSettings"), QStringLiteral("ActivePanel"), QStringLiteral("1"));
}

AutoLogin::AutoLogin()
{
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
}

void AutoLogin::Poll()
{
    auto* dialog = qobject_cast<ui::TFormLogin*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
        if (shownAt_ != 0) {
            openNs_ += SteadyNow() - shownAt_;
            shownAt_ = 0;
        }
        return;
    }
    if (shownAt_ == 0) {
        shownAt_ = SteadyNow();
        // The Administrator needs a password while users exist: the first user (Alice) has none.
        dialog->CBUser->setCurrentIndex(std::min(1, dialog->CBUser->count() - 1));
        dialog->EdPassword->clear();
        dialog->BtOk->click();
    }
}

} // namespace mainwindow
