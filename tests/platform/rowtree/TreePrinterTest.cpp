#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "../QtApp.h"
#include "TreeFixture.h"
#include "foundation/SettingsStorage.h"
#include "foundation/core/Clock.h"
#include "platform/rowtree/PrintCanvas.h"
#include "platform/rowtree/RowTreeView.h"
#include "platform/rowtree/TreePrinter.h"

namespace {

using namespace platformtest;

// A page of 2000 x 1000 pixels; a character is 10 pixels wide and a line 20 high at 8 points.
class RecordingCanvas : public IPrintCanvas {
public:
    struct Op {
        int page;
        std::string kind;
        QRect rect;
        QString text;
        QColor colour;
    };
    int PageWidth() const override { return 2000; }
    int PageHeight() const override { return 1000; }
    int PageNumber() const override { return page; }
    void NewPage() override { ++page; }
    QString Title() const override { return QStringLiteral("Title"); }
    int FontSize() const override { return size; }
    void SetFontSize(int points) override { size = points; }
    int TextWidth(const QString& text) const override { return static_cast<int>(text.size()) * 10 * size / 8; }
    int TextHeight(const QString&) const override { return 20 * size / 8; }
    void DrawText(int x, int y, const QString& text, const QColor& colour, const QRect* clip) override
    {
        ops.push_back({page, "text", QRect(x, y, TextWidth(text), TextHeight(text)), text, colour});
        if (clip)
            ops.back().rect = ops.back().rect.intersected(*clip);
    }
    void FillRect(const QRect& rect, const QColor& colour) override { ops.push_back({page, "fill", rect, {}, colour}); }
    void FrameRect(const QRect& rect, const QColor& colour) override { ops.push_back({page, "frame", rect, {}, colour}); }
    void DrawLine(int x1, int y1, int x2, int y2, const QColor& colour, bool dotted) override
    {
        ops.push_back({page, dotted ? "dots" : "line", QRect(QPoint(x1, y1), QPoint(x2, y2)), {}, colour});
    }
    void DrawImage(const QRect& target, const IImageList&, int index, bool, const QColor&) override
    {
        ops.push_back({page, "image", target, QString::number(index), {}});
    }
    void DrawPicture(const QRect& target, const QImage&) override { ops.push_back({page, "picture", target, {}, {}}); }

    std::vector<const Op*> Texts(const QString& text) const
    {
        std::vector<const Op*> found;
        for (const Op& op : ops)
            if (op.kind == "text" && op.text == text)
                found.push_back(&op);
        return found;
    }

    int page = 1;
    int size = 8;
    std::vector<Op> ops;
};

std::vector<Settings::TColumn> PrintedColumns()
{
    std::vector<Settings::TColumn> columns;
    for (const char* caption : {"Name", "Amount"}) {
        Settings::TColumn c;
        c.Caption = QString::fromLatin1(caption);
        c.Width = 600;
        c.RightAligned = columns.size() == 1;
        columns.push_back(c);
    }
    return columns;
}

class TreePrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.SetColumns(ListColumns(), 0);
        clock.SetLocal({2024, 3, 7, 14, 5, 9, 0});
    }
    void PrintAll(int& y, const std::function<bool(const TRowNode&)>& open = [](const TRowNode&) { return true; })
    {
        printer.PrintHeaderRow(y, columns);
        printer.PrintTreeRows(tree.Root(), 0, y, columns, open);
        printer.PrintPageFooter();
    }

    Clock::FixedClock clock;
    Clock::ScopedClock pinned{clock};
    TRowTree tree;
    RecordingCanvas canvas;
    TTreePrinter printer{canvas, TTreePrinter::UnitOf(canvas), QStringLiteral("Hollowmere 0.1")};
    std::vector<Settings::TColumn> columns = PrintedColumns();
};

