/*
 * Draws text, lines, boxes and pictures on a QPrinter through one QPainter that stays open for the
 * canvas's whole life. The current font is held in font_ and handed to the painter at each change:
 * measuring reads font_ while drawing uses the painter's copy, so both must stay equal. The
 * printer is held by reference and must outlive the canvas.
 */
#include "platform/rowtree/PrintCanvas.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>

#include "platform/rowtree/ImageList.h"

namespace platform {

TPainterPrintCanvas::TPainterPrintCanvas(QPrinter& printer, const QString& family)
    : printer_(printer), painter_(new QPainter)
{
    font_.setFamily(family);
    font_.setPointSize(8);
    // The painter takes a font only once it is active; if begin fails it stays inactive, which
    // IsActive reports.
    if (painter_->begin(&printer_))
        painter_->setFont(font_);
}

TPainterPrintCanvas::~TPainterPrintCanvas()
{
    if (painter_->isActive())
        painter_->end();
    delete painter_;
}

bool TPainterPrintCanvas::IsActive() const { return painter_->isActive(); }

int TPainterPrintCanvas::PageWidth() const { return printer_.width(); }

int TPainterPrintCanvas::PageHeight() const { return printer_.height(); }

void TPainterPrintCanvas::NewPage()
{
    // The page number advances only when the printer did start a new page.
    if (printer_.newPage())
        ++page_;
}

QString TPainterPrintCanvas::Title() const { return printer_.docName(); }

void TPainterPrintCanvas::SetFontSize(int points)
{
    font_.setPointSize(points);
    painter_->setFont(font_);
}

void TPainterPrintCanvas::SetFontStyle(bool bold, bool strikeOut)
{
    font_.setBold(bold);
    font_.setStrikeOut(strikeOut);
    painter_->setFont(font_);
}

int TPainterPrintCanvas::TextWidth(const QString& text) const
{
    // Measured against the printer, not the screen, so the width is in the page's device pixels.
    return QFontMetrics(font_, &printer_).horizontalAdvance(text);
}

int TPainterPrintCanvas::TextHeight(const QString&) const { return QFontMetrics(font_, &printer_).height(); }

void TPainterPrintCanvas::DrawText(int x, int y, const QString& text, const QColor& colour, const QRect* clip)
{
    // Save and restore keep the clip and pen from reaching later drawing.
    painter_->save();
    if (clip != nullptr)
        painter_->setClipRect(*clip);
    painter_->setPen(colour);
    const QFontMetrics metrics(font_, &printer_);
    // drawText places the baseline, so the ascent is added to make y the top of the text.
    painter_->drawText(x, y + metrics.ascent(), text);
    painter_->restore();
}

void TPainterPrintCanvas::FillRect(const QRect& rect, const QColor& colour) { painter_->fillRect(rect, colour); }

void TPainterPrintCanvas::FrameRect(const QRect& rect, const QColor& colour)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // One device pixel is too thin to see at printer resolutions: a quarter point instead.
    const int pen = std::max(1, printer_.resolution() / 288);
    painter_->fillRect(QRect(rect.left(), rect.top(), rect.width(), pen), colour);
    // QRect::bottom() is the last row inside: top 0, height 10 and pen 2 fill rows 8 and 9.
    painter_->fillRect(QRect(rect.left(), rect.bottom() - pen + 1, rect.width(), pen), colour);
    painter_->fillRect(QRect(rect.left(), rect.top(), pen, rect.height()), colour);
    painter_->fillRect(QRect(rect.right() - pen + 1, rect.top(), pen, rect.height()), colour);
}

void TPainterPrintCanvas::DrawLine(int x1, int y1, int x2, int y2, const QColor& colour, bool dotted)
{
    QPen pen(colour);
    pen.setWidth(std::max(1, printer_.resolution() / 288));
    pen.setStyle(dotted ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    painter_->setPen(pen);
    // Leaves out the end point: a line from x 10 to 20 is drawn to 19.
    painter_->drawLine(x1, y1, x2 - (x2 > x1 ? 1 : 0), y2 - (y2 > y1 ? 1 : 0));
}

void TPainterPrintCanvas::DrawImage(const QRect& target, const IImageList& images, int index, bool dimmed,
                                    const QColor& background)
{
    const QIcon icon = images.Image(index);
    if (icon.isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    // Drawn at print size, so that the picture stays sharp.
    const int side = std::min(target.width(), 256);
    // A square sized by the target's width, at most 256 pixels; drawPixmap scales it to the
    // target.
    QPixmap picture(side, side);
    picture.fill(background);
    {
        // The block ends this painter before the pixmap is drawn.
        QPainter p(&picture);
        icon.paint(&p, picture.rect());
        if (dimmed) {
            // Blends blue at 110 of 255, about 43 %, over what is already painted.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(picture.rect(), QColor(0x33, 0x99, 0xFF, 110));
        }
    }
    painter_->drawPixmap(target, picture);
}

void TPainterPrintCanvas::DrawPicture(const QRect& target, const QImage& picture)
{
    if (picture.isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    painter_->save();
    painter_->setRenderHint(QPainter::SmoothPixmapTransform);
    painter_->drawImage(target, picture);
    painter_->restore();
}

} // namespace platform
