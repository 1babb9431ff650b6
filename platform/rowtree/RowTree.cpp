#include "platform/rowtree/RowTree.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "foundation/SettingsStorage.h"
#include "foundation/core/FormatSettings.h"
#include "foundation/core/NumberText.h"
#include "platform/rowtree/Mix.h"
#include "platform/rowtree/RowCompare.h"

namespace platform {
namespace {

// A quick hash of a few bytes: eight at a time, then the rest with the length.
uint64_t HashBytes(const void* data, size_t size, uint64_t seed)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t h = seed ^ (size * 0x9e3779b97f4a7c15ULL);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t chunk = 0;
        std::memcpy(&chunk, bytes + i, 8);
        h = (h ^ chunk) * 0x9fb21c651e98df25ULL;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    if (i < size)
        std::memcpy(&tail, bytes + i, size - i);
    return Mix64(h ^ tail);
}

uint64_t BitsOf(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// More runs of removed or added rows than this in one refill: the listener hears one reorder
// instead of each run (a view looks each run up, and a sibling list is compacted once). More runs
// of changed rows: it hears one run per parent, from the first changed row to the last.
constexpr int kManyRuns = 64;

// Whether text in upper case contains upperNeedle. ASCII text is compared letter by letter without
// an upper-case copy (a search reads every cell of every row); other text is upper-cased whole,
// since a letter's upper case can be longer than the letter.
bool UpperCaseContains(const QString& text, const QString& upperNeedle)
{
    const qsizetype size = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < size; ++i)
        if (s[i] >= 0x80)
            return text.toUpper().contains(upperNeedle);
    const qsizetype n = upperNeedle.size();
    const char16_t* needle = reinterpret_cast<const char16_t*>(upperNeedle.constData());
    for (qsizetype at = 0; at + n <= size; ++at) {
        qsizetype j = 0;
        while (j < n) {
            char16_t c = s[at + j];
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - (u'a' - u'A'));
            if (c != needle[j])
                break;
            ++j;
        }
        if (j == n)
            return true;
    }
    return false;
}

// Whether text could stand in a number's plain figure (digits, sign, exponent, separator), so that
// the figure is worth writing out.
bool MayBeInFigure(const QString& text)
{
    const char16_t separator = Settings::CurrentNumberFormat().decimalSeparator;
    for (const QChar c : text)
        if (!c.isDigit() && c != u'-' && c != u'+' && c != u'E' && c.unicode() != separator)
            return false;
    return true;
}

} // namespace

TCellImages::TCellImages(TCellImages&& other) noexcept : TCellImages()
{
    *this = std::move(other);
}

TCellImages& TCellImages::operator=(const TCellImages& other)
{
    if (this != &other)
        assign(other.begin(), other.end());
    return *this;
}

TCellImages& TCellImages::operator=(TCellImages&& other) noexcept
{
    if (this == &other)
        return *this;
    clear();
    if (other.size_ > kInline)
        heap_ = other.heap_;
    else
        std::copy(other.inline_, other.inline_ + kInline, inline_);
    size_ = other.size_;
    other.size_ = 0;
    return *this;
}

void TCellImages::clear() noexcept
{
    if (size_ > kInline)
        delete[] heap_;
    inline_[0] = inline_[1] = 0;
    size_ = 0;
}

void TCellImages::push_back(int32_t index)
{
    if (size_ < kInline) {
        inline_[size_++] = index;
        return;
    }
    if (size_ == std::numeric_limits<uint16_t>::max())
        return;
    auto* grown = new int32_t[size_ + 1u];
    std::copy(begin(), end(), grown);
    grown[size_] = index;
    const uint16_t size = size_;
    clear();
    heap_ = grown;
    size_ = static_cast<uint16_t>(size + 1u);
}

void TCellImages::assign(const int32_t* first, const int32_t* last)
{
    const size_t count = std::min<size_t>(static_cast<size_t>(last - first), std::numeric_limits<uint16_t>::max());
    if (count <= kInline) {
        int32_t kept[kInline] = {0, 0};
        std::copy(first, first + count, kept); // before clear(): the indexes may be this list's own
        clear();
        std::copy(kept, kept + kInline, inline_);
        size_ = static_cast<uint16_t>(count);
        return;
    }
    auto* copy = new int32_t[count];
    std::copy(first, first + count, copy);
    clear();
    heap_ = copy;
    size_ = static_cast<uint16_t>(count);
}

QString VTColumn::ValueText() const
{
    switch (CellKind) {
    case TCellKind::Number:
        return QString::fromStdU16String(FormatNumber(Value, FloatFormat::General, 0, 15));
    case TCellKind::Integer:
        return QString::number(IntValue);
    default:
        return QString();
    }
}

