/*
 * Walks a path of names down the category tree one component at a time, creating entries where
 * asked. Constructing a resolver loads the entries the user may see into nodes_ and keys them by
 * parent and upper-cased name in children_. Lookups then read that index alone, and a created
 * entry joins it at once, so the next path finds it. ResolvePath holds the walk; the two public
 * entry points differ in whether creation and a search of the other kind's root are allowed.
 */
#include "interchange/ListPaths.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "foundation/core/WholeCharacters.h"
#include "interchange/ImportWork.h"
#include "model/Category.h"
#include "model/Clock.h"
#include "store/entries/VemarDB.h"
#include "store/history/SuggestionText.h"

using namespace vemar;

namespace ExportUtils {

namespace {

// The components of a path: empty ones skipped, at most kMaxPathDepth, each cut to kMaxNameLength
// (a character that would stand across the cut goes whole).
std::vector<std::u16string_view> Components(std::u16string_view path, std::u16string_view separator)
{
    std::vector<std::u16string_view> parts;
    // An empty separator would match at start itself, and the loop would never advance.
    if (separator.empty()) separator = u":";
    size_t start = 0;
    while (start <= path.size() && parts.size() < kMaxPathDepth) {
        size_t end = path.find(separator, start);
        if (end == std::u16string_view::npos) end = path.size();
        std::u16string_view part = path.substr(start, end - start);
        // The views point into path, which must outlive the result. "Food::Lunch:" yields Food and
        // Lunch; the skipped parts do not count towards the depth.
        if (!part.empty()) parts.push_back(WholeCharacterStart(part, kMaxNameLength));
        if (end == path.size()) break;
        start = end + separator.size();
    }
    return parts;
}

// The key of the children index: the parent's id in four units, then the upper-cased name.
std::u16string ChildKey(uint64_t parent, std::u16string_view upper)
{
    // The fixed width keeps id and name from running together: parent 0x10002 gives the units 2,
    // 1, 0, 0 before the name.
    std::u16string key(4 + upper.size(), u'\0');
    for (size_t i = 0; i < 4; ++i) key[i] = static_cast<char16_t>(parent >> (16 * i));
    std::copy(upper.begin(), upper.end(), key.begin() + 4);
    return key;
}

} // namespace

TListResolver::TListResolver(TVemarDB& db) : db_(db)
{
    std::vector<TCategory> all;
    db.GetAllCategories(all, false);
    nodes_.reserve(all.size());
    children_.reserve(all.size());
    for (TCategory& c : all) {
        // A hidden entry is not indexed, so resolving its name with creation on asks the store for
        // another entry of that name.
        if (db.IsCategoryHidden(c)) continue;
        c.LoadStrings(db);
        Index(Node{c.GetId(), c.parentId, c.sortIndex}, UpperText(c.name));
    }
}

void TListResolver::Index(const Node& node, const std::u16string& upper)
{
    // Appended before the comparison below, because Before reads nodes_ at both positions. The
    // entry that loses stays in nodes_, but no lookup by name reaches it.
    nodes_.push_back(node);
    const auto at = static_cast<uint32_t>(nodes_.size() - 1);
    const auto [found, added] = children_.try_emplace(ChildKey(node.parent, upper), at);
    if (!added && Before(at, found->second)) found->second = at;
}

uint64_t TListResolver::FindChild(std::initializer_list<uint64_t> parents, const std::u16string& upper) const
{
    const uint32_t none = UINT32_MAX;
    uint32_t best = none;
    for (uint64_t p : parents) {
        const auto found = children_.find(ChildKey(p, upper));
        if (found == children_.end()) continue;
        ++importWork.namesakes;
        if (best == none || Before(found->second, best)) best = found->second;
    }
    return best != none ? nodes_[best].id : 0;
}

uint64_t TListResolver::Create(uint64_t parent, const std::u16string& name)
{
    auto entry = std::make_unique<TCategory>();
    entry->name = name;
    entry->parentId = parent;
    // The user who imports owns what the import creates.
    entry->SetOwner(0, 0, db_.CurrentUser());
    const uint64_t id = db_.AddEntry(std::move(entry), 0, CurrentTimestamp());
    // A refused entry is neither counted nor indexed, so a later path that names it tries again.
    if (id == 0) return 0;
    ++created_;
    Index(Node{id, parent, 0}, UpperText(name));
    return id;
}

uint64_t TListResolver::Resolve(uint64_t root, std::u16string_view path, bool create, std::u16string_view separator)
{
    return ResolvePath(root, path, create, separator, true);
}

uint64_t TListResolver::ResolveOfKind(uint64_t root, std::u16string_view path)
{
    return ResolvePath(root, path, true, u":", false);
}

uint64_t TListResolver::ResolvePath(uint64_t root, std::u16string_view path, bool create,
                                    std::u16string_view separator, bool otherKind)
{
    const std::vector<std::u16string_view> parts = Components(path, separator);
    uint64_t at = root;
    // Stays 0 until a component is matched, so a failed first lookup returns 0 and not the root.
    // With only Food present and creation off, "Food:Lunch" returns Food's id.
    uint64_t reached = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        const std::u16string name(parts[k]);
        const std::u16string upper = UpperText(name);
        uint64_t found = 0;
        if (at == rootIncomeAndExpense) {
            found = FindChild({rootIncome, rootExpense, rootIncomeAndExpense}, upper);
        } else if (at == rootIncome || at == rootExpense) {
            found = FindChild({at, rootIncomeAndExpense}, upper);
            // A name alone may be a category of the other kind (a refund filed under an expense).
            if (found == 0 && otherKind && parts.size() == 1)
                found = FindChild({at == rootIncome ? uint64_t{rootExpense} : uint64_t{rootIncome}}, upper);
        } else {
            found = FindChild({at}, upper);
        }
        if (found == 0) {
            if (!create) return reached;
            found = Create(at, name);
            if (found == 0) return reached;
        }
        at = reached = found;
    }
    return reached;
}

uint64_t ResolveDirectoryPath(uint64_t root, std::u16string_view path, std::u16string_view separator, bool create,
                              TVemarDB& db)
{
    // Leaves before a resolver is built, which would read the whole category list.
    if (path.empty()) return 0;
    TListResolver resolver(db);
    return resolver.Resolve(root, path, create, separator);
}

} // namespace ExportUtils
