#pragma once
// The rows of the transactions list: TTransactionTreeFill turns a list of transactions (a query's
// result, or a list the caller made) into the group rows, sub-group, split and description rows and
// transaction rows of a TRowTree, with their cells and sums, by the list's options.
//
// A fill never clears the tree: every row is found again by its key under its parent (RowTree.h), so
// a row that survives keeps its node and with it its expansion, selection and focus. The caller owns
// the refill bracket's end: Fill runs BeginRefill, places and fills every row, sums the groups, fills
// the Total row and the balances of empty day rows; then the caller ends the refill with its
// comparator (TRowTreeView::EndRefill sorts by the header).
//
// Top-level rows: with DayGrouping one row per day (every day of the period with AllDays) and
// "Awaiting approval" for uncleared transactions of today or earlier; otherwise Income and Expenses
// (ShowIncomeExpense), or one "Income and expenses" row when only transfers or loans get their own
// row, Transfers, Loans; and Total (ShowTotal). Below them the sub-group rows of the category, family
// member, payee and project (each chain of parents included), or with GroupBySplit one row per split
// holding its parts; with GroupByDescription two or more transactions of one name under one parent
// are gathered under a description row.
//
// A transaction uncleared and dated today or earlier is not yet effective: drawn grey, no balance,
// left out of its group's sums (except below a split row) and of the Total. Plain C++ over QtCore and
// the store; user interface thread only.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/ADate.h"
#include "platform/rowtree/CategoryRows.h"
#include "platform/rowtree/RowTree.h"
#include "model/Split.h"
#include "ui/common/StoreCaptions.h"
#include "ui/transactions/TransactionQuery.h"

namespace vemar {
class TDataBase;
class TTransaction;
struct TTransactionRow;
} // namespace vemar

namespace platform {
class IImageList;
}

namespace Settings {
class CSettingsStorage;
}

namespace ui {

// What the hosts choose about the list; all off (28 column types) until a host sets them.
struct TListOptions {
    // view
    bool DayGrouping = false;
    bool ShowIncomeExpense = false;
    bool ShowTransfers = false;
    bool ShowLoans = false;
    bool ShowTotal = false;
    bool ShowFutureTransactions = false;
    // list
    bool AllDays = false;
    bool ProgressOverrunStyle = false;
    bool CheckBoxes = false;
    bool DaysAscending = false;
    int ColumnCount = 28;
    // grouping
    bool GroupByCategory = false;
    bool GroupByFamily = false;
    bool GroupByPayee = false;
    bool GroupByProject = false;
    bool GroupBySplit = false;
    bool GroupByDescription = false;
    // the Scheduler's list: dates may be missing, nothing is ever not yet effective
    bool SchedulerMode = false;

    bool operator==(const TListOptions&) const = default;

    // A classification grouping (category, family member, payee or project) is on and splits do not
    // replace it.
    bool GroupsByClassification() const
    {
        return !GroupBySplit && (GroupByCategory || GroupByFamily || GroupByPayee || GroupByProject);
    }
    // Top-level group rows stand above the transactions.
    bool HasTopGroups() const { return DayGrouping || ShowIncomeExpense || ShowTransfers || ShowLoans; }
};

// The texts the rows show, in the current language.
struct TListTexts {
    std::array<QString, 12> Months;
    QString Combined, Income, Expenses, Transfers, Loans, Total, Administrator, Split, Awaiting;
    // Fetches every text by its id (English defaults).
    void Localize();
};

// Pictures of the rows (TTransactionIcons): their indexes.
enum TRowIcon : int32_t {
    riExpense = 0,
    riIncome = 1,
    riTransfer = 2,
    riLoans = 3,
    riDescription = 4,
    riSplit = 5,
    riFiles = 7,
    riCombined = 8,
    riUncleared = 9, // 10 cleared, 11 reconciled
    riFlagSet = 12,
    riFlagClear = 13,
    riReadOnly = 14,
    riHidden = 15,
    riOccurrence = 16,
    riDay = 17,
    riAwaiting = 18,
    riDated = 19,
    riUndated = 20,
};

// Fixed keys of the top-level group rows.
enum TGroupKey : uint64_t {
    gkAwaiting = 0,
    gkIncome = 1, // also the combined row
    gkExpenses = 2,
    gkTransfers = 3,
    gkLoans = 4,
    gkTotal = 5,
};

class TTransactionTreeFill : private platform::ILaterCells {
public:
    TTransactionTreeFill(platform::TRowTree& tree, vemar::TDataBase& db);
    ~TTransactionTreeFill() override;
    TTransactionTreeFill(const TTransactionTreeFill&) = delete;
    TTransactionTreeFill& operator=(const TTransactionTreeFill&) = delete;

