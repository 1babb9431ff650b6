/*
 * Shows transactions in a row tree beside a filter bar, a batch panel, edit buttons and a context
 * menu. Each query method (UpdateData, UpdateScheduledData, ShowTransactionList) gathers rows and
 * hands them to FillTree, which copies the options and the last query's accounts, period and
 * search text into the fill object before it writes the tree. Commands go the other way: they read
 * the focused and selected rows, let a Plan function or a row function do the work, and then post
 * kMsgListRefresh to the host, because the frame never runs its query again by itself. Init must
 * come first; until then, and after Deinit, the queries of the store and the commands return at
 * once.
 */
#include "ui/transactions/TransactionsFrame.h"

#include <QApplication>
#include <QDateTime>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "model/Account.h"
#include "model/Transaction.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/RowTreeModel.h"
#include "platform/rowtree/TreePrinter.h"
#include "store/DataBase.h"
#include "ui/common/ActionsFrame.h"
#include "ui/common/ColumnsDialog.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/Hourglass.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/ToolbarParts.h"
#include "ui/transactions/ListMessages.h"
#include "ui/transactions/ListTexts.h"
#include "ui/transactions/TransactionHint.h"
#include "ui/transactions/TransactionIcons.h"

namespace ui {

using platform::TRowNode;
using platform::VTRow;

namespace {

// The root of the categories of transactions, which the filter bar and the batch panel offer.
constexpr uint64_t kListRootTransactions = 4;

// The shared icons of accounts, categories and users as a picture list of the cells.
class TSharedEntryImages : public platform::IImageList {
public:
    // The one instance is built on first use and lives until the program ends, so the pointer that
    // Init hands to the tree fill can't outlive it.
    static const TSharedEntryImages& Shared()
    {
        static const TSharedEntryImages images;
        return images;
    }
    QSize ImageSize() const override { return QSize(20, 20); }
    // Zero and negative indexes mean no picture. The test comes before the cast, since a negative
    // index would turn into a huge unsigned one.
    QIcon Image(int index) const override { return index > 0 ? TIconList::Shared().Icon(static_cast<uint32_t>(index)) : QIcon(); }
};

} // namespace

// --- the hint card ---------------------------------------------------------------------------------

class THintWindow : public QWidget {
public:
    // The height is taken from lines_, not from the parameter, which has already been moved from
    // when the body runs. The window has no parent, so whoever shows it must also close it.
    THintWindow(std::vector<THintLine> lines, int listFontSize)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), lines_(std::move(lines)), listFontSize_(listFontSize)
    {
        // Closing the card deletes it, so the tree only calls close and drops its pointer. Showing
        // it without activation leaves the keyboard focus in the list the user is working in.
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_ShowWithoutActivating);
        resize(kHintWidth, HintHeight(lines_));
    }

    const std::vector<THintLine>& Lines() const { return lines_; }

protected:
    // y runs down the card: a separator adds its own height, and each item of a line adds one row.
    // The caption is drawn once, beside the line's first item. HintHeight has to count the same
    // steps, or the last rows would be cut off.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = rect();
        // The whole card is filled grey first and the gradient is laid one pixel inside it, which
        // leaves a grey border one pixel wide.
        p.fillRect(r, QColor(0x76, 0x76, 0x76));
        QLinearGradient gradient(0, 1, 0, r.height() - 1);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, QColor(0xE4, 0xE5, 0xF0));
        p.fillRect(r.adjusted(1, 1, -1, -1), gradient);
        const int w = r.width();
        // Captions end on the right at 40 percent of the width and values start just after. On a
        // card 300 pixels wide captionRight is 120 and valueLeft 126; the caption's box ends at
        // 114, so 12 pixels stay free between the two.
        const int captionRight = static_cast<int>(0.4 * w);
        const int valueLeft = static_cast<int>(0.4 * w + 6);
        int y = kHintMargin;
        QFont captionFont = font();
        QFont valueFont = font();
        // Values are drawn at the size of the list's font, but never below 6 points, while
        // captions keep the widget's own font.
        valueFont.setPointSize(std::max(6, listFontSize_));
        QMimeDatabase mimes;
        for (const THintLine& line : lines_) {
            if (line.IsSeparator()) {
                y += kHintSeparatorHeight;
                continue;
            }
            p.setFont(captionFont);
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawText(QRect(0, y, captionRight - 6, kHintRowHeight), Qt::AlignRight | Qt::AlignVCenter, line.Caption);
            p.setFont(valueFont);
            p.setPen(Qt::black);
            for (const THintItem& item : line.Items) {
                int x = valueLeft;
                QIcon icon;
                if (line.Images == THintImages::Rows)
                    icon = TTransactionIcons::Shared().Image(item.Image);
                else if (line.Images == THintImages::Entries && item.Image > 0)
                    icon = TSharedEntryImages::Shared().Image(item.Image);
                else if (line.Images == THintImages::Files)
                    // By the name's suffix alone: the stored path is never looked at.
                    icon = QIcon::fromTheme(mimes.mimeTypeForFile(item.Text, QMimeDatabase::MatchExtension).iconName(),
                                            ThemeIcon("text-plain"));
                // Only an icon that exists takes room: it moves the text 22 pixels to the right
                // (16 for the picture, 6 for the gap). Without one the text starts at valueLeft
                // itself.
                if (!icon.isNull()) {
                    icon.paint(&p, QRect(x, y + (kHintRowHeight - 16) / 2, 16, 16));
                    x += 16 + 6;
                }
                p.drawText(QRect(x, y, w - x - 2, kHintRowHeight), Qt::AlignLeft | Qt::AlignVCenter, item.Text);
                y += kHintRowHeight;
            }
        }
    }

private:
    std::vector<THintLine> lines_;
    int listFontSize_;
};

// --- the tree --------------------------------------------------------------------------------------

TTransactionsTree::TTransactionsTree(QWidget* parent) : TRowTreeView(parent)
{
    setObjectName(QStringLiteral("TransactionsTreeView"));
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    Model().SetDragRows(QString::fromLatin1(DragMimeType()));
    setAutoExpandDelay(700);
    // Without tracking, Qt sends move events only while a button is held, and viewportEvent could
    // not close the hint when the pointer wanders to another row.
    setMouseTracking(true);
}

// The hint card is a window without a parent, so destroying the tree would not take it along. It
// has to be closed here.
TTransactionsTree::~TTransactionsTree()
{
    CloseHint();
}

const char* TTransactionsTree::DragMimeType()
{
    return "application/x-hollowmere-list-rows";
}

// The id is this tree's address in hexadecimal digits, for example "7f10" for 0x7f10. Two trees
// that exist together have different addresses, so a list in another window of the program turns
// the drag away.
QByteArray TTransactionsTree::DragSourceId() const
{
    return QByteArray::number(reinterpret_cast<quintptr>(this), 16);
}