// Nodes come from the row memory many at a time (side by side when the memory is fresh), so that
// the walks of a refill stay close in memory; a tree keeps a few free ones and gives the rest back.
// The sanitizer builds allocate each node on its own, so that every use after free is seen.
class TRowTree::TNodePool {
public:
    ~TNodePool() { GiveBack(0); }
    TRowNode* New()
    {
#ifdef HOLLOWMERE_PLAIN_ALLOCATION
        return new TRowNode;
#else
        if (free_.empty()) {
            static_assert(alignof(TRowNode) <= 64);
            free_.reserve(kBatch);
            void* blocks[kBatch];
            AllocateRowMemory(sizeof(TRowNode), kBatch, blocks);
            for (size_t i = kBatch; i > 0; --i)
                free_.push_back(blocks[i - 1]);
        }
        void* slot = free_.back();
        free_.pop_back();
        return new (slot) TRowNode;
#endif
    }
    void Delete(TRowNode* node)
    {
#ifdef HOLLOWMERE_PLAIN_ALLOCATION
        delete node;
#else
        node->~TRowNode();
        free_.push_back(node);
#endif
    }

    // Nodes freed and kept for the next rows.
    size_t FreeCount() const { return free_.size(); }

    // Hands the free nodes beyond `keep` back to the row memory, where the rows of any list take
    // them: a list that dropped a year's rows would otherwise hold their nodes for itself alone.
    // The tree keeps the lowest ones and takes them lowest first, so that its next rows, going on
    // into those given back (which the row memory hands out lowest first too), lie in address order.
    void GiveBack(size_t keep) noexcept
    {
        if (free_.size() <= keep)
            return;
        std::sort(free_.begin(), free_.end(), std::greater<void*>());
        const size_t given = free_.size() - keep;
        FreeRowMemory(free_.data(), given, sizeof(TRowNode));
        free_.erase(free_.begin(), free_.begin() + static_cast<std::ptrdiff_t>(given));
        if (free_.capacity() > 4 * kKeep && free_.capacity() > 4 * keep)
            free_.shrink_to_fit();
    }

    // Free nodes a tree keeps after dropping rows, for the next few it adds.
    static constexpr size_t kKeep = 1024;

private:
    static constexpr size_t kBatch = 256;
    std::vector<void*> free_;
};

// What EndRefill learns of the tree before it changes anything.
struct TRowTree::TSurvey {
    int structuralRuns = 0; // runs of removed rows, and sibling lists with new rows
    int changedRuns = 0;
};

TRowTree::TRowTree() : pool_(std::make_unique<TNodePool>()), root_(pool_->New())
{
    std::fill(std::begin(cellIndex_), std::end(cellIndex_), kNoCell);
}

TRowTree::~TRowTree()
{
    DropLaterCells();
    TRowFreeBatch batch;
    ReleaseRemoved();
    FreeAside();
    DeleteChildren(*root_);
    pool_->Delete(root_);
    pool_->GiveBack(0);
}

TRowNode* TRowTree::NewNode() { return pool_->New(); }

size_t TRowTree::KeptFreeNodes() const { return pool_->FreeCount(); }

void TRowTree::DeleteNode(TRowNode* node, bool bury)
{
    std::vector<TRowNode*> stack{node};
    while (!stack.empty()) {
        TRowNode* n = stack.back();
        stack.pop_back();
        stack.insert(stack.end(), n->children_.begin(), n->children_.end());
        index_.Erase(n);
        if (bury) {
            n->dead_ = true;
            graveyard_.push_back(n);
        } else {
            pool_->Delete(n);
        }
    }
}

void TRowTree::Drop(TRowNode* node, bool bury)
{
    if (remarking_)
        SetAside(node);
    else
        DeleteNode(node, bury);
}

void TRowTree::SetAside(TRowNode* node)
{
    // The row keeps its parent, its place in the index and the rows below it; none of them is shown.
    aside_.push_back(node);
    std::vector<TRowNode*> stack{node};
    while (!stack.empty()) {
        TRowNode* n = stack.back();
        stack.pop_back();
        n->dead_ = true;
        ++asideRows_;
        stack.insert(stack.end(), n->children_.begin(), n->children_.end());
    }
}

void TRowTree::RestoreAside()
{
    if (aside_.empty())
        return;
    // Back under their parents in the order the last refill reached them, as its new rows stood; a
    // row set aside below a row set aside later comes back below it.
    const auto byReach = [](const TRowNode* a, const TRowNode* b) { return a->reached_ < b->reached_; };
    std::sort(aside_.begin(), aside_.end(), byReach);
    for (TRowNode* node : aside_)
        node->parent_->children_.push_back(node);
    // Everything below a row that comes back is new to the listener.
    std::vector<TRowNode*> stack(aside_.begin(), aside_.end());
    while (!stack.empty()) {
        TRowNode* n = stack.back();
        stack.pop_back();
        n->dead_ = false;
        n->shown_ = 0;
        std::sort(n->children_.begin(), n->children_.end(), byReach);
        stack.insert(stack.end(), n->children_.begin(), n->children_.end());
    }
    aside_.clear();
    asideRows_ = 0;
}

void TRowTree::FreeAside()
{
    for (TRowNode* node : aside_)
        DeleteNode(node, false);
    aside_.clear();
    asideRows_ = 0;
    pool_->GiveBack(TNodePool::kKeep);
}

