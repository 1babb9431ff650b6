/*
 * Shows converted import rows in a grid where the user ticks those to take in, and reports whether
 * that choice was confirmed. Execute attaches the caller's rows to model_, which answers for the
 * ticks; TPreviewTableModel passes its texts and ticks to the view, while TPreviewDelegate reads
 * model_ directly to paint the cells. Clicks, the Space key and the two tick buttons change model_
 * first and then announce the changed range, so the view repaints. Execute ends by calling Confirm
 * or Restore on the model, depending on how the dialog closed.
 */
#include "ui/interchange/ImportPreview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "interchange/ImportStep.h"
#include "store/DataBase.h"
#include "ui/common/DialogParts.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"
#include "ui/interchange/TextWidths.h"

namespace ui {

namespace {

const char* const kSection = "ImportPreview";
constexpr int kRowHeight = 28;
constexpr int kSmallIcon = 16;
const QColor kOddRow(240, 240, 240);
const QColor kUnreadableRow(255, 228, 225);
const QColor kGridLine(0xC0, 0xC0, 0xC0);

// The pictures of the grid (the same glyphs as the transaction lists).
enum TPreviewIcon {
    // The order is tied to kGlyphs, which is indexed by these values, and the three status
    // pictures must stay in a run from piUncleared, because the status column adds the row's
    // status to it.
    piExpense,
    piIncome,
    piTransfer,
    piSplit,
    piUncleared,
    piCleared,
    piReconciled,
    piFlag,
    piWarning,
    piLocked
};

QIcon PreviewIcon(TPreviewIcon icon)
{
    static const char* const kGlyphs[] = {"\U0001F4E4", "\U0001F4E5", "\U0001F501", "\u2702\uFE0F", "\u26AA",
                                          "\u2714\uFE0F", "\u2705",     "\u2B50",     "\u26A0\uFE0F",
                                          "\U0001F512"};
    // Filled on the first call and kept for the run, so painting doesn't create the icons again.
    static std::vector<QIcon> icons;
    if (icons.empty())
        for (const char* glyph : kGlyphs)
            icons.push_back(EmojiIcon(QString::fromUtf8(glyph)));
    return icons[static_cast<size_t>(icon)];
}

// Paints every cell itself: stripes, the tick box, the pictures of kind, split, lists and status.
class TPreviewDelegate : public QStyledItemDelegate {
public:
    TPreviewDelegate(const TImportPreviewModel& rows, TPreviewCells& cells, vemar::TDataBase& db, QObject* parent)
        : QStyledItemDelegate(parent), rows_(rows), cells_(cells), db_(db)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const size_t i = static_cast<size_t>(index.row());
        if (i >= rows_.RowCount())
            return;
        const vemar::TTransaction& row = rows_.Row(i);
        const int column = index.column();
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        // Later choices win: the stripe gives way to the unreadable or locked colour, and that to
        // the selection highlight. Rows 0, 2 and 4 are white, the odd ones grey.
        QColor background = i % 2 == 0 ? QColor(Qt::white) : kOddRow;
        if (rows_.Unreadable(i) || rows_.Locked(i))
            background = kUnreadableRow;
        if (selected)
            background = option.palette.color(QPalette::Highlight);
        painter->fillRect(r, background);
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                                 : option.palette.color(QPalette::WindowText));
        // Centres the picture vertically: a 16 pixel icon in a 28 pixel row starts (28 - 16) / 2 =
        // 6 pixels below the top.
        auto icon = [&](const QIcon& picture, int x, int size = kSmallIcon) {
            picture.paint(painter, r.left() + x, r.top() + (r.height() - size) / 2, size, size);
        };
        // The elided width matches the drawing rectangle, x off the left and 2 off the right: in a
        // 100 pixel column with x = 4 the text gets 94 pixels.
        auto text = [&](const QString& value, int x) {
            painter->drawText(r.adjusted(x, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              option.fontMetrics.elidedText(value, Qt::ElideRight, r.width() - x - 2));
        };
        switch (column) {
        case pcTick: {
            QStyleOptionButton box;
            // The box of a row no tick takes in is drawn disabled.
            box.state = (rows_.NeverTicked(i) ? QStyle::State_None : QStyle::State_Enabled) |
                        (rows_.Ticked(i) ? QStyle::State_On : QStyle::State_Off);
            const int size = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
            box.rect = QRect(r.left() + (r.width() - size) / 2, r.top() + (r.height() - size) / 2, size, size);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
            break;
        }
        case pcDescription: {
            // One picture at most: locked goes before warning, warning before split, and split
            // before the kind. With no mark, no split and both accounts zero, no picture is drawn.
            const TImportPreviewModel::TMark mark = rows_.Mark(i);
            if (mark == TImportPreviewModel::TMark::locked)
                icon(PreviewIcon(piLocked), 4);
            else if (mark == TImportPreviewModel::TMark::warning)
                icon(PreviewIcon(piWarning), 4);
            else if (row.splitId != 0)
                icon(PreviewIcon(piSplit), 4);
            else if (row.fromAccountId != 0 || row.toAccountId != 0)
                icon(PreviewIcon(row.IsTransfer() ? piTransfer : row.fromAccountId != 0 ? piExpense : piIncome), 4);
            // 4 pixels of margin, 16 of picture and 4 of gap; a split number widens this by its
            // own measured width.
            int x = 24;
            if (row.splitId != 0) {
                // The split's number in the file, small, after its picture.
                QFont small = painter->font();
                small.setPointSize(6);
                painter->setFont(small);
                const QString number = QString::number(row.splitId);
                painter->drawText(r.adjusted(22, 0, 0, -1), Qt::AlignLeft | Qt::AlignBottom, number);
                x += QFontMetrics(small).horizontalAdvance(number);
                // The description is elided with option.fontMetrics, so the painter must be back
                // on that font before it is drawn.
                painter->setFont(option.font);
            }
            text(cells_.Text(rows_, i, column), x);
            break;
        }
        case pcFromAccount:
        case pcToAccount: {
            const uint64_t id = column == pcFromAccount ? row.fromAccountId : row.toAccountId;
            if (id != 0) {
                icon(TIconList::Shared().Icon(db_.GetAccountImageIndex(id)), 4, TIconList::kIconSize);
                text(cells_.Text(row, column), 34);
            }
            break;
        }
        case pcFromAmount:
            // An amount is drawn only on a side that has an account, so a row without a receiving
            // account leaves its to-amount cell empty whatever value it holds.
            if (row.fromAccountId != 0)
                text(cells_.Text(rows_, i, column), 4);
            break;
        case pcToAmount:
            if (row.toAccountId != 0)
                text(cells_.Text(rows_, i, column), 4);
            break;
        case pcCategory:
        case pcFamily:
        case pcPayee:
        case pcProject: {
            // Indexed by column, so pcCategory, pcFamily, pcPayee and pcProject must stay
            // consecutive and in this order: pcPayee gives 2, the payee.
            const uint64_t ids[] = {row.tagged.categoryId, row.tagged.familyMemberId, row.tagged.payeeId, row.tagged.projectId};
            const uint64_t id = ids[column - pcCategory];
            const QString name = cells_.Text(row, column);
            // An id whose name comes out empty is drawn as no entry at all, without its picture.
            if (id != 0 && !name.isEmpty()) {
                icon(TIconList::Shared().Icon(db_.GetCategoryImageIndex(id)), 4, TIconList::kIconSize);
                text(name, 32);
            }
            break;
        }
        case pcCustom2:
            if (row.custom2 != 0)
                icon(PreviewIcon(piFlag), 4);
            break;
        case pcStatus:
            // A status above kReconciled has no picture and must not reach PreviewIcon, where it
            // would pick an unrelated glyph or run past the table. Status 1 gives piUncleared + 1,
            // which is piCleared.
            if (row.status <= vemar::TTransactionRecord::kReconciled)
                icon(PreviewIcon(static_cast<TPreviewIcon>(piUncleared + row.status)), 4);
            break;
        default:
            text(cells_.Text(rows_, i, column), 4);
            break;
        }
        painter->setPen(kGridLine);
        // Each cell draws just its top and right edges, so neighbours don't double a line; the
        // view's own grid is switched off.
        painter->drawLine(r.left(), r.top(), r.right(), r.top());
        painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kRowHeight}; }

private:
    const TImportPreviewModel& rows_;
    TPreviewCells& cells_;
    vemar::TDataBase& db_;
};

} // namespace