// One entry among the selected rows is enough; headings or splits selected with it don't stop the
// drag.
bool TTransactionsTree::DragAllowed() const
{
    std::vector<TRowNode*> nodes;
    CollectSelectedNodes(nodes);
    return std::any_of(nodes.begin(), nodes.end(), [](const TRowNode* n) { return n->Row.RowKind == platform::rkEntry; });
}

// The drag carries only the id of its source, not the rows. When it is dropped, DropOnto reads the
// selection again, so the selection must still hold the dragged rows at that moment.
void TTransactionsTree::startDrag(Qt::DropActions)
{
    if (!DragAllowed())
        return;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(DragMimeType()), DragSourceId());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // A RunDrag that is set takes the place of exec and its event loop. Qt then does not dispose
    // of the drag, so its deletion is asked for here, after the callback has returned.
    if (RunDrag) {
        RunDrag(*drag);
        drag->deleteLater();
    } else {
        drag->exec(Qt::MoveAction); // deletes the drag when it ends
    }
}

void TTransactionsTree::mouseMoveEvent(QMouseEvent* event)
{
    // NoState limits this to the moment before a drag or a sweep has begun. Dragging is off for
    // this one call only, so a later press on an entry can still start a drag.
    if (state() == NoState && (event->buttons() & Qt::LeftButton) && dragEnabled() && !DragAllowed()) {
        // The view would start a drag that startDrag refuses: it sweeps the selection instead.
        setDragEnabled(false);
        TRowTreeView::mouseMoveEvent(event);
        setDragEnabled(true);
        return;
    }
    TRowTreeView::mouseMoveEvent(event);
}

bool TTransactionsTree::AcceptsDrag(const QMimeData* data) const
{
    // Data without this format gives an empty array. That never equals the id, which has at least
    // one digit, so foreign drags are refused without a separate test.
    return data != nullptr && data->data(QString::fromLatin1(DragMimeType())) == DragSourceId();
}

void TTransactionsTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (AcceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TTransactionsTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (!AcceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // The base class may leave the event ignored, going by what the model allows. The acceptance
    // therefore has to come after this call, or the pointer would show that dropping is forbidden.
    QTreeView::dragMoveEvent(event); // the drop mark and opening rows while the pointer rests
    event->acceptProposedAction();
}

void TTransactionsTree::dropEvent(QDropEvent* event)
{
    if (!AcceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // The base class's dropEvent is not called, so the model receives no data and the view does
    // not leave its drag state by itself; setState does that. A drop on the empty space below the
    // rows is accepted but changes nothing, as there is no node to report.
    event->acceptProposedAction();
    setState(NoState);
    if (index.isValid())
        Q_EMIT rowsDropped(NodeOf(index));
}

// Keys typed within the system's input interval build up one word; a longer pause starts anew. If
// the longer word matches nothing, the last key alone is tried: after "a", typing "x" looks for
// "ax" and, failing that, for "x". The retry is left out when typed_ holds just one character, as
// it would repeat the same search.
void TTransactionsTree::keyboardSearch(const QString& search)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastKey_ > QApplication::keyboardInputInterval())
        typed_.clear();
    lastKey_ = now;
    typed_ += search;
    if (!SelectByTypeAhead(typed_) && search.size() == 1 && typed_.size() > 1) {
        typed_ = search; // a new word
        SelectByTypeAhead(typed_);
    }
}

// Searches depth first from the top of the tree, not from the current row, and stops at the first
// match. Returns false and leaves the selection as it was when nothing matches.
bool TTransactionsTree::SelectByTypeAhead(const QString& text)
{
    Tree().WriteLaterCells(); // every row's name is looked at
    std::vector<const TRowNode*> stack{&Tree().Root()};
    while (!stack.empty()) {
        const TRowNode* node = stack.back();
        stack.pop_back();
        // The root has no parent and is not a row the user can see, so it is never matched; the
        // loop below stops before it for the same reason. Each group above the match is opened,
        // since a row inside a closed group can't be scrolled to.
        if (node->Parent() != nullptr && TypeAheadMatches(node->Row, text)) {
            for (const TRowNode* up = node->Parent(); up != nullptr && up->Parent() != nullptr; up = up->Parent())
                expand(IndexOf(up));
            const QModelIndex index = IndexOf(node);
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(index);
            return true;
        }
        // Children go onto the stack in reverse so that they come off in the order shown: A, B, C
        // are pushed as C, B, A, and A with everything below it is looked at before B.
        const auto& children = node->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back(*child);
    }
    return false;
}

bool TTransactionsTree::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        // The old card goes before a new one is made, so at most one is open. The event counts as
        // handled even without a card, which keeps the view from showing a tooltip of its own.
        CloseHint();
        QWidget* card = nullptr;
        if (index.isValid() && HintCard && HintCard(*NodeOf(index), card) && card != nullptr) {
            hint_ = card;
            // The row is remembered by its first column, so moving sideways along the same row
            // keeps the card open. A persistent index follows the row when others are inserted or
            // removed above it.
            hintRow_ = QPersistentModelIndex(index.siblingAtColumn(0));
            card->move(help->globalPos() + QPoint(12, 16));
            card->show();
        }
        return true;
    }
    case QEvent::MouseMove: {
        const QModelIndex index = indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (hint_ != nullptr && index.siblingAtColumn(0) != hintRow_)
            CloseHint();
        break;
    }
    case QEvent::Leave:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
        CloseHint();
        break;
    default:
        break;
    }
    return TRowTreeView::viewportEvent(event);
}

// The pointer is cleared at once because a card made by MakeHintCard deletes itself after closing.
// Calling this with no card open does nothing.
void TTransactionsTree::CloseHint()
{
    if (hint_ != nullptr)
        hint_->close();
    hint_ = nullptr;
}

// --- the frame -------------------------------------------------------------------------------------

TTransactionsFrame::TTransactionsFrame(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TransactionsFrame"));
    BuildControls();
    periodStart_ = periodEnd_ = vemar::ADate();
}

TTransactionsFrame::~TTransactionsFrame() = default;

