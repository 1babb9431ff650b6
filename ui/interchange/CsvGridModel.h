#pragma once
// The raw cells of a delimited file as the CSV import dialog's grid shows them: the rows from the
// first data row on, numbered by their place in the file, under headers that name each column's
// type. Cells are turned into text only when painted, so a file of a hundred thousand rows shows at
// once. User interface thread only.
#include <QAbstractTableModel>
#include <QStringList>

namespace ExportUtils {
class CsvTable;
}

namespace ui {

class TCsvGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TCsvGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Shows the rows from firstRow (1-based) on, in `columns` columns; the table must outlive the
    // model's use of it (until the next Show or Clear).
    void Show(const ExportUtils::CsvTable* table, size_t firstRow, int columns);
    void Clear() { Show(nullptr, 1, 0); }
    void SetCaptions(QStringList captions);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const ExportUtils::CsvTable* table_ = nullptr;
    size_t first_ = 0; // 0-based index of the first row shown
    int columns_ = 0;
    QStringList captions_;
};

} // namespace ui
