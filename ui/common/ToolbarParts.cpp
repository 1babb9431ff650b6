/*
 * Builds, captions and resizes the toolbar pieces that the sections share. Each button starts in
 * ToolbarButton, which also gives it the menu keys, and the menu builders go through AddRadioItems
 * and CheckItem, so their items are checkable and exclusive. Buttons and items are created without
 * captions; the Localize functions set them on the pointers the builders filled in, so they must
 * run after the builders. Nothing is remembered here between calls: FitCaptions keeps its state in
 * variables of the caller.
 */
#include "ui/common/ToolbarParts.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "ui/common/DateFrame.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"

namespace ui {

namespace {

// Alt+Down or F4 opens the menu of a button, as they open a drop-down list: a menu that hangs at the
// button's arrow is otherwise out of the keyboard's reach (Space only presses the button itself).
class TToolbarMenuKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        auto* button = qobject_cast<QToolButton*>(watched);
        // The modifiers are compared whole, so Alt+F4 is not taken for F4 and remains the window's
        // close key.
        const bool menuKey = (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) ||
                             (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier);
        // The menu is looked up at each key press, so it may be set long after the button was
        // made; a button without one keeps both keys for itself.
        if (button == nullptr || button->menu() == nullptr || !menuKey)
            return false;
        // showMenu returns only once the menu has closed; true then keeps the key press from
        // reaching the button.
        button->showMenu();
        return true;
    }
};

} // namespace

QToolButton* ToolbarButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setIconSize(QSize(20, 20));
    // The filter is a child of the button it watches and is deleted with it.
    b->installEventFilter(new TToolbarMenuKeys(b));
    return b;
}

// popup returns at once, so the choice arrives through the actions and not as a result here.
void PopUnder(QMenu* menu, const QWidget* anchor) { menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height()))); }

QAction* CheckItem(QMenu* menu, const char* name)
{
    QAction* a = menu->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    return a;
}

QIcon GroupIcon(int mode)
{
    static const char* const kGlyphs[] = {"\U0001F4C4", "\U0001F5C2", "\U0001F46A", "\U0001F3EA", "\U0001F4D0",
                                          "\u2702\uFE0F"};
    // The mode is the place in the table; one out of range takes the nearest end, so 7 gets the
    // picture of mode 5 and -1 that of mode 0.
    return EmojiIcon(QString::fromUtf8(kGlyphs[std::clamp(mode, 0, 5)]));
}

QIcon TransactionStatusIcon(int mode)
{
    static const TFrameIcon icons[] = {TFrameIcon::Uncleared, TFrameIcon::Cleared, TFrameIcon::Reconciled};
    // The table starts at mode 1, hence the shift: mode 2 takes icons[1], Cleared. Modes above 3
    // show the last status, negative ones the first.
    return mode == 0 ? QIcon::fromTheme(QStringLiteral("view-filter")) : FrameIcon(icons[std::clamp(mode, 1, 3) - 1]);
}

QIcon EventStatusIcon(int mode)
{
    static const TFrameIcon icons[] = {TFrameIcon::Failed, TFrameIcon::InProgress, TFrameIcon::Completed};
    // Shifted by one as for transactions: mode 3 takes icons[2], Completed.
    return mode == 0 ? QIcon::fromTheme(QStringLiteral("view-filter")) : FrameIcon(icons[std::clamp(mode, 1, 3) - 1]);
}

QVBoxLayout* SectionLayout(QWidget* section, QWidget* toolbar)
{
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(toolbar);
    return layout;
}

QToolBar* AddViewButtons(QBoxLayout* layout, QWidget* owner, QToolButton*& view, QToolButton*& group)
{
    auto* bar = new QToolBar(owner);
    bar->setObjectName(QStringLiteral("ViewToolBar"));
    view = ToolbarButton(owner, "BtView");
    group = ToolbarButton(owner, "BtGroup");
    // The bar becomes the parent of the buttons here; owner was it only until now.
    bar->addWidget(view);
    bar->addWidget(group);
    layout->addWidget(bar);
    return bar;
}

QToolBar* AddFilterButtons(QBoxLayout* layout, QWidget* owner, QWidget* barParent, const char* filtersName,
                           QToolButton*& filters, QToolButton*& actions)
{
    auto* bar = new QToolBar(barParent);
    bar->setObjectName(QStringLiteral("ActionsToolBar"));
    filters = ToolbarButton(owner, filtersName);
    filters->setCheckable(true);
    actions = ActionsButton(owner);
    bar->addWidget(filters);
    bar->addSeparator();
    bar->addWidget(actions);
    layout->addWidget(bar);
    return bar;
}