// Runs once, from the constructor, before there is a database or a host. Captions stay empty until
// Localize sets them, and the handlers connected here test initialized_ themselves because signals
// can arrive before Init or after Deinit.
void TTransactionsFrame::BuildControls()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    QVBoxLayout* left = AddFilteredListColumn(layout, FilterPanel, FrameFilters1);
    TransactionsTreeView = new TTransactionsTree(left->parentWidget());
    left->addWidget(TransactionsTreeView, 1);

    ButtonsPanel = new QWidget(this);
    ButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
    auto* buttons = new QVBoxLayout(ButtonsPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    auto* panel1 = new QWidget(ButtonsPanel);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(6);
    BtAdd = new QToolButton(panel1);
    BtAdd->setObjectName(QStringLiteral("BtAdd"));
    BtAdd->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtAdd->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    BtAdd->setIcon(ThemeIcon("list-add"));
    AddMenu = new QMenu(BtAdd);
    AddMenu->setObjectName(QStringLiteral("AddMenu"));
    BtAddTransaction = AddMenu->addAction(QString());
    BtAddTransaction->setObjectName(QStringLiteral("BtAddTransaction"));
    BtAddSplit = AddMenu->addAction(QString());
    BtAddSplit->setObjectName(QStringLiteral("BtAddSplit"));
    for (QAction* a : {BtAddTransaction, BtAddSplit})
        a->setCheckable(true);
    // The button has two parts: a click on its face repeats the kind chosen last, and the arrow
    // opens the menu, where a choice both changes the kind and adds at once through ChooseAddKind.
    BtAdd->setMenu(AddMenu);
    BtAdd->setPopupMode(QToolButton::MenuButtonPopup);
    connect(BtAdd, &QToolButton::clicked, this, &TTransactionsFrame::BtAddClick);
    connect(BtAddTransaction, &QAction::triggered, this, [this] { ChooseAddKind(false); });
    connect(BtAddSplit, &QAction::triggered, this, [this] { ChooseAddKind(true); });
    panelLayout->addWidget(BtAdd);
    auto button = [&](QPushButton*& b, const char* name, const char* icon) {
        b = new QPushButton(panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(ThemeIcon(icon));
        panelLayout->addWidget(b);
    };
    button(BtCopy, "BtCopy", "edit-copy");
    button(BtEdit, "BtEdit", "document-edit");
    button(BtDelete, "BtDelete", "edit-delete");
    connect(BtCopy, &QPushButton::clicked, this, &TTransactionsFrame::BtCopyClick);
    connect(BtEdit, &QPushButton::clicked, this, &TTransactionsFrame::BtEditClick);
    connect(BtDelete, &QPushButton::clicked, this, &TTransactionsFrame::BtDeleteClick);
    buttons->addWidget(panel1);
    buttons->addSpacing(8);
    FrameActions1 = new TFrameActions(ButtonsPanel);
    FrameActions1->setObjectName(QStringLiteral("FrameActions1"));
    buttons->addWidget(FrameActions1);
    buttons->addStretch(1);
    BtClose = new QPushButton(ButtonsPanel);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    BtClose->setIcon(ThemeIcon("window-close"));
    BtClose->hide();
    // Closes the top-level window that holds the frame, not the frame itself.
    connect(BtClose, &QPushButton::clicked, this, [this] {
        if (QWidget* w = window())
            w->close();
    });
    buttons->addWidget(BtClose);
    layout->addWidget(ButtonsPanel);

    TransactionMenu = new QMenu(this);
    TransactionMenu->setObjectName(QStringLiteral("TransactionMenu"));
    auto item = [&](QAction*& a, const char* name) {
        a = TransactionMenu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
    };
    item(BtApply, "BtApply");
    TransactionMenu->addSeparator();
    item(BtMenuAdd, "BtMenuAdd");
    item(BtMenuAddSplit, "BtMenuAddSplit");
    item(BtMenuCopy, "BtMenuCopy");
    item(BtMenuEdit, "BtMenuEdit");
    item(BtMenuDelete, "BtMenuDelete");
    TransactionMenu->addSeparator();
    item(BtExpandAll, "BtExpandAll");
    item(BtCollapseAll, "BtCollapseAll");
    TransactionMenu->addSeparator();
    item(BtCustomizeColumns, "BtCustomizeColumns");
    BtMenuAdd->setIcon(ThemeIcon("list-add"));
    BtMenuCopy->setIcon(ThemeIcon("edit-copy"));
    BtMenuEdit->setIcon(ThemeIcon("document-edit"));
    BtMenuDelete->setIcon(ThemeIcon("edit-delete"));
    BtExpandAll->setIcon(ThemeIcon("expand-all"));
    BtCollapseAll->setIcon(ThemeIcon("collapse-all"));
    connect(BtApply, &QAction::triggered, this, &TTransactionsFrame::BtApplyClick);
    connect(BtMenuAdd, &QAction::triggered, this, &TTransactionsFrame::BtMenuAddClick);
    connect(BtMenuAddSplit, &QAction::triggered, this, &TTransactionsFrame::BtMenuAddSplitClick);
    connect(BtMenuCopy, &QAction::triggered, this, &TTransactionsFrame::BtCopyClick);
    connect(BtMenuEdit, &QAction::triggered, this, &TTransactionsFrame::BtEditClick);
    connect(BtMenuDelete, &QAction::triggered, this, &TTransactionsFrame::BtDeleteClick);
    connect(BtExpandAll, &QAction::triggered, TransactionsTreeView, &platform::TRowTreeView::ExpandAllRows);
    connect(BtCollapseAll, &QAction::triggered, TransactionsTreeView, &platform::TRowTreeView::CollapseAllRows);
    connect(BtCustomizeColumns, &QAction::triggered, this, &TTransactionsFrame::CustomizeColumns);

    TTransactionsTree* tree = TransactionsTreeView;
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& pos) {
        const QModelIndex index = tree->indexAt(pos);
        // Over empty space no menu appears. Over a row the buttons are brought up to date first,
        // as the menu's items take their enabled state from the same pass.
        if (!index.isValid())
            return;
        UpdateButtons();
        TransactionMenu->popup(tree->viewport()->mapToGlobal(pos));
    });
    connect(tree, &QAbstractItemView::doubleClicked, this, [this] {
        if (!initialized_)
            return;
        CatchUpWithSearch();
        Run(PlanDoubleClick(Context(), *db_));
    });
    // Both signals are needed: the focused row can move without the selection changing, and the
    // other way round, and UpdateButtons depends on both.
    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TTransactionsFrame::UpdateButtons);
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TTransactionsFrame::UpdateButtons);
    connect(tree, &TTransactionsTree::rowsDropped, this, &TTransactionsFrame::DropOnto);
    connect(tree, &platform::TRowTreeView::customizeColumnsRequested, this, &TTransactionsFrame::CustomizeColumns);
    connect(tree, &platform::TRowTreeView::columnsMoved, this, [this] {
        LoadColumns();
        RequestRefresh();
    });
    // The host hears of checks only in lists that offer check boxes. Each check is posted as a
    // message of its own.
    connect(&tree->Model(), &platform::TRowTreeModel::rowChecked, this, [this](TRowNode*) {
        if (options_.CheckBoxes)
            Post(kMsgRowChecked);
    });
    // Refuses before Init because building the card reads the database. The lambda sets card only
    // when it returns true, and viewportEvent tests for both.
    tree->HintCard = [this, tree](const TRowNode& node, QWidget*& card) {
        if (!initialized_ || !HasHint(node.Row, tree->selectionModel()->isSelected(tree->IndexOf(&node))))
            return false;
        card = MakeHintCard(node);
        return true;
    };
}

QWidget* TTransactionsFrame::MakeHintCard(const TRowNode& node)
{
    auto* card = new THintWindow(BuildHintLines(*db_, node.Row, CustomNames()), ListFontSize());
    card->setObjectName(QStringLiteral("TransactionHint"));
    return card;
}