void TRowTree::DeleteChildren(TRowNode& node)
{
    for (TRowNode* child : node.children_)
        DeleteNode(child, false);
    node.children_.clear();
    node.shown_ = 0;
}

// --- columns ------------------------------------------------------------------------------------

void TRowTree::SetColumns(const std::vector<Settings::TColumn>& columns, int32_t sortType)
{
    DropLaterCells();
    if (listener_)
        listener_->BeginReset();
    {
        TRowFreeBatch batch;
        ReleaseRemoved();
        FreeAside();
        DeleteChildren(*root_);
    }
    ++refills_;

    columns_.clear();
    std::vector<const Settings::TColumn*> aside;
    sortColumn_ = -1;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Settings::TColumn& c = columns[i];
        if (!c.Visible || c.Disabled) {
            aside.push_back(&c);
            continue;
        }
        if (c.ColumnType == sortType)
            sortColumn_ = static_cast<int>(columns_.size());
        columns_.push_back({c.ColumnType, c.Width, i == 0 ? 150 : 24, c.RightAligned, true, c.Caption});
    }
    visibleColumns_ = static_cast<int>(columns_.size());
    for (const Settings::TColumn* c : aside)
        columns_.push_back({c->ColumnType, c->Width, 24, c->RightAligned, false, c->Caption});
    if (sortColumn_ < 0)
        sortColumn_ = 0;

    std::fill(std::begin(cellIndex_), std::end(cellIndex_), kNoCell);
    for (int i = 0; i < visibleColumns_; ++i) {
        const int32_t type = columns_[static_cast<size_t>(i)].Type;
        if (type >= 0 && type < kColumnTypeSlots)
            cellIndex_[type] = i; // a later column of the same type wins
    }
    if (listener_)
        listener_->EndReset();
}

void TRowTree::SetColumnCaption(int column, const QString& caption)
{
    if (column >= 0 && static_cast<size_t>(column) < columns_.size())
        columns_[static_cast<size_t>(column)].Caption = caption;
}

void TRowTree::SetColumnWidth(int column, int32_t width)
{
    if (column >= 0 && static_cast<size_t>(column) < columns_.size())
        columns_[static_cast<size_t>(column)].Width = width;
}

int TRowTree::ColumnOfType(int32_t type) const
{
    for (int i = visibleColumns_ - 1; i >= 0; --i)
        if (columns_[static_cast<size_t>(i)].Type == type)
            return i;
    return -1;
}

// --- refill -------------------------------------------------------------------------------------

void TRowTree::ReleaseRemoved()
{
    TRowFreeBatch batch;
    for (TRowNode* node : graveyard_)
        pool_->Delete(node);
    graveyard_.clear();
    pool_->GiveBack(TNodePool::kKeep);
}

void TRowTree::BeginRefill() { StartRefill(false, false); }

void TRowTree::BeginRemark(bool bringBack) { StartRefill(true, bringBack); }

void TRowTree::StartRefill(bool remark, bool bringBack)
{
    // A remark searches the rows' cells: what a list left for later is written first. A refill
    // asks the list, which may fill its rows anew or keep them waiting.
    if (remark)
        WriteLaterCells();
    else if (laterWriter_ != nullptr)
        laterWriter_->RefillStarts();
    {
        TRowFreeBatch batch;
        ReleaseRemoved();
        if (!remark)
            FreeAside();
    }
    if (remark) {
        if (bringBack)
            RestoreAside();
    } else {
        reached_ = 0;
    }
    remarking_ = remark;
    refilling_ = true;
    ++refills_;
    // Depth first, without recursion: every row below the root loses its mark.
    std::vector<TRowNode*> stack(root_->children_.begin(), root_->children_.end());
    while (!stack.empty()) {
        TRowNode* node = stack.back();
        stack.pop_back();
        node->Row.Present = false;
        stack.insert(stack.end(), node->children_.begin(), node->children_.end());
    }
}

void TRowTree::ResetCells(VTRow& row) const
{
    // One cell per visible column; a tree without columns gives its rows one cell.
    MakeCells(row, static_cast<size_t>(std::max(visibleColumns_, 1)));
}

void TRowTree::FreshCellsToWait(VTRow& row) const
{
    MakeCells(row, static_cast<size_t>(std::clamp(sortColumn_ + 1, 1, std::max(visibleColumns_, 1))));
}

void TRowTree::MakeCells(VTRow& row, size_t cells)
{
    if (row.Cells.size() == cells) {
        for (VTColumn& cell : row.Cells)
            cell = VTColumn();
    } else {
        row.Cells.clear();
        row.Cells.resize(cells);
    }
    row.cellsHash_ = 0;
    row.sortMoved_ = true;
    row.later_ = 0;
}

// Every setter folds what it wrote into the row's hash while the values are at hand, so that the
// end of a refill learns which rows changed without reading their cells again.
void TRowTree::Note(VTRow& row, uint64_t what, uint64_t value)
{
    row.cellsHash_ = Mix64(row.cellsHash_ ^ (what * 0x9fb21c651e98df25ULL) ^ value);
}

