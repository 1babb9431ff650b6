/*
 * Shows one event or task in a modal dialog and stores it on OK. An Execute method prepares texts
 * and frames through InitForm, has session_ load or create the records, copies them into the
 * controls with EventToForm and runs the dialog. While it is open, a posted refresh message leads
 * to UpdateLayout, which fits the side panels and decides anew whether OK is allowed. Closing goes
 * through done, which collects the controls with FormToEvent and commits; Run then reads the new
 * or stored id from result_.
 */
#include "ui/planning/EventForm.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/Category.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/DateField.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/MessageBoxes.h"
#include "ui/editor/CategorySelectorFrame.h"
#include "ui/editor/EditorTexts.h"
#include "ui/editor/FileSelectorFrame.h"
#include "ui/editor/ScheduleFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/planning/PlanEditorParts.h"
#include "ui/planning/PlanningTexts.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace ui {

namespace {

constexpr int kFormMinWidth = 600;
constexpr int kFormMinHeight = 340;
// Used both when the editor is laid out and when its stored window state is restored, so the two
// agree on the limit.
constexpr int kSplitterMinimum = 250;
const QString kSection = QStringLiteral("EventForm");

// The folder of a file, with a slash at the end: "/data/plan/my.db" gives "/data/plan/". A file in
// the root gives "/", which has its slash already and gets no second one. An empty path stays
// empty.
QString Folder(const QString& path)
{
    if (path.isEmpty()) return {};
    QString folder = QFileInfo(path).absolutePath();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

// session_ is built from *db_, so db_ has to be declared before it in the class: members are
// initialised in the order of their declaration, not of this list.
TFormEditEvent::TFormEditEvent(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase()), session_(*db_)
{
    setObjectName(QStringLiteral("TFormEditEvent"));
    ApplyFormFontName(*this);
    setMinimumSize(kFormMinWidth, kFormMinHeight);

    // Supplies BtTask, BtEvent and BtExSettings, which the connections at the end of the
    // constructor need.
    TransactionType = EditorKindBar(this, {{&BtTask, "BtTask", "view-task"}, {&BtEvent, "BtEvent", "view-calendar-day"}}, BtExSettings);

    LeftPanel = new QWidget;
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    LbName = EditorRowLabel(LeftPanel);
    EdName = new QLineEdit(LeftPanel);
    EdName->setObjectName(QStringLiteral("EdName"));
    LbDate = EditorRowLabel(LeftPanel);
    EdDate = new TDateField(LeftPanel);
    EdDate->setObjectName(QStringLiteral("EdDate"));
    StatusPanel = new QWidget(LeftPanel);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    LbStatus = EditorRowLabel(StatusPanel);
    CBStatus = new QComboBox(StatusPanel);
    CBStatus->setObjectName(QStringLiteral("CBStatus"));
    LbPriority = EditorRowLabel(StatusPanel);
    CBPriority = new QComboBox(StatusPanel);
    CBPriority->setObjectName(QStringLiteral("CBPriority"));
    for (QComboBox* box : {CBStatus, CBPriority}) box->setIconSize(QSize(16, 16));
    // The position in the list is the stored status: 0 failed, 1 in progress, 2 completed.
    // FormToEvent writes the index as it stands, so the order must not change. The texts stay
    // empty until InitForm sets them.
    for (TFrameIcon icon : {TFrameIcon::Failed, TFrameIcon::InProgress, TFrameIcon::Completed})
        CBStatus->addItem(FrameIcon(icon), QString());
    // As with the status, the index is the stored priority, from 0 very low to 4 very high.
    for (TFrameIcon icon : {TFrameIcon::VeryLow, TFrameIcon::Low, TFrameIcon::Medium, TFrameIcon::High,
                            TFrameIcon::VeryHigh})
        CBPriority->addItem(FrameIcon(icon), QString());
    LbComment = EditorRowLabel(LeftPanel);
    LbComment->setAlignment(Qt::AlignRight | Qt::AlignTop);
    EdComment = new QPlainTextEdit(LeftPanel);
    EdComment->setObjectName(QStringLiteral("EdComment"));
    EdComment->setTabChangesFocus(true); // Tab goes on to the next control, as from any field

    // Labels take 40 % of the width, fields 60 %.
    auto columns = [](QGridLayout* grid) {
        grid->setColumnStretch(0, 2);
        grid->setColumnStretch(1, 3);
        grid->setContentsMargins(0, 0, 0, 0);
    };
    auto* statusGrid = new QGridLayout(StatusPanel);
    columns(statusGrid);
    statusGrid->addWidget(LbStatus, 0, 0);
    statusGrid->addWidget(CBStatus, 0, 1);
    statusGrid->addWidget(LbPriority, 1, 0);
    statusGrid->addWidget(CBPriority, 1, 1);
    auto* leftGrid = new QGridLayout(LeftPanel);
    columns(leftGrid);
    // Replaces the zero margins the lambda has just set; only the inner status grid keeps those.
    leftGrid->setContentsMargins(8, 8, 8, 8);
    leftGrid->addWidget(LbName, 0, 0);
    leftGrid->addWidget(EdName, 0, 1);
    leftGrid->addWidget(LbDate, 1, 0);
    leftGrid->addWidget(EdDate, 1, 1);
    // The panel spans both columns and divides itself 2 to 3 like the outer grid. Because status
    // and priority share one panel, ShowStatusRows can hide both rows at once.
    leftGrid->addWidget(StatusPanel, 2, 0, 1, 2);
    leftGrid->addWidget(LbComment, 3, 0);
    leftGrid->addWidget(EdComment, 3, 1);
    // The comment row takes the height that is left over when the dialog grows.
    leftGrid->setRowStretch(3, 1);

    FCategorySelector = new TFrameCategorySelector;
    FFileSelector = new TFrameFileSelector;
    FScheduleFrame = new TFrameSchedule;
    CategoriesPanel = new TSidePanel(0, QStringLiteral("CategoriesPanel"), FCategorySelector, nullptr);
    FilesPanel = new TSidePanel(1, QStringLiteral("FilesPanel"), FFileSelector, nullptr);
    SchedulePanel = new TSidePanel(2, QStringLiteral("SchedulePanel"), FScheduleFrame, nullptr);
    panels_ = {CategoriesPanel, FilesPanel, SchedulePanel};
    for (TSidePanel* p : panels_) connect(p, &TSidePanel::Expanding, this, &TFormEditEvent::PanelExpanding);
    // Also supplies the splitter, the advanced settings panel, the reason label and the access
    // bar, so none of them may be used further up in the constructor.
    RightSplitter = LayOutEditor(this, TransactionType, LeftPanel, panels_, kSplitterMinimum, AdvancedSettingsPanel,
                                 LbOkReason, FrameAccessRestrictions1);

    connect(EdDate, &TDateField::DateEdited, this, &TFormEditEvent::UpdateOk);
    connect(FScheduleFrame, &TFrameSchedule::DateEdited, this, &TFormEditEvent::UpdateOk);
    // QAction emits triggered when the user activates it, not on setChecked. That is why
    // EventToForm calls ShowStatusRows itself.
    connect(BtTask, &QAction::triggered, this, [this] { ShowStatusRows(true); });
    connect(BtEvent, &QAction::triggered, this, [this] { ShowStatusRows(false); });
    connect(BtExSettings, &QAction::triggered, this, [this](bool checked) {
        rightPanelShown_ = checked;
        ShowSidePanels(*AdvancedSettingsPanel, *BtExSettings, checked);
    });
}

TFormEditEvent::~TFormEditEvent() = default;

// Does its work once for the life of the dialog; each Execute method calls it first, since
// EventToForm needs the frames initialised.
void TFormEditEvent::InitForm()
{
    if (initialized_) return;
    ApplyFormFont(*this);
    filesCaption_ = Tr(2057, "Files");
    setWindowTitle(Tr(34014, "Event"));
    BtTask->setText(Tr(34015, "Task"));
    BtEvent->setText(Tr(34014, "Event"));
    BtExSettings->setText(Tr(50, "Advanced settings"));
    LbName->setText(Tr(34003, "Title"));
    LbDate->setText(Tr(2010, "Date"));
    LbStatus->setText(Tr(414, "Status"));
    LbPriority->setText(Tr(428, "Priority"));
    LbComment->setText(Tr(2008, "Comment"));
    FilesPanel->SetCaption(filesCaption_);
    SchedulePanel->SetCaption(SchedulePanelCaption(vemar::ScheduleRecord::kNotSet));
    CategoriesPanel->SetCaption(Tr(2069, "Categorize"));
    // StatusText and PriorityText are asked by index, in the order in which the constructor added
    // the icons.
    for (int i = 0; i < 3; ++i) CBStatus->setItemText(i, StatusText(i));
    for (int i = 0; i < 5; ++i) CBPriority->setItemText(i, PriorityText(i));

    EdDate->FitToDates();
    FScheduleFrame->Init(this);
    // Gives the schedule frame the day in the date field when it asks, thus the current one and
    // not the one at start. While a series is edited the date field is hidden, so there is no day
    // to give.
    FScheduleFrame->SetEntryDay([this]() -> std::optional<vemar::ADate> {
        if (!session_.DateShown()) return std::nullopt;
        return EdDate->Date();
    });
    FCategorySelector->Init(this, vemar::rootEvents, db_);
    FFileSelector->Init(this, Folder(QString::fromStdU16String(db_->Path())),
                        Folder(QCoreApplication::applicationFilePath()));
    FrameAccessRestrictions1->Init(db_);

    // The stored size, held within the form's minimum and the screen, whatever the file says.
    RestoreEditorWindow(*this, *RightSplitter, kSection, kFormMinWidth, kFormMinHeight, kSplitterMinimum);
    initialized_ = true;
}

// --- entry points ---------------------------------------------------------------------------------

uint64_t TFormEditEvent::ExecuteNew(bool scheduledMode, vemar::ADate date)
{
    InitForm();
    session_.BeginNew(scheduledMode, date);
    EventToForm();
    return Run();
}

uint64_t TFormEditEvent::ExecuteEdit(bool scheduled, uint64_t id)
{
    InitForm();
    if (!session_.BeginEdit(scheduled, id)) {
        // Placed in result_ because ShowOutcome takes its message from there; the dialog itself is
        // never run in this case.
        result_.outcome = session_.Outcome();
        ShowOutcome();
        return 0;
    }
    EventToForm();
    // Comes after EventToForm, which fills the access bar through SetAccess and ends by enabling
    // or blocking OK.
    if (session_.ViewOnly()) FrameAccessRestrictions1->SetViewOnly();
    LbDate->setVisible(session_.DateShown());
    EdDate->setVisible(session_.DateShown());
    return Run();
}

uint64_t TFormEditEvent::ExecuteCopy(bool scheduled, uint64_t sourceId, vemar::ADate date, uint64_t categoryId,
                                     uint64_t familyMemberId, uint64_t payeeId, uint64_t projectId)
{
    InitForm();
    vemar::TTaggedPart ids;
    ids.categoryId = categoryId;
    ids.familyMemberId = familyMemberId;
    ids.payeeId = payeeId;
    ids.projectId = projectId;
    session_.BeginCopy(scheduled, sourceId, date, ids);
    EventToForm();
    return Run();
}

// done fills result_ before the dialog closes as accepted, so the id is the one just committed.
// Cancelling, a refusal and an entry gone meanwhile all answer 0.
uint64_t TFormEditEvent::Run()
{
    if (exec() != QDialog::Accepted) return 0;
    return result_.id;
}

void TFormEditEvent::ShowOutcome()
{
    if (result_.outcome == TEditorOutcome::Gone)
        ShowMessage(this, TMessageKind::Warning, Tr(kTextEntryGone, kEnglishEntryGone));
    else if (result_.outcome == TEditorOutcome::Refused)
        ShowMessage(this, TMessageKind::Warning, Tr(kTextStoreRefused, kEnglishStoreRefused));
}

// Both accepting and rejecting end here, which makes it the one place for committing and for
// storing the window state.
void TFormEditEvent::done(int result)
{
    if (result == QDialog::Accepted) {
        // The conditions are tested again rather than left to the button, so an accept arriving
        // while OK is blocked just returns and the dialog stays open with the input kept.
        if (!FrameAccessRestrictions1->BtOk->isEnabled() || !OkBlockReason().isEmpty()) return;
        FormToEvent();
        result_ = session_.Commit();
        // Only an added or stored entry counts as success. Otherwise the user is told why, and the
        // dialog closes as rejected so that Run answers 0.
        if (result_.outcome != TEditorOutcome::Added && result_.outcome != TEditorOutcome::Stored) {
            ShowOutcome();
            result = QDialog::Rejected;
        }
    }
    // Reached on cancel too, so size and panel state are remembered even when nothing was stored.
    // A blocked accept has returned before this.
    StoreEditorWindow(*this, *RightSplitter, kSection, rightPanelShown_);
    QDialog::done(result);
}

// --- records and frames ---------------------------------------------------------------------------

void TFormEditEvent::EventToForm()
{
    const vemar::TEvent& e = session_.Event();
    (e.task != 0 ? BtTask : BtEvent)->setChecked(true);
    ShowStatusRows(e.task != 0);
    FrameAccessRestrictions1->SetAccess(e.IsReadOnly(), e.IsHidden(), e.GetOwner());
    FCategorySelector->LoadSelection(e.tagged, e.tags);
    FFileSelector->SetFileList(QString::fromStdU16String(e.files));
    // The schedule is loaded even if its panel is about to be hidden: after Reset it is an empty
    // one, which clears what the frame showed for an earlier entry.
    FScheduleFrame->LoadSchedule(session_.Scheduled().schedule);
    SchedulePanel->setVisible(session_.ScheduleShown());
    EdName->setText(QString::fromStdU16String(e.name));
    EdComment->setPlainText(QString::fromStdU16String(e.comment));
    EdDate->SetDate(e.date);
    // A stored value beyond the list is shown as the nearest choice: a status of 9 selects index
    // 2. Without this the box would have no selection.
    CBStatus->setCurrentIndex(Clamp(e.status, 0, 2));
    CBPriority->setCurrentIndex(Clamp(e.priority, 0, 4));
    UpdateOk();
}

// Writes straight into the session's records, which Commit stores. The form's owner, read-only and
// hidden choices replace those the Begin method set.
void TFormEditEvent::FormToEvent()
{
    vemar::TEvent& e = session_.Event();
    e.SetOwner(FrameAccessRestrictions1->IsReadOnly(), FrameAccessRestrictions1->IsHidden(),
               FrameAccessRestrictions1->Owner());
    FCategorySelector->ReadSelection(e.tagged, e.tags);
    e.files = FFileSelector->GetFileList().toStdU16String();
    // While a plain event is edited the panel is hidden and the schedule record stays as Reset
    // left it.
    if (session_.ScheduleShown()) FScheduleFrame->ReadSchedule(session_.Scheduled().schedule);
    e.name = EdName->text().toStdU16String();
    e.comment = EdComment->toPlainText().toStdU16String();
    e.task = BtTask->isChecked() ? 1 : 0;
    e.date = EdDate->Date();
    // A box without a selection answers -1, which the cast to a byte would turn into 255; it is
    // stored as 0 instead.
    e.status = static_cast<uint8_t>(std::max(CBStatus->currentIndex(), 0));
    e.priority = static_cast<uint8_t>(std::max(CBPriority->currentIndex(), 0));
    // Has to come last: it derives the second date from the date read above, and for a plain event
    // it overrides the status and priority taken from the hidden boxes.
    session_.CompleteCollect();
}

// --- messages and layout --------------------------------------------------------------------------

bool TFormEditEvent::event(QEvent* event)
{
    // Null means an ordinary Qt event, which the dialog must handle itself. Posted messages end
    // here whatever their id, but only a refresh has an effect.
    const platform::TMessage* m = platform::TakeMessage(event);
    if (m == nullptr) return QDialog::event(event);
    if (m->id == kMsgRefresh) UpdateLayout();
    return true;
}

void TFormEditEvent::UpdateLayout()
{
    // The date of a scheduled entry comes from its schedule.
    EdDate->setEnabled(!session_.ScheduleShown() || FScheduleFrame->Kind() == vemar::ScheduleRecord::kNotSet);
    // The panel gets its new height before the check list inside is adjusted; PanelExpanding keeps
    // the same order.
    SchedulePanel->SetBodyHeight(FScheduleFrame->GetPreferredHeight());
    FScheduleFrame->AdjustCheckListHeight();
    CategoriesPanel->SetBodyHeight(FCategorySelector->GetPreferredHeight());
    FilesPanel->SetBodyHeight(FFileSelector->GetPreferredHeight());
    // Read into a scratch record, so the caption follows the choice on screen while the session's
    // schedule stays untouched until OK.
    vemar::ScheduleRecord shown;
    FScheduleFrame->ReadSchedule(shown);
    SchedulePanel->SetCaption(SchedulePanelCaption(shown.kind));
    // With three files the English caption reads "Files (3)". It is built from the stored plain
    // caption, so the counts do not pile up over repeated calls.
    FilesPanel->SetCaption(filesCaption_ + QStringLiteral(" (%1)").arg(FFileSelector->FileCount()));
    vemar::TEvent& e = session_.Event();
    // The classification goes into the session's event at once and not only on OK, because
    // ClassificationAllowed, asked by UpdateOk below, looks at that record.
    FCategorySelector->ReadSelection(e.tagged, e.tags);
    UpdateOk();
    // Another kind of schedule, another height or width of its panel.
    FitEditorToFields(*RightSplitter);
}

// The first obstacle found is the one reported: classification, then date, then schedule. An empty
// text means that OK is allowed.
QString TFormEditEvent::OkBlockReason() const
{
    if (!session_.ClassificationAllowed()) return Tr(kTextRestricted, kEnglishRestricted);
    // isVisibleTo asks whether the field would show once the dialog does. isVisible would be false
    // while EventToForm runs before exec, and the date would go unchecked. A disabled field is
    // skipped because the schedule then provides the date.
    if (EdDate->isVisibleTo(this) && EdDate->isEnabled())
        if (QString reason = EdDate->Reason(LbDate->text()); !reason.isEmpty()) return reason;
    return session_.ScheduleShown() ? FScheduleFrame->DateReason() : QString();
}

void TFormEditEvent::UpdateOk()
{
    const QString reason = OkBlockReason();
    FrameAccessRestrictions1->EnableOk(reason.isEmpty());
    LbOkReason->setText(reason);
}

void TFormEditEvent::ShowStatusRows(bool task)
{
    StatusPanel->setVisible(task);
}

void TFormEditEvent::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Scheduled mode shows the side panels whatever was stored, as the schedule is edited there;
    // otherwise the state of the last closing counts.
    rightPanelShown_ = session_.ScheduledMode() || SidePanelsWereShown(kSection);
    ShowSidePanels(*AdvancedSettingsPanel, *BtExSettings, rightPanelShown_);
    (session_.ScheduledMode() ? SchedulePanel : CategoriesPanel)->Open();
    EdName->setFocus();
}


void TFormEditEvent::PanelExpanding(TSidePanel* panel)
{
    // Only the panel about to open is measured, from what its frame holds now, before the others
    // are collapsed and the editor is fitted again.
    if (panel == CategoriesPanel) CategoriesPanel->SetBodyHeight(FCategorySelector->GetPreferredHeight());
    if (panel == FilesPanel) FilesPanel->SetBodyHeight(FFileSelector->GetPreferredHeight());
    if (panel == SchedulePanel) {
        SchedulePanel->SetBodyHeight(FScheduleFrame->GetPreferredHeight());
        FScheduleFrame->AdjustCheckListHeight();
    }
    CollapseOtherPanels(panels_, panel);
    FitEditorToFields(*RightSplitter);
}

} // namespace ui