// Prepares the frame for one host and settings section; a second call without Deinit in between
// does nothing. The database has to be settled before the fill object and the child frames, which
// receive it. initialized_ is set last, so handlers that a child frame sets off during the
// preparation return at once.
void TTransactionsFrame::Init(QObject* host, const QString& section, bool noButtons, bool showClose,
                              bool schedulerMode, bool accountsFromFilterBar, vemar::TDataBase* db)
{
    if (initialized_)
        return;
    options_.SchedulerMode = schedulerMode;
    accountsFromFilterBar_ = accountsFromFilterBar;
    FilterPanel->hide();
    searchText_.clear();
    section_ = section;
    host_ = host;
    db_ = db != nullptr ? db : &vemar::DataBase();
    fill_ = std::make_unique<TTransactionTreeFill>(TransactionsTreeView->Tree(), *db_);
    // Both picture lists are shared objects that live as long as the program, so the fill may be
    // given plain pointers to them.
    fill_->SetImages(&TTransactionIcons::Shared(), &TSharedEntryImages::Shared());
    // A long list is shown before all its cells are written: the rows are written as they are
    // painted, or all at once when something reads them all.
    fill_->CellsAfterShowing = true;
    // Until the user sizes it, the Name column widens to the longest description it shows, its
    // group rows' indentation counted.
    TransactionsTreeView->SetNameColumn(tcName);
    TransactionsTreeView->SetDateColumns({tcDate});
    ButtonsPanel->setVisible(!noButtons);
    if (!noButtons) {
        // Categorize, favourites, transaction status, rename, access and the custom fields; no
        // priority, no event status.
        FrameActions1->Init(this, kListRootTransactions, {true, true, false, true, false, true, true, true}, db_);
        BtClose->setVisible(showClose);
    }
    // The scheduler offers no splits: the add button loses its menu and arrow, and BtAddClick
    // ignores a split chosen earlier.
    if (schedulerMode) {
        BtAdd->setMenu(nullptr);
        BtAdd->setPopupMode(QToolButton::DelayedPopup);
        BtMenuAddSplit->setVisible(false);
    }
    // FillTree compares this with the open database's id and loads the columns when they differ.
    // Zero therefore makes the first fill after Init load them for any database whose id is not
    // zero.
    databaseId_ = 0;
    periodStart_ = periodEnd_ = vemar::ADate::Today();
    // The filter bar has a section of its own beside the list's: "TransactionsForm" gives
    // "TransactionsForm_Filters".
    FrameFilters1->Init(this, section_ + QStringLiteral("_Filters"), kListRootTransactions,
                        schedulerMode || accountsFromFilterBar, true, false, true, false, false, true, true, db_);
    initialized_ = true;
}

// Only stores the choices. The rows on screen change at the next query, when FillTree copies them
// into the fill; UpdateData also passes the day grouping on to the query itself.
void TTransactionsFrame::SetViewOptions(bool dayGrouping, bool incomeExpense, bool transfers, bool loans, bool total,
                                        bool future)
{
    options_.DayGrouping = dayGrouping;
    options_.ShowIncomeExpense = incomeExpense;
    options_.ShowTransfers = transfers;
    options_.ShowLoans = loans;
    options_.ShowTotal = total;
    options_.ShowFutureTransactions = future;
}

void TTransactionsFrame::SetListOptions(bool allDays, bool withProgress, bool progressOverrunStyle, bool checkBoxes,
                                        bool withRemainder, bool daysAscending)
{
    options_.AllDays = allDays;
    options_.ProgressOverrunStyle = progressOverrunStyle;
    options_.CheckBoxes = checkBoxes;
    options_.DaysAscending = daysAscending;
    // The number of columns is used by LoadColumns, which a fill calls only for another database
    // or when there are no columns yet. Set it before the first fill, or have the columns loaded
    // again.
    options_.ColumnCount = TransactionColumnCount(withProgress, withRemainder);
    // The day order holds from the next refill on, not only once the columns load again.
    TransactionsTreeView->SetOldestDayFirst(daysAscending);
}

// Stored for the next fill. DropOnto also passes the category, family, payee and project groupings
// on, so these decide how a drop is taken; the split and description groupings play no part there.
void TTransactionsFrame::SetGroupOptions(bool byCategory, bool byFamily, bool byPayee, bool byProject, bool bySplit,
                                         bool byDescription)
{
    options_.GroupByCategory = byCategory;
    options_.GroupByFamily = byFamily;
    options_.GroupByPayee = byPayee;
    options_.GroupByProject = byProject;
    options_.GroupBySplit = bySplit;
    options_.GroupByDescription = byDescription;
}

// Sets every caption, the fonts and the width of the buttons panel, so it has to run after Init
// and again whenever the language or a font size changes.
void TTransactionsFrame::Localize()
{
    if (!initialized_)
        return;
    QFont treeFont = TransactionsTreeView->font();
    // The comparison uses the size after the lower limit: a setting of 4 counts as 6 both times,
    // so the columns aren't measured again on every call. With no columns loaded yet there is
    // nothing to redo, as the first fill measures them.
    const bool resized = treeFont.pointSize() != std::max(6, ListFontSize());
    treeFont.setPointSize(std::max(6, ListFontSize()));
    TransactionsTreeView->setFont(treeFont);
    if (resized && !TransactionsTreeView->Tree().Columns().empty()) {
        // Another list font: the columns the user has not sized are measured at it.
        LoadColumns();
        RequestRefresh();
    }
    QFont headerFont = TransactionsTreeView->header()->font();
    headerFont.setPointSize(FormFontSize());
    TransactionsTreeView->header()->setFont(headerFont);
    fill_->Texts.Localize();
    fill_->Forget();
    BtAdd->setText(Translate(4, QStringLiteral("Add")));
    BtCopy->setText(Translate(10, QStringLiteral("Copy")));
    BtEdit->setText(Translate(5, QStringLiteral("Edit")));
    BtDelete->setText(Translate(6, QStringLiteral("Delete")));
    BtApply->setText(Translate(1086, QStringLiteral("Apply now")));
    BtMenuCopy->setText(Translate(10, QStringLiteral("Copy")));
    BtMenuEdit->setText(Translate(5, QStringLiteral("Edit")));
    BtMenuDelete->setText(Translate(6, QStringLiteral("Delete")));
    BtAddTransaction->setText(Translate(2000, QStringLiteral("Transaction")));
    BtAddSplit->setText(Translate(23009, QStringLiteral("Split")));
    BtMenuAddSplit->setText(Translate(23010, QStringLiteral("Add split")));
    BtMenuAdd->setText(Translate(23032, QStringLiteral("Add transaction")));
    BtExpandAll->setText(Translate(23014, QStringLiteral("Expand all")));
    BtCollapseAll->setText(Translate(23015, QStringLiteral("Collapse all")));
    BtClose->setText(Translate(8, QStringLiteral("Close")));
    BtCustomizeColumns->setText(Translate(23005, QStringLiteral("Customize columns")));
    TransactionsTreeView->Model().CaptionsChanged();
    FrameActions1->Localize();
    FrameFilters1->Localize();

    // The buttons panel fits its captions, between 100 and 250 pixels.
    const QFontMetrics metrics(BtCopy->font());
    // The add button gets 12 pixels more for its arrow. With a widest caption of 70 pixels the
    // panel is 70 + 36 + 16 = 122 wide; with very short captions the 50 here gives 102.
    int w = std::max(50, metrics.horizontalAdvance(BtAdd->text()) + 12);
    for (QPushButton* b : {BtCopy, BtEdit, BtDelete})
        w = std::max(w, metrics.horizontalAdvance(b->text()));
    // isVisibleTo asks whether the button would show if the frame did, so its caption is counted
    // even when Localize runs before the window opens.
    if (BtClose->isVisibleTo(this))
        w = std::max(w, metrics.horizontalAdvance(BtClose->text()));
    int width = w + 36 + 16; // the icon beside the caption
    // The batch panel's buttons have the width of its widest caption (set by its Localize).
    width = std::max(width, FrameActions1->BtCategorize->minimumWidth());
    ButtonsPanel->setFixedWidth(std::clamp(width, 100, 250));
}

