#include <QFile>
#include <QIcon>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <random>

#include "../QtApp.h"
#include "TreeFixture.h"
#include "foundation/SettingsStorage.h"
#include "foundation/core/Clock.h"
#include "platform/rowtree/ImageList.h"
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
    int PageWidth() const override { return pageWidth; }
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

    std::vector<const Op*> Ops(const std::string& kind) const
    {
        std::vector<const Op*> found;
        for (const Op& op : ops)
            if (op.kind == kind)
                found.push_back(&op);
        return found;
    }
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
    int pageWidth = 2000;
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

// A column narrower than "…" prints nothing of its caption or of its cells: an ellipsis would
// stand over the next column.
TEST_F(TreePrinterTest, AColumnNarrowerThanTheEllipsisPrintsNothing)
{
    ASSERT_EQ(canvas.TextWidth(QString(QChar(0x2026))), 10);
    for (const int width : {1, 5, 9}) {
        SCOPED_TRACE(width);
        canvas.ops.clear();
        Settings::TColumn column;
        column.Caption = QStringLiteral("Family member");
        column.Width = width;
        int y = 20;
        printer.PrintHeaderRow(y, {column});
        VTColumn cell;
        cell.Text = QStringLiteral("Family member");
        printer.PrintCellContent(cell, QRect(100, 0, width, 30), false, false);
        printer.PrintCellContent(cell, QRect(100, 0, width, 30), false, true); // right-aligned
        for (const auto* op : canvas.Ops("text"))
            EXPECT_TRUE(op->text.isEmpty()) << op->text.toStdString() << " printed";
    }
}

// How columns share a page: what they hold whole where it fits; else every column's cells, else its
// caption (a date's or a figure's cells and caption), else a date's or figure's cells and the names'
// indentation; beyond that the columns that cannot be whole are cut alike.
TEST(ShareColumnWidths, APageIsSharedByWhatTheColumnsHold)
{
    struct Case {
        const char* label;
        std::vector<TColumnNeed> columns; // content, caption, whole, fixed
        int width;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"room for all: the rest follows the cells", {{100, 50}, {40, 80, true}, {0, 60}}, 400, {214, 126, 60}},
        {"cells whole, captions cut alike", {{100, 50}, {40, 120}, {30, 100}}, 250, {100, 75, 75}},
        {"captions whole, cells cut alike", {{300, 40}, {200, 50}, {90, 60, true}, {0, 70}}, 400, {120, 120, 90, 70}},
        {"the names keep their indentation", {{300, 40, false, 100}, {300, 40}}, 300, {200, 100}},
        {"a date's cells before the captions", {{200, 0, true}, {150, 120}, {100, 110}}, 300, {200, 50, 50}},
        {"not even the dates fit", {{300, 0, true}, {100, 0, true}}, 200, {150, 50}},
        {"no room at all", {{10, 5}}, 0, {0}},
        {"no columns", {}, 500, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShareColumnWidths(c.columns, c.width), c.widths) << c.label;
}

// The rule over many pages and lists (a seeded source): the widths fill the page, each column has
// what the first arrangement the page holds promises it, and no column has more than the level
// the cut ones are cut to, beyond what it keeps anyway.
TEST(ShareColumnWidths, EveryPageIsFilledAndTheCutColumnsAreCutAlike)
{
    std::mt19937 random(20261217);
    const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 3000; ++round) {
        std::vector<TColumnNeed> columns(static_cast<size_t>(draw(1, 12)));
        for (TColumnNeed& c : columns) {
            c.Content = draw(0, 6) == 0 ? 0 : draw(1, 3000);
            c.Caption = draw(0, 1500);
            c.Whole = draw(0, 3) == 0;
        }
        columns[0].Whole = false;
        columns[0].Fixed = draw(0, columns[0].Content / 2);
        const int width = draw(0, 20000);
        const std::vector<int> widths = ShareColumnWidths(columns, width);
        SCOPED_TRACE(testing::Message() << "round " << round << ", page " << width);
        ASSERT_EQ(widths.size(), columns.size());
        long long sum = 0, contents = 0, wanted = 0, withCaptions = 0, withCells = 0;
        std::vector<int> want(columns.size()), floor(columns.size()), offset(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            const TColumnNeed& c = columns[i];
            EXPECT_GE(widths[i], 0);
            sum += widths[i];
            want[i] = std::max(c.Content, c.Caption);
            offset[i] = c.Fixed;
            contents += c.Content;
            wanted += want[i];
            withCaptions += c.Whole ? want[i] : std::max(c.Fixed, c.Caption);
            withCells += c.Whole ? c.Content : c.Fixed;
        }
        EXPECT_EQ(sum, width);
        for (size_t i = 0; i < columns.size(); ++i) {
            const TColumnNeed& c = columns[i];
            if (wanted <= width)
                floor[i] = want[i];
            else if (contents <= width)
                floor[i] = c.Content;
            else if (withCaptions <= width)
                floor[i] = c.Whole ? want[i] : std::max(c.Fixed, c.Caption);
            else if (withCells <= width)
                floor[i] = c.Whole ? c.Content : c.Fixed;
            EXPECT_GE(widths[i], floor[i]) << "column " << i;
        }
        if (withCells > width)
            continue; // shared in proportion
        // Nobody has more beyond its fixed part than a column that is cut, but for a pixel.
        for (size_t i = 0; i < columns.size(); ++i) {
            if (widths[i] >= want[i])
                continue;
            for (size_t j = 0; j < columns.size(); ++j)
                if (widths[j] > floor[j]) {
                    EXPECT_LE(widths[j] - offset[j], std::max(widths[i] - offset[i], floor[i] - offset[i]) + 1)
                        << "column " << j << " beside the cut column " << i;
                }
        }
    }
}

