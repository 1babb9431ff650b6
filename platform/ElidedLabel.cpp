#include "platform/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace platform {

TElidedLabel::TElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), mode_(mode)
{
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

QString TElidedLabel::ShownText() const
{
    const QRect room = contentsRect();
    return fontMetrics().elidedText(text(), mode_, std::max(0, room.width() - 2 * margin()));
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
