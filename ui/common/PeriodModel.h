#pragma once
// TPeriodModel: what the period selector (TDateFrame) holds and decides. The period is two whole-day
// date values (days since 30 December 1899), begin and end, both inclusive, begin never after end.
// The user's changes (a kind of period, previous, next, a custom interval) post message 1034 to the
// host, and only while the selector is attached; SetPeriod, the host's own setting, posts nothing.
//
// Kinds start from today (Clock::TodayValue): Day; Week from the first day of the week; Month;
// Quarter (the calendar quarter); Year. Previous and Next move a span of whole months by its number
// of months and any other period by its number of days. The caption names the period: a day, a
// month, a quarter, a year, or the two dates. A host whose figures take a while to come names the
// period itself (CaptionFromHost): the caption then follows ShowPeriod, not the choice, so that
// the new period's name never stands over the old period's figures. User interface thread only.
#include <QString>
#include <vector>

#include "model/ADate.h"
#include "platform/PostedMessage.h"

namespace ui {

class TPeriodModel {
public:
    // Commands of the section hosts that the selector answers.
    static constexpr int kPrevious = 5;
    static constexpr int kNext = 6;

    // Attaches once (ignored while attached): posts go through post from now on.
    void Init(platform::TPostFunction post, bool limitWidth);
    void Deinit();
    bool Attached() const { return attached_; }
    bool LimitWidth() const { return limitWidth_; }

    // Only while attached: the host's period, and the first day of the week (0 Monday .. 6 Sunday;
    // anything else counts as Monday). Nothing is posted.
    void SetPeriod(vemar::ADate begin, vemar::ADate end, int firstDayOfWeek);
    // Only while attached: the twelve month names, January first, for the caption.
    void Localize(std::vector<QString> monthNames);

    void Day();
    void Week();
    void Month();
    void Quarter();
    void Year();
    void Previous();
    void Next();
    // Previous or Next, as many times as the period takes to hold day (within a bound: a day farther
    // off stays beyond it), posting once when it moved.
    void StepTo(double day);
    // kPrevious and kNext; other commands do nothing.
    void ExecuteCommand(int tag);
    // A custom interval was confirmed.
    void SetCustom(double begin, double end);

    // From now on the caption names the period the host last showed (ShowPeriod), empty before
    // the first, whatever the user chose meanwhile.
    void CaptionFromHost();
    // With CaptionFromHost: the host shows the figures of first .. second now.
    void ShowPeriod(double first, double second);

    double Begin() const { return begin_; }
    double End() const { return end_; }
    // What the selector's button reads: the chosen period, or with CaptionFromHost the shown one.
    QString Caption() const { return captionFromHost_ ? shownCaption_ : caption_; }
    int FirstDayOfWeek() const { return firstDayOfWeek_; }

    // The answer of the custom interval dialog: true with the two days when end is not before begin.
    static bool ConfirmInterval(double beginDay, double endDay, double& begin, double& end);

private:
    void SetRange(bool notify, double first, double second);
    void Step(int direction, bool notify = true);
    QString CaptionOf(double first, double second) const;

    bool attached_ = false;
    bool limitWidth_ = false;
    platform::TPostFunction post_;
    double begin_ = 0;
    double end_ = 0;
    int firstDayOfWeek_ = 0;
    std::vector<QString> monthNames_ = std::vector<QString>(12);
    QString caption_;
    bool captionFromHost_ = false;
    bool shown_ = false;
    double shownBegin_ = 0;
    double shownEnd_ = 0;
    QString shownCaption_;
};

} // namespace ui