TEST_F(TreePrinterTest, AFlatListBreaksIntoPagesWithTheHeaderRepeated)
{
    ASSERT_EQ(printer.Unit(), 20);
    tree.BeginRefill();
    for (uint64_t key = 1; key <= 300; ++key)
        tree.SetCellText(tree.FindOrAddRow(tree.Root(), {rkEntry, 0, key}).Row, 0, QStringLiteral("Row %1").arg(key));
    tree.EndRefill(nullptr);
    int y = 20;
    PrintAll(y);

    // Header at 20 .. 50, then rows of 30 while y + 50 fits 1000: 31 rows a page.
    EXPECT_EQ(canvas.page, 10);
    const auto headers = canvas.Texts(QStringLiteral("Name"));
    ASSERT_EQ(headers.size(), 10u);
    for (int page = 1; page <= 10; ++page) {
        EXPECT_EQ(headers[static_cast<size_t>(page - 1)]->page, page);
        EXPECT_EQ(headers[static_cast<size_t>(page - 1)]->rect.top(), 25); // u + u / 4
        const auto footer = canvas.Texts(QStringLiteral("- %1 -").arg(page));
        ASSERT_EQ(footer.size(), 1u);
        EXPECT_EQ(footer[0]->page, page);
        EXPECT_EQ(footer[0]->rect.top(), 980);
    }
    EXPECT_EQ(canvas.Texts(QStringLiteral("Row 31"))[0]->page, 1);
    EXPECT_EQ(canvas.Texts(QStringLiteral("Row 32"))[0]->page, 2);
    EXPECT_EQ(canvas.Texts(QStringLiteral("Row 300"))[0]->page, 10);
    EXPECT_EQ(canvas.Texts(QStringLiteral("Hollowmere 0.1")).size(), 10u);
    int stamps = 0;
    for (const auto& op : canvas.ops) {
        if (op.kind == "text" && op.text.endsWith(QStringLiteral(" 14:05:09"))) {
            ++stamps;
            EXPECT_EQ(op.rect.right() + 1, 2000 - 20); // ends u before the page's edge
        }
    }
    EXPECT_EQ(stamps, 10) << "the date and time stand right on every footer";
    for (const auto& op : canvas.ops) {
        if (op.kind == "fill" && op.colour == QColor(Qt::white) && op.rect.height() == 30) {
            EXPECT_LE(op.rect.bottom() + 1, 1000 - 20) << "rows end above the footer";
        }
    }
}

TEST_F(TreePrinterTest, GroupsNeverStandAloneAtTheBottomAndTotalsHaveNoBox)
{
    tree.BeginRefill();
    for (uint64_t key = 1; key <= 30; ++key)
        tree.FindOrAddRow(tree.Root(), {rkEntry, 0, key});
    TRowNode& expenses = tree.FindOrAddRow(tree.Root(), {rkGroup, gcExpenses, 2});
    tree.SetCellText(expenses.Row, 0, QStringLiteral("Expenses"));
    tree.FindOrAddRow(expenses, {rkEntry, 0, 100});
    TRowNode& total = tree.FindOrAddRow(tree.Root(), {rkGroup, gcTotal, 5});
    tree.SetCellText(total.Row, 0, QStringLiteral("Total"));
    tree.EndRefill(nullptr);
    int y = 20;
    PrintAll(y);

    // After 30 rows y is 950: 950 + 120 passes the page, so the group moves on, after its blank band.
    const auto group = canvas.Texts(QStringLiteral("Expenses"));
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0]->page, 2);
    EXPECT_EQ(canvas.Texts(QStringLiteral("Name"))[1]->page, 2);
    EXPECT_EQ(group[0]->rect.top(), 50 + 30 + 2); // header, blank band, u / 8
    for (const auto& op : canvas.ops) {
        if (op.kind == "fill" && op.colour == QColor(0xFE, 0xE4, 0xE4)) {
            EXPECT_EQ(op.rect.top(), 80);
        }
        if (op.kind == "fill" || op.kind == "dots") {
            EXPECT_FALSE(op.page == 2 && op.rect.top() >= 140 && op.rect.top() < 200) << "the Total row has no box";
        }
    }
    EXPECT_EQ(canvas.Texts(QStringLiteral("Total"))[0]->rect.top(), 140 + 30 + 2); // its own blank band
}

TEST_F(TreePrinterTest, CollapsedRowsPrintAPlusAndNoChildren)
{
    tree.BeginRefill();
    TRowNode& open = tree.FindOrAddRow(tree.Root(), {rkSubGroup, gcCategory, 1});
    tree.SetCellText(tree.FindOrAddRow(open, {rkEntry, 0, 10}).Row, 0, QStringLiteral("inside open"));
    TRowNode& shut = tree.FindOrAddRow(tree.Root(), {rkSubGroup, gcCategory, 2});
    tree.SetCellText(tree.FindOrAddRow(shut, {rkEntry, 0, 20}).Row, 0, QStringLiteral("inside shut"));
    tree.EndRefill(nullptr);
    int y = 20;
    PrintAll(y, [&shut](const TRowNode& node) { return &node != &shut; });

    EXPECT_EQ(canvas.Texts(QStringLiteral("inside open")).size(), 1u);
    EXPECT_TRUE(canvas.Texts(QStringLiteral("inside shut")).empty());
    EXPECT_EQ(canvas.Texts(QStringLiteral("inside open"))[0]->rect.left(), 20 + 20 + 2 * 2); // indented by u
    int horizontal = 0;
    int vertical = 0;
    for (const auto& op : canvas.ops) {
        if (op.kind != "line" || op.colour != QColor(Qt::black))
            continue;
        if (op.rect.height() == 1)
            ++horizontal;
        else
            ++vertical;
    }
    EXPECT_EQ(horizontal, 2); // a minus and a plus
    EXPECT_EQ(vertical, 1);
}