TRowNode& TRowTree::FindOrAddRow(TRowNode& parent, const TRowKey& key, bool* existed)
{
    return Reach(parent, key, existed, false);
}

TRowNode& TRowTree::FindOrAddRowCellsLater(TRowNode& parent, const TRowKey& key, bool* again)
{
    return Reach(parent, key, nullptr, true, again);
}

TRowNode& TRowTree::Reach(TRowNode& parent, const TRowKey& key, bool* existed, bool cellsLater, bool* again)
{
    const TRowKeyIndex::TSlot slot = index_.Slot(&parent, key);
    TRowNode* node = *slot.at;
    if (again != nullptr) {
        *again = node != nullptr && node->Row.reachedIn_ == static_cast<uint32_t>(refills_);
        if (*again)
            return *node;
    }
    if (node == nullptr) {
        node = NewNode();
        node->parent_ = &parent;
        node->key_ = key;
        node->index_ = static_cast<int32_t>(parent.children_.size());
        node->Row.Key = key.Key;
        parent.children_.push_back(node);
        index_.InsertAt(slot, node);
    } else if (node->Row.Present && existed != nullptr) {
        *existed = true;
        return *node;
    }
    if (existed != nullptr)
        *existed = false;
    node->reached_ = reached_++;
    node->Row.reachedIn_ = static_cast<uint32_t>(refills_);
    const size_t cells = visibleColumns_ > 0 ? static_cast<size_t>(visibleColumns_) : 1;
    cellStash_.SetBytes(cells * sizeof(VTColumn));
    TRowStash::TUse stash(cellStash_);
    if (!cellsLater) {
        ResetCells(node->Row);
    } else if (node->Row.Cells.capacity() < cells) {
        // Room for every cell, so that ResetCells makes them without taking memory.
        node->Row.Cells.reserve(cells);
    }
    node->Row.Present = true;
    node->Row.RowKind = key.RowKind;
    node->Row.GroupCode = key.GroupCode;
    return *node;
}

TRowNode* TRowTree::KeepRow(TRowNode& parent, const TRowKey& key)
{
    TRowNode* node = index_.Find(&parent, key);
    if (node == nullptr || node->dead_)
        return nullptr;
    node->reached_ = reached_++; // reached, as FindOrAddRow would
    node->Row.reachedIn_ = static_cast<uint32_t>(refills_);
    node->Row.Present = true;
    node->Row.sortMoved_ = false;
    return node;
}

void TRowTree::PrepareRows(size_t rows)
{
    // The index grows once, not by doubling while the rows come (each step moving every entry);
    // a tree that holds that many already (a search over the rows it shows) is left as it is.
    if (rows > index_.Size())
        index_.Reserve(rows + rows / 64);
    const size_t held = index_.Size() + pool_->FreeCount();
    if (rows <= held)
        return;
    const size_t cells = static_cast<size_t>(std::max(visibleColumns_, 1)) * sizeof(VTColumn);
    const size_t granule = TRowMemoryPool::kGranule;
    PrepareRowMemory((rows - held) * (sizeof(TRowNode) + (cells + granule - 1) / granule * granule));
}

void TRowTree::ReadAheadRow(const TRowNode& parent, const TRowKey& key, int step) const
{
    if (step == 0) {
        index_.PrefetchSlot(&parent, key);
        return;
    }
    const TRowNode* node = step == 1 ? index_.FirstCandidate(&parent, key) : index_.Find(&parent, key);
    if (node == nullptr)
        return;
    const char* bytes = reinterpret_cast<const char*>(node);
    if (step == 1) {
        for (size_t at = 0; at < sizeof(TRowNode); at += 64)
            __builtin_prefetch(bytes + at);
        return;
    }
    const auto* cells = reinterpret_cast<const char*>(node->Row.Cells.data());
    const size_t size = node->Row.Cells.size() * sizeof(VTColumn);
    for (size_t at = 0; at < size; at += 64)
        __builtin_prefetch(cells + at);
}

void TRowTree::EndRefill(IRowComparator* comparator)
{
    // The rows dropped here go back with the nodes the tree does not keep (GiveBack), in address
    // order, and so do the cells taken for rows the refill did not make.
    TRowFreeBatch batch;
    cellStash_.GiveBack();
    TSurvey survey;
    Survey(*root_, survey);
    // Removals and insertions in many places come as one reorder (quietly), else run by run.
    bool announced = survey.structuralRuns > kManyRuns;
    if (announced && listener_)
        listener_->BeginReorder();
    Settle(*root_, announced);
    if (comparator != nullptr)
        announced = SortLevels(*comparator, true, announced);
    if (announced && listener_)
        listener_->EndReorder();
    // The rows removed inside the reorder are freed later (ReleaseRemoved), once the view shows
    // the list without them; a remark has set them aside.
    // Stripes follow insertions, removals and reorders, each of which repaints the view: set in the
    // same walk over the rows (UpdateRowStripes).
    // Changed rows in many places: their rows are only painted again, so a run that takes in
    // unchanged rows between them costs a view nothing, where placing the view's rows anew for a
    // reorder, or each run of a list of many, would.
    ReportChanged(*root_, survey.changedRuns > kManyRuns, true);
    pool_->GiveBack(TNodePool::kKeep);
    refilling_ = false;
    remarking_ = false;
}

