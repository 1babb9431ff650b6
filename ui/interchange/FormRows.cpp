/*
 * Small builders for the option grids of dialogs: they make a named label or combo box, place the
 * pair in a grid, and format today's date as an example text.
 */
#include "ui/interchange/FormRows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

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
    // rowCount is 1 even for an empty grid, so the first call fills row 1 and later calls follow
    // below.
    const int row = grid.rowCount();
    if (label != nullptr)
        grid.addWidget(label, row, 0);
    grid.addWidget(control, row, 1);
}

QString TodayInFormat(const QString& format)
{
    const double today = vemar::ADate::ToDateTime(vemar::ADate::Today());
    return QString::fromStdU16String(FormatDateWith(today, format.toStdU16String()));
}

} // namespace ui
