/*
 * Fills, paints and watches the tree of accounts. FillTree fetches the rows from FillAccountsPanel
 * into state_, writes what they show into the cells of tree nodes and notes in rowIndex_ which
 * node stands for which row. Painting, hints, selection and expansion then go back from a node to
 * its row through RowOf. While filling_ is set, the tree's own signals neither reach the host nor
 * write to the database. Init must come before any fill, and the remembered selection passes from
 * GetSelection to the next FillTree through the shared settings.
 */
#include "ui/common/AccountsFrame.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>
#include <unordered_map>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "platform/PostedMessage.h"
#include "platform/rowtree/CellPainting.h"
#include "platform/rowtree/RowCompare.h"
#include "platform/rowtree/RowTreeModel.h"
#include "platform/rowtree/RowTreeView.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"

namespace ui {

using platform::TRowNode;

namespace {

// A row taller than this tells paint that sizeHint gave the overall row an extra line, so both
// must use the same constant.
constexpr int kRowHeight = 44;
constexpr int kNotifyHost = 1034;

// What a row shows goes into its cells through the tree's setters, so that a refill that changes a
// figure tells the view to repaint that row. Only the name's column is shown; the delegate paints
// the others into it.
enum TPanelCell : int32_t {
    pcName = 0,
    pcBalance = 1,       // the cleared balance as shown
    pcComment = 2,
    pcHiddenBalance = 3, // "Overall balance": the balance of the hidden accounts as shown
    pcIcon = 4,
    pcCount = 5,
};

// A stored colour 0x00BBGGRR.
QColor Bgr(uint32_t value)
{
    // Red is in the lowest byte: 0xE4A362 gives red 0x62, green 0xA3 and blue 0xE4.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

// One editor serves all frames. It is an empty function until SetAccountEditor is called, so
// callers test it before calling it.
std::function<uint64_t(QWidget*, uint64_t)>& AccountEditor()
{
    static std::function<uint64_t(QWidget*, uint64_t)> editor;
    return editor;
}

// The font of a row's name and balance: two points above the list's.
QFont LargeFont(const QFont& listFont)
{
    QFont large = listFont;
    // pointSize() is -1 for a font whose size was set in pixels; the lower bound of 6 keeps such a
    // font readable.
    large.setPointSize(std::max(6, large.pointSize() + 2));
    return large;
}

// Whether the "Overall balance" row writes its sum on a line of its own under its name: with the
// hidden accounts' line under them, the two do not stand whole side by side in a row as wide as the
// view (6 pixels before the name, 10 between them, 5 after the sum). The row is then a line taller,
// and it is painted so by its height.
bool SumBelowName(const QAbstractItemView& view, const TRowNode& overall)
{
    const auto& cells = overall.Row.Cells;
    // Without a hidden accounts' line the answer is no at any width: paint can then move the sum
    // to the lower line without a taller row.
    if (cells.size() < pcCount || cells[pcHiddenBalance].Text.isEmpty())
        return false;
    const QFontMetrics metrics(LargeFont(view.font()));
    // With a name 120 wide and a sum 70 wide the row needs 6 + 120 + 10 + 70 + 5 = 211 pixels, so
    // a view of 200 answers true and one of 211 false.
    return 6 + metrics.horizontalAdvance(cells[pcName].Text) + 10 + metrics.horizontalAdvance(cells[pcBalance].Text) + 5 >
           view.viewport()->width();
}

// Together with KindOf this makes the key by which FillTree finds a row's node again, so the id
// must stay the same from one fill to the next.
uint64_t KeyOf(const TAccRow& row)
{
    return row.Id;
}

int32_t KindOf(const TAccRow& row)
{
    return row.Kind == akOverall ? platform::rkGroup : row.Kind == akGroup ? platform::rkSubGroup : platform::rkEntry;
}

} // namespace

// The rows of the panel, drawn as the panel draws them: gradients for the overall and group rows,
// alternating white and light grey accounts, the icon, name, comment and the cleared balance. The
// overall row is a line taller where its sum goes under its name (SumBelowName), and writes its sum
// there only when it was given that height.
class TAccountsDelegate : public QStyledItemDelegate {
public:
    // rowOf is asked anew at each measuring and painting, because a fill replaces the rows. The
    // view becomes the delegate's parent and so outlives it.
    TAccountsDelegate(std::function<const TAccRow*(const QModelIndex&)> rowOf, QAbstractItemView* view)
        : QStyledItemDelegate(view), rowOf_(std::move(rowOf)), view_(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        int height = kRowHeight;
        const TAccRow* row = rowOf_(index);
        const TRowNode* node = static_cast<const TRowNode*>(index.internalPointer());
        // The condition must be the one FitOverallRow tests, or the view would not be laid out
        // again when this height changes.
        if (row != nullptr && node != nullptr && row->Kind == akOverall && SumBelowName(*view_, *node))
            height += QFontMetrics(LargeFont(option.font)).height();
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TAccRow* row = rowOf_(index);
        const TRowNode* node = static_cast<const TRowNode*>(index.internalPointer());
        // Leaves a node without a row or with missing cells unpainted; the cells are read below
        // without further checks.
        if (row == nullptr || node == nullptr || node->Row.Cells.size() < pcCount)
            return;
        const auto& cells = node->Row.Cells;
        p->save();
        QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        // The tree's own indentation is 0, so accounts inside a group are set in by 8 pixels here.
        if (row->Kind == akAccount && row->Parent != 0)
            r.setLeft(r.left() + 8);
        QColor pen;
        if (selected) {
            // right() and bottom() name the last pixel inside the rectangle; adding 1 passes the
            // edge just past it.
            platform::GradientFill(*p, r.left(), r.top(), r.right() + 1, r.bottom() + 1, Bgr(0xE4A362), Bgr(0xD89756));
            pen = Bgr(0xE59060);
        } else if (row->Kind == akOverall) {
            platform::GradientFill(*p, r.left(), r.top(), r.right() + 1, r.bottom() + 1, Bgr(0xF0F0F0), Bgr(0xE0E0E0));
            pen = Bgr(0xBEBEBE);
        } else if (row->Kind == akGroup) {
            platform::GradientFill(*p, r.left(), r.top(), r.right() + 1, r.bottom() + 1, Bgr(0xFCEBDC), Bgr(0xFCDBC1));
            pen = Bgr(0xCEA27D);
        } else {
            // The stripe follows the node's index: 0 is white, 1 grey, 2 white again.
            const bool second = node->Index() % 2 == 1;
            p->fillRect(r, second ? Bgr(0xF7F7F7) : Qt::white);
            pen = Bgr(0xE0E0E0);
        }
        p->setPen(pen);
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p->drawLine(r.left(), r.top(), r.left(), r.bottom());
        p->drawLine(r.right(), r.top(), r.right(), r.bottom());
        // The other rows get no top line, since the bottom line of the row above already separates
        // them.
        if (row->Kind == akOverall)
            p->drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());