void TRowTree::Survey(TRowNode& node, TSurvey& survey)
{
    bool removing = false;
    bool changing = false;
    bool adding = false;
    const int count = static_cast<int>(node.children_.size());
    for (int i = 0; i < count; ++i) {
        ReadAheadSibling(node.children_, static_cast<size_t>(i));
        TRowNode& child = *node.children_[static_cast<size_t>(i)];
        const bool shown = i < node.shown_;
        if (!child.Row.Present) {
            if (shown && !removing)
                ++survey.structuralRuns;
            removing = shown;
            changing = false;
            continue;
        }
        removing = false;
        adding |= !shown;
        // The content of a shown row against what the view was told; a new row is told whole.
        const uint64_t hash = ContentHash(child);
        child.changed_ = shown && hash != child.paintHash_;
        child.paintHash_ = hash;
        if (child.changed_ && !changing)
            ++survey.changedRuns;
        changing = child.changed_;
        // A row the view does not know yet is shown whole (ShowSubtree), which takes in its rows.
        if (child.HasChildren() && shown)
            Survey(child, survey);
    }
    if (adding)
        ++survey.structuralRuns;
}

void TRowTree::Settle(TRowNode& node, bool quietly)
{
    auto& children = node.children_;
    if (quietly) {
        // Inside a reorder: the list is compacted once.
        size_t kept = 0;
        int known = 0;
        for (size_t i = 0; i < children.size(); ++i) {
            TRowNode* child = children[i];
            if (!child->Row.Present) {
                Drop(child, static_cast<int>(i) < node.shown_);
                continue;
            }
            if (static_cast<int>(i) < node.shown_)
                ++known;
            child->index_ = static_cast<int32_t>(kept);
            children[kept++] = child;
        }
        children.resize(kept);
        node.shown_ = known;
    } else {
        // From the last child to the first, run by run, so that the positions still to come hold.
        int i = static_cast<int>(children.size()) - 1;
        while (i >= 0) {
            if (children[static_cast<size_t>(i)]->Row.Present) {
                --i;
                continue;
            }
            const bool shown = i < node.shown_;
            int first = i;
            while (first > 0 && !children[static_cast<size_t>(first - 1)]->Row.Present &&
                   (first - 1 < node.shown_) == shown)
                --first;
            RemoveRun(node, first, i, shown);
            i = first - 1;
        }
    }
    // The rows the view knows lead the list; the new ones follow and are shown now.
    const int known = node.shown_;
    for (int i = 0; i < known; ++i)
        if (children[static_cast<size_t>(i)]->HasChildren())
            Settle(*children[static_cast<size_t>(i)], quietly);
    const int count = static_cast<int>(children.size());
    if (count > known) {
        if (!quietly && listener_)
            listener_->BeginInsertRows(node, known, count - 1);
        for (int i = known; i < count; ++i)
            ShowSubtree(*children[static_cast<size_t>(i)]);
        node.shown_ = count;
        if (!quietly && listener_)
            listener_->EndInsertRows();
    }
}

void TRowTree::RemoveRun(TRowNode& parent, int first, int last, bool report)
{
    if (report && listener_)
        listener_->BeginRemoveRows(parent, first, last);
    auto& children = parent.children_;
    for (int i = first; i <= last; ++i)
        Drop(children[static_cast<size_t>(i)], false);
    children.erase(children.begin() + first, children.begin() + last + 1);
    for (size_t i = static_cast<size_t>(first); i < children.size(); ++i)
        children[i]->index_ = static_cast<int32_t>(i);
    if (report) {
        parent.shown_ -= last - first + 1;
        if (listener_)
            listener_->EndRemoveRows();
    }
}

void TRowTree::ShowSubtree(TRowNode& node)
{
    // A new row's own rows are new too: those left unmarked go unseen.
    auto& children = node.children_;
    size_t kept = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        ReadAheadSibling(children, i);
        TRowNode* child = children[i];
        if (!child->Row.Present) {
            Drop(child, false);
            continue;
        }
        child->index_ = static_cast<int32_t>(kept);
        children[kept++] = child;
        child->paintHash_ = ContentHash(*child); // what the view is told of, as Survey notes it
        ShowSubtree(*child);
    }
    children.resize(kept);
    node.shown_ = static_cast<int32_t>(kept);
    node.fresh_ = true;
    node.changed_ = false;
}

