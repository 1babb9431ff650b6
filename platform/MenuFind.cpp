#include "platform/MenuFind.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <vector>

#include "platform/CaptionText.h"

namespace platform {

namespace {

constexpr const char* kFinderName = "MenuFinder";

// The items of a tree of menus in order, each with the menus that lead to it from the root.
struct TFoundItem {
    QAction* item = nullptr;
    std::vector<QMenu*> path; // the root first, the item's own menu last
};

class TMenuFinder : public QObject {
public:
    explicit TMenuFinder(QMenu& root) : QObject(&root), root_(&root)
    {
        setObjectName(QLatin1String(kFinderName));
        root.installEventFilter(this);
        connect(&root, &QMenu::aboutToShow, this, [this] {
            typed_.clear();
            WatchSubmenus();
        });
    }

    // Submenus are made and dropped as the menu is rebuilt: those it holds now find too (again
    // changes nothing for those watched already).
    void WatchSubmenus()
    {
        if (root_)
            for (QMenu* sub : root_->findChildren<QMenu*>()) sub->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !qobject_cast<QMenu*>(watched))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (!since_.isValid() || since_.elapsed() > QApplication::keyboardInputInterval())
            typed_.clear();
        if (key->key() == Qt::Key_Backspace) {
            if (typed_.isEmpty())
                return false;
            typed_.chop(1);
            since_.start();
            if (!typed_.isEmpty())
                Find(typed_);
            return true;
        }
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        // Space chooses the highlighted item until a name is being typed.
        if (text.at(0).isSpace() && typed_.isEmpty())
            return false;
        since_.start();
        if (Find(typed_ + text))
            typed_ += text;
        return true;
    }

private:
    static QString Shown(const QAction& action)
    {
        return PaintedCaption(action.text());
    }

    static void Collect(QMenu& menu, std::vector<QMenu*>& path, std::vector<TFoundItem>& items, int depth)
    {
        path.push_back(&menu);
        for (QAction* action : menu.actions()) {
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                continue;
            if (QMenu* sub = action->menu()) {
                // A menu can be its own ancestor only in a damaged tree; deep enough stops anyway.
                if (depth < 64)
                    Collect(*sub, path, items, depth + 1);
                continue;
            }
            items.push_back({action, path});
        }
        path.pop_back();
    }

    // Highlights the first item that begins with text, else the first that holds it.
    bool Find(const QString& text)
    {
        if (!root_ || !root_->isVisible())
            return false;
        std::vector<TFoundItem> items;
        std::vector<QMenu*> path;
        Collect(*root_, path, items, 0);
        const TFoundItem* found = nullptr;
        for (const TFoundItem& candidate : items) {
            if (Shown(*candidate.item).startsWith(text, Qt::CaseInsensitive)) {
                found = &candidate;
                break;
            }
        }
        for (size_t i = 0; found == nullptr && i < items.size(); ++i)
            if (Shown(*items[i].item).contains(text, Qt::CaseInsensitive))
                found = &items[i];
        if (found == nullptr)
            return false;
        // Down the way: each menu highlights the submenu that leads on, which opens it (and closes
        // the one open before), then the item itself.
        for (size_t i = 0; i + 1 < found->path.size(); ++i)
            found->path[i]->setActiveAction(found->path[i + 1]->menuAction());
        found->path.back()->setActiveAction(found->item);
        return true;
    }

    QPointer<QMenu> root_;
    QString typed_;
    QElapsedTimer since_;
};

} // namespace

void FindByTyping(QMenu& menu)
{
    auto* finder = static_cast<TMenuFinder*>(menu.findChild<QObject*>(QLatin1String(kFinderName), Qt::FindDirectChildrenOnly));
    if (finder == nullptr)
        finder = new TMenuFinder(menu);
    finder->WatchSubmenus();
}

} // namespace platform
