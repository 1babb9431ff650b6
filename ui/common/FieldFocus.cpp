#include "ui/common/FieldFocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace ui {

namespace {

class TSelectAllOnFocus : public QObject {
public:
    explicit TSelectAllOnFocus(QLineEdit* field) : QObject(field), field_(field) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != field_) return false;
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool back = comingBack_ && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason);
            comingBack_ = false;
            if (reason == Qt::MouseFocusReason)
                clicked_ = true; // the press that gave the focus places the cursor: select after it
            else if (!back)
                field_->selectAll();
            break;
        }
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            comingBack_ = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
            clicked_ = false;
            break;
        }
        case QEvent::MouseButtonPress:
            if (clicked_) {
                clicked_ = false;
                if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
                // The field places its cursor first; the whole text is selected after it. Not at the
                // release, which the system may hand elsewhere (a click that closed a menu).
                field_->event(event);
                field_->selectAll();
                return true;
            }
            break;
        default: break;
        }
        return false;
    }

private:
    QLineEdit* field_;
    bool clicked_ = false;     // the focus came by a click whose press is still to come
    bool comingBack_ = false; // the focus left with its window or for a menu
};

} // namespace

void SelectAllOnFocus(QLineEdit* field)
{
    if (field == nullptr) return;
    for (QObject* child : field->children())
        if (dynamic_cast<TSelectAllOnFocus*>(child) != nullptr) return;
    new TSelectAllOnFocus(field);
}

} // namespace ui
