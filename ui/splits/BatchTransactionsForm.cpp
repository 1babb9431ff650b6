/*
 * Edits one split: its header at the side, its lines in a grid. Execute loads the split into doc_
 * and the controls and runs the dialog; done writes the header back and commits. One set of
 * controls serves every line: RefreshLine loads the current line into them and PlaceEditors lays
 * them over its cells, so a change of line, kind or geometry must be followed up there. Typed
 * values go straight into the document's line, with loading_ shutting out the form's own filling;
 * unreadable numbers are held aside and block OK. Suggestions count only for the search and line
 * that asked.
 */
#include "ui/splits/BatchTransactionsForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/SettingsStorage.h"
#include "foundation/SharedKeys.h"
#include "foundation/core/DateText.h"
#include "foundation/core/FormatSettings.h"
#include "platform/CaptionText.h"
#include "platform/MenuCaption.h"
#include "platform/PostedMessage.h"
#include "platform/SuggestionMenu.h"
#include "store/DataBase.h"
#include "store/history/HistorySnapshot.h"
#include "store/history/HistoryThread.h"
#include "ui/common/AccountItem.h"
#include "ui/common/AmountField.h"
#include "ui/common/Calculator.h"
#include "ui/common/CalculatorField.h"
#include "ui/common/DatePopup.h"
#include "ui/common/ColumnsDialog.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/Pickers.h"
#include "ui/common/ToolbarParts.h"
#include "ui/editor/CustomFieldsForm.h"
#include "ui/editor/EditorSession.h"
#include "ui/editor/FileSelectorFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/splits/GridEditors.h"
#include "ui/splits/SplitGridDelegate.h"
#include "ui/splits/SplitGridModel.h"
#include "ui/editor/EditorTexts.h"
#include "ui/splits/SplitTexts.h"
#include "ui/splits/TransferInfoForm.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace ui {

namespace {

// The least size the constructor asks for. InitForm lowers it on a smaller screen, so layout code
// cannot count on having this much room.
constexpr int kMinWidth = 862;
constexpr int kMinHeight = 517;
// Serves three ways: the grid's minimum width, the side panel's least width and the floor under
// the stored panel width.
constexpr int kSplitterMinimum = 200;
// Width of the two leading columns, which belong to no TSplitColumn: a click there deletes, copies
// or changes the kind of a line. Data columns start at position 2, which is why the loops over the
// column types start there.
constexpr int kFixedColumnWidth = 28;
constexpr int kRowHeight = 28;
constexpr int kMenuLimit = 20; // enabled suggestions before the "..." item
// The settings section that holds the window's size, the side panel's width, the choice of columns
// and their widths. Another name here would lose what users have stored.
const QString kSection = QStringLiteral("SplitTransaction");

// List roots of the classification menus, in TClassKind order, then tags.
constexpr uint64_t kMenuRoots[] = {4, 6, 7, 11, 5};

// The result ends in one slash: "/home/u/money.db" gives "/home/u/", and "/money.db" gives "/"
// because the root already ends in it. An empty path stays empty instead of coming out as some
// folder.
QString Folder(const QString& path)
{
    if (path.isEmpty()) return {};
    QString folder = QFileInfo(path).absolutePath();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// A text longer than a household writes (a name may hold thousands of letters) counts as this
// many letters when a column is widened for it.
constexpr int kLongestCellText = 60;

// The width a column's cells take: the picture, the text and the margins about them.
int CellsWidth(const QTableView& grid, int column)
{
    // Goes through the rows of the whole column, not just those in view, so the cost grows with
    // the number of lines. Without rows the result is 0 and asks for no widening.
    const QFontMetrics metrics(grid.font());
    const int longest = kLongestCellText * metrics.averageCharWidth();
    const QAbstractItemModel& model = *grid.model();
    int widest = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, column);
        const int picture = index.data(Qt::DecorationRole).isNull() ? 0 : grid.iconSize().width() + 4;
        // With the grid's 20 pixel icons, a cell with a picture and 80 pixels of text takes 24 +
        // 80 + 12 = 116. The limit applies to the text alone, so the picture and margins come on
        // top of it.
        widest = std::max(widest, picture + std::min(longest, metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString())) + 12);
    }
    return widest;
}

// The width a line's button asks for over its cell, its caption counted as a cell's text is.
int ButtonWidth(const QToolButton& button)
{
    const QFontMetrics metrics(button.font());
    const int text = metrics.horizontalAdvance(platform::PaintedCaption(button.text()));
    // Takes the caption's real width out of the size hint and puts the limited one back, which
    // keeps the icon and margins the style asks for. A hint of 500 with a caption of 460 and a
    // limit of 420 gives 500 - 460 + 420 = 460.
    return button.sizeHint().width() - text + std::min(text, kLongestCellText * metrics.averageCharWidth());
}

QString DateText(vemar::ADate date)
{
    return QString::fromStdU16String(FormatDateValue(vemar::ADate::ToDateTime(date)));
}

} // namespace

// Builds the controls and connections; captions, stored sizes and the database's own field names
// wait for InitForm. Without a database the application's own is used. db_ has to be declared
// ahead of doc_ in the class, because members are initialised in the order of declaration and doc_
// is built from *db_.
TFormBatchTransactions::TFormBatchTransactions(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase()), doc_(*db_)
{
    setObjectName(QStringLiteral("TFormBatchTransactions"));
    ApplyFormFontName(*this);
    setMinimumSize(kMinWidth, kMinHeight);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    TransactionsGrid = new QTableView;
    TransactionsGrid->setObjectName(QStringLiteral("TransactionsGrid"));
    model_ = new TSplitGridModel(doc_, *db_, this);
    TransactionsGrid->setModel(model_);
    TransactionsGrid->setItemDelegate(new TSplitGridDelegate(*model_, TransactionsGrid));
    TransactionsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    TransactionsGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The view opens no editors of its own: the controls from BuildEditors lie over the current
    // line instead. Other triggers would put a second editor into the same cell.
    TransactionsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves the focus from one of the line's controls to the next, not the grid's highlight
    // (which would leave the typing in the cell before).
    TransactionsGrid->setTabKeyNavigation(false);
    TransactionsGrid->verticalHeader()->hide();
    TransactionsGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    TransactionsGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TransactionsGrid->horizontalHeader()->setSectionsClickable(true);
    TransactionsGrid->horizontalHeader()->setHighlightSections(false);
    TransactionsGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    TransactionsGrid->setIconSize(QSize(20, 20));
    TransactionsGrid->setWordWrap(false);
    // Needs the grid, because the editors are children of its viewport, and has to come before the
    // menus, because the suggestion menu is given the description's field.
    BuildEditors();
    BuildSidePanel();

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither side can be dragged shut, so the grid and the panel both stay within reach down to
    // their least widths.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(TransactionsGrid);
    Splitter1->addWidget(AdvancedSettingsPanel);
    Splitter1->setStretchFactor(0, 1);
    TransactionsGrid->setMinimumWidth(kSplitterMinimum);
    KeepFieldsWidth(*Splitter1);

    QHBoxLayout* bottom = EditorBottomRow(this, LbOkReason, FrameAccessRestrictions1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Splitter1, 1);
    layout->addLayout(bottom);

    // Menus.
    auto menu = [this](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    CategoryMenu = menu("CategoryMenu");
    FamilyMenu = menu("FamilyMenu");
    PayeeMenu = menu("PayeeMenu");
    ProjectMenu = menu("ProjectMenu");
    TagsMenu = menu("TagsMenu");
    TaxMenu = menu("TaxMenu");
    Custom2Menu = menu("Custom2Menu");
    AutoFillMenu = menu("AutoFillMenu");
    QuickExpensesMenu = new platform::TSuggestionMenu(this);
    QuickExpensesMenu->setObjectName(QStringLiteral("QuickExpensesMenu"));
    QuickExpensesMenu->SetEditField(EdTransactionName);

    // Line commands: the form sees their keys before any of its controls.
    auto command = [this](const char* name, QKeySequence key, void (TFormBatchTransactions::*handler)()) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    New = command("New", QKeySequence(Qt::Key_Insert), &TFormBatchTransactions::NewExecute);
    Delete = command("Delete", QKeySequence(Qt::SHIFT | Qt::Key_Delete), &TFormBatchTransactions::DeleteExecute);
    Copy = command("Copy", QKeySequence(Qt::ALT | Qt::Key_C), &TFormBatchTransactions::CopyExecute);
    // Ctrl+Enter stores, wherever the focus is.
    auto* store = new QAction(this);
    store->setObjectName(QStringLiteral("StoreSplit"));
    // The main Enter key and the one on the number pad are different keys to Qt, so both are
    // listed.
    store->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    store->setShortcutContext(Qt::WindowShortcut);
    addAction(store);
    connect(store, &QAction::triggered, this, [this] {
        // Goes through the OK button instead of calling done, so a split that OK refuses is
        // refused here too, and a form that is view-only or blocked does nothing on the key.
        if (FrameAccessRestrictions1->BtOk->isEnabled()) FrameAccessRestrictions1->BtOk->click();
    });
    NextLine = new QAction(this);
    NextLine->setObjectName(QStringLiteral("NextLine"));
    // Takes Escape away from the dialog, which would otherwise close on it. The keys go to the
    // grid, where eventFilter sends the next typed letter back into the highlighted cell.
    NextLine->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(NextLine);
    connect(NextLine, &QAction::triggered, this, [this] { TransactionsGrid->setFocus(); });

    // Clicks, SelectLine and FollowFocus all change the current cell and so arrive at
    // OnCurrentChanged; followingFocus_ tells it to leave the last of them alone.
    connect(TransactionsGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFormBatchTransactions::OnCurrentChanged);
    // The highlighted cell is the one being edited, however the focus got there (Tab, a click).
    followFocus_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FollowFocus(now); });
    connect(TransactionsGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { HeaderClick(section, QCursor::pos()); });
    connect(TransactionsGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The two leading columns act as buttons. A click on a data column needs nothing here, as
        // the change of the current cell has already brought the editors to that line.
        if (index.column() < 2) FixedCellClick(index.column(), index.row());
    });
    // The editors are laid by hand at the cells' rectangles, so scrolling and resized columns must
    // lay them out again or they stay behind over other cells.
    for (QScrollBar* bar : {TransactionsGrid->verticalScrollBar(), TransactionsGrid->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &TFormBatchTransactions::PlaceEditors);
    connect(TransactionsGrid->horizontalHeader(), &QHeaderView::sectionResized, this,
            &TFormBatchTransactions::PlaceEditors);
    // Two filters with different tasks: the viewport reports resizing and showing, which move the
    // editors, and the grid itself reports the keys typed while it has the focus.
    TransactionsGrid->viewport()->installEventFilter(this);
    TransactionsGrid->installEventFilter(this);
}

TFormBatchTransactions::~TFormBatchTransactions()
{
    // The controls go after this form's own part: the focus leaving one of them must not reach
    // FollowFocus on a form that is half gone.
    disconnect(followFocus_);
    // A running search holds a callback into this form. Cancelling it here also moves the
    // generation on, so an answer already queued no longer matches.
    CancelSearch();
}