        const QFont big = LargeFont(option.font);
        QFont small = option.font;
        const QString& name = cells[pcName].Text;
        const QString& comment = cells[pcComment].Text;
        const QString& amount = cells[pcBalance].Text;
        p->setFont(big);
        const QFontMetrics bigMetrics(big);
        const int amountWidth = bigMetrics.horizontalAdvance(amount);
        // The room for the name ends 10 pixels before the amount. In an ungrouped account's row
        // from 0 to 199 with an amount 70 wide, textRight is 119 and the name starts at 44, so a
        // name wider than 75 goes above the amount.
        const int textRight = r.right() - amountWidth - 10;
        const QColor nameColour = selected ? Qt::white : Qt::black;
        // The margin keeps a rounding remainder such as -0.0001 from being painted red as a debt.
        const QColor amountColour = selected ? Qt::white : row->Cleared < -0.0005 ? Bgr(0x000080) : Bgr(0x003300);
        const QColor commentColour = selected ? Qt::white : Bgr(0x444444);
        const int h = r.height();
        int x = r.left() + 6;
        if (row->Kind != akOverall) {
            // A missing picture still takes its 38 pixels, so the names stay in one column.
            const QIcon icon = TIconList::Shared().Icon(static_cast<uint32_t>(cells[pcIcon].IntValue));
            if (!icon.isNull())
                icon.paint(p, QRect(x, r.top() + (h - 32) / 2, 32, 32));
            x += 32 + 6;
        }
        // FillTree leaves this cell empty unless there are hidden accounts, so the text alone
        // decides.
        const bool hiddenLine = row->Kind == akOverall && !cells[pcHiddenBalance].Text.isEmpty();
        // A name too long to stand beside the amount takes the whole upper line and the amount moves
        // to the lower one, beside the comment, rather than the name being cut to a few letters. Over
        // the hidden accounts' line, the overall sum takes a line of its own under the name where the
        // row was made taller for it.
        const bool nameAbove = !hiddenLine && bigMetrics.horizontalAdvance(name) > textRight - x;
        const bool sumBelow = hiddenLine && h > kRowHeight;
        const int sumLine = sumBelow ? std::max(0, h - kRowHeight) : 0;
        const int lines = h - sumLine; // the height of the name's and the lower line
        const bool twoLines = hiddenLine || nameAbove || !comment.isEmpty();
        // When the amount is on another line the name may run almost to the right edge; otherwise
        // it stops before the amount.
        const int nameRight = nameAbove || sumBelow ? r.right() - 5 : textRight;
        const QRect nameBox(x, r.top() + (twoLines ? 2 : 0), std::max(0, nameRight - x), twoLines ? lines / 2 : lines);
        // This box ends at textRight even when the name has the whole upper line, so that the
        // comment leaves room for the amount moved down beside it.
        const QRect lowerLine(x, r.top() + sumLine + lines / 2 - 2, std::max(0, textRight - x), lines / 2);
        p->setPen(nameColour);
        p->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    bigMetrics.elidedText(name, Qt::ElideRight, nameBox.width()));
        p->setPen(amountColour);
        // The amount goes to the lower line when the name pushed it there, to the name's height
        // (or sumLine below it) in the overall row, and otherwise to the middle of the whole row.
        const QRect amountBox = nameAbove ? QRect(r.left(), lowerLine.top(), r.width() - 5, lowerLine.height())
                                : row->Kind == akOverall
                                    ? QRect(r.left(), nameBox.top() + sumLine, r.width() - 5, nameBox.height())
                                    : QRect(r.left(), r.top(), r.width() - 5, h);
        p->drawText(amountBox, Qt::AlignRight | Qt::AlignVCenter, amount);
        if (twoLines) {
            p->setFont(small);
            p->setPen(commentColour);
            const QFontMetrics smallMetrics(small);
            p->drawText(lowerLine, Qt::AlignLeft | Qt::AlignVCenter,
                        smallMetrics.elidedText(comment, Qt::ElideRight, lowerLine.width()));
            if (hiddenLine)
                p->drawText(QRect(r.left(), lowerLine.top(), r.width() - 5, lowerLine.height()),
                            Qt::AlignRight | Qt::AlignVCenter, cells[pcHiddenBalance].Text);
        }
        // Pairs with save() above; the early return comes before save(), so the painter's state
        // stays balanced.
        p->restore();
    }

private:
    std::function<const TAccRow*(const QModelIndex&)> rowOf_;
    QAbstractItemView* view_;
};