TEST_F(TreePrinterTest, RowDetailsContinueOnTheNextPageWithoutHeader)
{
    std::vector<Settings::TColumn> many;
    std::vector<Settings::TColumn> screen;
    for (int type = 0; type < 40; ++type) {
        Settings::TColumn c;
        c.ColumnType = type;
        c.Visible = true;
        c.Width = 50;
        c.Caption = QStringLiteral("Field %1").arg(type);
        many.push_back(c);
    }
    tree.SetColumns(many, 0);
    tree.BeginRefill();
    VTRow& row = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, 1}).Row;
    for (int type = 0; type < 40; ++type)
        tree.SetCellText(row, type, QStringLiteral("v%1").arg(type));
    tree.EndRefill(nullptr);
    int y = 20;
    printer.PrintRowDetails(row, y, many);

    // Lines of 30 from 20 while they end by 980: 32 on the first page.
    EXPECT_EQ(canvas.page, 2);
    EXPECT_EQ(canvas.Texts(QStringLiteral("Field 31:"))[0]->page, 1);
    EXPECT_EQ(canvas.Texts(QStringLiteral("Field 32:"))[0]->page, 2);
    EXPECT_EQ(canvas.Texts(QStringLiteral("Field 32:"))[0]->rect.top(), 20 + 2 * 20 / 8);
    EXPECT_EQ(canvas.Texts(QStringLiteral("- 1 -")).size(), 1u);
}

TEST_F(TreePrinterTest, PrintedProgressMarksOneHundredPercent)
{
    VTColumn cell;
    cell.CellKind = TCellKind::Progress;
    cell.Value = 1.5;
    printer.PrintCellContent(cell, QRect(0, 0, 330, 30), false, false);
    // e = 6: the bar is 6 .. 324, 318 wide; 100 % falls at 318 / 1.5 = 212.
    bool green = false;
    bool blue = false;
    bool mark = false;
    for (const auto& op : canvas.ops) {
        green |= op.kind == "fill" && op.rect == QRect(6, 6, 318, 18) && op.colour.green() > op.colour.red() + 40;
        blue |= op.kind == "fill" && op.rect.left() == 6 + 212 && op.colour.blue() > op.colour.red() + 40;
        mark |= op.kind == "fill" && op.rect.left() == 6 + 212 - 1 && op.colour == QColor(Qt::white);
    }
    EXPECT_TRUE(green);
    EXPECT_TRUE(blue);
    EXPECT_TRUE(mark);
    EXPECT_EQ(canvas.Texts(QStringLiteral("150%")).size(), 1u);
}

TEST_F(TreePrinterTest, AFigureWiderThanItsColumnIsPrintedSmallerNotCutAtItsStart)
{
    // A cell 200 wide from x 100: with m = u / 8 = 2 the text is cut to 102 .. 298 and a right-aligned
    // one ends at 296, so 194 pixels hold it; a character is 10 pixels wide at 8 points, 5 at 4.
    struct Case {
        QString text;
        int size;    // printed in
        int left;    // where it starts
        bool right;  // ends at 296
        QString printed = QString(); // when not the whole text
    };
    const Case cases[] = {
        {QStringLiteral("-1,234.56"), 8, 296 - 90, true},
        {QString(19, u'9'), 8, 296 - 190, true},                         // 190: fits
        {QString(20, u'9'), 7, 296 - 175, true},                         // 200 at 8, 175 at 7
        {QStringLiteral("$1,250.00 \u279D 1,000.00 EUR"), 6, 296 - 180, true}, // 24 characters
        // 250 even at 5: its start shows, and what is cut ends in an ellipsis (31 characters, 193)
        {QString(40, u'9'), 5, 102, false, QString(30, u'9') + QChar(0x2026)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        canvas.ops.clear();
        VTColumn cell;
        cell.Text = c.text;
        printer.PrintCellContent(cell, QRect(100, 0, 200, 30), false, true);
        const auto texts = canvas.Texts(c.printed.isEmpty() ? c.text : c.printed);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->rect.left(), c.left);
        if (c.right) {
            EXPECT_EQ(texts[0]->rect.right() + 1, 296);
            EXPECT_EQ(texts[0]->rect.width(), c.text.size() * 10 * c.size / 8);
        }
        EXPECT_EQ(canvas.size, 8) << "the size returns for the next cell";
    }
    // Left-aligned text keeps its size and is cut at its right, where it ends in an ellipsis.
    canvas.ops.clear();
    VTColumn name;
    name.Text = QString(40, u'n');
    printer.PrintCellContent(name, QRect(100, 0, 200, 30), false, false);
    const QString printed = QString(18, u'n') + QChar(0x2026);
    ASSERT_EQ(canvas.Texts(printed).size(), 1u);
    EXPECT_EQ(canvas.Texts(printed)[0]->rect, QRect(104, 2, 190, 20));
}

