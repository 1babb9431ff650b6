/*
 * Runs the transactions window as a modal dialog in one of two ways: mode 0 queries accounts for a
 * period and shows the filter bar, modes 1 and 2 show a list handed in by the caller and hide the
 * bar. Each Show method first prepares the section, frames and data, then posts a refresh to the
 * window and enters exec(), whose event loop delivers it to RefreshData. The filter bar and the
 * list frame report to the window, and event() passes their messages from one to the other.
 * Closing stores the window settings once and shuts both frames down.
 */
#include "ui/transactions/TransactionsForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/transactions/ListMessages.h"
#include "ui/transactions/ListPrinting.h"
#include "ui/transactions/TransactionChanges.h"
#include "ui/transactions/TransactionsFilters.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

namespace {

constexpr int kMinWidth = 754;
constexpr int kMinHeight = 592;

// The transaction as stored now, with the run-time values of the list it came in; false when it is
// gone. Occurrences (not stored) stay as they came.
bool ReadAgain(vemar::TDataBase& db, vemar::TTransaction& t, uint64_t currency)
{
    // An occurrence has no stored record to read, so a lookup would wrongly drop it from the list.
    if (t.occurrence != 0)
        return true;
    auto stored = ReadTransaction(db, t.GetId());
    if (stored == nullptr)
        return false;
    vemar::TTransaction now = std::move(*stored);
    // These values are taken from the old row, so they must be copied before t is overwritten at
    // the end.
    now.balance = t.balance;
    now.sourceId = t.sourceId;
    now.loanProgress = t.loanProgress;
    now.loanRemainder = t.loanRemainder;
    now.budgetProgress = t.budgetProgress;
    now.budgetRemainder = t.budgetRemainder;
    // A side in an account hidden from the user counts as in the user's own lists, which never
    // hold such an account: a transfer to it is what left the account the user sees.
    now.signedAmount = 0;
    // The amount is summed in the window's currency: money in counts plus, money out minus. At a
    // rate of 1, a transfer of 100 between two visible accounts gives 100 - 100 = 0; with the
    // receiving account hidden it gives -100.
    if (now.toAccountId != 0 && !db.IsAccountHiddenById(now.toAccountId))
        now.signedAmount += now.amountIn * db.GetExRate(db.GetAccountCurrency(now.toAccountId), currency);
    if (now.fromAccountId != 0 && !db.IsAccountHiddenById(now.fromAccountId))
        now.signedAmount -= now.amountOut * db.GetExRate(db.GetAccountCurrency(now.fromAccountId), currency);
    t = std::move(now);
    return true;
}

} // namespace

TFormTransactions::TFormTransactions(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase())
{
    setObjectName(QStringLiteral("FormTransactions"));
    setMinimumSize(kMinWidth, kMinHeight);
    ApplyFormFontName(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->setSpacing(0);
    FiltersPanel = new QWidget(this);
    FiltersPanel->setObjectName(QStringLiteral("FiltersPanel"));
    // The height of 43 less the bottom margin of 9 below leaves 34 for the bar.
    FiltersPanel->setFixedHeight(34 + 9);
    auto* filters = new QVBoxLayout(FiltersPanel);
    filters->setContentsMargins(0, 0, 0, 9);
    FrameTransactionsFilters = new TFrameTransactionsFilters(FiltersPanel);
    filters->addWidget(FrameTransactionsFilters);
    layout->addWidget(FiltersPanel);
    TransactionsFrame = new TTransactionsFrame(this);
    layout->addWidget(TransactionsFrame, 1);

    struct TShortcut {
        const char* name;
        QKeySequence keys;
        std::function<void()> run;
    };
    // Tags 1 to 4 go to the list, 5 to 7 to the filter bar. In the list modes the bar is never
    // initialized, so its ExecuteCommand returns at once and those three shortcuts do nothing.
    const TShortcut actions[] = {
        {"ActionAdd", QKeySequence(Qt::Key_Insert), [this] { TransactionsFrame->ExecuteCommand(1); }},
        {"ActionCopy", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { TransactionsFrame->ExecuteCommand(2); }},
        {"ActionEdit", QKeySequence(Qt::Key_Return), [this] { TransactionsFrame->ExecuteCommand(3); }},
        {"ActionDelete", QKeySequence(Qt::Key_Delete), [this] { TransactionsFrame->ExecuteCommand(4); }},
        {"ActionPrev", QKeySequence(Qt::ALT | Qt::Key_Left), [this] { FrameTransactionsFilters->ExecuteCommand(5); }},
        {"ActionNext", QKeySequence(Qt::ALT | Qt::Key_Right), [this] { FrameTransactionsFilters->ExecuteCommand(6); }},
        {"ActionSearch", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FrameTransactionsFilters->ExecuteCommand(7); }},
        {"ActionPrint", QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Print(); }},
    };
    for (const TShortcut& s : actions) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(s.name));
        action->setShortcut(s.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // connect keeps its own copy of the function, so the local table may go when the
        // constructor ends.
        connect(action, &QAction::triggered, this, s.run);
        // A shortcut works only once its action belongs to a widget; being a child of the window
        // is not enough.
        addAction(action);
    }
}

