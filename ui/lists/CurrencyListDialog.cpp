/*
 * Shows the currencies in a list with a search line and a column of command buttons. Row n of the
 * list widget stands for row n of list_; the items themselves are empty and the delegate paints
 * from list_. FillList rebuilds both sides together and then LBCurrencesClick sets the buttons for
 * the selected row. Commands that alter a currency end in FillList, while setting the main
 * currency needs just a repaint. Execute loads fonts, geometry and rows through Prepare, runs the
 * modal loop and saves the geometry.
 */
#include "ui/lists/CurrencyListDialog.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "store/DataBase.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/lists/CurrencyEditDialog.h"
#include "ui/lists/DownloadRatesDialog.h"
#include "ui/lists/ExchangeRateDialog.h"

namespace ui {

namespace {

constexpr int kMinWidth = 350;
constexpr int kMinHeight = 400;
constexpr int kCurrenciesButtonHeight = 27;
constexpr int kImageSize = 16;

// The style sheet aligns the captions to the left, so that buttons of equal width line up their
// icons and texts in the column.
QPushButton* PanelButton(QWidget* panel, const char* name, const QString& text, int image)
{
    QPushButton* button = NamedButton(panel, name, text, ButtonImage(image));
    button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 8px;"));
    return button;
}

// A colour stored as 0x00BBGGRR.
QColor Stored(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

} // namespace

// Prefers the icon of the desktop theme and falls back to the widget style's own. An index outside
// the table gives a null icon, which draws nothing.
QIcon ButtonImage(int index)
{
    struct Image {
        int index;
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    // The numbers have gaps, so the table is searched by its index member and not by position.
    // Callers here pass the numbers literally; changing one means changing the calls too.
    static constexpr Image kImages[] = {
        {0, "list-add", QStyle::SP_FileDialogNewFolder},
        {1, "document-edit", QStyle::SP_FileDialogDetailedView},
        {2, "edit-delete", QStyle::SP_TrashIcon},
        {3, "window-close", QStyle::SP_DialogCloseButton},
        {6, "download", QStyle::SP_ArrowDown},
        {7, "favorite", QStyle::SP_DialogApplyButton},
        {8, "view-currency-list", QStyle::SP_FileDialogListView},
        {11, "view-visible", QStyle::SP_DialogYesButton},
        {12, "view-hidden", QStyle::SP_DialogNoButton},
    };
    for (const Image& image : kImages)
        if (image.index == index)
            return QIcon::fromTheme(QString::fromLatin1(image.theme),
                                    QApplication::style() ? QApplication::style()->standardIcon(image.fallback)
                                                          : QIcon());
    return QIcon();
}

// ---- the dialog ---------------------------------------------------------------------------------------

TFormCurrences::TFormCurrences(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase()), list_(*db_)
{
    setObjectName(QStringLiteral("FormCurrences"));
    ApplyFormFontName(*this);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(450, 362);
    setWindowTitle(Tr(3000, "Currencies"));

    ButtonsPanel = new QWidget(this);
    ButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
    BtAdd = PanelButton(ButtonsPanel, "BtAdd", Tr(4, "Add"), 0);
    BtEdit = PanelButton(ButtonsPanel, "BtEdit", Tr(5, "Edit"), 1);
    BtDel = PanelButton(ButtonsPanel, "BtDel", Tr(6, "Delete"), 2);
    BtSetDefault = PanelButton(ButtonsPanel, "BtSetDefault", Tr(3005, "Set default"), 7);
    BtEnable = PanelButton(ButtonsPanel, "BtEnable", Tr(3007, "Disable"), 12);
    BtExRate = PanelButton(ButtonsPanel, "BtExRate", Tr(3003, "Exchange rates"), 8);
    BtDownloadExRates = PanelButton(ButtonsPanel, "BtDownloadExRates", Tr(27000, "Download ex. rates"), 6);
    BtExit = PanelButton(ButtonsPanel, "BtExit", Tr(8, "Close"), 3);

    LBCurrences = new QListWidget(this);
    LBCurrences->setObjectName(QStringLiteral("LBCurrences"));
    // The view does not take ownership of a delegate, so passing LBCurrences as parent is what
    // gets it deleted. It keeps using list_ of this dialog.
    LBCurrences->setItemDelegate(new TCurrencyRowDelegate(list_, LBCurrences));
    // Lets the view measure one row and reuse the result, which holds because FillList gives the
    // items the same height.
    LBCurrences->setUniformItemSizes(true);
    // The list would otherwise handle its keys itself; eventFilter sees them first and turns some
    // into commands.
    LBCurrences->installEventFilter(this);
    EdSearch = new QLineEdit(this);
    EdSearch->setObjectName(QStringLiteral("EdSearch"));
    EdSearch->setPlaceholderText(Tr(23013, "Search"));
    EdSearch->addAction(QIcon::fromTheme(QStringLiteral("edit-find"),
                                         style()->standardIcon(QStyle::SP_FileDialogContentsView)),
                        QLineEdit::LeadingPosition);
    clearAction_ = EdSearch->addAction(
        QIcon::fromTheme(QStringLiteral("edit-clear"), style()->standardIcon(QStyle::SP_LineEditClearButton)),
        QLineEdit::TrailingPosition);
    clearAction_->setObjectName(QStringLiteral("EdSearchRightButton"));
    // The search line starts empty, so there is nothing to clear; EdSearchChange shows the button
    // once there is text.
    clearAction_->setVisible(false);

    // Buttons panel width: the widest caption, both Enable captions included.
    const QFontMetrics metrics(font());
    int w = 50;
    // BtEnable changes its caption with the selection, so both texts are measured here and the
    // panel need not change width later.
    for (const QString& caption : {BtAdd->text(), BtEdit->text(), BtDel->text(), BtExit->text(), BtSetDefault->text(),
                                   Tr(3006, "Enable"), Tr(3007, "Disable"), BtExRate->text(),
                                   BtDownloadExRates->text()})
        w = std::max(w, metrics.horizontalAdvance(caption));
    // Adds 52 pixels to the widest caption: a caption of 120 gives a panel of 172, and captions
    // wider than 198 are cut off at the limit of 250.
    ButtonsPanel->setFixedWidth(Clamp(w + 52, 100, 250));

    connect(BtAdd, &QPushButton::clicked, this, &TFormCurrences::BtAddClick);
    connect(BtEdit, &QPushButton::clicked, this, &TFormCurrences::BtEditClick);
    connect(BtDel, &QPushButton::clicked, this, &TFormCurrences::BtDelClick);
    connect(BtSetDefault, &QPushButton::clicked, this, &TFormCurrences::BtSetDefaultClick);
    connect(BtEnable, &QPushButton::clicked, this, &TFormCurrences::BtEnableClick);
    connect(BtExRate, &QPushButton::clicked, this, &TFormCurrences::BtExRateClick);
    connect(BtDownloadExRates, &QPushButton::clicked, this, &TFormCurrences::BtDownloadExRatesClick);
    connect(BtExit, &QPushButton::clicked, this, &QDialog::reject);
    // currentRowChanged also fires for the arrow keys, so the buttons follow the selection without
    // a mouse click.
    connect(LBCurrences, &QListWidget::currentRowChanged, this, &TFormCurrences::LBCurrencesClick);
    connect(LBCurrences, &QListWidget::itemDoubleClicked, this, &TFormCurrences::BtEditClick);
    connect(EdSearch, &QLineEdit::textChanged, this, &TFormCurrences::EdSearchChange);
    connect(clearAction_, &QAction::triggered, this, &TFormCurrences::EdSearchRightButtonClick);
}

// Everything that has to happen before the dialog is shown. The constructor leaves the list empty,
// so without this call there are no rows and the button states are not set.
void TFormCurrences::Prepare()
{
    ApplyFormFont(*this);
    QFont listFont = LBCurrences->font();
    listFont.setPointSize(ListFontSize());
    LBCurrences->setFont(listFont);

    RestoreWindowSettings(*this, QString::fromLatin1(kSection), 450, 500);
    FillList();
}

void TFormCurrences::Execute()
{
    Prepare();
    exec();
    // Runs after the modal loop whatever its result, so the size is kept however the user closes
    // the dialog.
    StoreGeometry();
}

void TFormCurrences::StoreGeometry() { StoreWindowSettings(*this, QString::fromLatin1(kSection)); }

// Lays out everything by hand, as the dialog has no layout object: the panel at the right edge in
// full height, list and search line in the rest.
void TFormCurrences::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int panelWidth = ButtonsPanel->width();
    ButtonsPanel->setGeometry(width() - panelWidth, 0, panelWidth, height());
    const int buttonWidth = panelWidth - 16;
    int y = 8;
    for (QPushButton* b : {BtAdd, BtEdit, BtDel, BtSetDefault, BtEnable, BtExRate, BtDownloadExRates}) {
        b->setGeometry(8, y, buttonWidth, kCurrenciesButtonHeight);
        // The step is 33 pixels, so the seven buttons start at 8, 41 and so on up to 206 and end
        // at 233. BtExit sits at the bottom, from 365 at the minimum height of 400, clear of them.
        y += kCurrenciesButtonHeight + 6;
    }
    BtExit->setGeometry(8, height() - kCurrenciesButtonHeight - 8, buttonWidth, kCurrenciesButtonHeight);
    const int listWidth = std::max(0, width() - panelWidth - 8);
    const int searchHeight = EdSearch->sizeHint().height();
    // The 24 is three gaps of 8: above the list, between list and search line, and below. With
    // height 400 and a search line of 25, the list ends at 359 and the search line starts at 367.
    LBCurrences->setGeometry(8, 8, listWidth, std::max(0, height() - 24 - searchHeight));
    EdSearch->setGeometry(8, height() - 8 - searchHeight, listWidth, searchHeight);
    // The delegate places the code at the right edge of the row, so a new width moves content in
    // rows that are otherwise unchanged.
    LBCurrences->viewport()->update();
}

// Gives -1 both for no current row and for one that list_ does not know, so callers have a single
// value to test.
int TFormCurrences::SelectedRow() const
{
    const int row = LBCurrences->currentRow();
    return list_.At(row) ? row : -1;
}

// Reads the currencies afresh under the current search text. The selection goes back to the first
// row, not to the currency selected before.
void TFormCurrences::FillList()
{
    // clear and setCurrentRow would emit currentRowChanged while widget and list_ do not match
    // yet. The signal is held back, and LBCurrencesClick is called once at the end, which also
    // covers an empty list.
    const QSignalBlocker block(LBCurrences);
    LBCurrences->clear();
    list_.Fill(EdSearch->text());
    for (size_t i = 0; i < list_.Shown().size(); ++i) {
        auto* item = new QListWidgetItem(QString(), LBCurrences);
        item->setSizeHint(QSize(0, TCurrencyRowDelegate::kRowHeight));
    }
    if (LBCurrences->count() > 0)
        LBCurrences->setCurrentRow(0);
    LBCurrencesClick();
}

void TFormCurrences::LBCurrencesClick()
{
    const TCurrencyList::TButtons buttons = list_.ButtonsFor(SelectedRow());
    // With no row the Enable caption stays as it was; the other three buttons are disabled by the
    // default flags.
    if (SelectedRow() >= 0) {
        BtEnable->setText(buttons.showsDisable ? Tr(3007, "Disable") : Tr(3006, "Enable"));
        BtEnable->setIcon(ButtonImage(buttons.showsDisable ? 12 : 11));
    }
    BtEdit->setEnabled(buttons.edit);
    BtSetDefault->setEnabled(buttons.edit);
    BtDel->setEnabled(buttons.del);
}

void TFormCurrences::BtAddClick()
{
    TFormEditCurrency editor(this, db_);
    // Refills only after something was stored, so cancelling leaves the selection where it was.
    if (editor.Execute(0) != 0)
        FillList();
}

void TFormCurrences::BtEditClick()
{
    const vemar::TCurrency* c = list_.At(SelectedRow());
    if (!c)
        return;
    TFormEditCurrency editor(this, db_);
    if (editor.Execute(c->GetId()) != 0)
        FillList();
}

// Goes from the cheapest check to the deletion: protected or no row ends silently, a currency in
// use is explained, and only then is the user asked. The list is refilled whether or not the
// deletion succeeded.
void TFormCurrences::BtDelClick()
{
    const int row = SelectedRow();
    if (!list_.CanDelete(row))
        return;
    const QString uses = list_.UsesText(row);
    if (!uses.isEmpty()) {
        ShowMessage(this, TMessageKind::Warning, uses);
        return;
    }
    if (!AskYesNo(this, list_.DeleteQuestion(row)))
        return;
    list_.Delete(row);
    FillList();
}

void TFormCurrences::BtSetDefaultClick()
{
    list_.SetDefault(SelectedRow());
    // The main currency changes neither which rows are shown nor their order, so painting again is
    // enough: IsDefault reads the new id while the rows are drawn.
    LBCurrences->viewport()->update();
}

void TFormCurrences::BtEnableClick()
{
    // A refill is needed because shown_ still has the old flag and the currency may move to the
    // other group.
    if (list_.ToggleEnabled(SelectedRow()))
        FillList();
}

void TFormCurrences::BtExRateClick()
{
    const vemar::TCurrency* c = list_.At(SelectedRow());
    TFormExchangeRate editor(this, db_);
    // Works without a selection as well, passing 0 in place of a currency id.
    editor.Execute(c != nullptr ? c->GetId() : 0);
}

void TFormCurrences::BtDownloadExRatesClick()
{
    TFormDownloadRates download(this, db_);
    download.Execute(false);
}

// Runs for typing and for clear alike, so the clear button and the rows follow the text from
// either source.
void TFormCurrences::EdSearchChange()
{
    clearAction_->setVisible(!EdSearch->text().isEmpty());
    FillList();
}

void TFormCurrences::EdSearchRightButtonClick()
{
    EdSearch->clear(); // the change handler fills the list
    LBCurrences->setFocus();
}

// Commands run on the release of a key, and only if its press also reached the list. When Enter
// closes the editor on the press, the release may arrive here; pressedKey_ is 0 then and the
// editor does not open again.
bool TFormCurrences::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LBCurrences && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress) {
            pressedKey_ = key->key();
        } else if (!key->isAutoRepeat() && key->key() == pressedKey_) {
            // Reset before the command because the command can open a modal dialog, during which
            // further events may come in.
            pressedKey_ = 0;
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                BtEditClick();
                return true;
            case Qt::Key_Delete:
                BtDelClick();
                return true;
            case Qt::Key_Insert:
                BtAddClick();
                return true;
            default:
                break;
            }
        }
        // Enter must not reach the dialog's default button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- rows ---------------------------------------------------------------------------------------------

void TCurrencyRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const vemar::TCurrency* c = list_.At(row);
    if (!c)
        return;
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    QColor brush, pen, text;
    if (selected) {
        // Stored takes red from the lowest byte, so 0x00E8A766 is red 0x66, green 0xA7 and blue
        // 0xE8, a light blue.
        brush = Stored(0x00E8A766);
        pen = Stored(0x00E59060);
        text = Stored(0x00FFFFFF);
    } else {
        // Even rows are white and odd ones light grey. Hidden currencies are told apart by grey
        // text, though not while selected, where the text is white.
        brush = Stored(row % 2 ? 0x00F0F0F0 : 0x00FFFFFF);
        pen = Stored(0x00E0E0E0);
        text = Stored(c->visible != 0 ? 0x00000000 : 0x00808080);
    }
    painter->fillRect(r, brush);
    painter->setPen(pen);
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    // Keeps a long code or a tall font from drawing into neighbouring rows; restore at the end
    // lifts the clip again.
    painter->setClipRect(r);

    int shift = 0;
    if (list_.IsDefault(row)) {
        ButtonImage(7).paint(painter, QRect(r.left() + 4, r.top() + (r.height() - kImageSize) / 2, kImageSize,
                                            kImageSize));
        // Moves the name right by 20 pixels to make room for the icon; other rows start their name
        // at the margin.
        shift = kImageSize + 4;
    }
    painter->setFont(option.font);
    painter->setPen(text);
    const QFontMetrics metrics(option.font);
    const int h = metrics.height();
    const int top = r.top() + (r.height() - h) / 2;
    const QString code = QString::fromStdU16String(c->GetCode());
    const int codeWidth = metrics.horizontalAdvance(code);
    // Keeps 50 pixels at the right for the code. In a row from 0 to 299 without icon the name gets
    // 299 - 50 - 4 = 245 pixels, with icon 225, and a longer name is shortened with an ellipsis.
    // The lower limit of 0 covers very narrow rows.
    const QRect nameRect(r.left() + shift + 4, top, std::max(0, r.right() - 50 - (r.left() + shift + 4)), h);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(QString::fromStdU16String(c->name), Qt::ElideRight, nameRect.width()));
    // Subtracting the measured width aligns the code to the right: 30 pixels wide in that same
    // row, it starts at 265.
    painter->drawText(QRect(r.right() - codeWidth - 4, top, codeWidth, h), Qt::AlignLeft | Qt::AlignVCenter, code);
    painter->restore();
}

QSize TCurrencyRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The height matches the size hint FillList sets on the items, and both come from kRowHeight.
    return QSize(100, kRowHeight);
}

} // namespace ui
