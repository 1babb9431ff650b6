/*
 * Shows one recurrence rule in controls and turns the controls back into a record. state_ holds
 * the working kind and checks, and the controls are filled from it and shown or hidden to suit the
 * kind. LoadSchedule fills everything, user edits arrive through the connected slots, and
 * ReadSchedule gathers the controls and lets state_ build the result. Init has to run before the
 * frame is shown, since it supplies the texts and names. Much of the order below exists because
 * some Qt signals also fire on changes made by code.
 */
#include "ui/editor/ScheduleFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/PostedMessage.h"
#include "ui/common/DateField.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"

namespace ui {

namespace {

// The layout uses both values and Metrics reports them, so the computed preferred height fits the
// real layout.
constexpr int kMargin = 8;
constexpr int kSpacing = 6;

TDateField* DateEdit(const char* name, QWidget* parent)
{
    auto* edit = new TDateField(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return edit;
}

} // namespace

// The kind is compared with the three named rules, and whatever is left over, including an unknown
// number, reads as Not set.
QString SchedulePanelCaption(int kind)
{
    const QString name = kind == vemar::ScheduleRecord::kWeekly       ? Tr(17003, "Weekly")
                         : kind == vemar::ScheduleRecord::kMonthly    ? Tr(17004, "Monthly")
                         : kind == vemar::ScheduleRecord::kEveryNDays ? Tr(17002, "Regular")
                                                                      : Tr(17001, "Not set");
    return Tr(2040, "Schedule") + QStringLiteral(": ") + name;
}

TFrameSchedule::TFrameSchedule(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameSchedule"));
    CBType = new QComboBox(this);
    CBType->setObjectName(QStringLiteral("CBType"));

    auto* row = new QWidget(this);
    LbEveryDay1 = new QLabel(row);
    EdEveryDay = new QSpinBox(row);
    EdEveryDay->setObjectName(QStringLiteral("EdEveryDay"));
    EdEveryDay->setRange(kMinScheduleInterval, kMaxScheduleInterval);
    EdEveryDay->setValue(1);
    LbEveryDay2 = new QLabel(row);
    CBDayOfMonth = new QComboBox(row);
    CBDayOfMonth->setObjectName(QStringLiteral("CBDayOfMonth"));
    CBDayOfMonth->setMaxVisibleItems(15);
    // Items 0 to 30 are the days 1 to 31, so item 14 is day 15. The two empty items after them, 31
    // and 32, get their texts in Init.
    for (int day = 1; day <= 31; ++day) CBDayOfMonth->addItem(QString::number(day));
    CBDayOfMonth->addItem(QString());
    CBDayOfMonth->addItem(QString());
    LbMonthly = new QLabel(row);
    CBEveryWeek = new QComboBox(row);
    CBEveryWeek->setObjectName(QStringLiteral("CBEveryWeek"));
    // Placeholders for the three week modes: setItemText in Init changes existing items and would
    // do nothing on an empty box.
    for (int i = 0; i < 3; ++i) CBEveryWeek->addItem(QString());
    CBEveryWeek->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(LbEveryDay1);
    rowLayout->addWidget(EdEveryDay);
    rowLayout->addWidget(LbEveryDay2);
    rowLayout->addWidget(CBDayOfMonth);
    rowLayout->addWidget(LbMonthly);
    rowLayout->addWidget(CBEveryWeek, 1);
    rowLayout->addStretch(0);

    LbCurrentWeek = new QLabel(this);
    LbCurrentWeek->setObjectName(QStringLiteral("LbCurrentWeek"));
    QFont small = LbCurrentWeek->font();
    small.setPointSize(8);
    LbCurrentWeek->setFont(small);
    LbCurrentWeek->setForegroundRole(QPalette::PlaceholderText);

    CheckBoxList = new QListWidget(this);
    CheckBoxList->setObjectName(QStringLiteral("CheckBoxList"));
    CheckBoxList->setUniformItemSizes(true);
    CheckBoxList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    GhostPanel = new QWidget(this);
    GhostPanel->setObjectName(QStringLiteral("GhostPanel"));
    CBGhost = new QCheckBox(GhostPanel);
    CBGhost->setObjectName(QStringLiteral("CBGhost"));
    auto* ghostLayout = new QVBoxLayout(GhostPanel);
    ghostLayout->setContentsMargins(0, 0, 0, 0);
    ghostLayout->addWidget(CBGhost);

    ActivityPanel = new QWidget(this);
    ActivityPanel->setObjectName(QStringLiteral("ActivityPanel"));
    LbStart = new QLabel(ActivityPanel);
    LbStart->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EdBeginDate = DateEdit("EdBeginDate", ActivityPanel);
    LbEnds = new QLabel(ActivityPanel);
    LbEnds->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CBEndDate = new QCheckBox(ActivityPanel);
    CBEndDate->setObjectName(QStringLiteral("CBEndDate"));
    EdEndDate = DateEdit("EdEndDate", ActivityPanel);
    // Matches the unchecked CBEndDate: toggled fires on a change, so it would not set this first
    // state.
    EdEndDate->setEnabled(false);
    auto* endRow = new QHBoxLayout;
    endRow->setContentsMargins(0, 0, 0, 0);
    endRow->addWidget(CBEndDate);
    endRow->addWidget(EdEndDate, 1);
    auto* grid = new QGridLayout(ActivityPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kSpacing);
    grid->setVerticalSpacing(kSpacing);
    grid->addWidget(LbStart, 0, 0);
    grid->addWidget(EdBeginDate, 0, 1);
    grid->addWidget(LbEnds, 1, 0);
    grid->addLayout(endRow, 1, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 7);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kSpacing);
    layout->addWidget(CBType);
    layout->addWidget(row);
    layout->addWidget(LbCurrentWeek);
    layout->addWidget(CheckBoxList);
    layout->addStretch(1);
    layout->addWidget(GhostPanel);
    layout->addWidget(ActivityPanel);

