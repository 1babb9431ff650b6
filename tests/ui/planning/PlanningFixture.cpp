/*
 * Gives each planning test a fresh database and turns a row tree into text that can be compared
 * with a literal. SetUp changes the shared settings first, then makes the folder and opens a new
 * file in it, which the entry helpers then work on. TearDown drops the database, removes the
 * folder and restores the iteration count.
 */
#include "PlanningFixture.h"

#include "foundation/SettingsStorage.h"
#include "foundation/core/FormatSettings.h"
#include "model/Category.h"
#include "model/User.h"
#include "store/users/PasswordHash.h"
#include "support/TestUsers.h"
#include "support/ui/WidgetTestSupport.h"

namespace planningtest {

void PlanningFixture::SetUp()
{
    // Verifiers of a small count keep the tests with users short; what they check does not depend on
    // it (the stored count is what a login derives with).
    savedIterations = vemar::password::DefaultIterations();
    vemar::password::SetDefaultIterations(50);
    uitest::UseProgramIcons();
    // A fatal failure here leaves SetUp with db still null; TearDown runs all the same, and
    // resetting a null pointer does nothing.
    ASSERT_NO_FATAL_FAILURE(MakeFolder());
    Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
    db = std::make_unique<vemar::TDataBase>();
    ASSERT_NO_FATAL_FAILURE(OpenNewFile(*db, QStringLiteral("test.xqd")));
}

void PlanningFixture::TearDown()
{
    // The database object must go before the folder that holds its file.
    db.reset();
    RemoveFolder();
    vemar::password::SetDefaultIterations(savedIterations);
}

uint64_t PlanningFixture::AddListEntry(const std::u16string& name, uint64_t parent)
{
    auto c = std::make_unique<vemar::TCategory>();
    c->name = name;
    c->parentId = parent;
    return db->AddEntry(std::move(c), 0, vemar::CurrentTimestamp());
}

size_t PlanningFixture::Count(uint32_t table, uint32_t type) const
{
    size_t n = 0;
    for (const auto& [id, entry] : db->GetTable(table))
        if (entry && entry->GetType() == type) ++n;
    return n;
}

uint64_t PlanningFixture::AddUser(const std::u16string& name) { return testsupport::AddUser(*db, name); }

namespace {

// Writes parents before their children; the root gets no line, so its children start at depth 0
// and a row at depth 2 gets four blanks.
void OutlineRows(const platform::TRowTree& tree, const platform::TRowNode& node, int depth,
                 const std::vector<int32_t>& types, std::string& out)
{
    for (const platform::TRowNode* child : node.Children()) {
        const platform::VTRow& row = child->Row;
        std::string line(static_cast<size_t>(depth * 2), ' ');
        line += row.Cells.empty() ? std::string() : row.Cells.front().Text.toStdString();
        for (int32_t type : types) {
            // A missing cell still adds its separator, keeping later columns in place: "Gym |  |
            // x".
            const platform::VTColumn* cell = tree.CellOf(row, type);
            line += " | " + (cell ? cell->Text.toStdString() : std::string());
        }
        if (row.Dimmed) line += " (dim)";
        out += line + "\n";
        OutlineRows(tree, *child, depth + 1, types, out);
    }
}

} // namespace

std::string PlanningFixture::Outline(const platform::TRowTree& tree, const std::vector<int32_t>& types)
{
    std::string out;
    OutlineRows(tree, tree.Root(), 0, types, out);
    return out;
}

} // namespace planningtest
