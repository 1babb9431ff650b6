/*
 * Paints a label's text shortened to the present width, working the cut out anew at each paint and
 * leaving the stored text whole.
 */
#include "platform/ElidedLabel.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "platform/PathText.h"

namespace platform {

TElidedLabel::TElidedLabel(Cut cut, QWidget* parent) : QLabel(parent), cut_(cut)
{
    // Ignored makes the layout disregard the width hint, so a long text cannot widen the window;
    // the vertical policy stays.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

QString TElidedLabel::ShownText() const
{
    // The margin counts on both sides; a width of 6 with margin 4 would give -2 and becomes 0.
    const int width = std::max(0, contentsRect().width() - 2 * margin());
    if (cut_ == Cut::Path)
        return ElidedPath(fontMetrics(), text(), width);
    return fontMetrics().elidedText(text(), cut_ == Cut::End ? Qt::ElideRight : Qt::ElideMiddle, width);
}

QSize TElidedLabel::minimumSizeHint() const
{
    // A few letters and the ellipsis; the rest of the room is what the layout gives.
    return {fontMetrics().horizontalAdvance(QStringLiteral("M…M")), QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

} // namespace platform
