#pragma once
// TRowTree: the rows behind every list of the program (transactions, budgets, loans, events, the
// calendar, reports, accounts and categories). A tree of nodes, each holding one row record
// (VTRow) with one cell (VTColumn) per visible column. Plain C++ over QtCore strings: no widgets;
// TRowTreeModel shows it in a QTreeView.
//
// Contract:
// - Nodes keep their address for their whole life. A node is born in the refill that first reaches
//   it and dies in the first refill that no longer reaches it (or in Clear and SetColumns). The
//   root is a node without a meaningful row.
// - Rows change only inside a refill, in this order:
//       tree.BeginRefill();                        // every row unmarked
//       TRowNode& row = tree.FindOrAddRow(parent, {kind, groupCode, key}, &existed);
//       ... the row's fields and cells ...
//       tree.KeepRow(parent, key);                 // or a row kept as the last refill left it
//       SumGroupRows(tree, sums);                  // optional (GroupSums.h): sums, unmarks empty groups
//       tree.EndRefill(&comparator);               // sweep, publish, sort, stripes, report
//   A row is found again among its parent's children by (row kind, group code, key) through a
//   hash index, so a row that survives keeps its node, and the view its expansion, selection and
//   focus. FindOrAddRow gives the row fresh empty cells every time it (re)fills it.
// - The listener hears what changed, and only that: in EndRefill the removed rows (in runs of
//   siblings), the new rows (one run at the end of each parent), one reorder when any sibling list
//   changed its order, and the surviving rows whose painted content (cells, stripe, dimming)
//   differs from before (stripes follow the insertions, removals and reorders, which repaint the
//   view anyway), in runs of siblings, or when there are many runs one run per parent from its
//   first changed row to its last; Sort reports one reorder. A refill that changes nothing
//   reports nothing.
// - EndRefill sorts only what may have moved: a sibling list last sorted with the same comparator
//   (IRowComparator::Signature) puts its few new and changed rows in place and leaves the rest.
//   Rows added during a refill are not shown to the listener before EndRefill: until then
//   TRowNode::ShownCount counts only the children it has heard of. When a refill removes or adds
//   rows in many places, the listener hears one reorder that takes in all of it (as a sorting
//   proxy does when its filter changes): removed rows are then IsDead, and
//   freed only by ReleaseRemoved (which the view calls once it has painted the list without them).
// - A refill begun with BeginRemark only marks again rows the tree holds (a search over rows already
//   filled): when asked, the rows that earlier remarks left unmarked first come back, unmarked, under
//   their old parents, after the rows there and in the order the last BeginRefill reached them (so
//   that they stand as that refill's new rows would); at EndRefill the rows it leaves unmarked are
//   set aside with their cells instead of being freed (a remark adds no rows: FindOrAddRow would
//   not look past the rows set aside). The listener hears rows set aside as removed and rows
//   that come back as added; while aside a row IsDead. BeginRefill, Clear, SetColumns and the
//   destructor free the rows set aside.
// - Columns are set with SetColumns, which empties the tree (the lists refill after it). Visible
//   columns come first, so the cells of a row belong to header columns 0 .. cells - 1; a hidden
//   column has no cell, and a setter aimed at it does nothing.
// - Walks are bounded by the tree's depth, which the lists keep small (category chains are cut at
//   kMaxCategoryDepth, CategoryRows.h).
// User interface thread only; nothing throws.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "platform/rowtree/RowKeyIndex.h"
#include "platform/rowtree/RowMemory.h"

namespace Settings {
struct TColumn;
}

