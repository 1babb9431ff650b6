#pragma once
// One account row of an account picker (a combo box's list or edit field, a list box): alternating
// row colours, a grey band with the group's picture for accounts in a group, the account's picture,
// its name and, when asked, its balance in its currency at the right (none where the balance is
// not a number: an account whose balance the user may not know). TAccountItemDelegate paints
// the rows of a picker's list from the accounts it is given. User interface thread only.
#include <QComboBox>
#include <QRect>
#include <QStyledItemDelegate>
#include <vector>

#include "model/Account.h"

class QFontMetrics;
class QPainter;
class QPalette;

namespace vemar {
class TDataBase;
}

namespace ui {

class TIconList;

struct TAccountRowState {
    bool selected = false;
    bool editField = false; // the edit field of a closed combo box, not a row of a list
    bool showBalance = false;
};

// icons may be null (no pictures); db formats the balance (none: no balance).
void DrawAccountItem(QPainter& painter, const QPalette& palette, int index, QRect rect, const TAccountRowState& state,
                     const vemar::TAccount& account, const TIconList* icons, int iconSize, vemar::TDataBase* db);

// The width a row of DrawAccountItem needs to show the account's pictures, name and (with db and
// showBalance) balance whole, in the font of the metrics.
int AccountItemWidth(const QFontMetrics& metrics, const vemar::TAccount& account, bool showBalance,
                     vemar::TDataBase* db);

// A combo box whose list, when it opens, is at least as wide as its widest row as the list's
// delegate sizes it (a plain combo box opens its list only as wide as itself). Closed, a name longer
// than the box shows ends in "..." rather than being cut at the arrow.
class TAccountComboBox : public QComboBox {
public:
    explicit TAccountComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    void showPopup() override;
    // The current name as the closed box paints it at its width.
    QString ShownText() const;
    // The width the list takes for its rows: the widest row, the frame and a scroll bar.
    int ListWidthForRows() const;
    // The width the closed box takes to show the longest text of its items whole, up to
    // kLongestWholeName average letters.
    int FieldWidthForItems() const;
    static constexpr int kLongestWholeName = 48;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TAccountItemDelegate : public QStyledItemDelegate {
public:
    // accounts: the rows, in the model's row order (the caller keeps them alive).
    TAccountItemDelegate(const std::vector<vemar::TAccount>& accounts, bool showBalance, vemar::TDataBase* db,
                         QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const std::vector<vemar::TAccount>& accounts_;
    bool showBalance_;
    vemar::TDataBase* db_;
};

} // namespace ui
