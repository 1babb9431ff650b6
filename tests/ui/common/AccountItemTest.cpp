#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

#include "support/ui/WidgetTestSupport.h"
#include "ui/common/AccountItem.h"

namespace {

QImage Draw(int index, const ui::TAccountRowState& state, const vemar::TAccount& account)
{
    QImage image(300, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QPalette palette;
    palette.setColor(QPalette::Highlight, QColor(0, 0, 200));
    palette.setColor(QPalette::Base, QColor(250, 250, 250));
    ui::DrawAccountItem(painter, palette, index, QRect(0, 0, 300, 30), state, account, nullptr, 24, nullptr);
    return image;
}

TEST(AccountItem, RowsAlternateTheGroupBandAndTheLines)
{
    uitest::EnsureApplication();
    vemar::TAccount plain;
    plain.name = u"Wallet";
    struct Case {
        int index;
        ui::TAccountRowState state;
        QRgb background;
    } cases[] = {
        {0, {}, qRgb(255, 255, 255)},
        {1, {}, qRgb(0xF7, 0xF7, 0xF7)},
        {1, {true, false, false}, qRgb(0, 0, 200)},
        {1, {false, true, false}, qRgb(250, 250, 250)},
    };
    for (const Case& c : cases) {
        const QImage image = Draw(c.index, c.state, plain);
        EXPECT_EQ(image.pixel(290, 25), c.background) << c.index;
    }
    // Every row of a list but the first has a silver line on top; the first does not.
    EXPECT_EQ(Draw(1, {}, plain).pixel(150, 0), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(Draw(0, {}, plain).pixel(150, 0), qRgb(255, 255, 255));

    vemar::TAccount grouped = plain;
    grouped.inGroup = 1;
    grouped.firstInGroup = 1;
    const QImage first = Draw(3, {}, grouped);
    EXPECT_EQ(first.pixel(10, 20), qRgb(0xE0, 0xE0, 0xE0)); // the band
    EXPECT_EQ(first.pixel(30, 20), qRgb(0x90, 0x90, 0x90)); // its line
    EXPECT_EQ(first.pixel(150, 0), qRgb(0x90, 0x90, 0x90)); // the group starts here
    grouped.firstInGroup = 0;
    EXPECT_EQ(Draw(4, {}, grouped).pixel(150, 0), qRgb(0xC0, 0xC0, 0xC0));
}

} // namespace
