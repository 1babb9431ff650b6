/*
 * Turns the entries under a root into nested menus by walking the database recursively, reading
 * each child's own children to choose between a plain item and a submenu. BuildKindMenu empties
 * menu and id map together and restarts the tags, then AddKindMenuItems runs the walk and adds the
 * search by typing once, on the outermost menu. The id map, the tag counter and the set of entries
 * on the way down are shared by all levels of a walk, which keeps tags unique across submenus.
 */
#include "ui/common/KindMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <set>
#include <vector>

#include "model/Category.h"
#include "platform/MenuCaption.h"
#include "platform/MenuFind.h"
#include "store/entries/VemarDB.h"
#include "ui/common/FormGround.h"

namespace ui {

namespace {

// Deeper than any list a person keeps; a cycle of a damaged file stops here at the latest.
constexpr int kMaxDepth = 64;

// The counter rises before it is used, so the first tag is 1 and counter ends as the last tag
// given. The lambda holds its own copy of click, and an empty click is skipped because calling an
// empty std::function throws.
QAction* AddItem(QMenu& owner, const QString& name, const QString& caption, int32_t icon, const TKindMenuClick& click,
                 uint64_t id, TKindMenuIds& ids, int& counter)
{
    QAction* item = owner.addAction(TIconList::Shared().Icon(static_cast<uint32_t>(icon)), caption);
    item->setObjectName(name);
    item->setData(++counter);
    ids[counter] = id;
    QObject::connect(item, &QAction::triggered, item, [click, item] {
        if (click)
            click(item);
    });
    return item;
}

// Example: a root that is no category, with a childless child 12 and a child 15 that holds 20,
// gives tag 1 to the root, 2 to 12, 3 to the submenu of 15, 4 to the item for 15 inside it and 5
// to 20. Tags 3 and 4 both lead to 15.
void AddLevel(vemar::TVemarDB& db, uint64_t parent, QMenu& owner, const TKindMenuClick& click, const QString& caption,
              TKindMenuIds& ids, int& counter, std::set<uint64_t>& path)
{
    std::vector<vemar::TCategory> children;
    db.GetChildCategories(parent, children, true);
    const vemar::TBaseEntry* stored = db.FindEntry(parent, vemar::tblObjects);
    const bool isCategory = stored && stored->GetType() == vemar::etCategory;
    const int32_t parentIcon = isCategory ? static_cast<const vemar::TCategory*>(stored)->icon : 0;
    const QString id = QString::number(parent);
    // A stored category without children adds nothing here, while any other root still gets its
    // caption item.
    if (!isCategory || !children.empty())
        AddItem(owner, QStringLiteral("CatMenu_Root") + id, caption, parentIcon, click, parent, ids, counter);
    if (children.empty())
        return;
    owner.addSeparator()->setObjectName(QStringLiteral("CatMenu_Separator") + id);
    // path holds the ancestors of the current level only, and parent leaves it again at the end.
    // An entry is therefore refused a submenu below itself, but not in a neighbouring branch.
    path.insert(parent);
    for (const vemar::TCategory& child : children) {
        const QString name = platform::MenuCaption(owner, QString::fromStdU16String(child.name));
        const uint64_t childId = child.GetId();
        // A child already on the way down (a cycle) or too deep is a plain item.
        const bool descend = path.size() < kMaxDepth && !path.count(childId);
        std::vector<vemar::TCategory> grandChildren;
        if (descend)
            db.GetChildCategories(childId, grandChildren, false);
        if (!descend || grandChildren.empty()) {
            AddItem(owner, QStringLiteral("CatMenu_Item") + QString::number(childId), name, child.icon, click, childId,
                    ids, counter);
            continue;
        }
        QMenu* sub = owner.addMenu(TIconList::Shared().Icon(static_cast<uint32_t>(child.icon)), name);
        sub->setObjectName(QStringLiteral("CatMenu_Item") + QString::number(childId));
        sub->menuAction()->setObjectName(sub->objectName());
        // The submenu's own action gets a tag but no click handler; the category is chosen through
        // the first item inside.
        sub->menuAction()->setData(++counter);
        ids[counter] = childId;
        AddLevel(db, childId, *sub, click, name, ids, counter, path);
    }
    path.erase(parent);
}

} // namespace

void AddKindMenuItems(vemar::TVemarDB& db, uint64_t parent, QMenu& owner, const TKindMenuClick& click,
                      const QString& caption, TKindMenuIds& ids, int& counter)
{
    std::set<uint64_t> path;
    AddLevel(db, parent, owner, click, caption, ids, counter, path);
    platform::FindByTyping(owner);
}

void BuildKindMenu(bool force, vemar::TVemarDB& db, uint64_t root, QMenu& menu, const TKindMenuClick& click,
                   const QString& rootCaption, TKindMenuIds& ids)
{
    // A filled id map is the sign that the menu is built. A stored root without children leaves
    // the map empty, so the next call walks again even without force.
    if (!force && !ids.empty())
        return;
    ids.clear();
    menu.clear();
    int counter = 0;
    AddKindMenuItems(db, root, menu, click, rootCaption, ids, counter);
}

void SetButtonImages(QAbstractButton& button, const TIconList& icons, uint32_t index)
{
    button.setIcon(icons.Icon(index));
}

} // namespace ui