namespace platform {

class IImageList;
class IRowComparator;
class TRowNode;

// Column types 0 .. 39 can be looked up in a row; higher types get cells but no lookup.
constexpr int kColumnTypeSlots = 40;
constexpr int32_t kNoCell = std::numeric_limits<int32_t>::max();

// Row kinds. Kinds 2 to 4 are entry rows.
enum TRowKind : int32_t {
    rkGroup = 0,       // a fixed group of the list (Income, a day, Total ...)
    rkSubGroup = 1,    // one category, family member, payee or project
    rkDescription = 2, // entries of one description
    rkSplit = 3,       // a split transaction holding its parts
    rkEntry = 4,       // a transaction, an occurrence, an event, a budget or a loan
};

// Group codes in use by the lists.
enum TGroupCode : int32_t {
    gcCombined = 0, // "Income and expenses", "Awaiting approval"; entry rows
    gcIncome = 1,
    gcExpenses = 2,
    gcTransfers = 3,
    gcLoans = 4,
    gcCategory = 5,
    gcFamily = 6,
    gcPayee = 7,
    gcProject = 8,
    gcTotal = 10,
    gcDay = 11,  // ordered by Date
    gcById = 12, // ordered by Key
};

enum class TCellKind : int8_t { Text = 1, Number = 2, Integer = 3, Progress = 4 };

// The picture indexes of a cell. Nearly every cell shows one picture or none, and a list of a year
// holds close to a million cells: two indexes are kept in the cell itself, and only a longer list
// (the tags of a row) takes memory of its own. At most 65535 are kept.
class TCellImages {
public:
    using value_type = int32_t;
    using const_iterator = const int32_t*;
    using iterator = const_iterator;

