#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QImage>
#include <QStyle>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "../QtApp.h"
#include "TreeFixture.h"
#include "foundation/SettingsStorage.h"
#include "foundation/SharedKeys.h"
#include "platform/rowtree/CellDelegate.h"
#include "platform/rowtree/CellPainting.h"
#include "platform/rowtree/ImageList.h"
#include "platform/rowtree/RowTreeModel.h"
#include "platform/rowtree/RowTreeView.h"

namespace {

using namespace platformtest;

class RowTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        ASSERT_TRUE(dir.isValid());
        Settings::CreateSettings(dir.filePath(QStringLiteral("test.ini")));
        categories.Add(100, 3, QStringLiteral("Food"));
        categories.Add(101, 100, QStringLiteral("Groceries"));
        categories.Add(102, 2, QStringLiteral("Salary"));
        view = std::make_unique<TRowTreeView>();
        tester = std::make_unique<QAbstractItemModelTester>(&view->Model(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
        view->SetLayoutSection(QStringLiteral("List_1"));
        view->LoadColumns(ListColumns());
        view->resize(700, 400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        list = {{1, 10, 101, -30}, {2, 11, 101, -20}, {3, 10, 102, 100}, {4, 12, 100, -50}, {5, 11, 102, 20}};
    }
    void TearDown() override
    {
        tester.reset();
        view.reset();
        Settings::FreeSettings();
    }
    void Refill() { FillList(view->Tree(), categories, list, Grouping::IncomeExpenses, view->Tree().SortColumn(), view->SortAscending()); }
    TRowNode* Find(uint64_t key, const TRowNode* from = nullptr)
    {
        const TRowNode* node = from ? from : &view->Tree().Root();
        for (TRowNode* child : node->Children()) {
            if (child->Row.RowKind == rkEntry && child->Row.Key == key)
                return child;
            if (TRowNode* found = Find(key, child))
                return found;
        }
        return nullptr;
    }

    QTemporaryDir dir;
    FakeCategories categories;
    std::vector<Tx> list;
    std::unique_ptr<TRowTreeView> view;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(RowTreeViewTest, RefillsKeepNodesExpansionSelectionAndFocus)
{
    Refill();
    view->expandAll();
    TRowNode* food = Find(1)->Parent()->Parent();
    view->collapse(view->IndexOf(food));
    TRowNode* three = Find(3);
    TRowNode* five = Find(5);
    view->setCurrentIndex(view->IndexOf(three));
    view->selectionModel()->select(view->IndexOf(five), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QSignalSpy inserted(&view->Model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&view->Model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy layout(&view->Model(), &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(&view->Model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&view->Model(), &QAbstractItemModel::modelReset);
    Refill();
    EXPECT_EQ(inserted.count() + removed.count() + layout.count() + changed.count() + reset.count(), 0)
        << "a refill that changes nothing touches no row";

    // A second refill with changes: one row goes, one comes, one changes and the order moves.
    list.erase(list.begin() + 1);
    list.push_back({6, 9, 102, 7});
    list[0].amount = -35;
    Refill();
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(Find(3), three);
    EXPECT_EQ(Find(5), five);
    EXPECT_EQ(view->FocusedNode(), three);
    std::vector<TRowNode*> selected;
    view->CollectSelectedNodes(selected);
    // In tree order: the list is sorted by name, descending.
    EXPECT_EQ(selected, (std::vector<TRowNode*>{five, three}));
    EXPECT_TRUE(view->isExpanded(view->IndexOf(three->Parent())));
    EXPECT_FALSE(view->isExpanded(view->IndexOf(food)));
    EXPECT_EQ(view->Model().data(view->IndexOf(Find(1), 2)).toString(), QStringLiteral("-35.00"));
    EXPECT_EQ(view->IndexOf(Find(6)).row(), 0); // the new row takes its place: T6 first, descending
}

TEST_F(RowTreeViewTest, SelectedNodesComeInTreeOrderFromAnySelection)
{
    // Rows chosen in several groups, one under a closed group and one chosen as a single cell, a
    // group row among them and a row chosen then taken out again: the selected rows in tree order,
    // of the whole tree or below one node.
    Refill();
    view->expandAll();
    TRowNode* food = Find(1)->Parent()->Parent();
    view->collapse(view->IndexOf(food));
    auto select = [&](const TRowNode* node, QItemSelectionModel::SelectionFlags how) {
        view->selectionModel()->select(view->IndexOf(node), how | QItemSelectionModel::Rows);
    };
    select(Find(5), QItemSelectionModel::Select);
    select(Find(1), QItemSelectionModel::Select);
    select(Find(4), QItemSelectionModel::Select);
    select(Find(2), QItemSelectionModel::Select);
    select(Find(2), QItemSelectionModel::Deselect);
    view->selectionModel()->select(view->IndexOf(Find(3), 2), QItemSelectionModel::Select);
    TRowNode* salary = Find(3)->Parent();
    select(salary, QItemSelectionModel::Select);

    std::vector<const TRowNode*> want;
    std::vector<const TRowNode*> stack{&view->Tree().Root()};
    while (!stack.empty()) {
        const TRowNode* node = stack.back();
        stack.pop_back();
        if (node->Parent() != nullptr && view->selectionModel()->isSelected(view->IndexOf(node)))
            want.push_back(node);
        for (auto child = node->Children().rbegin(); child != node->Children().rend(); ++child)
            stack.push_back(*child);
    }
    std::vector<TRowNode*> selected;
    view->CollectSelectedNodes(selected);
    EXPECT_EQ(std::vector<const TRowNode*>(selected.begin(), selected.end()), want);
    EXPECT_EQ(selected.size(), 4u); // 1, 4, 5 and the salary group; 3 only as a cell of another column
    std::vector<TRowNode*> below;
    view->CollectSelectedNodes(below, food);
    auto under = [&](const TRowNode* node) {
        for (; node != nullptr; node = node->Parent())
            if (node == food)
                return true;
        return false;
    };
    std::vector<const TRowNode*> wantBelow;
    std::copy_if(want.begin(), want.end(), std::back_inserter(wantBelow), under);
    EXPECT_EQ(std::vector<const TRowNode*>(below.begin(), below.end()), wantBelow);
    EXPECT_EQ(below.size(), 2u); // 1 and 4
}

TEST_F(RowTreeViewTest, ChangesInManyPlacesComeAsOneReorder)
{
    // A hundred groups of six rows; every other row goes, comes back, then every row changes, then
    // every other one. Rows that come or go in many places make one reorder; changed rows are
    // only painted again, with no reorder (a view would place all its rows anew).
    TRowTree& tree = view->Tree();
    const auto fill = [&tree, this](uint64_t step, double amount) {
        tree.BeginRefill();
        for (uint64_t key = 1; key <= 600; key += step) {
            TRowNode& group = tree.FindOrAddRow(tree.Root(), {rkGroup, gcById, (key - 1) / 6});
            VTRow& row = tree.FindOrAddRow(group, {rkEntry, 0, key}).Row;
            tree.SetCellNumber(row, 3, amount + static_cast<double>(key));
        }
        view->EndRefill();
    };
    fill(1, 0);
    view->expandAll();
    const QPersistentModelIndex kept(view->IndexOf(Find(3)));
    const QPersistentModelIndex gone(view->IndexOf(Find(2)));
    view->setCurrentIndex(view->IndexOf(Find(3)));

    QSignalSpy removed(&view->Model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&view->Model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy layout(&view->Model(), &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(&view->Model(), &QAbstractItemModel::dataChanged);
    fill(2, 0); // 300 runs of one row go
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_TRUE(kept.isValid());
    EXPECT_EQ(view->NodeOf(kept), Find(3));
    EXPECT_FALSE(gone.isValid());
    EXPECT_EQ(view->FocusedNode(), Find(3));
    // The removed rows are freed once the list without them has been painted.
    EXPECT_TRUE(tree.HasRemoved());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree.HasRemoved(); }));

    layout.clear();
    fill(1, 0); // three rows come into each of the hundred groups
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(view->Model().rowCount(view->IndexOf(Find(3)->Parent())), 6);

    layout.clear();
    changed.clear();
    fill(1, 0.5); // every row changes: a run in each group, painted again where it shows
    EXPECT_EQ(layout.count(), 0);
    EXPECT_EQ(changed.count(), 100);

    layout.clear();
    changed.clear();
    fill(1, 0.5);
    EXPECT_EQ(layout.count() + changed.count(), 0);

    // Every other row of each group as it stands changes: three runs in each group come as one
    // from the first to the last.
    std::set<uint64_t> alternate;
    for (const TRowNode* group : tree.Root().Children())
        for (const TRowNode* row : group->Children())
            if (row->Index() % 2 == 0)
                alternate.insert(row->Row.Key);
    tree.BeginRefill();
    for (uint64_t key = 1; key <= 600; ++key) {
        TRowNode& group = tree.FindOrAddRow(tree.Root(), {rkGroup, gcById, (key - 1) / 6});
        VTRow& row = tree.FindOrAddRow(group, {rkEntry, 0, key}).Row;
        tree.SetCellNumber(row, 3, (alternate.count(key) != 0 ? 0.25 : 0.5) + static_cast<double>(key));
    }
    layout.clear();
    changed.clear();
    view->EndRefill();
    EXPECT_EQ(layout.count() + removed.count() + inserted.count(), 0);
    ASSERT_EQ(changed.count(), 100);
    for (const QList<QVariant>& signal : changed) {
        const QModelIndex top = signal.at(0).value<QModelIndex>();
        const QModelIndex bottom = signal.at(1).value<QModelIndex>();
        EXPECT_EQ(top.parent(), bottom.parent());
        EXPECT_EQ(top.row(), 0);
        EXPECT_EQ(bottom.row(), 4);
    }
    EXPECT_EQ(view->FocusedNode(), Find(3));
}

TEST_F(RowTreeViewTest, HeaderClicksSortStoreTheSortAndKeepTheSelection)
{
    Refill();
    view->expandAll();
    TRowNode* three = Find(3);
    view->selectionModel()->select(view->IndexOf(three), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QPersistentModelIndex held(view->IndexOf(three, 0));

    QHeaderView* header = view->header();
    const int amount = 2; // column of type 3
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(amount) + 10, 5));
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("List_1"), QStringLiteral("SortIndex"), -1), 3);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("List_1"), QStringLiteral("SortOrder"), -1), 0); // kept descending
    EXPECT_EQ(three->Index(), 0); // 100 before 20 descending
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(amount) + 10, 5));
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("List_1"), QStringLiteral("SortOrder"), -1), 1);
    EXPECT_EQ(three->Index(), 1);
    EXPECT_EQ(held.row(), 1);
    std::vector<TRowNode*> selected;
    view->CollectSelectedNodes(selected);
    EXPECT_EQ(selected, std::vector<TRowNode*>{three});
    // Group rows keep their order whatever the sort.
    EXPECT_EQ(view->Tree().Root().Children()[0]->Row.GroupCode, gcIncome);

    // The stored sort comes back with the columns; a stored width beyond reason is held.
    settings.WriteInteger(QStringLiteral("List_1"), QStringLiteral("ColumnWidth_3"), 100000);
    std::vector<Settings::TColumn> columns;
    settings.LoadColumnSettings(QStringLiteral("List_1"), columns, 5);
    view->LoadColumns(columns);
    EXPECT_TRUE(view->SortAscending());
    EXPECT_EQ(view->Tree().Columns()[static_cast<size_t>(view->Tree().SortColumn())].Type, 3);
    EXPECT_EQ(view->header()->sectionSize(view->Tree().ColumnOfType(3)), kMaxColumnWidth);
}

