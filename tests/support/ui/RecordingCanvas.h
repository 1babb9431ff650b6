#pragma once
// A print canvas that records what a printout draws, for tests that paginate without a printer. The
// page is the size given; text is 10 units wide per letter and 20 high at 8 points.
#include <QImage>
#include <algorithm>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "platform/rowtree/PrintCanvas.h"

namespace uitest {

class RecordingCanvas : public platform::IPrintCanvas {
public:
    struct Op {
        int page;
        std::string kind; // "text", "fill", "frame", "line", "dots", "image", "picture"
        QRect rect;
        QString text;
        QColor colour;
        QImage picture; // of "picture"
    };

    RecordingCanvas(int width, int height) : width_(width), height_(height) {}

    int PageWidth() const override { return width_; }
    int PageHeight() const override { return height_; }
    int PageNumber() const override { return page; }
    void NewPage() override { ++page; }
    QString Title() const override { return QStringLiteral("Title"); }
    int FontSize() const override { return size; }
    void SetFontSize(int points) override { size = points; }
    int TextWidth(const QString& text) const override { return static_cast<int>(text.size()) * 10 * size / 8; }
    int TextHeight(const QString&) const override { return 20 * size / 8; }
    void DrawText(int x, int y, const QString& text, const QColor& colour, const QRect* clip) override
    {
        QRect rect(x, y, TextWidth(text), TextHeight(text));
        if (clip != nullptr)
            rect = rect.intersected(*clip);
        ops.push_back({page, "text", rect, text, colour, {}});
    }
    void FillRect(const QRect& rect, const QColor& colour) override { ops.push_back({page, "fill", rect, {}, colour, {}}); }
    void FrameRect(const QRect& rect, const QColor& colour) override
    {
        ops.push_back({page, "frame", rect, {}, colour, {}});
    }
    void DrawLine(int x1, int y1, int x2, int y2, const QColor& colour, bool dotted) override
    {
        ops.push_back({page, dotted ? "dots" : "line", QRect(QPoint(x1, y1), QPoint(x2, y2)), {}, colour, {}});
    }
    void DrawImage(const QRect& target, const platform::IImageList&, int index, bool, const QColor&) override
    {
        ops.push_back({page, "image", target, QString::number(index), {}, {}});
    }
    void DrawPicture(const QRect& target, const QImage& picture) override
    {
        ops.push_back({page, "picture", target, {}, {}, picture});
    }

    std::vector<const Op*> Ops(const std::string& kind) const
    {
        std::vector<const Op*> found;
        for (const Op& op : ops)
            if (op.kind == kind)
                found.push_back(&op);
        return found;
    }

    int page = 1;
    int size = 8;
    std::vector<Op> ops;

private:
    int width_;
    int height_;
};

// A canvas on a printer (a PDF file) that also keeps the texts it writes, for tests of what a
// printout holds in the printer's own fonts and page.
class PrinterRecordingCanvas : public platform::TPainterPrintCanvas {
public:
    using platform::TPainterPrintCanvas::TPainterPrintCanvas;
    void DrawText(int x, int y, const QString& text, const QColor& colour, const QRect* clip) override
    {
        texts.push_back(text);
        platform::TPainterPrintCanvas::DrawText(x, y, text, colour, clip);
    }
    bool Printed(const QString& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }

    std::vector<QString> texts;
};

} // namespace uitest
