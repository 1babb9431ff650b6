/*
 * Three modal dialogs that let the user pick list entries, pick accounts or type a line of text.
 * In each, a public method fills in titles and contents, runs exec and reads the widgets back only
 * after an accepted close. The entry picker wraps a categories frame that is attached before every
 * run and detached in done, and that reports a double click by a posted message. The accounts
 * picker relies on its list rows matching the loaded accounts one to one.
 */
#include "ui/common/Pickers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "model/Clock.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/RowTreeView.h"
#include "store/DataBase.h"
#include "ui/common/AccountItem.h"
#include "ui/lists/CategoriesFrame.h"
#include "ui/lists/ListTreeView.h"
#include "ui/common/DialogGeometry.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"

namespace ui {
namespace {

// Restoring and storing a dialog's geometry must use the same section name, so both take it from
// here.
const QString kSelectCategorySection = QStringLiteral("SelectCategoryWindow");
const QString kSelectAccountSection = QStringLiteral("SelectAccountWindow");

// The dialogs create their buttons with empty text; each Execute sets it before the box is shown.
QPushButton* DialogButton(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setMinimumWidth(90);
    return button;
}

} // namespace

// --- entry picker -------------------------------------------------------------------------------

TFormSelectType::TFormSelectType(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase())
{
    setObjectName(QStringLiteral("FormSelectType"));
    ApplyFormFontName(*this);
    setMinimumSize(333, 300);
    resize(426, 361);
    // A child of the dialog, so Qt deletes it along with it. It gets its database only in Setup.
    FrameCategories1 = new TFrameCategories(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrameCategories1);
}

// Prepares one run and must come before the frame is asked to show a list. The root decides the
// title alone here; any root without a case of its own reads as categories.
void TFormSelectType::Setup(uint64_t root)
{
    ApplyFormFont(*this);
    switch (root) {
    case 6:
        setWindowTitle(Tr(7005, "Family members"));
        break;
    case 5:
        setWindowTitle(Tr(408, "Tags"));
        break;
    case 7:
        setWindowTitle(Tr(33004, "Payee"));
        break;
    case 11:
        setWindowTitle(Tr(57, "Projects"));
        break;
    default:
        setWindowTitle(Tr(1007, "Categories"));
    }
    // Pairs with Deinit in done: since every close detaches the frame, every run has to attach it
    // again.
    FrameCategories1->Init(this, db_);
    RestoreDialogGeometry(*this, kSelectCategorySection, size());
}

// Cancelling returns currentId, so the caller cannot tell it from choosing the same entry again.
uint64_t TFormSelectType::SelectOne(uint64_t root, uint64_t currentId)
{
    Setup(root);
    FrameCategories1->ShowList(true, currentId, root);
    if (exec() != QDialog::Accepted)
        return currentId;
    // exec returns after done has already detached the frame, so the focused entry has to outlast
    // Deinit. The checked ids in SelectMany depend on the same.
    return FrameCategories1->GetFocusedId();
}

bool TFormSelectType::SelectMany(std::vector<uint64_t>& ids, uint64_t root)
{
    Setup(root);
    FrameCategories1->ShowListChecked(ids, root);
    if (exec() != QDialog::Accepted)
        return false;
    FrameCategories1->GetCheckedIds(ids);
    return true;
}

bool TFormSelectType::event(QEvent* event)
{
    // Posted messages end here whatever their number; only a confirmed pick has an effect, and a
    // refresh request, for one, is swallowed. All other events go on to QDialog.
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgConfirmPick)
            ConfirmPick();
        return true;
    }
    return QDialog::event(event);
}

void TFormSelectType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FrameCategories1->CategoriesTree->setFocus();
}

// The message is posted, so it can arrive after the dialog has closed, for instance as the second
// of two. Accepting a hidden dialog would run done, and with it Deinit, once more.
void TFormSelectType::ConfirmPick()
{
    if (isVisible())
        accept();
}

void TFormSelectType::done(int result)
{
    // Every close: the frame stores its column and detaches, the size is kept.
    FrameCategories1->Deinit();
    StoreDialogGeometry(*this, kSelectCategorySection);
    // The base call comes last because it hides the dialog and ends exec; the geometry is stored
    // while the window still stands.
    QDialog::done(result);
}