// Called before the list is filled from rows that don't come from rows_, and when the frame is let
// go. fill_ is still null if Init has never run.
void TTransactionsFrame::LetRowsGo()
{
    // Rows that wait to be written from the cache's rows stop waiting first.
    if (fill_ != nullptr)
        fill_->ForgetWaitingRows();
    rows_.Clear();
}

// After this Post has no host and drops its messages, and the commands return at once. fill_ and
// db_ keep their values until the next Init replaces them.
void TTransactionsFrame::Deinit()
{
    if (!initialized_)
        return;
    FrameActions1->Deinit();
    FrameFilters1->Deinit();
    LetRowsGo();
    host_ = nullptr;
    initialized_ = false;
}

// Reads fixed strings 0 to 2 of the database. With no database the three names stay empty.
TCustomFieldNames TTransactionsFrame::CustomNames() const
{
    TCustomFieldNames names;
    if (db_ != nullptr)
        for (int i = 0; i < 3; ++i)
            names[static_cast<size_t>(i)] = QString::fromStdU16String(db_->GetFixedString(i));
    return names;
}

void TTransactionsFrame::LoadColumns()
{
    if (!initialized_)
        return;
    // The layout section depends on the database's id as well as on the list's section, so two
    // databases can keep different columns for the same list.
    const QString layout = LayoutSectionOf(section_, db_->Header().databaseId);
    TransactionsTreeView->SetLayoutSection(layout);
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    std::vector<Settings::TColumn> columns =
        LoadTransactionColumns(settings, layout, options_.ColumnCount, options_.SchedulerMode, CustomNames());
    // Widths in defaultWidths_ take precedence; only when there are none are they measured from
    // the font. This must happen before the columns are moved into the tree on the next line.
    ApplyDefaultWidths(settings, layout, defaultWidths_.empty() ? MeasuredColumnWidths() : defaultWidths_, columns);
    TransactionsTreeView->LoadColumns(std::move(columns));
}

// Works out starting widths from the font, the pictures and the currencies in use. With letters 7
// pixels wide and entry pictures of 20, the category column gets 8 + 25 + 20 * 7 = 173 pixels.
TColumnWidths TTransactionsFrame::MeasuredColumnWidths(int nameLevels) const
{
    const QFontMetrics metrics(TransactionsTreeView->font());
    const int letter = metrics.averageCharWidth();
    // A picture takes its width and a quarter of it before the text (CellPainting.h): the rows'
    // own pictures in names and dates, the entries' larger ones in categories, members and payees.
    const auto picture = [](const platform::IImageList& images) { return images.ImageSize().width() * 5 / 4; };
    const int rowPicture = picture(TTransactionIcons::Shared());
    const int entryPicture = picture(TSharedEntryImages::Shared());
    constexpr int kMargins = 8;
    const auto text = [&](int letters) { return kMargins + entryPicture + letters * letter; };
    int date = 0;
    const int year = vemar::ADate::Year(vemar::ADate::Today());
    // All twelve months are measured because month names differ in width. Day 28 exists in every
    // month and has two digits.
    for (int month = 0; month < 12; ++month)  // Encode counts months from 0
        date = std::max(date, metrics.horizontalAdvance(Settings::GetSettings().FormatDateValue(
                                  vemar::ADate::ToDateTime(vemar::ADate::Encode(year, month, 28)))));
    // Either side of a transfer in the currency of any account, its symbol the widest.
    int amount = metrics.horizontalAdvance(QStringLiteral("8,888.88"));
    if (db_ != nullptr && db_->IsOpen()) {
        // The set holds each currency once however many accounts share it, so each is formatted a
        // single time. Without an open database the plain figure above stands.
        std::set<uint64_t> currencies{db_->GetViewState().mainCurrencyId};
        std::vector<vemar::TAccount> accounts;
        db_->GetAccounts(accounts, false);
        for (const vemar::TAccount& a : accounts)
            currencies.insert(a.currencyId);
        for (uint64_t currency : currencies)
            amount = std::max(amount, metrics.horizontalAdvance(
                                          QString::fromStdU16String(db_->FormatCurrencyAmount(8888.88, currency, true))));
    }
    // The amount column has room for two amounts with an arrow between them, since a transfer
    // shows both of its sides. The name column grows by one indentation for each level asked for.
    return {{tcName, nameLevels * TransactionsTreeView->indentation() + kMargins + rowPicture + 22 * letter},
            {tcDate, kMargins + rowPicture + date},
            {tcAmount, kMargins + 4 + 2 * amount + metrics.horizontalAdvance(QStringLiteral(" \u279D "))},
            {tcCategory, text(20)},
            {tcFamily, text(13)},
            {tcPayee, text(22)}};
}

// --- queries ---------------------------------------------------------------------------------------

