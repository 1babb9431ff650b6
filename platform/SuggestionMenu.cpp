#include "platform/SuggestionMenu.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace platform {

namespace {

// Keys that the menu keeps: choosing, moving through it, closing it.
bool MenuKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

bool TypingKey(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
        return true;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

void TSuggestionMenu::keyPressEvent(QKeyEvent* event)
{
    if (!field_ || MenuKey(event->key()) || !TypingKey(*event)) {
        QMenu::keyPressEvent(event);
        return;
    }
    QKeyEvent typed(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                    static_cast<ushort>(event->count()));
    QPointer<QWidget> field = field_;
    hide();
    if (field) {
        field->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(field, &typed);
    }
    event->accept();
}

} // namespace platform
