#include "ui/lists/AccountEditDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "store/DataBase.h"
#include "ui/common/CalculatorField.h"
#include "ui/common/FormGround.h"
#include "ui/common/KindMenu.h"
#include "ui/common/MessageBoxes.h"
#include "ui/lists/CurrencyListDialog.h"
#include "ui/lists/EditorControls.h"
#include "ui/lists/ListTexts.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace ui {

namespace {

constexpr int kEditorIconSize = 32;

void FillCurrencyBox(QComboBox& box, const TCurrencyChoice& choice, int item)
{
    box.blockSignals(true);
    box.clear();
    for (int i = 0; i < choice.Count(); ++i)
        box.addItem(choice.Caption(i));
    box.setCurrentIndex(item);
    box.blockSignals(false);
}

TAccessChoice AccessOf(const TFrameAccessRestrictions& bar) { return {bar.IsReadOnly(), bar.IsHidden(), bar.Owner()}; }

// The currency list dialog over the editor, where currencies are added, changed or disabled.
void RunCurrencyList(QWidget* owner, vemar::TDataBase* db)
{
    TFormCurrences dialog(owner, db);
    dialog.Execute();
}

} // namespace

// ---- account ------------------------------------------------------------------------------------------

TFormEditAccount::TFormEditAccount(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase()), editor_(*db_)
{
    FixedDialog(*this, "FormEditAccount", 369, 377);
    const QIcon more = QIcon::fromTheme(QStringLiteral("list-add"), style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    const QIcon list = QIcon::fromTheme(QStringLiteral("view-currency-list"),
                                        style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    BtIcon = IconButton(this, QRect(8, 8, 70, 70), kEditorIconSize);
    LbName = Label(this, "LbName", Tr(9, "Name"), 86, 8, 275);
    EdName = Edit(this, "EdName", QRect(86, 25, 275, kFieldHeight));
    LbGroup = Label(this, "LbGroup", Tr(6012, "Group"), 86, 52, 275);
    CBGroup = DropDown(this, "CBGroup", QRect(86, 69, 248, kFieldHeight));
    CBAddGroup = SpeedButton(this, "CBAddGroup", QRect(338, 69, 23, kFieldHeight), more, Tr(5005, "Group"));
    LbCurrency = Label(this, "LbCurrency", Tr(6001, "Currency"), 8, 100, 353);
    CBCurrency = DropDown(this, "CBCurrency", QRect(8, 117, 326, kFieldHeight));
    BtCurrency = SpeedButton(this, "BtCurrency", QRect(338, 117, 23, kFieldHeight), list, Tr(1003, "Currencies"));
    LbInitialBalance = Label(this, "LbInitialBalance", Tr(6008, "Initial balance"), 8, 148, 353);
    EdInitialBalance = Edit(this, "EdInitialBalance", QRect(8, 165, 353, kFieldHeight));
    EdInitialBalance->setAlignment(Qt::AlignRight);
    EdInitialBalance->setText(QStringLiteral("0.00"));
    EdInitialBalance->installEventFilter(this);
    BtCalc = EdInitialBalance->addAction(QIcon::fromTheme(QStringLiteral("accessories-calculator")),
                                         QLineEdit::TrailingPosition);
    BtCalc->setObjectName(QStringLiteral("BtCalc"));
    BtCalc->setToolTip(Tr(23, "Calculator"));
    AttachCalculatorKeys(EdInitialBalance, [this](double v) { return CalculatorText(v); });
    CBHideAccount = new QCheckBox(Tr(6011, "Hidden account"), this);
    CBHideAccount->setObjectName(QStringLiteral("CBHideAccount"));
    CBHideAccount->setGeometry(8, 196, 353, 20);
    LbComment = Label(this, "LbComment", Tr(6002, "Comment"), 8, 222, 353);
    MComment = Memo(this, "MComment", QRect(8, 239, 353, 88));
    FrameAccessRestrictions1 = AccessBar(this, 369, 377);
    setWindowTitle(Tr(6000, "Account"));

    connect(BtIcon, &QToolButton::clicked, this, &TFormEditAccount::BtIconClick);
    connect(CBAddGroup, &QToolButton::clicked, this, &TFormEditAccount::CBAddGroupClick);
    connect(BtCurrency, &QToolButton::clicked, this, &TFormEditAccount::BtCurrencyClick);
    connect(BtCalc, &QAction::triggered, this, &TFormEditAccount::BtCalcClick);
    connect(CBGroup, &QComboBox::currentIndexChanged, this, &TFormEditAccount::CBGroupChange);
}

bool TFormEditAccount::Prepare(uint64_t id)
{
    ApplyFormFont(*this);
    FrameAccessRestrictions1->Init(db_);
    if (!editor_.Load(id)) {
        ReportStoreOutcome(parentWidget(), TStoreOutcome::Vanished);
        return false;
    }
    const vemar::TAccount& account = editor_.Account();
    EdName->setText(QString::fromStdU16String(account.name));
    MComment->setPlainText(QString::fromStdU16String(account.comment));
    CBHideAccount->setChecked(account.visible == 0);
    ShowIcon();
    FillCurrencies();
    FillGroups();
    balance_.Load(account.initialBalance, editor_.BalanceText(account.initialBalance, CBCurrency->currentIndex()));
    EdInitialBalance->setText(balance_.Text());
    FrameAccessRestrictions1->SetAccess(account.IsReadOnly(), account.IsHidden(), account.GetOwner());
    if (editor_.OpenedReadOnly())
        FrameAccessRestrictions1->SetViewOnly();
    return true;
}

uint64_t TFormEditAccount::Execute(uint64_t id)
{
    if (!Prepare(id) || exec() != QDialog::Accepted)
        return 0;
    return Commit();
}

void TFormEditAccount::accept()
{
    balance_.SetText(EdInitialBalance->text());
    const TFieldRead read = balance_.Read(editor_.BalanceDecimals(CBCurrency->currentIndex()));
    if (!read.Ok()) {
        ShowMessage(this, TMessageKind::Warning, FieldReason(LbInitialBalance->text(), EdInitialBalance->text(), read));
        EdInitialBalance->setFocus();
        return;
    }
    QDialog::accept();
}

uint64_t TFormEditAccount::Commit()
{
    TAccountEditor::TValues values;
    values.name = EdName->text();
    values.comment = MComment->toPlainText();
    balance_.SetText(EdInitialBalance->text());
    values.initialBalance = balance_.Read(editor_.BalanceDecimals(CBCurrency->currentIndex())).Or(0);
    values.hiddenAccount = CBHideAccount->isChecked();
    values.currencyItem = CBCurrency->currentIndex();
    values.groupItem = CBGroup->currentIndex();
    values.access = AccessOf(*FrameAccessRestrictions1);
    TStoreOutcome outcome = TStoreOutcome::Stored;
    const uint64_t id = editor_.Commit(values, outcome);
    ReportStoreOutcome(parentWidget(), outcome);
    return id;
}

void TFormEditAccount::FillCurrencies()
{
    editor_.FillCurrencies();
    FillCurrencyBox(*CBCurrency, editor_.Currencies(), editor_.CurrencyItem());
}

void TFormEditAccount::FillGroups()
{
    editor_.FillGroups();
    CBGroup->blockSignals(true);
    CBGroup->clear();
    CBGroup->addItems(editor_.GroupCaptions(Tr(2030, "<none>")));
    CBGroup->setCurrentIndex(editor_.GroupItem());
    CBGroup->blockSignals(false);
}

void TFormEditAccount::ShowIcon() { SetButtonImages(*BtIcon, TIconList::Shared(), static_cast<uint32_t>(editor_.Account().icon)); }

void TFormEditAccount::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EdName->setFocus();
}

bool TFormEditAccount::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the balance selects all of it, so that a typed number replaces it.
    if (watched == EdInitialBalance && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, EdInitialBalance, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void TFormEditAccount::BtCalcClick()
{
    OpenCalculatorFor(EdInitialBalance, 0, [this](double v) { return CalculatorText(v); });
}

QString TFormEditAccount::CalculatorText(double value) const
{
    return editor_.BalanceText(value, CBCurrency->currentIndex());
}

void TFormEditAccount::BtCurrencyClick()
{
    RunCurrencyList(this, db_);
    FillCurrencies();
}

void TFormEditAccount::CBAddGroupClick()
{
    TFormEditAccGroup editor(this, db_);
    // The new group is listed; the account keeps the group it has.
    if (editor.Execute(0) != 0)
        FillGroups();
}

void TFormEditAccount::BtIconClick()
{
    int32_t icon = editor_.Account().icon;
    if (!PickIcon(this, kEditorIconSize, icon))
        return;
    editor_.SetIcon(icon);
    ShowIcon();
}

void TFormEditAccount::CBGroupChange()
{
    FrameAccessRestrictions1->EnableOk(editor_.ChooseGroup(CBGroup->currentIndex()));
}

// ---- account group ------------------------------------------------------------------------------------

TFormEditAccGroup::TFormEditAccGroup(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase()), editor_(*db_)
{
    FixedDialog(*this, "FormEditAccGroup", 369, 243);
    const QIcon list = QIcon::fromTheme(QStringLiteral("view-currency-list"),
                                        style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BtIcon = IconButton(this, QRect(8, 8, 70, 70), kEditorIconSize);
    LbName = Label(this, "LbName", Tr(9, "Name"), 86, 8, 275);
    EdName = Edit(this, "EdName", QRect(86, 25, 275, kFieldHeight));
    LbCurrency = Label(this, "LbCurrency", Tr(6001, "Currency"), 86, 52, 275);
    CBCurrency = DropDown(this, "CBCurrency", QRect(86, 69, 248, kFieldHeight));
    BtCurrency = SpeedButton(this, "BtCurrency", QRect(338, 69, 23, kFieldHeight), list, Tr(1003, "Currencies"));
    LbComment = Label(this, "LbComment", Tr(6002, "Comment"), 8, 88, 353);
    MComment = Memo(this, "MComment", QRect(8, 105, 353, 88));
    FrameAccessRestrictions1 = AccessBar(this, 369, 243);
    setWindowTitle(Tr(6012, "Group"));

    connect(BtIcon, &QToolButton::clicked, this, &TFormEditAccGroup::BtIconClick);
    connect(BtCurrency, &QToolButton::clicked, this, &TFormEditAccGroup::BtCurrencyClick);
}

bool TFormEditAccGroup::Prepare(uint64_t id)
{
    ApplyFormFont(*this);
    FrameAccessRestrictions1->Init(db_);
    if (!editor_.Load(id)) {
        ReportStoreOutcome(parentWidget(), TStoreOutcome::Vanished);
        return false;
    }
    const vemar::TAccGroup& group = editor_.Group();
    EdName->setText(QString::fromStdU16String(group.name));
    MComment->setPlainText(QString::fromStdU16String(group.comment));
    ShowIcon();
    FillCurrencies();
    // The bar locks itself for another user's read-only group.
    FrameAccessRestrictions1->SetAccess(group.IsReadOnly(), group.IsHidden(), group.GetOwner());
    return true;
}

uint64_t TFormEditAccGroup::Execute(uint64_t id)
{
    if (!Prepare(id) || exec() != QDialog::Accepted)
        return 0;
    return Commit();
}

uint64_t TFormEditAccGroup::Commit()
{
    TAccGroupEditor::TValues values;
    values.name = EdName->text();
    values.comment = MComment->toPlainText();
    values.currencyItem = CBCurrency->currentIndex();
    values.access = AccessOf(*FrameAccessRestrictions1);
    TStoreOutcome outcome = TStoreOutcome::Stored;
    const uint64_t id = editor_.Commit(values, outcome);
    ReportStoreOutcome(parentWidget(), outcome);
    return id;
}

void TFormEditAccGroup::FillCurrencies()
{
    editor_.FillCurrencies();
    FillCurrencyBox(*CBCurrency, editor_.Currencies(), editor_.CurrencyItem());
}

void TFormEditAccGroup::ShowIcon() { SetButtonImages(*BtIcon, TIconList::Shared(), static_cast<uint32_t>(editor_.Group().icon)); }

void TFormEditAccGroup::BtCurrencyClick()
{
    RunCurrencyList(this, db_);
    FillCurrencies();
}

void TFormEditAccGroup::BtIconClick()
{
    int32_t icon = editor_.Group().icon;
    if (!PickIcon(this, kEditorIconSize, icon))
        return;
    editor_.SetIcon(icon);
    ShowIcon();
}

} // namespace ui
