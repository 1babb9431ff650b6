#pragma once
// The icon picker: the categories of pictures on the left, the pictures of the chosen one on the
// right; OK (or a double click) takes the chosen picture, "none" takes index 0, Cancel keeps the
// caller's index. The pictures come from a numbered list; an index the list does not hold draws
// nothing. Modal, made for one use; user interface thread only.
#include <QDialog>
#include <QStyledItemDelegate>
#include <cstdint>
#include <vector>

#include "ui/lists/IconCategories.h"

class QListWidget;
class QPushButton;

namespace ui {

class TIconList;

class TFormImagePicker : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kSection = "ImagePicker";

    explicit TFormImagePicker(QWidget* owner = nullptr);

    // Shows the pictures of the list at iconSize pixels. True after OK, "none" or a double click,
    // index then holding the choice; false on Cancel, index unchanged.
    bool Execute(const TIconList& icons, int iconSize, int32_t& index);
    // Execute without the modal loop: categories built, first one shown, window settings read.
    void Prepare(const TIconList& icons, int iconSize, int32_t index);
    void StoreGeometry();
    int32_t SelectedIndex() const { return selected_; }
    const std::vector<TIconCategory>& Categories() const { return categories_; }

    QListWidget* LBCategory;
    QListWidget* IconsList;
    QPushButton* BtNone;
    QPushButton* BtOk;
    QPushButton* BtCancel;

    void LBCategoryClick();
    void IconsListDblClick();
    void BtOkClick();
    void BtNoneClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The chosen picture of the shown category, -1 when none is chosen.
    int32_t ChosenIcon() const;

    const TIconList* icons_ = nullptr;
    int iconSize_ = 32;
    std::vector<TIconCategory> categories_;
    int32_t selected_ = 0;
};

// Draws a row of the category list: band, representative picture, name and the number of pictures.
class TIconCategoryDelegate : public QStyledItemDelegate {
public:
    TIconCategoryDelegate(const std::vector<TIconCategory>& categories, QObject* parent)
        : QStyledItemDelegate(parent), categories_(categories)
    {
    }
    void SetIcons(const TIconList* icons, int iconSize)
    {
        icons_ = icons;
        iconSize_ = iconSize;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const std::vector<TIconCategory>& categories_;
    const TIconList* icons_ = nullptr;
    int iconSize_ = 32;
};

} // namespace ui