// --- the table model --------------------------------------------------------------------------------

TPreviewTableModel::TPreviewTableModel(TImportPreviewModel& rows, TPreviewCells& cells, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), cells_(cells)
{
}

int TPreviewTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.RowCount());
}

int TPreviewTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kPreviewColumnCount;
}

QVariant TPreviewTableModel::data(const QModelIndex& index, int role) const
{
    const size_t i = static_cast<size_t>(index.row());
    if (!index.isValid() || i >= rows_.RowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == pcTick ? QVariant() : QVariant(cells_.Text(rows_, i, index.column()));
    case Qt::CheckStateRole:
        return index.column() == pcTick ? QVariant(rows_.Ticked(i) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::ToolTipRole:
    {
        const QString why = rows_.Problem(i);
        return why.isEmpty() ? QVariant() : QVariant(why);
    }
    default:
        return {};
    }
}

QVariant TPreviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kPreviewColumnCount)
        return {};
    return captions_[static_cast<size_t>(section)];
}

void TPreviewTableModel::Reload()
{
    // A reset makes the view forget its current cell and selection, so Execute calls this before
    // setCurrentIndex.
    beginResetModel();
    endResetModel();
}

void TPreviewTableModel::TicksChanged(int first, int last)
{
    // first and last are inclusive and must both be existing rows; the callers skip an empty list.
    Q_EMIT dataChanged(index(first, pcTick), index(last, pcTick), {Qt::CheckStateRole});
}