// Makes one control for each data column, not one for each line; their handlers ask CurrentLine
// when they run. Text fields are connected to textEdited, which setText does not send, so loading
// a line into them does not write it back. The controls stay hidden until PlaceEditors gives them
// a cell.
void TFormBatchTransactions::BuildEditors()
{
    QWidget* grid = TransactionsGrid->viewport();
    // PlaceEditors moves and hides this panel, while the focus belongs to the edit inside it. That
    // is why the panel is given a place and CellControl answers with the edit.
    nameWraperPanel = new QWidget(grid);
    nameWraperPanel->setObjectName(QStringLiteral("nameWraperPanel"));
    nameWraperPanel->setAutoFillBackground(true);
    EdTransactionName = new TMyEdit(this, nameWraperPanel);
    EdTransactionName->setObjectName(QStringLiteral("EdTransactionName"));
    auto* wrap = new QVBoxLayout(nameWraperPanel);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(EdTransactionName);
    QAction* list = EdTransactionName->AddButton(QIcon::fromTheme(QStringLiteral("go-down")),
                                                 QStringLiteral("BtDescriptionList"));
    connect(list, &QAction::triggered, this, [this] {
        if (CurrentLine() < 0) return;
        // The list shows only while the description has the focus; its button hands it there.
        EdTransactionName->setFocus(Qt::OtherFocusReason);
        // An empty text asks for suggestions without anything typed. EdNameChange starts no search
        // for an emptied field, so this button is the way to that list.
        StartSearch(QString());
    });
    connect(EdTransactionName, &QLineEdit::textEdited, this, &TFormBatchTransactions::EdNameChange);
    EdTransactionName->installEventFilter(this);

    auto edit = [this, grid](const char* name, bool right) {
        auto* e = new TMyEdit(this, grid);
        e->setObjectName(QString::fromLatin1(name));
        if (right) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->hide();
        return e;
    };
    EdComment = edit("EdComment", false);
    EdValueEdit = edit("EdValueEdit", true);
    EdQuantityEdit = edit("EdQuantityEdit", true);
    EdPriceEdit = edit("EdPriceEdit", true);
    EdTaxEdit = edit("EdTaxEdit", true);
    // The line's two custom fields bear the object names EdCustom1 and EdCustom3. The split's own
    // field in the side panel is called EdCustom1 as well, so a lookup by name has to start from
    // the grid or from the panel.
    EdGridCustom1 = edit("EdCustom1", false);
    EdGridCustom3 = edit("EdCustom3", false);
    // The calculator from the numeric editors: their operator keys, their button and Space. A result is
    // written as if typed, so the change handlers store it and recalculate; the button and Space then
    // reload the line.
    const TResultFormat amountFormat = [this](double v) { return AmountFieldText(v, doc_.Decimals()); };
    const TResultFormat numberFormat = [](double v) { return NumberFieldText(v); };
    auto offerCalculator = [this](TMyEdit* e, const TResultFormat& format, bool signAllowed) {
        QAction* button = AttachCalculator(e, format, signAllowed);
        // Qt runs the slots of a signal in the order of their connection, so this reload comes
        // after whatever AttachCalculator itself connected to the button.
        connect(button, &QAction::triggered, this, [this] { RefreshLine(); });
        e->OnSpace = [this, e, format] {
            // A read-only field ignores Space, and the line is loaded again only when the
            // calculator reports a result.
            if (!e->isReadOnly() && OpenCalculatorFor(e, 0, format)) RefreshLine();
        };
    };
    offerCalculator(EdValueEdit, amountFormat, true);
    offerCalculator(EdPriceEdit, amountFormat, true);
    offerCalculator(EdTaxEdit, amountFormat, true);
    offerCalculator(EdQuantityEdit, numberFormat, false);
    connect(EdComment, &QLineEdit::textEdited, this, [this](const QString& t) { EdTextChange(scComment, t); });
    connect(EdGridCustom1, &QLineEdit::textEdited, this, [this](const QString& t) { EdTextChange(scCustom1, t); });
    connect(EdGridCustom3, &QLineEdit::textEdited, this, [this](const QString& t) { EdTextChange(scCustom3, t); });
    connect(EdPriceEdit, &QLineEdit::textEdited, this, [this](const QString& t) { EdLinkedChange(lfPrice, t); });
    connect(EdQuantityEdit, &QLineEdit::textEdited, this, [this](const QString& t) { EdLinkedChange(lfQuantity, t); });
    // Price, quantity and amount depend on one another and go through EdLinkedChange, which may
    // rewrite one of the others. Tax stands alone and has its own handler.
    connect(EdValueEdit, &QLineEdit::textEdited, this, [this](const QString& t) { EdLinkedChange(lfAmount, t); });
    connect(EdTaxEdit, &QLineEdit::textEdited, this, &TFormBatchTransactions::EdTaxChange);

    auto button = [this, grid](const char* name) {
        auto* b = new TMyBitBtn(this, grid);
        b->setObjectName(QString::fromLatin1(name));
        b->hide();
        return b;
    };
    BtCategoryButton = button("BtCategoryButton");
    BtTransferButton = button("BtTransferButton");
    BtTransferButton->setIconSize(QSize(60, 24)); // from-account, arrow, to-account
    BtFamilyButton = button("BtFamilyButton");
    BtPayeeButton = button("BtPayeeButton");
    BtProjectButton = button("BtProjectButton");
    BtTagButton = button("BtTagButton");
    BtTagButton->setText(QStringLiteral("..."));
    BtTagButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BtCustom2Button = button("BtCustom2Button");
    const std::pair<TMyBitBtn*, TClassKind> kinds[] = {{BtCategoryButton, TClassKind::Category},
                                                       {BtFamilyButton, TClassKind::Family},
                                                       {BtPayeeButton, TClassKind::Payee},
                                                       {BtProjectButton, TClassKind::Project}};
    for (const auto& [b, kind] : kinds) {
        const TClassKind k = kind;
        connect(b, &QToolButton::clicked, this, [this, k, b] { PopupKindMenu(k, true, b->mapToGlobal(QPoint(0, b->height()))); });
        // A name typed into the cell: the menu opens under it and finds the entry from the first
        // letter on (the keys after it go to the open menu).
        b->OnType = [this, k, b](const QKeyEvent& key) {
            QMenu* menu = PopupKindMenu(k, true, b->mapToGlobal(QPoint(0, b->height())));
            // A new event with the same key is built because the one received is const and was
            // meant for the button. It goes out only if the menu came up; otherwise the letter is
            // dropped.
            QKeyEvent typed(QEvent::KeyPress, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                            static_cast<ushort>(key.count()));
            if (menu->isVisible()) QCoreApplication::sendEvent(menu, &typed);
        };
    }
    connect(BtTagButton, &QToolButton::clicked, this, [this] {
        // The choice is to reach the current line alone. The flag is read when an item is chosen,
        // so it must be set before the menu opens, or a header click made earlier would still be
        // in force.
        applyToAllLines_ = false;
        PopUnder(TagMenu(), BtTagButton);
    });
    connect(BtCustom2Button, &QToolButton::clicked, this, &TFormBatchTransactions::BtCustom2ButtonClick);
    connect(BtTransferButton, &QToolButton::clicked, this, &TFormBatchTransactions::BtTransferButtonClick);
}