    // rowIcons: the list's own pictures (TRowIcon); entryIcons: accounts, categories and users.
    // Either may be null (no pictures).
    void SetImages(const platform::IImageList* rowIcons, const platform::IImageList* entryIcons);

    TListOptions Options;
    TListTexts Texts;
    std::set<uint64_t> AccountIds;
    uint64_t CurrencyId = 0;
    vemar::ADate PeriodStart;
    vemar::ADate PeriodEnd;
    QString SearchText; // upper case; empty: no search

    // Places the transactions (in list order) into the tree, inside a refill that the caller ends:
    // tree.EndRefill(comparator). The list is only read. today: the day rows are compared with.
    // rows (optional): the cache the transactions are the rows of (TTransactionRowsCache::Rows).
    // The transactions it says show just what they showed in the last fill (Unchanged) keep their
    // rows as they are when nothing else changed since that fill (as for Narrow, the search
    // included); an awaiting one the last fill put straight under "Awaiting approval" is kept
    // through that node (Previous), without reading its record. Those it says differ only in their
    // running balance or their figures in the currency (a rate moved) keep their rows with just
    // those cells written again. Every other row is filled anew.
    void Fill(const std::vector<vemar::TTransactionRow>& transactions, vemar::ADate today,
              const TTransactionRowsCache* rows = nullptr);
    void Fill(const std::vector<vemar::TTransaction>& transactions, vemar::ADate today);

    // Searching the rows of the last fill again for SearchText, without filling any row anew: the
    // rows whose cells hold it are shown, the others set aside (TRowTree::BeginRemark), so that a
    // shorter search or none brings them back as they were; the group rows are summed again. Done
    // only when nothing else changed: the caller has the same rows as for the last fill (sameRows),
    // options, accounts, currency, period and today are those of that fill, the tree was not
    // refilled by anybody else meanwhile, there are no check boxes, and SearchText holds the last
    // fill's search (an empty one is part of every text) and differs from the last search: any
    // other refill, the same search asked again included, formats every row anew. Then it gives
    // the same rows as Fill would, inside a refill the caller ends as after Fill, and answers true;
    // otherwise it does nothing and answers false (the caller then calls Fill).
    bool Narrow(bool sameRows, vemar::ADate today);
    // The next refill fills every row anew (texts or formats changed).
    void Forget() { narrowable_ = false; }

    // The group rows of the last fill (null when not built). With the combined row, Income and
    // Expenses both name it.
    platform::TRowNode* IncomeRow() const { return incomeRow_; }
    platform::TRowNode* ExpensesRow() const { return expensesRow_; }
    platform::TRowNode* TransfersRow() const { return transfersRow_; }
    platform::TRowNode* LoansRow() const { return loansRow_; }
    platform::TRowNode* TotalRow() const { return totalRow_; }

    // The day row caption: month name, ", ", day of the month.
    QString DayCaption(vemar::ADate day) const;

    // An amount in the list's currency as the cells write it.
    QString FormatAmount(double amount, bool withSymbol) const;

