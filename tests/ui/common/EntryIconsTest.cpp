/*
 * Checks the shared icon list in two states: filled with the built-in pictures alone, and with a
 * folder of user icons loaded after them. The list is one object reached through Shared(), so each
 * test first calls FillEntryIcons to bring it to a known state, and the counts below rely on that.
 * User icons begin at a fixed index, whatever the number of built-in ones.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/ui/WidgetTestSupport.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"

namespace {

// One flat colour for each file lets a single pixel tell which file landed at which index.
QImage Picture(QRgb colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(EntryIcons, TheNumberedListHasAPictureForEveryIndexOfThePicker)
{
    uitest::EnsureApplication();
    ui::FillEntryIcons();
    const ui::TIconList& list = ui::TIconList::Shared();
    EXPECT_EQ(list.Count(), 693);
    EXPECT_TRUE(list.Icon(0).isNull());
    // Samples from across the list; 692 is the last valid index of the 693 entries.
    for (int index : {2, 173, 420, 601, 657, 692})
        EXPECT_FALSE(ui::EntryGlyph(index).isEmpty()) << index;
    EXPECT_EQ(ui::EntryGlyph(420), QStringLiteral("🍎")); // the food group's own picture
    // A picture is drawn, at the size asked for.
    const QImage drawn = list.Icon(420).pixmap(24, 24).toImage();
    EXPECT_EQ(drawn.size(), QSize(24, 24));
    bool anyInk = false;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            anyInk = anyInk || qAlpha(drawn.pixel(x, y)) > 0;
    EXPECT_TRUE(anyInk);
}

TEST(EntryIcons, UserIconsFollowFromIndex1001SortedByName)
{
    uitest::EnsureApplication();
    ui::FillEntryIcons();
    QTemporaryDir dir;
    const struct {
        const char* name;
        QRgb colour;
    } files[] = {{"b.ico", qRgb(0, 0, 255)}, {"C.ico", qRgb(255, 0, 0)}, {"a.ico", qRgb(0, 255, 0)}};
    for (const auto& f : files)
        ASSERT_TRUE(Picture(f.colour).save(dir.filePath(QLatin1String(f.name)), "ICO"));
    EXPECT_TRUE(ui::LoadUserIcons(dir.path()).isEmpty());
    const ui::TIconList& list = ui::TIconList::Shared();
    // The three files take 1001 to 1003, so the count is 1001 + 3, and the unused indexes below
    // 1001 are counted too.
    ASSERT_EQ(list.Count(), 1004);
    EXPECT_TRUE(list.Icon(1000).isNull());
    auto colourOf = [&list](int index) { return list.Icon(index).pixmap(32, 32).toImage().pixel(16, 16); };
    EXPECT_EQ(colourOf(1001), qRgb(255, 0, 0)); // C.ico: capitals sort first
    EXPECT_EQ(colourOf(1002), qRgb(0, 255, 0)); // a.ico
    EXPECT_EQ(colourOf(1003), qRgb(0, 0, 255)); // b.ico

    // The first file that cannot be read ends the loading; those before it stay.
    ui::FillEntryIcons();
    QFile broken(dir.filePath(QStringLiteral("B.ico")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const QString error = ui::LoadUserIcons(dir.path());
    EXPECT_TRUE(error.startsWith(QStringLiteral("B.ico"))) << error.toStdString();
    // In the sorted order B.ico comes before C.ico, a.ico and b.ico, so no user icon is loaded and
    // the count stays at the base of 1001.
    EXPECT_EQ(ui::TIconList::Shared().Count(), 1001);
}

} // namespace