// Builds the three folding panels with the split's header fields, the extra fields and the files.
// Opening one closes the other two. Nothing is filled in here: LoadHeader does that for each
// split, and StoreHeader reads it back.
void TFormBatchTransactions::BuildSidePanel()
{
    auto* basic = new QWidget;
    BtCustomizeColumns = new QToolButton(basic);
    BtCustomizeColumns->setObjectName(QStringLiteral("BtCustomizeColumns"));
    BtCustomizeColumns->setIcon(QIcon::fromTheme(QStringLiteral("view-list-details")));
    BtCustomizeColumns->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    LbAccount = new QLabel(basic);
    CBAccount = new TAccountComboBox(basic);
    CBAccount->setObjectName(QStringLiteral("CBAccount"));
    CBAccount->setItemDelegate(new TAccountItemDelegate(doc_.Accounts(), true, db_, CBAccount));
    LbDate = new QLabel(basic);
    EdDate = new QLineEdit(basic);
    EdDate->setObjectName(QStringLiteral("EdDate"));
    BtDate = new QToolButton(basic);
    BtDate->setObjectName(QStringLiteral("BtDate"));
    BtDate->setIcon(QIcon::fromTheme(QStringLiteral("view-calendar")));
    BtDate->setAutoRaise(true);
    LbStatus = new QLabel(basic);
    CBStatus = new QComboBox(basic);
    CBStatus->setObjectName(QStringLiteral("CBStatus"));
    LbName = new QLabel(basic);
    EdName = new QLineEdit(basic);
    EdName->setObjectName(QStringLiteral("EdName"));
    LbComment = new QLabel(basic);
    MComment = new QPlainTextEdit(basic);
    MComment->setObjectName(QStringLiteral("MComment"));
    MComment->setTabChangesFocus(true);
    auto* basicLayout = new QVBoxLayout(basic);
    basicLayout->setContentsMargins(8, 8, 8, 8);
    basicLayout->addWidget(BtCustomizeColumns, 0, Qt::AlignLeft);
    auto* dateRow = new QHBoxLayout;
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->setSpacing(0);
    dateRow->addWidget(EdDate, 1);
    dateRow->addWidget(BtDate);
    for (QWidget* w : std::initializer_list<QWidget*>{LbAccount, CBAccount, LbDate}) basicLayout->addWidget(w);
    basicLayout->addLayout(dateRow);
    for (QWidget* w : std::initializer_list<QWidget*>{LbStatus, CBStatus, LbName, EdName, LbComment})
        basicLayout->addWidget(w);
    basicLayout->addWidget(MComment, 1);

    auto* extra = new QWidget;
    CBCustom1 = new QCheckBox(extra);
    CBCustom1->setObjectName(QStringLiteral("CBCustom1"));
    BtSetCustomFields = new QToolButton(extra);
    BtSetCustomFields->setObjectName(QStringLiteral("BtSetCustomFields"));
    BtSetCustomFields->setText(QStringLiteral("..."));
    LbCustom1 = new QLabel(extra);
    EdCustom1 = new QLineEdit(extra);
    EdCustom1->setObjectName(QStringLiteral("EdCustom1"));
    LbCustom2 = new QLabel(extra);
    EdCustom2 = new QLineEdit(extra);
    EdCustom2->setObjectName(QStringLiteral("EdCustom2"));
    auto* extraGrid = new QGridLayout(extra);
    extraGrid->setContentsMargins(8, 8, 8, 8);
    extraGrid->addWidget(CBCustom1, 0, 0);
    extraGrid->addWidget(BtSetCustomFields, 0, 1);
    extraGrid->addWidget(LbCustom1, 1, 0, 1, 2);
    extraGrid->addWidget(EdCustom1, 2, 0, 1, 2);
    extraGrid->addWidget(LbCustom2, 3, 0, 1, 2);
    extraGrid->addWidget(EdCustom2, 4, 0, 1, 2);
    extraGrid->setColumnStretch(0, 1);
    FrameFileSelector1 = new TFrameFileSelector;

    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(2);
    BasicSettingsPanel = new TSidePanel(0, QStringLiteral("BasicSettingsPanel"), basic, side);
    ExtraFieldsPanel = new TSidePanel(1, QStringLiteral("ExtraFieldsPanel"), extra, side);
    FilesPanel = new TSidePanel(2, QStringLiteral("FilesPanel"), FrameFileSelector1, side);
    panels_ = {BasicSettingsPanel, ExtraFieldsPanel, FilesPanel};
    for (TSidePanel* p : panels_) {
        // The basic panel takes the spare height, which its notes field uses; the other two get
        // the height of their content.
        sideLayout->addWidget(p, p == BasicSettingsPanel ? 1 : 0);
        connect(p, &TSidePanel::Expanding, this, [this](TSidePanel* panel) {
            // The files panel is measured before it opens, because its list may have changed while
            // it was closed. A change while the form runs arrives as kFilesChanged and is measured
            // in event.
            if (panel == FilesPanel) FilesPanel->SetBodyHeight(FrameFileSelector1->GetPreferredHeight());
            for (TSidePanel* other : panels_)
                if (other != panel) other->SetExpanded(false);
            // Before InitForm has restored the window's size there is no width worth keeping, so a
            // panel that opens earlier does not resize the window.
            if (initialized_) KeepSidePanelWhole();
        });
    }
    sideLayout->addStretch(0);
    AdvancedSettingsPanel = new QScrollArea;
    AdvancedSettingsPanel->setObjectName(QStringLiteral("AdvancedSettingsPanel"));
    AdvancedSettingsPanel->setWidgetResizable(true);
    AdvancedSettingsPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AdvancedSettingsPanel->setFrameShape(QFrame::NoFrame);
    AdvancedSettingsPanel->setFocusPolicy(Qt::NoFocus); // Tab goes to the panels' headers, as in the other editors
    AdvancedSettingsPanel->setWidget(side);
    SetSidePanelsLeastWidth(*AdvancedSettingsPanel, kSplitterMinimum);

    connect(BtCustomizeColumns, &QToolButton::clicked, this, &TFormBatchTransactions::BtCustomizeColumnsClick);
    connect(BtSetCustomFields, &QToolButton::clicked, this, &TFormBatchTransactions::BtSetCustomFieldsClick);
    // activated reports the user's choice and not a setCurrentIndex, so LoadHeader can fill the
    // box and set its account without the document taking it for a change of account.
    connect(CBAccount, &QComboBox::activated, this, &TFormBatchTransactions::CBAccountChange);
    // A text that names no day is kept as typed and refused (OK says why); the date stays the last
    // one that was read.
    connect(EdDate, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const std::optional<vemar::ADate> date = ReadDateField(text)) date_ = *date;
        UpdateOk();
    });
    connect(EdDate, &QLineEdit::editingFinished, this, [this] {
        // On leaving the field a readable date is written out again in the usual form; an
        // unreadable text stays as typed, next to the reason OK gives for it.
        if (const std::optional<vemar::ADate> date = ReadDateField(EdDate->text())) ShowDate(*date);
    });
    AttachDateCalendar(
        EdDate, BtDate, [this] { return date_; },
        [this](vemar::ADate date) {
            // ShowDate sets the text from code, which textEdited does not report. OK is therefore
            // checked here, or a date picked from the calendar to mend a wrong text would leave it
            // blocked.
            ShowDate(date);
            UpdateOk();
        });
}

// Runs its body once for a form; later calls from Execute return at once, so the status items and
// the check menu are not added twice.
void TFormBatchTransactions::InitForm()
{
    if (initialized_) return;
    ApplyFormFont(*this);
    setWindowTitle(Tr(28000, "Split"));
    LbAccount->setText(Tr(409, "Account"));
    LbDate->setText(Tr(400, "Date"));
    LbName->setText(Tr(401, "Description"));
    LbComment->setText(Tr(405, "Notes"));
    LbStatus->setText(Tr(2065, "Transaction status"));
    CBStatus->addItem(FrameIcon(TFrameIcon::Uncleared), Tr(2066, "Uncleared"));
    CBStatus->addItem(FrameIcon(TFrameIcon::Cleared), Tr(2050, "Cleared"));
    CBStatus->addItem(FrameIcon(TFrameIcon::Reconciled), Tr(2067, "Reconciled"));
    BasicSettingsPanel->SetCaption(Tr(28001, "Split settings"));
    ExtraFieldsPanel->SetCaption(Tr(16010, "Extra fields"));
    FilesPanel->SetCaption(Tr(2057, "Files"));
    BtCustomizeColumns->setText(Tr(23005, "Customize columns"));
    BtTagButton->setToolTip(Tr(2022, "Select tags..."));
    // titles_ is indexed by TSplitColumn, so this list has to follow the order of the columns in
    // that type. The three custom columns are missing because ShowCustomCaptions fills them from
    // the database.
    const std::pair<int, const char*> titles[] = {
        {401, "Description"}, {405, "Comment"},       {406, "Category"}, {404, "Price"}, {402, "Quantity"},
        {403, "Amount"},      {425, "Tax/Discount"},  {407, "Family member"}, {419, "Payee"},
        {427, "Project"},     {408, "Tag"}};
    for (size_t i = 0; i < std::size(titles); ++i) titles_[i] = Tr(titles[i].first, titles[i].second);
    // In TClassKind order with the tags last, as in kMenuRoots; index 4 is the tags' entry in both
    // and in menuIds_.
    menuTitles_ = {Tr(2020, "Select category"), Tr(2021, "Select family member"), Tr(2068, "Select payee"),
                   Tr(2073, "Select project"), Tr(2022, "Select tags...")};
    ShowCustomCaptions();
    QAction* check = Custom2Menu->addAction(QIcon::fromTheme(QStringLiteral("checkbox")), Tr(23025, "Check"));
    check->setObjectName(QStringLiteral("BtCheck"));
    QAction* uncheck = Custom2Menu->addAction(Tr(23026, "Uncheck"));
    uncheck->setObjectName(QStringLiteral("BtUncheck"));
    for (QAction* a : {check, uncheck}) {
        const bool checked = a == check;
        // The header's menu sets a definite state through the document and passes no line, while
        // BtCustom2ButtonClick toggles the current line's value.
        connect(a, &QAction::triggered, this, [this, checked] {
            doc_.SetCustom2(checked);
            RefreshLine();
        });
    }

    FrameFileSelector1->Init(this, Folder(QString::fromStdU16String(db_->Path())),
                             Folder(QCoreApplication::applicationFilePath()));
    FrameAccessRestrictions1->Init(db_);

    // A screen narrower or lower than the form's least still holds it whole.
    if (const QScreen* shown = screen(); shown != nullptr) {
        // On a screen with 800 by 480 free, the minimum becomes 800 by 480 instead of 862 by 517.
        // This comes before the stored size is restored, so that the size is not held up by the
        // larger minimum.
        const QSize area = shown->availableGeometry().size();
        setMinimumSize(std::min(kMinWidth, area.width()), std::min(kMinHeight, area.height()));
    }
    RestoreWindowSettings(*this, kSection, 1000, 500);
    // 300 is used when nothing is stored, and a stored 150 is raised to 200. FitWindow starts from
    // this value, not from the panel's present width.
    panelWidth_ = std::max(kSplitterMinimum, ReadSettingInt(kSection, QStringLiteral("RightPanelWidth"), 300));
    // Set after the sizes are restored: ShowCustomCaptions and the opening panels test it before
    // they resize anything.
    initialized_ = true;
    vemar::StartHistoryLoad(*db_);
}

void TFormBatchTransactions::ShowCustomCaptions()
{
    // The database's fixed strings 0, 1 and 2 name the fields custom1, custom2 and custom3. The
    // side panel's controls are numbered otherwise: the check box CBCustom1 stands for custom2 and
    // EdCustom2 for custom3. LoadHeader and StoreHeader follow the same pairing.
    const QString names[] = {QString::fromStdU16String(db_->GetFixedString(0)),
                             QString::fromStdU16String(db_->GetFixedString(1)),
                             QString::fromStdU16String(db_->GetFixedString(2))};
    LbCustom1->setText(names[0]);
    CBCustom1->setText(platform::AsTypedCaption(names[1]));
    LbCustom2->setText(names[2]);
    titles_[scCustom1] = names[0];
    titles_[scCustom2] = names[1];
    titles_[scCustom3] = names[2];
    model_->SetTitles(titles_);
    TransactionsGrid->horizontalHeader()->viewport()->update();
    // A longer caption of the extra fields widens their panel.
    if (initialized_) KeepSidePanelWhole();
}

// --- opening and storing --------------------------------------------------------------------------

bool TFormBatchTransactions::Execute(bool isCopy, vemar::ADate date, uint64_t partId, uint64_t splitId,
                                     uint64_t accountId)
{
    // Returns false without showing anything when the database is closed or the document does not
    // open the split. Otherwise the result is true only after a successful commit, since done
    // turns the other endings into a rejection or keeps the form open.
    InitForm();
    if (!db_->IsOpen() || !doc_.Begin(isCopy, date, splitId, accountId)) return false;
    // Covers the whole filling, including the lines that RefreshGrid loads. RefreshLine restores
    // the earlier value instead of false, so the flag holds until it is lowered here.
    loading_ = true;
    LoadHeader();
    SetupColumns();
    RefreshGrid();
    FitWindow();
    const int part = doc_.LineOfPart(partId);
    if (part >= 0) platform::PostMessage(this, kSelectLine, part + 1, part + 1);
    loading_ = false;
    BuildTaxMenu();
    return exec() == QDialog::Accepted;
}

void TFormBatchTransactions::LoadHeader()
{
    const vemar::TSplit& s = doc_.Split();
    // The box is filled in the order of doc_.Accounts(), so that AccountIndex and the index handed
    // to CBAccountChange mean the same account.
    CBAccount->clear();
    for (const vemar::TAccount& a : doc_.Accounts()) CBAccount->addItem(QString::fromStdU16String(a.name));
    // The closed box keeps room for the longest name it lists (a name of thousands of letters shows
    // cut), and the panel for the box.
    CBAccount->setMinimumWidth(static_cast<TAccountComboBox*>(CBAccount)->FieldWidthForItems());
    CBAccount->setCurrentIndex(doc_.AccountIndex());
    // Parts hidden from the user keep the split in its account.
    CBAccount->setEnabled(!doc_.AccountLocked());
    // The stored byte is read with its sign and brought to the three statuses: 7 shows as the last
    // one, and 200, which reads as -56, as the first.
    CBStatus->setCurrentIndex(Clamp(static_cast<int8_t>(s.status), 0, 2));
    ShowDate(s.date);
    EdName->setText(QString::fromStdU16String(s.description));
    MComment->setPlainText(QString::fromStdU16String(s.comment));
    CBCustom1->setChecked(s.custom2 != 0);
    EdCustom1->setText(QString::fromStdU16String(s.custom1));
    EdCustom2->setText(QString::fromStdU16String(s.custom3));
    FrameFileSelector1->SetFileList(QString::fromStdU16String(s.files));
    FrameAccessRestrictions1->SetAccess(s.IsReadOnly(), s.IsHidden(), s.GetOwner());
    // Comes after SetAccess, so that the view-only state is the last word on the access controls.
    if (doc_.ViewOnly()) FrameAccessRestrictions1->SetViewOnly();
}

