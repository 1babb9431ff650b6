/*
 * Builds the common body of the planning editors and keeps its sizes. LayOutEditor stacks the kind
 * bar, a splitter and the bottom row; the restore and store functions carry the window, the side
 * panels' width and their visibility through the settings under one section name.
 * FitEditorToFields then raises the minimum widths of the left panel and the window to what their
 * layouts need, so it has its full effect only once LayOutEditor has given the editor a layout.
 */
#include "ui/planning/PlanEditorParts.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/common/FormGround.h"
#include "ui/editor/TransactionForm.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace ui {

void FitListField(QComboBox& box)
{
    // The policy comes first so that the hint covers the longest item. The hint is read once, from
    // the items and font the box has now, so call this after filling the list and again when
    // either changes.
    box.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box.setMinimumWidth(box.sizeHint().width());
}

QToolBar* EditorKindBar(QWidget* editor, std::initializer_list<TPart<QAction>> kinds, QAction*& settings)
{
    auto* bar = new QToolBar(editor);
    bar->setObjectName(QStringLiteral("TransactionType"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(24, 24));
    auto* group = new QActionGroup(editor);
    for (const TPart<QAction>& kind : kinds) {
        QAction* a = bar->addAction(QIcon::fromTheme(QString::fromLatin1(kind.icon)), QString());
        a->setObjectName(QString::fromLatin1(kind.name));
        a->setCheckable(true);
        group->addAction(a);
        *kind.control = a;
    }
    auto* spacer = new QWidget(bar);
    spacer->setObjectName(QStringLiteral("BtSeparator"));
    // The expanding spacer takes the free width and pushes the settings button to the far end of
    // the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    // Checkable but left out of the group, so checking it does not uncheck the chosen kind.
    settings = bar->addAction(QIcon::fromTheme(QStringLiteral("configure")), QString());
    settings->setObjectName(QStringLiteral("BtExSettings"));
    settings->setCheckable(true);
    TabToKindBar(*bar);
    return bar;
}

QLabel* EditorRowLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setContentsMargins(0, 0, 8, 0);
    return label;
}

QSplitter* LayOutEditor(QWidget* editor, QToolBar* kindBar, QWidget* left, const std::vector<TSidePanel*>& panels,
                        int splitterMinimum, QScrollArea*& sidePanels, QLabel*& okReason,
                        TFrameAccessRestrictions*& access)
{
    // The area has to exist before the splitter that takes it as its second side; the caller gets
    // it back through the reference.
    sidePanels = SidePanelArea(panels, splitterMinimum);
    QSplitter* splitter = EditorSplitter(editor, left, sidePanels, splitterMinimum);
    QHBoxLayout* bottom = EditorBottomRow(editor, okReason, access);
    auto* layout = new QVBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(kindBar);
    // Only the splitter has a stretch, so extra height goes to it and not to the kind bar or the
    // bottom row.
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    return splitter;
}

void RestoreEditorWindow(QWidget& editor, QSplitter& splitter, const QString& section, int defaultWidth,
                         int defaultHeight, int splitterMinimum)
{
    // The window comes first, because the limit for the side panels is worked out from its
    // restored width.
    RestoreWindowSettings(editor, section, defaultWidth, defaultHeight);
    const int width = editor.width();
    // In a window 1000 wide with a splitterMinimum of 320, a stored 900 is cut to 680 and the
    // default 300 is raised to 320. The inner maximum keeps the upper bound from falling below the
    // lower one: at a width of 500 it would be 180, so both bounds become 320.
    const int panel = Clamp(ReadSettingInt(section, QStringLiteral("RightPanelWidth"), 300), splitterMinimum,
                            std::max(splitterMinimum, width - splitterMinimum));
    RestoreEditorSplitter(splitter, width - splitter.handleWidth() - panel, panel);
}

void StoreEditorWindow(const QWidget& editor, const QSplitter& splitter, const QString& section, bool sidePanelsShown)
{
    StoreWindowSettings(editor, section);
    WriteSettingInt(section, QStringLiteral("RightPanelWidth"), StoredSidePanelsWidth(splitter));
    WriteSettingInt(section, QStringLiteral("RightPanelVisible"), sidePanelsShown ? 1 : 0);
}

bool SidePanelsWereShown(const QString& section)
{
    // The default of 0 means that an editor with nothing stored yet starts with its side panels
    // hidden.
    return ReadSettingInt(section, QStringLiteral("RightPanelVisible"), 0) == 1;
}

void ShowSidePanels(QWidget& sidePanels, QAction& button, bool shown)
{
    // Visibility is set before the fit, which measures the layout with the panels as they now are.
    // An area that does not sit directly in a splitter is shown or hidden without any fitting.
    sidePanels.setVisible(shown);
    button.setChecked(shown);
    if (auto* splitter = qobject_cast<QSplitter*>(sidePanels.parentWidget()))
        FitEditorToFields(*splitter);
}

void FitEditorToFields(QSplitter& splitter)
{
    // The left panel keeps what its fields need (a splitter would squeeze it to its own minimum and
    // cut them), and the window grows to hold it beside the side panels when they show.
    QWidget* left = splitter.widget(0);
    if (left == nullptr || left->layout() == nullptr)
        return;
    // Brings pending layout changes up to date, so that the minimum read next belongs to the
    // fields as they are now.
    left->layout()->activate();
    // The panel's present minimum takes part, so repeated calls can raise it but never lower it.
    const int fields = std::max(left->minimumWidth(), left->layout()->minimumSize().width());
    left->setMinimumWidth(fields);
    // Nor do they give way to the side panels where the window can grow instead; the side panels
    // show each shown panel whole, the open one without scrolling where the screen has the room.
    FitSidePanels(splitter, fields, 0, true);
    // The window is as wide as its layout needs, the splitter's least read anew (the fields alone
    // while the side panels are hidden).
    QWidget* editor = splitter.window();
    if (editor->layout() == nullptr)
        return;
    splitter.updateGeometry();
    // Drops the sizes the layout has cached; otherwise the minimum read below could still be the
    // one from before the panels changed.
    editor->layout()->invalidate();
    editor->layout()->activate();
    const int needed = editor->layout()->minimumSize().width();
    editor->setMinimumWidth(std::max(editor->minimumWidth(), needed));
    GrowEditor(*editor, QSize(needed - editor->width(), 0));
}

void CollapseOtherPanels(const std::vector<TSidePanel*>& panels, const TSidePanel* opening)
{
    // A null opening matches no panel in the list, so all of them collapse.
    for (TSidePanel* p : panels)
        if (p != opening) p->SetExpanded(false);
}

} // namespace ui
