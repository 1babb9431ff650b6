#pragma once
// The column types of the transactions list: what each shows, its caption, its alignment and its
// default layout. Every header column carries its type; the list works through the type, never
// through the column's position. Types 19 to 21 are the custom fields and show the names the user
// gave them (stored texts, not translated). User interface thread only.
#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Settings {
class CSettingsStorage;
struct TColumn;
}

namespace ui {

enum TTransactionColumn : int32_t {
    tcName = 0,
    tcComment = 1,
    tcDate = 2,
    tcAmount = 3,
    tcCategory = 4,
    tcFamily = 5,
    tcPayee = 6,
    tcProject = 7,
    tcTags = 8,
    tcAccount = 9,
    tcWithdrawAccount = 10,
    tcTargetAccount = 11,
    tcDebit = 12,
    tcCredit = 13,
    tcPrice = 14,
    tcQuantity = 15,
    tcBalance = 16,
    tcTax = 17,
    tcAmountWithoutTax = 18,
    tcCustom1 = 19,
    tcCustom2 = 20,
    tcCustom3 = 21,
    tcStatus = 22,
    tcPercent = 23,
    tcLoan = 24,
    tcFiles = 25,
    tcAccess = 26,
    tcOwner = 27,
    tcProgress = 28,
    tcRemainder = 29,
};

// 28 column types, 29 with Progress, 30 with Progress and Remainder.
int TransactionColumnCount(bool withProgress, bool withRemainder);
bool IsRightAlignedColumn(int32_t type);

// The names of the three custom fields, as the database stores them.
using TCustomFieldNames = std::array<QString, 3>;

// The caption of a column type in the current language; "Column #n" for a type the list does not know.
QString TransactionColumnCaption(int32_t type, const TCustomFieldNames& customNames);

// The stored layout of a list (its layout section: the list's section, "_" and the database id),
// sorted by position, with captions and alignment: the types 0 and 2 to 8 shown by default, Progress
// and Remainder too; the Balance column never in the Scheduler's list.
std::vector<Settings::TColumn> LoadTransactionColumns(const Settings::CSettingsStorage& settings,
                                                      const QString& layoutSection, int columnCount,
                                                      bool schedulerMode, const TCustomFieldNames& customNames);

// Column type and width in pixels.
using TColumnWidths = std::vector<std::pair<int32_t, int>>;

// Gives the columns of those types the widths until the user sizes them (no width stored in the
// layout section for the type).
void ApplyDefaultWidths(const Settings::CSettingsStorage& settings, const QString& layoutSection,
                        const TColumnWidths& widths, std::vector<Settings::TColumn>& columns);

// The layout section of a list: section + "_" + the database id in unsigned decimal.
QString LayoutSectionOf(const QString& section, uint64_t databaseId);

} // namespace ui
