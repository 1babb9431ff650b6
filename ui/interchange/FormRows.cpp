#include "ui/interchange/FormRows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <map>
#include <vector>

#include "foundation/core/DateText.h"
#include "model/ADate.h"
#include "ui/common/DialogParts.h"

namespace ui {

QLabel* RightLabel(QWidget* parent, const char* name)
{
    auto* label = Named(new QLabel(parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QComboBox* EditableBox(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = Named(new QComboBox(parent), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return box;
}

void AddGridRow(QGridLayout& grid, QLabel* label, QWidget* control)
{
    const int row = grid.rowCount();
    if (label != nullptr)
        grid.addWidget(label, row, 0);
    grid.addWidget(control, row, 1);
}

namespace {

bool TakesTab(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) != 0;
}

// The controls of a layout item that the Tab key may reach, in order.
void GatherTabControls(QLayoutItem* item, std::vector<QWidget*>& out)
{
    if (QWidget* w = item->widget()) {
        if (TakesTab(w)) {
            out.push_back(w);
            return;
        }
        for (QWidget* child : w->findChildren<QWidget*>())
            if (TakesTab(child) && child->focusProxy() == nullptr && !TakesTab(child->parentWidget()))
                out.push_back(child);
        return;
    }
    if (QLayout* layout = item->layout())
        for (int i = 0; i < layout->count(); ++i)
            GatherTabControls(layout->itemAt(i), out);
}

} // namespace

void OrderTabs(QGridLayout& grid, std::initializer_list<QWidget*> after)
{
    // Items by their column, then their row.
    std::map<std::pair<int, int>, QLayoutItem*> items;
    for (int i = 0; i < grid.count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid.getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        items.emplace(std::make_pair(column, row), grid.itemAt(i));
    }
    std::vector<QWidget*> order;
    for (const auto& [place, item] : items)
        GatherTabControls(item, order);
    order.insert(order.end(), after.begin(), after.end());
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QString TodayInFormat(const QString& format)
{
    const double today = vemar::ADate::ToDateTime(vemar::ADate::Today());
    return QString::fromStdU16String(FormatDateWith(today, format.toStdU16String()));
}

} // namespace ui
