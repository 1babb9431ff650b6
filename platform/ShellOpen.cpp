/*
 * Hands an address to the handler in one shared slot, or to the desktop while that slot is empty.
 */
#include "platform/ShellOpen.h"

#include <QDesktopServices>

namespace platform {

namespace {
TUrlRecorder::Handler& Current()
{
    static TUrlRecorder::Handler handler;
    return handler;
}
} // namespace

TUrlRecorder::TUrlRecorder(Handler handler) : previous_(std::move(Current()))
{
    Current() = std::move(handler);
}

TUrlRecorder::~TUrlRecorder()
{
    // Recorders nest, so they must end in the reverse order of their making.
    Current() = std::move(previous_);
}

bool OpenUrl(const QUrl& url)
{
    if (Current())
        return Current()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace platform