namespace {

// Siblings by their order; equal orders keep their place.
class TOrderComparator : public platform::IRowComparator {
public:
    explicit TOrderComparator(std::function<uint32_t(const TRowNode&)> order) : order_(std::move(order)) {}
    int Compare(const TRowNode& a, const TRowNode& b) const override
    {
        // The orders are unsigned, so they are compared and not subtracted: 1 - 2 would wrap round
        // to a huge number.
        const uint32_t x = order_(a), y = order_(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }

private:
    std::function<uint32_t(const TRowNode&)> order_;
};

} // namespace

TAccountsFrame::TAccountsFrame(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("AccountsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    AccountsTree = new platform::TRowTreeView(this);
    AccountsTree->setObjectName(QStringLiteral("AccountsTree"));
    AccountsTree->header()->hide();
    AccountsTree->setRootIsDecorated(false);
    AccountsTree->setIndentation(0);
    AccountsTree->setFrameShape(QFrame::NoFrame);
    AccountsTree->setMouseTracking(true);
    AccountsTree->viewport()->setAutoFillBackground(true);
    QPalette palette = AccountsTree->palette();
    // Gives the list the ground colour of the window, so that the space below the rows blends with
    // the panel.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    AccountsTree->setPalette(palette);
    // The delegate reaches the rows through this frame's RowOf, so it follows each fill without
    // being told.
    auto* delegate = new TAccountsDelegate(
        [this](const QModelIndex& index) { return RowOf(AccountsTree->NodeOf(index)); }, AccountsTree);
    AccountsTree->setItemDelegate(delegate);
    layout->addWidget(AccountsTree);
    // Every cell has its column in the tree, but those after the name are hidden below: their
    // texts reach the screen through the delegate alone.
    std::vector<Settings::TColumn> columns(pcCount);
    for (int32_t c = 0; c < pcCount; ++c) {
        columns[static_cast<size_t>(c)].ColumnType = c;
        columns[static_cast<size_t>(c)].Visible = true;
    }
    columns[pcName].Width = 200;
    AccountsTree->Tree().SetColumns(columns, pcName);
    for (int c = pcName + 1; c < pcCount; ++c)
        AccountsTree->setColumnHidden(c, true);
    AccountsTree->header()->setStretchLastSection(true);

    // FillTree and SelectAccount change the selection in several steps; filling_ mutes those
    // signals, and they notify at the end themselves where it is due.
    connect(AccountsTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!filling_)
            NotifyHost();
    });
    connect(AccountsTree, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        StoreExpanded(AccountsTree->NodeOf(index), true);
    });
    connect(AccountsTree, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        StoreExpanded(AccountsTree->NodeOf(index), false);
    });
    // Groups and the overall row have no editor. A nonzero answer means that the account was
    // saved, so its name or balance may differ and the host is told along with the refill.
    connect(AccountsTree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const TAccRow* row = RowOf(AccountsTree->NodeOf(index));
        if (row == nullptr || row->Kind != akAccount || !AccountEditor())
            return;
        if (AccountEditor()(this, row->Id) != 0)
            FillTree(true);
    });
    // Tooltip and resize events of the list go to its viewport and not to this frame, hence the
    // filter.
    AccountsTree->viewport()->installEventFilter(this);
}

