#pragma once
// Finding an item of an open menu by typing its name, as in a list: the letters typed while the menu
// or one of its submenus is open (within the keyboard's input interval of each other) are looked
// for in the items' captions, as shown and without case, through the whole tree of submenus in
// order: the first item whose caption begins with them, else the first that holds them. The found
// item is highlighted, the submenus on its way opened and the others closed; Enter chooses it, as
// any highlighted item. Backspace takes back the last letter; a letter that finds nothing is
// dropped. Only items that are no submenu are found (a submenu of the list menus begins with its
// own entry). The menu's own keys (the arrows, Enter, Escape) work as before, and so does Space
// before anything was typed. User interface thread only.

class QMenu;

namespace platform {

// Lets menu and every submenu it holds (now, and when it opens) find by typing. Called again for
// the same menu, after it was filled anew, it takes in the new submenus.
void FindByTyping(QMenu& menu);

} // namespace platform
