/*
 * Finds or creates the row of a category below a given node. The ids from the category up to its
 * topmost stored ancestor are collected first, then walked backwards, so that each row is added
 * under a node that already exists. During a refill the row cache keeps the resulting nodes by
 * pointer, while the caption cache keeps copies of icon and name and never touches the tree.
 */
#include "platform/rowtree/CategoryRows.h"

#include <algorithm>

#include "platform/rowtree/Mix.h"

namespace platform {
namespace {

constexpr int32_t kCommentColumn = 1;

} // namespace

TRowNode& FindOrAddCategoryRow(TRowTree& tree, TRowNode& parent, ICategorySource& source, uint64_t id,
                               const IImageList* images, int32_t groupCode)
{
    // The chain from the category up to its topmost stored ancestor.
    uint64_t chain[kMaxCategoryDepth];
    int depth = 0;
    TCategoryInfo info;
    for (uint64_t current = id; current != 0 && depth < kMaxCategoryDepth;) {
        // An unknown id ends the walk before it is stored, so the chain holds stored categories
        // only; if the first id is unknown, depth stays 0 and the starting node is returned.
        if (std::find(chain, chain + depth, current) != chain + depth || !source.FindCategory(current, info, false))
            break;
        chain[depth++] = current;
        // A category that is its own parent yields 0, which ends the loop.
        current = info.ParentId == current ? 0 : info.ParentId;
    }
    TRowNode* node = &parent;
    // For category 7 with parent 3 the chain is {7, 3}: row 3 is added under parent first, then
    // row 7 under row 3.
    while (depth > 0) {
        const uint64_t current = chain[--depth];
        bool existed = false;
        node = &tree.FindOrAddRow(*node, {rkSubGroup, groupCode, current}, &existed);
        node->Row.Rank = 1;
        // The texts are read again, this time in full, only for a row that did not exist yet.
        if (!existed && source.FindCategory(current, info, true)) {
            tree.SetCellText(node->Row, kCommentColumn, info.Comment);
            tree.SetRowCaption(node->Row, images, info.Icon, info.Name);
        }
    }
    return *node;
}

size_t TCategoryRowCache::THash::operator()(const TKey& k) const
{
    // The cast to unsigned keeps a negative group code from being sign-extended over the upper
    // half of the hash.
    return Mix64(Mix64(reinterpret_cast<uintptr_t>(k.Parent) ^ k.Id) ^ static_cast<uint32_t>(k.GroupCode));
}

TRowNode& TCategoryRowCache::FindOrAdd(TRowTree& tree, TRowNode& parent, ICategorySource& source, uint64_t id,
                                       const IImageList* images, int32_t groupCode)
{
    // This must run before any lookup: a pointer kept from an earlier refill may belong to a
    // removed row.
    if (refill_ != tree.RefillNumber()) {
        rows_.clear();
        refill_ = tree.RefillNumber();
    }
    if (!tree.Refilling())
        return FindOrAddCategoryRow(tree, parent, source, id, images, groupCode);
    // A new key starts as a null pointer, which marks a row still to be found. An unknown category
    // is remembered too, with parent as its node.
    TRowNode*& row = rows_[{&parent, id, groupCode}];
    if (row == nullptr)
        row = &FindOrAddCategoryRow(tree, parent, source, id, images, groupCode);
    return *row;
}

const TCaption& TCaptionCache::Get(uint64_t id, ICategorySource& source)
{
    auto found = captions_.find(id);
    if (found != captions_.end())
        return found->second;
    TCaption caption;
    TCategoryInfo info;
    if (source.FindCategory(id, info, true)) {
        caption.Icon = info.Icon;
        caption.Name = std::move(info.Name);
    }
    // Map elements stay in place when others are added, so the returned reference holds until
    // Clear.
    return captions_.emplace(id, std::move(caption)).first->second;
}

} // namespace platform
