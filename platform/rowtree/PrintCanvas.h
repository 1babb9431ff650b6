#pragma once
// IPrintCanvas: what the printing of lists draws on, in device pixels of the page. TPainterPrintCanvas
// draws on a QPrinter (PDF or a real printer); tests paginate on a recording canvas of their own.
// The font is the list's, black; only its size changes. User interface thread only.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;
class QPrinter;

namespace platform {

class IImageList;

class IPrintCanvas {
public:
    virtual ~IPrintCanvas() = default;
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // 1 on the first page.
    virtual int PageNumber() const = 0;
    virtual void NewPage() = 0;
    // The print job's title.
    virtual QString Title() const = 0;

    virtual int FontSize() const = 0;
    virtual void SetFontSize(int points) = 0;
    // Bold and struck-out text from now on; canvases that cannot show them ignore it.
    virtual void SetFontStyle(bool /*bold*/, bool /*strikeOut*/) {}
    virtual int TextWidth(const QString& text) const = 0;
    virtual int TextHeight(const QString& text) const = 0;
    // The text with its top left corner at (x, y), cut at clip when one is given.
    virtual void DrawText(int x, int y, const QString& text, const QColor& colour, const QRect* clip = nullptr) = 0;
    virtual void FillRect(const QRect& rect, const QColor& colour) = 0;
    // A one-pixel outline just inside rect.
    virtual void FrameRect(const QRect& rect, const QColor& colour) = 0;
    // From (x1, y1) to (x2, y2), the end point excluded.
    virtual void DrawLine(int x1, int y1, int x2, int y2, const QColor& colour, bool dotted = false) = 0;
    // A picture of the list stretched into target, on background; blended when dimmed.
    virtual void DrawImage(const QRect& target, const IImageList& images, int index, bool dimmed,
                           const QColor& background) = 0;
    // A picture (a chart drawn beforehand) stretched into target.
    virtual void DrawPicture(const QRect& target, const QImage& picture) = 0;
};

// Draws on a printer that is ready to print (its output file, page size and title set). The painter
// starts the document when constructed and ends it when destroyed; the font is family at 8 points.
class TPainterPrintCanvas : public IPrintCanvas {
public:
    TPainterPrintCanvas(QPrinter& printer, const QString& family);
    ~TPainterPrintCanvas() override;
    // False when the printer could not be started (no file, no device).
    bool IsActive() const;

    int PageWidth() const override;
    int PageHeight() const override;
    int PageNumber() const override { return page_; }
    void NewPage() override;
    QString Title() const override;
    int FontSize() const override { return font_.pointSize(); }
    void SetFontSize(int points) override;
    void SetFontStyle(bool bold, bool strikeOut) override;
    int TextWidth(const QString& text) const override;
    int TextHeight(const QString& text) const override;
    void DrawText(int x, int y, const QString& text, const QColor& colour, const QRect* clip) override;
    void FillRect(const QRect& rect, const QColor& colour) override;
    void FrameRect(const QRect& rect, const QColor& colour) override;
    void DrawLine(int x1, int y1, int x2, int y2, const QColor& colour, bool dotted) override;
    void DrawImage(const QRect& target, const IImageList& images, int index, bool dimmed,
                   const QColor& background) override;
    void DrawPicture(const QRect& target, const QImage& picture) override;

private:
    QPrinter& printer_;
    QPainter* painter_;
    QFont font_;
    int page_ = 1;
};

} // namespace platform
