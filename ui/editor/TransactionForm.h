#pragma once
// TFormTransaction: the modal editor of one transaction - an expense, an income or a transfer,
// perhaps scheduled, perhaps linked to a loan, perhaps in a transaction currency - with its
// classification, three custom fields and attached files. A caller creates it for one use and calls
// exactly one entry point: ExecuteNew, ExecuteWithValues (a copy, or a new entry prefilled) or
// ExecuteEdit. Each answers the stored entry's id, 0 when nothing was stored; Result() says what
// happened (an entry that is gone, or that the store refused, is reported to the user and here).
//
// The form is thin over TEditorSession, which holds the records and decides; the frames post their
// messages to the form (1025 amount, 1026 currency, 1027 accounts or kind, 1034 contents, 1043 and
// 1044 chosen suggestions), which keeps the records, the captions and OK current. OK stays disabled,
// with the reason shown beside it, while the entry could not be stored as it stands.
// User interface thread only.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/ADate.h"
#include "ui/editor/EditorSession.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QSplitter;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFrameAccessRestrictions;
class TFrameCategorySelector;
class TFrameCurrencySelector;
class TFrameFileSelector;
class TFrameSchedule;
class TTransactionBasicSettingsFrame;

// One collapsible panel of the editor's right side: a header button and a body.
class TSidePanel : public QWidget {
    Q_OBJECT
public:
    TSidePanel(int tag, const QString& name, QWidget* body, QWidget* parent);
    // The header's caption as Qt takes it: a user's text in it passes through
    // platform::AsTypedCaption first. One longer than the header ends in "...", whole in the tooltip.
    void SetCaption(const QString& caption);
    QString Caption() const;
    // Shows or hides the body, quietly.
    void SetExpanded(bool expanded);
    // Opens the panel as a click on its header does: the body shows, then Expanding tells the editor,
    // which closes the other panels and makes room for this one.
    void Open();
    bool Expanded() const;
    void SetBodyHeight(int height);
    int Tag() const { return tag_; }

    QToolButton* Header;
    QWidget* Body;

Q_SIGNALS:
    // The panel just opened (Open, or its header clicked): its body shows.
    void Expanding(TSidePanel* panel);

private:
    int tag_;
};

// The right side of an entry editor: the panels stacked, top to bottom, in a scroll area named
// AdvancedSettingsPanel that is at least minimumWidth wide.
QScrollArea* SidePanelArea(const std::vector<TSidePanel*>& panels, int minimumWidth);
// Holds an area of side panels (SidePanelArea, or one whose least width was given with
// SetSidePanelsLeastWidth) at least as wide as the body of each panel that shows needs, beside the
// scroll bar the area shows when its panels are taller than it, and never under its least width;
// answers that width.
int KeepSidePanelsWhole(QScrollArea& area);
void SetSidePanelsLeastWidth(QScrollArea& area, int leastWidth);
// The height an area of side panels lacks to show its panels, the open ones' bodies whole, without
// scrolling (0 when it has it, or does not show).
int SidePanelsLackingHeight(const QScrollArea& area);
// The splitter (RightSplitter) between an editor's left part and its side panels; neither collapses.
// It keeps its fields' width for them (KeepFieldsWidth).
QSplitter* EditorSplitter(QWidget* parent, QWidget* left, QWidget* right, int minimumWidth);
// An editor's fields (the first widget of its splitter) keep their width while its side panels (the
// second) widen for a panel: the window grows for the panels instead, and the fields give way only
// where the screen has no room. KeepFieldsWidth sets a splitter up for it: a drag of its handle is
// the user's width for both. KeptFieldsWidth answers, before the panels' least width changes, the
// width the fields keep: what they have, or, while they have less since they gave way, what they had
// before (never under least). ShareEditorSplitter then gives the fields kept and the side panels the
// rest of the splitter's width (total, else as laid out); where that is less than sideWanted (at
// least sideLeast), the fields give way for it down to fieldsLeast, and the width they had is
// remembered. StoredSidePanelsWidth is the side panels' width to store when the editor closes:
// without what the fields gave way, so that the next editor opens with the fields as wide as the
// user left them.
void KeepFieldsWidth(QSplitter& splitter);
// Sets the splitter's sizes as an editor's stored layout gives them, before the window shows: the
// fields keep that width through side panels that turn out to need more.
void RestoreEditorSplitter(QSplitter& splitter, int fields, int side);
int KeptFieldsWidth(QSplitter& splitter, int least);
void ShareEditorSplitter(QSplitter& splitter, int kept, int fieldsLeast, int sideLeast, int sideWanted,
                         int total = -1);