// What a cell is measured to take is what it prints whole in: its pictures and its text with no
// ellipsis; a pixel less cuts it. A unit of 20: rows 30 high, pictures 30 wide.
TEST_F(TreePrinterTest, ACellPrintsWholeInTheWidthItIsMeasuredAt)
{
    class Pictures : public IImageList {
    public:
        QSize ImageSize() const override { return {16, 16}; }
        QIcon Image(int) const override { return {}; }
    } pictures;
    struct Case {
        const char* label;
        QString text;
        int pictureCount;
        bool rightAligned;
    };
    const Case cases[] = {
        {"a name", QStringLiteral("Groceries"), 0, false},
        {"a figure", QStringLiteral("-1,234.56"), 0, true},
        {"a category with its picture", QStringLiteral("Groceries"), 1, false},
        {"two tags", QStringLiteral("Shared"), 2, false},
        {"pictures alone", QString(), 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VTColumn cell;
        cell.Text = c.text;
        if (c.pictureCount > 0) {
            cell.Images = &pictures;
            for (int i = 0; i < c.pictureCount; ++i)
                cell.ImageIndexes.push_back(i + 1);
        }
        const int width = printer.CellWidth(cell);
        const auto print = [&](int w) {
            canvas.ops.clear();
            printer.PrintCellContent(cell, QRect(100, 0, w, 30), false, c.rightAligned);
            // Whole, and in the list's size (a figure too wide prints smaller).
            const auto texts = canvas.Texts(c.text);
            const bool textWhole =
                c.text.isEmpty() || (texts.size() == 1 && texts[0]->rect.width() == canvas.TextWidth(c.text));
            return textWhole && canvas.Ops("image").size() == static_cast<size_t>(c.pictureCount);
        };
        EXPECT_TRUE(print(width)) << width;
        EXPECT_FALSE(print(width - 1)) << width - 1;
    }
}

// The demo's printout as a list prints it: on a page too narrow for every column whole, dates,
// figures and captions print whole while the list's other texts are cut alike and end in "...";
// an empty column keeps its caption. On screen the date column was narrow: the page is shared by
// what the columns hold, not as the screen shares it.
TEST(TreePrinterColumns, DatesFiguresAndCaptionsPrintWholeAndTheRestIsCutAlike)
{
    App();
    QTemporaryDir dir;
    Settings::CreateSettings(dir.filePath(QStringLiteral("test.ini")));
    TRowTreeView view;
    std::vector<Settings::TColumn> columns;
    const struct {
        int type;
        const char* caption;
        int width;
        bool right;
    } shown[] = {{0, "Name", 300, false},       {2, "Date", 60, false},   {3, "Amount", 60, true},
                 {4, "Category", 120, false},   {5, "Family member", 60, false}, {6, "Payee", 150, false},
                 {7, "Project", 150, false}};
    for (const auto& c : shown) {
        Settings::TColumn column;
        column.ColumnType = c.type;
        column.Order = static_cast<int>(columns.size());
        column.Visible = true;
        column.Width = c.width;
        column.RightAligned = c.right;
        column.Caption = QString::fromLatin1(c.caption);
        columns.push_back(column);
    }
    view.LoadColumns(columns);
    view.SetDateColumns({2});
    TRowTree& tree = view.Tree();
    const struct {
        const char* name;
        const char* date;
        const char* amount;
        const char* category;
        const char* family;
        const char* payee;
    } rows[] = {{"Weekly shop at the market hall", "15 Dec 2026", "-136.14", "Groceries", "Ann", "Green Basket Market"},
                {"Salary", "1 Dec 2026", "4,200.00", "Salary", "", "Northwind Studio"},
                {"Dinner out", "20 Dec 2026", "-68.13", "Restaurants and cafes", "Bob", ""}};
    tree.BeginRefill();
    uint64_t key = 0;
    for (const auto& r : rows) {
        VTRow& row = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, ++key}).Row;
        const char* const cells[] = {r.name, r.date, r.amount, r.category, r.family, r.payee, ""};
        for (int i = 0; i < 7; ++i)
            tree.SetCellText(row, shown[i].type, QString::fromUtf8(cells[i]));
    }
    tree.EndRefill(nullptr);

    RecordingCanvas canvas;
    canvas.pageWidth = 900; // 860 beside the margins: 86 letters
    TTreePrinter printer(canvas, TTreePrinter::UnitOf(canvas), QStringLiteral("Hollowmere 0.1"));
    int y = printer.Unit();
    view.PrintList(printer, canvas.PageWidth(), y);
    const QString dots(QChar(0x2026));
    for (const auto& c : shown)
        EXPECT_EQ(canvas.Texts(QString::fromLatin1(c.caption)).size(), 1u) << c.caption << " whole";
    for (const auto& r : rows) {
        for (const char* whole : {r.date, r.amount, r.family})
            EXPECT_EQ(canvas.Texts(QString::fromUtf8(whole)).size(), QString::fromUtf8(whole).isEmpty() ? 0u : 1u) << whole;
    }
    // The long name, category and payee are cut and end in "...".
    int cut = 0;
    for (const auto& op : canvas.ops) {
        if (op.kind == "text" && op.text.endsWith(dots)) {
            ++cut;
            EXPECT_FALSE(op.text.front().isDigit() || op.text.front() == u'-') << op.text.toStdString();
        }
    }
    EXPECT_GE(cut, 3);
    Settings::FreeSettings();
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