    // activated fires on a choice by the user and not on setCurrentIndex, so LoadSchedule can set
    // the box without starting CBTypeChange, which could move the dates.
    connect(CBType, &QComboBox::activated, this, &TFrameSchedule::CBTypeChange);
    // Unlike activated, this signal also fires when code changes the index, so Init and
    // LoadSchedule block it.
    connect(CBEveryWeek, &QComboBox::currentIndexChanged, this, &TFrameSchedule::CBEveryWeekChange);
    connect(CheckBoxList, &QListWidget::itemChanged, this, &TFrameSchedule::CheckBoxListClickCheck);
    connect(CBEndDate, &QCheckBox::toggled, EdEndDate, &QWidget::setEnabled);
    // An end that applies may come before the start.
    connect(CBEndDate, &QCheckBox::toggled, this, &TFrameSchedule::DateEdited);
    for (TDateField* date : {EdBeginDate, EdEndDate}) connect(date, &TDateField::DateEdited, this, &TFrameSchedule::DateEdited);
    SetScheduleKind(vemar::ScheduleRecord::kNotSet);
}

// Fetches the texts in the current language. The name lists are cleared and the boxes keep their
// choice, so a second call replaces the texts instead of adding to them. The date boxes, however,
// go back to the dates held in state_.
void TFrameSchedule::Init(QObject* host)
{
    host_ = host;
    monthNames_.clear();
    weekdayNames_.clear();
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    for (int m = 0; m < 12; ++m) monthNames_ << Tr(100 + m, kMonths[m]);
    static const char* const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // Monday comes first, at index 0, and FillCheckList pairs check i with name i, so the order
    // here decides which day a check box stands for.
    for (int d = 0; d < 7; ++d) weekdayNames_ << Tr(200 + d, kDays[d]);

    {
        const QSignalBlocker block(CBType);
        // Read before clear, which resets the index to -1. On the first call the box is empty and
        // already gives -1, so std::max below selects item 0, Not set.
        const int item = CBType->currentIndex();
        CBType->clear();
        // The order of these items has to agree with ScheduleKindOfItem and ScheduleItemOfKind,
        // which translate between item and kind.
        CBType->addItem(Tr(17001, "Not set"));
        CBType->addItem(Tr(17003, "Weekly"));
        CBType->addItem(Tr(17004, "Monthly") + QStringLiteral(" (") + Tr(17011, "Annually") + QStringLiteral(")"));
        CBType->addItem(Tr(17002, "Regular"));
        CBType->setCurrentIndex(std::max(item, 0));
    }
    {
        const QSignalBlocker block(CBEveryWeek);
        CBEveryWeek->setItemText(0, Tr(17018, "Every week"));
        CBEveryWeek->setItemText(1, Tr(17019, "Every odd week"));
        CBEveryWeek->setItemText(2, Tr(17020, "Every even week"));
    }
    CBDayOfMonth->setItemText(31, Tr(17023, "Last"));
    CBDayOfMonth->setItemText(32, Tr(78, "Penultimate"));
    // The parity is worked out once, for the day on which Init runs.
    LbCurrentWeek->setText(IsOddWeek(vemar::ADate::Today()) ? Tr(17021, "Current week is odd")
                                                            : Tr(17022, "Current week is even"));
    LbStart->setText(Tr(17017, "Start"));
    LbEnds->setText(Tr(17016, "End"));
    CBGhost->setText(Tr(17027, "Virtual (don't create entries)"));
    LbMonthly->setText(Tr(17010, "day of the month(s)"));
    LbEveryDay1->setText(Tr(17013, "Every"));
    LbEveryDay2->setText(Tr(17014, "day(s)"));
    // Until a record is loaded the frame shows the default one: start today, end a month later.
    EdBeginDate->SetDate(state_.Record().start);
    EdEndDate->SetDate(state_.Record().end);
    // The dates show whole ("Wednesday, 27 September 2028").
    EdBeginDate->FitToDates();
    EdEndDate->FitToDates();
    // Rebuilds the check list so that its rows carry the names just fetched; the checks themselves
    // come from state_.
    FillCheckList();
}

// The kind goes into state_ first, because both calls after it read it from there. CBType is left
// alone and no message is posted: CBTypeChange and LoadSchedule see to that themselves.
void TFrameSchedule::SetScheduleKind(int kind)
{
    state_.SetKind(kind);
    FillCheckList();
    ShowControls();
}

void TFrameSchedule::ShowControls()
{
    const TScheduleVisibility v = ScheduleVisibility(state_.Kind(), CBEveryWeek->currentIndex());
    GhostPanel->setVisible(v.activity);
    ActivityPanel->setVisible(v.activity);
    CBEveryWeek->setVisible(v.everyWeek);
    LbCurrentWeek->setVisible(v.parityHint);
    CheckBoxList->setVisible(v.checkList);
    CBDayOfMonth->setVisible(v.dayOfMonth);
    LbMonthly->setVisible(v.dayOfMonth);
    LbEveryDay1->setVisible(v.interval);
    EdEveryDay->setVisible(v.interval);
    LbEveryDay2->setVisible(v.interval);
    // The shared row is hidden when none of its parts show, so the layout keeps no empty line and
    // spacing for it.
    CBEveryWeek->parentWidget()->setVisible(v.interval || v.dayOfMonth || v.everyWeek);
}

// Rebuilds the rows from the checks in state_ and then sets a minimum width that fits the longest
// name.
void TFrameSchedule::FillCheckList()
{
    const std::vector<bool> checks = state_.Checks();
    if (checks.empty()) return; // other kinds leave the (hidden) list as it is
    const QStringList& names = state_.Kind() == vemar::ScheduleRecord::kWeekly ? weekdayNames_ : monthNames_;
    // Without the block, each change to a new item would fire itemChanged, and
    // CheckBoxListClickCheck would store the checks of a half-filled list in state_.
    const QSignalBlocker block(CheckBoxList);
    CheckBoxList->clear();
    const int itemHeight = Metrics().itemHeight;
    for (size_t i = 0; i < checks.size(); ++i) {
        auto* item = new QListWidgetItem(i < static_cast<size_t>(names.size()) ? names[static_cast<int>(i)] : QString(),
                                         CheckBoxList);
        // The items can be checked but not selected, since the check state alone carries the
        // choice.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(checks[i] ? Qt::Checked : Qt::Unchecked);
        item->setSizeHint(QSize(0, itemHeight));
    }
    // Each weekday or month whole beside its check box (each with the margins of a view's item on
    // both sides), also with the scroll bar of a short list.
    const QStyle* style = CheckBoxList->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, CheckBoxList) + 1;
    int widest = 0;
    for (const QString& name : names) widest = std::max(widest, CheckBoxList->fontMetrics().horizontalAdvance(name));
    // With an indicator of 16, a widest name of 70, a margin of 3, a frame of 1 and a scroll bar
    // of 15, this gives 16 + 70 + 12 + 2 + 15 = 115 pixels.
    CheckBoxList->setMinimumWidth(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, CheckBoxList) + widest +
                                  4 * margin + 2 * CheckBoxList->frameWidth() +
                                  style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, CheckBoxList));
}

