/*
 * Runs the modal dialog in which one transaction or scheduled entry is created or edited, and
 * holds the free functions that divide an editor window between its fields and a column of
 * collapsible side panels. An Execute method initializes the form once, starts the session, fills
 * the frames through TransactionToForm and enters the modal loop; done() gathers the frames back
 * and commits. The session's transaction is the working record that the handlers share, so several
 * of them write the frames into it before they read from it. Posted messages arrive in event(),
 * which hands each known one to its handler. Width is negotiated through a property on the
 * splitter that remembers what the fields had before the panels took some of it.
 */
#include "ui/editor/TransactionForm.h"
#include "ui/editor/EditorMessages.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/CaptionText.h"
#include "platform/MenuCaption.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "store/history/HistorySnapshot.h"
#include "ui/common/AmountField.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/editor/BasicFieldsFrame.h"
#include "ui/editor/CategorySelectorFrame.h"
#include "ui/editor/CurrencySelectorFrame.h"
#include "ui/editor/CustomFieldsForm.h"
#include "ui/editor/EditorTexts.h"
#include "ui/editor/FileSelectorFrame.h"
#include "ui/editor/ScheduleFrame.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace ui {

namespace {

constexpr int kMinWidth = 646;
constexpr int kMinHeight = 592;
constexpr int kSplitterMinimum = 250;
const QString kSection = QStringLiteral("Transaction");
// The property of an area of side panels that holds its least width.
constexpr const char* kLeastWidthProperty = "sidePanelsLeastWidth";
// The property of an editor's splitter that holds the width its fields had before they gave way to
// the side panels, while they have less.
constexpr const char* kGaveWayProperty = "fieldsWidthBefore";

// Gives the directory of a file path with exactly one closing slash: "/data/book.db" becomes
// "/data/", and a file in the root gives "/" because the slash already there is not doubled. An
// empty path stays empty instead of turning into the current directory.
QString Folder(const QString& path)
{
    if (path.isEmpty()) return {};
    QString folder = QFileInfo(path).absolutePath();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The header of a side panel: a caption longer than the panel is wide (the currency's summary) ends
// in "..." and shows whole as the button's hint.
class TPanelHeader : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // Only the style option's text is shortened. text() keeps the whole caption, which UpdateHint
    // compares against and TSidePanel::Caption returns.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text = Shown();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QToolButton::resizeEvent(event);
        UpdateHint();
    }
    bool event(QEvent* event) override
    {
        // The base class handles the change first, so the hint is then measured with the new font
        // or style. Neither change needs to resize the button, which is why resizeEvent alone
        // would miss them.
        const bool handled = QToolButton::event(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            UpdateHint();
        return handled;
    }

public:
    // A caption that fits gets an empty tool tip, which Qt does not show, so the hint appears just
    // when something was cut.
    void UpdateHint() { setToolTip(Shown() == text() ? QString() : platform::PaintedCaption(text())); }

private:
    // The caption as it fits beside the arrow.
    QString Shown() const
    {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
        // For a width of 200, a frame of 1 and an icon of 16 the caption has 200 - 2 - 16 - 8 =
        // 174 pixels. On a very narrow panel the result can be negative, hence the max with 0
        // below.
        const int room = width() - 2 * frame - option.iconSize.width() - 8;
        return platform::FittedCaption(fontMetrics(), text(), std::max(0, room));
    }
};

} // namespace

// --- side panels ----------------------------------------------------------------------------------

TSidePanel::TSidePanel(int tag, const QString& name, QWidget* body, QWidget* parent)
    : QWidget(parent), Body(body), tag_(tag)
{
    setObjectName(name);
    Header = new TPanelHeader(this);
    Header->setObjectName(name + QStringLiteral("Header"));
    Header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A long caption (the currency's summary) ends in "..." at the panel's width rather than widening it.
    Header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Header->setCheckable(true);
    Header->setAutoRaise(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Header);
    // The body takes what room the panel is given; a body of a fixed height stands under the header,
    // the room left below it.
    layout->addWidget(Body, 1);
    layout->addStretch(0);
    // clicked comes from activating the button and not from setChecked, so SetExpanded can set the
    // check state without coming back here.
    connect(Header, &QToolButton::clicked, this, [this](bool checked) {
        if (checked)
            Open();
        else
            SetExpanded(false);
    });
    SetExpanded(false);
}

void TSidePanel::SetCaption(const QString& caption)
{
    Header->setText(caption);
    // setText raises neither a resize nor a font event, so the hint has to be refreshed by hand.
    // The cast holds because the constructor makes Header a TPanelHeader and nothing else.
    static_cast<TPanelHeader*>(Header)->UpdateHint();
}
QString TSidePanel::Caption() const { return Header->text(); }

// Sets the header's check and arrow, the body and the size policy together, so that they agree. It
// emits nothing, which lets a listener to Expanding close other panels without starting another
// round.
void TSidePanel::SetExpanded(bool expanded)
{
    Header->setChecked(expanded);
    Header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    Body->setVisible(expanded);
    // Closed, the panel is its header alone: room a layout gives it beyond that (the split editor's
    // settings panel stretches) goes to the others, not around a header in the middle of it.
    setSizePolicy(QSizePolicy::Preferred, expanded ? QSizePolicy::Preferred : QSizePolicy::Fixed);
}

// The panel is already expanded when Expanding goes out, so a listener that closes its neighbours
// and measures the column sees the final state.
void TSidePanel::Open()
{
    SetExpanded(true);
    Q_EMIT Expanding(this);
}

// The body counts as visible only while its window shows; before that the header's check tells
// whether the panel is open.
bool TSidePanel::Expanded() const { return Body->isVisible() || Header->isChecked(); }

void TSidePanel::SetBodyHeight(int height) { Body->setFixedHeight(height); }

// Builds the scrolling column out of panels that may have no parent yet: the layout makes them
// children of the inner widget, and setWidget gives that widget to the area. The area itself is
// returned without a parent, for the caller to place.
QScrollArea* SidePanelArea(const std::vector<TSidePanel*>& panels, int minimumWidth)
{
    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(2);
    for (TSidePanel* p : panels) sideLayout->addWidget(p);
    sideLayout->addStretch(1);
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("AdvancedSettingsPanel"));
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);
    // The area only scrolls the panels: a Tab goes from the fields straight to the first panel's header,
    // not to an area that shows no focus.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(side);
    SetSidePanelsLeastWidth(*area, minimumWidth);
    return area;
}

