#pragma once
// The one QApplication of the platform tests, made on first use (widget tests run offscreen).
#include <QApplication>

namespace platformtest {

inline QApplication& App()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

} // namespace platformtest
