// The transactions list, the Transactions section and the transactions window offscreen, through their
// real controls: clicks, keys, header clicks, drag and drop, check boxes, posted messages.
#include <QApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ListFixture.h"
#include "support/ui/PaintedTexts.h"
#include "foundation/SettingsStorage.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/RowTreeModel.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/ActionsFrame.h"
#include "ui/common/DateFrame.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/MessageBoxes.h"
#include "ui/transactions/ListMessages.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionsFilters.h"
#include "ui/transactions/TransactionsForm.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/transactions/TransactionsViewFrame.h"

namespace uitest {

using namespace ui;
using platform::TRowNode;

namespace {

// A host that records the messages it is posted.
class THost : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (const platform::TMessage* m = platform::TakeMessage(event)) {
            messages.push_back(*m);
            return true;
        }
        return QObject::event(event);
    }
    int Count(int id) const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [id](auto& m) { return m.id == id; }));
    }
    std::vector<platform::TMessage> messages;
};

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

const TRowNode* FindRow(const TRowNode& node, int32_t kind, uint64_t key)
{
    for (const TRowNode* child : node.Children()) {
        if (child->Row.RowKind == kind && child->Row.Key == key)
            return child;
        if (const TRowNode* found = FindRow(*child, kind, key))
            return found;
    }
    return nullptr;
}

} // namespace

class ListWidgetsTest : public ListFixture {
protected:
    bool WantsFile() const override { return true; }
    void SetUp() override
    {
        ListFixture::SetUp();
        AddHousehold();
        responder = std::make_unique<TMessageResponder>([this](TMessageKind, const QString& text) {
            boxes.push_back(text);
            return answerYes;
        });
    }
    void TearDown() override
    {
        SetTransactionEditors({});
        responder.reset();
        ListFixture::TearDown();
    }

    // A list of the household grouped by category under income and expenses.
    std::unique_ptr<TTransactionsFrame> MakeList(THost& host)
    {
        auto list = std::make_unique<TTransactionsFrame>();
        list->resize(1000, 600);
        list->Init(&host, QStringLiteral("TransactionsFrame"), false, false, false, false, db.get());
        list->Localize();
        list->SetViewOptions(false, true, false, false, true, true);
        list->SetGroupOptions(true, false, false, false, false, false);
        list->UpdateData({kCash, kBank}, false, today - 31, today, kUsd, 0);
        list->show();
        Settle();
        return list;
    }

    // The Transactions section over the last 31 days, shown and activated (nothing settled yet).
    std::unique_ptr<TTransactionsViewFrame> OpenSection()
    {
        db->GetViewState().periodStart = today - 31;
        db->GetViewState().periodEnd = today;
        auto section = std::make_unique<TTransactionsViewFrame>(nullptr);
        section->resize(1300, 800);
        section->SetDatabase(db.get());
        section->Init();
        section->Localize();
        section->show();
        section->Activate();
        return section;
    }
    QModelIndex IndexOf(TTransactionsFrame& list, int32_t kind, uint64_t key, int column = 0)
    {
        const TRowNode* node = FindRow(list.TransactionsTreeView->Tree().Root(), kind, key);
        return node ? list.TransactionsTreeView->IndexOf(node, column) : QModelIndex();
    }
    void Click(TTransactionsFrame& list, const QModelIndex& index, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        TTransactionsTree* tree = list.TransactionsTreeView;
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, keys, tree->visualRect(index).center());
    }

    // Stored transactions as a report hands them to its transactions window: texts read, spent amounts
    // signed.
    std::vector<vemar::TTransaction> ReportRows(std::initializer_list<uint64_t> ids)
    {
        std::vector<vemar::TTransaction> list;
        for (uint64_t id : ids) {
            vemar::TTransaction t(*Stored(id));
            t.LoadStrings(*db);
            t.signedAmount = -t.amountOut;
            list.push_back(t);
        }
        return list;
    }

    std::unique_ptr<TMessageResponder> responder;
    std::vector<QString> boxes;
    bool answerYes = false;
};

TEST_F(ListWidgetsTest, ClicksSelectRowsAndTheButtonsFollow)
{
    THost host;
    auto list = MakeList(host);
    SetTransactionEditors({[](QWidget*, const TEditorRequest&) { return false; }, {}});
    Click(*list, IndexOf(*list, platform::rkEntry, 1001));
    Settle();
    EXPECT_TRUE(list->BtEdit->isEnabled());
    EXPECT_TRUE(list->BtCopy->isEnabled());
    EXPECT_TRUE(list->BtDelete->isEnabled());
    EXPECT_GT(host.Count(kMsgSelectionChanged), 0);
    EXPECT_EQ(list->GetSelectionSummary(), QString());
    Click(*list, IndexOf(*list, platform::rkEntry, 1003), Qt::ControlModifier);
    Settle();
    EXPECT_FALSE(list->BtEdit->isEnabled());
    EXPECT_FALSE(list->BtCopy->isEnabled());
    EXPECT_TRUE(list->BtDelete->isEnabled());
    EXPECT_EQ(list->GetSelectionSummary(), QStringLiteral("-42.50"));
    // A group row: Copy only.
    Click(*list, IndexOf(*list, platform::rkSubGroup, kFood));
    Settle();
    EXPECT_TRUE(list->BtCopy->isEnabled());
    EXPECT_FALSE(list->BtEdit->isEnabled());
    EXPECT_FALSE(list->BtDelete->isEnabled());
}