// --- accounts picker ----------------------------------------------------------------------------

TFormSelectAccount::TFormSelectAccount(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase())
{
    setObjectName(QStringLiteral("FormSelectAccount"));
    ApplyFormFontName(*this);
    setMinimumSize(234, 296);
    resize(277, 363);
    LBAccounts = new QListWidget(this);
    LBAccounts->setObjectName(QStringLiteral("LBAccounts"));
    LBAccounts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LBAccounts->setItemDelegate(new TAccountItemDelegate(accounts_, false, db_, LBAccounts));
    LBAccounts->setUniformItemSizes(true);
    BtOK = DialogButton(this, "BtOK", QString(), QStyle::SP_DialogOkButton);
    BtOK->setDefault(true);
    BtCancel = DialogButton(this, "BtCancel", QString(), QStyle::SP_DialogCancelButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtOK);
    buttons->addWidget(BtCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(LBAccounts, 1);
    layout->addLayout(buttons);
    connect(BtOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A plain double click first narrows the selection to the row under it, so it returns that one
    // account.
    connect(LBAccounts, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// ids is both the preselection and the answer. It is replaced only on OK, where an empty selection
// is a valid answer: true with an empty set.
bool TFormSelectAccount::Execute(std::set<uint64_t>& ids)
{
    ApplyFormFont(*this);
    RestoreDialogGeometry(*this, kSelectAccountSection, QSize(950, 500));
    setWindowTitle(Tr(21021, "Select accounts..."));
    BtOK->setText(Tr(1, "OK"));
    BtCancel->setText(Tr(2, "Cancel"));
    accounts_.clear();
    db_->GetAccountsWithBalances(accounts_, true, false, vemar::ADate::Today());
    // With no accounts to offer, no window appears and the caller sees the same false as for
    // Cancel.
    if (accounts_.empty())
        return false;
    LBAccounts->clear();
    // Row n stands for accounts_[n], which is how the chosen rows are turned back into ids below.
    // Sorting or filtering the list widget alone would return the wrong accounts.
    for (const vemar::TAccount& account : accounts_) {
        auto* item = new QListWidgetItem(QString::fromStdU16String(account.name), LBAccounts);
        // The item already sits in the list through its constructor, which setSelected needs in
        // order to have an effect.
        item->setSelected(ids.count(account.GetId()) != 0);
    }
    if (exec() != QDialog::Accepted)
        return false;
    // The set is rebuilt from the rows alone, so an id passed in that matches no loaded account is
    // gone after OK.
    ids.clear();
    for (int row = 0; row < LBAccounts->count(); ++row)
        if (LBAccounts->item(row)->isSelected() && static_cast<size_t>(row) < accounts_.size())
            ids.insert(accounts_[static_cast<size_t>(row)].GetId());
    StoreDialogGeometry(*this, kSelectAccountSection);
    return true;
}

// --- text prompt --------------------------------------------------------------------------------

TFormTextInput::TFormTextInput(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormTextInput"));
    // Replaces the whole set of window flags, leaving a title bar with system menu and close
    // button. The fixed width below and the fixed height set in Execute prevent resizing on every
    // platform.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    EdText = new QLineEdit(this);
    EdText->setObjectName(QStringLiteral("EdText"));
    BtOk = DialogButton(this, "BtOk", QString(), QStyle::SP_DialogOkButton);
    BtOk->setDefault(true);
    BtCancel = DialogButton(this, "BtCancel", QString(), QStyle::SP_DialogCancelButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(EdText);
    layout->addLayout(buttons);
    setFixedWidth(394);
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// text is the proposal and the answer; Cancel leaves it as it was. What was typed is not checked,
// so an empty line also returns true.
bool TFormTextInput::Execute(const QString& caption, QString& text)
{
    BtOk->setText(Tr(1, "OK"));
    BtCancel->setText(Tr(2, "Cancel"));
    setWindowTitle(caption);
    EdText->setText(text);
    // With the proposal selected, the first key typed replaces it.
    EdText->selectAll();
    // Measured on each run and only after the button texts are set, since the height needed
    // depends on the contents.
    setFixedHeight(sizeHint().height());
    if (exec() != QDialog::Accepted)
        return false;
    text = EdText->text();
    return true;
}

} // namespace ui
