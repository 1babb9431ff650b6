#include "platform/ModalKeys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface_p.h>

namespace platform {

namespace {

// Sees every event the system delivers before Qt handles it (the events queued by the platform and
// those sent at once alike) and hands a key for a blocked window to the window that blocks it.
class TModalKeysHandler : public QWindowSystemEventHandler {
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Key) {
            auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
            QWindow* blocking = nullptr;
            if (key->window != nullptr && QApplication::activePopupWidget() == nullptr &&
                QGuiApplicationPrivate::instance()->isWindowBlocked(key->window, &blocking) && blocking != nullptr)
                key->window = blocking;
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }
};

} // namespace

void KeepKeysForModalDialogs()
{
    // Lives as long as the program; its destructor takes it out of the system's delivery.
    static TModalKeysHandler handler;
    static const bool installed = [] {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&handler);
        return true;
    }();
    (void)installed;
}

} // namespace platform