TAccountsFrame::~TAccountsFrame() = default;

// Replaces the editor for all frames at once; an empty function turns double clicks off.
void TAccountsFrame::SetAccountEditor(std::function<uint64_t(QWidget*, uint64_t)> editor)
{
    AccountEditor() = std::move(editor);
}

void TAccountsFrame::Init(QObject* host, vemar::TDataBase* db)
{
    // A second call changes nothing, not even the host, until Deinit has been called.
    if (initialized_)
        return;
    host_ = host;
    db_ = db != nullptr ? db : &vemar::DataBase();
    initialized_ = true;
    Localize();
}

// The captions are just stored here; the rows show them after the next FillTree, which hands them
// to FillAccountsPanel.
void TAccountsFrame::Localize()
{
    QFont treeFont = AccountsTree->font();
    treeFont.setPointSize(std::max(6, ListFontSize()));
    AccountsTree->setFont(treeFont);
    overallCaption_ = Translate(1076, QStringLiteral("Overall balance"));
    hiddenCaption_ = Translate(23019, QStringLiteral("Hidden accounts"));
    FitOverallRow();
}

void TAccountsFrame::FitOverallRow()
{
    // The view measures a row's height when it lays its rows out, not when a cell or its own width
    // changes: it lays them out again when the overall row takes or gives up its sum's own line.
    bool sumBelow = false;
    // FillTree hangs the overall row directly under the root, so its children suffice. Without
    // such a row the answer stays false.
    for (const TRowNode* node : AccountsTree->Tree().Root().Children())
        if (const TAccRow* row = RowOf(node); row != nullptr && row->Kind == akOverall)
            sumBelow = SumBelowName(*AccountsTree, *node);
    // Resize events come in a stream while the panel is being dragged; the layout is redone only
    // where the answer flips.
    if (sumBelow == overallSumBelow_)
        return;
    overallSumBelow_ = sumBelow;
    AccountsTree->doItemsLayout();
}