// A long list is shown before most of its rows' cells are written (here every list counts as long):
// the rows the view paints are written as it paints them, the others wait, through the refills that
// keep them too, until they are needed. Written, every row shows what a list written at once shows.
// A store changed before the refill that follows the change leaves the rows that wait empty until
// that refill, which writes every row.
TEST_F(ListWidgetsTest, ALongListWritesARowsCellsWhenTheyAreNeeded)
{
    THost host;
    const auto make = [&](bool later) {
        auto list = std::make_unique<TTransactionsFrame>();
        list->resize(1000, 230);
        list->Init(&host, QStringLiteral("TransactionsFrame"), false, false, false, false, db.get());
        list->Localize();
        list->SetViewOptions(false, true, false, false, true, true);
        list->Fill()->CellPartRows = 1;
        list->Fill()->CellsAfterShowing = later;
        return list;
    };
    auto list = make(true), whole = make(false);
    const auto update = [&] {
        for (TTransactionsFrame* l : {list.get(), whole.get()})
            l->UpdateData({kCash, kBank}, false, today - 31, today, kUsd, 0);
    };
    const auto waitingRows = [&] {
        std::vector<const TRowNode*> rows, stack{&list->TransactionsTreeView->Tree().Root()};
        while (!stack.empty()) {
            const TRowNode* node = stack.back();
            stack.pop_back();
            if (node->Parent() != nullptr && platform::TRowTree::CellsWait(node->Row))
                rows.push_back(node);
            stack.insert(stack.end(), node->Children().begin(), node->Children().end());
        }
        return rows;
    };
    // Every cell of every row as the view asks for it, row by row in the list's order.
    const auto texts = [](TTransactionsFrame& l) {
        QStringList out;
        const QAbstractItemModel& model = *l.TransactionsTreeView->model();
        std::vector<QModelIndex> stack{QModelIndex()};
        while (!stack.empty()) {
            const QModelIndex parent = stack.back();
            stack.pop_back();
            for (int r = model.rowCount(parent) - 1; r >= 0; --r) {
                for (int c = 0; c < model.columnCount(parent); ++c)
                    out << model.data(model.index(r, c, parent)).toString();
                stack.push_back(model.index(r, 0, parent));
            }
        }
        return out;
    };
    const auto edit = [&](const std::u16string& description) {
        db->BeginUndoStep(vemar::ukEdit);
        TTransaction lunch(*Stored(1003));
        lunch.LoadStrings(*db);
        lunch.description = description;
        db->StoreEntry(std::make_unique<TTransaction>(lunch), vemar::CurrentTimestamp());
    };

    update();
    const size_t left = waitingRows().size();
    ASSERT_GT(left, 0u);
    EXPECT_EQ(list->Fill()->RowsWaiting(), left);
    EXPECT_EQ(whole->Fill()->RowsWaiting(), 0u);
    list->show();
    Settle();
    EXPECT_LT(waitingRows().size(), left);
    EXPECT_GT(waitingRows().size(), 0u);

    // A transaction changed elsewhere: the refill writes its row anew and keeps the others waiting.
    edit(u"Late lunch");
    update();
    Settle();
    EXPECT_GT(waitingRows().size(), 0u);
    EXPECT_EQ(list->Fill()->RowsWaiting(), waitingRows().size());
    EXPECT_EQ(texts(*list), texts(*whole));
    EXPECT_TRUE(waitingRows().empty());
    EXPECT_EQ(list->Fill()->RowsWaiting(), 0u);
    EXPECT_TRUE(texts(*list).contains(QStringLiteral("Late lunch")));

    // The store changes again before the refill after it.
    list->Fill()->Forget();
    update();
    const std::vector<const TRowNode*> waiting = waitingRows();
    ASSERT_FALSE(waiting.empty());
    edit(u"Later lunch");
    EXPECT_TRUE(list->TransactionsTreeView->model()->data(list->TransactionsTreeView->IndexOf(waiting.front(), 1))
                    .toString()
                    .isEmpty());
    EXPECT_TRUE(waitingRows().empty());
    update();
    Settle();
    EXPECT_EQ(texts(*list), texts(*whole));
    EXPECT_TRUE(texts(*list).contains(QStringLiteral("Later lunch")));
}

TEST_F(ListWidgetsTest, WithoutTheEditorAddCopyAndEditStayDisabled)
{
    THost host;
    auto list = MakeList(host);
    Click(*list, IndexOf(*list, platform::rkEntry, 1001));
    Settle();
    EXPECT_FALSE(list->BtAdd->isEnabled());
    EXPECT_FALSE(list->BtCopy->isEnabled());
    EXPECT_FALSE(list->BtEdit->isEnabled());
    EXPECT_TRUE(list->BtDelete->isEnabled());
}

TEST_F(ListWidgetsTest, DoubleClickEditsThroughTheInstalledEditorAndAsksForAQuery)
{
    THost host;
    auto list = MakeList(host);
    std::vector<TEditorRequest> requests;
    SetTransactionEditors({[&](QWidget*, const TEditorRequest& r) {
                               requests.push_back(r);
                               return true;
                           },
                           {}});
    const QModelIndex bread = IndexOf(*list, platform::rkEntry, 1001);
    Click(*list, bread);
    TTransactionsTree* tree = list->TransactionsTreeView;
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(bread).center());
    Settle();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Call, TEditorCall::Edit);
    EXPECT_EQ(requests[0].Id, 1001u);
    EXPECT_GT(host.Count(kMsgListRefresh), 0);
}

