#include "ui/planning/PlanEditorParts.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QLabel>
#include <QToolBar>

namespace ui {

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
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    settings = bar->addAction(QIcon::fromTheme(QStringLiteral("configure")), QString());
    settings->setObjectName(QStringLiteral("BtExSettings"));
    settings->setCheckable(true);
    return bar;
}

QLabel* EditorRowLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setContentsMargins(0, 0, 8, 0);
    return label;
}

} // namespace ui
