// Texts of the user's own cut to the room they may take: a name in a menu at a third of the screen,
// a file's path by its folders first, its name whole as long as it fits on its own.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <gtest/gtest.h>
#include <random>

#include "QtApp.h"
#include "platform/CaptionText.h"
#include "platform/MenuCaption.h"
#include "platform/PathText.h"

namespace {

using platformtest::App;

const QChar kEllipsis(0x2026);

// A name wider than the screen ends in "…" at a third of the screen's width: the widest it may be,
// not narrower and not the screen's whole width. A name that fits is shown as typed.
TEST(MenuCaption, ANameIsCutAtAThirdOfTheScreen)
{
    App();
    QMenu menu;
    const int third = QGuiApplication::primaryScreen()->availableGeometry().width() / 3;
    const QFontMetrics metrics = menu.fontMetrics();
    QString name;
    while (metrics.horizontalAdvance(name) < third * 4) name += QStringLiteral("Groceries & household ");
    const QString shown = platform::PaintedCaption(platform::MenuCaption(menu, name));
    EXPECT_TRUE(shown.endsWith(kEllipsis)) << shown.toStdString();
    EXPECT_TRUE(name.startsWith(shown.chopped(1)));
    EXPECT_LE(metrics.horizontalAdvance(shown), third);
    EXPECT_GT(metrics.horizontalAdvance(shown), third - metrics.horizontalAdvance(QStringLiteral("WW") + kEllipsis));
    EXPECT_EQ(platform::PaintedCaption(platform::MenuCaption(menu, QStringLiteral("Rent & bills"))),
              QStringLiteral("Rent & bills"));
}

// Over many paths and widths: a path that fits is whole; else, while its name fits beside an
// ellipsis, the name stays whole after the path's start and the folders lose their middle; a name
// too wide on its own keeps its start and its extension after "…/". Never wider than the room.
TEST(PathText, AFilesNameStaysWholeWhileItFitsOnItsOwn)
{
    App();
    const QFontMetrics metrics = QMenu().fontMetrics();
    std::mt19937 random(4817);
    const auto words = [&random](int count) {
        static const char* const kWords[] = {"household", "budget", "papers", "of", "the", "year", "statements",
                                             "family", "a", "rather", "long", "file", "name"};
        QString text;
        for (int i = 0; i < count; ++i) {
            if (i > 0) text += u' ';
            text += QLatin1String(kWords[std::uniform_int_distribution<int>(0, std::size(kWords) - 1)(random)]);
        }
        return text;
    };
    const int ellipsisWidth = metrics.horizontalAdvance(kEllipsis);
    for (int i = 0; i < 400; ++i) {
        QString path = QStringLiteral("/home/anna");
        for (int folders = std::uniform_int_distribution<int>(0, 6)(random); folders > 0; --folders)
            path += u'/' + words(std::uniform_int_distribution<int>(1, 6)(random));
        const QString name = words(std::uniform_int_distribution<int>(1, 12)(random)) + QStringLiteral(".xqd");
        path += u'/' + name;
        const int width = std::uniform_int_distribution<int>(60, 900)(random);
        const QString shown = platform::ElidedPath(metrics, path, width);
        const std::string trace = shown.toStdString() + " in " + std::to_string(width);
        EXPECT_LE(metrics.horizontalAdvance(shown), width) << trace;
        if (metrics.horizontalAdvance(path) <= width) {
            EXPECT_EQ(shown, path);
        } else if (metrics.horizontalAdvance(name) + ellipsisWidth <= width) {
            EXPECT_TRUE(shown.endsWith(u'/' + name) || shown == kEllipsis + name) << trace;
            EXPECT_TRUE(shown.contains(kEllipsis)) << trace;
            EXPECT_TRUE(shown.startsWith(u'/') || shown.startsWith(kEllipsis)) << trace;
        } else {
            EXPECT_TRUE(shown.startsWith(kEllipsis + QStringLiteral("/") + name.left(1))) << trace;
            EXPECT_TRUE(shown.endsWith(QStringLiteral(".xqd")) || width < 120) << trace;
        }
    }
    // The name of a file in no folder is cut in its middle alone.
    const QString bare = QStringLiteral("household budget with a rather long file name for testing the menu.xqd");
    const QString shown = platform::ElidedPath(metrics, bare, metrics.horizontalAdvance(bare) / 2);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("household")) && shown.endsWith(QStringLiteral(".xqd")) &&
                shown.contains(kEllipsis))
        << shown.toStdString();
}

} // namespace