TEST_F(ListWidgetsTest, DeleteKeyCommandDeletesWithOneUndoAndAsksForSplits)
{
    THost host;
    auto list = MakeList(host);
    Click(*list, IndexOf(*list, platform::rkEntry, 1001));
    Click(*list, IndexOf(*list, platform::rkEntry, 1002), Qt::ControlModifier);
    list->TransactionsTreeView->setFocus();
    list->ExecuteCommand(4);
    EXPECT_TRUE(boxes.empty()); // plain rows: no question
    EXPECT_EQ(Stored(1001), nullptr);
    EXPECT_EQ(Stored(1002), nullptr);
    db->Undo();
    EXPECT_NE(Stored(1001), nullptr);
    EXPECT_NE(Stored(1002), nullptr);

    // A split part: asked first, No keeps it.
    Split(500, -1, u"Weekly shop");
    Transaction(1010, {.from = kCash, .out = 20, .day = -1, .category = kGroceries, .name = u"Veg", .split = 500});
    list->UpdateData({kCash, kBank}, false, today - 31, today, kUsd, 0);
    Settle();
    Click(*list, IndexOf(*list, platform::rkEntry, 1010));
    list->TransactionsTreeView->setFocus();
    list->ExecuteCommand(4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(Stored(1010), nullptr);
    answerYes = true;
    list->ExecuteCommand(4);
    EXPECT_EQ(Stored(1010), nullptr);
    EXPECT_EQ(db->FindEntry(500, vemar::tblObjects), nullptr); // its last part
}

TEST_F(ListWidgetsTest, HeaderClickSortsAndIsStored)
{
    THost host;
    auto list = MakeList(host);
    TTransactionsTree* tree = list->TransactionsTreeView;
    const int amountColumn = tree->Tree().ColumnOfType(tcAmount);
    ASSERT_GE(amountColumn, 0);
    QHeaderView* header = tree->header();
    const QPoint at(header->sectionViewportPosition(amountColumn) + header->sectionSize(amountColumn) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    const QString layout = LayoutSectionOf(QStringLiteral("TransactionsFrame"), db->Header().databaseId);
    EXPECT_EQ(Settings::GetSettings().ReadInteger(layout, QStringLiteral("SortIndex"), -1), tcAmount);
    const int order = Settings::GetSettings().ReadInteger(layout, QStringLiteral("SortOrder"), -1);
    // Groceries: Bread -12.50 and bread -7.50 in the amount's order.
    const TRowNode* groceries = FindRow(tree->Tree().Root(), platform::rkSubGroup, kGroceries);
    ASSERT_NE(groceries, nullptr);
    const uint64_t first = groceries->Children()[0]->Row.Key;
    EXPECT_EQ(first, order == 1 ? 1001u : 1002u);
    // The group rows keep their order whatever the sort.
    EXPECT_EQ(tree->Tree().Root().Children()[0]->Row.GroupCode, platform::gcIncome);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    EXPECT_EQ(groceries->Children()[0]->Row.Key, order == 1 ? 1002u : 1001u);
}

TEST_F(ListWidgetsTest, TypeAheadFindsRowsInClosedGroupsByPrefix)
{
    THost host;
    auto list = MakeList(host);
    TTransactionsTree* tree = list->TransactionsTreeView;
    tree->collapseAll();
    tree->setFocus();
    QTest::keyClicks(tree, QStringLiteral("lun"));
    const TRowNode* focused = tree->FocusedNode();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Row.Key, 1003u); // Lunch, inside the collapsed Food > Cafe
    EXPECT_TRUE(tree->isExpanded(tree->IndexOf(focused->Parent())));
}

TEST_F(ListWidgetsTest, DragAndDropRegroupsInOneUndoStep)
{
    THost host;
    auto list = MakeList(host);
    TTransactionsTree* tree = list->TransactionsTreeView;
    Click(*list, IndexOf(*list, platform::rkEntry, 1001));
    EXPECT_TRUE(tree->DragAllowed());
    const QModelIndex cafe = IndexOf(*list, platform::rkSubGroup, kCafe);
    const QPoint at = tree->visualRect(cafe).center();
    auto drop = [&](const QByteArray& source) {
        QMimeData data;
        data.setData(QString::fromLatin1(TTransactionsTree::DragMimeType()), source);
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        QDropEvent dropEvent(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &dropEvent);
        return move.isAccepted();
    };
    // From another tree: refused, nothing changes.
    EXPECT_FALSE(drop("another tree"));
    EXPECT_EQ(Stored(1001)->tagged.categoryId, kGroceries);
    const uint32_t before = db->UndoPosition();
    EXPECT_TRUE(drop(tree->DragSourceId()));
    EXPECT_EQ(Stored(1001)->tagged.categoryId, kCafe);
    // Undo below takes back the drop's step and nothing older.
    ASSERT_EQ(db->UndoPosition(), before + 1);
    Settle();
    EXPECT_GT(host.Count(kMsgListRefresh), 0);
    db->Undo();
    EXPECT_EQ(Stored(1001)->tagged.categoryId, kGroceries);
}

// The drag starts from the view, by the mouse: a press on a selected transaction row and a move carry
// the selection, and dropped onto another category the rows move there in one undo step. The row of
// another user marked read only (a user is logged in) stays where it was and the user is told. A
// press on a group row and a move sweep the selection instead of dragging.
TEST_F(ListWidgetsTest, MouseDragMovesTheSelectedRowsOntoAnotherCategory)
{
    Transaction(1050, {.from = kCash, .out = 4, .day = -4, .category = kGroceries, .name = u"Theirs",
                       .access = {.owner = 77, .readOnly = true}});
    db->SetCurrentUser(55);
    THost host;
    auto list = MakeList(host);
    TTransactionsTree* tree = list->TransactionsTreeView;
    tree->expandAll();
    Settle();
    ASSERT_TRUE(IndexOf(*list, platform::rkEntry, 1050).isValid());
    Click(*list, IndexOf(*list, platform::rkEntry, 1001));
    Click(*list, IndexOf(*list, platform::rkEntry, 1050), Qt::ControlModifier);
    // The view starts a drag only from rows its model lets go.
    const QModelIndex first = IndexOf(*list, platform::rkEntry, 1001);
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(tree->model()->flags(first) & Qt::ItemIsDragEnabled);
    ASSERT_TRUE(tree->dragEnabled());

    int drags = 0;
    bool accepted = false;
    QPoint dropAt;
    tree->RunDrag = [&](QDrag& drag) {
        // What the platform's drag does when the mouse is let go over the row at dropAt.
        ++drags;
        const QMimeData* data = drag.mimeData();
        if (data == nullptr || !data->hasFormat(QString::fromLatin1(TTransactionsTree::DragMimeType()))) {
            ADD_FAILURE() << "the drag carries no rows of the list";
            return Qt::IgnoreAction;
        }
        QDragEnterEvent enter(dropAt, drag.supportedActions(), data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(dropAt, drag.supportedActions(), data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        accepted = move.isAccepted();
        if (!accepted) return Qt::IgnoreAction;
        QDropEvent drop(QPointF(dropAt), drag.supportedActions(), data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &drop);
        return drop.dropAction();
    };
    auto dragFrom = [&](const QModelIndex& from, const QModelIndex& onto) {
        dropAt = tree->visualRect(onto).center();
        const QPoint start = tree->visualRect(from).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(tree->viewport(), start + QPoint(0, 2));
        QTest::mouseMove(tree->viewport(), start + QPoint(0, QApplication::startDragDistance() + 10));
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, QApplication::startDragDistance() + 10));
        Settle();
    };

    const uint32_t before = db->UndoPosition();
    dragFrom(IndexOf(*list, platform::rkEntry, 1001), IndexOf(*list, platform::rkSubGroup, kCafe));
    ASSERT_EQ(drags, 1);
    EXPECT_TRUE(accepted);
    ASSERT_NE(Stored(1001), nullptr);
    ASSERT_NE(Stored(1050), nullptr);
    EXPECT_EQ(Stored(1001)->tagged.categoryId, kCafe);
    EXPECT_EQ(Stored(1050)->tagged.categoryId, kGroceries); // read only for user 55
    // Undo below takes back the drop's step and nothing older.
    ASSERT_EQ(db->UndoPosition(), before + 1);
    ASSERT_EQ(boxes.size(), 1u); // the row passed over is counted
    EXPECT_EQ(boxes[0], QStringLiteral("1 of the selected entries was left unchanged: you may not change it, or it "
                                       "holds what is hidden from you."));
    EXPECT_GT(host.Count(kMsgListRefresh), 0);
    db->Undo();
    EXPECT_EQ(Stored(1001)->tagged.categoryId, kGroceries);

    // From a group row: the press selects it, and the move sweeps the selection on; no drag.
    list->UpdateData({kCash, kBank}, false, today - 31, today, kUsd, 0);
    tree->expandAll();
    Settle();
    const QModelIndex food = IndexOf(*list, platform::rkSubGroup, kFood);
    ASSERT_TRUE(food.isValid());
    dragFrom(food, food);
    EXPECT_EQ(drags, 1);
    std::vector<TRowNode*> selected;
    tree->CollectSelectedNodes(selected);
    EXPECT_GT(selected.size(), 1u);
    EXPECT_EQ(Stored(1001)->tagged.categoryId, kGroceries);
    tree->RunDrag = nullptr;
}

TEST_F(ListWidgetsTest, CheckBoxesTellTheHostAndSumTheCheckedRows)
{
    THost host;
    auto list = std::make_unique<TTransactionsFrame>();
    list->resize(900, 500);
    list->Init(&host, QStringLiteral("Reconciliation_transactions"), true, false, false, false, db.get());
    list->Localize();
    list->SetViewOptions(false, false, false, false, false, true);
    list->SetListOptions(false, false, false, true, false, false);
    list->SetGroupOptions(false, false, false, false, true, false);
    list->UpdateData({kCash}, false, today - 31, today, kUsd, 0);
    list->show();
    Settle();
    const double start = list->GetCheckedTotal();
    const QModelIndex bread = IndexOf(*list, platform::rkEntry, 1001);
    ASSERT_TRUE(bread.isValid());
    TTransactionsTree* tree = list->TransactionsTreeView;
    const QRect r = tree->visualRect(bread);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 10, r.center().y()));
    Settle();
    EXPECT_EQ(host.Count(kMsgRowChecked), 1);
    EXPECT_DOUBLE_EQ(list->GetCheckedTotal(), start + 12.5); // Bread (-12.50) unchecked
    list->SetAllChecked(false);
    Settle();
    EXPECT_DOUBLE_EQ(list->GetCheckedTotal(), 0.0);
    EXPECT_EQ(host.Count(kMsgRowChecked), 1); // not for SetAllChecked
}

