#pragma once
// TFrameCategories: the tree of one list of category-like entries (categories, family members,
// payees, projects, tags, the category lists of loans, budgets and events), here in its picker mode:
// the entries of a list root in the user's order, one to focus or several to check, OK (enabled while
// an entry is focused) and Cancel, which end the dialog that hosts the frame. A double click on an
// entry chooses it (message 1028 to the host), or opens it when it has closed children.
// The first column's width is kept in the settings section "CategoriesFrame". User interface thread
// only.
#include <QWidget>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {
class TRowNode;
class TRowTreeView;
} // namespace platform

class QPushButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFrameCategories : public QWidget {
    Q_OBJECT
public:
    explicit TFrameCategories(QWidget* parent = nullptr);
    ~TFrameCategories() override;

    // Once (nothing while attached): the host receives message 1028; the database is the
    // program's one when none is given.
    void Init(QObject* host, vemar::TDataBase* db = nullptr);
    // Fills the tree of the list root and focuses focusId. In picker mode OK shows and the other
    // button reads Cancel; else it reads Close.
    void ShowList(bool picker, uint64_t focusId, uint64_t root);
    // Picker mode with check boxes; the entries of ids are checked.
    void ShowListChecked(const std::vector<uint64_t>& ids, uint64_t root);
    // The focused entry, 0 when none.
    uint64_t GetFocusedId() const;
    // The checked entries in tree order.
    void GetCheckedIds(std::vector<uint64_t>& ids) const;
    // Stores the first column's width and detaches.
    void Deinit();
    bool Attached() const { return host_ != nullptr; }

    platform::TRowTreeView* CategoriesTree;
    QPushButton* BtOK;
    QPushButton* BtCancel;

private:
    void Fill(uint64_t root, bool checkBoxes, const std::vector<uint64_t>& checked);
    void AddEntries(platform::TRowNode& parent, uint64_t id, bool checkBoxes, const std::vector<uint64_t>& checked,
                    std::vector<uint64_t>& path);
    void CategoriesTreeDblClick(const QModelIndex& index);
    void UpdateButtons();

    QObject* host_ = nullptr;
    vemar::TDataBase* db_ = nullptr;
    bool picker_ = true;
    std::unordered_map<uint64_t, platform::TRowNode*> nodes_;
};

} // namespace ui