    // The transaction rows a fill makes anew have their nodes made first and their cells written
    // afterwards, in parts at once on threads of their own, when the list holds at least twice this
    // many transactions: one part per this many such rows, at most six (fewer on a machine running
    // fewer threads at once). A fill that keeps no row of the last one hands the rows to those
    // threads a chunk at a time while it goes on making nodes; one that keeps rows writes them once
    // every node is made. The rows come out the same either way.
    size_t CellPartRows = 8192;
    // A fill from a rows cache (Fill's rows) that would write its cells that way, keeps no row of
    // the last fill, and has no search, check boxes, share column or column whose figure the group
    // sums read (debit, credit, tax, amount without tax), writes of each such row only its figures
    // and its sort column's cell, and leaves the rest for later (TRowTree::LeaveCellsLater): a row
    // is written when the view paints it, and every row when somebody reads them all (a search,
    // printing, another sort: TRowTree::WriteLaterCells). A later fill that keeps such a row keeps
    // it waiting, to be written from the row the cache gives then; a store changed since the fill
    // that left it, before a fill after the change, leaves the rows that wait empty until that
    // fill, which fills every row anew. Every row written ends up as an ordinary fill leaves it.
    // Sorted by description or date (and with no quantity column, no description grouping, not the
    // Scheduler's), what such a row holds until then comes from the query's row alone: it is
    // written as its node is made, and only split rows are left to the threads.
    // Set by a caller that lets the rows go (ForgetWaitingRows) before the cache gives other rows
    // than by the query before a fill; off by default.
    bool CellsAfterShowing = false;
    // Rows the last fill left for later or kept waiting, and that still wait.
    size_t RowsWaiting() const { return waitingCount_; }
    // The rows that wait are no longer written from the cache's rows (it lets them go): one asked
    // for gets empty cells, and the next fill fills every row anew.
    void ForgetWaitingRows();
    // How many rows the last fill wrote that way (0: all on the filling thread), the kept rows whose
    // figures a moved rate changed included (their figures are written so too).
    size_t RowsWrittenLater() const { return rowsWrittenLater_; }
    // How many of those it handed to the threads before its last node was made.
    size_t RowsHandedEarly() const { return rowsHandedEarly_; }
    // How many split rows the last fill wrote on those threads (GroupBySplit).
    size_t SplitRowsWrittenLater() const { return splitRowsWrittenLater_; }

private:
    struct TAccountInfo {
        QString Name;
        int32_t Icon = 0;
        uint64_t Currency = 0;
        double Rate = 1.0; // to the list's currency
        bool Found = false;
    };
    // What an amount of one currency looks like, read once per fill.
    struct TCurrencyLook {
        int Decimals = 2;
        QString Symbol;
        bool SymbolAfter = false;
    };
    // What the cells read of the store, each read once per fill: the fill has its own, and each
    // part of the cells written on another thread has its own too, so that no thread looks into
    // a map another one adds to. The text maps' keys view texts of the rows being placed.
    struct TLookups {
        explicit TLookups(vemar::TDataBase& db) : users(db) {}
        void Clear();
        // The texts looked up, whose keys view the rows' texts: dropped before those may go.
        void ForgetTexts()
        {
            texts.clear();
            upperTexts.clear();
        }
        platform::TCaptionCache categoryCaptions, familyCaptions, payeeCaptions, projectCaptions, tagCaptions;
        std::unordered_map<uint64_t, TAccountInfo> accounts;
        TUserCaptions users;
        std::unordered_map<uint64_t, QString> loans;
        std::unordered_map<std::u16string_view, platform::TRowTree::THashedText> texts;
        std::unordered_map<std::u16string_view, QString> upperTexts;
        std::unordered_map<int32_t, platform::TRowTree::THashedText> dates;
        std::unordered_map<uint64_t, TCurrencyLook> looks;
        std::vector<int32_t> images; // a row's tag pictures while its cells are written
    };
    // A row whose cells are written after the nodes are made.
    struct TLaterRow {
        platform::TRowNode* node;
        const vemar::TTransactionRow* row;
    };