TEST_F(ListWidgetsTest, SectionFollowsTheAccountsPanelAndKeepsTheViewBarChoices)
{
    Settings::GetSettings().AccountSelection.clear();
    auto section = OpenSection();
    Settle();
    EXPECT_EQ(section->RefreshCount(), 1); // one query for the burst of messages, and no loop
    const platform::TRowTree& rows = section->TransactionsFrame->TransactionsTreeView->Tree();
    EXPECT_NE(FindRow(rows.Root(), platform::rkSubGroup, kGroceries), nullptr); // grouped by category
    EXPECT_NE(FindRow(rows.Root(), platform::rkEntry, 1003), nullptr);        // Bank's Lunch

    // The user picks Cash in the panel: one query, Cash's rows only.
    TAccountsFrame* panel = section->AccountsFrame;
    const TRowNode* cash = FindRow(panel->AccountsTree->Tree().Root(), platform::rkEntry, kCash);
    ASSERT_NE(cash, nullptr);
    const QModelIndex cashIndex = panel->AccountsTree->IndexOf(cash);
    QTest::mouseClick(panel->AccountsTree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      panel->AccountsTree->visualRect(cashIndex).center());
    Settle();
    EXPECT_EQ(section->RefreshCount(), 2);
    EXPECT_EQ(FindRow(rows.Root(), platform::rkEntry, 1003), nullptr);
    EXPECT_NE(FindRow(rows.Root(), platform::rkEntry, 1001), nullptr);

    // Flat, from the Group by menu; the choice outlives the section.
    section->FrameTransactionsFilters->BtFlat->trigger();
    Settle();
    EXPECT_EQ(FindRow(rows.Root(), platform::rkSubGroup, kGroceries), nullptr);
    section->FrameTransactionsFilters->BtTransfers->trigger();
    Settle();
    section->Deinit();
    section.reset();
    auto again = std::make_unique<TTransactionsViewFrame>(nullptr);
    again->SetDatabase(db.get());
    again->Init();
    EXPECT_TRUE(again->FrameTransactionsFilters->BtFlat->isChecked());
    EXPECT_TRUE(again->FrameTransactionsFilters->BtTransfers->isChecked());
    again->Deinit();
}

