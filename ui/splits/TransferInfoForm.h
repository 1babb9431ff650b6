#pragma once
// The transfer details of one split line: the two accounts, the amount withdrawn, the rate and the
// amount deposited.
//
// TTransferLinker holds the three amount texts: the user types any two and the one edited longest
// ago is computed from them (from x rate = to; the rate's reverse is its hint). Between accounts of
// one currency the rate is 1 and the deposited amount is the withdrawn one. A typed amount reads
// rounded to its account currency's decimals; a text that is refused keeps OK disabled with its
// reason, and the amounts the line came with are handed back as they are while left alone.
//
// TFormTransferInfo is the dialog over it. One side stays on the split's account: choosing an
// account on one side puts the split's account on the other. An account id the lists do not show is
// listed when the account exists; one that is gone leaves its side without a choice, and OK waits
// for one. The dialog stores nothing; Execute hands the values back. User interface thread only.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/Account.h"
#include "ui/common/AmountField.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TTransferLinker {
public:
    enum Field { kFrom = 0, kRate = 1, kTo = 2 };
    struct Services {
        std::function<QString(double value, uint64_t currencyId)> formatAmount;
        std::function<QString(double value)> formatRate;
        std::function<double(uint64_t from, uint64_t to)> rate; // stored rate, 1 when none
        std::function<int(uint64_t currencyId)> decimals;        // unset: amounts are not rounded
    };

    explicit TTransferLinker(Services services) : services_(std::move(services)) {}

    // Shows a line's amounts between accounts of these currencies.
    void Load(double withdrawn, double deposited, uint64_t fromCurrency, uint64_t toCurrency);
    // Another account on a side: the stored rate between the new currencies, then the amount edited
    // longest ago follows it.
    void SetCurrencies(uint64_t fromCurrency, uint64_t toCurrency);
    // A field's text was typed.
    void Edit(Field field, const QString& text);

    const QString& Text(Field field) const { return fields_[field].Text(); }
    TFieldRead Read(Field field) const;
    // The first field shown that is refused; false when every one reads.
    bool FirstRefused(Field& field) const;
    const QString& RateHint() const { return hint_; }
    bool SameCurrency() const { return fromCurrency_ == toCurrency_; }
    // What OK hands back.
    void Result(double& withdrawn, double& deposited) const;

private:
    void SetRate(double rate);
    void Recalculate(Field edited);

    Services services_;
    void Write(Field field, double value, uint64_t currency) { fields_[field].SetText(services_.formatAmount(value, currency)); }

    TNumberField fields_[3];
    QString hint_;
    uint64_t fromCurrency_ = 0;
    uint64_t toCurrency_ = 0;
    std::vector<int> editOrder_{kTo, kFrom, kRate};
};

class TFormTransferInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormTransferInfo(QWidget* owner, vemar::TDataBase* db = nullptr);

    // False (nothing changed) on Cancel, or when there is no account to offer.
    bool Execute(uint64_t& fromAccountId, uint64_t& toAccountId, uint64_t splitAccountId, double& withdrawn,
                 double& deposited);
    const TTransferLinker& Linker() const { return linker_; }

    QLabel* LbFromAccount;
    QComboBox* CBFromAccount;
    QLabel* LbFromAmount;
    QLineEdit* EdFromAmount;
    QLabel* LbExRate;
    QLineEdit* EdExRate;
    QLabel* LbToAmount;
    QLineEdit* EdToAmount;
    QLabel* LbToAccount;
    QComboBox* CBToAccount;
    QLabel* LbOkReason;
    QPushButton* BtOk;
    QPushButton* BtCancel;

private:
    void ListAccount(uint64_t id);
    int IndexOf(uint64_t id) const;
    uint64_t CurrencyAt(const QComboBox* box) const;
    uint64_t IdAt(const QComboBox* box) const;
    void AccountChange(QComboBox* other);
    void ShowTexts();

    vemar::TDataBase* db_;
    std::vector<vemar::TAccount> accounts_;
    TTransferLinker linker_;
    uint64_t splitAccountId_ = 0;
};

} // namespace ui