// The width is also kept as a property because the area's minimum is later raised by
// KeepSidePanelsWhole. Starting again from the property lets the minimum fall back when a wide
// panel goes away.
void SetSidePanelsLeastWidth(QScrollArea& area, int leastWidth)
{
    area.setProperty(kLeastWidthProperty, leastWidth);
    area.setMinimumWidth(leastWidth);
}

int KeepSidePanelsWhole(QScrollArea& area)
{
    int least = area.property(kLeastWidthProperty).toInt();
    // Whichever panel is open, beside the scroll bar the panels show when taller than the window:
    // a body narrower than what it holds would be cut at the area's right edge.
    const int bar = area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area);
    if (const QWidget* side = area.widget(); side != nullptr)
        for (const TSidePanel* panel : side->findChildren<TSidePanel*>(Qt::FindDirectChildrenOnly)) {
            // isHidden is true for a panel that was itself hidden, not for one that is merely
            // closed. Closed bodies therefore count too, and the column keeps its width while the
            // user switches panels.
            if (panel->isHidden()) continue;
            const QWidget* body = panel->Body;
            // With a least width of 250, a body that needs 260 and a scroll bar of 16, the
            // column's least becomes 276.
            least = std::max(least, std::max(body->minimumWidth(), body->minimumSizeHint().width()) + bar);
        }
    if (area.minimumWidth() != least) area.setMinimumWidth(least);
    return least;
}

int SidePanelsLackingHeight(const QScrollArea& area)
{
    // Before the window shows, its areas have no sizes of their own yet.
    QWidget* side = area.widget();
    if (side == nullptr || !area.isVisible()) return 0;
    // A body whose height just changed (the rows of another kind of schedule) has told its own panel
    // so, not yet the area: each panel's height is read anew.
    for (TSidePanel* panel : side->findChildren<TSidePanel*>(Qt::FindDirectChildrenOnly))
        if (!panel->isHidden()) panel->updateGeometry();
    // Panels that need 520 pixels in a viewport of 470 lack 50; panels that fit lack 0, never a
    // negative height.
    return std::max(0, side->minimumSizeHint().height() - area.viewport()->height());
}

QSplitter* EditorSplitter(QWidget* parent, QWidget* left, QWidget* right, int minimumWidth)
{
    auto* splitter = new QSplitter(Qt::Horizontal, parent);
    splitter->setObjectName(QStringLiteral("RightSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Only the fields have a stretch factor, so the room a growing window gains goes to them and
    // the side panels keep their width.
    splitter->setStretchFactor(0, 1);
    left->setMinimumWidth(minimumWidth);
    KeepFieldsWidth(*splitter);
    return splitter;
}

// Dragging the handle emits splitterMoved, while setSizes does not. Sizes set by
// ShareEditorSplitter thus leave the remembered width in place, and a drag clears it.
void KeepFieldsWidth(QSplitter& splitter)
{
    // Where the user puts the handle is the fields' width from then on, whatever they gave way before.
    QObject::connect(&splitter, &QSplitter::splitterMoved, &splitter,
                     [&splitter] { splitter.setProperty(kGaveWayProperty, QVariant()); });
}

// The fields' width is recorded as well as set, because the splitter may get a different size when
// it is first laid out. KeptFieldsWidth then still answers with at least the restored width.
void RestoreEditorSplitter(QSplitter& splitter, int fields, int side)
{
    splitter.setSizes({fields, side});
    splitter.setProperty(kGaveWayProperty, fields);
}

int KeptFieldsWidth(QSplitter& splitter, int least)
{
    const QWidget* fields = splitter.widget(0);
    // Before the window is laid out, the fields have no width of their own yet.
    if (fields == nullptr || !splitter.isVisible()) return least;
    // Side panels just shown take their width from the fields first, as the splitter gives it.
    splitter.refresh();
    const QVariant before = splitter.property(kGaveWayProperty);
    const int now = fields->width();
    // With a least of 250, a present width of 300 and a remembered 400 the fields still claim 400,
    // so room that comes back goes to them first. An absent property counts as 0.
    return std::max({least, now, before.isValid() ? before.toInt() : 0});
}

// Divides the total between fields and side panels. The fields keep their width as long as the
// panels get what they want; otherwise the fields give way down to fieldsLeast, and below that
// only as far as sideLeast demands. A negative total stands for the splitter's own width without
// its handle, which is known only while it is visible.
void ShareEditorSplitter(QSplitter& splitter, int kept, int fieldsLeast, int sideLeast, int sideWanted, int total)
{
    if (splitter.count() < 2 || splitter.widget(1)->isHidden()) return;
    if (total < 0) {
        if (!splitter.isVisible()) return;
        total = splitter.width() - splitter.handleWidth();
    }
    // Take kept 400, fieldsLeast 250, sideLeast 280 and sideWanted 350. A total of 1000 leaves the
    // side 600 and the fields 400. A total of 700 leaves only 300, so the side takes 350 and the
    // fields drop to 350. A total of 500 gives the side its least of 280 and the fields 220, under
    // their own least.
    int side = total - kept;
    if (side < std::max(sideLeast, sideWanted))
        side = std::max(sideLeast, std::min(sideWanted, total - fieldsLeast));
    const int fields = total - side;
    // The old width is remembered while the fields have less than it and forgotten once they have
    // it back.
    splitter.setProperty(kGaveWayProperty, fields < kept ? QVariant(kept) : QVariant());
    if (!splitter.isVisible() || splitter.widget(0)->width() != fields || splitter.widget(1)->width() != side)
        splitter.setSizes({fields, side});
}

// Gives the panel width worth storing, without what the panels borrowed from the fields. In a
// splitter of 704 with a handle of 4, panels shown at 350 while the fields remember 400 are stored
// as 300. With nothing remembered the shown width is stored as it is.
int StoredSidePanelsWidth(const QSplitter& splitter)
{
    const int shown = splitter.widget(1)->width();
    const QVariant before = splitter.property(kGaveWayProperty);
    if (!before.isValid()) return shown;
    return std::min(shown, std::max(0, splitter.width() - splitter.handleWidth() - before.toInt()));
}

// Gives the width and height that the window's frame adds around its contents. Until the window
// system has reported margins for this window, the frame of its visible parent window, or of the
// active window when it has no parent, serves as the estimate.
QSize EditorFrameSize(const QWidget& window)
{
    if (const QWindow* handle = window.windowHandle(); handle != nullptr) {
        const QMargins margins = handle->frameMargins();
        if (!margins.isNull()) return {margins.left() + margins.right(), margins.top() + margins.bottom()};
    }
    const QWidget* parent = window.parentWidget();
    const QWidget* over = parent != nullptr ? parent->window() : QApplication::activeWindow();
    if (over == nullptr || over == &window || !over->isVisible()) return {};
    return over->frameGeometry().size() - over->size();
}

void KeepEditorOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr || window.isMaximized() || window.isFullScreen()) return;
    const QRect area = screen->availableGeometry();
    const QSize frame = EditorFrameSize(window);
    // The frame is taken off the screen's area first, because resize() sets the size of the
    // contents without the frame.
    const QSize fits = window.size().boundedTo(area.size() - frame);
    if (fits != window.size()) {
        // A least size the screen cannot hold gives way.
        if (const QSize least = window.minimumSize().boundedTo(fits); least != window.minimumSize())
            window.setMinimumSize(least);
        window.resize(fits);
    }
    // The frame's top left corner, where move() puts it.
    const QPoint corner = window.frameGeometry().topLeft();
    // The right limit leaves room for contents and frame: on an area from 0 to 1920, a window of
    // 700 with 8 of frame starts at 1212 at the latest. The size was bounded above, so the window
    // has room to move within.
    const int x = Clamp(corner.x(), area.left(), area.left() + area.width() - window.width() - frame.width());
    const int y = Clamp(corner.y(), area.top(), area.top() + area.height() - window.height() - frame.height());
    if (x != corner.x() || y != corner.y()) window.move(x, y);
}

