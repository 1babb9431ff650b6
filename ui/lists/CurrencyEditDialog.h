#pragma once
// The currency editor: name, symbol, code, symbol side, decimal places, hidden, part of the rate
// download, main currency. A thin window over TCurrencyEdit; a code that is not empty and not three
// letters A to Z is refused with a message and the dialog stays open. Modal, made for one use; user
// interface thread only.
#include <QDialog>
#include <cstdint>

#include "ui/lists/CurrencyEditor.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFormEditCurrency : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditCurrency(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    // id 0 creates a currency; the id of the stored currency, or 0 when cancelled or refused.
    uint64_t Execute(uint64_t id);
    // Execute's first half: loads the currency into the controls.
    void Prepare(uint64_t id);
    // What OK stores: the stored id, 0 when refused.
    uint64_t Commit();

    QLabel* LbName;
    QLineEdit* EdFullName;
    QLabel* LbSymbol;
    QLineEdit* EdSymbol;
    QLabel* LbCode;
    QLineEdit* EdCode;
    QCheckBox* CBHidden;
    QCheckBox* CBDefault;
    QCheckBox* CBUpdateExRate;
    QGroupBox* RBAlign;
    QRadioButton* RBAlignLeft;
    QRadioButton* RBAlignRight;
    QLabel* LbFormat;
    QSpinBox* FormatSpin;
    QPushButton* BtOk;
    QPushButton* BtCancel;

    void BtOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TCurrencyFields Fields() const;

    vemar::TDataBase* db_;
    TCurrencyEdit edit_;
};

} // namespace ui
