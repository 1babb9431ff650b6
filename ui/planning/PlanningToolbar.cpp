/*
 * Small factories for the planning toolbars: a flat button, a checkable menu item and the icon for
 * a grouping number; captions are left empty for the caller to set.
 */
#include "ui/planning/PlanningToolbar.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

#include "ui/common/EntryIcons.h"

namespace ui {

QToolButton* ToolbarButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setIconSize(QSize(20, 20));
    return b;
}

QAction* CheckItem(QMenu* menu, const char* name)
{
    QAction* a = menu->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    return a;
}

QIcon PlanningGroupIcon(int mode)
{
    static const char* const kGlyphs[] = {"\U0001F4C4", "\U0001F5C2", "\U0001F46A", "\U0001F3EA", "\U0001F4D0"};
    // Numbers out of range take the nearest end: -1 gives the first glyph, 9 the fifth.
    return EmojiIcon(QString::fromUtf8(kGlyphs[std::clamp(mode, 0, 4)]));
}

} // namespace ui