// Returns one flag per row from top to bottom, the same order in which FillCheckList wrote them.
std::vector<bool> TFrameSchedule::ListChecks() const
{
    std::vector<bool> checks;
    for (int i = 0; i < CheckBoxList->count(); ++i) checks.push_back(CheckBoxList->item(i)->checkState() == Qt::Checked);
    return checks;
}

// Loads state_ first, because the week mode, the day of the month and the interval are read back
// from it. The host is told at the end, when the controls show the new rule and the frame can give
// its new height.
void TFrameSchedule::LoadSchedule(const vemar::ScheduleRecord& record)
{
    state_.Load(record);
    {
        const QSignalBlocker block(CBEveryWeek);
        // Set before SetScheduleKind, because ShowControls reads the index of this box to decide
        // on the parity hint. The signal is blocked since that call updates the hint anyway.
        CBEveryWeek->setCurrentIndex(state_.WeekModeItem());
    }
    SetScheduleKind(record.kind);
    const int item = ScheduleItemOfKind(record.kind);
    if (item >= 0) CBType->setCurrentIndex(item); // a kind the box lacks keeps its item
    EdBeginDate->SetDate(record.start);
    EdEndDate->SetDate(record.end);
    // When this changes the box, toggled enables or disables EdEndDate and emits DateEdited. An
    // end that does not apply still shows its date, greyed.
    CBEndDate->setChecked(record.endOn != 0);
    CBGhost->setChecked(record.noEntries != 0);
    // This box and the interval are filled for their own kind alone; for other kinds they keep
    // their earlier value.
    if (record.kind == vemar::ScheduleRecord::kMonthly) CBDayOfMonth->setCurrentIndex(state_.DayOfMonthItem());
    if (record.kind == vemar::ScheduleRecord::kEveryNDays) EdEveryDay->setValue(state_.Interval());
    if (host_ != nullptr) platform::PostMessage(host_, kMsgRefresh);
}