// The side panel's figures follow every change of the data: a delete from the list, and an Undo
// after which the main window activates the section. The view hears of each as a change of the
// account's row, and the painted figure is the new balance.
TEST_F(ListWidgetsTest, AccountsPanelFiguresFollowEveryChange)
{
    Settings::GetSettings().AccountSelection.clear();
    auto section = OpenSection();
    Settle();
    TAccountsFrame* panel = section->AccountsFrame;
    const TRowNode* cash = FindRow(panel->AccountsTree->Tree().Root(), platform::rkEntry, kCash);
    ASSERT_NE(cash, nullptr);
    const QAbstractItemModel* model = panel->AccountsTree->model();
    const auto painted = [&] { return model->data(panel->AccountsTree->IndexOf(cash, 1)).toString(); };
    const auto told = [&](const QSignalSpy& spy) {
        const QModelIndex at = panel->AccountsTree->IndexOf(cash);
        for (const QList<QVariant>& call : spy) {
            const QModelIndex first = call[0].value<QModelIndex>(), last = call[1].value<QModelIndex>();
            if (first.parent() == at.parent() && first.row() <= at.row() && at.row() <= last.row())
                return true;
        }
        return false;
    };
    const auto money = [&](double v) { return QString::fromStdU16String(db->FormatCurrencyAmount(v, kUsd, true)); };
    double balance = 0;
    for (const TAccRow& row : panel->State().Rows)
        if (row.Kind == akAccount && row.Id == kCash)
            balance = row.Cleared;
    EXPECT_EQ(painted(), money(balance));

    // Bread (12.50 out of Cash) deleted from the list.
    TTransactionsFrame& list = *section->TransactionsFrame;
    Click(list, IndexOf(list, platform::rkEntry, 1001));
    QSignalSpy deleted(model, &QAbstractItemModel::dataChanged);
    section->ExecuteCommand(4);
    Settle();
    ASSERT_EQ(Stored(1001), nullptr);
    EXPECT_TRUE(told(deleted));
    EXPECT_EQ(painted(), money(balance + 12.5));

    // Undo, then the section is activated again.
    QSignalSpy undone(model, &QAbstractItemModel::dataChanged);
    db->Undo();
    section->Activate();
    Settle();
    ASSERT_NE(Stored(1001), nullptr);
    EXPECT_TRUE(told(undone));
    EXPECT_EQ(painted(), money(balance));
    section->Deinit();
}

