#pragma once
// TFormImportPreview: the window between reading a file and adding its transactions. It lists the
// converted transactions one row each, unticks those already stored when asked to detect duplicates
// (and those the dialog could not read whole, marked with why), lets the user tick and untick rows
// (a click on the tick cell, the space bar, Select all, Clear all) and hands every row back with its
// tick on OK. A row for an account the user may not change shows a lock and never takes a tick. What
// the file held but no row shows (transactions without an end) is named above the grid, so that the
// user knows before anything is stored. It stores and creates nothing. The grid is painted lazily
// from the rows, so a file of a hundred thousand rows opens as fast as one of ten. Its size is kept
// in "ImportPreview". User interface thread only.
#include <QAbstractTableModel>
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "model/Transaction.h"
#include "ui/interchange/ImportPreviewModel.h"

class QLabel;
class QPushButton;
class QTableView;

namespace vemar {
class TDataBase;
}

namespace ui {

// The grid's rows as Qt's views read them.
class TPreviewTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TPreviewTableModel(TImportPreviewModel& rows, TPreviewCells& cells, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetCaptions(const std::array<QString, kPreviewColumnCount>& captions) { captions_ = captions; }
    void Reload();
    void TicksChanged(int first, int last);

private:
    TImportPreviewModel& rows_;
    TPreviewCells& cells_;
    std::array<QString, kPreviewColumnCount> captions_;
};

class TFormImportPreview : public QDialog {
    Q_OBJECT
public:
    explicit TFormImportPreview(QWidget* owner, vemar::TDataBase* db = nullptr);
    ~TFormImportPreview() override;

    // rows: in file order, each with its tick (importMark) and problems. True on OK, with every row
    // handed back with its tick (and the duplicates found); false on Cancel or close, with rows as
    // they were.
    bool Execute(ExportUtils::ImportRows& rows, bool detectDuplicates);

    const TImportPreviewModel& Model() const { return model_; }

    QLabel* LbLeftOut; // hidden when nothing of the file was left out
    QTableView* PreviewGrid;
    QPushButton* BtOk;
    QPushButton* BtCancel;
    QPushButton* BtSelectAll;
    QPushButton* BtClearAll;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Localize();
    void PreviewGridClick(const QModelIndex& index);
    void Toggle(int row);
    void BtSelectAllClick();
    void BtClearAllClick();

    vemar::TDataBase* db_;
    TImportPreviewModel model_;
    TPreviewCells cells_;
    TPreviewTableModel* table_;
};

} // namespace ui
