/*
 * Filters the keys typed into the two controls before the Qt base classes see them. An arrow press
 * is accepted and dropped, and its release posts the move to the form as a message, so the form
 * reacts after the control has finished with the event. Other keys run a callback if one is set
 * for them (OnSpace, OnType), move the focus, or go on to the base class.
 */
#include "ui/splits/GridEditors.h"

#include <QAction>
#include <QKeyEvent>

#include "platform/PostedMessage.h"
#include "ui/common/FieldFocus.h"

namespace ui {

namespace {

bool IsArrow(int key) { return key == Qt::Key_Up || key == Qt::Key_Down; }

// The key code the form's line navigation speaks: 38 Up, 40 Down.
intptr_t ArrowCode(int key) { return key == Qt::Key_Up ? 38 : 40; }

} // namespace

TMyEdit::TMyEdit(QObject* form, QWidget* parent) : QLineEdit(parent), form_(form)
{
    setFrame(false);
    setFocusPolicy(Qt::StrongFocus);
    SelectAllOnFocus(this);
}

QAction* TMyEdit::AddButton(const QIcon& icon, const QString& name)
{
    button_ = addAction(icon, QLineEdit::TrailingPosition);
    button_->setObjectName(name);
    return button_;
}

void TMyEdit::keyPressEvent(QKeyEvent* event)
{
    // Accepting the press keeps Qt from passing it on to the parent widget.
    if (IsArrow(event->key())) {
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        // Shift turns the direction round, so Shift+Enter goes back one control.
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (event->key() == Qt::Key_Space && OnSpace) {
        event->accept();
        OnSpace();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TMyEdit::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    // A held key also sends releases marked as auto-repeat; skipping them gives one line move per
    // key press.
    if (IsArrow(event->key()) && !event->isAutoRepeat())
        platform::PostMessage(form_, kGridArrowKey, ArrowCode(event->key()), ArrowCode(event->key()));
}

TMyBitBtn::TMyBitBtn(QObject* form, QWidget* parent) : QToolButton(parent), form_(form)
{
    setFocusPolicy(Qt::StrongFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setAutoFillBackground(true);
    setIconSize(QSize(20, 20));
}

void TMyBitBtn::keyPressEvent(QKeyEvent* event)
{
    if (IsArrow(event->key())) {
        event->accept();
        return;
    }
    const QString text = event->text();
    // The letter "a" passes these tests and goes to OnType; Space fails isSpace and Enter fails
    // isPrint, so both reach QToolButton.
    if (OnType && !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        event->accept();
        OnType(*event);
        return;
    }
    QToolButton::keyPressEvent(event);
}

void TMyBitBtn::keyReleaseEvent(QKeyEvent* event)
{
    if (IsArrow(event->key())) {
        event->accept();
        if (!event->isAutoRepeat())
            platform::PostMessage(form_, kGridArrowKey, ArrowCode(event->key()), ArrowCode(event->key()));
        return;
    }
    QToolButton::keyReleaseEvent(event);
}

} // namespace ui
