// The month grid's layout and its printout on a recording canvas.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

#include "CalendarFixture.h"
#include "platform/rowtree/PrintCanvas.h"
#include "ui/planning/CalendarGrid.h"
#include "ui/planning/CalendarMonth.h"
#include "ui/planning/CalendarPainting.h"

namespace uitest {
namespace {

using vemar::ADate;

TEST(CalendarLayoutTest, RowsAndColumnsFillTheRoomExactly)
{
    struct Case {
        const char* what;
        int client, rows, minCell;
        std::vector<int> heights;
    };
    const Case cases[] = {
        {"six weeks share 400 pixels", 422, 7, 40, {22, 67, 66, 67, 67, 66, 67}},
        {"the minimum wins", 222, 4, 80, {22, 80, 80, 80}},
        {"one week", 122, 2, 40, {22, 100}},
        {"no week: nothing to lay out", 422, 1, 40, {}},
        {"no rows at all", 422, 0, 40, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::GridRowHeights(c.client, c.rows, c.minCell), c.heights);
    }
    const std::vector<int> widths = ui::GridColumnWidths(703, 7);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), 703);
    EXPECT_EQ(widths, (std::vector<int>{100, 101, 100, 101, 100, 101, 100}));
    EXPECT_TRUE(ui::GridColumnWidths(703, 0).empty());
}

// Records what the printout draws; text is 10 units wide per letter and 20 high at 8 points.
class RecordingCanvas : public platform::IPrintCanvas {
public:
    struct Op {
        int page;
        std::string kind;
        QRect rect;
        QString text;
        QColor colour;
    };
    int PageWidth() const override { return 1440; }
    int PageHeight() const override { return 1000; }
    int PageNumber() const override { return page; }
    void NewPage() override { ++page; }
    QString Title() const override { return QStringLiteral("Title"); }
    int FontSize() const override { return size; }
    void SetFontSize(int points) override { size = points; }
    int TextWidth(const QString& text) const override { return static_cast<int>(text.size()) * 10 * size / 8; }
    int TextHeight(const QString&) const override { return 20 * size / 8; }
    void DrawText(int x, int y, const QString& text, const QColor& colour, const QRect*) override
    {
        ops.push_back({page, "text", QRect(x, y, TextWidth(text), TextHeight(text)), text, colour});
    }
    void FillRect(const QRect& rect, const QColor& colour) override { ops.push_back({page, "fill", rect, {}, colour}); }
    void FrameRect(const QRect& rect, const QColor& colour) override { ops.push_back({page, "frame", rect, {}, colour}); }
    void DrawLine(int x1, int y1, int x2, int y2, const QColor& colour, bool) override
    {
        ops.push_back({page, "line", QRect(QPoint(x1, y1), QPoint(x2, y2)), {}, colour});
    }
    void DrawImage(const QRect& target, const platform::IImageList&, int index, bool dimmed, const QColor&) override
    {
        ops.push_back({page, dimmed ? "dimmed image" : "image", target, QString::number(index), {}});
    }
    void DrawPicture(const QRect& target, const QImage&) override { ops.push_back({page, "picture", target, {}, {}}); }
    const Op* Text(const QString& text) const
    {
        for (const Op& op : ops)
            if (op.kind == "text" && op.text == text)
                return &op;
        return nullptr;
    }

    int page = 1;
    int size = 8;
    std::vector<Op> ops;
};

class CalendarPrintTest : public CalendarFixture {
protected:
    void Print()
    {
        int y = 20;
        footers = 0;
        const ui::TCalendarPaintContext context{month, format, QFont(), nullptr};
        ui::PrintCalendar(canvas, context, y, 20, [this] { ++footers; });
    }

    ui::TCalendarMonth month;
    ui::TAmountFormatter format = [](double v) { return QString::number(v, 'f', 2); };
    RecordingCanvas canvas;
    int footers = 0;
};

TEST_F(CalendarPrintTest, AGridWithoutWeeksPrintsNothing)
{
    // Never built: no cells, one grid row.
    Print();
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_EQ(footers, 0);
}