TFormTransactions::~TFormTransactions() = default;

// section_ must be set before this call, because it selects the settings that are restored;
// StoreWindowSettings uses the same section on closing.
void TFormTransactions::LoadWindowSettings()
{
    ApplyFormFont(*this);
    setWindowTitle(Translate(1011, QStringLiteral("Transactions")));
    RestoreWindowSettings(*this, section_, 900, kMinHeight);
}

// Both frames are initialized before the period is set, since a bar that is not initialized drops
// the dates. The window is the host of both, so their messages arrive in event().
void TFormTransactions::PrepareAccountMode(vemar::ADate start, vemar::ADate end, const std::set<uint64_t>& accountIds,
                                           uint64_t currency)
{
    section_ = QStringLiteral("TransactionsForm");
    LoadWindowSettings();
    TransactionsFrame->Init(this, section_, false, true, false, true, db_);
    FrameTransactionsFilters->Init(this, section_, false, db_);
    FrameTransactionsFilters->Localize();
    TransactionsFrame->Localize();
    mode_ = 0;
    accountIds_ = accountIds;
    currency_ = currency;
    // The bar starts out with the shared period. Without this switch, a period chosen in this
    // window would be written to the view state that the sections share.
    FrameTransactionsFilters->SetPrivatePeriod(start, end);
    // Posted, not called, so that the first fill runs in the event loop that exec() starts.
    platform::PostMessage(this, kMsgListRefresh, 0, 0, platform::TPostMode::Coalesce);
}

