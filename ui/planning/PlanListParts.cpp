#include "ui/planning/PlanListParts.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "ui/common/ActionsFrame.h"
#include "ui/common/ToolbarParts.h"
#include "ui/transactions/TransactionsFrame.h"

namespace ui {

namespace {


} // namespace

QWidget* AddButtonsPanel(QWidget* parent, std::initializer_list<TPart<QPushButton>> buttons, TFrameActions*& actions,
                         QVBoxLayout*& layout)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("ButtonsPanel"));
    layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const TPart<QPushButton>& part : buttons) {
        auto* b = new QPushButton(panel);
        b->setObjectName(QString::fromLatin1(part.name));
        b->setIcon(ThemeIcon(part.icon));
        layout->addWidget(b);
        *part.control = b;
    }
    layout->addSpacing(8);
    actions = new TFrameActions(panel);
    actions->setObjectName(QStringLiteral("FrameActions1"));
    layout->addWidget(actions);
    layout->addStretch(1);
    return panel;
}

QSplitter* AddTreeOverPanel(QVBoxLayout* column, TTransactionsTree*& tree, const char* treeName, int treeHeight,
                            QWidget*& bottomPanel, int bottomHeight)
{
    auto* splitter = new QSplitter(Qt::Vertical, column->parentWidget());
    splitter->setObjectName(QStringLiteral("TopSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(8);
    tree = new TTransactionsTree(splitter);
    tree->setObjectName(QString::fromLatin1(treeName));
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree->setMinimumHeight(treeHeight);
    bottomPanel = new QWidget(splitter);
    bottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    bottomPanel->setMinimumHeight(bottomHeight);
    splitter->addWidget(tree);
    splitter->addWidget(bottomPanel);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    column->addWidget(splitter, 1);
    return splitter;
}

QMenu* ListMenu(QWidget* parent, const char* name, std::initializer_list<TPart<QAction>> items)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
    for (const TPart<QAction>& part : items) {
        if (part.name == nullptr) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(ThemeIcon(part.icon), QString());
        a->setObjectName(QString::fromLatin1(part.name));
        *part.control = a;
    }
    return menu;
}

void ShowMenuOnRows(QAbstractItemView* tree, QMenu* menu, const std::function<void()>& before)
{
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(tree, &QWidget::customContextMenuRequested, menu, [tree, menu, before](const QPoint& pos) {
        if (!tree->indexAt(pos).isValid()) return;
        if (before) before();
        menu->popup(tree->viewport()->mapToGlobal(pos));
    });
}

} // namespace ui
