#pragma once
// TFormBatchTransactions: the modal editor of one split transaction - a header (account, date,
// status, texts, custom fields, files, access rights) on the right and its lines in the grid
// TransactionsGrid, edited in place by one set of controls that follows the current line. A caller
// creates it for one use and calls Execute once (new, copy or edit); true means a split was stored.
//
// The form is thin over TSplitDocument, which holds the split and decides; the grid shows the
// document through TSplitGridModel. Messages the form posts to itself: 1025 select a line (row from
// 1), 1034 the files list changed, 1042 Up or Down from an in-grid control. A description search
// belongs to the line it was started for: moving to another line cancels it, so a late answer
// never fills the wrong line. User interface thread only.
#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/ADate.h"
#include "ui/common/AmountField.h"
#include "ui/common/KindMenu.h"
#include "ui/splits/SplitDocument.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QTableView;
class QToolButton;
class QWidget;

namespace platform {
class TSuggestionMenu;
}

namespace vemar {
class TDataBase;
class TSearchHistoryThread;
class SuggestionAnswer;
} // namespace vemar

namespace ui {

class TFrameAccessRestrictions;
class TFrameFileSelector;
class TMyBitBtn;
class TMyEdit;
class TSidePanel;
class TSplitGridModel;

class TFormBatchTransactions : public QDialog {
    Q_OBJECT
public:
    explicit TFormBatchTransactions(QWidget* owner, vemar::TDataBase* db = nullptr);
    ~TFormBatchTransactions() override;

    // new: splitId 0 (accountId preselected); edit: splitId (partId: the line to select); copy:
    // isCopy and splitId. True when the split was stored.
    bool Execute(bool isCopy, vemar::ADate date, uint64_t partId, uint64_t splitId, uint64_t accountId);
    TSplitDocument& Document() { return doc_; }
    TSplitResult Result() const { return result_; }
    // The current line (from 0), -1 when the header or totals row is current.
    // The width the description column needs for the lines' descriptions, in the grid's font.
    int DescriptionColumnWidthNeeded() const;
    int CurrentLine() const;
    QString OkBlockReason() const;

    // Grid and in-grid controls.
    QTableView* TransactionsGrid;
    QWidget* nameWraperPanel;
    TMyEdit* EdTransactionName;
    TMyEdit* EdComment;
    TMyEdit* EdValueEdit;
    TMyEdit* EdQuantityEdit;
    TMyEdit* EdPriceEdit;
    TMyEdit* EdTaxEdit;
    TMyEdit* EdGridCustom1;
    TMyEdit* EdGridCustom3;
    TMyBitBtn* BtCategoryButton;
    TMyBitBtn* BtTransferButton;
    TMyBitBtn* BtFamilyButton;
    TMyBitBtn* BtPayeeButton;
    TMyBitBtn* BtProjectButton;
    TMyBitBtn* BtTagButton;
    TMyBitBtn* BtCustom2Button;
    // Header side.
    QSplitter* Splitter1;
    QScrollArea* AdvancedSettingsPanel;
    TSidePanel* BasicSettingsPanel;
    TSidePanel* ExtraFieldsPanel;
    TSidePanel* FilesPanel;
    QToolButton* BtCustomizeColumns;
    QLabel* LbAccount;
    QComboBox* CBAccount;
    QLabel* LbDate;
    QLineEdit* EdDate;
    QToolButton* BtDate;
    QLabel* LbStatus;
    QComboBox* CBStatus;
    QLabel* LbName;
    QLineEdit* EdName;
    QLabel* LbComment;
    QPlainTextEdit* MComment;
    QCheckBox* CBCustom1;
    QToolButton* BtSetCustomFields;
    QLabel* LbCustom1;
    QLineEdit* EdCustom1;
    QLabel* LbCustom2;
    QLineEdit* EdCustom2;
    TFrameFileSelector* FrameFileSelector1;
    QLabel* LbOkReason;
    TFrameAccessRestrictions* FrameAccessRestrictions1;
    // Menus.
    QMenu* CategoryMenu;
    QMenu* FamilyMenu;
    QMenu* PayeeMenu;
    QMenu* ProjectMenu;
    QMenu* TagsMenu;
    QMenu* TaxMenu;
    QMenu* Custom2Menu;
    QMenu* AutoFillMenu;
    platform::TSuggestionMenu* QuickExpensesMenu;
    // Line commands.
    QAction* New;
    QAction* Delete;
    QAction* Copy;
    QAction* NextLine;