TEST_F(RowTreeViewTest, ResizesAndDragsAreStored)
{
    Refill();
    QHeaderView* header = view->header();
    header->resizeSection(1, 130);
    header->resizeSection(0, 40); // below the first column's minimum
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("List_1"), QStringLiteral("ColumnWidth_2"), 0), 130);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("List_1"), QStringLiteral("ColumnWidth_0"), 0), 150);
    EXPECT_EQ(header->sectionSize(0), 150);

    QSignalSpy moved(view.get(), &TRowTreeView::columnsMoved);
    header->moveSection(3, 0); // the category column to the front
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("List_1"), QStringLiteral("ColumnsOrder_4"), -1), 0);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("List_1"), QStringLiteral("ColumnsOrder_0"), -1), 1);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("List_1"), QStringLiteral("ColumnsOrder_1"), -1), 5); // hidden too
}

TEST_F(RowTreeViewTest, ExpandAndCollapseAllFollowTheFocusedRow)
{
    Refill();
    TRowNode* expenses = view->Tree().Root().Children()[1];
    TRowNode* food = expenses->Children()[0];
    view->setCurrentIndex(view->IndexOf(expenses));
    view->ExpandAllRows();
    EXPECT_TRUE(view->isExpanded(view->IndexOf(food)));
    EXPECT_FALSE(view->isExpanded(view->IndexOf(view->Tree().Root().Children()[0])));

    view->CollapseAllRows(); // the focused group stays open, its sub-groups close
    EXPECT_TRUE(view->isExpanded(view->IndexOf(expenses)));
    EXPECT_FALSE(view->isExpanded(view->IndexOf(food)));

    view->setCurrentIndex(view->IndexOf(Find(4))); // a row without children
    view->ExpandAllRows();
    EXPECT_TRUE(view->isExpanded(view->IndexOf(view->Tree().Root().Children()[0])));
    view->CollapseAllRows();
    EXPECT_FALSE(view->isExpanded(view->IndexOf(expenses)));
}