// Used for mode 1 and mode 2, which keep their window settings in separate sections. The filter
// bar is only hidden, not initialized, so it loads and stores nothing.
void TFormTransactions::PrepareListMode(int mode, const std::vector<vemar::TTransaction>& transactions,
                                        bool progressOverrunStyle, int reportGrouping, uint64_t currency)
{
    section_ = mode == 1 ? QStringLiteral("TransactionsForm_ExternalData") : QStringLiteral("TransactionsForm_ReportData");
    LoadWindowSettings();
    TransactionsFrame->Init(this, section_, true, false, false, false, db_);
    TransactionsFrame->Localize();
    FiltersPanel->hide();
    mode_ = mode;
    currency_ = currency;
    // The window works on a copy, because RefreshData rewrites rows and removes deleted ones; the
    // caller's vector stays as it was.
    transactions_ = transactions;
    progressOverrunStyle_ = progressOverrunStyle;
    reportGrouping_ = reportGrouping;
    platform::PostMessage(this, kMsgListRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TFormTransactions::ShowAccountTransactions(vemar::ADate start, vemar::ADate end,
                                                const std::set<uint64_t>& accountIds, uint64_t currency)
{
    PrepareAccountMode(start, end, accountIds, currency);
    exec();
}

// Blocks until the window is closed and returns the dialog's result code, which the other two Show
// methods discard.
int TFormTransactions::ShowTransactionList(const std::vector<vemar::TTransaction>& transactions,
                                           bool progressOverrunStyle, uint64_t currency)
{
    PrepareListMode(1, transactions, progressOverrunStyle, 0, currency);
    return exec();
}

void TFormTransactions::ShowReportTransactions(const std::vector<vemar::TTransaction>& transactions,
                                               int reportGrouping, uint64_t currency)
{
    PrepareListMode(2, transactions, false, reportGrouping, currency);
    exec();
}

// Fills the list from the current state on every refresh. Mode 0 takes everything from the bar at
// this moment, so choices made since the request was posted are included. The other modes work
// from transactions_.
void TFormTransactions::RefreshData()
{
    TTransactionsFrame& list = *TransactionsFrame;
    if (mode_ == 0) {
        const TViewBarModel& view = FrameTransactionsFilters->Model();
        list.SetViewOptions(false, view.Check(vcIncomeExpense), view.Check(vcTransfers), view.Check(vcLoans),
                            view.Check(vcTotal), true);
        list.SetGroupOptions(view.GroupBy(vmCategories), view.GroupBy(vmFamily), view.GroupBy(vmPayee),
                             view.GroupBy(vmProjects), view.GroupBy(vmSplit), view.Check(vcGroupNames));
        list.UpdateData(accountIds_, FrameTransactionsFilters->IsStatusFilterOn(), FrameTransactionsFilters->PeriodStart(),
                        FrameTransactionsFilters->PeriodEnd(), currency_, FrameTransactionsFilters->GetStatusFilter());
        // Called with the same dates that were just passed to UpdateData, so the caption and the
        // rows agree.
        FrameTransactionsFilters->ShowListPeriod();
        return;
    }
    // Edits made from the window show: each row is read again, and rows deleted meanwhile go.
    transactions_.erase(std::remove_if(transactions_.begin(), transactions_.end(),
                                       [this](vemar::TTransaction& t) { return !ReadAgain(*db_, t, currency_); }),
                        transactions_.end());
    // Mode 1 shows a flat list without grouping, and it is the only mode that uses
    // progressOverrunStyle_.
    if (mode_ == 1) {
        list.SetViewOptions(false, false, false, false, true, true);
        list.SetGroupOptions(false, false, false, false, false, false);
        list.SetListOptions(false, true, progressOverrunStyle_, false, true, false);
    } else {
        // The report's grouping turns on at most one option: 0 income and expenses, 1 categories,
        // 2 family, 3 payee, 4 projects, 6 names. With 3, for example, only the payee argument is
        // true; 5 turns on none.
        list.SetListOptions(false, false, false, false, false, false);
        list.SetViewOptions(false, reportGrouping_ == 0, false, false, false, true);
        list.SetGroupOptions(reportGrouping_ == 1, reportGrouping_ == 2, reportGrouping_ == 3, reportGrouping_ == 4,
                             false, reportGrouping_ == 6);
    }
    list.ShowTransactionList(transactions_, currency_);
}

void TFormTransactions::Print()
{
    PrintTransactionsListWithDialog(this, *TransactionsFrame);
}

void TFormTransactions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Gives the keyboard to the list as soon as the window appears, instead of to whichever
    // control comes first.
    TransactionsFrame->TransactionsTreeView->setFocus();
}

// Reached twice when the window is closed by its frame: closeEvent calls it, then
// QDialog::closeEvent rejects the dialog, which leads to done(). The flag makes the second call
// return before anything is stored or shut down again.
void TFormTransactions::StoreWindowSettings()
{
    if (stored_)
        return;
    stored_ = true;
    // The qualifier is needed because the member of the same name hides the free function.
    ui::StoreWindowSettings(*this, section_);
    // Does nothing in the list modes, where the bar was never initialized.
    FrameTransactionsFilters->Deinit();
    TransactionsFrame->Deinit();
}

void TFormTransactions::closeEvent(QCloseEvent* event)
{
    StoreWindowSettings();
    QDialog::closeEvent(event);
}

// Covers the ways out that bypass closeEvent, such as Escape, which rejects the dialog directly.
void TFormTransactions::done(int result)
{
    StoreWindowSettings();
    QDialog::done(result);
}

// Messages without a case, such as the bar's notice that its period was set, are consumed without
// effect; PrepareAccountMode posts its own refresh after setting the period.
bool TFormTransactions::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        switch (message->id) {
        case kMsgCustomizeColumns: TransactionsFrame->CustomizeColumns(); break;
        case kMsgSelectionChanged:
            FrameTransactionsFilters->SetTotalText(TransactionsFrame->GetSelectionSummary());
            break;
        case kMsgListRefresh:
            // A refresh may still be queued when the window closes; after Deinit it must not fill
            // the list.
            if (TransactionsFrame->Initialized())
                RefreshData();
            break;
        case kMsgShowFilterBar:
            TransactionsFrame->ShowSearchPanel(message->lParam == 1);
            // The bar reports only that the panel is shown or hidden, so the window itself
            // requests the new query.
            platform::PostMessage(this, kMsgListRefresh, 0, 0, platform::TPostMode::Coalesce);
            break;
        case kMsgShowButtons: TransactionsFrame->ShowButtonsPanel(message->lParam == 1); break;
        default: break;
        }
        return true;
    }
    return QDialog::event(event);
}

} // namespace ui