// Works out a larger size without applying it. Each direction is treated alone and a negative lack
// counts as 0, so 700 x 600 lacking (50, -20) becomes 750 x 600.
QSize GrownEditorSize(const QWidget& window, QSize lacking)
{
    const QSize now = window.size();
    if (window.isMaximized() || window.isFullScreen()) return now;
    QSize grown = now + lacking.expandedTo(QSize(0, 0));
    if (const QScreen* screen = window.screen(); screen != nullptr)
        grown = grown.boundedTo(screen->availableGeometry().size() - EditorFrameSize(window));
    // The bound to the screen may fall below the present size; a window already larger than the
    // screen is not shrunk here.
    return grown.expandedTo(now);
}

void GrowEditor(QWidget& window, QSize lacking)
{
    const QSize grown = GrownEditorSize(window, lacking);
    if (grown == window.size()) return;
    window.resize(grown);
    // Grown to the right and down, the window may pass the screen's edge: it moves back in.
    if (window.isVisible()) KeepEditorOnScreen(window);
}

// Runs one round of the layout: read what the fields keep, raise the panels' least width, grow the
// window if allowed, then divide what there is. Growth can stop at the screen's edge, and the
// division at the end settles how fields and panels share the shortage.
void FitSidePanels(QSplitter& splitter, int fieldsLeast, int sideWanted, bool grow)
{
    // What the fields keep is read before the panels' least changes: a least that grows takes its
    // width from them at once.
    const int kept = KeptFieldsWidth(splitter, fieldsLeast);
    auto* area = qobject_cast<QScrollArea*>(splitter.widget(1));
    const bool shown = area != nullptr && !area->isHidden();
    const int least = shown ? KeepSidePanelsWhole(*area) : 0;
    // Fields keeping 400 and panels wanting 350 in a splitter with 696 usable pixels ask the
    // window for 54 more. A surplus comes out negative, and GrownEditorSize ignores it.
    const int wanted = std::max(least, sideWanted);
    // Before the window shows, its splitter has no width of its own to grow from.
    if (grow && shown && splitter.isVisible())
        GrowEditor(*splitter.window(), QSize(kept + wanted - (splitter.width() - splitter.handleWidth()),
                                             SidePanelsLackingHeight(*area)));
    // This passes the width read at the top and does not measure again, since growing the window
    // has resized the splitter in the meantime.
    if (shown) ShareEditorSplitter(splitter, kept, fieldsLeast, least, wanted);
}