// Copies the side panel into the document's split without checking it; done does so after
// OkBlockReason found nothing. A suggestion calls it too, before it fills a line, so the document
// then knows the header as shown.
void TFormBatchTransactions::StoreHeader()
{
    vemar::TSplit& s = doc_.Split();
    s.SetOwner(FrameAccessRestrictions1->IsReadOnly(), FrameAccessRestrictions1->IsHidden(),
               FrameAccessRestrictions1->Owner());
    // date_ is the last date that could be read. The field's text may be something else while it
    // is being typed, but done does not get here with a text that names no day.
    s.date = date_;
    // A box without a selection has index -1, which becomes status 0 instead of wrapping round to
    // 255.
    s.status = static_cast<uint8_t>(std::max(0, CBStatus->currentIndex()));
    s.description = EdName->text().toStdU16String();
    s.comment = MComment->toPlainText().toStdU16String();
    s.custom2 = CBCustom1->isChecked() ? 1 : 0;
    s.custom1 = EdCustom1->text().toStdU16String();
    s.custom3 = EdCustom2->text().toStdU16String();
    s.files = FrameFileSelector1->GetFileList().toStdU16String();
}

// Keeps date_ and the shown text together. Setting the text alone would leave the old date to be
// stored.
void TFormBatchTransactions::ShowDate(vemar::ADate date)
{
    date_ = date;
    EdDate->setText(DateText(date));
}

QString TFormBatchTransactions::OkBlockReason() const
{
    if (doc_.LineCount() == 0) return Tr(kTextSplitNoLines, kEnglishSplitNoLines);
    if (doc_.AccountIndex() < 0) return Tr(kTextSplitNoAccount, kEnglishSplitNoAccount);
    if (QString date = DateFieldReason(LbDate->text(), EdDate->text()); !date.isEmpty()) return date;
    if (const int same = doc_.FirstSameAccountLine(); same >= 0)
        return Tr(kTextSplitLineReason, kEnglishSplitLineReason).arg(same + 1).arg(Tr(kTextSameAccount, kEnglishSameAccount));
    // Both values are just places for FirstRefusedText to write to; they mean nothing unless it
    // returns true.
    int line = -1;
    TSplitColumn column = scAmount;
    if (doc_.FirstRefusedText(line, column)) {
        const QString& text = *doc_.RefusedText(line, column);
        return Tr(kTextSplitLineReason, kEnglishSplitLineReason)
            .arg(line + 1)
            .arg(FieldReason(titles_[static_cast<size_t>(column)], text, ReadCell(column, text)));
    }
    return {};
}

TFieldRead TFormBatchTransactions::ReadCell(TSplitColumn column, const QString& text) const
{
    // Amount and tax are stored and rounded to the account's decimals; a price per unit and a
    // quantity are taken as typed.
    if (column == scAmount || column == scTax) return ReadAmountField(text, doc_.Decimals());
    return ReadNumberField(text);
}

// Has to run after a change that OkBlockReason looks at: the number of lines, a line's accounts,
// the date or a refused number. done asks again by itself, so a call left out leaves the button
// stale but stores nothing that is blocked.
void TFormBatchTransactions::UpdateOk()
{
    const QString reason = OkBlockReason();
    FrameAccessRestrictions1->EnableOk(reason.isEmpty());
    LbOkReason->setText(reason);
}

void TFormBatchTransactions::ShowOutcome()
{
    QString text;
    switch (result_.outcome) {
    case TSplitOutcome::Restricted:
        text = result_.line >= 0 ? Tr(kTextSplitRestrictedLine, kEnglishSplitRestrictedLine).arg(result_.line + 1)
                                 : Tr(kTextSplitRestricted, kEnglishSplitRestricted);
        break;
    case TSplitOutcome::Refused: text = Tr(kTextSplitRefused, kEnglishSplitRefused); break;
    case TSplitOutcome::HiddenParts: text = Tr(kTextSplitHiddenParts, kEnglishSplitHiddenParts); break;
    case TSplitOutcome::Gone: text = Tr(kTextSplitGone, kEnglishSplitGone); break;
    case TSplitOutcome::SameAccount:
        text = Tr(kTextSplitLineReason, kEnglishSplitLineReason).arg(result_.line + 1).arg(Tr(kTextSameAccount, kEnglishSameAccount));
        break;
    case TSplitOutcome::NoAccount: text = Tr(kTextSplitNoAccount, kEnglishSplitNoAccount); break;
    case TSplitOutcome::NoLines: text = Tr(kTextSplitNoLines, kEnglishSplitNoLines); break;
    // Outcomes without a text of their own, a stored split among them, bring up no message.
    default: return;
    }
    ShowMessage(this, TMessageKind::Warning, text);
}

// Both endings of the dialog pass here, and an accepted one may return without closing it. The
// order matters: the check, then the header into the split, then the commit. What follows the
// block runs for rejected and stored splits alike, so sizes are kept even when the editing is
// given up.
void TFormBatchTransactions::done(int result)
{
    if (result == QDialog::Accepted) {
        if (!OkBlockReason().isEmpty()) return;
        StoreHeader();
        result_ = doc_.Commit();
        if (result_.outcome != TSplitOutcome::Stored) {
            ShowOutcome();
            // A split that is gone cannot be stored; any other refusal leaves the editor open so
            // that the user can mend the line.
            if (result_.outcome != TSplitOutcome::Gone) return;
            // Changed to a rejection so that the form closes and Execute reports that nothing was
            // stored.
            result = QDialog::Rejected;
        } else {
            Settings::GetSettings().LastEntryDate = vemar::ADate::ToDateTime(date_);
        }
    }
    CancelSearch();
    StoreWindowSettings(*this, kSection);
    WriteSettingInt(kSection, QStringLiteral("RightPanelWidth"), StoredSidePanelsWidth(*Splitter1));
    // Widths are stored under the column's type and not its position, so they follow a column that
    // is moved. Column type 5 at position 3 is written as ColumnWidth_5. Hidden columns are not in
    // this list and keep the width stored earlier.
    const std::vector<int>& types = model_->ColumnTypes();
    for (size_t c = 2; c < types.size(); ++c)
        WriteSettingInt(kSection, QStringLiteral("ColumnWidth_%1").arg(types[c]),
                        TransactionsGrid->columnWidth(static_cast<int>(c)));
    QDialog::done(result);
}

void TFormBatchTransactions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    KeepEditorOnScreen(*this);
    BasicSettingsPanel->Open();
    // The cells have their final rectangles only once the form is being shown; the layout made in
    // Execute was for a form not yet on the screen. The focus comes after it, as FocusColumnEditor
    // passes over hidden controls.
    PlaceEditors();
    FocusColumnEditor(2);
}

// --- the grid -------------------------------------------------------------------------------------

void TFormBatchTransactions::SetupColumns()
{
    // Builds the list that turns a grid position into a column type. Two zeros stand in for the
    // leading columns and have no meaning as types, so visible types 5 and 2 give {0, 0, 5, 2},
    // and position 2 is type 5.
    std::vector<Settings::TColumn> columns;
    Settings::GetSettings().LoadColumnSettings(kSection, columns, scColumnCount);
    std::vector<int> types{0, 0};
    // Types outside the range are left out, because PlaceEditors and the titles use the type as an
    // index into arrays of scColumnCount.
    for (const Settings::TColumn& c : columns)
        if (c.Visible && c.ColumnType >= 0 && c.ColumnType < scColumnCount) types.push_back(c.ColumnType);
    // With no visible column left there would be nothing to type into, so the description is
    // brought back.
    if (types.size() < 3) types.push_back(scDescription);
    // Read before the columns change and selected again at the end, so the line stays current even
    // if the model gives up its current cell with the old columns.
    const int current = CurrentLine();
    model_->SetColumnTypes(types);
    TransactionsGrid->setColumnWidth(0, kFixedColumnWidth);
    TransactionsGrid->setColumnWidth(1, kFixedColumnWidth);
    for (size_t c = 2; c < types.size(); ++c) {
        int width = ReadSettingInt(kSection, QStringLiteral("ColumnWidth_%1").arg(types[c]), 120);
        // A stored width smaller than the descriptions need is raised: 100 stored and 240 needed
        // gives 240.
        if (types[c] == scDescription)
            width = std::max(width, DescriptionColumnWidthNeeded());
        TransactionsGrid->setColumnWidth(static_cast<int>(c), width);
    }
    if (doc_.IsLine(current)) SelectLine(current);
}

int TFormBatchTransactions::DescriptionColumnWidthNeeded() const
{
    // The lines' descriptions show whole in the line's editor (its text, margins and the button of
    // its suggestions), and so does a description of 22 average letters.
    const QFontMetrics metrics(TransactionsGrid->font());
    // With letters 7 pixels wide on average, the floor is 22 * 7 = 154, and with the button's 28
    // and the margin of 16 the column gets 198. A description of 300 pixels makes it 344. Unlike
    // CellsWidth this sets no limit for long texts.
    int widest = 22 * metrics.averageCharWidth();
    for (const vemar::TTransaction& line : doc_.Lines())
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdU16String(line.description)));
    // The button is about as wide as a line is high.
    const int button = TransactionsGrid->verticalHeader()->defaultSectionSize();
    return widest + button + 16;
}

// Returns -1 when the grid has no current cell or its row is not a line of the document, which can
// be so between a change in the document and the model's reset. Callers test for it before they
// index Lines().
int TFormBatchTransactions::CurrentLine() const
{
    const int row = TransactionsGrid->currentIndex().row();
    return doc_.IsLine(row) ? row : -1;
}

void TFormBatchTransactions::SelectLine(int line)
{
    // A number outside the lines is ignored. The arrow keys rely on this: they post the
    // neighbouring line without looking whether there is one.
    if (!doc_.IsLine(line)) return;
    // The highlight stays on the column whose control has the keys (Up and Down from a cell move to
    // the same cell of the next line): the grid never shows the focus where the keys do not go.
    int column = FocusedColumn();
    // No cell's control has the focus, so column 3 is taken, or the last column in a grid with
    // fewer.
    if (column < 0) column = std::min(3, model_->columnCount() - 1);
    TransactionsGrid->setCurrentIndex(model_->index(line, column));
    // Down to the line, without scrolling the fixed columns out of view.
    TransactionsGrid->scrollTo(model_->index(line, 0));
    // Setting a cell that is already current sends no signal, so the line is loaded and laid out
    // here as well and does not depend on OnCurrentChanged.
    RefreshLine();
    PlaceEditors();
}

