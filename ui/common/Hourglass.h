#pragma once
// The wait cursor for as long as the guard lives (nested guards stack). User interface thread only.
#include <QCursor>
#include <QGuiApplication>

namespace ui {

class THourglass {
public:
    THourglass() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~THourglass() { QGuiApplication::restoreOverrideCursor(); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};

} // namespace ui