// Visits the buttons the bar has at this moment, so it must be called after the last one is added.
// The excluded name belongs to the button Qt itself adds for actions that do not fit.
void TabToKindBar(QToolBar& bar)
{
    // A tool bar's buttons take no focus of their own; the spacer is no button.
    for (QToolButton* button : bar.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (button->objectName() != QLatin1String("qt_toolbar_ext_button")) button->setFocusPolicy(Qt::TabFocus);
}

// --- the form -------------------------------------------------------------------------------------

TFormTransaction::TFormTransaction(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db != nullptr ? db : &vemar::DataBase()), session_(*db_)
{
    setObjectName(QStringLiteral("TFormTransaction"));
    ApplyFormFontName(*this);
    setMinimumSize(kMinWidth, kMinHeight);

    TransactionType = new QToolBar(this);
    TransactionType->setObjectName(QStringLiteral("TransactionType"));
    TransactionType->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TransactionType->setIconSize(QSize(24, 24));
    // An action group is exclusive by default, so checking one kind unchecks the other two.
    kindGroup_ = new QActionGroup(this);
    auto kindAction = [this](const char* name, const char* icon, int kind) {
        QAction* a = TransactionType->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), QString());
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        kindGroup_->addAction(a);
        // triggered follows the user's click and not setChecked, so ShowKindButtons can mark a
        // button without running SetKind again.
        connect(a, &QAction::triggered, this, [this, kind] { SetKind(kind); });
        return a;
    };
    BtExpense = kindAction("BtExpense", "go-previous", 0);
    BtIncome = kindAction("BtIncome", "go-next", 1);
    BtTransfer = kindAction("BtTransfer", "exchange-positions", 2);
    auto* spacer = new QWidget(TransactionType);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    TransactionType->addWidget(spacer);
    AutoFillMenu = new QMenu(this);
    AutoFillMenu->setObjectName(QStringLiteral("AutoFillMenu"));
    BtFillForm = new QToolButton(TransactionType);
    BtFillForm->setObjectName(QStringLiteral("BtFillForm"));
    BtFillForm->setIcon(QIcon::fromTheme(QStringLiteral("document-open-recent")));
    BtFillForm->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtFillForm->setPopupMode(QToolButton::InstantPopup);
    BtFillForm->setMenu(AutoFillMenu);
    TransactionType->addWidget(BtFillForm);
    BtExSettings = TransactionType->addAction(QIcon::fromTheme(QStringLiteral("configure")), QString());
    BtExSettings->setObjectName(QStringLiteral("BtExSettings"));
    BtExSettings->setCheckable(true);
    TabToKindBar(*TransactionType);

    TransactionBasicSettingsFrame1 = new TTransactionBasicSettingsFrame(this);

    // The side frames are made without a parent. They get one when TSidePanel puts them into its
    // layout, and the panels in turn when SidePanelArea collects them.
    FCategorySelector = new TFrameCategorySelector;
    auto* extra = new QWidget;
    LbCustom2 = new QLabel(extra);
    EdCustom1 = new QLineEdit(extra);
    EdCustom1->setObjectName(QStringLiteral("EdCustom1"));
    CBCustom1 = new QCheckBox(extra);
    CBCustom1->setObjectName(QStringLiteral("CBCustom1"));
    LbCustom3 = new QLabel(extra);
    EdCustom2 = new QLineEdit(extra);
    EdCustom2->setObjectName(QStringLiteral("EdCustom2"));
    BtSetCustomFields = new QToolButton(extra);
    BtSetCustomFields->setObjectName(QStringLiteral("BtSetCustomFields"));
    BtSetCustomFields->setText(QStringLiteral("..."));
    auto* extraGrid = new QGridLayout(extra);
    extraGrid->setContentsMargins(8, 8, 8, 8);
    extraGrid->addWidget(LbCustom2, 0, 0);
    extraGrid->addWidget(BtSetCustomFields, 0, 1);
    extraGrid->addWidget(EdCustom1, 1, 0, 1, 2);
    extraGrid->addWidget(CBCustom1, 2, 0, 1, 2);
    extraGrid->addWidget(LbCustom3, 3, 0, 1, 2);
    extraGrid->addWidget(EdCustom2, 4, 0, 1, 2);
    extraGrid->setColumnStretch(0, 1);
    FFileSelector = new TFrameFileSelector;
    FScheduleFrame = new TFrameSchedule;
    FCurrencySelector = new TFrameCurrencySelector;
    auto* loanBody = new QWidget;
    LoansMenu = new QMenu(this);
    LoansMenu->setObjectName(QStringLiteral("LoansMenu"));
    BtSelectLoan = new QToolButton(loanBody);
    BtSelectLoan->setObjectName(QStringLiteral("BtSelectLoan"));
    BtSelectLoan->setPopupMode(QToolButton::InstantPopup);
    BtSelectLoan->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtSelectLoan->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    BtSelectLoan->setMenu(LoansMenu);
    auto* loanLayout = new QVBoxLayout(loanBody);
    loanLayout->setContentsMargins(8, 8, 8, 8);
    loanLayout->addWidget(BtSelectLoan);

    CategoryPanel = new TSidePanel(0, QStringLiteral("CategoryPanel"), FCategorySelector, nullptr);
    ExtraFieldsPanel = new TSidePanel(1, QStringLiteral("ExtraFieldsPanel"), extra, nullptr);
    FilesPanel = new TSidePanel(2, QStringLiteral("FilesPanel"), FFileSelector, nullptr);
    SchedulePanel = new TSidePanel(3, QStringLiteral("SchedulePanel"), FScheduleFrame, nullptr);
    CurrencyPanel = new TSidePanel(5, QStringLiteral("CurrencyPanel"), FCurrencySelector, nullptr);
    LoanPanel = new TSidePanel(6, QStringLiteral("LoanPanel"), loanBody, nullptr);
    panels_ = {CategoryPanel, ExtraFieldsPanel, FilesPanel, SchedulePanel, CurrencyPanel, LoanPanel};
    for (TSidePanel* p : panels_) connect(p, &TSidePanel::Expanding, this, &TFormTransaction::PanelExpanding);
    AdvancedSettingsPanel = SidePanelArea(panels_, kSplitterMinimum);
    RightSplitter = EditorSplitter(this, TransactionBasicSettingsFrame1, AdvancedSettingsPanel, kSplitterMinimum);
    QHBoxLayout* bottom = EditorBottomRow(this, LbOkReason, FrameAccessRestrictions1, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(TransactionType);
    layout->addWidget(RightSplitter, 1);
    layout->addLayout(bottom);

    // Both menus are filled just before they open. The history menu depends on the accounts chosen
    // at that moment; the loan menu is filled the first time only.
    connect(AutoFillMenu, &QMenu::aboutToShow, this, &TFormTransaction::BtFillFormMenu);
    connect(LoansMenu, &QMenu::aboutToShow, this, &TFormTransaction::BuildLoanMenu);
    connect(BtExSettings, &QAction::triggered, this, [this](bool checked) {
        rightPanelShown_ = checked;
        UpdateRightPanel();
    });
    connect(BtSetCustomFields, &QToolButton::clicked, this, &TFormTransaction::BtSetCustomFieldsClick);
    // A typed amount may be refused; the frame takes the text first, then OK follows it.
    TTransactionBasicSettingsFrame* basic = TransactionBasicSettingsFrame1;
    for (QLineEdit* edit : {basic->EdPrice, basic->EdQuantity, basic->EdAmount, basic->EdTax})
        connect(edit, &QLineEdit::textEdited, this, &TFormTransaction::UpdateOk);
    connect(basic->BtPriceRows, &QAction::triggered, this, &TFormTransaction::UpdateOk);
    // So may a typed date; a date picked or loaded reads.
    connect(basic->EdDate, &QLineEdit::textChanged, this, &TFormTransaction::UpdateOk);
    connect(FScheduleFrame, &TFrameSchedule::DateEdited, this, &TFormTransaction::UpdateOk);
}

TFormTransaction::~TFormTransaction() = default;

