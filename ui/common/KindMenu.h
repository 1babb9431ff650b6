#pragma once
// Menus of one list kind (categories, tags, family members, payees, projects): the entries under a
// root as a tree of submenus, each item remembering which entry it stands for by its tag (the
// action's data) in an id map the caller owns. A category with children becomes a submenu whose
// first item is the category itself, then a separator and its children; a root that is no stored
// entry gives the caller's caption as the first item. Tags count from 1 in the order the items are
// made. The entries' names show as typed (platform/CaptionText.h); the caller's caption is given as
// it is. An open menu finds an entry by its name typed (platform/MenuFind.h). Every walk is bounded, so a damaged file whose categories form a cycle cannot run it away.
// User interface thread only.
#include <QString>
#include <cstdint>
#include <functional>
#include <map>

class QAbstractButton;
class QAction;
class QMenu;

namespace vemar {
class TVemarDB;
}

namespace ui {

class TIconList;

using TKindMenuClick = std::function<void(QAction* item)>;
// Menu-item tag -> entry id.
using TKindMenuIds = std::map<int, uint64_t>;

// Unless force, nothing happens when ids is not empty. Otherwise ids and menu are emptied and the
// menu is filled from root.
void BuildKindMenu(bool force, vemar::TVemarDB& db, uint64_t root, QMenu& menu, const TKindMenuClick& click,
                   const QString& rootCaption, TKindMenuIds& ids);
// Appends the items of one level (and their submenus) to owner; counter is the last tag given.
void AddKindMenuItems(vemar::TVemarDB& db, uint64_t parent, QMenu& owner, const TKindMenuClick& click,
                      const QString& caption, TKindMenuIds& ids, int& counter);

// The one picture of a button in every state.
void SetButtonImages(QAbstractButton& button, const TIconList& icons, uint32_t index);

} // namespace ui