void TTransactionsFrame::UpdateData(const std::set<uint64_t>& accountIds, bool statusFilterOn, vemar::ADate start,
                                    vemar::ADate end, uint64_t currency, int status)
{
    if (!initialized_)
        return;
    THourglass hourglass;
    // The child frames are refreshed before the filter bar is read, so that the query uses the
    // bar's values as they are after the refresh.
    RefreshChildFrames();
    THostChoice host;
    host.AccountIds = accountIds;
    host.StatusOn = statusFilterOn;
    host.Status = status;
    host.Start = start;
    host.End = end;
    host.CurrencyId = currency;
    TFilterBarValues bar;
    // A hidden bar is passed on as null, so filters left in it don't cut down a list whose user
    // can't see them.
    const bool barShown = ReadFilterBar(bar);
    TPreparedQuery prepared =
        PrepareTransactionQuery(*db_, host, barShown ? &bar : nullptr, accountsFromFilterBar_, options_.DayGrouping);
    // What the prepared query settled on is kept rather than the arguments, as the filter bar can
    // change the accounts. Context and FillTree read these members later, long after this call.
    periodStart_ = prepared.Query.PeriodStart;
    periodEnd_ = prepared.Query.PeriodEnd;
    currencyId_ = currency;
    accountIds_ = prepared.AccountIds;
    defaultAccountId_ = prepared.DefaultAccountId;
    searchText_ = prepared.SearchText;
    bool sameRows = false;
    // The row memory of a list of many rows is brought in by the row pool's thread while the store
    // answers, rather than by this thread as the fill first writes each row.
    TransactionsTreeView->Tree().PrepareRows(db_->EstimateTransactionRows(prepared.Query));
    // rows refers to memory inside rows_, and the fill may write cells from it after this method
    // has returned. rows_ must therefore only be emptied through LetRowsGo.
    const std::vector<vemar::TTransactionRow>& rows = rows_.Query(*db_, currencyId_, prepared.Query, &sameRows);
    FillTree(rows, sameRows);
}

// Fills the scheduler's list with the occurrences the store works out. They bypass the row cache,
// so the cache is let go first and FillTree is told that these are not the same rows as before.
void TTransactionsFrame::UpdateScheduledData(bool stateFilterOn, bool activeWanted)
{
    if (!initialized_)
        return;
    THourglass hourglass;
    RefreshChildFrames();
    THostChoice host;
    host.CurrencyId = db_->GetViewState().mainCurrencyId;
    host.Start = host.End = vemar::ADate::Today();
    TFilterBarValues bar;
    const bool barShown = ReadFilterBar(bar);
    TPreparedQuery prepared = PrepareTransactionQuery(*db_, host, barShown ? &bar : nullptr, true, false);
    prepared.Query.NextDateOn = stateFilterOn;
    prepared.Query.NextDateWanted = activeWanted;
    currencyId_ = host.CurrencyId;
    accountIds_ = prepared.AccountIds;
    defaultAccountId_ = prepared.DefaultAccountId;
    searchText_ = prepared.SearchText;
    std::vector<vemar::TTransaction> result;
    db_->ScheduledTransactionOccurrences(result, currencyId_, prepared.Query);
    LetRowsGo();
    FillTree(vemar::RowsOf(result), false);
}

// Shows exactly the transactions the caller made, with no query and no filter bar. Nothing narrows
// the accounts here, so accountIds_ takes the id of every account the store returns.
void TTransactionsFrame::ShowTransactionList(const std::vector<vemar::TTransaction>& transactions, uint64_t currency)
{
    THourglass hourglass;
    if (initialized_ && !ButtonsPanel->isHidden())
        FrameActions1->Refresh();
    FilterPanel->hide();
    currencyId_ = currency;
    if (db_ == nullptr)
        return;
    std::vector<vemar::TAccount> accounts;
    db_->GetAccountsWithBalances(accounts, false, false, vemar::ADate::Today());
    accountIds_.clear();
    for (const vemar::TAccount& a : accounts)
        accountIds_.insert(a.GetId());
    LetRowsGo();
    FillTree(vemar::RowsOf(transactions), false);
}

// isHidden tells whether the panel was hidden on purpose, not whether it is on screen, so this
// also works before the window shows. Init prepares the batch panel only for a frame with buttons,
// hence the test.
void TTransactionsFrame::RefreshChildFrames()
{
    if (!ButtonsPanel->isHidden())
        FrameActions1->Refresh();
    FrameFilters1->Refresh();
}

// Returns false and leaves v alone while the bar is hidden. For favourites and status one value
// says whether the filter is on and another what it asks for, so "not a favourite" differs from
// "no filter".
bool TTransactionsFrame::ReadFilterBar(TFilterBarValues& v) const
{
    if (FilterPanel->isHidden())
        return false;
    const TFrameFilters& bar = *FrameFilters1;
    bar.GetAccountIds(v.AccountIds);
    bar.GetCategoryIds(v.CategoryIds);
    bar.GetFamilyIds(v.FamilyIds);
    bar.GetPayeeIds(v.PayeeIds);
    bar.GetProjectIds(v.ProjectIds);
    bar.GetTagIds(v.TagIds);
    v.FavoritesOn = bar.IsFilterOn(TFilterBarModel::fFavorites);
    v.FavoritesWanted = bar.GetFavoritesChecked();
    v.StatusOn = bar.IsFilterOn(TFilterBarModel::fTransactionStatus);
    v.Status = bar.GetTransactionStatus();
    v.SearchText = bar.GetSearchText();
    return true;
}

// Copies every value of the panel whatever the action, because the action's code travels
// separately to ApplyActionToRows.
TBatchValues TTransactionsFrame::ReadBatchPanel() const
{
    const TFrameActions& panel = *FrameActions1;
    TBatchValues v;
    v.CategoryId = panel.GetCategoryId();
    v.FamilyMemberId = panel.GetFamilyMemberId();
    v.PayeeId = panel.GetPayeeId();
    v.ProjectId = panel.GetProjectId();
    v.TagIds = panel.GetTagIds();
    v.Favorite = panel.GetFavorite();
    v.Status = panel.GetTransactionStatus();
    v.Text = panel.GetText().toStdU16String();
    v.ReadOnly = panel.GetReadOnly();
    v.Hidden = panel.GetHidden();
    v.OwnerId = panel.GetOwnerId();
    return v;
}

// The common end of all three queries. The columns must be there before rows are written, and the
// fill's own copies of the options and query values must be set before Narrow or Fill, which work
// from them.
void TTransactionsFrame::FillTree(const std::vector<vemar::TTransactionRow>& transactions, bool sameRows)
{
    if (fill_ == nullptr)
        return;
    const uint64_t databaseId = db_->Header().databaseId;
    if (databaseId != databaseId_ || TransactionsTreeView->Tree().Columns().empty()) {
        databaseId_ = databaseId;
        LoadColumns();
    }
    TTransactionTreeFill& fill = *fill_;
    fill.Options = options_;
    fill.AccountIds = accountIds_;
    fill.CurrencyId = currencyId_;
    fill.PeriodStart = periodStart_;
    fill.PeriodEnd = periodEnd_;
    fill.SearchText = searchText_;
    const vemar::ADate today = vemar::ADate::Today();
    // A search typed into the filter bar over the same rows only drops rows: no row is filled anew.
    if (!fill.Narrow(sameRows, today))
        fill.Fill(transactions, today, &rows_);
    // Lists with top groups show no opening marks at the first level, so the groups are opened
    // below; the user would have no mark to open them with. EndRefill comes before that, since
    // expand needs indexes of the new rows. Deeper levels are left alone.
    TransactionsTreeView->setRootIsDecorated(!options_.HasTopGroups());
    TransactionsTreeView->EndRefill();
    if (options_.HasTopGroups()) {
        const TRowNode& root = TransactionsTreeView->Tree().Root();
        for (const TRowNode* child : root.Children())
            if (child->HasChildren())
                TransactionsTreeView->expand(TransactionsTreeView->IndexOf(child));
    }
    // The focused and selected rows may be gone after a fill, so the buttons are judged anew. This
    // also tells the host that the selection changed.
    UpdateButtons();
}