// Copies the controls as they stand, hidden ones too, and leaves it to state_ to build the rule
// from them. The caller's record is replaced by the result.
void TFrameSchedule::ReadSchedule(vemar::ScheduleRecord& record)
{
    TScheduleControls c;
    c.start = EdBeginDate->Date();
    c.end = EdEndDate->Date();
    c.endEnabled = CBEndDate->isChecked();
    c.ghost = CBGhost->isChecked();
    c.intervalText = EdEveryDay->text();
    c.weekModeItem = CBEveryWeek->currentIndex();
    c.dayOfMonthItem = CBDayOfMonth->currentIndex();
    c.checks = ListChecks();
    record = state_.ReadBack(c);
}

// Reports the first obstacle in a fixed order: the start, then the end, then the two compared. The
// comparison is thus reached when both boxes give no reason of their own.
QString TFrameSchedule::DateReason() const
{
    // isVisibleTo asks whether the panel would show if the frame did, so the answer also holds
    // while the frame itself is hidden, for example in a closed panel. Without a visible panel the
    // dates do not count.
    if (!ActivityPanel->isVisibleTo(this)) return {};
    if (QString reason = EdBeginDate->Reason(LbStart->text()); !reason.isEmpty()) return reason;
    // CBEndDate switches this box on and off, so a disabled box means that the rule has no end to
    // check.
    if (!EdEndDate->isEnabled()) return {};
    if (QString reason = EdEndDate->Reason(LbEnds->text()); !reason.isEmpty()) return reason;
    return ScheduleEndReason(EdBeginDate->Date(), EdEndDate->Date());
}

