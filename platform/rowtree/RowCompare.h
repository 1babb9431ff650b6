#pragma once
// The order of sibling rows. A list sorts its tree with a comparator: TStandardRowComparator is
// the one every list of the program uses, and a list that needs another order implements
// IRowComparator itself.
//
// TStandardRowComparator is a strict weak order over any rows (the tree sorts with
// std::stable_sort, so rows that compare equal keep their order):
// 1. Group rows (kind 0) against any row: by group code, smaller first; between two day rows
//    (code 11) by date, the oldest first when oldestDayFirst, else the newest first; between two
//    rows of code 12 by key. Rows of the other kinds stand together between the codes 0 and 1.
//    None of this turns with the sort direction, so the groups keep their order.
// 2. Sub-group rows (kind 1) before entry rows (kinds 2 to 4), in both directions.
// 3. Otherwise by the cells of the sort column, reversed when descending: numbers and progress
//    by value (NaN after every number); integers by value, then a split row after another row,
//    then by key; texts in the user's locale, case-sensitive, when either is not empty (equal
//    texts are equal), else by image index lists (the shorter first, then index by index).
//    Cells of different kinds order as numbers, integers, texts. A row against itself is equal.
// 4. Rows equal in the sort column by date, the oldest first in both directions, then a split row
//    after another row, then by key: the order a store query gives them, so that a list stands the
//    same whatever rows it kept from what it showed before (rows kept from another period would
//    otherwise lead their equals from the new one).
// Before a sibling list is sorted, what the order needs of each row is copied into one compact
// array (PrepareLevel), each text replaced by its rank among the level's distinct texts, so that
// the sort neither follows the rows through memory nor collates a text more than once (a list's
// names repeat: each distinct one is collated once). User interface thread only.
#include <QCollator>
#include <QString>
#include <cstdint>
#include <vector>

namespace platform {

class TRowNode;
class TCellImages;

class IRowComparator {
public:
    virtual ~IRowComparator() = default;
    // Called before one sibling list is sorted; the list stays as it is until the sort ends.
    virtual void PrepareLevel(const std::vector<TRowNode*>& siblings) { prepared_ = &siblings; }
    // Negative when a comes first, 0 when equal, positive when b comes first.
    virtual int Compare(const TRowNode& a, const TRowNode& b) const = 0;
    // The same for siblings i and j of the prepared list.
    virtual int ComparePrepared(size_t i, size_t j) const { return Compare(*(*prepared_)[i], *(*prepared_)[j]); }
    // The prepared list's stable order (positions[k]: the sibling that goes k-th) when the
    // comparator can tell it without comparing pairs; false (positions untouched) otherwise.
    virtual bool OrderPrepared(std::vector<uint32_t>& positions) const
    {
        (void)positions;
        return false;
    }
    // Equal for comparators that order rows alike, so that a refill need not sort again what
    // stands in order; 0 when the order depends on more than the rows' content (always sorted).
    virtual uint64_t Signature() const { return 0; }
    // The header column whose cell alone decides where a row that is not a group row goes among
    // its siblings (besides its kind and key, which a list never changes, and its date, which a
    // list sets only with fresh cells), so that a refill need not place again a row whose cell
    // there stayed; -1 when the order reads more of the rows.
    virtual int SortColumn() const { return -1; }

private:
    const std::vector<TRowNode*>* prepared_ = nullptr;
};

class TStandardRowComparator : public IRowComparator {
public:
    // column: header column index of the sort column.
    TStandardRowComparator(int column, bool ascending, bool oldestDayFirst);
    ~TStandardRowComparator() override;
    TStandardRowComparator(const TStandardRowComparator&) = delete;
    TStandardRowComparator& operator=(const TStandardRowComparator&) = delete;

    void PrepareLevel(const std::vector<TRowNode*>& siblings) override;
    int Compare(const TRowNode& a, const TRowNode& b) const override;
    int ComparePrepared(size_t i, size_t j) const override;
    // A level of rows that are not group rows and whose sort cells all hold texts (a list of many
    // transactions sorted by a text column): ordered by counting their ranks, each run of equal
    // cells then put in date order unless it stands so already (as rows come from a query).
    bool OrderPrepared(std::vector<uint32_t>& positions) const override;
    uint64_t Signature() const override;
    int SortColumn() const override { return column_; }

private:
    // What the order reads of one row.
    struct TRecord {
        int64_t band = 0;      // group rows by code; other rows between the codes 0 and 1
        int64_t within = 0;    // between group rows of one code: the date or the key
        bool isGroup = false;
        bool isEntry = false;
        bool isSplit = false;
        bool hasCell = false;  // the sort column has a cell in this row
        int8_t cellClass = 0;  // 0 number or progress, 1 integer, 2 text and others
        double value = 0;
        int32_t intValue = 0;
        int32_t date = 0; // rows equal in the sort column go by date, split and key
        uint64_t key = 0;
        const QString* text = nullptr;
        bool emptyText = true; // read with the cell, so that ordering need not go back to it
        const TCellImages* images = nullptr;
        int32_t rank = -1; // prepared non-empty texts: by collation, equal for texts that collate equal
    };

    TRecord RecordOf(const TRowNode& node) const;
    int CompareRecords(const TRecord& a, const TRecord& b) const;
    // Rule 4: rows equal in the sort column.
    static int CompareTies(const TRecord& a, const TRecord& b);

    int column_;
    bool ascending_;
    bool oldestDayFirst_;
    QCollator collator_;
    std::vector<TRecord> records_;
};

} // namespace platform
