#pragma once
// Opening web pages and documents through the desktop (QDesktopServices): the desktop chooses the
// program that shows them; nothing is ever executed by this program. Tests record what would be
// opened with TUrlRecorder instead. User interface thread only.
#include <QUrl>
#include <functional>

namespace platform {

// True when the desktop took the address.
bool OpenUrl(const QUrl& url);

// While one exists, OpenUrl hands every address to it instead of the desktop.
class TUrlRecorder {
public:
    using Handler = std::function<bool(const QUrl&)>;
    explicit TUrlRecorder(Handler handler);
    ~TUrlRecorder();
    TUrlRecorder(const TUrlRecorder&) = delete;
    TUrlRecorder& operator=(const TUrlRecorder&) = delete;

private:
    Handler previous_;
};

} // namespace platform
