#pragma once
// TTextWidths: the width of many texts in one font, for fitting list columns to what they hold.
// Measuring each text through the font's layout costs microseconds, far too much for the columns
// of a hundred thousand rows, so a text is taken as the sum of its characters' advances, each
// measured once. Kerning makes the sum a pixel or two wider than the text drawn, which a column
// fitted to it can spare. Texts with characters outside the basic plane or combining marks are
// measured whole. User interface thread only.
#include <QFontMetrics>
#include <QString>
#include <vector>

namespace ui {

class TTextWidths {
public:
    explicit TTextWidths(const QFont& font);
    int Width(const QString& text);
    int Width(const char16_t* text, qsizetype length);

private:
    int Advance(char16_t c);

    QFontMetrics metrics_;
    std::vector<int> advances_; // by code unit, -1 until measured
};

} // namespace ui
