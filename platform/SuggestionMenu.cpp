#include "platform/SuggestionMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/MenuCaption.h"

namespace platform {

namespace {

// Keys that the menu keeps: moving through it, choosing, closing it.
bool MenuKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// Keys that close the menu and go on to the field: every key that edits the text or moves in it
// (what types, Backspace and Delete, Home, End and the side arrows, with Shift to select, and the
// Ctrl keys: select all, undo, cut, paste...), and Tab and Shift+Tab, which then take the focus on
// from the field as if the menu had not been open. A modifier pressed alone is no such key: Shift
// held for a capital letter leaves the menu open.
bool FieldKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return false;
    default:
        break;
    }
    if (event.modifiers() & Qt::ControlModifier)
        return true;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// The release of a press that closed the menu: the system may hand it to nobody, or to the menu's
// window that is gone from the screen (the press went to the menu, which held the mouse), so it is
// taken on its way to either window and sent to the widget that got the press, as a grabbed mouse
// would. Deletes itself after that one release, or when the widget goes.
class TReleaseForwarder : public QObject {
public:
    TReleaseForwarder(QWidget* target, Qt::MouseButton button, QWindow* menuWindow)
        : target_(target), button_(button), menuWindow_(menuWindow)
    {
        connect(target, &QObject::destroyed, this, &QObject::deleteLater);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !watched->isWindowType())
            return false;
        auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() != button_)
            return false;
        qApp->removeEventFilter(this);
        deleteLater();
        // A release in another window (a menu or dialog the press opened) is that window's own.
        if (!target_ || (watched != static_cast<QObject*>(target_->window()->windowHandle()) &&
                         (!menuWindow_ || watched != static_cast<QObject*>(menuWindow_.data()))))
            return false;
        const QPointF global = release->globalPosition();
        QMouseEvent forwarded(QEvent::MouseButtonRelease, target_->mapFromGlobal(global), global, release->button(),
                              release->buttons(), release->modifiers(), release->pointingDevice());
        QCoreApplication::sendEvent(target_, &forwarded);
        return true;
    }

private:
    QPointer<QWidget> target_;
    Qt::MouseButton button_;
    QPointer<QWindow> menuWindow_;
};

} // namespace

QPoint SuggestionMenuPlace(const QRect& field, const QRect& keepFree, const QSize& menu, const QRect& screen)
{
    const int below = std::max(field.bottom(), keepFree.isEmpty() ? field.bottom() : keepFree.bottom()) + 1;
    const int above = field.top() - menu.height();
    const int roomBelow = screen.bottom() + 1 - below;
    const int roomAbove = field.top() - screen.top();
    if (menu.height() <= roomBelow || (menu.height() > roomAbove && roomBelow >= roomAbove))
        return {field.left(), below};
    return {field.left(), std::max(above, screen.top())};
}

void TSuggestionMenu::PopupUnder(const QWidget& field, const QRect& keepFree)
{
    if (!field.hasFocus())
        return;
    const QRect global(field.mapToGlobal(QPoint(0, 0)), field.size());
    const QScreen* screen = field.screen();
    if (screen == nullptr) {
        popup(global.bottomLeft() + QPoint(0, 1));
        return;
    }
    popup(SuggestionMenuPlace(global, keepFree, sizeHint(), screen->availableGeometry()));
}

QAction* TSuggestionMenu::AddSuggestion(const QIcon& icon, const QString& text, bool disabled)
{
    if (disabled && text == QLatin1String("-"))
        return addSeparator();
    QAction* action = addAction(icon, MenuCaption(*this, text));
    action->setEnabled(!disabled);
    return action;
}

void TSuggestionMenu::keyPressEvent(QKeyEvent* event)
{
    if (!field_ || MenuKey(event->key()) || !FieldKey(*event)) {
        QMenu::keyPressEvent(event);
        return;
    }
    QKeyEvent typed(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                    static_cast<ushort>(event->count()));
    // The key goes where the focus is (a menu takes none of its own): the field, unless the focus
    // went on before the menu opened. It is never pulled back into the field.
    QWidget* focused = QApplication::focusWidget();
    const bool elsewhere = focused != nullptr && focused != field_ && !isAncestorOf(focused) &&
                           focused->window() == field_->window();
    QPointer<QWidget> target = elsewhere ? focused : field_.data();
    hide();
    if (target) {
        if (!elsewhere)
            target->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(target, &typed);
    }
    event->accept();
}

void TSuggestionMenu::mousePressEvent(QMouseEvent* event)
{
    if (!field_ || rect().contains(event->position().toPoint())) {
        QMenu::mousePressEvent(event);
        return;
    }
    // Outside the menu: close it, then hand the press to the widget under the pointer as if the
    // menu had not been there, and its release after it.
    const QPointF global = event->globalPosition();
    event->accept();
    hide();
    QWidget* target = QApplication::widgetAt(global.toPoint());
    if (target == nullptr || target == this || !target->isEnabled() || target->window() != field_->window())
        return;
    // The focus goes where a click gives it: to the first widget up from the target that takes it by
    // a click (QApplication does so only for presses that come from the system).
    for (QWidget* w = target; w != nullptr; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            break;
        }
        if (w->isWindow())
            break;
    }
    new TReleaseForwarder(target, event->button(), windowHandle());
    QMouseEvent press(QEvent::MouseButtonPress, target->mapFromGlobal(global), global, event->button(),
                      event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(target, &press);
}

} // namespace platform
