/*
 * Presents a table it does not own as grid rows and columns, with an offset that skips the rows
 * before the first data row. The offset is added wherever a grid row is turned into a file row,
 * for cells and row numbers alike.
 */
#include "ui/interchange/CsvGridModel.h"

#include "interchange/CsvFormat.h"

namespace ui {

void TCsvGridModel::Show(const ExportUtils::CsvTable* table, size_t firstRow, int columns)
{
    beginResetModel();
    table_ = table;
    // A firstRow of 3 gives an offset of 2; 0 is taken like 1.
    first_ = firstRow > 0 ? firstRow - 1 : 0;
    columns_ = table ? columns : 0;
    endResetModel();
}

void TCsvGridModel::SetCaptions(QStringList captions)
{
    captions_ = std::move(captions);
    if (columns_ > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

int TCsvGridModel::rowCount(const QModelIndex& parent) const
{
    // The last test also keeps the unsigned subtraction below from wrapping when the first row
    // lies past the end of the file.
    if (parent.isValid() || table_ == nullptr || table_->RowCount() <= first_)
        return 0;
    return static_cast<int>(table_->RowCount() - first_);
}

int TCsvGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant TCsvGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || table_ == nullptr)
        return {};
    const std::u16string_view cell = table_->Cell(first_ + static_cast<size_t>(index.row()),
                                                  static_cast<size_t>(index.column()));
    // A cell of several lines shows on one.
    QString text = QString::fromUtf16(cell.data(), static_cast<qsizetype>(cell.size()));
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

QVariant TCsvGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // With an offset of 2 the top row is numbered 3, its place in the file.
    if (orientation == Qt::Vertical)
        return QString::number(first_ + static_cast<size_t>(section) + 1);
    // A column that has no caption yet gets an empty header.
    return section >= 0 && section < captions_.size() ? QVariant(captions_[section]) : QVariant();
}

} // namespace ui