    void CreateGroupNodes();
    platform::TRowNode& GroupRow(uint64_t key, int32_t code, int32_t icon, const QString& caption);
    platform::TRowNode& AwaitingRow();
    platform::TRowNode& PlaceTopLevel(const vemar::TTransactionRow& r);
    void WriteDayBalance();
    platform::TRowNode& PlaceBelow(platform::TRowNode& parent, const vemar::TTransactionRow& r);
    platform::TRowNode& AddSplitRow(platform::TRowNode& parent, const vemar::TTransactionRow& r);
    platform::TRowNode& AddTransactionRow(platform::TRowNode& parent, const vemar::TTransactionRow& r);
    // The node of a row whose cells are written later. id: the transaction's (r's record need not
    // be read for the node); again: as for TRowTree::FindOrAddRowCellsLater.
    platform::TRowNode& AddTransactionNode(platform::TRowNode& parent, const vemar::TTransactionRow& r, uint64_t id,
                                           bool* again);
    void SetTransactionCheck(platform::TRowNode& node, const vemar::TTransactionRow& r);
    void FillTransactionRow(TLookups& l, platform::VTRow& row, const vemar::TTransactionRow& r);
    void FillRowFlags(platform::VTRow& row, const vemar::TTransactionRow& r) const;
    void FillDateCell(TLookups& l, platform::VTRow& row, const vemar::TTransactionRow& r);
    void FillLaterRows(const std::vector<TLaterRow>& rows, bool oneThread);
    // The fill under way leaves rows for later that LeaveTransactionRow writes; that writes one,
    // number its place in the fill's later rows.
    bool LeavesFromQueryRows() const;
    void LeaveTransactionRow(platform::VTRow& row, uint32_t number, const vemar::TTransactionRow& r);
    // How WriteLaterRows writes a row: whole; its figures and sort cell only, the rest left for
    // later (the row's number for that: its place in rows); the rest of a row left so, skipping
    // rows no longer waiting.
    enum class TRowPass { Whole, Leave, Finish };
    // Writes the cells of rows[first, end).
    void WriteLaterRows(TLookups& l, const TLaterRow* rows, size_t first, size_t end,
                        TRowPass pass = TRowPass::Whole);
    // ILaterCells: the rows the last fill left for later (waiting_).
    void WriteLaterRow(platform::TRowNode& node, uint32_t number) override;
    void WriteLaterRows() override;
    void DropLaterRows() override
    {
        waiting_.clear();
        waitingCount_ = 0;
    }
    void RefillStarts() override;
    // The rows that wait can still be written from their records: the cache gives the same rows
    // and the store changed nothing since the fill. Otherwise they are given empty cells (the fill
    // after the change writes them anew) and false.
    bool WaitingRowsValid();
    // Gives the rows that still wait empty cells (they wait no longer).
    void EmptyWaitingRows();
    // A row a fill keeps: when it waits, it waits on, written from r (numbered by its place in
    // stillWaiting_).
    void StillWaiting(platform::TRowNode& node, const vemar::TTransactionRow& r);
    class TCellWriters;
    void FillTransactionCells(TLookups& l, platform::VTRow& row, const vemar::TTransactionRow& r);
    // The figures in the list's currency: the amount, debit, credit, price, tax and balance cells.
    void FillFigures(TLookups& l, platform::VTRow& row, const vemar::TTransactionRow& r);
    // A row kept from the last fill whose balance (rcNewBalance) or figures (rcNewAmount) changed:
    // those cells written again and the row searched again. Only the row is written and only l
    // looked into, as for FillTransactionRow.
    void RefreshFigures(TLookups& l, platform::VTRow& row, const vemar::TTransactionRow& r, uint8_t change);
    // RefreshFigures(rcNewAmount) of kept rows, in parts at once on threads of their own.
    void RefigureLaterRows(const std::vector<TLaterRow>& rows);
    void FillBalance(TLookups& l, platform::VTRow& row, const vemar::TTransactionRow& r);
    void FillAccessCells(TLookups& l, platform::VTRow& row, uint64_t owner, bool hidden, bool readOnly);
    void FillClassification(platform::VTRow& row, int32_t type, uint64_t id, platform::TCaptionCache& cache);
    void FillTotal();
    void FillEmptyDays();
    void EndFill();
    void MarkSearched(platform::TRowNode& parent);

    const TAccountInfo& Account(TLookups& l, uint64_t id);
    QString LoanName(TLookups& l, uint64_t id);
    const TCurrencyLook& Look(TLookups& l, uint64_t currency) const;
    // The amount as a row shows it: a residue below half the list currency's smallest unit is 0.
    double ShownAmount(TLookups& l, double amount) const;
    QString CurrencyText(TLookups& l, double amount, uint64_t currency, bool withSymbol) const;
    QString FormatAmount(TLookups& l, double amount, bool withSymbol) const
    {
        return CurrencyText(l, amount, CurrencyId, withSymbol);
    }
    // A text as a cell holds it, with its hash for SetCellText, and its upper-case form; rows with
    // equal texts share one string.
    static const platform::TRowTree::THashedText& CellText(TLookups& l, std::u16string_view text);
    static const QString& UpperText(TLookups& l, std::u16string_view text);
    // The date cell's text of a day, with its hash.
    const platform::TRowTree::THashedText& DateText(TLookups& l, vemar::ADate day);
    bool InSet(uint64_t accountId) const { return accountId != 0 && AccountIds.count(accountId) != 0; }

    platform::TRowTree& tree_;
    vemar::TDataBase& db_;
    TStoredCategories categories_;
    const platform::IImageList* rowIcons_ = nullptr;
    const platform::IImageList* entryIcons_ = nullptr;
    vemar::ADate fillDate_;