// Does the one-time setup: captions, frames, and stored size and widths. Every Execute method
// calls it first, and the flag makes later calls return at once, so a dialog that is executed
// again keeps its size.
void TFormTransaction::InitForm()
{
    if (initialized_) return;
    ApplyFormFont(*this);
    noneCaption_ = Tr(2030, "<none>");
    filesCaption_ = Tr(2057, "Files");
    currencyCaption_ = Tr(2064, "Transaction currency");
    loanCaption_ = Tr(415, "Loan");
    ShowCustomCaptions();
    setWindowTitle(Tr(2000, "Transaction"));
    BtExpense->setText(Tr(14, "Expense"));
    BtIncome->setText(Tr(13, "Income"));
    BtTransfer->setText(Tr(15, "Transfer"));
    ExtraFieldsPanel->SetCaption(Tr(16010, "Extra fields"));
    FilesPanel->SetCaption(filesCaption_);
    LoanPanel->SetCaption(loanCaption_);
    CurrencyPanel->SetCaption(currencyCaption_);
    CategoryPanel->SetCaption(Tr(2069, "Categorize"));
    BtFillForm->setText(Tr(47, "History"));
    BtExSettings->setText(Tr(50, "Advanced settings"));

    TransactionBasicSettingsFrame1->Init(this, db_);
    FScheduleFrame->Init(this);
    // The schedule frame asks for the day when it needs it, so it gets the date as edited by then.
    // While the session shows no date there is no entry day to give.
    FScheduleFrame->SetEntryDay([this]() -> std::optional<vemar::ADate> {
        if (!session_.DateShown()) return std::nullopt;
        return TransactionBasicSettingsFrame1->Date();
    });
    FCategorySelector->Init(this, 4, db_);
    FFileSelector->Init(this, Folder(QString::fromStdU16String(db_->Path())),
                        Folder(QCoreApplication::applicationFilePath()));
    FCurrencySelector->Init(this, db_);
    FrameAccessRestrictions1->Init(db_);

    // The stored size, held within the form's minimum and the screen, whatever the file says.
    RestoreWindowSettings(*this, kSection, 600, kMinHeight);
    const int width = this->width();
    // Both sides of the splitter keep at least 250: in a window 646 wide the stored panel width is
    // held within 250..396.
    const int panel =
        Clamp(ReadSettingInt(kSection, QStringLiteral("RightPanelWidth"), 300), kSplitterMinimum, width - kSplitterMinimum);
    RestoreEditorSplitter(*RightSplitter, width - RightSplitter->handleWidth() - panel, panel);
    // FitSidePanel does nothing until this is set, so resize events during the setup above do not
    // disturb the restored widths.
    initialized_ = true;
    vemar::StartHistoryLoad(*db_);
}

void TFormTransaction::ShowCustomCaptions()
{
    LbCustom2->setText(QString::fromStdU16String(db_->GetFixedString(0)));
    // A check box reads an ampersand in its text as a shortcut mark, which the plain labels beside
    // it do not, so only this caption is converted.
    CBCustom1->setText(platform::AsTypedCaption(QString::fromStdU16String(db_->GetFixedString(1))));
    LbCustom3->setText(QString::fromStdU16String(db_->GetFixedString(2)));
}

// --- entry points ---------------------------------------------------------------------------------

uint64_t TFormTransaction::ExecuteNew(bool scheduledMode, bool moneyOut, double amount, uint64_t loanId,
                                      vemar::ADate date, uint64_t accountId)
{
    // A return of 0 means that no entry came about: the session could not begin, the user
    // cancelled, or the commit failed.
    InitForm();
    if (!session_.BeginNew(scheduledMode, moneyOut, amount, loanId, date, accountId)) return 0;
    TransactionToForm();
    return Run();
}

uint64_t TFormTransaction::ExecuteWithValues(bool fromScheduled, const QString& description, uint64_t sourceId,
                                             vemar::ADate date, uint64_t expenseAccountId, uint64_t incomeAccountId,
                                             uint64_t categoryId, uint64_t familyMemberId, uint64_t payeeId,
                                             double amount)
{
    InitForm();
    if (!session_.BeginWithValues(fromScheduled, description, sourceId, date, expenseAccountId, incomeAccountId,
                                  categoryId, familyMemberId, payeeId, amount))
        return 0;
    TransactionToForm();
    return Run();
}

uint64_t TFormTransaction::ExecuteEdit(bool scheduledMode, uint64_t id)
{
    InitForm();
    if (!session_.BeginEdit(scheduledMode, id)) {
        // The reason is copied into result_ because ShowOutcome reads it there, as it does after a
        // failed commit. The dialog itself is not opened.
        result_.outcome = session_.Outcome();
        ShowOutcome();
        return 0;
    }
    TransactionToForm();
    // This comes after TransactionToForm, which sets access and the OK state on the same frame.
    if (session_.ViewOnly()) FrameAccessRestrictions1->SetViewOnly();
    TransactionBasicSettingsFrame1->LbDate->setVisible(session_.DateShown());
    TransactionBasicSettingsFrame1->EdDate->setVisible(session_.DateShown());
    TransactionBasicSettingsFrame1->BtDate->setVisible(session_.DateShown());
    return Run();
}

// done() turns a failed commit into Rejected, so Accepted here means that result_ holds the id of
// an entry that was added or stored.
uint64_t TFormTransaction::Run()
{
    if (exec() != QDialog::Accepted) return 0;
    return result_.id;
}

void TFormTransaction::ShowOutcome()
{
    if (result_.outcome == TEditorOutcome::Gone)
        ShowMessage(this, TMessageKind::Warning, Tr(kTextEntryGone, kEnglishEntryGone));
    else if (result_.outcome == TEditorOutcome::Refused)
        ShowMessage(this, TMessageKind::Warning, Tr(kTextStoreRefused, kEnglishStoreRefused));
}

// Accepting and rejecting both end here, which makes this the one place where the form commits. A
// blocked OK returns without closing, so the dialog stays open with its input. A commit that fails
// shows its message and closes the dialog as rejected.
void TFormTransaction::done(int result)
{
    if (result == QDialog::Accepted) {
        if (!OkBlockReason().isEmpty()) return; // OK is disabled for a reason the user sees
        FormToTransaction();
        result_ = session_.Commit();
        if (result_.outcome != TEditorOutcome::Added && result_.outcome != TEditorOutcome::Stored) {
            ShowOutcome();
            result = QDialog::Rejected;
        }
    }
    // The window's size and panel state are stored on cancel as well as on OK.
    StoreWindowSettings(*this, kSection);
    WriteSettingInt(kSection, QStringLiteral("RightPanelWidth"), StoredSidePanelsWidth(*RightSplitter));
    WriteSettingInt(kSection, QStringLiteral("RightPanelVisible"), rightPanelShown_ ? 1 : 0);
    QDialog::done(result);
}

// --- records and frames ---------------------------------------------------------------------------

void TFormTransaction::TransactionToForm()
{
    vemar::TTransaction& t = session_.Transaction();
    FrameAccessRestrictions1->SetAccess(t.IsReadOnly(), t.IsHidden(), t.GetOwner());
    // The basic frame is loaded before the steps below that ask it for the kind, the net amount
    // and the account currency.
    TransactionBasicSettingsFrame1->LoadTransaction(t);
    ShowKindButtons();
    FCategorySelector->LoadSelection(t.tagged, t.tags);
    // The record's numbering differs from the controls': custom2 is the check box CBCustom1,
    // custom1 goes to EdCustom1 and custom3 to EdCustom2. GatherForm has to use the same pairs, or
    // the two texts change places when an entry is saved.
    CBCustom1->setChecked(t.custom2 != 0);
    EdCustom1->setText(QString::fromStdU16String(t.custom1));
    EdCustom2->setText(QString::fromStdU16String(t.custom3));
    FFileSelector->SetFileList(QString::fromStdU16String(t.files));
    FScheduleFrame->LoadSchedule(session_.Scheduled().schedule);
    SchedulePanel->setVisible(session_.ScheduleShown());
    SetLoan();
    ShowCurrencyAndLoanPanels(TransactionBasicSettingsFrame1->Kind() != 2);
    UpdateOk();
}

