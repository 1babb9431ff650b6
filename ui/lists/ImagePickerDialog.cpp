/*
 * Shows icon categories in one list and the pictures of the current category in another, and hands
 * back the picked index. Prepare fills categories_, which the dialog shares with the row delegate
 * by reference. A change of category rebuilds the picture list, where each item carries its icon
 * index as user data. OK and "none" settle selected_ before accepting, and Execute copies it to
 * the caller only after acceptance.
 */
#include "ui/lists/ImagePickerDialog.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "platform/rowtree/CellPainting.h"
#include "ui/common/FormGround.h"

namespace ui {

namespace {

constexpr int kCategoryListWidth = 193;
constexpr int kPickerButtonHeight = 25;

// The colours of a category row: the selected band of the lists, else white and light grey by turns.
platform::TRowColors CategoryRowColors(int row, bool selected)
{
    platform::VTRow band;
    band.RowKind = platform::rkEntry;
    // Odd rows are striped, so row 0 is plain and row 1 striped; a selected row counts as striped
    // whatever its number.
    band.Stripe = selected || row % 2 != 0;
    return platform::ScreenRowColors(band, selected);
}

} // namespace

TFormImagePicker::TFormImagePicker(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormImagePicker"));
    ApplyFormFontName(*this);
    // RestoreWindowSettings also takes this as the lower bound for a stored size.
    setMinimumSize(400, 300);
    resize(575, 334);

    LBCategory = new QListWidget(this);
    LBCategory->setObjectName(QStringLiteral("LBCategory"));
    // The view does not take ownership of a delegate, so LBCategory is made its parent. The
    // delegate refers to categories_ itself, which is why Prepare can refill the vector without
    // passing it on again.
    LBCategory->setItemDelegate(new TIconCategoryDelegate(categories_, LBCategory));
    LBCategory->setUniformItemSizes(true);
    LBCategory->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    IconsList = new QListWidget(this);
    IconsList->setObjectName(QStringLiteral("IconsList"));
    IconsList->setViewMode(QListView::IconMode);
    IconsList->setFlow(QListView::LeftToRight);
    IconsList->setWrapping(true);
    IconsList->setResizeMode(QListView::Adjust);
    IconsList->setMovement(QListView::Static);
    IconsList->setSelectionMode(QAbstractItemView::SingleSelection);
    IconsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BtNone = new QPushButton(Tr(2030, "none"), this);
    BtNone->setObjectName(QStringLiteral("BtNone"));
    BtOk = new QPushButton(Tr(1, "OK"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setDefault(true);
    BtCancel = new QPushButton(Tr(2, "Cancel"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    setWindowTitle(Tr(6007, "Icon"));

    connect(LBCategory, &QListWidget::currentRowChanged, this, &TFormImagePicker::LBCategoryClick);
    connect(IconsList, &QListWidget::itemDoubleClicked, this, &TFormImagePicker::IconsListDblClick);
    connect(BtOk, &QPushButton::clicked, this, &TFormImagePicker::BtOkClick);
    connect(BtNone, &QPushButton::clicked, this, &TFormImagePicker::BtNoneClick);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormImagePicker::Prepare(const TIconList& icons, int iconSize, int32_t index)
{
    // The grid size below is measured with the dialog's font, so the font has to be set first.
    ApplyFormFont(*this);
    // Only the address is kept, so the icon list must outlive the use of the dialog.
    icons_ = &icons;
    iconSize_ = iconSize;
    selected_ = index;
    categories_ = BuildIconCategories(icons.Count());
    static_cast<TIconCategoryDelegate*>(LBCategory->itemDelegate())->SetIcons(icons_, iconSize_);
    IconsList->setIconSize(QSize(iconSize_, iconSize_));
    // Leaves room for one line of text under the picture: 32 pixel icons and a font height of 16
    // give cells of 60 by 62.
    IconsList->setGridSize(QSize(iconSize_ + 28, iconSize_ + fontMetrics().height() + 14));

    // Clearing and refilling can move the current row; with signals blocked, LBCategoryClick does
    // not run against a half-filled list.
    LBCategory->blockSignals(true);
    LBCategory->clear();
    for (const TIconCategory& category : categories_) {
        auto* item = new QListWidgetItem(category.name, LBCategory);
        item->setSizeHint(QSize(0, iconSize_ + 10));
    }
    LBCategory->blockSignals(false);
    // Always the first category, whatever the caller's icon; no icon is chosen yet.
    LBCategory->setCurrentRow(0);
    // setCurrentRow signals only when the row really changes, so this call fills the pictures in
    // either case. A second run does no harm, because LBCategoryClick clears the list first.
    LBCategoryClick();
    // The current width and height serve as defaults, so without stored values the dialog keeps
    // the size it has.
    RestoreWindowSettings(*this, QString::fromLatin1(kSection), width(), height());
}

bool TFormImagePicker::Execute(const TIconList& icons, int iconSize, int32_t& index)
{
    Prepare(icons, iconSize, index);
    const bool chosen = exec() == QDialog::Accepted;
    // Runs before the result is looked at, so a size changed in a cancelled dialog is stored too.
    StoreGeometry();
    if (chosen)
        index = selected_;
    return chosen;
}

void TFormImagePicker::StoreGeometry() { StoreWindowSettings(*this, QString::fromLatin1(kSection)); }

void TFormImagePicker::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    // The layout works upwards from the button row: at a height of 334 the buttons start at 301
    // and both lists are 285 high. At a width of 575 the picture list runs from 209 to 567,
    // leaving 8 pixels at the right.
    const int buttonsTop = h - kPickerButtonHeight - 8;
    LBCategory->setGeometry(8, 8, kCategoryListWidth, std::max(0, buttonsTop - 16));
    IconsList->setGeometry(kCategoryListWidth + 16, 8, std::max(0, w - kCategoryListWidth - 24),
                           std::max(0, buttonsTop - 16));
    BtNone->setGeometry(8, buttonsTop, 90, kPickerButtonHeight);
    BtCancel->setGeometry(w - 98, buttonsTop, 90, kPickerButtonHeight);
    BtOk->setGeometry(w - 194, buttonsTop, 90, kPickerButtonHeight);
}

void TFormImagePicker::LBCategoryClick()
{
    IconsList->clear();
    const int row = LBCategory->currentRow();
    // The current row is -1 when no category is current; the picture list then stays empty.
    if (row < 0 || static_cast<size_t>(row) >= categories_.size() || icons_ == nullptr)
        return;
    const TIconCategory& category = categories_[static_cast<size_t>(row)];
    int position = 0;
    for (int32_t icon : category.icons) {
        // The caption is the place within the category, counted from 1, and not the icon index.
        // The index goes into UserRole, where ChosenIcon reads it.
        auto* item = new QListWidgetItem(icons_->Icon(static_cast<uint32_t>(icon)), QString::number(++position), IconsList);
        item->setData(Qt::UserRole, icon);
        item->setTextAlignment(Qt::AlignHCenter);
    }
}

int32_t TFormImagePicker::ChosenIcon() const
{
    const QList<QListWidgetItem*> chosen = IconsList->selectedItems();
    // Switching the category clears the picture list and the selection with it, so a picture
    // picked under an earlier category no longer counts.
    if (LBCategory->currentRow() < 0 || chosen.isEmpty())
        return -1;
    return chosen.front()->data(Qt::UserRole).toInt();
}

void TFormImagePicker::BtOkClick()
{
    // Without a chosen icon OK keeps the caller's index.
    if (const int32_t icon = ChosenIcon(); icon >= 0)
        selected_ = icon;
    accept();
}

void TFormImagePicker::IconsListDblClick() { BtOkClick(); }

void TFormImagePicker::BtNoneClick()
{
    selected_ = 0;
    accept();
}

// ---- the category rows --------------------------------------------------------------------------------

QSize TIconCategoryDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Must agree with the item size hints set in Prepare: 32 pixel icons give rows of 42.
    return QSize(0, iconSize_ + 10);
}

void TIconCategoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    // Rows and categories are matched by number alone, so the list rows have to be added in the
    // order of categories_.
    if (row < 0 || static_cast<size_t>(row) >= categories_.size())
        return;
    const TIconCategory& category = categories_[static_cast<size_t>(row)];
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const int right = r.left() + r.width(); // exclusive
    const int bottom = r.top() + r.height();

    // The view uses one painter for its rows, so the font and pen set here are undone at the end.
    painter->save();
    const platform::TRowColors colors = CategoryRowColors(row, selected);
    if (colors.Top == colors.Bottom)
        painter->fillRect(r, colors.Top);
    else
        platform::GradientFill(*painter, r.left(), r.top(), right, bottom, colors.Top, colors.Bottom);
    if (!selected) {
        painter->setPen(QColor(0xE0, 0xE0, 0xE0));
        // drawLine includes both end points, hence the 1 taken off the exclusive right and bottom
        // edges.
        painter->drawLine(r.left(), bottom - 1, right - 1, bottom - 1);
    }
    // An index the list does not hold (the custom category's 1001 with exactly 1001 pictures) draws
    // nothing: the list answers it with a null icon.
    const QIcon icon = icons_ != nullptr ? icons_->Icon(static_cast<uint32_t>(category.representative)) : QIcon();
    if (!icon.isNull())
        icon.paint(painter, QRect(r.left() + 4, r.top() + (r.height() - iconSize_) / 2, iconSize_, iconSize_));

    painter->setFont(option.font);
    const QFontMetrics metrics(option.font);
    const int textTop = r.top() + (r.height() - metrics.height()) / 2;
    const int nameLeft = r.left() + iconSize_ + 10;
    painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
    // The name gets the space between the icon and the 30 pixels kept for the count. In a row 190
    // wide with 32 pixel icons it runs from 42 to 160, and a longer name is cut with an ellipsis.
    painter->drawText(QRect(nameLeft, textTop, std::max(0, right - 30 - nameLeft), metrics.height()),
                      Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(category.name, Qt::ElideRight, right - 30 - nameLeft));
    painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::gray));
    painter->drawText(QRect(right - 30, textTop, 26, metrics.height()), Qt::AlignRight | Qt::AlignTop,
                      QString::number(category.icons.size()));
    painter->restore();
}

} // namespace ui
