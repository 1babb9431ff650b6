#pragma once
// The exchange-rate editor: two currency boxes and the rate of 1 unit of the first in units of the
// second, stored as it is typed (see TExchangeRateEdit); a text that is not a rate turns red and
// stores nothing. With a calculator installed, its button and the operator keys open it. Modal, made
// for one use; user interface thread only.
#include <QDialog>
#include <cstdint>

#include "ui/lists/ExchangeRateEditor.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFormExchangeRate : public QDialog {
    Q_OBJECT
public:
    explicit TFormExchangeRate(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    // Opens on the currency (see TExchangeRateEdit::Open); 0: on the first currency twice.
    void Execute(uint64_t currencyId = 0);
    // Execute without the modal loop.
    void Prepare(uint64_t currencyId = 0);
    const TExchangeRateEdit& Edit() const { return edit_; }
    // The rate field shows a text that is not a rate (drawn red).
    bool RateShownInvalid() const { return invalid_; }

    QLabel* LbCurrency1;
    QComboBox* CurrenciesList1;
    QLabel* LbCurrency2;
    QComboBox* CurrenciesList2;
    QLabel* LbCode;
    QLineEdit* EdRateValue;
    QAction* BtCalc;
    QPushButton* BtDownload;
    QPushButton* BtExit;

    void CurrenciesList1Click();
    void EdRateValueChange();
    void BtCalcClick();
    void BtDownloadClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillBoxes();
    void ShowPair();
    void ShowValidity(bool valid);
    void RunCalculatorOn(QChar firstKey);

    vemar::TDataBase* db_;
    TExchangeRateEdit edit_;
    // Clear while the dialog writes the rate field itself: such writes store nothing.
    bool updating_ = true;
    bool invalid_ = false;
};

} // namespace ui