// Keeps the balance date of the last Refresh; before the first one FillTree uses today.
void TAccountsFrame::Activate(bool showHidden)
{
    if (!initialized_)
        return;
    showHidden_ = showHidden;
    FillTree(true);
}

void TAccountsFrame::Refresh(bool showHidden, vemar::ADate balanceDate)
{
    if (!initialized_)
        return;
    // Must be compared before showHidden_ is overwritten. Telling the host on each Refresh would
    // bring it straight back here; after a change from false to true it is told once, and its next
    // Refresh with true stays quiet.
    const bool changed = showHidden != showHidden_;
    showHidden_ = showHidden;
    balanceDate_ = balanceDate;
    FillTree(changed);
}

// The rows stay in the tree and can still be painted, as that needs no database. Init may be
// called again afterwards.
void TAccountsFrame::Deinit()
{
    if (!initialized_)
        return;
    db_ = nullptr;
    host_ = nullptr;
    initialized_ = false;
}

// Null for a node of no known row, a null node included. The pointer leads into state_.Rows, which
// FillTree replaces, so it must not be kept across a fill.
const TAccRow* TAccountsFrame::RowOf(const TRowNode* node) const
{
    const auto it = rowIndex_.find(node);
    return it != rowIndex_.end() && it->second < state_.Rows.size() ? &state_.Rows[it->second] : nullptr;
}

// Uses db_ without a check: FillTree, which calls it, has already made sure of initialized_.
QString TAccountsFrame::AmountText(double amount, uint64_t currency) const
{
    return QString::fromStdU16String(db_->FormatCurrencyAmount(amount, currency, true));
}