void TFormBatchTransactions::OnCurrentChanged()
{
    // FollowFocus moves the highlight within the same line. Loading the line again at that point
    // would replace the text in the control that is just getting the focus.
    if (followingFocus_) return;
    const int line = CurrentLine();
    if (line != searchLine_) CancelSearch(); // a suggestion never reaches another line
    // The model learns the new line before RefreshLine asks it to refresh, so that the grid is
    // repainted for the right one.
    model_->SetCurrentLine(line);
    RefreshLine();
    PlaceEditors();
}

// For changes in the number of lines or in the whole split. A line that still exists stays
// current; on the first filling none is current, and -1 becomes 0, the first line. In an empty
// split PlaceEditors has no line to serve and hides the controls.
void TFormBatchTransactions::RefreshGrid()
{
    const int line = CurrentLine();
    model_->Reset();
    FitColumns();
    if (doc_.IsLine(line))
        SelectLine(line);
    else if (doc_.LineCount() > 0)
        SelectLine(std::min(std::max(line, 0), doc_.LineCount() - 1));
    else
        PlaceEditors();
    UpdateOk();
}

void TFormBatchTransactions::FitColumns()
{
    const std::vector<int>& types = model_->ColumnTypes();
    // An edit over a figure keeps its calculator button at its right end and its frame.
    const int calculator = TIconList::kIconSize + 12;
    // Columns are only widened here. One that the user made wider stays so, and one that grew for
    // a long amount does not shrink when the line is gone. The description is left out because
    // SetupColumns sees to it.
    bool widened = false;
    for (size_t c = 2; c < types.size(); ++c) {
        const int column = static_cast<int>(c);
        int needed = 0;
        switch (types[c]) {
        case scPrice:
        case scQuantity:
        case scAmount:
        case scTax:
            needed = CellsWidth(*TransactionsGrid, column) + calculator;
            break;
        case scCategory:
        case scFamily:
        case scPayee:
        case scProject:
            needed = CellsWidth(*TransactionsGrid, column);
            if (const auto* button = qobject_cast<const QToolButton*>(CellControl(types[c]));
                button != nullptr && doc_.IsLine(CurrentLine()))
                needed = std::max(needed, ButtonWidth(*button) + 3); // laid 1 pixel inside the cell
            break;
        default:
            continue;
        }
        if (needed > TransactionsGrid->columnWidth(column)) {
            TransactionsGrid->setColumnWidth(column, needed);
            widened = true;
        }
    }
    if (widened) PlaceEditors();
}

int TFormBatchTransactions::GridWidthNeeded() const
{
    // Room for the vertical scroll bar is counted even while it is hidden, so that its appearing
    // does not push the last column out of view.
    int columns = 0;
    for (int c = 0; c < model_->columnCount(); ++c) columns += TransactionsGrid->columnWidth(c);
    return columns + 2 * TransactionsGrid->frameWidth() +
           TransactionsGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TransactionsGrid);
}

void TFormBatchTransactions::KeepSidePanelWhole()
{
    // Shown, the window grows for a panel that widens or opens taller rather than take the grid's
    // width or scroll, as far as the screen holds it.
    FitSidePanels(*Splitter1, kSplitterMinimum, 0, isVisible());
}

void TFormBatchTransactions::FitWindow()
{
    KeepSidePanelWhole();
    const int handle = Splitter1->handleWidth();
    const int least = AdvancedSettingsPanel->minimumWidth();
    const int panel = std::max(panelWidth_, least);
    // With a window of 1000, a handle of 5 and a stored panel of 300 the grid has 695. If the
    // panel now needs 360, the window grows to 695 + 5 + 360 = 1060 and the grid keeps its width.
    // A window that is wide enough already stays as it is.
    int wide = width();
    // The grid keeps the width the stored sizes leave it beside a panel that has to be wider.
    const int grid = std::max(kSplitterMinimum, wide - handle - panelWidth_);
    wide = std::max(wide, grid + handle + panel);
    // A window width that was never stored reads as -1. Just then the window is also widened to
    // show all columns; later the user's own size is respected.
    if (ReadSettingInt(kSection, Settings::Key(SharedHeaderConstants::WindowWidth), -1) < 0)
        wide = std::max(wide, GridWidthNeeded() + handle + panel);
    if (const QScreen* shown = screen(); shown != nullptr)
        wide = std::min(wide, shown->availableGeometry().width() - EditorFrameSize(*this).width());
    resize(wide, height());
    // Where the screen is too narrow for both, the grid gives up its width first (its columns
    // scroll), then the panel what it has beyond its least. Before the window shows, these are the
    // widths the splitter starts from.
    ShareEditorSplitter(*Splitter1, std::max(grid, wide - handle - panel), kSplitterMinimum, least, panel,
                        wide - handle);
}

// Brings the controls in line with the document's current line. It does not lay them out, so a
// change of kind or accounts needs PlaceEditors after it. The model is refreshed even without a
// current line, because changes made through a header's menu reach other rows too.
void TFormBatchTransactions::RefreshLine()
{
    model_->Refresh();
    const int line = CurrentLine();
    if (line < 0) return;
    const vemar::TTransaction& t = doc_.Lines()[static_cast<size_t>(line)];
    // Saved and put back because Execute gets here with the flag already set; lowering it outright
    // would end that protection too early.
    const bool wasLoading = loading_;
    loading_ = true;
    EdTransactionName->setText(QString::fromStdU16String(t.description));
    EdComment->setText(QString::fromStdU16String(t.comment));
    EdGridCustom1->setText(QString::fromStdU16String(t.custom1));
    EdGridCustom3->setText(QString::fromStdU16String(t.custom3));
    // A number cell shows the text the user typed while it is refused, else the line's value.
    const int decimals = doc_.Decimals();
    // The price is worked out from the line: an amount of 30 for a quantity of 4 shows 7.5. With a
    // quantity of 0 or below there is nothing to divide by, and the field shows 1.
    const std::pair<TMyEdit*, std::pair<TSplitColumn, QString>> numbers[] = {
        {EdQuantityEdit, {scQuantity, NumberFieldText(t.quantity)}},
        {EdTaxEdit, {scTax, AmountFieldText(t.tax, decimals)}},
        {EdValueEdit, {scAmount, AmountFieldText(LineAmount(t), decimals)}},
        {EdPriceEdit, {scPrice, t.quantity > 0 ? AmountFieldText(LineAmount(t) / t.quantity, decimals)
                                               : QStringLiteral("1")}},
    };
    for (const auto& [edit, cell] : numbers) {
        // Without this a reload, for example after the calculator or a tag, would replace the
        // wrong text by the old value while OK still complains about it.
        const QString* refused = doc_.RefusedText(line, cell.first);
        edit->setText(refused != nullptr ? *refused : cell.second);
    }
    BtCustom2Button->setIcon(QIcon::fromTheme(t.custom2 != 0 ? QStringLiteral("checkbox-checked-symbolic")
                                                             : QStringLiteral("checkbox-symbolic")));
    // The direction is seen from the split's account: 50 leaving it shows as -50 from amountOut,
    // 50 coming in as +50 from amountIn. The two amounts may differ, so the side has to be chosen
    // and not just the sign.
    const bool outgoing = t.fromAccountId == doc_.AccountId();
    BtTransferButton->setText(outgoing ? model_->AmountText(-t.amountOut) : QStringLiteral("+") + model_->AmountText(t.amountIn));
    // Its caption in the colour of the amount it covers in the grid.
    QPalette captionColour = BtTransferButton->palette();
    captionColour.setColor(QPalette::ButtonText, TSplitGridModel::AmountColour(!outgoing));
    BtTransferButton->setPalette(captionColour);
    // The picture is drawn for transfers alone, as the button is hidden for the other kinds, and
    // at the screen's pixel ratio so that it stays sharp.
    if (LineKind(t) == 2) BtTransferButton->setIcon(QIcon(model_->TransferGlyph(t, devicePixelRatioF())));
    ShowEntryButton(BtCategoryButton, t.tagged.categoryId);
    ShowEntryButton(BtFamilyButton, t.tagged.familyMemberId);
    ShowEntryButton(BtPayeeButton, t.tagged.payeeId);
    ShowEntryButton(BtProjectButton, t.tagged.projectId);
    loading_ = wasLoading;
    // Comes last because it measures the buttons, which must already carry the new line's
    // captions.
    FitColumns();
}

void TFormBatchTransactions::ShowEntryButton(TMyBitBtn* button, uint64_t id)
{
    // Both values have a default, so the button gets a defined caption and picture whatever
    // EntryCaption leaves as it is.
    QString name;
    uint32_t image = 0;
    model_->EntryCaption(id, name, image);
    button->setText(platform::AsTypedCaption(name));
    button->setIcon(TIconList::Shared().Icon(image));
}