// A caption or a name wider than its column is printed as far as it fits and ends in an ellipsis,
// on either side; what fits is printed whole. A unit of 20: captions keep 5 on either side, a
// cell's text starts 4 in and stops 2 short of the cell's end; a character is 10 wide.
TEST_F(TreePrinterTest, WhatIsCutEndsInAnEllipsis)
{
    struct Case {
        QString text;
        int width;
        bool rightAligned;
        QString caption; // as printed in the header row
        QString name;    // as printed in a row's cell
    };
    const QString dots(QChar(0x2026));
    const Case cases[] = {
        {QStringLiteral("Family member"), 100, false, QStringLiteral("Family m") + dots, QStringLiteral("Family m") + dots},
        {QStringLiteral("Family member"), 140, false, QStringLiteral("Family member"), QStringLiteral("Family member")},
        {QStringLiteral("Amount to pay"), 100, true, QStringLiteral("Amount t") + dots, QString()},
        {QStringLiteral("Renew home insurance"), 180, false, QStringLiteral("Renew home insur") + dots,
         QStringLiteral("Renew home insur") + dots},
        // Where the cut falls inside a character of two units, the character goes whole.
        {QStringLiteral("Family \U0001F600member"), 100, false, QStringLiteral("Family ") + dots,
         QStringLiteral("Family ") + dots},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        canvas.ops.clear();
        Settings::TColumn column;
        column.Caption = c.text;
        column.Width = c.width;
        column.RightAligned = c.rightAligned;
        int y = 20;
        printer.PrintHeaderRow(y, {column});
        const auto captions = canvas.Texts(c.caption);
        ASSERT_EQ(captions.size(), 1u);
        EXPECT_LE(canvas.TextWidth(c.caption), c.width - 10);
        if (c.rightAligned) {
            EXPECT_EQ(captions[0]->rect.right() + 1, 20 + c.width - 5);
        }
        if (c.name.isEmpty())
            continue;
        canvas.ops.clear();
        VTColumn cell;
        cell.Text = c.text;
        printer.PrintCellContent(cell, QRect(100, 0, c.width, 30), false, false);
        EXPECT_EQ(canvas.Texts(c.name).size(), 1u);
    }
}

TEST(TreePrinterPdf, AListOfSomeHundredRowsPrintsToPdf)
{
    App();
    QTemporaryDir dir;
    Settings::CreateSettings(dir.filePath(QStringLiteral("test.ini")));
    TRowTreeView view;
    view.LoadColumns(ListColumns());
    FakeCategories categories;
    categories.Add(100, 3, QStringLiteral("Food"));
    categories.Add(102, 2, QStringLiteral("Salary"));
    std::vector<Tx> list;
    for (uint64_t id = 1; id <= 400; ++id)
        list.push_back({id, static_cast<int32_t>(19000 + id % 30), id % 3 ? 100u : 102u, id % 3 ? -1.25 * id : 40.0 * id,
                        id % 17 == 0, QStringLiteral("Transaction number %1").arg(id)});
    FillList(view.Tree(), categories, list, Grouping::IncomeExpenses, 1);
    view.expandAll();

    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    int pagesPrinted = 0;
    {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setDocName(QStringLiteral("Transactions"));
        TPainterPrintCanvas canvas(pdf, QStringLiteral("DejaVu Sans"));
        ASSERT_TRUE(canvas.IsActive());
        TTreePrinter printer(canvas, TTreePrinter::UnitOf(canvas), TTreePrinter::ProgramFooterText());
        int y = printer.Unit();
        view.PrintList(printer, canvas.PageWidth(), y);
        printer.PrintPageFooter();
        EXPECT_GT(canvas.PageNumber(), 3);
        pagesPrinted = canvas.PageNumber();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    const auto pages = QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
    EXPECT_EQ(pages, pagesPrinted);
    // To look at it: HOLLOWMERE_KEEP_PDF=/tmp/list.pdf, then pdftoppm -png -r 60 /tmp/list.pdf /tmp/page.
    if (const char* keep = std::getenv("HOLLOWMERE_KEEP_PDF")) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(path, QString::fromLocal8Bit(keep));
    }
    Settings::FreeSettings();
}

} // namespace