void TAccountsFrame::FillTree(bool notify)
{
    if (!initialized_)
        return;
    // Set before the first change to the tree: its expand and selection signals would otherwise
    // store states and post to the host in the middle of the fill.
    filling_ = true;
    const std::set<uint64_t> remembered = Settings::GetSettings().AccountSelection;
    state_ = FillAccountsPanel(*db_, showHidden_, balanceDate_ == vemar::ADate() ? vemar::ADate::Today() : balanceDate_,
                               overallCaption_, hiddenCaption_);
    platform::TRowTree& tree = AccountsTree->Tree();
    auto& index = rowIndex_;
    // The keys are nodes of the last fill; they are dropped before the refill starts, so that no
    // old node leads to a new row.
    index.clear();
    tree.BeginRefill();
    TRowNode* overall = nullptr;
    std::unordered_map<uint64_t, TRowNode*> groups;
    for (size_t i = 0; i < state_.Rows.size(); ++i) {
        const TAccRow& row = state_.Rows[i];
        // Parents must come before their children in state_.Rows. Account 12 with Parent 7 goes
        // under group 7 if that group was already met, else under the overall row; a group or
        // account that comes before the overall row is skipped.
        TRowNode* parent = &tree.Root();
        if (row.Kind == akGroup || (row.Kind == akAccount && row.Parent == 0))
            parent = overall;
        else if (row.Kind == akAccount)
            parent = groups.count(row.Parent) ? groups[row.Parent] : overall;
        if (parent == nullptr)
            continue;
        // An existing node with the same key is taken again, which is what lets selection, focus
        // and scroll survive a refill.
        TRowNode& node = tree.FindOrAddRow(*parent, {KindOf(row), platform::gcById, KeyOf(row)});
        tree.SetCellText(node.Row, pcName, row.Name);
        tree.SetCellText(node.Row, pcBalance, AmountText(row.Cleared, row.Currency));
        tree.SetCellText(node.Row, pcComment, row.Comment);
        // Written for every row, empty ones too, so that a line shown by the last fill disappears
        // when no account is hidden any more.
        tree.SetCellText(node.Row, pcHiddenBalance,
                         row.Kind == akOverall && state_.HasHidden ? AmountText(row.HiddenSum, row.Currency)
                                                                   : QString());
        tree.SetCellInteger(node.Row, pcIcon, row.Icon);
        node.Row.Amount = row.Cleared;
        index[&node] = i;
        if (row.Kind == akOverall)
            overall = &node;
        if (row.Kind == akGroup)
            groups[row.Id] = &node;
    }
    // Looks the order up through rowIndex_, so the index must be complete before EndRefill sorts
    // with it.
    TOrderComparator comparator([this](const TRowNode& node) {
        const TAccRow* row = RowOf(&node);
        return row != nullptr ? row->Order : 0u;
    });
    tree.EndRefill(&comparator);
    // Comes after the refill because a new name, sum or hidden line may change whether the sum
    // fits beside the name.
    FitOverallRow();

    // Expansion and selection as they were; neither tells the host.
    if (overall != nullptr)
        AccountsTree->expand(AccountsTree->IndexOf(overall));
    // expanded starts at 1, so a group is open unless GetSortOrder writes 0 into it.
    for (const auto& [id, node] : groups) {
        uint32_t order = 0;
        uint8_t expanded = 1;
        db_->GetSortOrder(id, order, expanded);
        AccountsTree->setExpanded(AccountsTree->IndexOf(node), expanded != 0);
    }
    QItemSelection selection;
    // Remembered ids that have no row in this fill, such as those of accounts now hidden, are
    // passed over.
    for (const auto& [node, i] : index)
        if (remembered.count(state_.Rows[i].Id) != 0) {
            const QModelIndex at = AccountsTree->IndexOf(node);
            selection.select(at, at);
        }
    AccountsTree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // With nothing left to restore, the last focused account is chosen. filling_ is still true
    // here, so SelectAccount does not notify the host itself.
    if (selection.isEmpty())
        SelectAccount(db_->GetViewState().lastAccountId);
    filling_ = false;
    if (notify)
        NotifyHost();
}

void TAccountsFrame::SelectAccount(uint64_t id)
{
    if (!initialized_)
        return;
    // Clearing and selecting would each signal a change; they are muted and the host is told once
    // at the end. Called from within FillTree, the flag stays set and nothing is posted.
    const bool wasFilling = filling_;
    filling_ = true;
    AccountsTree->selectionModel()->clearSelection();
    bool found = false;
    for (const auto& [node, i] : rowIndex_) {
        // Id 0 is accepted for the overall row alone, so that another row with id 0 cannot be
        // taken for it.
        if (state_.Rows[i].Id != id || (id == 0 && state_.Rows[i].Kind != akOverall))
            continue;
        const QModelIndex index = AccountsTree->IndexOf(node);
        AccountsTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
        found = true;
        break;
    }
    // An id without a row leaves nothing selected and nothing focused, and the host still hears of
    // it unless a fill is running.
    if (!found)
        AccountsTree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    filling_ = wasFilling;
    if (!filling_)
        NotifyHost();
}

// Not a mere read: it also stores the selection in the shared settings and the focused row as the
// last account, and FillTree restores from both. Before Init it gives currency 0 and no accounts.
void TAccountsFrame::GetSelection(uint64_t& currency, std::set<uint64_t>& accountIds)
{
    currency = db_ != nullptr ? db_->GetViewState().mainCurrencyId : 0;
    accountIds.clear();
    if (!initialized_)
        return;
    std::vector<TRowNode*> nodes;
    AccountsTree->CollectSelectedNodes(nodes);
    std::vector<const TAccRow*> rows;
    for (const TRowNode* node : nodes)
        if (const TAccRow* row = RowOf(node))
            rows.push_back(row);
    // The rows point into state_, so nothing may refill the tree between collecting them and this
    // call.
    TAccountsSelection selection = SelectionOf(state_, rows, showHidden_);
    Settings::GetSettings().AccountSelection = selection.Remembered;
    currency = selection.Currency;
    accountIds = std::move(selection.AccountIds);
    if (const TAccRow* focused = RowOf(AccountsTree->FocusedNode()))
        db_->GetViewState().lastAccountId = focused->Id;
}

