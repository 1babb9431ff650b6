#pragma once
// Rows of categories and the other category-like lists (family members, payees, projects, tags) in
// the list trees, and the cache of their captions. The lists reach the stored categories through
// ICategorySource, which the user interface implements over the database.
//
// A category's parents come first: FindOrAddCategoryRow adds the rows of the whole parent chain
// under the starting node, each below its parent's row. The chain ends at a parent that is no
// stored category (the fixed list roots), at a category that is its own parent, at an id already in
// the chain (a damaged or crafted file may hold a cycle), and after kMaxCategoryDepth steps; the
// walk is a loop, never a recursion. User interface thread only.
#include <QString>
#include <cstdint>
#include <unordered_map>

#include "platform/rowtree/RowTree.h"

namespace platform {

constexpr int kMaxCategoryDepth = 64;

struct TCategoryInfo {
    uint64_t ParentId = 0;
    int32_t Icon = 0;
    QString Name;
    QString Comment;
};

class ICategorySource {
public:
    virtual ~ICategorySource() = default;
    // The stored category of that id, its name and comment only when withTexts; false when the id
    // names no category.
    virtual bool FindCategory(uint64_t id, TCategoryInfo& info, bool withTexts) = 0;
};

// The sub-group row (kind 1, Rank 1) of the category under parent, its ancestors first; a row not yet
// filled in this refill gets the category's comment in column type 1 and its icon and name as
// caption. Returns the category's node, or parent when the id names no category.
TRowNode& FindOrAddCategoryRow(TRowTree& tree, TRowNode& parent, ICategorySource& source, uint64_t id,
                               const IImageList* images, int32_t groupCode);

// FindOrAddCategoryRow over the many rows of one refill: the row of each (parent, category, group
// code) walks its chain once and is then handed out again. It forgets what it found when the tree
// begins its next refill, whose sweep may have removed those rows.
class TCategoryRowCache {
public:
    TRowNode& FindOrAdd(TRowTree& tree, TRowNode& parent, ICategorySource& source, uint64_t id,
                        const IImageList* images, int32_t groupCode);

private:
    struct TKey {
        const TRowNode* Parent;
        uint64_t Id;
        int32_t GroupCode;
        bool operator==(const TKey&) const = default;
    };
    struct THash {
        size_t operator()(const TKey& k) const;
    };
    uint64_t refill_ = 0;
    std::unordered_map<TKey, TRowNode*, THash> rows_;
};

struct TCaption {
    int32_t Icon = 0;
    QString Name;
};

// The icon and name of categories by id, each read once until Clear; an id that names no category
// is kept as icon 0 and an empty name.
class TCaptionCache {
public:
    const TCaption& Get(uint64_t id, ICategorySource& source);
    void Clear() { captions_.clear(); }

private:
    std::unordered_map<uint64_t, TCaption> captions_;
};

} // namespace platform
