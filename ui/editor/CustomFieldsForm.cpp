/*
 * Edits three texts of the database in a modal dialog. Execute has the frame read the texts into
 * its line edits, runs the dialog and has the frame write them back after OK. Between those two
 * steps the typed names live only in the line edits.
 */
#include "ui/editor/CustomFieldsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/DataBase.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"

namespace ui {

TCustomFieldsFrame::TCustomFieldsFrame(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Pointers to the members let one loop create the three label and edit pairs; i + 1 makes the
    // object names run from EdCustom1Name to EdCustom3Name.
    QLabel** labels[] = {&LbCustom1, &LbCustom2, &LbCustom3};
    QLineEdit** edits[] = {&EdCustom1Name, &EdCustom2Name, &EdCustom3Name};
    for (int i = 0; i < 3; ++i) {
        *labels[i] = new QLabel(this);
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setObjectName(QStringLiteral("EdCustom%1Name").arg(i + 1));
        LimitLength(*edits[i], 65535);
        layout->addWidget(*labels[i]);
        layout->addWidget(*edits[i]);
    }
}

void TCustomFieldsFrame::LoadNames(vemar::TDataBase& db)
{
    LbCustom1->setText(Tr(16007, "Custom field #1"));
    LbCustom2->setText(Tr(16008, "Custom field #2"));
    LbCustom3->setText(Tr(16009, "Custom field #3"));
    EdCustom1Name->setText(QString::fromStdU16String(db.GetFixedString(0)));
    EdCustom2Name->setText(QString::fromStdU16String(db.GetFixedString(1)));
    EdCustom3Name->setText(QString::fromStdU16String(db.GetFixedString(2)));
}

void TCustomFieldsFrame::StoreNames(vemar::TDataBase& db)
{
    // The indexes must match those in LoadNames, or names would change places on each OK.
    // Unchanged and empty texts are written too.
    db.SetFixedString(0, EdCustom1Name->text().toStdU16String());
    db.SetFixedString(1, EdCustom2Name->text().toStdU16String());
    db.SetFixedString(2, EdCustom3Name->text().toStdU16String());
}

// A null db falls back to the global database, so db_ is always set; a database passed in must
// outlive the form.
TCustomFieldsForm::TCustomFieldsForm(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase())
{
    setObjectName(QStringLiteral("TCustomFieldsForm"));
    ApplyFormFontName(*this);
    setWindowTitle(Tr(16010, "Custom fields"));
    CustomFieldsFrame1 = new TCustomFieldsFrame(this);
    BtOk = new QPushButton(Tr(1, "OK"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setDefault(true);
    BtCancel = new QPushButton(Tr(2, "Cancel"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CustomFieldsFrame1);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 240);
}

bool TCustomFieldsForm::Execute()
{
    ApplyFormFont(*this);
    CustomFieldsFrame1->LoadNames(*db_);
    // Leaving here on Cancel keeps the database as it was. A later Execute loads the names anew,
    // so abandoned edits do not reappear.
    if (exec() != QDialog::Accepted) return false;
    CustomFieldsFrame1->StoreNames(*db_);
    return true;
}

} // namespace ui
