#include "ui/interchange/TextWidths.h"

namespace ui {

TTextWidths::TTextWidths(const QFont& font) : metrics_(font), advances_(0x10000, -1) {}

int TTextWidths::Advance(char16_t c)
{
    int& advance = advances_[c];
    if (advance < 0)
        advance = metrics_.horizontalAdvance(QChar(c));
    return advance;
}

int TTextWidths::Width(const char16_t* text, qsizetype length)
{
    int width = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i];
        // Surrogates and combining marks do not add up character by character.
        if ((c >= 0xD800 && c < 0xE000) || (c >= 0x0300 && c < 0x0370) || (c >= 0x0590 && c < 0x1100))
            return metrics_.horizontalAdvance(QString(reinterpret_cast<const QChar*>(text), length));
        width += Advance(c);
    }
    return width;
}

int TTextWidths::Width(const QString& text)
{
    return Width(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

} // namespace ui