void TRowTree::Clear()
{
    DropLaterCells();
    if (listener_)
        listener_->BeginReset();
    {
        TRowFreeBatch batch;
        cellStash_.GiveBack();
        ReleaseRemoved();
        FreeAside();
        DeleteChildren(*root_);
        index_.Clear();
        pool_->GiveBack(TNodePool::kKeep);
    }
    refilling_ = false;
    remarking_ = false;
    ++refills_;
    if (listener_)
        listener_->EndReset();
}

// --- order --------------------------------------------------------------------------------------

bool TRowTree::SortLevels(IRowComparator& comparator, bool incremental, bool announced)
{
    const uint64_t signature = comparator.Signature();
    std::vector<TRowNode*> stack{root_};
    std::vector<TRowNode*> order;
    while (!stack.empty()) {
        TRowNode* node = stack.back();
        stack.pop_back();
        auto& children = node->children_;
        if (children.size() > 1) {
            const bool wasSorted = incremental && signature != 0 && node->sortSignature_ == signature;
            if (!wasSorted || !InsertChanged(comparator, *node, order))
                SortAll(comparator, *node, order);
            if (!order.empty() && order != children) {
                if (!announced && listener_)
                    listener_->BeginReorder();
                announced = true;
                children.swap(order);
                for (size_t i = 0; i < children.size(); ++i)
                    children[i]->index_ = static_cast<int32_t>(i);
            }
        }
        node->sortSignature_ = signature;
        for (TRowNode* child : children)
            if (child->HasChildren())
                stack.push_back(child);
    }
    return announced;
}

void TRowTree::SortAll(IRowComparator& comparator, TRowNode& node, std::vector<TRowNode*>& order)
{
    comparator.PrepareLevel(node.children_);
    const size_t count = node.children_.size();
    std::vector<uint32_t> positions;
    if (comparator.OrderPrepared(positions)) {
        order.resize(count);
        for (size_t i = 0; i < count; ++i)
            order[i] = node.children_[positions[i]];
        return;
    }
    // Rows mostly come in the order of the store's answer, which is often the list's order or its
    // reverse (many rows under one group): one pass tells, where a sort compares each row many
    // times. Only a strictly descending level is reversed, so ties keep their places as in a
    // stable sort.
    bool ascending = true, descending = true;
    for (size_t i = 1; i < count && (ascending || descending); ++i) {
        const int c = comparator.ComparePrepared(i - 1, i);
        ascending = ascending && c <= 0;
        descending = descending && c > 0;
    }
    if (ascending || descending) {
        order.assign(node.children_.begin(), node.children_.end());
        if (descending)
            std::reverse(order.begin(), order.end());
        return;
    }
    positions.resize(count);
    for (uint32_t i = 0; i < positions.size(); ++i)
        positions[i] = i;
    std::stable_sort(positions.begin(), positions.end(),
                     [&comparator](uint32_t a, uint32_t b) { return comparator.ComparePrepared(a, b) < 0; });
    order.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        order[i] = node.children_[positions[i]];
}

bool TRowTree::InsertChanged(IRowComparator& comparator, TRowNode& node, std::vector<TRowNode*>& order)
{
    // The rows that kept their content stand in order already (the level was sorted with this
    // comparator, and removing rows keeps an order). The few new or changed ones are put in their
    // places, ties going by position as in a stable sort of the whole level.
    const bool bySortCell = comparator.SortColumn() >= 0 && comparator.SortColumn() == sortColumn_;
    std::vector<TRowNode*> moved;
    for (TRowNode* child : node.children_)
        if (child->fresh_ || (child->changed_ && MayMove(*child, bySortCell)))
            moved.push_back(child);
    order.clear();
    if (moved.empty())
        return true;
    if (moved.size() * 8 > node.children_.size())
        return false;
    const auto before = [&comparator](const TRowNode* a, const TRowNode* b) {
        const int c = comparator.Compare(*a, *b);
        return c < 0 || (c == 0 && a->index_ < b->index_);
    };
    std::stable_sort(moved.begin(), moved.end(),
                     [&comparator](const TRowNode* a, const TRowNode* b) { return comparator.Compare(*a, *b) < 0; });
    std::vector<TRowNode*> kept;
    kept.reserve(node.children_.size() - moved.size());
    for (TRowNode* child : node.children_)
        if (!child->fresh_ && !(child->changed_ && MayMove(*child, bySortCell)))
            kept.push_back(child);
    order.reserve(node.children_.size());
    auto next = kept.begin();
    for (TRowNode* row : moved) {
        const auto place = std::upper_bound(next, kept.end(), row, before);
        order.insert(order.end(), next, place);
        order.push_back(row);
        next = place;
    }
    order.insert(order.end(), next, kept.end());
    return true;
}

bool TRowTree::MayMove(const TRowNode& node, bool bySortCell)
{
    // The standard order places a group row by its date too; entry and sub-group rows by the sort
    // cell, then equal ones by date, kind and key. A list never changes a row's kind and key, and
    // a row whose date may differ was given fresh cells, which count as a moved sort cell: a row
    // that kept its cells moves only when its sort cell was written with another value.
    return !bySortCell || node.Row.RowKind == rkGroup || node.Row.sortMoved_;
}

