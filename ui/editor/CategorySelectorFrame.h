#pragma once
// TFrameCategorySelector: the category, family member, payee and project of an entry and its tags.
// Each of the four choices is a button showing the chosen entry's picture and name: a click opens
// the entry picker, its arrow a menu of the whole list as a tree. Tags are a list with an add button
// (a menu of all tags whose first item opens a picker of several) and a delete button.
//
// Every change posts message 1034 to the host, which then reads the choice and GetPreferredHeight.
// Menus are built at first use and kept until a picker of their kind ran or the category root
// changed. User interface thread only.
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "model/Category.h"
#include "model/TaggedEntry.h"
#include "ui/common/KindMenu.h"

class QLabel;
class QListWidget;
class QMenu;

namespace vemar {
class TDataBase;
}

namespace ui {

// A choice's button. A name wider than the button ends in "..." beside its picture, and the button
// asks for no more than its picture, its arrow and a few letters: a long name never pushes the
// panel it stands in (and the arrow and the buttons beside it) past the window. text() stays the
// whole caption; an entry's name is set through platform::AsTypedCaption, so that it shows as typed.
class TChoiceButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    QSize minimumSizeHint() const override;
    // The caption as it is painted at the button's width (with Qt's marks: "&&" paints one "&"),
    // cut on what it paints (platform::FittedCaption).
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TFrameCategorySelector : public QWidget {
    Q_OBJECT
public:
    explicit TFrameCategorySelector(QWidget* parent = nullptr);

    void Init(QObject* host, uint64_t root, vemar::TDataBase* db);
    // The list the category choice offers (2 income, 3 expense, 4 both); a change forgets the menu.
    void SetRoot(uint64_t root);
    uint64_t Root() const { return root_; }
    void LoadSelection(const vemar::TTaggedPart& ids, const std::vector<uint64_t>& tagIds);
    void ReadSelection(vemar::TTaggedPart& ids, std::vector<uint64_t>& tagIds) const;
    // Refreshes the buttons and the tag list and posts 1034.
    void UpdateView();
    int GetPreferredHeight() const;
    uint64_t CategoryId() const { return ids_.categoryId; }

    TChoiceButton* BtCategory;
    TChoiceButton* BtFamily;
    TChoiceButton* BtPayee;
    TChoiceButton* BtProject;
    QLabel* LbTags;
    QToolButton* BtAddTag;
    QToolButton* BtDelTag;
    QListWidget* TagsList;
    QMenu* CategoryMenu;
    QMenu* FamilyMenu;
    QMenu* PayeeMenu;
    QMenu* ProjectMenu;
    QMenu* TagsMenu;

private:
    enum Choice { kCategory, kFamily, kPayee, kProject, kChoiceCount };
    uint64_t& Id(Choice c);
    uint64_t MenuRoot(Choice c) const;
    void BuildMenu(Choice c, bool force);
    void Pick(Choice c);
    void MenuItemClick(Choice c, QAction* item);
    void TagMenuItemClick(QAction* item);
    void BtDelTagClick();
    bool FindCategory(uint64_t id, vemar::TCategory& out) const;

    QObject* host_ = nullptr;
    vemar::TDataBase* db_ = nullptr;
    uint64_t root_ = 4;
    vemar::TTaggedPart ids_;
    std::vector<vemar::TCategory> tags_;
    TKindMenuIds menuIds_[kChoiceCount];
    TKindMenuIds tagMenuIds_;
    QToolButton* buttons_[kChoiceCount];
    QMenu* menus_[kChoiceCount];
    QString placeholders_[kChoiceCount];
    QString noneCaption_, selectTagsCaption_;
};

} // namespace ui
