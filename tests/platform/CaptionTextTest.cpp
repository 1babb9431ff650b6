#include <QFontMetrics>
#include <QImage>
#include <QKeySequence>
#include <QPainter>
#include <gtest/gtest.h>
#include <random>

#include "QtApp.h"
#include "platform/CaptionText.h"

namespace {

using platformtest::App;
using platform::AsTypedCaption;
using platform::FittedCaption;
using platform::PaintedCaption;

// Texts a user may type: an "&" between words, two of them, one at the end, alone, none.
struct CaptionCase {
    const char* typed;
    const char* caption;
};
constexpr CaptionCase kCaptionCases[] = {
    {"Marks & Spencer", "Marks && Spencer"},
    {"R&&D", "R&&&&D"},
    {"Tom&", "Tom&&"},
    {"&", "&&"},
    {"&Co", "&&Co"},
    {"Groceries", "Groceries"},
    {"", ""},
};

TEST(CaptionText, AUserTextShowsAsTypedAndMarksNoLetter)
{
    for (const CaptionCase& c : kCaptionCases) {
        const QString typed = QString::fromUtf8(c.typed);
        const QString caption = AsTypedCaption(typed);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption)) << c.typed;
        EXPECT_EQ(PaintedCaption(caption), typed) << c.typed;
        EXPECT_TRUE(QKeySequence::mnemonic(caption).isEmpty()) << c.typed;
    }
}

// A random text of letters of different widths, spaces and "&"s.
QString RandomCaptionText(std::mt19937& random, int longest)
{
    static const char16_t kLetters[] = u"&&&iWm a";
    std::uniform_int_distribution<int> length(0, longest);
    std::uniform_int_distribution<int> letter(0, 7);
    QString text;
    for (int n = length(random); n > 0; --n) text += QChar(kLetters[letter(random)]);
    return text;
}

QImage DrawnCaption(const QString& text, int flags)
{
    QImage image(240, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter | flags, text);
    return image;
}

// What PaintedCaption says is what Qt draws of a caption, its marks hidden: the same pixels.
TEST(CaptionText, PaintedCaptionIsWhatQtDraws)
{
    App();
    std::mt19937 random(20260312);
    for (int n = 0; n < 400; ++n) {
        const QString caption = RandomCaptionText(random, 10);
        EXPECT_EQ(DrawnCaption(caption, Qt::TextHideMnemonic), DrawnCaption(PaintedCaption(caption), 0))
            << caption.toStdString();
    }
}

TEST(CaptionText, AFittedCaptionIsCutOnWhatItPaints)
{
    App();
    const QFontMetrics metrics(QApplication::font());
    // A caption that fits by what it paints stays whole, its doubled "&"s counting once (a pixel
    // more than its advance takes up what the advance rounded off), and so does a caption of the
    // language file with its access letter.
    for (const QString& caption : {AsTypedCaption(QStringLiteral("Marks & Spencer & Sons")), QStringLiteral("&File")})
        EXPECT_EQ(FittedCaption(metrics, caption, metrics.horizontalAdvance(PaintedCaption(caption)) + 1), caption);

    std::mt19937 random(7);
    for (int n = 0; n < 300; ++n) {
        const QString typed = RandomCaptionText(random, 16);
        const QString caption = AsTypedCaption(typed);
        const int whole = metrics.horizontalAdvance(typed);
        for (int width = 0; width <= whole; width += 3) {
            const QString fitted = FittedCaption(metrics, caption, width);
            const QString painted = PaintedCaption(fitted);
            EXPECT_TRUE(QKeySequence::mnemonic(fitted).isEmpty()) << fitted.toStdString();
            // Cut between two characters as typed: never in the middle of a doubled "&".
            EXPECT_EQ(AsTypedCaption(painted), fitted) << fitted.toStdString();
            // Too narrow even for the "…", nothing is shown.
            if (painted == typed || painted.isEmpty()) continue;
            ASSERT_TRUE(painted.endsWith(QChar(0x2026))) << typed.toStdString() << " / " << painted.toStdString();
            EXPECT_TRUE(typed.startsWith(painted.chopped(1))) << typed.toStdString() << " / " << painted.toStdString();
            EXPECT_LE(metrics.horizontalAdvance(painted), width + 1);
        }
    }
}

} // namespace
