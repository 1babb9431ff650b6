#pragma once
// TCustomFieldsForm: the small dialog in which the user renames the three custom fields of the
// transactions (fixed texts 0, 1 and 2 of the database), with its frame TCustomFieldsFrame. The
// names are not undoable and storing them opens no undo step. User interface thread only.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TCustomFieldsFrame : public QWidget {
    Q_OBJECT
public:
    explicit TCustomFieldsFrame(QWidget* parent = nullptr);
    void LoadNames(vemar::TDataBase& db);
    void StoreNames(vemar::TDataBase& db);

    QLabel* LbCustom1;
    QLabel* LbCustom2;
    QLabel* LbCustom3;
    QLineEdit* EdCustom1Name;
    QLineEdit* EdCustom2Name;
    QLineEdit* EdCustom3Name;
};

class TCustomFieldsForm : public QDialog {
    Q_OBJECT
public:
    explicit TCustomFieldsForm(QWidget* owner, vemar::TDataBase* db = nullptr);
    // True when the user confirmed and the names were stored.
    bool Execute();

    TCustomFieldsFrame* CustomFieldsFrame1;
    QPushButton* BtOk;
    QPushButton* BtCancel;

private:
    vemar::TDataBase* db_;
};

} // namespace ui