// --- the window -----------------------------------------------------------------------------------

TFormImportPreview::TFormImportPreview(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase()), cells_(*db_)
{
    // A null db was replaced by the shared vemar::DataBase(). cells_ is built from *db_, so db_
    // has to be declared before it in the class.
    setObjectName(QStringLiteral("FormImportPreview"));
    ApplyFormFontName(*this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(500, 200);
    table_ = new TPreviewTableModel(model_, cells_, this);
    LbLeftOut = Named(new QLabel(this), "LbLeftOut");
    LbLeftOut->setWordWrap(true);
    LbLeftOut->setVisible(false);
    PreviewGrid = Named(new QTableView(this), "PreviewGrid");
    PreviewGrid->setModel(table_);
    // setItemDelegate doesn't take ownership, so the grid is also made the delegate's parent,
    // which deletes it.
    PreviewGrid->setItemDelegate(new TPreviewDelegate(model_, cells_, *db_, PreviewGrid));
    PreviewGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PreviewGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    PreviewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PreviewGrid->setShowGrid(false);
    PreviewGrid->setWordWrap(false);
    // Tab leaves the grid for the buttons; the arrow keys move between its rows.
    PreviewGrid->setTabKeyNavigation(false);
    PreviewGrid->verticalHeader()->hide();
    PreviewGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    PreviewGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    PreviewGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    PreviewGrid->horizontalHeader()->setHighlightSections(false);
    PreviewGrid->horizontalHeader()->setSectionsClickable(false);
    PreviewGrid->installEventFilter(this);
    connect(PreviewGrid, &QTableView::clicked, this, &TFormImportPreview::PreviewGridClick);

    BtSelectAll = Named(new QPushButton(this), "BtSelectAll");
    BtClearAll = Named(new QPushButton(this), "BtClearAll");
    // Clicking these leaves the focus in the grid, so the arrow keys and Space go on working
    // there.
    BtSelectAll->setFocusPolicy(Qt::NoFocus);
    BtClearAll->setFocusPolicy(Qt::NoFocus);
    BtSelectAll->setIcon(EmojiIcon(QStringLiteral("\u2611\uFE0F")));
    BtClearAll->setIcon(EmojiIcon(QStringLiteral("\u2B1C")));
    connect(BtSelectAll, &QPushButton::clicked, this, &TFormImportPreview::BtSelectAllClick);
    connect(BtClearAll, &QPushButton::clicked, this, &TFormImportPreview::BtClearAllClick);
    QHBoxLayout* bottom = OkCancelRow(*this, BtOk, BtCancel);
    bottom->insertWidget(0, BtSelectAll);
    bottom->insertWidget(1, BtClearAll);
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LbLeftOut);
    layout->addWidget(PreviewGrid, 1);
    layout->addLayout(bottom);
}

TFormImportPreview::~TFormImportPreview() = default;

