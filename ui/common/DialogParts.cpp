#include "ui/common/DialogParts.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <algorithm>
#include <vector>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include "ui/common/FormGround.h"

namespace ui {

void MakeFixedDialog(QDialog& dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplyFormFontName(dialog);
}

QHBoxLayout* OkCancelRow(QDialog& dialog, QPushButton*& ok, QPushButton*& cancel, const char* okName,
                         const char* cancelName)
{
    ok = Named(new QPushButton(&dialog), okName);
    cancel = Named(new QPushButton(&dialog), cancelName);
    ok->setDefault(true);
    ok->setIcon(dialog.style()->standardIcon(QStyle::SP_DialogOkButton));
    cancel->setIcon(dialog.style()->standardIcon(QStyle::SP_DialogCancelButton));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QWidget* WhitePanel(QWidget* parent, const char* objectName)
{
    auto* panel = Named(new QWidget(parent), objectName);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    return panel;
}

void TabInGridOrder(const QGridLayout& grid, std::initializer_list<QWidget*> after)
{
    std::vector<QWidget*> order;
    const auto take = [&order](QWidget* widget) {
        if (widget == nullptr || std::find(order.begin(), order.end(), widget) != order.end())
            return;
        if (widget->focusPolicy() & Qt::TabFocus) {
            order.push_back(widget);
            return;
        }
        for (QWidget* child : widget->findChildren<QWidget*>())
            if ((child->focusPolicy() & Qt::TabFocus) && std::find(order.begin(), order.end(), child) == order.end())
                order.push_back(child);
    };
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int column = 0; column < grid.columnCount(); ++column)
            if (QLayoutItem* item = grid.itemAtPosition(row, column))
                take(item->widget());
    for (QWidget* widget : after)
        take(widget);
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    if (!order.empty())
        order.front()->setFocus();
}

} // namespace ui
