#pragma once
// TFrameCurrencySelector: the transaction-currency panel of the editor, thin over TCurrencyLinker.
// It posts 1026 to the host when it computed the net amount anew and 1034 after every change.
// User interface thread only.
#include <QWidget>
#include <functional>

#include "ui/editor/CurrencyLinker.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFrameCurrencySelector : public QWidget {
    Q_OBJECT
public:
    explicit TFrameCurrencySelector(QWidget* parent = nullptr);

    void Init(QObject* host, vemar::TDataBase* db);
    void LoadValues(bool lock, double base, double stored, uint64_t currencyId, uint64_t baseCurrency);
    void SetBaseAmount(double base);
    double GetBaseAmount() const { return linker_.GetBaseAmount(); }
    QString GetSummaryText() const { return linker_.SummaryText(); }
    int GetPreferredHeight() const;
    TCurrencyLinker& Linker() { return linker_; }
    const TCurrencyLinker& Linker() const { return linker_; }

    QComboBox* CBCurrency;
    QLabel* LbAmount;
    QLineEdit* EdAmount;
    QLabel* LbExRate;
    QLineEdit* EdExRate;

private:
    void Show();

    QObject* host_ = nullptr;
    std::function<QString(double value, uint64_t currencyId)> amountText_; // set by Init
    TCurrencyLinker linker_;
    bool showing_ = false;
};

} // namespace ui