void TFormImportPreview::Localize()
{
    ApplyFormFont(*this);
    // ApplyFormFont comes first because the list size is set on top of what it leaves. Execute
    // measures the columns with this font, so Localize has to run before FitPreviewColumns.
    QFont gridFont = PreviewGrid->font();
    gridFont.setPointSize(ListFontSize());
    PreviewGrid->setFont(gridFont);
    BtOk->setText(Tr(1, "OK"));
    BtCancel->setText(Tr(2, "Cancel"));
    setWindowTitle(Tr(19008, "Preview"));
    BtSelectAll->setText(Tr(25008, "Select all"));
    BtClearAll->setText(Tr(25009, "Clear all"));
    table_->SetCaptions(cells_.Captions());
}

bool TFormImportPreview::Execute(ExportUtils::ImportRows& rows, bool detectDuplicates)
{
    Localize();
    model_.Attach(rows);
    if (detectDuplicates)
        model_.MarkDuplicates(*db_);
    const QString leftOut = QString::fromStdU16String(ExportUtils::LeftOutLinesText(rows));
    // A hidden label takes no room in the layout, so the grid starts at the top when there is
    // nothing to tell.
    LbLeftOut->setText(leftOut);
    LbLeftOut->setVisible(!leftOut.isEmpty());
    TTextWidths widths(PreviewGrid->font());
    // A width of 0 means the column is hidden, and it adds nothing to the total.
    const auto width = FitPreviewColumns(model_, cells_, widths);
    table_->Reload();
    int total = 0;
    for (int column = 0; column < kPreviewColumnCount; ++column) {
        PreviewGrid->setColumnHidden(column, width[static_cast<size_t>(column)] == 0);
        if (width[static_cast<size_t>(column)] > 0)
            PreviewGrid->setColumnWidth(column, width[static_cast<size_t>(column)]);
        total += width[static_cast<size_t>(column)];
    }
    // Space acts on the current row, so the first one is made current and the keyboard works at
    // once.
    if (model_.RowCount() > 0)
        PreviewGrid->setCurrentIndex(table_->index(0, pcDescription));
    PreviewGrid->setFocus();
    // Until the user gave it a size of its own the window opens wide enough for its columns.
    const int frame = layout()->contentsMargins().left() + layout()->contentsMargins().right() +
                      PreviewGrid->verticalScrollBar()->sizeHint().width() + 2 * PreviewGrid->frameWidth();
    // The larger of 625 and the columns' need is taken: a total of 700 with a frame of 30 asks for
    // 730, while a total of 400 gives 625.
    RestoreWindowSettings(*this, QLatin1String(kSection), std::max(625, total + frame), 488);
    const bool ok = exec() == QDialog::Accepted;
    // The model has to be settled before returning, whichever way the dialog closed, because the
    // caller still holds the same rows. The window settings are stored in both cases.
    if (ok)
        model_.Confirm();
    else
        model_.Restore();
    StoreWindowSettings(*this, QLatin1String(kSection));
    return ok;
}

void TFormImportPreview::Toggle(int row)
{
    // With an empty grid the current index has row -1, so Space can arrive here with a row to
    // refuse.
    if (row < 0 || static_cast<size_t>(row) >= model_.RowCount())
        return;
    model_.Toggle(static_cast<size_t>(row));
    // One toggle can change the ticks of several adjacent rows, so the whole range from
    // TickedTogether is announced, not just the row.
    const auto [first, last] = model_.TickedTogether(static_cast<size_t>(row));
    table_->TicksChanged(static_cast<int>(first), static_cast<int>(last));
}

void TFormImportPreview::PreviewGridClick(const QModelIndex& index)
{
    if (index.isValid() && index.column() == pcTick)
        Toggle(index.row());
}

bool TFormImportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Space toggles the current row whichever column is current; returning true keeps the key from
    // the grid's own handling.
    if (watched == PreviewGrid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        Toggle(PreviewGrid->currentIndex().row());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormImportPreview::BtSelectAllClick()
{
    model_.SelectAll();
    // Without rows the last index would be -1, so nothing is announced.
    if (model_.RowCount() > 0)
        table_->TicksChanged(0, static_cast<int>(model_.RowCount()) - 1);
}

void TFormImportPreview::BtClearAllClick()
{
    // The model changes before the announcement, so the repaint reads the new ticks.
    model_.ClearAll();
    if (model_.RowCount() > 0)
        table_->TicksChanged(0, static_cast<int>(model_.RowCount()) - 1);
}

} // namespace ui