    TCellImages() noexcept : inline_{0, 0} {}
    TCellImages(const TCellImages& other) : TCellImages() { assign(other.begin(), other.end()); }
    TCellImages(TCellImages&& other) noexcept;
    TCellImages& operator=(const TCellImages& other);
    TCellImages& operator=(TCellImages&& other) noexcept;
    ~TCellImages() { clear(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const int32_t* data() const { return size_ > kInline ? heap_ : inline_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    int32_t operator[](size_t i) const { return data()[i]; }

    void clear() noexcept;
    void push_back(int32_t index);
    void assign(const int32_t* first, const int32_t* last);

    friend bool operator==(const TCellImages& a, const TCellImages& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const TCellImages& a, const std::vector<int32_t>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static constexpr size_t kInline = 2;
    union {
        int32_t inline_[kInline];
        int32_t* heap_; // exactly size_ indexes
    };
    uint16_t size_ = 0;
};

// One cell. A default cell is an empty text cell.
struct VTColumn {
    QString Text;
    const IImageList* Images = nullptr;
    double Value = 0; // number cells; progress cells hold a fraction (1.0 = 100 %)
    // Drawn left to right before the text. The members after it take the room it leaves.
    [[no_unique_address]] TCellImages ImageIndexes;
    TCellKind CellKind = TCellKind::Text;
    bool Warn = false;     // number cells: negative (drawn maroon); progress: the overflow drawn red
    int32_t IntValue = 0;  // integer cells

    // The plain text of a number (15 significant digits, current decimal separator) or integer
    // cell; empty for other cells. The filter bar's search looks at it.
    QString ValueText() const;
};
static_assert(sizeof(void*) != 8 || sizeof(VTColumn) == 56, "a cell fills 56 bytes");

// The record of one row. Key, RowKind and GroupCode are set by FindOrAddRow and identify the row
// among its siblings; a list never changes them. Cells are written through TRowTree's setters,
// which keep track of what a refill changed.
struct VTRow {
    uint64_t Key = 0;        // entry id, category id, day number or a fixed group key
    int32_t RowKind = rkGroup;
    int32_t GroupCode = gcCombined;
    bool Present = false;    // reached by the current refill
    uint8_t Rank = 0;        // display rank the lists give their group rows
    bool IsOccurrence = false;
    bool Awaiting = false;    // left out of its group's sums (not yet effective); a group row: holds such rows
    bool Dimmed = false;      // drawn and printed grey
    bool OverflowRed = false; // colour of the overflow of progress cells, passed down by the sums
    bool Stripe = false;      // alternate shading

private:
    friend class TRowTree;
    // A row kept from the last refill (KeepRow) whose sort cell was since written with another
    // value, or a row filled anew: it may have to move. In the byte the fields above leave free.
    bool sortMoved_ = true;

public:
    uint64_t ScheduleId = 0;  // occurrence rows: the scheduled entry
    int32_t Date = 0;         // day number (ADate)

private:
    friend class TRowTree;
    // The refill that last reached the row (the low bits of its number), in the room Date leaves.
    // Only the filling thread reads and writes it, so it tells a row reached before in a refill
    // without reading what other threads may be writing to the row.
    uint32_t reachedIn_ = 0;

public:
    QString UpperName;        // the description in upper case, for the description grouping
    double Amount = 0;
    double Base = 0;
    double Remainder = 0;
    double Quantity = 0;
    double Debit = 0;
    double Credit = 0;
    double Tax = 0;
    double NetAmount = 0;
    int32_t PresentChildren = 0;
    uint32_t TaskCount = 0;
    uint32_t DoneCount = 0;

private:
    friend class TRowTree;
    // A row whose cells wait to be written (TRowTree::LeaveCellsLater): its number for the list
    // that writes them, plus one; 0 for every other row. In the room the counts leave.
    uint32_t later_ = 0;

public:
    std::vector<VTColumn, TRowAllocator<VTColumn>> Cells;

    bool IsEntryRow() const { return RowKind >= rkDescription && RowKind <= rkEntry; }

private:
    friend class TRowTree;
    uint64_t cellsHash_ = 0; // of what the setters wrote since the cells were last made fresh
};

// A header column as the tree keeps it.
struct TTreeColumn {
    int32_t Type = 0;
    int32_t Width = 0;
    int32_t MinWidth = 24;
    bool RightAligned = false;
    bool Visible = true;
    QString Caption;
};

// Check box of a row, for lists that show them.
enum class TCheck : int8_t { None, Unchecked, Checked };

class TRowNode {
public:
    TRowNode* Parent() const { return parent_; }
    // Position among the parent's children.
    int Index() const { return index_; }
    const std::vector<TRowNode*>& Children() const { return children_; }
    bool HasChildren() const { return !children_.empty(); }
    // Children the listener has heard of (all of them outside a refill).
    int ShownCount() const { return shown_; }
    const TRowKey& Key() const { return key_; }
    TCheck Check() const { return check_; }
    // A row removed during a reorder, from then until it is freed (TRowTree::ReleaseRemoved), or a
    // row set aside (BeginRemark) until it comes back.
    bool IsDead() const { return dead_; }

private:
    friend class TRowTree;
    // The tree's own fields first: the walks of a refill touch only these and Row.Present.
    TRowNode* parent_ = nullptr;
    std::vector<TRowNode*> children_;
    int32_t index_ = 0;
    int32_t shown_ = 0;
    uint64_t paintHash_ = 0;     // of the content the view was last told of
    uint64_t sortSignature_ = 0; // the comparator the children were last sorted with
    TRowKey key_;
    TCheck check_ = TCheck::None;
    bool fresh_ = false;   // shown in the current refill
    bool changed_ = false; // its content changed in the current refill
    bool dead_ = false;
    uint32_t reached_ = 0; // when the current or last refill reached it (FindOrAddRow)

public:
    VTRow Row;
};
// The row memory hands out blocks in steps of 64 bytes: a node takes four.
static_assert(sizeof(void*) != 8 || sizeof(TRowNode) == 256, "a node fills 256 bytes");

// The rows of a level lie all over memory: a walk over a level of many asks for the whole node (its
// links, flags, figures and cell list) of the row some rows ahead while it works on row i.
inline void ReadAheadSibling(const std::vector<TRowNode*>& siblings, size_t i)
{
    constexpr size_t kAhead = 8;
    if (i + kAhead >= siblings.size())
        return;
    const char* node = reinterpret_cast<const char*>(siblings[i + kAhead]);
    for (size_t at = 0; at < sizeof(TRowNode); at += 64)
        __builtin_prefetch(node + at);
}

// Writes the cells a list left for later (TRowTree::LeaveCellsLater).
class ILaterCells {
public:
    virtual ~ILaterCells() = default;
    // The cells of one row, which waits (its number as LeaveCellsLater was given it), now.
    virtual void WriteLaterRow(TRowNode& node, uint32_t number) = 0;
    // The cells of every row that still waits, now.
    virtual void WriteLaterRows() = 0;
    // The rows that wait are gone or will be filled anew: nothing is to be written any longer.
    virtual void DropLaterRows() = 0;
    // A refill begins (not a remark): by default every row that waits is written first. A list
    // whose own refill fills the rows anew or keeps them waiting leaves them.
    virtual void RefillStarts() { WriteLaterRows(); }
};

// What a view hears of the tree's changes; the arguments follow QAbstractItemModel's signals.
class IRowTreeListener {
public:
    virtual ~IRowTreeListener() = default;
    virtual void BeginReset() = 0;
    virtual void EndReset() = 0;
    virtual void BeginInsertRows(TRowNode& parent, int first, int last) = 0;
    virtual void EndInsertRows() = 0;
    virtual void BeginRemoveRows(TRowNode& parent, int first, int last) = 0;
    virtual void EndRemoveRows() = 0;
    // Siblings change order; no row comes or goes in between.
    virtual void BeginReorder() = 0;
    virtual void EndReorder() = 0;
    virtual void RowsChanged(TRowNode& parent, int first, int last) = 0;
    // A check box changed outside a refill (SetCheck).
    virtual void CheckChanged(TRowNode& node) = 0;
    // Check boxes of many children of parent changed outside a refill (SetChildChecks); nothing
    // else of theirs did.
    virtual void ChecksChanged(TRowNode& parent) { (void)parent; }
};

class TRowTree {
public:
    TRowTree();
    ~TRowTree();
    TRowTree(const TRowTree&) = delete;
    TRowTree& operator=(const TRowTree&) = delete;

    void SetListener(IRowTreeListener* listener) { listener_ = listener; }

    TRowNode& Root() { return *root_; }
    const TRowNode& Root() const { return *root_; }
    // Rows below the root (not those set aside).
    size_t RowCount() const { return index_.Size() - asideRows_; }

    // --- columns ----------------------------------------------------------------------------
    // Rebuilds the header columns from a saved column list in display order: the visible and not
    // disabled columns first, in list order (minimum width 150 for the list's first element, else
    // 24), then the others hidden (minimum width 24). The sort column becomes the last visible
    // column of sortType, else 0. Empties the tree.
    void SetColumns(const std::vector<Settings::TColumn>& columns, int32_t sortType);
    const std::vector<TTreeColumn>& Columns() const { return columns_; }
    int VisibleColumnCount() const { return visibleColumns_; }
    int SortColumn() const { return sortColumn_; }
    void SetSortColumn(int column) { sortColumn_ = column; }
    void SetColumnCaption(int column, const QString& caption);
    void SetColumnWidth(int column, int32_t width);
    // The header column of a column type among the visible ones, or -1.
    int ColumnOfType(int32_t type) const;

    // --- refill -----------------------------------------------------------------------------
    void BeginRefill();
    // A refill that marks again only rows the tree holds, and with bringBack those set aside too
    // (see the contract above).
    void BeginRemark(bool bringBack);
    // Finds the child of parent with that key or adds one, and gives it fresh cells, marks it
    // present and sets its kind and group code. With `existed`: a row already filled in this
    // refill is returned untouched and *existed is true; otherwise *existed is false (a row kept
    // from an earlier refill counts as new, so the caller fills it again).
    TRowNode& FindOrAddRow(TRowNode& parent, const TRowKey& key, bool* existed = nullptr);
    // FindOrAddRow without existed, but the row's fresh cells are left to FreshCells, which the
    // caller runs before it writes them: the memory they need is taken here, so FreshCells and
    // the setters may then run on another thread (each row on one thread at a time) while this
    // one goes on adding rows. Until FreshCells the cells hold whatever they held.
    // With `again`: a row this refill reached before (a list naming one entry twice) is returned
    // untouched, its cells perhaps still being written on another thread, and *again is true; the
    // caller reaches it once more without `again` when no thread writes it any longer.
    TRowNode& FindOrAddRowCellsLater(TRowNode& parent, const TRowKey& key, bool* again = nullptr);
    void FreshCells(VTRow& row) const { ResetCells(row); }
    // FreshCells for a row about to wait (LeaveCellsLater): only the cells up to the sort column's
    // are made; the others are made when the row's cells are written.
    void FreshCellsToWait(VTRow& row) const;
    // Marks the child of parent with that key present again as an earlier refill left it, its
    // fields and cells untouched, for a row the caller knows to show just what it showed; null when
    // parent has no such child (the caller then fills one with FindOrAddRow).
    TRowNode* KeepRow(TRowNode& parent, const TRowKey& key);
    // The same for a row the caller holds the node of: one the last refill left present under a
    // present parent, while RefillNumber is still that refill's (so that the node lives).
    void KeepRow(TRowNode& node)
    {
        node.reached_ = reached_++;
        node.Row.reachedIn_ = static_cast<uint32_t>(refills_);
        node.Row.Present = true;
        node.Row.sortMoved_ = false;
    }
    // The child of parent with that key, as it stands (present or not, set aside or not); null
    // when there is none. Changes nothing.
    TRowNode* FindRow(TRowNode& parent, const TRowKey& key) const { return index_.Find(&parent, key); }
    // A refill about to reach that many rows: the memory of those it will add is made ready
    // beforehand (PrepareRowMemory), the rows the tree holds counted as found again, and the key
    // index made large enough. A hint only.
    void PrepareRows(size_t rows);
    // Reading ahead of FindOrAddRow over many rows: the memory that the call for (parent, key) will
    // read, asked for in three steps made some rows apart (0: the index, 1: the row, 2: its cells),
    // each step reading what the one before brought in. A hint only: it changes nothing.
    void ReadAheadRow(const TRowNode& parent, const TRowKey& key, int step) const;
    // Deletes unmarked rows, shows the new ones, sorts every level (when a comparator is given),
    // sets the stripes and reports the changes.
    void EndRefill(IRowComparator* comparator);
    bool Refilling() const { return refilling_; }
    // Changes at every BeginRefill, Clear and SetColumns: a cache of the nodes found in a refill
    // holds while it stays.
    uint64_t RefillNumber() const { return refills_; }
    // Removes every row (a reset for the listener).
    void Clear();
    // Rows that a refill removing many rows at once (one reorder for the listener) took out are
    // dead but not yet freed, so that the view can show the list before their cells are let go:
    // this frees them. BeginRefill, Clear, SetColumns and the destructor free them too.
    void ReleaseRemoved();
    bool HasRemoved() const { return !graveyard_.empty(); }
    // Nodes freed and kept by the tree for its next rows (the rest go back to the row memory once
    // a refill, Clear or ReleaseRemoved is done): for tests.
    size_t KeptFreeNodes() const;

    // --- order ------------------------------------------------------------------------------
    // Sorts every sibling list with the comparator (stable), then renews the stripes.
    void Sort(IRowComparator& comparator);

    // --- walks ------------------------------------------------------------------------------
    // The first present child of node whose UpperName equals text; null when none.
    TRowNode* FindMarkedRowByName(TRowNode& node, const QString& upperText) const;
    // Stripe of the rows below node: siblings alternate, the first child of a row gets the
    // opposite of the row's flag.
    void UpdateRowStripes(TRowNode& node, bool flag);
    // True when a visible cell's text in upper case, or a number cell's plain figure, contains
    // upperText (an integer cell's value, such as a date's day number, is not shown and not searched);
    // an empty text is found nowhere. The cell of the column type passOver, if any, is not searched.
    bool RowContainsText(const VTRow& row, const QString& upperText, int32_t passOver = -1) const;

    // --- cells ------------------------------------------------------------------------------
    // The cell of a column type, null when the row has none (hidden column, type >= 40).
    VTColumn* CellOf(VTRow& row, int32_t type) const;
    const VTColumn* CellOf(const VTRow& row, int32_t type) const;
    bool HasCell(const VTRow& row, int32_t type) const { return CellOf(row, type) != nullptr; }
    void SetCellText(VTRow& row, int32_t type, const QString& text) const;
    // A text with the hash SetCellText notes of it, for a text written into many rows (a fill's
    // descriptions and dates): hashed once, not at every row.
    struct THashedText {
        QString text;
        uint64_t hash = 0;
    };
    static THashedText Hashed(QString text);
    void SetCellText(VTRow& row, int32_t type, const THashedText& text) const;
    void SetCellNumber(VTRow& row, int32_t type, double value) const;
    // A number cell whose warning colour the list decides (not every negative figure is a loss).
    void SetCellNumber(VTRow& row, int32_t type, double value, bool warn) const;
    void SetCellInteger(VTRow& row, int32_t type, int32_t value) const;
    void SetCellProgress(VTRow& row, int32_t type, double fraction, bool warn) const;
    void SetCellImages(VTRow& row, int32_t type, const IImageList* images, std::span<const int32_t> indexes) const;
    void SetCellImage(VTRow& row, int32_t type, const IImageList* images, int32_t index) const;
    // On the row's first cell: the image list, one more image index and the text.
    void SetRowCaption(VTRow& row, const IImageList* images, int32_t index, const QString& text) const;

    // --- cells written when first needed ----------------------------------------------------
    // A list of many rows may show its first screen before it writes every row's cells: a row
    // left for later has its fields (key, date, figures, flags) and the cell of the sort column
    // only, so that the refill can sort and sum it; the list writes a row's cells when somebody
    // needs them (EnsureCells: the view, as it paints the row). While a row waits, the setters
    // write its sort column's cell and nothing else, and HasCell answers false for its other
    // cells. Whoever reads cells the view does not ask for (a search, printing, a sort) asks for
    // every row first (WriteLaterCells), as a remark does by itself. A refill leaves the rows that
    // wait to the list, which fills them anew or keeps them waiting (LeaveCellsLater again);
    // Clear, SetColumns and the end of the tree's rows let them go.
    void SetLaterCells(ILaterCells* writer) { laterWriter_ = writer; }
    const ILaterCells* LaterCells() const { return laterWriter_; }
    // Marks the row, just given fresh cells (FreshCells), as waiting; number: the writer's, below
    // the largest 32-bit value.
    static void LeaveCellsLater(VTRow& row, uint32_t number) { row.later_ = number + 1; }
    static bool CellsWait(const VTRow& row) { return row.later_ != 0; }
    // The number a waiting row was left with.
    static uint32_t LaterNumber(const VTRow& row) { return row.later_ - 1; }
    // The row's cells are written as FreshCells and the setters write them, as for any row: it no
    // longer waits. The view, told of the row while it waited, is told nothing more (the rows
    // that waited were new to it and will be painted with what they hold now).
    void CellsWritten(TRowNode& node) const { node.paintHash_ = ContentHash(node); }
    void EnsureCells(const TRowNode& node) const
    {
        if (node.Row.later_ != 0 && laterWriter_ != nullptr)
            laterWriter_->WriteLaterRow(const_cast<TRowNode&>(node), node.Row.later_ - 1);
    }
    void WriteLaterCells() const
    {
        if (laterWriter_ != nullptr)
            laterWriter_->WriteLaterRows();
    }
    // The rows go: nothing waits to be written any longer.
    void DropLaterCells() const
    {
        if (laterWriter_ != nullptr)
            laterWriter_->DropLaterRows();
    }

    // --- check boxes ------------------------------------------------------------------------
    // Whether any row was ever given a check box in this tree; while not, every row has none.
    bool HadChecks() const { return hadChecks_; }
    // Inside a refill the change shows with the row; outside it the listener hears CheckChanged.
    void SetCheck(TRowNode& node, TCheck check);
    // SetCheck on every child of parent that has a check box; outside a refill the listener hears
    // one ChecksChanged (Select all on a list of many rows).
    void SetChildChecks(TRowNode& parent, TCheck check);

private:
    struct TSurvey;
    class TNodePool;

    TRowNode* NewNode();
    void DeleteNode(TRowNode* node, bool bury);
    // A row a refill did not reach goes: set aside in a remark, else deleted (buried: see DeleteNode).
    void Drop(TRowNode* node, bool bury);
    void SetAside(TRowNode* node);
    void RestoreAside();
    void FreeAside();
    void StartRefill(bool remark, bool bringBack);
    void DeleteChildren(TRowNode& node);
    void Survey(TRowNode& node, TSurvey& survey);
    void Settle(TRowNode& node, bool quietly);
    void RemoveRun(TRowNode& parent, int first, int last, bool report);
    void ShowSubtree(TRowNode& node);
    bool SortLevels(IRowComparator& comparator, bool incremental, bool announced);
    void SortAll(IRowComparator& comparator, TRowNode& node, std::vector<TRowNode*>& order);
    bool InsertChanged(IRowComparator& comparator, TRowNode& node, std::vector<TRowNode*>& order);
    // spans: each parent's changed rows as one run, from the first to the last. Sets the stripes
    // on the way as UpdateRowStripes(node, stripe) does.
    void ReportChanged(TRowNode& node, bool spans, bool stripe);
    uint64_t ContentHash(const TRowNode& node) const;
    void ResetCells(VTRow& row) const;
    // The row's cells: `cells` empty ones, its hash and marks as for a row filled anew.
    static void MakeCells(VTRow& row, size_t cells);
    TRowNode& Reach(TRowNode& parent, const TRowKey& key, bool* existed, bool cellsLater, bool* again = nullptr);
    static void Note(VTRow& row, uint64_t what, uint64_t value);
    // Both SetCellText: the text into the cell, its hash into the row's.
    void WriteText(VTRow& row, int32_t type, VTColumn& cell, const QString& text, uint64_t hash) const;
    // Whether a setter writing cell i of the row with a value that differs from the cell's
    // (`differs`) may move the row among its siblings.
    void NoteSortCell(VTRow& row, size_t i, bool differs) const
    {
        if (static_cast<int>(i) == sortColumn_ && differs)
            row.sortMoved_ = true;
    }
    // Whether a changed row may stand elsewhere now: rows filled anew, group rows, and with a
    // comparator that orders by the tree's sort column only rows whose sort cell changed.
    static bool MayMove(const TRowNode& node, bool bySortCell);
    static void NoteImages(VTRow& row, int32_t type, VTColumn& cell, const IImageList* images);

    std::unique_ptr<TNodePool> pool_;
    // The cells of the rows a refill makes, taken from the row memory many rows at a time.
    mutable TRowStash cellStash_;
    TRowNode* root_;
    TRowKeyIndex index_;
    std::vector<TTreeColumn> columns_;
    int visibleColumns_ = 0;
    bool hadChecks_ = false;
    int sortColumn_ = 0;
    int32_t cellIndex_[kColumnTypeSlots];
    IRowTreeListener* listener_ = nullptr;
    ILaterCells* laterWriter_ = nullptr;
    bool refilling_ = false;
    uint64_t refills_ = 0;
    // Rows removed inside a reorder, dead since the listener heard the reorder's end: ReleaseRemoved.
    std::vector<TRowNode*> graveyard_;
    // Rows a remark left unmarked, each with the rows below it, and their number.
    std::vector<TRowNode*> aside_;
    size_t asideRows_ = 0;
    bool remarking_ = false;
    uint32_t reached_ = 0;
};

} // namespace platform