int StoredSidePanelsWidth(const QSplitter& splitter);
// What the window system's frame adds to an editor's size: its own frame once it has one, before
// that the frame of the window it opens over (none where the system draws none).
QSize EditorFrameSize(const QWidget& window);
// An editor's window, its frame included, lies within its screen's free area: narrowed, lowered
// and moved as far as needed. Nothing is done to a maximised or full-screen window.
void KeepEditorOnScreen(QWidget& window);
// The size of an editor's window grown by what it lacks (a part that is not positive grows nothing),
// as far as its screen's free area holds it with its frame; never smaller than it is. A maximised or
// full-screen window keeps its size.
QSize GrownEditorSize(const QWidget& window, QSize lacking);
// Resizes an editor's window to GrownEditorSize and keeps it on its screen (KeepEditorOnScreen).
void GrowEditor(QWidget& window, QSize lacking);
// Fits an editor's side panels (the second widget of splitter, an area of side panels) beside its
// fields (the first, at least fieldsLeast wide), as every editor does when a panel opens or changes:
// each shown panel whole (KeepSidePanelsWhole), as wide as sideWanted where there is room, the
// fields as wide as they keep (KeptFieldsWidth). With grow, the window first grows within its screen for that width and for the open panel's
// height (SidePanelsLackingHeight) and stays on the screen; without it (the user's own resize) the
// window keeps its size and only the splitter is shared.
void FitSidePanels(QSplitter& splitter, int fieldsLeast, int sideWanted, bool grow);

// The buttons of an editor's kind bar (the kinds, the side panels' button, History) are Tab stops as
// its fields are, and Space presses them: no kind and no side panel is out of the keyboard's reach.
// Call once the bar holds its buttons.
void TabToKindBar(QToolBar& bar);

class TFormTransaction : public QDialog {
    Q_OBJECT
public:
    explicit TFormTransaction(QWidget* owner, vemar::TDataBase* db = nullptr);
    ~TFormTransaction() override;

    uint64_t ExecuteNew(bool scheduledMode, bool moneyOut, double amount, uint64_t loanId, vemar::ADate date,
                        uint64_t accountId);
    uint64_t ExecuteWithValues(bool fromScheduled, const QString& description, uint64_t sourceId, vemar::ADate date,
                               uint64_t expenseAccountId, uint64_t incomeAccountId, uint64_t categoryId,
                               uint64_t familyMemberId, uint64_t payeeId, double amount);
    uint64_t ExecuteEdit(bool scheduledMode, uint64_t id);
    TEditorResult Result() const { return result_; }
    TEditorSession& Session() { return session_; }
    // The reason OK is disabled, empty while it may be pressed.
    QString OkBlockReason() const;

    // Controls.
    QToolBar* TransactionType;
    QAction* BtExpense;
    QAction* BtIncome;
    QAction* BtTransfer;
    QToolButton* BtFillForm;
    QMenu* AutoFillMenu;
    QAction* BtExSettings;
    TTransactionBasicSettingsFrame* TransactionBasicSettingsFrame1;
    QSplitter* RightSplitter;
    QScrollArea* AdvancedSettingsPanel;
    TSidePanel* CategoryPanel;
    TSidePanel* ExtraFieldsPanel;
    TSidePanel* FilesPanel;
    TSidePanel* SchedulePanel;
    TSidePanel* CurrencyPanel;
    TSidePanel* LoanPanel;
    TFrameCategorySelector* FCategorySelector;
    TFrameFileSelector* FFileSelector;
    TFrameSchedule* FScheduleFrame;
    TFrameCurrencySelector* FCurrencySelector;
    QLabel* LbCustom2;
    QLineEdit* EdCustom1;
    QCheckBox* CBCustom1;
    QLabel* LbCustom3;
    QLineEdit* EdCustom2;
    QToolButton* BtSetCustomFields;
    QToolButton* BtSelectLoan;
    QMenu* LoansMenu;
    QLabel* LbOkReason;
    TFrameAccessRestrictions* FrameAccessRestrictions1;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void InitForm();
    uint64_t Run();
    void TransactionToForm();
    // Gathers every frame into the records (also before a fill, so that nothing chosen is lost).
    void GatherForm();
    // GatherForm, then the collecting rules (after OK).
    void FormToTransaction();
    void SetLoan();
    void SetKind(int kind);
    void ShowKindButtons();
    void ShowCurrencyAndLoanPanels(bool visible);
    void OnAmountChanged();
    void OnCurrencyChanged();
    void OnAccountsChanged();
    void OnLayoutChanged();
    // Gives the side panel the width its shown panels need whole and its captions and chosen entries
    // take, beside the basic fields as wide as they are (KeptFieldsWidth), and the height its open
    // panel needs without scrolling: the window grows for them within the screen, and the fields give
    // way, down to their least, only for what the screen cannot hold. Without grow (the user's own
    // resize), the window keeps its size and only the splitter is shared.
    void FitSidePanel(bool grow = true);
    void OnQuickExpenseEntry();
    void OnQuickExpenseCategory();
    void ApplyTemplate(const vemar::TTransaction& source, bool full);
    void UpdateOk();
    void UpdateCurrencyCaption();
    void UpdateSchedulePanel();
    void UpdateRightPanel();
    void PanelExpanding(TSidePanel* panel);
    void BtFillFormMenu();
    void BuildLoanMenu();
    void BtSetCustomFieldsClick();
    void ShowCustomCaptions();
    void OkClick();
    void ShowOutcome();

    vemar::TDataBase* db_;
    TEditorSession session_;
    TEditorResult result_;
    bool initialized_ = false;
    bool rightPanelShown_ = false;
    std::vector<TSidePanel*> panels_;
    QActionGroup* kindGroup_;
    QString noneCaption_, filesCaption_, currencyCaption_, loanCaption_;
};

} // namespace ui
