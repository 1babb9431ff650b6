#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionComboBox>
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

// A closed account box that cannot show its name whole ends it in "..." inside its field (after the
// picture, when it has one), as a shorter text that ends so would paint; a name that fits shows
// whole. Every account box of the program is one of these.
TEST(AccountComboBox, ANameLongerThanTheBoxEndsInAnEllipsis)
{
    uitest::EnsureApplication();
    QPixmap picture(16, 16);
    picture.fill(Qt::darkGreen);
    const struct Case {
        QString name;
        bool withPicture;
        bool cut;
    } cases[] = {
        {QStringLiteral("Wallet"), false, false},
        {QStringLiteral("Wallet"), true, false},
        {QStringLiteral("Northbank joint household everyday spending account A12"), false, true},
        {QStringLiteral("Northbank joint household everyday spending account A12"), true, true},
        {QString(5000, u'W'), false, true},
    };
    for (const Case& c : cases) {
        ui::TAccountComboBox box;
        box.resize(220, box.sizeHint().height());
        if (c.withPicture)
            box.addItem(QIcon(picture), c.name);
        else
            box.addItem(c.name);
        const QString shown = box.ShownText();
        const std::string label = shown.toStdString() + (c.withPicture ? " with its picture" : "");
        EXPECT_EQ(shown != c.name, c.cut) << label;
        if (c.cut) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << label;
            EXPECT_TRUE(c.name.startsWith(shown.chopped(1))) << label;
        }
        // Its field holds what it shows.
        QStyleOptionComboBox option;
        option.initFrom(&box);
        const int field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width();
        EXPECT_LE(box.fontMetrics().horizontalAdvance(shown) + (c.withPicture ? box.iconSize().width() + 4 : 0), field)
            << label;
        // What it paints is that text, not the name cut at the arrow.
        const QImage painted = box.grab().toImage();
        box.setItemText(0, shown);
        EXPECT_EQ(box.grab().toImage(), painted) << label;
    }
}

} // namespace
