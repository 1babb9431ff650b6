/*
 * Supplies window flags, a button row and a white panel for dialogs; the widgets made here are
 * children of the dialog or parent passed in, which deletes them.
 */
#include "ui/common/DialogParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include "ui/common/FormGround.h"

namespace ui {

void MakeFixedDialog(QDialog& dialog)
{
    // This replaces the whole set of flags, and Qt hides a visible window when they change, so
    // call it before the dialog is shown.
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
    // The row has no parent yet; the caller adds it to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QWidget* WhitePanel(QWidget* parent, const char* objectName)
{
    auto* panel = Named(new QWidget(parent), objectName);
    // Without this a plain child widget would not paint the palette's white.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    return panel;
}

} // namespace ui
