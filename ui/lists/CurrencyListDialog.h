#pragma once
// The currency list dialog: lists, searches, adds, edits, deletes, enables and disables currencies,
// makes one the main currency, and opens the exchange-rate editor and the rate download. A thin
// window over TCurrencyList; modal, made for one use; user interface thread only.
#include <QDialog>
#include <QStyledItemDelegate>

#include "ui/lists/CurrencyList.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QAction;

namespace vemar {
class TDataBase;
}

namespace ui {

// The pictures of the dialogs' buttons, by their places in the shared button list (0 Add, 1 Edit,
// 2 Delete, 3 Close, 6 Download, 7 Set default, 8 Exchange rates, 11 Enable, 12 Disable).
QIcon ButtonImage(int index);

class TFormCurrences : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kSection = "CurrenciesWindow";

    explicit TFormCurrences(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);

    void Execute();
    // Execute without the modal loop: window settings read, list filled.
    void Prepare();
    // Writes the window settings as closing does.
    void StoreGeometry();
    const TCurrencyList& List() const { return list_; }

    QWidget* ButtonsPanel;
    QPushButton* BtAdd;
    QPushButton* BtEdit;
    QPushButton* BtDel;
    QPushButton* BtSetDefault;
    QPushButton* BtEnable;
    QPushButton* BtExRate;
    QPushButton* BtDownloadExRates;
    QPushButton* BtExit;
    QListWidget* LBCurrences;
    QLineEdit* EdSearch;

    void BtAddClick();
    void BtEditClick();
    void BtDelClick();
    void BtSetDefaultClick();
    void BtEnableClick();
    void BtExRateClick();
    void BtDownloadExRatesClick();
    void LBCurrencesClick();
    void EdSearchChange();
    void EdSearchRightButtonClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    int SelectedRow() const;

    vemar::TDataBase* db_;
    TCurrencyList list_;
    QAction* clearAction_;
    int pressedKey_ = 0;
};

// Draws a row of the currency list from the list's currencies: stripes, the main-currency mark,
// the name and, at the right, the code.
class TCurrencyRowDelegate : public QStyledItemDelegate {
public:
    TCurrencyRowDelegate(const TCurrencyList& list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int kRowHeight = 24;

private:
    const TCurrencyList& list_;
};

} // namespace ui
