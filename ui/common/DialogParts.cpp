#include "ui/common/DialogParts.h"

#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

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

int WidestDateTextWidth(const QDateEdit& date)
{
    // A week of two-digit days in every month has every weekday and month name in it.
    const QFontMetrics metrics(date.font());
    const int year = QDate::currentDate().year();
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        for (int day = 22; day <= 28; ++day)
            widest = std::max(widest, metrics.horizontalAdvance(
                                          date.locale().toString(QDate(year, month, day), date.displayFormat())));
    return widest;
}

void FitDateField(QDateEdit& date)
{
    // The field around the text as the style draws it: frame, margins and the arrow of the calendar.
    QStyleOptionComboBox option;
    option.initFrom(&date);
    option.editable = true;
    const QSize text(WidestDateTextWidth(date) + 4, date.fontMetrics().height());
    date.setMinimumWidth(date.style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, &date).width());
}

} // namespace ui
