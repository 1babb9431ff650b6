#pragma once
// The numbered pictures of accounts, account groups, categories and users: the shared icon list
// (TIconList) filled at start from colour emoji, one glyph per index from 1 to 692 (index 0 is
// empty), grouped as the icon picker groups them (accounting from 601, office, multimedia, industry,
// transportation, medicine, activities, environment, people, food, objects, symbols, tags). Each
// picture is drawn when first shown, at the size asked for. The user's own icon files take the
// indexes from 1001 on. User interface thread only.
#include <QIcon>
#include <QString>
#include <vector>

namespace ui {

// One group of the icon picker: its caption (text id and English default), the picture drawn beside
// its name, and its pictures in the order shown. Some indexes belong to two groups.
struct TEntryIconGroup {
    int textId;
    const char* english;
    int representative;
    std::vector<int> indexes;
};

// Fills TIconList::Shared() with the pictures of indexes 0 to 692.
void FillEntryIcons();
// The glyph of an index; empty for 0 and indexes without one.
QString EntryGlyph(int index);
// The thirteen groups of the icon picker, in the order it lists them.
std::vector<TEntryIconGroup> EntryIconGroups();
// A picture of one colour emoji glyph, drawn when first shown at the size asked for.
QIcon EmojiIcon(const QString& glyph);
// Pads the shared list to 1001 pictures and appends the ".ico" files of the folder, sorted by name
// (letter case counting), from index 1001 on. The first file that cannot be read ends the loading
// (the icons before it stay); returns its name and the reason, empty when every file was read.
QString LoadUserIcons(const QString& folder);

} // namespace ui