void TFormBatchTransactions::PlaceEditors()
{
    // Hiding a focused control passes the focus on, which calls FollowFocus in the middle of this
    // method. The flag keeps it from scrolling the grid then, and the guard restores the earlier
    // value on leaving.
    const QScopedValueRollback placing(placingEditors_, true);
    const int line = CurrentLine();
    std::array<bool, scColumnCount> shown{};
    // Both arrays are indexed by column type, not by position. A column the grid does not have
    // keeps shown at false, so its control is hidden whatever rectangle it had before.
    std::array<QRect, scColumnCount> rects;
    const bool isLine = doc_.IsLine(line);
    bool transfer = false;
    if (isLine) {
        const vemar::TTransaction& t = doc_.Lines()[static_cast<size_t>(line)];
        transfer = LineKind(t) == 2;
        // Scrolling and resizing come here often and must not disturb the order in which the
        // line's numbers were edited. It is reset when another line is placed, or when a caller
        // has set placedLine_ to -1 because the line's kind or accounts changed.
        if (line != placedLine_) doc_.ResetEditOrder(t);
        const std::vector<int>& types = model_->ColumnTypes();
        for (size_t c = 2; c < types.size(); ++c) {
            const int type = types[c];
            shown[static_cast<size_t>(type)] = true;
            rects[static_cast<size_t>(type)] = TransactionsGrid->visualRect(model_->index(line, static_cast<int>(c)));
        }
    }
    placedLine_ = isLine ? line : -1;
    // A transfer has neither a price nor a quantity to edit, so both controls go even if their
    // columns are there.
    if (transfer) shown[scPrice] = shown[scQuantity] = false;
    const bool evenRow = line % 2 == 1;
    auto place = [&](QWidget* w, int type, bool visible, bool textLayout) {
        const QRect r = rects[static_cast<size_t>(type)];
        visible = visible && shown[static_cast<size_t>(type)] && r.isValid();
        if (visible) {
            // The controls cover their cells whole, in the row's colour.
            QPalette p = w->palette();
            const QColor background = evenRow ? QColor(240, 240, 240) : QColor(Qt::white);
            // Three roles because the controls differ: text fields paint with Base, buttons with
            // Button and the panel round the description with Window.
            p.setColor(QPalette::Base, background);
            p.setColor(QPalette::Button, background);
            p.setColor(QPalette::Window, background);
            w->setPalette(p);
            if (textLayout) {
                w->setGeometry(r.adjusted(3, 3, -3, -3));
            } else if (w == BtTagButton) {
                // The tag button takes just the 24 pixels at the right, so the rest of the cell
                // stays visible beside it.
                w->setGeometry(QRect(r.right() - 24, r.top(), 24, r.height()));
            } else {
                w->setGeometry(r.adjusted(1, 1, -1, -1));
            }
        }
        if (w->isVisible() != visible) w->setVisible(visible);
    };
    place(nameWraperPanel, scDescription, true, true);
    place(EdComment, scComment, true, true);
    place(EdPriceEdit, scPrice, true, true);
    place(EdQuantityEdit, scQuantity, true, true);
    // The amount's cell has two controls, of which one at most is shown: the edit for ordinary
    // lines, the button with both accounts for transfers.
    place(EdValueEdit, scAmount, !transfer, true);
    place(BtTransferButton, scAmount, transfer, false);
    place(EdTaxEdit, scTax, true, true);
    place(BtCategoryButton, scCategory, true, false);
    place(BtFamilyButton, scFamily, true, false);
    place(BtPayeeButton, scPayee, true, false);
    place(BtProjectButton, scProject, true, false);
    place(BtTagButton, scTag, true, false);
    place(EdGridCustom1, scCustom1, true, true);
    place(BtCustom2Button, scCustom2, true, false);
    place(EdGridCustom3, scCustom3, true, true);
    // Tab goes through the line's controls in column order.
    QWidget* previous = nullptr;
    for (size_t c = 2; c < model_->ColumnTypes().size() && isLine; ++c) {
        QWidget* w = CellControl(model_->ColumnTypes()[c]);
        // isVisibleTo asks whether the control would show within the grid, so the order is right
        // even before the form itself is on the screen.
        if (w == nullptr || !w->isVisibleTo(TransactionsGrid)) continue;
        if (previous != nullptr) setTabOrder(previous, w);
        previous = w;
    }
}

// Gives the control that takes the keys for a column type, or null for a type without one. The
// answer for the amount depends on which of its two controls is laid out now, so PlaceEditors must
// have run for the line.
QWidget* TFormBatchTransactions::CellControl(int type) const
{
    switch (type) {
    case scDescription: return EdTransactionName;
    case scComment: return EdComment;
    case scCategory: return BtCategoryButton;
    case scPrice: return EdPriceEdit;
    case scQuantity: return EdQuantityEdit;
    case scAmount: return BtTransferButton->isVisibleTo(TransactionsGrid) ? static_cast<QWidget*>(BtTransferButton)
                                                                         : EdValueEdit;
    case scTax: return EdTaxEdit;
    case scFamily: return BtFamilyButton;
    case scPayee: return BtPayeeButton;
    case scProject: return BtProjectButton;
    case scTag: return BtTagButton;
    case scCustom1: return EdGridCustom1;
    case scCustom2: return BtCustom2Button;
    case scCustom3: return EdGridCustom3;
    default: return nullptr;
    }
}

void TFormBatchTransactions::FollowFocus(QWidget* focused)
{
    const int line = CurrentLine();
    // A focus that leaves the application arrives as null, and one in the side panel matches no
    // cell below; in both cases the highlight stays where it was.
    if (line < 0 || focused == nullptr) return;
    const std::vector<int>& types = model_->ColumnTypes();
    for (size_t c = 2; c < types.size(); ++c) {
        if (CellControl(types[c]) != focused) continue;
        const int column = static_cast<int>(c);
        const QModelIndex cell = model_->index(line, column);
        if (TransactionsGrid->currentIndex().column() != column) {
            // Only the highlight moves: the line and what its controls hold stay as they are.
            followingFocus_ = true;
            // A view with automatic scrolling brings a new current cell into sight by itself. It
            // is off for this one step, because the rule below decides whether the grid scrolls.
            const bool autoScroll = TransactionsGrid->hasAutoScroll();
            TransactionsGrid->setAutoScroll(false);
            TransactionsGrid->setCurrentIndex(cell);
            TransactionsGrid->setAutoScroll(autoScroll);
            followingFocus_ = false;
        }
        // The cell being typed into is in view: a grid narrower than its columns (a small screen)
        // scrolls sideways to a cell beyond its edge, and not at all for one it shows whole, so that
        // the fixed columns stay in view while they can (nor where the keys moved on by themselves, a
        // focused control hidden for the line's kind: the grid stays under the mouse that changed it).
        const QRect shown = TransactionsGrid->visualRect(cell);
        const QRect room = TransactionsGrid->viewport()->rect();
        if (!placingEditors_ && (shown.left() < room.left() || shown.right() > room.right()))
            TransactionsGrid->scrollTo(cell);
        return;
    }
}

int TFormBatchTransactions::FocusedColumn() const
{
    // Asked right after the grid was filled again (a line deleted, every line's category set), when
    // it has no current line yet: the control keeps the keys, so its cell is still the one to show.
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) return -1;
    const std::vector<int>& types = model_->ColumnTypes();
    for (size_t c = 2; c < types.size(); ++c)
        if (CellControl(types[c]) == focused) return static_cast<int>(c);
    return -1;
}

// The column is a position in the grid, not a type, and the two leading ones are refused. A hidden
// control, such as the price of a transfer, is passed over and the focus stays where it is.
void TFormBatchTransactions::FocusColumnEditor(int column)
{
    const int line = CurrentLine();
    if (line < 0 || column < 2 || column >= model_->columnCount()) return;
    QWidget* target = CellControl(model_->TypeOf(column));
    if (target == nullptr || !target->isVisibleTo(TransactionsGrid)) return;
    target->setFocus(Qt::TabFocusReason);
    // Already focused (the same control serves every line), it shows the new line's text: typing
    // replaces it, as in a cell entered by Tab.
    if (auto* edit = qobject_cast<QLineEdit*>(target)) edit->selectAll();
    // A control that had the focus before sends no change of focus, so the highlight is moved by a
    // direct call.
    FollowFocus(target);
}