// With an account hidden, the panel's first row shows "Overall balance" whole at the panel's first
// width, over the hidden accounts' line: where the name and its sum have no room side by side, the
// sum takes a line of its own under the name (the row a line taller), neither cut nor smaller.
TEST_F(ListWidgetsTest, OverallBalanceShowsWholeBesideAHiddenAccount)
{
    vemar::TAccount savings;
    {
        std::vector<vemar::TAccount> all;
        db->GetAccounts(all, true);
        for (const vemar::TAccount& a : all)
            if (a.GetId() == kSavings) savings = a;
    }
    ASSERT_EQ(savings.GetId(), kSavings);
    // A household's sum of six digits.
    Transaction(1100, {.to = kBank, .in = 174500, .day = -20, .category = kSalary, .name = u"Inheritance"});
    savings.visible = 0;
    ASSERT_TRUE(db->StoreEntry(savings.Clone(), 1));
    Settings::GetSettings().AccountSelection.clear();
    Settings::GetSettings().AccountsPanelWidth = 250; // as a first start leaves it
    auto section = OpenSection();
    Settle();
    platform::TRowTreeView* tree = section->AccountsFrame->AccountsTree;
    const TRowNode* overall = FindRow(tree->Tree().Root(), platform::rkGroup, 0);
    ASSERT_NE(overall, nullptr);
    const QString name = overall->Row.Cells[0].Text;
    const QString sum = overall->Row.Cells[1].Text;
    ASSERT_EQ(name, QStringLiteral("Overall balance"));
    const QModelIndex index = tree->IndexOf(overall);
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.font = tree->font();
    option.rect = tree->visualRect(index);
    // The large font the row writes in has no room for the two side by side (the row keeps 6 pixels
    // before the name, 10 between them and 1 after the sum).
    QFont large = tree->font();
    large.setPointSize(large.pointSize() + 2);
    const QFontMetrics metrics(large);
    ASSERT_GT(metrics.horizontalAdvance(name) + metrics.horizontalAdvance(sum), option.rect.width() - 17);

    PaintedTexts painted(option.rect.size());
    {
        QPainter painter(&painted);
        tree->itemDelegate()->paint(&painter, option, index);
    }
    std::vector<QString> texts;
    for (const PaintedText& t : painted.Texts()) texts.push_back(t.text);
    ASSERT_FALSE(texts.empty());
    const auto has = [&](const QString& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    EXPECT_TRUE(has(name)) << texts.front().toStdString();
    EXPECT_TRUE(has(sum));
    for (const PaintedText& t : painted.Texts()) {
        if (t.text == name || t.text == sum) {
            EXPECT_EQ(t.font.pointSize(), large.pointSize()) << t.text.toStdString();
        }
    }
    const TRowNode* account = FindRow(tree->Tree().Root(), platform::rkEntry, kCash);
    ASSERT_NE(account, nullptr);
    const int rowHeight = tree->visualRect(tree->IndexOf(account)).height();
    EXPECT_GT(option.rect.height(), rowHeight);
    EXPECT_TRUE(has(QStringLiteral("Hidden accounts")));
    EXPECT_TRUE(has(overall->Row.Cells[3].Text)); // the hidden accounts' sum
    for (const QString& text : texts) EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    const auto at = [](const PaintedTexts& on, const QString& text) {
        for (const PaintedText& t : on.Texts())
            if (t.text == text) return t;
        return PaintedText{};
    };
    EXPECT_GT(at(painted, sum).at.y(), at(painted, name).at.y()); // on its own line under the name

    // Painted in a row the view has not made taller (measured at another width), the name gives way
    // to its sum: the two never stand over each other.
    option.rect.setHeight(rowHeight);
    option.rect.setWidth(option.rect.width() - 40);
    PaintedTexts shortRow(option.rect.size());
    {
        QPainter painter(&shortRow);
        tree->itemDelegate()->paint(&painter, option, index);
    }
    ASSERT_GE(shortRow.Texts().size(), 2u);
    const PaintedText& shownName = shortRow.Texts().front();
    const PaintedText shownSum = at(shortRow, sum);
    ASSERT_EQ(shownSum.text, sum);
    if (std::fabs(shownSum.at.y() - shownName.at.y()) < QFontMetricsF(shownSum.font).height()) {
        EXPECT_LE(shownName.at.x() + QFontMetricsF(shownName.font).horizontalAdvance(shownName.text), shownSum.at.x())
            << shownName.text.toStdString();
    }
    section->Deinit();
}

TEST_F(ListWidgetsTest, BatchPanelChangesTheSelectedRowsInOneUndoStep)
{
    THost host;
    auto list = MakeList(host);
    Click(*list, IndexOf(*list, platform::rkEntry, 1001));
    Click(*list, IndexOf(*list, platform::rkEntry, 1003), Qt::ControlModifier);
    const uint32_t before = db->UndoPosition();
    // "Set status" > "Reconciled" in the panel: the panel posts its code, the list applies it.
    list->FrameActions1->TransactionStatusItems[2]->trigger();
    Settle();
    EXPECT_EQ(Stored(1001)->status, vemar::TTransaction::kReconciled);
    EXPECT_EQ(Stored(1003)->status, vemar::TTransaction::kReconciled);
    EXPECT_EQ(Stored(1002)->status, vemar::TTransaction::kCleared); // not selected
    EXPECT_EQ(db->UndoPosition(), before + 1);
    EXPECT_GT(host.Count(kMsgListRefresh), 0);
    db->Undo();
    EXPECT_EQ(Stored(1001)->status, vemar::TTransaction::kCleared);
    EXPECT_EQ(Stored(1003)->status, vemar::TTransaction::kCleared);
}

// Commands act on the rows the list shows: a command given while the search box's pause still runs
// (typed fast, then Return) first runs the search, and a row the search hides is neither edited,
// copied, deleted nor changed by a batch action.
TEST_F(ListWidgetsTest, CommandsGivenInTheSearchPauseActOnlyOnRowsTheSearchLeaves)
{
    auto section = OpenSection();
    section->AccountsFrame->SelectAccount(0);
    Settle();
    TTransactionsFrame& list = *section->TransactionsFrame;
    TTransactionsTree* tree = list.TransactionsTreeView;
    QTest::mouseClick(section->FrameTransactionsFilters->BtFilters, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(list.FilterPanel->isVisible());
    std::vector<TEditorRequest> requests;
    const auto record = [&](QWidget*, const TEditorRequest& r) {
        requests.push_back(r);
        return true;
    };
    SetTransactionEditors({record, record});

    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"Edit", [&] { list.ExecuteCommand(3); }},
        {"Copy", [&] { list.ExecuteCommand(2); }},
        {"Delete",
         [&] {
             tree->setFocus();
             list.ExecuteCommand(4);
         }},
        {"double click",
         [&] {
             const QModelIndex row = IndexOf(list, platform::rkEntry, 1001);
             ASSERT_TRUE(row.isValid()) << "still shown while the pause runs";
             QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(row).center());
         }},
        {"batch status", [&] { list.FrameActions1->TransactionStatusItems[2]->trigger(); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        list.FrameFilters1->EdSearchClear->trigger(); // no search: every row shows
        Settle();
        Click(list, IndexOf(list, platform::rkEntry, 1001));
        ASSERT_EQ(tree->FocusedNode(), FindRow(tree->Tree().Root(), platform::rkEntry, 1001));
        const uint32_t before = db->UndoPosition();
        QTest::keyClicks(list.FrameFilters1->EdSearch, QStringLiteral("Northwind"));
        ASSERT_TRUE(list.FrameFilters1->SearchTimer->isActive()) << "the pause runs";
        command.run();
        Settle();
        EXPECT_EQ(FindRow(tree->Tree().Root(), platform::rkEntry, 1001), nullptr) << "the search ran first";
        EXPECT_TRUE(requests.empty());
        ASSERT_NE(Stored(1001), nullptr);
        EXPECT_EQ(Stored(1001)->status, vemar::TTransaction::kCleared);
        EXPECT_EQ(db->UndoPosition(), before);
        EXPECT_TRUE(boxes.empty());
    }
    section->Deinit();
}

TEST_F(ListWidgetsTest, SectionFilterBarAndPeriodSelectorNarrowTheList)
{
    auto section = OpenSection();
    section->AccountsFrame->SelectAccount(0);
    Settle();
    TTransactionsFrame& list = *section->TransactionsFrame;
    const platform::TRowTree& rows = list.TransactionsTreeView->Tree();
    ASSERT_NE(FindRow(rows.Root(), platform::rkEntry, 1001), nullptr);

    // Filters shows the list's filter bar; its search keeps the rows that show the text.
    QTest::mouseClick(section->FrameTransactionsFilters->BtFilters, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(list.FilterPanel->isVisible());
    list.FrameFilters1->SearchTimer->setInterval(0); // no pause after typing
    QTest::keyClicks(list.FrameFilters1->EdSearch, QStringLiteral("lun"));
    QTest::qWait(20);
    Settle();
    EXPECT_NE(FindRow(rows.Root(), platform::rkEntry, 1003), nullptr);
    EXPECT_EQ(FindRow(rows.Root(), platform::rkEntry, 1001), nullptr);
    // Hidden again, the bar's choices count for nothing.
    QTest::mouseClick(section->FrameTransactionsFilters->BtFilters, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(list.FilterPanel->isVisible());
    EXPECT_NE(FindRow(rows.Root(), platform::rkEntry, 1001), nullptr);

    // The period selector's previous-period arrow moves the period the sections share.
    const vemar::ADate start = db->GetViewState().periodStart;
    QTest::mouseClick(section->FrameTransactionsFilters->DateFrame1->BtPrev, Qt::LeftButton);
    Settle();
    EXPECT_LT(db->GetViewState().periodStart, start);
    EXPECT_EQ(list.PeriodEnd(), db->GetViewState().periodEnd);
    EXPECT_EQ(FindRow(rows.Root(), platform::rkEntry, 1002), nullptr); // 3 days ago is not in it
    section->Deinit();
}

TEST_F(ListWidgetsTest, WindowListModeReadsItsRowsAgainAndDropsTheGoneOnes)
{
    const std::vector<vemar::TTransaction> list = ReportRows({1001u, 1002u, 1003u});
    TFormTransactions window(nullptr, db.get());
    window.PrepareListMode(1, list, false, 0, kUsd);
    Settle();
    const platform::TRowTree& rows = window.TransactionsFrame->TransactionsTreeView->Tree();
    EXPECT_NE(FindRow(rows.Root(), platform::rkEntry, 1002), nullptr);
    EXPECT_TRUE(window.FiltersPanel->isHidden());
    // No stored size: 900 wide (held to the screen) and the minimum height.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window.size(), QSize(std::min(900, screen.width()), std::min(592, screen.height())));

    // Deleted and changed from the window: the next fill shows it.
    db->DeleteEntry(vemar::tblTransactions, 1002);
    auto lunch = std::make_unique<vemar::TTransaction>(*Stored(1003));
    lunch->LoadStrings(*db);
    lunch->description = u"Long lunch";
    db->StoreEntry(std::move(lunch), vemar::CurrentTimestamp());
    platform::PostMessage(&window, kMsgListRefresh);
    Settle();
    EXPECT_EQ(FindRow(rows.Root(), platform::rkEntry, 1002), nullptr);
    const TRowNode* changed = FindRow(rows.Root(), platform::rkEntry, 1003);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->Row.Cells[0].Text, QStringLiteral("Long lunch"));
    window.reject();
}

// A report's transactions in their window, grouped by category: until the user sizes the columns,
// names and categories as a household writes them show whole beside their pictures.
TEST_F(ListWidgetsTest, ReportWindowShowsNamesAndCategoriesWhole)
{
    const uint64_t loans = Category(220, 3, u"Loan payments");
    Transaction(1400, {.from = kBank, .out = 612.4, .day = -5, .category = loans, .payee = kEmployer,
                       .name = u"Flat loan repayment"});
    const std::vector<vemar::TTransaction> list = ReportRows({1001u, 1003u, 1400u});
    TFormTransactions window(nullptr, db.get());
    window.PrepareListMode(2, list, false, 1, kUsd);
    window.show();
    Settle();
    platform::TRowTreeView& view = *window.TransactionsFrame->TransactionsTreeView;
    ASSERT_NE(FindRow(view.Tree().Root(), platform::rkEntry, 1400), nullptr);
    EXPECT_EQ(CutCells(view, {tcName, tcDate, tcAmount, tcCategory, tcPayee}), std::vector<std::string>{});
    window.reject();
}

// Names longer than a household's usual ones show whole where the list has room beside its other
// columns: in the report's window grouped by category, below two category rows, and in the
// Transactions section grouped by category. A name cut even so ends in an ellipsis (CellPainting).
TEST_F(ListWidgetsTest, LongNamesTakeTheRoomBesideTheOtherColumns)
{
    const uint64_t loans = Category(220, 3, u"Loan payments");
    const uint64_t car = Category(221, loans, u"Car");
    Transaction(1400, {.from = kBank, .out = 312.4, .day = -5, .category = car, .payee = kEmployer,
                       .name = u"Car loan repayment schedule, instalment 8 of 36"});
    Transaction(1401, {.from = kBank, .out = 90, .day = -4, .category = car,
                       .name = u"Loan: Car loan from Northbank, the bank's fee"});
    const std::vector<vemar::TTransaction> list = ReportRows({1001u, 1400u, 1401u});
    {
        TFormTransactions window(nullptr, db.get());
        window.PrepareListMode(2, list, false, 1, kUsd);
        window.resize(1200, 700);
        window.show();
        Settle();
        platform::TRowTreeView& view = *window.TransactionsFrame->TransactionsTreeView;
        ASSERT_NE(FindRow(view.Tree().Root(), platform::rkEntry, 1400), nullptr);
        EXPECT_EQ(CutCells(view, {tcName}), std::vector<std::string>{}) << "the report's window";
        window.reject();
    }
    auto section = OpenSection();
    section->AccountsFrame->SelectAccount(0);
    Settle();
    platform::TRowTreeView& view = *section->TransactionsFrame->TransactionsTreeView;
    ASSERT_NE(FindRow(view.Tree().Root(), platform::rkEntry, 1401), nullptr);
    EXPECT_EQ(CutCells(view, {tcName}), std::vector<std::string>{}) << "the section";
    section->Deinit();
}

// The Transactions section over every account: a transfer between a dollar and a euro account
// shows both of its amounts whole, and so do names, dates, categories and payees, until the user
// sizes the columns.
TEST_F(ListWidgetsTest, SectionShowsATransferBetweenCurrenciesWhole)
{
    Transaction(1401, {.from = kBank, .to = kSavings, .out = 1500, .in = 1380, .day = -1, .name = u"Monthly saving"});
    auto section = OpenSection();
    section->AccountsFrame->SelectAccount(0);
    Settle();
    platform::TRowTreeView& view = *section->TransactionsFrame->TransactionsTreeView;
    const TRowNode* transfer = FindRow(view.Tree().Root(), platform::rkEntry, 1401);
    ASSERT_NE(transfer, nullptr);
    const platform::VTColumn* amount = view.Tree().CellOf(transfer->Row, tcAmount);
    ASSERT_NE(amount, nullptr);
    EXPECT_TRUE(amount->Text.contains(QStringLiteral(" EUR"))) << amount->Text.toStdString(); // both sides
    EXPECT_EQ(CutCells(view, {tcName, tcDate, tcAmount, tcCategory, tcPayee}), std::vector<std::string>{});
    section->Deinit();
}

// A larger font chosen in the settings while the section is open: the columns the user has not
// sized are measured again, so that dates and amounts do not end in "..." at the new size.
TEST_F(ListWidgetsTest, ColumnsFitTheFontChosenWhileTheSectionIsOpen)
{
    auto section = OpenSection();
    section->AccountsFrame->SelectAccount(0);
    Settle();
    platform::TRowTreeView& view = *section->TransactionsFrame->TransactionsTreeView;
    ASSERT_EQ(CutCells(view, {tcName, tcDate, tcAmount, tcCategory, tcPayee}), std::vector<std::string>{});
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    const int before = settings.FontSize;
    settings.FontSize = 16;
    section->Localize();
    Settle();
    EXPECT_EQ(view.font().pointSize(), 16);
    EXPECT_EQ(CutCells(view, {tcName, tcDate, tcAmount, tcCategory, tcPayee}), std::vector<std::string>{});
    settings.FontSize = before;
    section->Localize();
    section->Deinit();
}

TEST_F(ListWidgetsTest, WindowAccountModeKeepsItsOwnPeriod)
{
    db->GetViewState().periodStart = today - 31;
    db->GetViewState().periodEnd = today;
    TFormTransactions window(nullptr, db.get());
    window.PrepareAccountMode(today - 3, today - 3, {kCash}, kUsd);
    Settle();
    const platform::TRowTree& rows = window.TransactionsFrame->TransactionsTreeView->Tree();
    EXPECT_NE(FindRow(rows.Root(), platform::rkEntry, 1002), nullptr);
    EXPECT_EQ(FindRow(rows.Root(), platform::rkEntry, 1001), nullptr);
    EXPECT_EQ(window.FrameTransactionsFilters->PeriodStart(), today - 3);
    EXPECT_EQ(db->GetViewState().periodStart, today - 31);
    const QPushButton* box = window.FrameTransactionsFilters->DateFrame1->BtRange;
    const QString shownDay = box->text();
    EXPECT_FALSE(shownDay.isEmpty());
    window.FrameTransactionsFilters->ExecuteCommand(5); // Alt+Left: the previous day
    EXPECT_EQ(box->text(), shownDay); // named with the list's rows of that day, not before
    Settle();
    EXPECT_EQ(window.FrameTransactionsFilters->PeriodStart(), today - 4);
    EXPECT_NE(box->text(), shownDay);
    EXPECT_FALSE(box->text().isEmpty());
    EXPECT_EQ(db->GetViewState().periodStart, today - 31);
    EXPECT_TRUE(window.FrameTransactionsFilters->BtFutureTransactions->isVisible() == false);
    window.reject();
}

} // namespace uitest
