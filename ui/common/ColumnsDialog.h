#pragma once
// The column chooser: TColumnsFrame is the list of a list's columns with check boxes and four move
// buttons (the CSV export dialog embeds it); TFormColumns is the modal dialog around it that writes
// the new order and visibility into the list's settings section on OK and remembers its own size.
// The deciding is TColumnChooserModel's. User interface thread only.
#include <QDialog>
#include <QWidget>
#include <vector>

#include "ui/common/ColumnChooserModel.h"

class QListWidget;
class QPushButton;
class QToolButton;

namespace ui {

class TColumnsFrame : public QWidget {
    Q_OBJECT
public:
    explicit TColumnsFrame(QWidget* parent = nullptr);

    void LoadColumns(const QString& section, const std::vector<Settings::TColumn>& columns);
    // Writes the order and the check marks into the section given to LoadColumns.
    void SaveColumns();
    const TColumnChooserModel& Model() const { return model_; }

    QListWidget* ColumnsList;
    QToolButton* BtColumnTop;
    QToolButton* BtColumnUp;
    QToolButton* BtColumnDown;
    QToolButton* BtColumnBottom;

private:
    void ColumnsListClick();
    void Move(bool moved);
    void ShowRows();

    TColumnChooserModel model_;
    bool showing_ = false;
};

class TFormColumns : public QDialog {
    Q_OBJECT
public:
    explicit TFormColumns(QWidget* owner);

    // True when the user confirmed and the columns were written into section; false on Cancel,
    // with nothing written (neither the columns nor the dialog's size).
    bool Execute(const QString& section, const std::vector<Settings::TColumn>& columns);

    TColumnsFrame* ColumnsFrame1;
    QPushButton* BtOk;
    QPushButton* BtCancel;
};

} // namespace ui
