#pragma once
// A screen of a given size for a widget test: the offscreen platform's screen is 800 x 600, smaller
// than most people's. User interface thread only.
#include <QRect>
#include <QSize>

class QScreen;

namespace uitest {

// Within its scope the primary screen is size large, all of it free to windows; at its end the
// screen has the geometry it had again.
class ScopedScreenSize {
public:
    explicit ScopedScreenSize(QSize size);
    ~ScopedScreenSize();
    ScopedScreenSize(const ScopedScreenSize&) = delete;
    ScopedScreenSize& operator=(const ScopedScreenSize&) = delete;

private:
    QScreen* screen_;
    QRect geometry_;
    QRect available_;
};

} // namespace uitest