void TRowTree::Sort(IRowComparator& comparator)
{
    WriteLaterCells();
    if (SortLevels(comparator, false, false) && listener_)
        listener_->EndReorder();
    UpdateRowStripes(*root_, true);
}

void TRowTree::ReportChanged(TRowNode& node, bool spans, bool stripe)
{
    int runStart = -1;
    int lastChanged = -1;
    const int count = static_cast<int>(node.children_.size());
    for (int i = 0; i <= count; ++i) {
        bool changed = false;
        if (i < count) {
            ReadAheadSibling(node.children_, static_cast<size_t>(i));
            TRowNode& child = *node.children_[static_cast<size_t>(i)];
            stripe = !stripe;
            child.Row.Stripe = stripe;
            changed = child.changed_;
            child.changed_ = false;
            child.fresh_ = false;
        }
        if (changed && runStart < 0)
            runStart = i;
        if (changed)
            lastChanged = i;
        if (!changed && runStart >= 0 && (!spans || i == count)) {
            if (listener_)
                listener_->RowsChanged(node, runStart, lastChanged);
            runStart = -1;
        }
    }
    for (TRowNode* child : node.children_)
        if (child->HasChildren())
            ReportChanged(*child, spans, child->Row.Stripe);
}

uint64_t TRowTree::ContentHash(const TRowNode& node) const
{
    const VTRow& row = node.Row;
    return Mix64(row.cellsHash_ ^ (static_cast<uint64_t>(node.check_) << 33 | static_cast<uint64_t>(row.Dimmed) << 32 |
                                 static_cast<uint32_t>(row.Date)));
}

// --- walks --------------------------------------------------------------------------------------

TRowNode* TRowTree::FindMarkedRowByName(TRowNode& node, const QString& upperText) const
{
    for (TRowNode* child : node.children_)
        if (child->Row.Present && child->Row.UpperName == upperText)
            return child;
    return nullptr;
}

void TRowTree::UpdateRowStripes(TRowNode& node, bool flag)
{
    for (size_t i = 0; i < node.children_.size(); ++i) {
        ReadAheadSibling(node.children_, i);
        TRowNode* child = node.children_[i];
        flag = !flag;
        child->Row.Stripe = flag;
        if (child->HasChildren())
            UpdateRowStripes(*child, flag);
    }
}

bool TRowTree::RowContainsText(const VTRow& row, const QString& upperText, int32_t passOver) const
{
    if (upperText.isEmpty())
        return false;
    const bool figures = MayBeInFigure(upperText);
    const VTColumn* skipped = CellOf(row, passOver);
    for (const VTColumn& cell : row.Cells) {
        if (&cell == skipped)
            continue;
        // A number's plain text is the figure the cell shows; an integer cell (a date) keeps its
        // internal day number there, which the user never sees.
        if (figures && cell.CellKind == TCellKind::Number)
            if (cell.ValueText().contains(upperText))
                return true;
        if (UpperCaseContains(cell.Text, upperText))
            return true;
    }
    return false;
}

// --- cells --------------------------------------------------------------------------------------

VTColumn* TRowTree::CellOf(VTRow& row, int32_t type) const
{
    if (type < 0 || type >= kColumnTypeSlots)
        return nullptr;
    const int32_t i = cellIndex_[type];
    if (i == kNoCell || static_cast<size_t>(i) >= row.Cells.size() || (row.later_ != 0 && i != sortColumn_))
        return nullptr;
    return &row.Cells[static_cast<size_t>(i)];
}

const VTColumn* TRowTree::CellOf(const VTRow& row, int32_t type) const
{
    return CellOf(const_cast<VTRow&>(row), type);
}

namespace {

uint64_t TextHash(const QString& text)
{
    return HashBytes(text.utf16(), static_cast<size_t>(text.size()) * sizeof(char16_t), 0);
}

} // namespace

TRowTree::THashedText TRowTree::Hashed(QString text)
{
    const uint64_t hash = TextHash(text);
    return {std::move(text), hash};
}

void TRowTree::SetCellText(VTRow& row, int32_t type, const QString& text) const
{
    if (VTColumn* cell = CellOf(row, type))
        WriteText(row, type, *cell, text, TextHash(text));
}

void TRowTree::SetCellText(VTRow& row, int32_t type, const THashedText& text) const
{
    if (VTColumn* cell = CellOf(row, type))
        WriteText(row, type, *cell, text.text, text.hash);
}

void TRowTree::WriteText(VTRow& row, int32_t type, VTColumn& cell, const QString& text, uint64_t hash) const
{
    NoteSortCell(row, static_cast<size_t>(&cell - row.Cells.data()), cell.Text != text);
    cell.Text = text;
    Note(row, static_cast<uint64_t>(type) << 3 | 1, hash);
}

void TRowTree::SetCellNumber(VTRow& row, int32_t type, double value) const
{
    SetCellNumber(row, type, value, value < 0); // no warning for NaN
}