TEST_F(RowTreeViewTest, CheckBoxesAreToggledAndReported)
{
    // Only a row with a check box can be checked: before any row has one, and beside one that has.
    view->Tree().BeginRefill();
    TRowNode& row = view->Tree().FindOrAddRow(view->Tree().Root(), {rkEntry, 0, 1});
    TRowNode& plain = view->Tree().FindOrAddRow(view->Tree().Root(), {rkEntry, 0, 2});
    view->EndRefill();
    const auto checkable = [&](const TRowNode& node) {
        return view->Model().flags(view->IndexOf(&node)).testFlag(Qt::ItemIsUserCheckable);
    };
    EXPECT_FALSE(checkable(row));
    view->Tree().BeginRefill();
    view->Tree().FindOrAddRow(view->Tree().Root(), {rkEntry, 0, 1});
    view->Tree().FindOrAddRow(view->Tree().Root(), {rkEntry, 0, 2});
    view->Tree().SetCheck(row, TCheck::Unchecked);
    view->EndRefill();
    EXPECT_TRUE(checkable(row));
    EXPECT_FALSE(checkable(plain));
    QSignalSpy checked(&view->Model(), &TRowTreeModel::rowChecked);
    const QModelIndex index = view->IndexOf(&row);
    EXPECT_EQ(view->Model().data(index, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(view->Model().setData(index, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(row.Check(), TCheck::Checked);
    EXPECT_EQ(checked.count(), 1);
}

TEST_F(RowTreeViewTest, AllCheckBoxesChangeInOneReport)
{
    TRowTree& tree = view->Tree();
    tree.BeginRefill();
    std::vector<TRowNode*> rows;
    for (uint64_t key = 1; key <= 5; ++key) {
        rows.push_back(&tree.FindOrAddRow(tree.Root(), {rkEntry, 0, key}));
        if (key != 3) tree.SetCheck(*rows.back(), key % 2 == 0 ? TCheck::Checked : TCheck::Unchecked);
    }
    view->EndRefill();
    QSignalSpy changed(&view->Model(), &TRowTreeModel::checksChanged);
    QSignalSpy checked(&view->Model(), &TRowTreeModel::rowChecked);
    tree.SetChildChecks(tree.Root(), TCheck::Checked);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(checked.count(), 0) << "the program's change, not the user's";
    for (TRowNode* row : rows) EXPECT_EQ(row->Check(), row == rows[2] ? TCheck::None : TCheck::Checked);
    EXPECT_EQ(view->Model().data(view->IndexOf(rows[0]), Qt::CheckStateRole).toInt(), Qt::Checked);
    tree.SetChildChecks(tree.Root(), TCheck::Checked);
    EXPECT_EQ(changed.count(), 1) << "nothing changed, nothing told";
}

TEST(CellPainting, GradientFillStopsOneStepShortOfTheBottomColour)
{
    QImage image(4, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    GradientFill(painter, 0, 0, 4, 10, QColor(0, 0, 0), QColor(100, 0, 0));
    painter.end();
    EXPECT_EQ(QColor(image.pixel(1, 0)).red(), 0);
    EXPECT_EQ(QColor(image.pixel(1, 5)).red(), 50);
    EXPECT_EQ(QColor(image.pixel(3, 9)).red(), 90);
}

TEST(CellPainting, ProgressBarsFillTheirShare)
{
    App();
    const auto draw = [](double fraction, bool warn) {
        QImage image(103, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawProgressBar(painter, 1, 0, 2, 103, 22, fraction, warn, false); // text above y 19
        return image;
    };
    const auto greenish = [](QRgb p) { return qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40; };
    const auto bluish = [](QRgb p) { return qBlue(p) > qRed(p) + 40; };
    const auto reddish = [](QRgb p) { return qRed(p) > qGreen(p) + 40; };
    const auto grey = [](QRgb p) { return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p); };

    const QImage half = draw(0.5, false); // filled width 50 of 100
    EXPECT_TRUE(greenish(half.pixel(10, 20)));
    EXPECT_TRUE(greenish(half.pixel(45, 20)));
    EXPECT_TRUE(grey(half.pixel(80, 20)));

    const QImage over = draw(1.5, false); // green to 2/3 of the track, then blue, a white mark at 100 %
    EXPECT_TRUE(greenish(over.pixel(30, 20)));
    EXPECT_TRUE(bluish(over.pixel(90, 20)));
    EXPECT_EQ(over.pixel(68, 20), qRgb(255, 255, 255));
    EXPECT_TRUE(reddish(draw(1.5, true).pixel(90, 20)));

    const QImage negative = draw(-0.2, true); // an empty track
    EXPECT_TRUE(grey(negative.pixel(30, 20)));
    EXPECT_EQ(PercentText(1.5), QStringLiteral("150%"));
    EXPECT_EQ(PercentText(std::nan("")), QStringLiteral("0%"));
    EXPECT_EQ(PercentText(1e300), QStringLiteral("2147483647%"));
}

} // namespace

namespace {

// Pictures of the standard style, as a list of entry icons would give them.
class StyleIcons : public IImageList {
public:
    QSize ImageSize() const override { return QSize(16, 16); }
    QIcon Image(int index) const override
    {
        const QStyle::StandardPixmap pictures[] = {QStyle::SP_DialogNoButton, QStyle::SP_DialogYesButton,
                                                   QStyle::SP_DirIcon, QStyle::SP_FileIcon};
        return QApplication::style()->standardIcon(pictures[static_cast<size_t>(index) % 4]);
    }
};

TEST_F(RowTreeViewTest, PaintsGroupsStripesAndSelection)
{
    StyleIcons icons;
    TRowTree& tree = view->Tree();
    tree.BeginRefill();
    TRowNode& income = tree.FindOrAddRow(tree.Root(), {rkGroup, gcIncome, 1});
    tree.SetRowCaption(income.Row, &icons, 1, QStringLiteral("Income"));
    TRowNode& expenses = tree.FindOrAddRow(tree.Root(), {rkGroup, gcExpenses, 2});
    tree.SetRowCaption(expenses.Row, &icons, 0, QStringLiteral("Expenses"));
    TRowNode& food = FindOrAddCategoryRow(tree, expenses, categories, 100, &icons, gcCategory);
    for (uint64_t key = 1; key <= 4; ++key) {
        VTRow& row = tree.FindOrAddRow(food, {rkEntry, 0, key}).Row;
        row.Amount = -10.0 * static_cast<double>(key);
        row.Dimmed = key == 4;
        tree.SetCellImage(row, 0, &icons, 3);
        tree.SetCellText(row, 0, QStringLiteral("Groceries at the corner shop %1").arg(key));
        tree.SetCellText(row, 2, QStringLiteral("March %1").arg(key));
        tree.SetCellNumber(row, 3, row.Amount);
        tree.SetCellText(row, 3, QString::number(row.Amount, 'f', 2));
        tree.SetCellText(row, 4, QStringLiteral("Food"));
    }
    TRowNode& total = tree.FindOrAddRow(tree.Root(), {rkGroup, gcTotal, 5});
    tree.SetRowCaption(total.Row, nullptr, 0, QStringLiteral("Total"));
    VTRow& salary = tree.FindOrAddRow(income, {rkEntry, 0, 9}).Row;
    tree.SetCellText(salary, 0, QStringLiteral("Salary"));
    tree.SetCellProgress(salary, 23, 1.5, false);
    TTransactionSums sums([](double amount, bool) { return QString::number(amount, 'f', 2); });
    SumGroupRows(tree, sums);
    view->EndRefill();
    view->expandAll();
    view->selectionModel()->select(view->IndexOf(food.Children()[1]), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();

    const QImage shot = view->viewport()->grab().toImage();
    if (const char* folder = std::getenv("HOLLOWMERE_SCREENSHOTS"))
        shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/rowtree.png"));
    // The Expenses band is pink, the selected row blue, the second entry row striped grey.
    const QRect expensesRect = view->visualRect(view->IndexOf(&expenses, 1));
    const QColor band(shot.pixel(expensesRect.center().x(), expensesRect.bottom() - 4));
    EXPECT_GT(band.red(), band.blue() + 10);
    const QRect selectedRect = view->visualRect(view->IndexOf(food.Children()[1], 1));
    const QColor selected(shot.pixel(selectedRect.center().x(), selectedRect.center().y() + 5));
    EXPECT_GT(selected.blue(), selected.red() + 60);
    const QRect stripedRect = view->visualRect(view->IndexOf(food.Children()[2], 1));
    EXPECT_EQ(QColor(shot.pixel(stripedRect.right() - 5, stripedRect.center().y() + 5)),
              food.Children()[2]->Row.Stripe ? QColor(0xF7, 0xF7, 0xF7) : QColor(Qt::white));
}

} // namespace

namespace {

// A large list font makes every row taller; only a later group row keeps the blank above its band,
// so an entry row's band, and its text, start at the row's top.
TEST_F(RowTreeViewTest, ALargeFontMakesRowsTallerWithoutABlankAboveTheirBand)
{
    QFont font = view->font();
    font.setPointSize(22);
    view->setFont(font);
    Refill();
    view->expandAll();
    TRowNode* entry = Find(2);
    ASSERT_NE(entry, nullptr);
    view->selectionModel()->select(view->IndexOf(entry), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();

    const QImage shot = view->viewport()->grab().toImage();
    const QRect rect = view->visualRect(view->IndexOf(entry, 1));
    EXPECT_GE(rect.height(), QFontMetrics(font).height() + 8);
    const QColor top(shot.pixel(rect.center().x(), rect.top() + 2));
    EXPECT_GT(top.blue(), top.red() + 60) << "the selected band starts at the row's top";
}

} // namespace

namespace {

// A cell drawn by DrawCellContent into an image of width x 24 on white.
QImage DrawnCell(const VTColumn& cell, int width, int imageWidth, bool rightAligned = false)
{
    QImage image(imageWidth, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    VTRow row;
    DrawCellContent(painter, row, cell, QRect(0, 0, width, 24), rightAligned, false);
    return image;
}

// A name wider than its cell ends in an ellipsis: what is drawn is the elided text, not the whole
// text cut at the edge (which would read as a shorter name); a name that fits is drawn whole, and
// a figure keeps its start.
TEST(CellPainting, ACutNameEndsInAnEllipsis)
{
    App();
    const QString name = QStringLiteral("Renew home insurance policy");
    VTColumn cell;
    cell.Text = name;
    const QFontMetrics metrics{QFont()};
    const int whole = static_cast<int>(std::ceil(QFontMetricsF(QFont()).horizontalAdvance(name)));
    const struct {
        int width;
        bool cut;
    } cases[] = {{whole / 2, true}, {whole + 5, true}, {whole + 6, false}, {whole + 40, false}}; // 6 kept free
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        VTColumn expected;
        expected.Text = c.cut ? metrics.elidedText(name, Qt::ElideRight, c.width - 6) : name;
        ASSERT_EQ(expected.Text.endsWith(QChar(0x2026)), c.cut);
        EXPECT_EQ(DrawnCell(cell, c.width, c.width), DrawnCell(expected, c.width, c.width));
        EXPECT_EQ(CellContentWidth(cell, QFontMetricsF(QFont())) <= c.width, !c.cut);
    }
}

// A character that comes from another font than the list's (an emoji) is measured at the width it
// is drawn: in the width its cell is measured at, the text shows whole, and the emoji's picture ends
// before the next letter begins, at every size of the list's font.
TEST(CellPainting, AnEmojiIsMeasuredAtTheWidthItIsDrawn)
{
    App();
    VTColumn cell;
    cell.Text = QStringLiteral("Caf\u00e9 \U0001F355na\u00efve");
    for (const int points : {8, 10, 12, 16}) {
        SCOPED_TRACE(points);
        QFont font;
        font.setPointSize(points);
        const int width = CellContentWidth(cell, QFontMetricsF(font));
        const auto drawn = [&cell, &font](int cellWidth) {
            QImage image(400, 40, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            VTRow row;
            DrawCellContent(painter, row, cell, QRect(0, 0, cellWidth, 40), false, false);
            return image;
        };
        const QImage image = drawn(width);
        EXPECT_EQ(image, drawn(width + 40)) << "cut in the width it was measured at";
        // The emoji's picture is in colour, the letters black and grey: no letter stands in the
        // columns of the picture.
        const auto spread = [](const QColor& c) {
            return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
        };
        int emojiStart = -1;
        int emojiEnd = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (spread(image.pixelColor(x, y)) > 60) {
                    if (emojiStart < 0) emojiStart = x;
                    emojiEnd = x;
                }
        ASSERT_GE(emojiStart, 0) << "no emoji drawn";
        int lettered = 0;
        for (int x = emojiStart; x <= emojiEnd; ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (spread(c) < 30 && c.lightness() < 100) {
                    ++lettered;
                    break;
                }
            }
        EXPECT_LE(lettered, 1) << "a letter drawn over the emoji (columns " << emojiStart << ".." << emojiEnd << ")";
    }
}

// Pictures that do not fit their cell are cut at its edge: the next cell's text stays clear.
TEST(CellPainting, PicturesStayInsideTheirCell)
{
    App();
    StyleIcons icons;
    VTColumn cell;
    cell.Images = &icons;
    for (int32_t index : {0, 1, 2})
        cell.ImageIndexes.push_back(index);
    cell.Text = QStringLiteral("March 4");
    EXPECT_EQ(PicturesWidth(cell), 3 * 20);
    const QImage shot = DrawnCell(cell, 30, 100);
    for (int x = 30; x < 100; ++x)
        for (int y = 0; y < 24; ++y)
            ASSERT_EQ(shot.pixel(x, y), qRgb(255, 255, 255)) << x << ", " << y;
}

class NameColumnTest : public RowTreeViewTest {
protected:
    // Group rows Expenses > Food > Groceries (with pictures) and below them entries named as given,
    // each with a picture, filled through the view.
    void FillNames(const std::vector<QString>& names, bool checkBoxes = false)
    {
        TRowTree& tree = view->Tree();
        tree.BeginRefill();
        TRowNode& expenses = tree.FindOrAddRow(tree.Root(), {rkGroup, gcExpenses, 2});
        tree.SetRowCaption(expenses.Row, &icons, 0, QStringLiteral("Expenses"));
        TRowNode& groceries = FindOrAddCategoryRow(tree, expenses, categories, 101, &icons, gcCategory);
        uint64_t key = 0;
        for (const QString& name : names) {
            TRowNode& node = tree.FindOrAddRow(groceries, {rkEntry, 0, ++key});
            if (checkBoxes) tree.SetCheck(node, TCheck::Unchecked);
            VTRow& row = node.Row;
            tree.SetCellImage(row, 0, &icons, 3);
            tree.SetCellText(row, 0, name);
            tree.SetCellText(row, 2, QStringLiteral("March 4"));
        }
        view->EndRefill();
        view->expandAll();
        QApplication::processEvents();
    }
    // Whether the first entry's name shows whole in the rectangle the delegate paints it in.
    ::testing::AssertionResult NameWhole()
    {
        const TRowNode* entry = Find(1);
        if (entry == nullptr)
            return ::testing::AssertionFailure() << "no row";
        const QRect rect = view->visualRect(view->IndexOf(entry, 0));
        // Where the delegate starts the content: past its margin and the row's check box.
        const int needed = TCellDelegate::ContentLeft(*entry, 0) + PicturesWidth(entry->Row.Cells[0]) +
                           QFontMetrics(view->font()).horizontalAdvance(entry->Row.Cells[0].Text) + 2;
        if (rect.width() < needed)
            return ::testing::AssertionFailure() << rect.width() << " < " << needed;
        return ::testing::AssertionSuccess();
    }
    int NameWidth() const { return view->columnWidth(0); }
    int Room() const
    {
        int others = 0;
        for (int i = 1; i < view->header()->count(); ++i)
            if (!view->header()->isSectionHidden(i))
                others += view->columnWidth(i);
        return view->viewport()->width() - others;
    }
    StyleIcons icons;
};

// A name below two levels of group rows, beside its picture, shows whole where the view has room;
// an endless one stops at the view's edge, or where the other columns leave little room, at half
// the view, never narrower than the column's own width.
TEST_F(NameColumnTest, TheNameColumnWidensAsFarAsItsRowsNeedWithinTheView)
{
    view->resize(900, 400);
    view->SetNameColumn(0);
    FillNames({QStringLiteral("Weekly groceries at the farmers market")});
    EXPECT_TRUE(NameWhole());
    EXPECT_LT(NameWidth(), Room()) << "no wider than the names";

    FillNames({QStringLiteral("Weekly groceries at the farmers market"), QString(400, QLatin1Char('w'))});
    EXPECT_EQ(NameWidth(), Room()) << "the endless name stops at the view's edge";
    EXPECT_EQ(view->header()->length(), view->viewport()->width());
    view->header()->resizeSection(2, 120);
    EXPECT_EQ(view->header()->length(), view->viewport()->width()) << "another column sized by the user";
    EXPECT_EQ(view->columnWidth(2), 120);

    view->resize(420, 400);
    QApplication::processEvents();
    EXPECT_EQ(NameWidth(), view->viewport()->width() / 2) << "little room: half the view";
    FillNames({QStringLiteral("Bread")});
    EXPECT_EQ(NameWidth(), 150) << "short names: its own width";
    EXPECT_EQ(Settings::GetSettings().ReadInteger(QStringLiteral("List_1"),
                                                  Settings::PrefixedKey(SharedHeaderConstants::ColumnWidth_, 0), -1),
              -1)
        << "not stored as the user's";
}

// A list sets its font after its first fill (the size the settings name): the names are measured
// again in it.
TEST_F(NameColumnTest, ALargerFontWidensTheNamesAgain)
{
    view->resize(900, 400);
    view->SetNameColumn(0);
    FillNames({QStringLiteral("Laptop on instalments")});
    ASSERT_TRUE(NameWhole());
    QFont font = view->font();
    font.setPointSize(font.pointSize() + 6);
    view->setFont(font);
    QApplication::processEvents();
    EXPECT_TRUE(NameWhole());
}

// On paper the page is shared out by the columns' own widths: what the names column took of the
// room on screen is not taken from the other columns' share.
TEST_F(NameColumnTest, APrintoutSharesThePageByTheColumnsOwnWidths)
{
    view->resize(900, 400);
    view->SetNameColumn(0);
    FillNames({QString(400, QLatin1Char('w'))});
    ASSERT_GT(NameWidth(), 150);
    const std::vector<Settings::TColumn> printed = view->PrintColumns(510);
    ASSERT_EQ(printed.size(), 5u); // the comment column is hidden
    EXPECT_EQ(printed[0].Width, 150);
    for (size_t i = 1; i < printed.size(); ++i)
        EXPECT_EQ(printed[i].Width, 90) << i;
}

// Rows with check boxes: the box is counted in the names column's width, so that a name shows
// whole beside it too, as far as the view has room.
TEST_F(NameColumnTest, ANameShowsWholeBesideItsCheckBox)
{
    view->resize(900, 400);
    view->SetNameColumn(0);
    for (const bool checkBoxes : {false, true}) {
        SCOPED_TRACE(checkBoxes ? "with check boxes" : "without");
        FillNames({QStringLiteral("Weekly groceries at the farmers market")}, checkBoxes);
        ASSERT_EQ(Find(1)->Check() != TCheck::None, checkBoxes);
        EXPECT_TRUE(NameWhole());
        EXPECT_LT(NameWidth(), Room()) << "no wider than the names";
    }
}

// Once the user sizes the names column it keeps that width: in this view, and in the next one
// over the same layout.
TEST_F(NameColumnTest, TheUsersWidthStays)
{
    view->SetNameColumn(0);
    FillNames({QStringLiteral("Weekly groceries at the farmers market")});
    view->header()->resizeSection(0, 170);
    FillNames({QStringLiteral("Weekly groceries at the farmers market and the bakery")});
    view->resize(900, 400);
    QApplication::processEvents();
    EXPECT_EQ(NameWidth(), 170);
    // The next view reads the user's width with the layout, as a list does.
    view->SetNameColumn(-1);
    std::vector<Settings::TColumn> columns = ListColumns();
    columns[0].Width = Settings::GetSettings().ReadInteger(
        QStringLiteral("List_1"), Settings::PrefixedKey(SharedHeaderConstants::ColumnWidth_, 0), -1);
    view->LoadColumns(columns);
    view->SetNameColumn(0);
    FillNames({QStringLiteral("Weekly groceries at the farmers market and the bakery")});
    EXPECT_EQ(NameWidth(), 170) << "stored";
}

} // namespace
