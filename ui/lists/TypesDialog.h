#pragma once
// The lists dialog: a toolbar chooses the list (transaction categories, events, budget, loans,
// family members, payees, projects, tags) and the category frame below shows it in editor mode with
// all its commands. Everything the frame changes is stored at once; the dialog keeps only its window
// settings. Modal, made for one use; user interface thread only.
#include <QDialog>
#include <cstdint>
#include <vector>

class QToolBar;
class QToolButton;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFrameCategories;

class TFormTypes : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kSection = "CategoriesForm";

    explicit TFormTypes(QWidget* owner = nullptr, vemar::TDataBase* db = nullptr);
    ~TFormTypes() override;

    // Runs the dialog on the list of that root.
    void Execute(uint64_t rootId);
    // Execute without the modal loop.
    void Prepare(uint64_t rootId);
    void StoreGeometry();
    // Shows the list and presses its button (none for a root without one).
    void ShowRoot(uint64_t rootId);

    QToolBar* ToolBar1;
    QToolButton* BtTransactions;
    QToolButton* BtEvents;
    QToolButton* BtBudget;
    QToolButton* BtLoans;
    QToolButton* BtFamily;
    QToolButton* BtPayee;
    QToolButton* BtProjects;
    QToolButton* BtTags;
    TFrameCategories* FrameCategories1;

    void BtTransactionsClick(QToolButton* sender);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    vemar::TDataBase* db_;
    std::vector<QToolButton*> buttons_;
};

} // namespace ui
