/*
 * Converts between typed text and captions in which "&" marks a letter, and shortens captions by
 * the width of what is painted.
 */
#include "platform/CaptionText.h"

#include <QFontMetrics>

namespace platform {

QString AsTypedCaption(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString doubled = text;
    doubled.replace(u'&', QStringLiteral("&&"));
    return doubled;
}

QString PaintedCaption(const QString& caption)
{
    if (!caption.contains(u'&'))
        return caption;
    QString painted;
    painted.reserve(caption.size());
    // In "A&&B" the inner step moves to the second "&", which is kept, giving "A&B"; in "A&" it
    // reaches the end and leaves "A".
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The character after an "&" stands for itself, be it an "&" too.
        if (caption.at(i) == u'&' && ++i == caption.size())
            break;
        painted += caption.at(i);
    }
    return painted;
}

QString FittedCaption(const QFontMetrics& metrics, const QString& caption, int width)
{
    const QString painted = PaintedCaption(caption);
    const QString cut = metrics.elidedText(painted, Qt::ElideRight, width);
    return cut == painted ? caption : AsTypedCaption(cut);
}

} // namespace platform
