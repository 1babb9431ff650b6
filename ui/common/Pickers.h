#pragma once
// The three small modal dialogs that ask for a choice, each created by its caller with the caller as
// owner, run once through its Execute or Select operation and freed by the caller:
// - TFormSelectType, the entry picker: one entry, or several, of a list of category-like entries,
//   shown by TFrameCategories in picker mode; its size is kept in "SelectCategoryWindow" on every
//   close.
// - TFormSelectAccount, the accounts picker: several accounts of all accounts; its size is kept in
//   "SelectAccountWindow" when it closes with OK.
// - TFormTextInput, the text prompt: one line of text, taken as typed.
// A cancelled picker leaves its in-and-out argument as it was. User interface thread only.
#include <QDialog>
#include <cstdint>
#include <set>
#include <vector>

#include "model/Account.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFrameCategories;

class TFormSelectType : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelectType(QWidget* owner, vemar::TDataBase* db = nullptr);

    // The entry focused on OK (0 for none); currentId itself on Cancel or close.
    uint64_t SelectOne(uint64_t root, uint64_t currentId);
    // True and the checked entries in tree order on OK; false with ids unchanged otherwise.
    bool SelectMany(std::vector<uint64_t>& ids, uint64_t root);

    TFrameCategories* FrameCategories1;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Setup(uint64_t root);
    // Message 1028 of the hosted frame: a double click chose an entry.
    void ConfirmPick();

    vemar::TDataBase* db_;
};

class TFormSelectAccount : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelectAccount(QWidget* owner, vemar::TDataBase* db = nullptr);

    // True and the selected accounts on OK; false with ids unchanged on Cancel, on close, and at
    // once, without showing anything, when the database has no accounts.
    bool Execute(std::set<uint64_t>& ids);

    QListWidget* LBAccounts;
    QPushButton* BtOK;
    QPushButton* BtCancel;

private:
    vemar::TDataBase* db_;
    std::vector<vemar::TAccount> accounts_;
};

class TFormTextInput : public QDialog {
    Q_OBJECT
public:
    explicit TFormTextInput(QWidget* owner);

    // Shows caption as the title and text in the box; on OK the box's text, as typed, and true.
    bool Execute(const QString& caption, QString& text);

    QLineEdit* EdText;
    QPushButton* BtOk;
    QPushButton* BtCancel;
};

} // namespace ui
