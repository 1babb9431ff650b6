#pragma once
// The one QApplication of the platform tests, made on first use (widget tests run offscreen). It is
// never destroyed: a QApplication destroyed among the static destructors at exit outlives the input
// devices it refers to.
#include <QApplication>

namespace platformtest {

inline QApplication& App()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    return *new QApplication(argc, argv);
}

} // namespace platformtest
