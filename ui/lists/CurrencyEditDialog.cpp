/*
 * Runs the currency editing window from fixed-position controls to stored entry. The constructor
 * builds the controls, Prepare loads a currency through edit_ into them, and Fields reads them
 * back when Commit hands them to edit_ to store. Execute joins these steps around the modal loop.
 * The id to store is not kept in the dialog: edit_ remembers what Prepare loaded, so Commit has to
 * follow Prepare on the same object.
 */
#include "ui/lists/CurrencyEditDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>

#include "store/DataBase.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"

namespace ui {

namespace {

// The parent owns the returned box and deletes it with itself, so callers keep a plain pointer.
QCheckBox* Check(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    return box;
}

} // namespace

// Without a db the dialog works on the application's shared database. edit_ binds to *db_, so db_
// has to stay declared before edit_ in the class; members are initialized in declaration order.
TFormEditCurrency::TFormEditCurrency(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase()), edit_(*db_)
{
    setObjectName(QStringLiteral("FormEditCurrency"));
    MakeFixedDialog(*this, 401, 210);
    setWindowTitle(Tr(6001, "Currency"));

    // Positions are fixed pixels for a window 401 wide. The three columns end at 208, 306 and 393
    // (314 + 79), which leaves 8 free on the right as on the left.
    LbName = PlacedLabel(this, "LbName", Tr(9, "Name"), QRect(8, 6, 200, 18));
    EdFullName = PlacedEdit(this, "EdFullName", QRect(8, 24, 200, 25), 65535);
    LbSymbol = PlacedLabel(this, "LbSymbol", Tr(4001, "Symbol"), QRect(216, 6, 90, 18));
    EdSymbol = PlacedEdit(this, "EdSymbol", QRect(216, 24, 90, 25), 65535);
    LbCode = PlacedLabel(this, "LbCode", Tr(4006, "Code"), QRect(314, 6, 79, 18));
    // The length limit stops typing after three characters but not a shorter or non-letter code;
    // BtOkClick checks for those.
    EdCode = PlacedEdit(this, "EdCode", QRect(314, 24, 79, 25), 3);

    CBHidden = Check(this, "CBHidden", Tr(4009, "Hide currency"), QRect(8, 64, 184, 22));
    CBDefault = Check(this, "CBDefault", Tr(32003, "Default currency"), QRect(8, 90, 184, 22));
    CBUpdateExRate = Check(this, "CBUpdateExRate", Tr(4008, "Update exchange rate"), QRect(8, 116, 184, 22));

    RBAlign = new QGroupBox(Tr(4002, "Alignment"), this);
    RBAlign->setObjectName(QStringLiteral("RBAlign"));
    RBAlign->setGeometry(196, 58, 197, 80);
    // Both radio buttons are children of the group box, which makes them exclude each other and
    // makes their coordinates relative to the box, not to the window.
    RBAlignLeft = new QRadioButton(Tr(4004, "Left ($100.00)"), RBAlign);
    RBAlignLeft->setObjectName(QStringLiteral("RBAlignLeft"));
    RBAlignLeft->setGeometry(8, 24, 185, 22);
    RBAlignRight = new QRadioButton(Tr(4005, "Right (100.00$)"), RBAlign);
    RBAlignRight->setObjectName(QStringLiteral("RBAlignRight"));
    RBAlignRight->setGeometry(8, 50, 185, 22);

    LbFormat = PlacedLabel(this, "LbFormat", Tr(4003, "Format"), QRect(196, 147, 110, 20));
    FormatSpin = new QSpinBox(this);
    FormatSpin->setObjectName(QStringLiteral("FormatSpin"));
    FormatSpin->setGeometry(313, 144, 80, 25);
    // The upper limit is the one Load and Store clamp to, so the control can show whatever Load
    // returns.
    FormatSpin->setRange(0, TCurrencyEdit::kMaxDecimals);
    FormatSpin->findChild<QLineEdit*>()->setReadOnly(true); // the arrows only

    BtOk = NamedButton(this, "BtOk", Tr(1, "OK"), style()->standardIcon(QStyle::SP_DialogOkButton));
    BtOk->setGeometry(213, 177, 86, 27);
    BtOk->setDefault(true);
    BtCancel = NamedButton(this, "BtCancel", Tr(2, "Cancel"), style()->standardIcon(QStyle::SP_DialogCancelButton));
    BtCancel->setGeometry(307, 177, 86, 27);

    // OK goes through BtOkClick and not straight to accept, so that a bad code can keep the dialog
    // open; Cancel needs no check.
    connect(BtOk, &QPushButton::clicked, this, &TFormEditCurrency::BtOkClick);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Besides filling the controls, this sets the currency inside edit_ that Commit will later change
// or add.
void TFormEditCurrency::Prepare(uint64_t id)
{
    ApplyFormFont(*this);
    const TCurrencyFields fields = edit_.Load(id);
    EdFullName->setText(fields.name);
    EdSymbol->setText(fields.symbol);
    EdCode->setText(fields.code);
    (fields.symbolAfter ? RBAlignRight : RBAlignLeft)->setChecked(true);
    FormatSpin->setValue(fields.decimals);
    CBHidden->setChecked(fields.hidden);
    CBUpdateExRate->setChecked(fields.updateRate);
    CBDefault->setChecked(fields.isDefault);
}

// Nothing is written to the database until the modal loop has ended with OK. A result of 0 covers
// both a cancelled and a refused edit, so callers can refresh on nonzero alone.
uint64_t TFormEditCurrency::Execute(uint64_t id)
{
    Prepare(id);
    if (exec() != QDialog::Accepted)
        return 0;
    return Commit();
}

TCurrencyFields TFormEditCurrency::Fields() const
{
    TCurrencyFields fields;
    fields.name = EdFullName->text();
    fields.symbol = EdSymbol->text();
    fields.code = EdCode->text();
    // The right button alone decides the side; the left one needs no reading because one of the
    // two is checked after Prepare.
    fields.symbolAfter = RBAlignRight->isChecked();
    fields.decimals = FormatSpin->value();
    fields.hidden = CBHidden->isChecked();
    fields.updateRate = CBUpdateExRate->isChecked();
    fields.isDefault = CBDefault->isChecked();
    return fields;
}

// Closes the dialog only when the code passes. Otherwise the focus returns to the code with its
// text selected, so the next key typed replaces it.
void TFormEditCurrency::BtOkClick()
{
    if (!TCurrencyEdit::CodeAcceptable(EdCode->text())) {
        ShowMessage(this, TMessageKind::Warning, Tr(4050, "The code must be three letters A to Z, or empty."));
        EdCode->setFocus();
        EdCode->selectAll();
        return;
    }
    accept();
}

// When reached through Execute, the code has already passed BtOkClick, so an id of 0 here comes
// from the database refusing the entry. The dialog is closed by then and the typed values are not
// offered again.
uint64_t TFormEditCurrency::Commit()
{
    const uint64_t id = edit_.Store(Fields());
    if (id == 0)
        ShowMessage(this, TMessageKind::Warning,
                    Tr(4051, "The currency could not be stored: another user made it read-only."));
    return id;
}

void TFormEditCurrency::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Puts the cursor in the name whenever the dialog is shown, whichever control would come first
    // in the tab order.
    EdFullName->setFocus();
}

} // namespace ui