    platform::TRowNode* incomeRow_ = nullptr;
    platform::TRowNode* expensesRow_ = nullptr;
    platform::TRowNode* transfersRow_ = nullptr;
    platform::TRowNode* loansRow_ = nullptr;
    platform::TRowNode* totalRow_ = nullptr;
    platform::TRowNode* awaitingRow_ = nullptr; // of the fill under way
    // The day whose balance text is still to write, and that balance (WriteDayBalance).
    platform::TRowNode* balanceDay_ = nullptr;
    double dayBalance_ = 0;

    // Read once per fill.
    platform::TCategoryRowCache categoryRows_;
    mutable TLookups lookups_;
    const Settings::CSettingsStorage* settings_ = nullptr; // taken on the window thread
    std::vector<TLaterRow> laterRows_, refiguredRows_;
    size_t rowsWrittenLater_ = 0;
    // The rows the last fill left for later, each numbered by its place here, with what they were
    // read from: the cache, its generation and the store's change count then.
    std::vector<TLaterRow> waiting_, stillWaiting_;
    size_t waitingCount_ = 0; // of waiting_'s rows, those not yet written
    bool filling_ = false;    // Fill begins its refill
    const TTransactionRowsCache* waitingCache_ = nullptr;
    uint64_t waitingGeneration_ = 0;
    uint64_t waitingChanges_ = 0;
    bool leaving_ = false; // the fill under way leaves its later rows' cells for later
    size_t rowsHandedEarly_ = 0;
    // The splits of this fill, read with their texts, and those of the last fill: a split neither
    // the store nor its texts changed since is taken over (carried) rather than read again, while
    // the fill keeps rows.
    struct TKnownSplit {
        vemar::TSplit split;
        bool carried = false;
        bool textsLater = false; // read by a thread writing cells, with the split's first row
    };
    // texts: the split's texts are read too (else they are left to the caller).
    TKnownSplit& SplitOf(uint64_t id, bool texts);
    // The splits of these rows, without their texts, into splits_ (a fill that keeps no row).
    void ReadSplitsOf(const std::vector<vemar::TTransactionRow>& rows);
    std::unordered_map<uint64_t, TKnownSplit> splits_, lastSplits_;
    // A split row whose cells are written with the transaction rows' (its balance: its last
    // part's); readsTexts: the split's first row, which reads the split's texts.
    struct TLaterSplit {
        platform::TRowNode* node;
        TKnownSplit* known;
        double balance;
        bool readsTexts;
    };
    void WriteSplitRow(TLookups& l, platform::VTRow& row, const vemar::TSplit& split, double balance);
    void WriteLaterSplits(TLookups& l, size_t first, size_t end);
    bool splitCellsLater_ = false;
    std::vector<TLaterSplit> laterSplits_;
    std::unordered_map<const platform::TRowNode*, size_t> laterSplitAt_;
    size_t splitRowsWrittenLater_ = 0;
    const TTransactionRowsCache* changesSince_ = nullptr; // while the fill keeps rows
    // Where each transaction of a fill goes; kept: the node of a row kept as the last fill left it.
    struct TPlaced {
        const vemar::TTransactionRow* row;
        platform::TRowNode* parent;
        uint64_t id;
        platform::TRowNode* kept;
    };
    std::vector<TPlaced> placed_;
    // For each transaction of the last fill, the node of its row when the fill left it present
    // straight under "Awaiting approval" (else null); valid while no other refill began since
    // (filledRefill_). Two buffers, swapped.
    std::vector<platform::TRowNode*> awaitingNodes_, nextAwaitingNodes_;
    bool awaitingNodesValid_ = false;
    // The rows of the last fill were those the cache gave as this generation.
    uint64_t filledGeneration_ = 0;
    bool filledFromCache_ = false;
    // Texts of this fill: the keys view texts of the rows being placed.

    // What the last fill was made of, for Narrow.
    struct TFillInputs {
        TListOptions options;
        std::set<uint64_t> accountIds;
        uint64_t currencyId = 0;
        vemar::ADate periodStart, periodEnd, today;
        bool operator==(const TFillInputs&) const = default;
    };
    TFillInputs filled_;
    QString filledSearch_; // of the last fill
    QString searched_;     // of the last fill or narrowing
    uint64_t filledRefill_ = 0;
    bool narrowable_ = false;
};

} // namespace ui
