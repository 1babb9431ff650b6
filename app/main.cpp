#include <QApplication>
#include <QLabel>

#include "foundation/Version.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hollowmere"));
    QApplication::setApplicationVersion(QStringLiteral(HOLLOWMERE_VERSION_TEXT));
    QLabel window(QStringLiteral("Hollowmere %1").arg(QStringLiteral(HOLLOWMERE_VERSION_TEXT)));
    window.setMinimumSize(480, 240);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return app.exec();
}