    // What a header cell click does (grid column; 0 new line, 1 the AutoFill menu, a data column its
    // menu for every line); the menu pops up at pos. Tests call it as the header does.
    void HeaderClick(int column, QPoint pos);
    // A click on a fixed cell of a line (column 0: delete the current line or copy another, 1: next kind).
    void FixedCellClick(int column, int line);
    // The menu a header or button click would pop up, built (tests read and trigger it).
    QMenu* KindMenu(TClassKind kind, bool forButton);
    void BuildTaxMenu();
    void BuildAutoFillMenu();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildEditors();
    void BuildSidePanel();
    void InitForm();
    void LoadHeader();
    void StoreHeader();
    void SetupColumns();
    // The columns of names (category, family member, payee, project) and of figures widen to show
    // their cells whole, the current line's control over each included; never narrowed.
    void FitColumns();
    // The width the grid takes to show every column.
    int GridWidthNeeded() const;
    // The side panel's least width shows the controls of each of its panels whole: the splitter
    // never gives it less.
    void KeepSidePanelWhole();
    // The window opens within the screen's free area with the side panel whole; opened without a
    // stored size, it widens, within the screen, until the grid shows every column.
    void FitWindow();
    void SelectLine(int line);
    void RefreshLine();
    void RefreshGrid();
    void PlaceEditors();
    // The control of the current line's column takes the keys, and the grid highlights its cell.
    void FocusColumnEditor(int column);
    // The grid column whose control has the keyboard focus, with or without a current line; -1 when
    // none of the cells' controls has it.
    int FocusedColumn() const;
    // The in-grid control of a column type (the transfer button for a transfer's amount); null for none.
    QWidget* CellControl(int type) const;
    void FollowFocus(QWidget* focused);
    void AddedLine(int line);
    void NewExecute();
    void DeleteExecute();
    void CopyExecute();
    void OnCurrentChanged();
    void OnGridArrowKey(intptr_t key);
    void ShowEntryButton(TMyBitBtn* button, uint64_t id);
    void UpdateOk();
    void ShowOutcome();
    void ShowDate(vemar::ADate date);
    // Change handlers of the in-grid editors.
    void EdNameChange(const QString& text);
    void EdTextChange(TSplitColumn column, const QString& text);
    void EdLinkedChange(TLinkedField field, const QString& text);
    void EdTaxChange(const QString& text);
    TFieldRead ReadCell(TSplitColumn column, const QString& text) const;
    // Reads a typed number cell: true with its value, false (the text kept as refused) when it is not one.
    bool TakeNumber(int line, TSplitColumn column, const QString& text, double& value);
    void ShowRecalculated(int field, double price);
    // Menus.
    // Opens the menu of a kind at pos and answers it.
    QMenu* PopupKindMenu(TClassKind kind, bool forButton, QPoint pos);
    void KindMenuItemClick(TClassKind kind, QAction* item);
    QMenu* TagMenu();
    void TagMenuItemClick(QAction* item);
    void TaxMenuItemClick(int tag);
    void BtCustom2ButtonClick();
    void BtTransferButtonClick();
    void BtCustomizeColumnsClick();
    void BtSetCustomFieldsClick();
    void ShowCustomCaptions();
    void CBAccountChange(int index);
    // Description suggestions.
    void StartSearch(const QString& text);
    void CancelSearch();
    void ShowHistory(const vemar::SuggestionAnswer& results);

    vemar::TDataBase* db_;
    TSplitDocument doc_;
    TSplitGridModel* model_;
    TSplitResult result_;
    std::array<QString, scColumnCount> titles_;
    std::array<QString, 5> menuTitles_;
    std::array<TKindMenuIds, 5> menuIds_; // category, family, payee, project, tags
    std::vector<double> taxMenuRates_;
    bool loading_ = false;
    bool followingFocus_ = false;
    // The controls are being laid over the line: a focused control hidden there hands the keys on by
    // itself, which scrolls nothing.
    bool placingEditors_ = false;
    QMetaObject::Connection followFocus_; // the focus followed across the window, until the form goes
    bool applyToAllLines_ = false;
    bool showAllSuggestions_ = false;
    bool initialized_ = false;
    vemar::ADate date_;
    std::shared_ptr<vemar::TSearchHistoryThread> search_;
    uint64_t searchGeneration_ = 0;
    int searchLine_ = -1; // the line the running search fills
    int placedLine_ = -1;
    int panelWidth_ = 0; // the side panel's width as stored
    std::vector<TSidePanel*> panels_;
};

} // namespace ui