// --- messages --------------------------------------------------------------------------------------

void TTransactionsFrame::Post(int id, intptr_t wParam, intptr_t lParam)
{
    // Without a host the message is dropped. Refresh and selection messages carry no values here,
    // so several waiting ones say no more than one and are posted to coalesce; the others are
    // queued one by one.
    if (host_ != nullptr)
        platform::PostMessage(host_, id, wParam, lParam,
                              id == kMsgListRefresh || id == kMsgSelectionChanged ? platform::TPostMode::Coalesce
                                                                                   : platform::TPostMode::Queue);
}

void TTransactionsFrame::RequestRefresh()
{
    Post(kMsgListRefresh);
}

bool TTransactionsFrame::event(QEvent* event)
{
    // TakeMessage gives null for ordinary Qt events, which go on to QWidget. A refresh request is
    // passed up to the host, which knows what to ask for. The batch panel's action code arrives in
    // lParam, and its values are read only now. Every posted message counts as handled, even one
    // that is not known here.
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgListRefresh)
            RequestRefresh();
        else if (message->id == kMsgListBatchAction && initialized_)
            ApplyActionToSelection(static_cast<int>(message->lParam), ReadBatchPanel());
        return true;
    }
    return QWidget::event(event);
}

// --- buttons and commands --------------------------------------------------------------------------

TCommandContext TTransactionsFrame::Context() const
{
    // Built anew for each command, because the focused, income and expenses rows are pointers into
    // the tree and a refill may leave them pointing at nothing.
    TCommandContext c;
    c.SchedulerMode = options_.SchedulerMode;
    c.DefaultAccountId = defaultAccountId_;
    c.PeriodStart = periodStart_;
    c.PeriodEnd = periodEnd_;
    c.ShowIncomeExpense = options_.ShowIncomeExpense;
    const double last = Settings::GetSettings().LastEntryDate;
    // A stored date of zero or less means that none has been entered yet, and today is used.
    c.LastEnteredDate = last > 0 ? vemar::ADate::FromDouble(last) : vemar::ADate::Today();
    c.SelectedCount = static_cast<int>(TransactionsTreeView->selectionModel()->selectedRows().size());
    c.Focused = TransactionsTreeView->FocusedNode();
    if (fill_ != nullptr) {
        c.IncomeRow = fill_->IncomeRow();
        c.ExpensesRow = fill_->ExpensesRow();
    }
    return c;
}

void TTransactionsFrame::UpdateButtons()
{
    const TCommandContext c = Context();
    const bool ready = initialized_ && db_ != nullptr;
    bool copy = false, edit = false, del = false, apply = false;
    // With several rows selected only deleting is offered, whatever row has the focus. Otherwise
    // the focused row decides: copy asks the planned editor call, while edit and delete also need
    // a split or an entry.
    if (ready && c.SelectedCount > 1) {
        del = true;
    } else if (ready && c.Focused != nullptr) {
        const int kind = c.Focused->Row.RowKind;
        copy = CanRunEditor(PlanCopy(c).Call);
        edit = (kind == platform::rkSplit || kind == platform::rkEntry) && CanRunEditor(PlanEdit(c, *db_).Call);
        // The focus can rest on a row that is not selected, and deletion works on the selection,
        // so at least one selected row is required.
        del = (kind == platform::rkSplit || kind == platform::rkEntry) && c.SelectedCount > 0;
        apply = kind == platform::rkEntry && c.Focused->Row.IsOccurrence;
    }
    BtCopy->setEnabled(copy);
    BtEdit->setEnabled(edit);
    BtDelete->setEnabled(del);
    // Applying now makes sense only for an occurrence of a schedule, so the item is hidden for
    // other rows rather than greyed.
    BtApply->setVisible(apply);
    BtMenuCopy->setEnabled(copy);
    BtMenuEdit->setEnabled(edit);
    BtMenuDelete->setEnabled(del);
    const bool add = ready && CanRunEditor(TEditorCall::NewTransaction);
    BtAdd->setEnabled(add || (ready && CanRunEditor(TEditorCall::Split)));
    BtAddTransaction->setEnabled(add);
    BtMenuAdd->setEnabled(add);
    const bool split = ready && CanRunEditor(TEditorCall::Split);
    BtAddSplit->setEnabled(split);
    BtMenuAddSplit->setEnabled(split);
    Post(kMsgSelectionChanged);
}

// Gives an empty text when SelectionSum finds nothing to add up, and otherwise the sum formatted
// by the fill.
QString TTransactionsFrame::GetSelectionSummary() const
{
    if (fill_ == nullptr)
        return {};
    std::vector<TRowNode*> nodes;
    TransactionsTreeView->CollectSelectedNodes(nodes);
    double sum = 0;
    if (!SelectionSum(std::vector<const TRowNode*>(nodes.begin(), nodes.end()), sum))
        return {};
    return fill_->FormatAmount(sum, false);
}

void TTransactionsFrame::ExecuteCommand(int tag)
{
    switch (tag) {
    case 1: BtAddClick(); break;
    case 2: BtCopyClick(); break;
    case 3: BtEditClick(); break;
    // Deleting needs the focus in the list, so the command given while the user types in another
    // field removes no rows.
    case 4:
        if (TransactionsTreeView->hasFocus())
            BtDeleteClick();
        break;
    default: break;
    }
}

// The list is refreshed only when the editor reports success; cancelling leaves it as it is.
void TTransactionsFrame::Run(const TEditorRequest& request)
{
    if (RunEditor(this, request))
        RequestRefresh();
}

// Remembers the kind for later clicks on the add button, shows it in the button's icon and adds
// one at once. Both marks are set again because Qt flips a checkable action when it is triggered,
// and choosing the same kind twice would otherwise uncheck it.
void TTransactionsFrame::ChooseAddKind(bool split)
{
    addSplitChosen_ = split;
    BtAddTransaction->setChecked(!split);
    BtAddSplit->setChecked(split);
    BtAdd->setIcon(split ? TTransactionIcons::Shared().Image(riSplit) : ThemeIcon("list-add"));
    BtAddClick();
}

// Commands call this before they read the context or the selection, so that rows changed by a
// search still waiting are not acted on from an older state.
void TTransactionsFrame::CatchUpWithSearch()
{
    RunWaitingSearch(*FrameFilters1, {this, host_});
}

void TTransactionsFrame::BtAddClick()
{
    if (!initialized_)
        return;
    CatchUpWithSearch();
    if (!options_.SchedulerMode && addSplitChosen_)
        Run(PlanAddSplit(Context()));
    else
        Run(PlanAddTransaction(Context()));
}