TDateFrame* AddPeriodSelector(QBoxLayout* layout, QWidget* owner)
{
    layout->addSpacing(24);
    auto* period = new TDateFrame(owner);
    period->setObjectName(QStringLiteral("DateFrame1"));
    layout->addWidget(period);
    layout->addSpacing(24);
    return period;
}

QToolButton* ActionsButton(QWidget* owner)
{
    QToolButton* b = ToolbarButton(owner, "BtActions");
    b->setCheckable(true);
    b->setChecked(true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The second picture serves icon themes that lack the first.
    b->setIcon(QIcon::fromTheme(QStringLiteral("view-right-new"), QIcon::fromTheme(QStringLiteral("configure"))));
    return b;
}

void FitCaptions(QToolBar* bar, QWidget* panel, std::initializer_list<QToolButton*> buttons, bool& shown, int& width)
{
    // The width is measured only while the captions show, because the bar's size hint shrinks
    // without them. With a width of 300 the captions go at a panel of 299 and return at 311, not
    // at 310; the gap keeps them from flickering while the panel is dragged around the limit.
    if (shown) {
        width = bar->sizeHint().width();
        if (panel->width() < width)
            shown = false;
    } else if (width < panel->width() - 10) {
        shown = true;
    }
    // Applied on every call, so the first one already brings the buttons in line with shown.
    for (QToolButton* b : buttons)
        b->setToolButtonStyle(shown ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

QActionGroup* AddRadioItems(QMenu* menu, TMenuItems items)
{
    // An action group is exclusive by default, which makes the items radio choices; the menu owns
    // the group.
    auto* group = new QActionGroup(menu);
    for (auto [a, name] : items) {
        *a = CheckItem(menu, name);
        group->addAction(*a);
    }
    return group;
}

int CheckedIndex(std::initializer_list<const QAction*> items, int fallback)
{
    // The result is a mode only if the caller lists the items in the order of their modes: the
    // third one checked gives 2.
    int i = 0;
    for (const QAction* a : items) {
        if (a->isChecked())
            return i;
        ++i;
    }
    return fallback;
}

QActionGroup* AddGroupItems(QMenu* menu, TMenuItems items)
{
    QActionGroup* group = AddRadioItems(menu, items);
    int mode = 0;
    // actions() keeps the order of adding, so an item's place is its mode; leaving one out in the
    // middle would shift the pictures of those after it.
    for (QAction* a : group->actions()) a->setIcon(GroupIcon(mode++));
    return group;
}

QActionGroup* AddStatusItems(QMenu* menu, TMenuItems items)
{
    QActionGroup* group = AddRadioItems(menu, items);
    // The second pair's pointer is filled in by AddRadioItems, so the separator can be inserted
    // before that action only now. A single item gets none.
    if (items.size() > 1) menu->insertSeparator(*(items.begin() + 1)->first);
    return group;
}

void LocalizeViewButtons(QToolButton* view, QToolButton* group)
{
    view->setText(Tr(12010, "View"));
    // The tooltip repeats the caption for the times when only the picture shows.
    view->setToolTip(view->text());
    group->setText(Tr(23033, "Group by"));
    group->setToolTip(group->text());
}

void LocalizeGroupItems(QAction* flat, QAction* categories, QAction* family, QAction* payee, QAction* projects)
{
    flat->setText(Tr(2030, "<none>"));
    categories->setText(Tr(1007, "Categories"));
    family->setText(Tr(7005, "Family members"));
    payee->setText(Tr(33004, "Payee"));
    projects->setText(Tr(57, "Projects"));
}

void LocalizeTransactionStatusItems(QAction* none, QAction* uncleared, QAction* cleared, QAction* reconciled)
{
    // The same string as the Group by menu's first choice, so both read alike.
    none->setText(Tr(2030, "<none>"));
    uncleared->setText(Tr(2066, "Uncleared"));
    cleared->setText(Tr(2050, "Cleared"));
    reconciled->setText(Tr(2067, "Reconciled"));
}

void LocalizeEventStatusItems(QAction* none, QAction* failed, QAction* inProgress, QAction* completed)
{
    none->setText(Tr(2030, "<none>"));
    // The arguments follow modes 1 to 3 of EventStatusIcon; the string numbers run in another
    // order.
    failed->setText(Tr(34006, "Failed"));
    inProgress->setText(Tr(34007, "In progress"));
    completed->setText(Tr(34005, "Completed"));
}

} // namespace ui
