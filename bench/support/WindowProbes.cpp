#include "bench/support/WindowProbes.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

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

namespace {

// The window counts as idle once nothing was painted for this long.
constexpr int64_t kQuietNs = 300'000'000;
constexpr int64_t kLongestStepNs = 60'000'000'000LL;
// One pass of the event loop longer than this did work (an idle pass ends at the 10 ms wake).
constexpr int64_t kBusyNs = 50'000'000;

} // namespace

PaintClock::PaintClock() { qApp->installEventFilter(this); }

PaintClock::~PaintClock() { qApp->removeEventFilter(this); }

bool PaintClock::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && qobject_cast<QLineEdit*>(watched) == nullptr) {
        painting_ = true;
        seenAt_ = SteadyNow();
    }
    return false;
}

double PaintClock::Settle(int64_t start, const std::function<bool()>& ready)
{
    int64_t last = seenAt_ >= start ? seenAt_ : 0;
    int64_t readyAt = ready ? 0 : start;
    QTimer wake;
    wake.start(10);
    // Quiet is time the window's thread spent waiting: a long piece of work (a list filled after
    // the first paint of a section) is no pause, and the paint that follows it belongs to the step.
    int64_t busyUntil = start;
    for (;;) {
        painting_ = false;
        const int64_t before = SteadyNow();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const int64_t now = SteadyNow();
        if (now - before > kBusyNs)
            busyUntil = now;
        if (painting_)
            last = now;
        if (readyAt == 0 && ready())
            readyAt = now;
        if ((readyAt != 0 && now - std::max({last, readyAt, busyUntil}) > kQuietNs) || now - start > kLongestStepNs)
            break;
    }
    lastPaint_ = last;
    return last != 0 ? (last - start) / 1e6 : 0;
}

bool PaintClock::TakePainted()
{
    const bool painted = painting_;
    painting_ = false;
    return painted;
}

ModelChange::ModelChange(QAbstractItemModel* model)
{
    connect(model, &QAbstractItemModel::modelReset, this, &ModelChange::Seen);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ModelChange::Seen);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ModelChange::Seen);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ModelChange::Seen);
    connect(model, &QAbstractItemModel::dataChanged, this, &ModelChange::Seen);
}

void ModelChange::Seen()
{
    if (at_ == 0)
        at_ = SteadyNow();
}

double UntilListPainted(PaintClock& paints, const ModelChange& change, int64_t start)
{
    paints.Settle(start, [&change] { return change.At() != 0; });
    if (change.At() == 0 || paints.LastPaint() < change.At())
        return 0;
    return (paints.LastPaint() - start) / 1e6;
}

double TypeInSearch(PaintClock& paints, QAbstractItemModel* model, QWidget* searchBox, QTimer* searchTimer, char ch,
                    std::vector<double>& pauses)
{
    int64_t fired = 0;
    const QMetaObject::Connection watch =
        QObject::connect(searchTimer, &QTimer::timeout, [&fired] { fired = SteadyNow(); });
    const ModelChange change(model);
    const int64_t typed = SteadyNow();
    QTest::keyClick(searchBox, ch);
    // A search that keeps every row changes nothing: then the window is given two seconds.
    paints.Settle(typed, [&] { return fired != 0 && (change.At() != 0 || SteadyNow() - fired > 2'000'000'000); });
    QObject::disconnect(watch);
    if (fired == 0)
        return 0;
    pauses.push_back((fired - typed) / 1e6);
    if (change.At() == 0 || paints.LastPaint() < change.At())
        return 0;
    return (paints.LastPaint() - fired) / 1e6;
}

std::vector<double> AnswerDialogs(PaintClock& paints, const std::function<void()>& input,
                                  const std::vector<DialogStep>& steps)
{
    std::vector<double> times;
    size_t step = 0;
    bool acting = false;   // an act is queued or running: its dialog is not looked at again
    int64_t stepStart = 0; // when the current step began
    int64_t lastSeen = 0;  // the last poll after a paint in the current step
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (acting || step >= steps.size())
            return;
        const int64_t now = SteadyNow();
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || !dialog->isVisible() || !steps[step].is(dialog)) {
            paints.TakePainted();
            // Another dialog (a message) standing in the way for long: closed, and the steps given up.
            auto* other = qobject_cast<QDialog*>(dialog);
            if (other != nullptr && now - stepStart > kLongestStepNs / 6) {
                std::fprintf(stderr, "an unexpected dialog: %s\n", other->metaObject()->className());
                step = steps.size();
                other->reject();
            }
            return;
        }
        if (paints.TakePainted() || lastSeen == 0)
            lastSeen = now;
        if (now - lastSeen <= kQuietNs)
            return;
        times.push_back((lastSeen - stepStart) / 1e6);
        acting = true;
        QPointer<QWidget> target(dialog);
        QTimer::singleShot(0, dialog, [&, target] {
            stepStart = SteadyNow();
            lastSeen = 0;
            const DialogStep& current = steps[step++];
            acting = false;
            if (target)
                current.act(target);
        });
    });
    stepStart = SteadyNow();
    paints.TakePainted();
    poll.start();
    input();
    poll.stop();
    if (times.size() != steps.size() || step != steps.size())
        return {};
    paints.Settle(stepStart);
    times.push_back(paints.LastPaint() > stepStart ? (paints.LastPaint() - stepStart) / 1e6 : 0);
    return times;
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

bool RestartPeakMemory()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return static_cast<bool>(refs);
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

} // namespace bench