TEST_F(CalendarPrintTest, AMonthPrintsItsDaysWithTheirItems)
{
    month.Localize();
    month.SetViewOptions(true, false, true, true, 80);
    month.Update(*db, {}, March(1), March(31), kUsd, {});
    Print();
    // Five weeks fit one page: (1000 - 50 - 30) / 5 = 184 units each.
    EXPECT_EQ(canvas.page, 1);
    EXPECT_EQ(footers, 0);
    const auto* shoes = canvas.Text(QStringLiteral("Shoes"));
    ASSERT_NE(shoes, nullptr);
    EXPECT_EQ(shoes->colour, QColor(0, 0, 0));
    const auto* rent = canvas.Text(QStringLiteral("Rent"));
    ASSERT_NE(rent, nullptr);
    EXPECT_EQ(rent->colour, QColor(0x80, 0x80, 0x80)); // projected: grey
    ASSERT_NE(canvas.Text(QStringLiteral("-400.00")), nullptr);
    ASSERT_NE(canvas.Text(QStringLiteral("$182.50")), nullptr);
    // Days before the period show their number only.
    const auto* feb26 = canvas.Text(QStringLiteral("26"));
    ASSERT_NE(feb26, nullptr);
    EXPECT_EQ(feb26->colour, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(canvas.Text(QStringLiteral("$660.00"))->rect.top() > feb26->rect.top() + 100, true);
}

TEST_F(CalendarPrintTest, LongGridsGoOnNewPagesWithTheWeekdayRowAgain)
{
    month.Localize();
    month.SetViewOptions(true, false, true, true, 80);
    month.Update(*db, {}, ADate::Encode(2024, 0, 1), ADate::Encode(2024, 11, 31), kUsd, {});
    Print();
    // 53 weeks of at least 5 units (100) each: about nine on a page.
    EXPECT_GT(canvas.page, 5);
    EXPECT_EQ(footers, canvas.page - 1);
    int captions = 0;
    for (const auto& op : canvas.ops)
        captions += op.kind == "text" && op.text == month.Text(0) ? 1 : 0;
    EXPECT_EQ(captions, canvas.page);
    for (const auto& op : canvas.ops)
        EXPECT_LE(op.rect.bottom(), canvas.PageHeight()) << op.text.toStdString();
}

// A large grid font in narrow columns: the weekday captions are set smaller and stay in their column.
TEST_F(CalendarPrintTest, WeekdayCaptionsStayInANarrowColumn)
{
    month.Localize();
    QFont font;
    font.setPointSize(22);
    const ui::TCalendarPaintContext context{month, format, font, nullptr};
    for (int column = 0; column < 7; ++column) {
        QImage image(240, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const QRect cell(80, 0, 80, 30); // room for the longest name at a smaller size
        ui::PaintCalendarCell(painter, context, column, 0, cell);
        painter.end();
        // A caption cut by its column leaves ink at the column's inner edges (the grid lines are grey).
        for (const int x : {cell.left() + 1, cell.right() - 1})
            for (int y = 2; y < image.height() - 2; ++y)
                ASSERT_GT(image.pixelColor(x, y).lightness(), 100) << "column " << column << " ink at " << x;
    }
}

TEST_F(CalendarPrintTest, CellsPaintWithoutAGridInTheWay)
{
    month.Localize();
    month.SetViewOptions(false, true, true, true, 80);
    month.SetGroupOptions(true, false, false, false);
    month.Update(*db, {}, March(1), March(31), kUsd, {});
    QImage image(140, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const ui::TCalendarPaintContext context{month, format, QFont(), nullptr};
    // Every cell of the grid, the header and one past the end included.
    for (int row = 0; row <= month.RowCount(); ++row)
        for (int column = 0; column < 7; ++column)
            ui::PaintCalendarCell(painter, context, column, row, QRect(0, 0, 140, 120));
    painter.end();
    // The last cell painted was Sunday 31 March: in the period, so its day strip is coloured.
    EXPECT_NE(image.pixelColor(70, 5), QColor(Qt::white));
}

} // namespace
} // namespace uitest