void TRowTree::SetCellNumber(VTRow& row, int32_t type, double value, bool warn) const
{
    if (VTColumn* cell = CellOf(row, type)) {
        NoteSortCell(row, static_cast<size_t>(cell - row.Cells.data()),
                     cell->CellKind != TCellKind::Number || BitsOf(cell->Value) != BitsOf(value));
        cell->Value = value;
        cell->Warn = warn;
        cell->CellKind = TCellKind::Number;
        // The hash of a cell whose colour follows its sign, else one that tells the colour apart.
        Note(row, static_cast<uint64_t>(type) << 3 | 2,
             BitsOf(value) ^ (warn == (value < 0) ? 0 : 0x8e5f3a17c4d2b961ULL));
    }
}

void TRowTree::SetCellInteger(VTRow& row, int32_t type, int32_t value) const
{
    if (VTColumn* cell = CellOf(row, type)) {
        NoteSortCell(row, static_cast<size_t>(cell - row.Cells.data()),
                     cell->CellKind != TCellKind::Integer || cell->IntValue != value);
        cell->IntValue = value;
        cell->CellKind = TCellKind::Integer;
        Note(row, static_cast<uint64_t>(type) << 3 | 3, static_cast<uint32_t>(value));
    }
}

void TRowTree::SetCellProgress(VTRow& row, int32_t type, double fraction, bool warn) const
{
    if (VTColumn* cell = CellOf(row, type)) {
        NoteSortCell(row, static_cast<size_t>(cell - row.Cells.data()),
                     cell->CellKind != TCellKind::Progress || BitsOf(cell->Value) != BitsOf(fraction));
        cell->Value = fraction;
        cell->Warn = warn;
        cell->CellKind = TCellKind::Progress;
        Note(row, static_cast<uint64_t>(type) << 3 | (warn ? 5 : 4), BitsOf(fraction));
    }
}

void TRowTree::SetCellImages(VTRow& row, int32_t type, const IImageList* images, std::span<const int32_t> indexes) const
{
    if (VTColumn* cell = CellOf(row, type)) {
        NoteSortCell(row, static_cast<size_t>(cell - row.Cells.data()),
                     !std::equal(cell->ImageIndexes.begin(), cell->ImageIndexes.end(), indexes.begin(), indexes.end()));
        cell->ImageIndexes.assign(indexes.data(), indexes.data() + indexes.size());
        NoteImages(row, type, *cell, images);
    }
}

void TRowTree::SetCellImage(VTRow& row, int32_t type, const IImageList* images, int32_t index) const
{
    if (VTColumn* cell = CellOf(row, type)) {
        NoteSortCell(row, static_cast<size_t>(cell - row.Cells.data()),
                     cell->ImageIndexes.size() != 1 || cell->ImageIndexes[0] != index);
        cell->ImageIndexes.assign(&index, &index + 1);
        NoteImages(row, type, *cell, images);
    }
}

void TRowTree::NoteImages(VTRow& row, int32_t type, VTColumn& cell, const IImageList* images)
{
    cell.Images = images;
    Note(row, static_cast<uint64_t>(type) << 3 | 6,
         HashBytes(cell.ImageIndexes.data(), cell.ImageIndexes.size() * sizeof(int32_t),
                   reinterpret_cast<uintptr_t>(images)));
}

void TRowTree::SetRowCaption(VTRow& row, const IImageList* images, int32_t index, const QString& text) const
{
    // Every cell of a row belongs to a visible column, so the first cell is the first visible one.
    if (row.Cells.empty() || (row.later_ != 0 && sortColumn_ != 0))
        return;
    VTColumn& cell = row.Cells.front();
    // A caption adds a picture to the cell's: only a cell filled anew comes out the same.
    NoteSortCell(row, 0, true);
    cell.Images = images;
    cell.ImageIndexes.push_back(index);
    cell.Text = text;
    Note(row, 7, HashBytes(text.utf16(), static_cast<size_t>(text.size()) * sizeof(char16_t),
                           reinterpret_cast<uintptr_t>(images) ^ static_cast<uint32_t>(index)));
}

void TRowTree::SetCheck(TRowNode& node, TCheck check)
{
    if (node.check_ == check)
        return;
    node.check_ = check;
    hadChecks_ = hadChecks_ || check != TCheck::None;
    // A shown row outside a refill: its view hears of it now. Inside a refill the row is painted
    // anew with the rest.
    if (!refilling_ && listener_ && node.parent_ != nullptr && node.index_ < node.parent_->shown_)
        listener_->CheckChanged(node);
}

void TRowTree::SetChildChecks(TRowNode& parent, TCheck check)
{
    bool shownChanged = false;
    for (TRowNode* child : parent.children_) {
        if (child->check_ == TCheck::None || child->check_ == check)
            continue;
        child->check_ = check;
        shownChanged = shownChanged || child->index_ < parent.shown_;
    }
    if (!refilling_ && listener_ && shownChanged)
        listener_->ChecksChanged(parent);
}

} // namespace platform