void TFrameSchedule::CBTypeChange(int item)
{
    // Has to be read before SetScheduleKind overwrites the kind. Going from Not set to Weekly may
    // move the dates below, while Weekly to Monthly keeps those the user already has.
    const bool wasSet = state_.Kind() != vemar::ScheduleRecord::kNotSet;
    SetScheduleKind(ScheduleKindOfItem(item));
    // A rule given to the entry now starts on the day the entry shows, not on the day the frame
    // was loaded with.
    if (!wasSet && state_.Kind() != vemar::ScheduleRecord::kNotSet && entryDay_) {
        // entryDay_ may be unset, which the condition above tests, or return nothing; in both
        // cases the dates stay as they are.
        if (const std::optional<vemar::ADate> day = entryDay_()) {
            // Both new dates are worked out from the old ones before either box is changed.
            const TScheduleDates dates =
                ScheduleDatesFrom(*day, EdBeginDate->Date(), EdEndDate->Date(), CBEndDate->isChecked());
            EdBeginDate->SetDate(dates.start);
            EdEndDate->SetDate(dates.end);
            // Lets the host ask DateReason again for the moved dates.
            Q_EMIT DateEdited();
        }
    }
    if (host_ != nullptr) platform::PostMessage(host_, kMsgRefresh);
}

// Items 1 and 2 are the odd and the even weeks, the modes for which the parity of the current week
// matters. The choice is not stored here: ReadSchedule takes it from the box.
void TFrameSchedule::CBEveryWeekChange(int item)
{
    LbCurrentWeek->setVisible(state_.Kind() == vemar::ScheduleRecord::kWeekly && (item == 1 || item == 2));
}

// Keeps state_ level with the list, since the next FillCheckList draws the rows from state_ and
// would otherwise undo the click.
void TFrameSchedule::CheckBoxListClickCheck()
{
    state_.SetChecks(ListChecks());
}

// Measures with size hints rather than actual sizes, so the numbers do not depend on the frame
// having been laid out.
TScheduleMetrics TFrameSchedule::Metrics() const
{
    TScheduleMetrics m;
    m.margin = kMargin;
    m.spacing = kSpacing;
    m.kindBox = CBType->sizeHint().height();
    m.row = CBEveryWeek->parentWidget()->sizeHint().height();
    m.hint = LbCurrentWeek->sizeHint().height();
    // At least 18 pixels: a font height of 13 gives 17 and is raised to 18, while 20 gives 24.
    m.itemHeight = std::max(CheckBoxList->fontMetrics().height() + 4, 18);
    m.ghostPanel = GhostPanel->sizeHint().height();
    m.activityPanel = ActivityPanel->sizeHint().height();
    return m;
}

// Worked out from the kind and the metrics, not from the present height, so the host can ask
// before it resizes the frame.
int TFrameSchedule::GetPreferredHeight() const
{
    return TScheduleState::PreferredHeight(state_.Kind(), Metrics());
}

void TFrameSchedule::AdjustCheckListHeight()
{
    // Uses the same item height that FillCheckList gives its rows. A negative result leaves the
    // height of the list unchanged.
    const int height = TScheduleState::CheckListHeight(state_.Kind(), Metrics().itemHeight);
    if (height >= 0) CheckBoxList->setFixedHeight(height);
}

} // namespace ui
