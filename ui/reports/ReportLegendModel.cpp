/*
 * Adapts the report's series to the list view: each read looks the series up in the report itself,
 * so nothing is copied and a changed flag shows once dataChanged tells the view. A check by the
 * user goes through setData, which sets the flag, announces the row and then calls the section.
 */
#include "ui/reports/ReportLegendModel.h"

#include "ui/charts/ReportData.h"

namespace ui {

void TReportLegendModel::SetReport(TReportData* report)
{
    // The reset makes the view drop the indexes and selection it holds for the old rows, which no
    // longer fit once the report changes.
    beginResetModel();
    report_ = report;
    endResetModel();
}

void TReportLegendModel::ChecksChanged()
{
    const int rows = rowCount();
    if (rows > 0)
        Q_EMIT dataChanged(index(0), index(rows - 1), {Qt::CheckStateRole});
}

int TReportLegendModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || report_ == nullptr ? 0 : static_cast<int>(report_->Series().size());
}

QVariant TReportLegendModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TTrendData& s = report_->Series()[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return report_->Name(s);
    if (role == Qt::CheckStateRole)
        return s.shown != 0 ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool TReportLegendModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount())
        return false;
    // Only Checked counts as shown; PartiallyChecked would store 0.
    const bool shown = value.toInt() == Qt::Checked;
    report_->Series()[static_cast<size_t>(index.row())].shown = shown ? 1 : 0;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    if (onCheck_)
        onCheck_(index.row(), shown);
    return true;
}

Qt::ItemFlags TReportLegendModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

} // namespace ui