void TAccountsFrame::NotifyHost()
{
    // host_ is a QPointer and reads as null once the host is destroyed. Posting lets the current
    // fill or selection change finish before the host reacts.
    if (initialized_ && host_ != nullptr)
        platform::PostMessage(host_, kNotifyHost, 1, 1, platform::TPostMode::Coalesce);
}

void TAccountsFrame::StoreExpanded(const TRowNode* node, bool expanded)
{
    const TAccRow* row = RowOf(node);
    // Muted during a fill, which would otherwise write back the states it is just reading. The
    // overall row is not stored, as every fill opens it.
    if (filling_ || row == nullptr || row->Kind != akGroup || db_ == nullptr)
        return;
    // The row's present order is passed along so that only the expanded flag changes.
    db_->SetSortOrder(row->Id, row->Order, expanded ? 1 : 0);
}

QString TAccountsFrame::HintText(const TAccRow& row) const
{
    if (db_ == nullptr)
        return {};
    auto amount = [this](double value, uint64_t currency, bool symbol) {
        // Escaped because the text goes into HTML, where a < or & in it would be read as markup.
        return QString::fromStdU16String(db_->FormatCurrencyAmount(value, currency, symbol)).toHtmlEscaped();
    };
    auto colour = [](double figure, bool sum) {
        // Grey marks a figure of zero; a sum of zero counts as positive and is green.
        if (!sum && figure == 0)
            return QStringLiteral("#808080");
        return figure < 0 ? QStringLiteral("#990000") : QStringLiteral("#004400");
    };
    auto line = [&](const QString& caption, double figure) {
        const QString first = (figure > 0 ? QStringLiteral("+") : QString()) + amount(figure, row.Currency, false);
        // Each line starts from the cleared balance and they do not add up: cleared 100, future
        // -30 and uncleared 5 give 70 and 105, not 75.
        const double sum = row.Cleared + figure;
        // When the figure is 0 its sum is grey too, since the line changes nothing.
        const QString sumColour = figure == 0 ? colour(0, false) : colour(sum, true);
        // All five texts go into one arg() call, which replaces them in a single pass, so a % sign
        // in one of them is not taken for a place marker.
        return QStringLiteral("<tr><td>%1</td><td align=right style='color:%2'>%3</td>"
                              "<td align=right style='color:%4'>&nbsp;&nbsp;%5</td></tr>")
            .arg(caption.toHtmlEscaped(), colour(figure, false), first, sumColour, amount(sum, row.Currency, true));
    };
    // Only the heading is converted: a cleared 50 at rate 2 shows 100 in the main currency, while
    // the lines below stay in the row's own.
    const double rate = db_->GetExRate(row.Currency, state_.MainCurrency);
    return QStringLiteral("<table cellspacing=2><tr><td colspan=3 align=right><b>%1</b></td></tr>%2%3</table>")
        .arg(amount(rate * row.Cleared, state_.MainCurrency, true),
             line(QStringLiteral("\u23F2"), row.Future), line(QStringLiteral("\u231B"), row.Uncleared));
}

bool TAccountsFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A new width can make the sum fit beside the name or stop fitting. The event goes on to the
    // view, which needs it as well.
    if (watched == AccountsTree->viewport() && event->type() == QEvent::Resize)
        FitOverallRow();
    if (watched == AccountsTree->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const TAccRow* row = RowOf(AccountsTree->NodeOf(AccountsTree->indexAt(help->pos())));
        // Over the empty space below the rows there is no valid index, and a hint still open is
        // taken away.
        if (row != nullptr && AccountsTree->indexAt(help->pos()).isValid())
            QToolTip::showText(help->globalPos(), HintText(*row), AccountsTree->viewport());
        else
            QToolTip::hideText();
        // Stops the event here, so that the view does not handle the same tooltip after us.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
