/*
 * Makes Qt believe that the primary screen has another size while the object lives, then reports
 * the earlier geometry again. A primary screen must exist, as the constructor reads from it at
 * once.
 */
#include "support/ui/ScreenSize.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <qpa/qwindowsysteminterface.h>

namespace uitest {

namespace {

void SetScreenGeometry(QScreen* screen, const QRect& geometry, const QRect& available)
{
    QWindowSystemInterface::handleScreenGeometryChange(screen, geometry, available);
    // Delivers the queued change now, before the caller goes on.
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents();
}

} // namespace

ScopedScreenSize::ScopedScreenSize(QSize size)
    : screen_(QGuiApplication::primaryScreen()), geometry_(screen_->geometry()),
      available_(screen_->availableGeometry())
{
    const QRect wanted(geometry_.topLeft(), size);
    SetScreenGeometry(screen_, wanted, wanted);
}

ScopedScreenSize::~ScopedScreenSize() { SetScreenGeometry(screen_, geometry_, available_); }

} // namespace uitest