// Collects for saving. ApplyTemplate uses GatherForm alone, without CompleteCollect, because there
// the entry is still being edited.
void TFormTransaction::FormToTransaction()
{
    GatherForm();
    session_.CompleteCollect(TransactionBasicSettingsFrame1->Kind());
}

void TFormTransaction::GatherForm()
{
    vemar::TTransaction& t = session_.Transaction();
    t.SetOwner(FrameAccessRestrictions1->IsReadOnly(), FrameAccessRestrictions1->IsHidden(),
               FrameAccessRestrictions1->Owner());
    TransactionBasicSettingsFrame1->StoreTransaction(t);
    FCategorySelector->ReadSelection(t.tagged, t.tags);
    t.custom2 = CBCustom1->isChecked() ? 1 : 0;
    t.custom1 = EdCustom1->text().toStdU16String();
    t.custom3 = EdCustom2->text().toStdU16String();
    t.files = FFileSelector->GetFileList().toStdU16String();
    // A plain transaction that is edited has no schedule to collect (its panel is hidden).
    if (session_.ScheduleShown()) FScheduleFrame->ReadSchedule(session_.Scheduled().schedule);
    // For a transfer (kind 2) the currency panel is hidden, so its values are not written into the
    // record.
    if (TransactionBasicSettingsFrame1->Kind() != 2) FCurrencySelector->Linker().StoreValues(t);
}

// Shows the record's loan, or none, and brings the currency in line. A loan imposes its own
// currency on the record and leaves reloading the currency frame to OnAccountsChanged; without a
// loan the currency frame is loaded here at once.
void TFormTransaction::SetLoan()
{
    vemar::TTransaction& t = session_.Transaction();
    // A loan hidden from the user stays the entry's loan: the field shows it locked.
    BtSelectLoan->setEnabled(!session_.LoanLocked());
    if (std::optional<vemar::TLoan> loan = session_.FindLoan(t.loanId)) {
        const QString name = platform::AsTypedCaption(QString::fromStdU16String(loan->name));
        BtSelectLoan->setText(name);
        t.currencyId = loan->currencyId;
        LoanPanel->SetCaption(loanCaption_ + QStringLiteral(": ") + name);
        // The message is posted, not handled at once, because TransactionToForm calls this halfway
        // through. OnAccountsChanged writes the basic frame back into the record and should find
        // the fill finished.
        platform::PostMessage(this, kAccountsChanged);
        return;
    }
    LoanPanel->SetCaption(loanCaption_);
    BtSelectLoan->setText(noneCaption_);
    FCurrencySelector->LoadValues(false, TransactionBasicSettingsFrame1->GetNetAmount(), t.currencyAmount, t.currencyId,
                                  TransactionBasicSettingsFrame1->GetAccountCurrencyId());
    UpdateCurrencyCaption();
}

// Changes the kind in the basic frame and hides the currency and loan panels for a transfer. The
// tool bar is left alone, so code that calls this without a click must call ShowKindButtons too,
// as OnQuickExpenseCategory does.
void TFormTransaction::SetKind(int kind)
{
    TransactionBasicSettingsFrame1->SetKind(kind);
    ShowCurrencyAndLoanPanels(kind != 2);
    TransactionBasicSettingsFrame1->Relayout();
}

void TFormTransaction::ShowKindButtons()
{
    QAction* buttons[] = {BtExpense, BtIncome, BtTransfer};
    // The clamp keeps the index inside the three buttons whatever kind the frame reports.
    buttons[Clamp(TransactionBasicSettingsFrame1->Kind(), 0, 2)]->setChecked(true);
}

void TFormTransaction::ShowCurrencyAndLoanPanels(bool visible)
{
    CurrencyPanel->setVisible(visible);
    LoanPanel->setVisible(visible);
}

// Gives the first reason why OK is refused, or an empty text. The session's own checks come first,
// then the entry's date, the schedule's dates, the amounts and last the foreign currency fields,
// so the user sees one reason at a time. A part that is hidden is skipped, since the user could
// not correct it.
QString TFormTransaction::OkBlockReason() const
{
    // The method is const but puts the accounts now chosen into the session's record, because the
    // session's check runs on that record and not on the controls.
    auto& self = const_cast<TFormTransaction&>(*this);
    vemar::TTransaction& t = self.session_.Transaction();
    const int kind = TransactionBasicSettingsFrame1->Kind();
    t.fromAccountId = TransactionBasicSettingsFrame1->GetFromAccountId();
    t.toAccountId = TransactionBasicSettingsFrame1->GetToAccountId();
    QString reason = self.session_.OkBlockReason(kind);
    if (reason.isEmpty()) reason = TransactionBasicSettingsFrame1->DateReason();
    if (reason.isEmpty() && session_.ScheduleShown()) reason = FScheduleFrame->DateReason();
    if (reason.isEmpty()) reason = TransactionBasicSettingsFrame1->AmountReason();
    if (reason.isEmpty() && kind != 2 && FCurrencySelector->Linker().Foreign()) {
        const TCurrencyLinker& linker = FCurrencySelector->Linker();
        const std::pair<TCurrencyLinker::Field, const QLabel*> fields[] = {
            {TCurrencyLinker::kAmount, FCurrencySelector->LbAmount}, {TCurrencyLinker::kRate, FCurrencySelector->LbExRate}};
        // The amount is read before the rate, so with both unreadable the amount is named.
        for (const auto& [field, caption] : fields) {
            const TFieldRead read = linker.Read(field);
            if (!read.Ok()) return FieldReason(caption->text(), linker.Text(field), read);
        }
    }
    return reason;
}

// Must follow every change that can affect OkBlockReason, since the button and its explanation are
// not derived anew on their own. done() checks the reason once more before it commits.
void TFormTransaction::UpdateOk()
{
    const QString reason = OkBlockReason();
    FrameAccessRestrictions1->EnableOk(reason.isEmpty());
    LbOkReason->setText(reason);
}

