#pragma once
// What the benches of windows watch in a running window: when a widget first painted with content,
// when the window last painted and was idle after it, when a list's rows changed, the longest the
// window's thread stood still, and the process's memory. User interface thread only.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QAbstractItemModel;

namespace bench {

// Nanoseconds on the steady clock, comparable between processes of one machine.
int64_t SteadyNow();

// The first paint of a widget at which ready() holds: the moment what it shows was on screen.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* widget, std::function<bool()> ready);
    bool Painted() const { return at_ != 0; }
    int64_t At() const { return at_; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> ready_;
    int64_t at_ = 0;
};

// The longest the window's thread could not handle its events while this lives: a timer asks every
// millisecond, and the longest gap between its ticks is the longest the window stood still.
class StallWatch {
public:
    StallWatch();
    double WorstMs();

private:
    void Tick();
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

// When the window last painted: the end of the last event batch in which a widget painted (the
// blinking cursor of a line edit aside).
class PaintClock : public QObject {
public:
    PaintClock();
    ~PaintClock() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Handles events from start on until ready() held (when given) and the window was idle for a
    // while after it; the ms from start to the end of the last paint (0 when nothing painted). A
    // paint seen between start and the call counts too.
    double Settle(int64_t start, const std::function<bool()>& ready = {});
    // When the last paint that Settle saw ended (0: none).
    int64_t LastPaint() const { return lastPaint_; }
    // Whether a widget painted since the last call.
    bool TakePainted();
    // Whether a widget painted at start or later.
    bool PaintedSince(int64_t start) const { return seenAt_ >= start; }

private:
    bool painting_ = false;
    int64_t seenAt_ = 0;
    int64_t lastPaint_ = 0;
};

// When the rows of a list's model first changed while this lives (0: not yet).
class ModelChange : public QObject {
public:
    explicit ModelChange(QAbstractItemModel* model);
    int64_t At() const { return at_; }

private:
    void Seen();
    int64_t at_ = 0;
};

// Handles events from start on until the list's model changed and the window was idle after it;
// the ms from start to the end of the last paint after the change (0 when the list did not change
// or was not painted after it).
double UntilListPainted(PaintClock& paints, const ModelChange& change, int64_t start);

// Types ch into the search box of a filter bar and waits until the list (model) painted what it
// found; the ms from the end of the box's pause after typing to the list painted (0 when it did not
// change). The pause goes to pauses.
double TypeInSearch(PaintClock& paints, QAbstractItemModel* model, QWidget* searchBox, QTimer* searchTimer, char ch,
                    std::vector<double>& pauses);

// One modal dialog a step waits for: once a visible modal widget for which is() holds has painted
// and stood idle, the step ends at its last paint and act() answers the dialog (types, clicks), which
// starts the next step. act() runs from the event loop, so it may open a dialog of its own.
struct DialogStep {
    std::function<bool(QWidget*)> is;
    std::function<void(QWidget*)> act;
};

// Gives input (which opens modal dialogs) and answers them with the steps in order. Answers the ms of
// each step (from input or the previous act to the dialog's last paint before it stood idle) and one
// more: from the last act to the window's last paint after it, idle. Empty when input returned before
// every step was answered, or another dialog stood in the way (it is closed after ten seconds).
std::vector<double> AnswerDialogs(PaintClock& paints, const std::function<void()>& input,
                                  const std::vector<DialogStep>& steps);

// Resident and peak resident memory of this process in MB (VmRSS, VmHWM).
struct Memory {
    double resident = 0;
    double peak = 0;
};
Memory ReadMemory();
// Starts the peak (VmHWM) again from the resident memory of now, so that the next ReadMemory gives the
// peak of what ran in between; false where the system does not allow it.
bool RestartPeakMemory();

// Handles events until done() holds or the time runs out; false when it ran out.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);
// Handles events for that long.
void Idle(int ms);

} // namespace bench