void TTransactionsFrame::BtMenuAddClick()
{
    if (!initialized_)
        return;
    CatchUpWithSearch();
    Run(PlanMenuAdd(Context()));
}

void TTransactionsFrame::BtMenuAddSplitClick()
{
    if (!initialized_)
        return;
    CatchUpWithSearch();
    Run(PlanAddSplit(Context()));
}

void TTransactionsFrame::BtCopyClick()
{
    if (!initialized_)
        return;
    CatchUpWithSearch();
    Run(PlanCopy(Context()));
}

void TTransactionsFrame::BtEditClick()
{
    if (!initialized_)
        return;
    CatchUpWithSearch();
    Run(PlanEdit(Context(), *db_));
}

// The pointers lead into the tree's nodes and hold until the next refill. Callers may use them up
// to the point where a posted refresh can be handled, but must not keep them.
std::vector<const VTRow*> TTransactionsFrame::SelectedRows() const
{
    std::vector<TRowNode*> nodes;
    TransactionsTreeView->CollectSelectedNodes(nodes);
    std::vector<const VTRow*> rows;
    rows.reserve(nodes.size());
    for (const TRowNode* node : nodes)
        rows.push_back(&node->Row);
    return rows;
}

void TTransactionsFrame::TellPassedOver(const TChangeOutcome& outcome)
{
    if (outcome.Passed > 0)
        ShowMessage(this, TMessageKind::Information,
                    Counted(kTextPassedOver, outcome.Passed));
}

void TTransactionsFrame::BtDeleteClick()
{
    if (!initialized_)
        return;
    CatchUpWithSearch();
    // Read only after the waiting search has run, as that can change the selection. An empty
    // selection ends here without a question.
    const std::vector<const VTRow*> rows = SelectedRows();
    if (rows.empty())
        return;
    if (DeleteNeedsQuestion(*db_, rows) &&
        !AskYesNo(this, Translate(kTextDeleteWithSchedule, QString::fromUtf8(kEnglishDeleteWithSchedule))))
        return;
    const TChangeOutcome outcome = DeleteRows(*db_, rows);
    // The refresh is posted before the message box opens. The box runs an event loop, so the list
    // can already be filled anew behind it, and rows must not be used after this point.
    RequestRefresh();
    TellPassedOver(outcome);
}

void TTransactionsFrame::ApplyActionToSelection(int code, const TBatchValues& values)
{
    if (!initialized_)
        return;
    CatchUpWithSearch();
    const TChangeOutcome outcome = ApplyActionToRows(*db_, code, values, SelectedRows());
    RequestRefresh();
    // Gives the keyboard back to the list, as the action was started from the batch panel.
    TransactionsTreeView->setFocus();
    TellPassedOver(outcome);
}

void TTransactionsFrame::DropOnto(const TRowNode* node)
{
    if (!initialized_)
        return;
    // The rows go to the target that DropTargetOf finds for the node under the pointer, which need
    // not be that node itself. A null target ends the drop with nothing changed.
    const TRowNode* target = DropTargetOf(node);
    if (target == nullptr)
        return;
    TDropGrouping grouping;
    grouping.ByCategory = options_.GroupByCategory;
    grouping.ByFamily = options_.GroupByFamily;
    grouping.ByPayee = options_.GroupByPayee;
    grouping.ByProject = options_.GroupByProject;
    grouping.ByDay = options_.DayGrouping;
    const VTRow targetRow = target->Row; // the refill may move the rows
    const TChangeOutcome outcome = DropRows(*db_, grouping, targetRow, SelectedRows());
    TransactionsTreeView->expand(TransactionsTreeView->IndexOf(node));
    RequestRefresh();
    TellPassedOver(outcome);
}

void TTransactionsFrame::BtApplyClick()
{
    if (!initialized_)
        return;
    CatchUpWithSearch();
    const TCommandContext c = Context();
    // The conditions are tested again, though the menu item shows only for such a row: running the
    // waiting search may have changed the rows or the selection since the menu opened.
    if (c.SelectedCount != 1 || c.Focused == nullptr || c.Focused->Row.RowKind != platform::rkEntry ||
        !c.Focused->Row.IsOccurrence)
        return;
    const TChangeOutcome outcome = ApplyScheduleNow(*db_, c.Focused->Row.ScheduleId);
    RequestRefresh();
    TellPassedOver(outcome);
}

// --- layout ----------------------------------------------------------------------------------------

void TTransactionsFrame::CustomizeColumns()
{
    if (!initialized_)
        return;
    const QString layout = LayoutSectionOf(section_, db_->Header().databaseId);
    // Loaded with the same arguments as in LoadColumns, so the dialog offers the columns that the
    // list itself would load.
    const std::vector<Settings::TColumn> columns = LoadTransactionColumns(
        Settings::GetSettings(), layout, options_.ColumnCount, options_.SchedulerMode, CustomNames());
    TFormColumns chooser(window());
    if (!chooser.Execute(layout, columns))
        return;
    // The tree is emptied before the new columns load, so no row written for the old columns
    // appears under the new ones. The refresh then brings the rows back.
    TransactionsTreeView->Tree().Clear();
    TransactionsTreeView->EndRefill();
    LoadColumns();
    RequestRefresh();
}

// Hiding the panel also switches its filters off, since ReadFilterBar then returns false, but only
// from the next query on; this method doesn't ask for one. The search field is found by its object
// name, which must stay "EdSearch" for it to get the focus.
void TTransactionsFrame::ShowSearchPanel(bool show)
{
    FilterPanel->setVisible(show);
    if (show)
        if (QWidget* first = FilterPanel->findChild<QWidget*>(QStringLiteral("EdSearch")))
            first->setFocus();
}

void TTransactionsFrame::ShowButtonsPanel(bool show)
{
    ButtonsPanel->setVisible(show);
}

void TTransactionsFrame::PrintList(platform::TTreePrinter& printer, int pageWidth, int& y) const
{
    TransactionsTreeView->PrintList(printer, pageWidth, y);
}

// --- reconciliation --------------------------------------------------------------------------------

double TTransactionsFrame::GetCheckedTotal() const
{
    return CheckedTotal(TransactionsTreeView->Tree());
}

// Sets the marks on the rows already in the tree, starting below its root, without a new query.
void TTransactionsFrame::SetAllChecked(bool checked)
{
    platform::TRowTree& tree = TransactionsTreeView->Tree();
    tree.SetChildChecks(tree.Root(), checked ? platform::TCheck::Checked : platform::TCheck::Unchecked);
}

// Takes the marks from the tree as it stands, so it has to run before a refill replaces the rows.
// Unlike the delete command it neither asks for a refresh nor shows a message: the caller gets the
// outcome and does both. Before Init it returns an empty outcome.
TChangeOutcome TTransactionsFrame::StoreReconciliationMarks(const std::vector<uint64_t>& accountIds, vemar::ADate date)
{
    if (!initialized_)
        return {};
    return StoreReconciliation(*db_, accountIds, date, TransactionsTreeView->Tree());
}

} // namespace ui