void TFormTransaction::UpdateCurrencyCaption()
{
    CurrencyPanel->SetCaption(currencyCaption_ + QStringLiteral(": ") +
                              platform::AsTypedCaption(FCurrencySelector->GetSummaryText()));
}

void TFormTransaction::UpdateSchedulePanel()
{
    // The date of a scheduled entry comes from its schedule: the date edit is off while one is set.
    const bool plain = !session_.ScheduleShown() || FScheduleFrame->Kind() == vemar::ScheduleRecord::kNotSet;
    TransactionBasicSettingsFrame1->SetDateEnabled(plain);
    SchedulePanel->SetBodyHeight(FScheduleFrame->GetPreferredHeight());
    FScheduleFrame->AdjustCheckListHeight();
    // The schedule is read into a local record just for the caption's kind; the session's schedule
    // changes in GatherForm.
    vemar::ScheduleRecord shown;
    FScheduleFrame->ReadSchedule(shown);
    SchedulePanel->SetCaption(SchedulePanelCaption(shown.kind));
}

// --- messages -------------------------------------------------------------------------------------

bool TFormTransaction::event(QEvent* event)
{
    const platform::TMessage* m = platform::TakeMessage(event);
    // Events that carry no posted message go to QDialog. A posted message counts as handled even
    // when its id is not listed below.
    if (m == nullptr) return QDialog::event(event);
    switch (m->id) {
    case kAmountChanged: OnAmountChanged(); break;
    case kCurrencyChanged: OnCurrencyChanged(); break;
    case kAccountsChanged: OnAccountsChanged(); break;
    case kContentsChanged: OnLayoutChanged(); break;
    case kHistoryEntryChosen: OnQuickExpenseEntry(); break;
    case kListEntryChosen: OnQuickExpenseCategory(); break;
    default: break;
    }
    return true;
}

// Carries the net amount from the basic frame to the currency frame; OnCurrencyChanged carries the
// converted amount the other way. Both end with the caption, since it shows the currency frame's
// summary.
void TFormTransaction::OnAmountChanged()
{
    FCurrencySelector->SetBaseAmount(TransactionBasicSettingsFrame1->GetNetAmount());
    UpdateCurrencyCaption();
}

void TFormTransaction::OnCurrencyChanged()
{
    TransactionBasicSettingsFrame1->SetAmountFromCurrency(FCurrencySelector->GetBaseAmount());
    UpdateCurrencyCaption();
}

void TFormTransaction::OnAccountsChanged()
{
    vemar::TTransaction& t = session_.Transaction();
    // The record takes the basic frame's contents first, because the currency values loaded at the
    // end are read partly from the record and partly from the frame.
    TransactionBasicSettingsFrame1->StoreTransaction(t);
    UpdateOk();
    const int kind = TransactionBasicSettingsFrame1->Kind();
    // Expense (kind 0) selects root 3, income (kind 1) root 2, and a transfer root 4.
    FCategorySelector->SetRoot(kind == 0 ? 3 : kind == 1 ? 2 : 4);
    FCurrencySelector->LoadValues(t.loanId != 0, TransactionBasicSettingsFrame1->GetNetAmount(), t.currencyAmount,
                                  t.currencyId, TransactionBasicSettingsFrame1->GetAccountCurrencyId());
}

// Runs after a frame's contents changed: renews the schedule state, the body heights and captions,
// puts the category selection into the record and rechecks OK.
void TFormTransaction::OnLayoutChanged()
{
    UpdateSchedulePanel();
    TransactionBasicSettingsFrame1->SetCategoryFilter(FCategorySelector->CategoryId());
    CategoryPanel->SetBodyHeight(FCategorySelector->GetPreferredHeight());
    FilesPanel->SetBodyHeight(FFileSelector->GetPreferredHeight());
    CurrencyPanel->SetBodyHeight(FCurrencySelector->GetPreferredHeight());
    FilesPanel->SetCaption(filesCaption_ + QStringLiteral(" (%1)").arg(FFileSelector->FileCount()));
    UpdateCurrencyCaption();
    vemar::TTransaction& t = session_.Transaction();
    FCategorySelector->ReadSelection(t.tagged, t.tags);
    UpdateOk();
    // This comes last because it measures the column, so the new body heights must already be set.
    FitSidePanel();
}

void TFormTransaction::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The size is the user's (or what the window system gave): the panels share it, and an open
    // panel that no longer fits scrolls.
    FitSidePanel(false);
}

// Passes the form's own measurements to FitSidePanels, and does nothing while the side column is
// hidden. With grow false the window keeps its size; resizeEvent needs that, or the form would
// resize itself in answer to a resize.
void TFormTransaction::FitSidePanel(bool grow)
{
    if (!initialized_ || AdvancedSettingsPanel->isHidden()) return;
    // The fields never have less than the room their texts take (the longest account name of the
    // lists, a hidden account's words), nor does the splitter, dragged towards them, give them less.
    const int fields = std::max(kSplitterMinimum, TransactionBasicSettingsFrame1->minimumSizeHint().width());
    TransactionBasicSettingsFrame1->setMinimumWidth(fields);
    // Beyond the least that shows every panel whole (the schedule's dates, its kind box with its
    // arrow), the panels want the width their captions and chosen entries take.
    const int wanted = AdvancedSettingsPanel->widget()->sizeHint().width() +
                       AdvancedSettingsPanel->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    FitSidePanels(*RightSplitter, fields, wanted, grow);
}

void TFormTransaction::OnQuickExpenseEntry()
{
    vemar::TTransaction source;
    session_.SuggestionSource(TransactionBasicSettingsFrame1->FChosenHistoryId, source);
    // A suggestion is applied with full false and an entry picked from the history menu with full
    // true; the session decides by this how much to take over.
    ApplyTemplate(source, false);
    TransactionBasicSettingsFrame1->EdAmount->setFocus();
}

void TFormTransaction::OnQuickExpenseCategory()
{
    vemar::TTransaction& t = session_.Transaction();
    // The category frame's current selection goes into the record before the list entry is
    // applied. The frame is reloaded from the record below, which would otherwise drop the user's
    // latest choice.
    FCategorySelector->ReadSelection(t.tagged, t.tags);
    const int kind = session_.ApplyListEntry(TransactionBasicSettingsFrame1->FChosenHistoryId);
    // A negative result leaves the kind as it is.
    if (kind >= 0) {
        SetKind(kind);
        ShowKindButtons();
    }
    FCategorySelector->LoadSelection(t.tagged, t.tags);
    UpdateOk();
}

