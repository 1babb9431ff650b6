#pragma once
// The rows of the Reports section's legend: one per series of the report, in the report's order,
// named after the series and checked while it is shown. Checking a row sets the series' shown flag
// and tells the section (which remembers the state and draws again); the section empties and fills
// the list with every computation. A million rows cost nothing until they are painted. User
// interface thread only.
#include <QAbstractListModel>
#include <functional>

namespace ui {

class TReportData;

class TReportLegendModel : public QAbstractListModel {
public:
    explicit TReportLegendModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // Shows the series of the report (null: none); the report must outlive its rows.
    void SetReport(TReportData* report);
    // Called after a row's check box changed the series' shown flag.
    void OnCheck(std::function<void(int row, bool shown)> f) { onCheck_ = std::move(f); }
    // The rows' check boxes changed by the section: repaint them.
    void ChecksChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TReportData* report_ = nullptr;
    std::function<void(int, bool)> onCheck_;
};

} // namespace ui
