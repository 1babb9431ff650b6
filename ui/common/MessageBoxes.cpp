/*
 * Shows the forms' modal boxes, or passes their text to a handler when one is installed. One
 * static slot holds the current handler; each TMessageResponder puts its own there and gives the
 * former one back when it dies, so responders must be destroyed in reverse order of creation.
 */
#include "ui/common/MessageBoxes.h"

#include <QMessageBox>

#include "ui/common/FormGround.h"

namespace ui {

namespace {
TMessageResponder::Handler& CurrentHandler()
{
    static TMessageResponder::Handler handler;
    return handler;
}
} // namespace

TMessageResponder::TMessageResponder(Handler handler) : previous_(std::move(CurrentHandler()))
{
    CurrentHandler() = std::move(handler);
}

TMessageResponder::~TMessageResponder() { CurrentHandler() = std::move(previous_); }

void ShowMessage(QWidget* parent, TMessageKind kind, const QString& text)
{
    if (CurrentHandler()) {
        CurrentHandler()(kind, text);
        return;
    }
    QMessageBox::Icon icon = kind == TMessageKind::Warning ? QMessageBox::Warning
                             : kind == TMessageKind::Error ? QMessageBox::Critical
                                                           : QMessageBox::Information;
    QMessageBox box(icon, QStringLiteral("Hollowmere"), text, QMessageBox::Ok, parent);
    box.exec();
}

bool AskYesNo(QWidget* parent, const QString& text)
{
    if (CurrentHandler())
        return CurrentHandler()(TMessageKind::Question, text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Hollowmere"), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::No);
    // Escape or closing the window counts as No, so only a deliberate Yes returns true.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace ui