// Merges another transaction into the entry in three steps: collect the frames, let the session
// change the records, load the frames again. The net amount, accounts and two custom texts are
// passed separately, as the form held them before the collecting.
void TFormTransaction::ApplyTemplate(const vemar::TTransaction& source, bool full)
{
    // Everything the form shows goes into the records first, so that a schedule, a currency or
    // files chosen since the editor opened stay through the fill.
    const TEditorSession::TFormAmounts form{TransactionBasicSettingsFrame1->GetNetAmount(),
                                            TransactionBasicSettingsFrame1->GetFromAccountId(),
                                            TransactionBasicSettingsFrame1->GetToAccountId(), EdCustom1->text(),
                                            EdCustom2->text()};
    GatherForm();
    session_.ApplyTemplate(source, full, form);
    TransactionToForm();
}

// --- panels and menus -----------------------------------------------------------------------------

void TFormTransaction::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A scheduled entry shows the side column whatever was stored; for other entries the stored
    // choice decides, and the column is hidden when there is none.
    rightPanelShown_ = session_.ScheduledMode() || ReadSettingInt(kSection, QStringLiteral("RightPanelVisible"), 0) == 1;
    UpdateRightPanel();
    // A scheduled entry opens on its schedule, any other on its classification.
    (session_.ScheduledMode() ? SchedulePanel : CategoryPanel)->Open();
    // An empty description gets the focus first; with one already filled in, the amount is the
    // next thing to type.
    if (TransactionBasicSettingsFrame1->EdDescription->text().isEmpty())
        TransactionBasicSettingsFrame1->EdDescription->setFocus();
    else
        TransactionBasicSettingsFrame1->EdAmount->setFocus();
    FitSidePanel();
}

void TFormTransaction::UpdateRightPanel()
{
    AdvancedSettingsPanel->setVisible(rightPanelShown_);
    // Keeps the tool bar button in step when the state came from showEvent. setChecked does not
    // emit triggered, so the button's handler does not run again.
    BtExSettings->setChecked(rightPanelShown_);
    FitSidePanel();
}

// Keeps one panel open at a time. The opening panel gets its present height first and the others
// close, so that the fit at the end measures the column as it will stand.
void TFormTransaction::PanelExpanding(TSidePanel* panel)
{
    if (panel == CategoryPanel) CategoryPanel->SetBodyHeight(FCategorySelector->GetPreferredHeight());
    if (panel == FilesPanel) FilesPanel->SetBodyHeight(FFileSelector->GetPreferredHeight());
    if (panel == SchedulePanel) {
        SchedulePanel->SetBodyHeight(FScheduleFrame->GetPreferredHeight());
        FScheduleFrame->AdjustCheckListHeight();
    }
    for (TSidePanel* p : panels_)
        if (p != panel) p->SetExpanded(false);
    // Open, the panel shows whole: the window grows for it where it lacks the room.
    FitSidePanel();
}

void TFormTransaction::BtFillFormMenu()
{
    // The menu is built anew each time it opens, because its entries depend on the accounts now
    // chosen in the form.
    AutoFillMenu->clear();
    const THistoryMenu& menu = session_.BuildHistoryMenu(TransactionBasicSettingsFrame1->GetFromAccountId(),
                                                         TransactionBasicSettingsFrame1->GetToAccountId());
    auto addItem = [this](QMenu* owner, const TEditorMenuItem& item) {
        QAction* a = owner->addAction(TIconList::Shared().Icon(static_cast<uint32_t>(item.image)),
                                      platform::MenuCaption(*owner, item.caption));
        a->setObjectName(QStringLiteral("QExpence_%1").arg(item.id));
        // The tag is copied for the handler, since item refers into a list of the session that may
        // have been rebuilt by the time the user clicks.
        const int tag = item.tag;
        connect(a, &QAction::triggered, this, [this, tag] {
            vemar::TTransaction source;
            // When the session finds no transaction behind the tag, the form stays as it is.
            if (session_.HistorySource(tag, source)) ApplyTemplate(source, true);
        });
    };
    if (!menu.templates.empty()) {
        QMenu* templates = AutoFillMenu->addMenu(Tr(1224, "Templates"));
        templates->menuAction()->setObjectName(QStringLiteral("Scheduler"));
        for (const TEditorMenuItem& item : menu.templates) addItem(templates, item);
        AutoFillMenu->addSeparator();
    }
    for (const TEditorMenuItem& item : menu.recent) addItem(AutoFillMenu, item);
    // A disabled entry stands in for an empty history, so the menu still opens and tells that
    // there is nothing to pick. It appears under the templates too when only those exist.
    if (menu.recent.empty()) {
        QAction* none = AutoFillMenu->addAction(noneCaption_);
        none->setObjectName(QStringLiteral("QExpence_none"));
        none->setEnabled(false);
    }
}

void TFormTransaction::BuildLoanMenu()
{
    // Unlike the history menu this one is filled once and then kept, so its entries stay the same
    // for the life of the form.
    if (!LoansMenu->isEmpty()) return;
    const std::vector<TEditorMenuItem>& items = session_.LoanMenu();
    for (size_t i = 0; i < items.size(); ++i) {
        const TEditorMenuItem& item = items[i];
        // A loan's name shows as typed; the first item's caption (no loan) is ours.
        const QString caption = item.id != 0 ? platform::MenuCaption(*LoansMenu, item.caption) : item.caption;
        QAction* a = LoansMenu->addAction(TIconList::Shared().Icon(static_cast<uint32_t>(item.image)), caption);
        a->setObjectName(item.id == 0 ? QStringLiteral("Loan_none") : QStringLiteral("Loan_%1").arg(item.id));
        const int tag = item.tag;
        connect(a, &QAction::triggered, this, [this, tag] {
            // The loan is linked in the session first, because SetLoan reads it back from the
            // record to set the button, the caption and the currency.
            session_.LinkLoan(session_.LoanMenuId(tag));
            SetLoan();
            UpdateOk();
        });
        // The separator sets the first entry, which stands for no loan, apart from the loans.
        if (i == 0) LoansMenu->addSeparator();
    }
}

void TFormTransaction::BtSetCustomFieldsClick()
{
    {
        // The inner block destroys the dialog before the captions are read again. They are read
        // whatever way it was closed, so its result is not needed.
        TCustomFieldsForm dialog(this, db_);
        dialog.Execute();
    }
    ShowCustomCaptions();
}

} // namespace ui