bool TFormBatchTransactions::eventFilter(QObject* watched, QEvent* event)
{
    // Once the user went on from the description, its suggestions are of no use: an answer still to
    // come is dropped (the list's own opening takes the focus only for a while).
    if (watched == EdTransactionName && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        CancelSearch();
    if (watched == TransactionsGrid->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        PlaceEditors();
    // The grid itself has the keys (after Escape or Shift+Tab from a line's first cell) and shows its
    // highlighted cell: a text typed goes into that cell, as into a cell entered by Tab. (A key that a
    // cell's control leaves comes up to the grid too: it is not sent back down.)
    if (watched == TransactionsGrid && event->type() == QEvent::KeyPress &&
        QApplication::focusWidget() == TransactionsGrid) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Printable text without Ctrl or Alt counts as typing, capitals with Shift included.
        // Arrows, Tab and shortcuts go on to the usual handling.
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // On one of the leading columns the text goes to the first data column, since column 0
            // or 1 has no control.
            FocusColumnEditor(std::max(TransactionsGrid->currentIndex().column(), 2));
            QWidget* target = QApplication::focusWidget();
            // If the cell's control is hidden, the focus is still on the grid. The key is then not
            // swallowed, and sending it on would only bring it back here.
            if (target != nullptr && target != TransactionsGrid) {
                QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(),
                                static_cast<ushort>(key->count()));
                QCoreApplication::sendEvent(target, &typed);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Takes the form's posted messages; other events go on to QDialog. Selecting by message lets the
// key or the opening that asked for it finish before the line's controls are loaded and moved.
bool TFormBatchTransactions::event(QEvent* event)
{
    const platform::TMessage* m = platform::TakeMessage(event);
    if (m == nullptr) return QDialog::event(event);
    switch (m->id) {
    case kSelectLine: SelectLine(static_cast<int>(m->lParam) - 1); break;
    case kFilesChanged:
        FilesPanel->SetBodyHeight(FrameFileSelector1->GetPreferredHeight());
        KeepSidePanelWhole();
        break;
    case kGridArrowKey: OnGridArrowKey(m->lParam); break;
    default: break;
    }
    return true;
}

void TFormBatchTransactions::OnGridArrowKey(intptr_t key)
{
    const int row = TransactionsGrid->currentIndex().row() + 1; // rows as the message counts them
    if (key == 38)
        platform::PostMessage(this, kSelectLine, row - 1, row - 1);
    else if (key == 40)
        platform::PostMessage(this, kSelectLine, row + 1, row + 1);
}

// --- line commands --------------------------------------------------------------------------------

void TFormBatchTransactions::AddedLine(int line)
{
    // The model must know the new row before SelectLine can make an index for it. This is the
    // common end of the commands that add a line, whether empty, copied or taken from the history.
    model_->Reset();
    SelectLine(line);
    UpdateOk();
    // The new line is typed from its first cell: the keys go there, where the grid shows the focus.
    FocusColumnEditor(2);
}

void TFormBatchTransactions::NewExecute() { AddedLine(doc_.NewLine()); }

void TFormBatchTransactions::CopyExecute()
{
    const int line = CurrentLine();
    if (line >= 0) AddedLine(doc_.CopyLine(line));
}

void TFormBatchTransactions::DeleteExecute()
{
    doc_.DeleteLine(CurrentLine());
    RefreshGrid();
}

// In column 0 the clicked row is compared with the current line: the current one is deleted,
// another one is copied. Column 1 passes the clicked line to the next kind.
void TFormBatchTransactions::FixedCellClick(int column, int line)
{
    if (!doc_.IsLine(line)) return;
    if (column == 0) {
        if (line == CurrentLine())
            DeleteExecute();
        else
            AddedLine(doc_.CopyLine(line));
    } else if (column == 1) {
        doc_.CycleKind(line);
        // Another kind means other controls, so the line counts as newly placed and its edit order
        // starts afresh. OK is checked because a line turned into a transfer may name the split's
        // account twice.
        placedLine_ = -1;
        RefreshLine();
        PlaceEditors();
        UpdateOk();
    }
}

void TFormBatchTransactions::HeaderClick(int column, QPoint pos)
{
    // Set ahead of any menu. popup returns at once and the choice comes later, when the item's
    // handler reads the flag; a cell's own button lowers it again before its menu opens.
    applyToAllLines_ = true;
    if (column == 0) {
        NewExecute();
        return;
    }
    if (column == 1) {
        BuildAutoFillMenu();
        AutoFillMenu->popup(pos);
        return;
    }
    switch (model_->TypeOf(column)) {
    case scTax: TaxMenu->popup(pos); break;
    case scCategory: PopupKindMenu(TClassKind::Category, false, pos); break;
    case scFamily: PopupKindMenu(TClassKind::Family, false, pos); break;
    case scPayee: PopupKindMenu(TClassKind::Payee, false, pos); break;
    case scProject: PopupKindMenu(TClassKind::Project, false, pos); break;
    case scTag: TagMenu()->popup(pos); break;
    case scCustom2: Custom2Menu->popup(pos); break;
    // Headers of the text and number columns do nothing, as there is no one value to offer for all
    // lines.
    default: break;
    }
}

// --- in-grid editors ------------------------------------------------------------------------------

void TFormBatchTransactions::EdTextChange(TSplitColumn column, const QString& text)
{
    // Texts need no check and cannot block OK. A column other than the comment or the first custom
    // field is taken for custom3, so connect just these three to it.
    const int line = CurrentLine();
    if (loading_ || line < 0) return;
    vemar::TTransaction& t = doc_.Lines()[static_cast<size_t>(line)];
    std::u16string& field = column == scComment ? t.comment : column == scCustom1 ? t.custom1 : t.custom3;
    field = text.toStdU16String();
    model_->Refresh();
}

namespace {

TSplitColumn ColumnOf(int field)
{
    // Whatever is neither price nor quantity counts as the amount, a negative field included.
    // ShowRecalculated therefore tests the field before it asks.
    return field == lfPrice ? scPrice : field == lfQuantity ? scQuantity : scAmount;
}

} // namespace

// A refused text changes nothing in the line: it stays in its cell and OK waits for it.
bool TFormBatchTransactions::TakeNumber(int line, TSplitColumn column, const QString& text, double& value)
{
    // Returns true and sets value for a readable text. Otherwise value is untouched and the text
    // is remembered under its line and column, where OkBlockReason finds it and RefreshLine shows
    // it again.
    const TFieldRead read = ReadCell(column, text);
    if (read.Ok()) {
        doc_.ClearRefusedText(line, column);
        value = read.value;
    } else {
        doc_.SetRefusedText(line, column, text);
    }
    UpdateOk();
    return read.Ok();
}

void TFormBatchTransactions::EdLinkedChange(TLinkedField field, const QString& text)
{
    const int line = CurrentLine();
    if (loading_ || line < 0) return;
    vemar::TTransaction& t = doc_.Lines()[static_cast<size_t>(line)];
    double typed = 0;
    // A refused text leaves the other two fields alone too: recalculating from the old value would
    // change them for a number the user did not type.
    if (!TakeNumber(line, ColumnOf(field), text, typed)) {
        model_->Refresh();
        return;
    }
    // The price is read from its field. If that holds a refused text while the amount or the
    // quantity is being typed, 0 is handed on.
    double price = ReadNumberField(EdPriceEdit->text()).Or(0);
    if (field == lfQuantity) t.quantity = typed;
    if (field == lfAmount) SetLineAmount(t, typed);
    // The field being rewritten must not answer as if the user had typed into it, which would
    // start another recalculation.
    loading_ = true;
    ShowRecalculated(doc_.Recalculate(line, field, price), price);
    loading_ = false;
    model_->Refresh();
}

void TFormBatchTransactions::ShowRecalculated(int field, double price)
{
    const int line = CurrentLine();
    if (line < 0) return;
    const vemar::TTransaction& t = doc_.Lines()[static_cast<size_t>(line)];
    // A negative field means that nothing was recalculated. For the others an earlier refused text
    // has just been replaced by a result, so it may no longer block OK.
    if (field >= 0) doc_.ClearRefusedText(line, ColumnOf(field)); // computed anew: a number again
    switch (field) {
    // A price that is not a number shows as an empty field.
    case lfPrice: EdPriceEdit->setText(std::isnan(price) ? QString() : AmountFieldText(price, doc_.Decimals())); break;
    case lfQuantity: EdQuantityEdit->setText(NumberFieldText(t.quantity)); break;
    case lfAmount: EdValueEdit->setText(AmountFieldText(LineAmount(t), doc_.Decimals())); break;
    default: break;
    }
    UpdateOk();
}

void TFormBatchTransactions::EdTaxChange(const QString& text)
{
    const int line = CurrentLine();
    if (loading_ || line < 0) return;
    vemar::TTransaction& t = doc_.Lines()[static_cast<size_t>(line)];
    double tax = 0;
    // A refused text leaves the line's earlier tax in place; OK is blocked meanwhile, so that old
    // value is not stored unnoticed.
    if (TakeNumber(line, scTax, text, tax)) t.tax = tax;
    model_->Refresh();
}

void TFormBatchTransactions::BtCustom2ButtonClick()
{
    const int line = CurrentLine();
    if (line < 0) return;
    vemar::TTransaction& t = doc_.Lines()[static_cast<size_t>(line)];
    // Stored as a number: 0 is unchecked and another value checked, so a stored 5 becomes 0 on the
    // first click and 1 on the next.
    t.custom2 = t.custom2 != 0 ? 0 : 1;
    RefreshLine();
}

void TFormBatchTransactions::BtTransferButtonClick()
{
    const int line = CurrentLine();
    if (line < 0) return;
    vemar::TTransaction& t = doc_.Lines()[static_cast<size_t>(line)];
    // The dialog works on copies, so cancelling it leaves the line as it was. The four values are
    // taken over together, as accounts and amounts belong to one another.
    uint64_t from = t.fromAccountId;
    uint64_t to = t.toAccountId;
    double withdrawn = t.amountOut;
    double deposited = t.amountIn;
    bool changed;
    {
        TFormTransferInfo dialog(this, db_);
        changed = dialog.Execute(from, to, doc_.AccountId(), withdrawn, deposited);
    }
    if (!changed) return;
    t.fromAccountId = from;
    t.toAccountId = to;
    t.amountOut = withdrawn;
    t.amountIn = deposited;
    // Asks PlaceEditors to treat the line as new, because other accounts or amounts make its
    // earlier edit order meaningless.
    placedLine_ = -1;
    RefreshLine();
    PlaceEditors();
    UpdateOk();
}

void TFormBatchTransactions::CBAccountChange(int index)
{
    // The index is the position in doc_.Accounts(), as LoadHeader filled the box. OK is checked
    // because a transfer may now have the split's own account on both sides.
    doc_.ChangeAccount(index);
    RefreshLine();
    UpdateOk();
}

// --- menus ----------------------------------------------------------------------------------------

QMenu* TFormBatchTransactions::KindMenu(TClassKind kind, bool forButton)
{
    // The kind's number picks the menu, its root, its title and its table of ids, so the four must
    // stay in TClassKind order.
    const size_t k = static_cast<size_t>(kind);
    QMenu* menus[] = {CategoryMenu, FamilyMenu, PayeeMenu, ProjectMenu};
    uint64_t root = kMenuRoots[k];
    bool force = false;
    if (kind == TClassKind::Category) {
        // The other menus keep one root and are not forced. This one may have been built for a
        // line of another kind, so it is built anew at each opening.
        force = true; // the category menu follows the current line's kind
        const int line = CurrentLine();
        if (forButton && line >= 0) {
            const int lineKind = LineKind(doc_.Lines()[static_cast<size_t>(line)]);
            // From a cell's button the root goes by the line's kind: 2 for kind 1, 4 for kind 2
            // and 3 for the rest. From the header, where lines of different kinds are meant
            // together, it stays at 4.
            root = lineKind == 1 ? 2 : lineKind == 2 ? 4 : 3;
        }
    }
    BuildKindMenu(force, *db_, root, *menus[k], [this, kind](QAction* item) { KindMenuItemClick(kind, item); },
                  menuTitles_[k], menuIds_[k]);
    return menus[k];
}

QMenu* TFormBatchTransactions::PopupKindMenu(TClassKind kind, bool forButton, QPoint pos)
{
    // A call for the header leaves the flag as HeaderClick set it.
    if (forButton) applyToAllLines_ = false;
    QMenu* menu = KindMenu(kind, forButton);
    // popup does not wait for a choice, so the menu is returned while still open and the caller
    // can send it the typed letter.
    menu->popup(pos);
    return menu;
}

void TFormBatchTransactions::KindMenuItemClick(TClassKind kind, QAction* item)
{
    // An item that opens a submenu is a heading on the way and not a choice.
    if (item == nullptr || item->menu() != nullptr) return;
    const size_t k = static_cast<size_t>(kind);
    // Items carry a small number that menuIds_ turns into the entry's id. The entry is looked up
    // again on the click, because it may have been deleted since the menu was built; a missing one
    // leads to the picker like the root item.
    const auto found = menuIds_[k].find(item->data().toInt());
    uint64_t id = found == menuIds_[k].end() ? 0 : found->second;
    const vemar::TBaseEntry* entry = id == 0 ? nullptr : db_->FindEntry(id, vemar::tblObjects);
    if (entry == nullptr || entry->GetType() != vemar::etCategory) {
        // The root item: the picker chooses.
        const uint64_t root = kMenuRoots[k];
        // A value of its own for cancelling, different from 0, so an answer of 0 from the picker
        // still goes on to SetClassification.
        const uint64_t kCancelled = 1;
        {
            TFormSelectType picker(this, db_);
            id = picker.SelectOne(root, kCancelled);
        }
        QMenu* menus[] = {CategoryMenu, FamilyMenu, PayeeMenu, ProjectMenu};
        // Done before the cancelled case returns, so the menu is renewed either way. It refills
        // the menu the item came from, so item must not be used after this. For categories the
        // root here is the general one; KindMenu builds the menu again for the line's kind.
        BuildKindMenu(true, *db_, root, *menus[k], [this, kind](QAction* a) { KindMenuItemClick(kind, a); },
                      menuTitles_[k], menuIds_[k]);
        if (id == kCancelled) return;
    }
    doc_.SetClassification(kind, id, applyToAllLines_, CurrentLine());
    RefreshLine();
}

QMenu* TFormBatchTransactions::TagMenu()
{
    BuildKindMenu(false, *db_, kMenuRoots[4], *TagsMenu, [this](QAction* item) { TagMenuItemClick(item); },
                  menuTitles_[4], menuIds_[4]);
    return TagsMenu;
}

void TFormBatchTransactions::TagMenuItemClick(QAction* item)
{
    if (item == nullptr || item->menu() != nullptr) return;
    const auto found = menuIds_[4].find(item->data().toInt());
    const uint64_t id = found == menuIds_[4].end() ? 0 : found->second;
    const vemar::TBaseEntry* entry = id == 0 ? nullptr : db_->FindEntry(id, vemar::tblObjects);
    if (entry != nullptr && entry->GetType() == vemar::etCategory) {
        // A tag from the menu is handed over singly with false, the set from the picker below with
        // true; the flag tells the document which of the two it gets.
        doc_.AddTags({id}, false, applyToAllLines_, CurrentLine());
    } else {
        // Starts empty: the picker is not told which tags the line has already.
        std::vector<uint64_t> chosen;
        bool ok;
        {
            TFormSelectType picker(this, db_);
            ok = picker.SelectMany(chosen, kMenuRoots[4]);
        }
        BuildKindMenu(true, *db_, kMenuRoots[4], *TagsMenu, [this](QAction* a) { TagMenuItemClick(a); },
                      menuTitles_[4], menuIds_[4]);
        if (!ok) return;
        doc_.AddTags(chosen, true, applyToAllLines_, CurrentLine());
    }
    RefreshLine();
}

// Items carry a tag for TaxMenuItemClick: -2 opens the calculator, -1 is no tax, and from 0 on it
// is the place in taxMenuRates_. List and menu are filled in one go so that these places agree.
void TFormBatchTransactions::BuildTaxMenu()
{
    TaxMenu->clear();
    taxMenuRates_.clear();
    QAction* custom = TaxMenu->addAction(QIcon::fromTheme(QStringLiteral("accessories-calculator")), Tr(42, "Input"));
    custom->setObjectName(QStringLiteral("TaxMenuItem_Custom"));
    connect(custom, &QAction::triggered, this, [this] { TaxMenuItemClick(-2); });
    TaxMenu->addSeparator()->setObjectName(QStringLiteral("TaxMenuItem_Separator"));
    QAction* zero = TaxMenu->addAction(QStringLiteral("0%"));
    zero->setObjectName(QStringLiteral("TaxMenuItem_Zero"));
    connect(zero, &QAction::triggered, this, [this] { TaxMenuItemClick(-1); });
    std::vector<double> rates;
    Settings::GetSettings().LoadTaxHistory(rates);
    for (size_t n = 0; n < rates.size(); ++n) {
        // The history keeps a rate as percent times 0.0001. For 20% it holds 0.002: times 10000
        // this gives the caption's 20, and times 100 it gives 0.2, the fraction that ApplyTaxRate
        // takes.
        QAction* a = TaxMenu->addAction(TSplitGridModel::NumberText(rates[n] * 10000) + QStringLiteral("%"));
        a->setObjectName(QStringLiteral("TaxMenuItem_%1").arg(n));
        const int tag = static_cast<int>(n);
        connect(a, &QAction::triggered, this, [this, tag] { TaxMenuItemClick(tag); });
        taxMenuRates_.push_back(rates[n] * 100);
    }
}

void TFormBatchTransactions::TaxMenuItemClick(int tag)
{
    if (tag == -2) {
        // A rate in percent, worked out in the calculator.
        double percent = 0;
        if (!RunCalculator(this, percent, QChar())) return;
        // A division by zero in the calculator must not reach the lines or the stored history.
        if (!std::isfinite(percent)) return;
        // Typed 20 becomes 0.2 for the lines and 0.002 for the history. Both factors belong with
        // those in BuildTaxMenu and can only be changed together.
        doc_.ApplyTaxRate(percent * 0.01);
        Settings::GetSettings().AddTaxRate(percent * 0.0001);
        BuildTaxMenu();
    } else if (tag == -1) {
        doc_.ApplyTaxRate(0);
    } else if (tag >= 0 && tag < static_cast<int>(taxMenuRates_.size())) {
        // The tag was tested against the list's size before, so an index without a rate is
        // ignored.
        doc_.ApplyTaxRate(taxMenuRates_[static_cast<size_t>(tag)]);
    } else {
        return;
    }
    RefreshLine();
    UpdateOk();
}

void TFormBatchTransactions::BuildAutoFillMenu()
{
    AutoFillMenu->clear();
    // menu is a reference obtained from the session, so the session has to live until the items
    // are made.
    TEditorSession session(*db_);
    // Expenses of the split's account (every kind while it has none).
    const THistoryMenu& menu = session.BuildHistoryMenu(doc_.AccountId(), 0);
    auto addItem = [this](QMenu* owner, const TEditorMenuItem& item, bool isTemplate) {
        QAction* a = owner->addAction(TIconList::Shared().Icon(static_cast<uint32_t>(item.image)),
                                      platform::MenuCaption(*owner, item.caption));
        a->setObjectName(QStringLiteral("QExpence_%1").arg(item.id));
        // The handler keeps the id and not the entry, and looks it up with its type on the click.
        // An entry deleted while the menu was open then simply adds no line.
        const uint64_t id = item.id;
        connect(a, &QAction::triggered, this, [this, id, isTemplate] {
            vemar::TTransaction source;
            if (isTemplate) {
                const vemar::TBaseEntry* e = db_->FindEntry(id, vemar::tblObjects);
                if (e == nullptr || e->GetType() != vemar::etScheduledTransaction) return;
                vemar::TScheduledTransaction scheduled(static_cast<const vemar::TScheduledTransaction&>(*e));
                // The texts are loaded into the copy separately, and before the copying, so that
                // they pass into the new line as well.
                scheduled.LoadStrings(*db_);
                scheduled.CopyToTransaction(source, false);
            } else {
                const vemar::TBaseEntry* e = db_->FindEntry(id, vemar::tblTransactions);
                if (e == nullptr || e->GetType() != vemar::etTransaction) return;
                source = vemar::TTransaction(static_cast<const vemar::TTransactionRecord&>(*e));
                source.LoadStrings(*db_);
            }
            AddedLine(doc_.AddLineFromTransaction(source));
        });
    };
    if (!menu.templates.empty()) {
        QMenu* templates = AutoFillMenu->addMenu(Tr(1224, "Templates"));
        templates->menuAction()->setObjectName(QStringLiteral("Scheduler"));
        for (const TEditorMenuItem& item : menu.templates) addItem(templates, item, true);
        AutoFillMenu->addSeparator()->setObjectName(QStringLiteral("Separator"));
    }
    for (const TEditorMenuItem& item : menu.recent) addItem(AutoFillMenu, item, false);
    // The disabled item stands for an empty history even when there are templates above it.
    if (menu.recent.empty()) {
        QAction* none = AutoFillMenu->addAction(Tr(2030, "<none>"));
        none->setObjectName(QStringLiteral("QExpence_none"));
        none->setEnabled(false);
    }
}

void TFormBatchTransactions::BtCustomizeColumnsClick()
{
    std::vector<Settings::TColumn> columns;
    Settings::GetSettings().LoadColumnSettings(kSection, columns, scColumnCount);
    // The chooser shows the grid's own titles, which include the custom fields' names from the
    // database.
    for (Settings::TColumn& c : columns) c.Caption = model_->ColumnTitle(c.ColumnType);
    bool ok;
    {
        TFormColumns chooser(this);
        ok = chooser.Execute(kSection, columns);
    }
    if (!ok) return;
    // Reads the columns from the settings again and not from the vector above, so what counts is
    // what the settings hold once the chooser has closed.
    SetupColumns();
    PlaceEditors();
}

void TFormBatchTransactions::BtSetCustomFieldsClick()
{
    {
        TCustomFieldsForm dialog(this, db_);
        dialog.Execute();
    }
    // Done without asking how the dialog ended; unchanged names are just set once more.
    ShowCustomCaptions();
}

// --- description suggestions ----------------------------------------------------------------------

void TFormBatchTransactions::EdNameChange(const QString& text)
{
    const int line = CurrentLine();
    if (loading_ || line < 0) return;
    doc_.Lines()[static_cast<size_t>(line)].description = text.toStdU16String();
    model_->Refresh();
    CancelSearch();
    if (!text.isEmpty()) StartSearch(text);
}

// Cancelling alone cannot call back an answer already waiting in the event queue; the raised
// number makes it fail its test there. Without a running search the call does no harm.
void TFormBatchTransactions::CancelSearch()
{
    ++searchGeneration_; // an answer already on its way is dropped
    if (search_) search_->Cancel();
    search_.reset();
    searchLine_ = -1;
}

void TFormBatchTransactions::StartSearch(const QString& text)
{
    const int line = CurrentLine();
    if (line < 0) return;
    CancelSearch();
    const vemar::TTransaction& t = doc_.Lines()[static_cast<size_t>(line)];
    // Taken after CancelSearch has raised the number. Counting from 0, the first letter typed
    // searches with 2, as EdNameChange and this method each cancel once, and the second with 4.
    // The answer for 2 then no longer matches and is dropped.
    const uint64_t generation = searchGeneration_;
    searchLine_ = line;
    search_ = vemar::StartHistorySearch(
        *db_, text.toStdU16String(), t.tagged.categoryId, t.fromAccountId, t.toAccountId,
        [this, generation](vemar::SuggestionAnswer results) {
            // Queued to the form's thread, whichever thread the answer comes on, because
            // ShowHistory builds menu items and reads the line.
            QMetaObject::invokeMethod(
                this,
                [this, generation, results = std::move(results)] {
                    if (generation == searchGeneration_ && searchLine_ == CurrentLine()) ShowHistory(results);
                },
                Qt::QueuedConnection);
        });
}

void TFormBatchTransactions::ShowHistory(const vemar::SuggestionAnswer& results)
{
    const int line = searchLine_;
    // The search has delivered and is released. searchLine_ stays, as the items below need the
    // line the answer belongs to.
    search_.reset();
    QuickExpensesMenu->clear();
    int counted = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        const vemar::SuggestionItem item = results[i];
        if (counted > kMenuLimit && !showAllSuggestions_) {
            QAction* more = QuickExpensesMenu->addAction(QStringLiteral("..."));
            more->setObjectName(QStringLiteral("QExpence_More"));
            connect(more, &QAction::triggered, this, [this] {
                // Starts the same search over with the limit lifted. The flag goes back once a
                // menu has been shown, so the next typing is limited again.
                showAllSuggestions_ = true;
                StartSearch(EdTransactionName->text());
            });
            break;
        }
        // Disabled items are listed but take nothing from the limit.
        if (!item.disabled) ++counted;
        QAction* action = QuickExpensesMenu->AddSuggestion(
            TIconList::Shared().Icon(static_cast<uint32_t>(item.imageIndex)), QString::fromStdU16String(item.text),
            item.disabled);
        action->setObjectName(QStringLiteral("QExpence_%1").arg(i));
        // Copied out because the handlers run after this answer is gone.
        const uint64_t id = item.id;
        // The choice fills the line the search was started for, and only while it is current.
        if (item.action == vemar::actionFillFromHistory) {
            connect(action, &QAction::triggered, this, [this, id, line] {
                if (line != CurrentLine()) return;
                vemar::TTransaction source;
                doc_.SuggestionSource(id, source);
                // The split in the document still has the header as it was loaded or last stored.
                // Filling works on that split, so what the user has typed at the side is put there
                // first.
                StoreHeader();
                doc_.FillFromSuggestion(line, source, model_->ColumnTypes());
                RefreshLine();
            });
        } else if (item.action == vemar::actionTakeListEntry) {
            connect(action, &QAction::triggered, this, [this, id, line] {
                if (line != CurrentLine()) return;
                doc_.ApplyListEntry(line, id);
                // An entry from the lists may change more than a text, so the line is laid out
                // again as a new one.
                placedLine_ = -1;
                RefreshLine();
                PlaceEditors();
            });
        }
    }
    // An answer without items opens nothing, so the user can go on typing without an empty popup
    // in the way.
    if (!QuickExpensesMenu->isEmpty()) {
        showAllSuggestions_ = false;
        QuickExpensesMenu->PopupUnder(*EdTransactionName);
    }
}

} // namespace ui
