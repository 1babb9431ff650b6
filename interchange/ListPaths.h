#pragma once
// Finding or creating list entries (categories, tags, family members, payees, projects) by a path
// of names joined by a separator, such as "Food:Lunch" under the expense root.
//
// A path names an entry from the top level down: each component is looked up among the direct
// children of the entry reached so far (for the roots 2, 3 and 4 the children of the income,
// expense and common roots they take in; a name alone under the income or the expense root also
// among the top level of the other), first in the current user's order. So "Telephone" is the
// top-level Telephone, never "Bills:Telephone". Names compare without regard to case but with
// their blanks. What is not found is created under the entry reached, and so are the components
// after it. Empty components are skipped, a path counts at most kMaxPathDepth components
// (the rest is ignored) and a name at most kMaxNameLength UTF-16 units (the rest is cut, never
// inside a character). Entries
// hidden from the current user are never found. The entries created join the undo step the caller
// has open.
//
// TListResolver reads the lists once and keeps a name index that follows its own creations, so an
// import resolves each path without walking the lists again. It must not outlive changes others
// make to the lists. Not thread-safe; the user interface thread uses it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vemar {
class TVemarDB;
}

namespace ExportUtils {

inline constexpr size_t kMaxPathDepth = 32;
inline constexpr size_t kMaxNameLength = 256;

class TListResolver {
public:
    explicit TListResolver(vemar::TVemarDB& db);

    // The id of the deepest entry the path reaches, creating what is missing when `create` is set;
    // 0 for a path without a name, when nothing was found and `create` is clear, or when the store
    // refused the first entry to create.
    uint64_t Resolve(uint64_t root, std::u16string_view path, bool create = true,
                     std::u16string_view separator = u":");
    // As Resolve, creating what is missing, but a name alone under the income or the expense root
    // is looked up under that root only: an entry a file's category list names as income is an
    // income category, even where an expense category has its name.
    uint64_t ResolveOfKind(uint64_t root, std::u16string_view path);
    // How many entries this resolver created.
    size_t Created() const { return created_; }

private:
    struct Node {
        uint64_t id = 0;
        uint64_t parent = 0;
        uint32_t sortIndex = 0;
    };
    // The direct child of one of the parents named so, first in the user's order; 0 when none.
    uint64_t FindChild(std::initializer_list<uint64_t> parents, const std::u16string& upper) const;
    uint64_t Create(uint64_t parent, const std::u16string& name);
    uint64_t ResolvePath(uint64_t root, std::u16string_view path, bool create, std::u16string_view separator,
                         bool otherKind);
    void Index(const Node& node, const std::u16string& upper);
    // Whether the node at position a comes before the one at b in the user's order.
    bool Before(uint32_t a, uint32_t b) const
    {
        return nodes_[a].sortIndex < nodes_[b].sortIndex || (nodes_[a].sortIndex == nodes_[b].sortIndex && a < b);
    }

    vemar::TVemarDB& db_;
    std::vector<Node> nodes_; // in the order read, then created
    // The parent's id and the upper-cased name (ChildKey in the source) -> the position in nodes_ of
    // that parent's child of that name first in the user's order (of two in one place, the one
    // indexed first): a name that many parents have is found under one without passing the others.
    std::unordered_map<std::u16string, uint32_t> children_;
    size_t created_ = 0;
};

// One path resolved on its own (a resolver made for the call).
uint64_t ResolveDirectoryPath(uint64_t root, std::u16string_view path, std::u16string_view separator, bool create,
                              vemar::TVemarDB& db);

} // namespace ExportUtils
