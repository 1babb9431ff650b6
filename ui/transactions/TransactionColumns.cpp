/*
 * Builds the header columns of a transactions list from its stored layout and settles what the
 * stored layout leaves open: visibility of special columns, alignment and caption.
 * LoadTransactionColumns reads the layout and sends each column's type through the alignment and
 * caption functions; ApplyDefaultWidths works on the vector this returns, so it runs afterwards.
 * Both read the same layout section, and no state is kept between calls.
 */
#include "ui/transactions/TransactionColumns.h"

#include "foundation/SettingsStorage.h"
#include "foundation/SharedKeys.h"
#include "foundation/Translate.h"

namespace ui {

namespace {

struct TCaptionText {
    uint32_t id;
    const char* english;
};

// Types 0 to 29; the custom fields (19 to 21) have no text of their own.
constexpr TCaptionText kCaptions[] = {
    {401, "Name"},          {405, "Comment"},        {400, "Date"},
    {403, "Amount"},        {406, "Category"},       {407, "Family member"},
    {33107, "Payee"},       {427, "Project"},        {408, "Tags"},
    {409, "Account"},       {423, "Withdraw account"}, {424, "Target account"},
    {421, "Debit"},         {422, "Credit"},         {404, "Price"},
    {402, "Quantity"},      {5002, "Balance"},       {425, "Tax/Discount"},
    {426, "Amount (wo tax/discount)"}, {0, ""},      {0, ""},
    {0, ""},                {414, "Status"},         {410, "%"},
    {415, "Loan"},          {2057, "Files"},         {25, "Access rights"},
    {33, "Owner"},          {420, "Progress"},       {2056, "Remainder"},
};

} // namespace

int TransactionColumnCount(bool withProgress, bool withRemainder)
{
    // Remainder counts only together with Progress: withRemainder alone gives 28, because type 29
    // comes after Progress, which is 28.
    if (withProgress && withRemainder)
        return 30;
    return withProgress ? 29 : 28;
}

bool IsRightAlignedColumn(int32_t type)
{
    switch (type) {
    case tcAmount: case tcDebit: case tcCredit: case tcPrice: case tcQuantity: case tcBalance:
    case tcTax: case tcAmountWithoutTax: case tcPercent: case tcRemainder:
        return true;
    default:
        return false;
    }
}

QString TransactionColumnCaption(int32_t type, const TCustomFieldNames& customNames)
{
    // Tested before the table, whose entries for these types are empty. Type 20 gives
    // customNames[1].
    if (type >= tcCustom1 && type <= tcCustom3)
        return customNames[static_cast<size_t>(type - tcCustom1)];
    if (type >= 0 && type <= tcRemainder) {
        // The type is the index, so the table must keep the order of TTransactionColumn: type 16
        // picks the entry with id 5002, "Balance".
        const TCaptionText& c = kCaptions[type];
        return Translate(c.id, QString::fromUtf8(c.english));
    }
    return QStringLiteral("Column #") + QString::number(type);
}

std::vector<Settings::TColumn> LoadTransactionColumns(const Settings::CSettingsStorage& settings,
                                                      const QString& layoutSection, int columnCount,
                                                      bool schedulerMode, const TCustomFieldNames& customNames)
{
    std::vector<Settings::TColumn> columns;
    settings.LoadColumnSettings(layoutSection, columns, columnCount);
    for (Settings::TColumn& column : columns) {
        const int32_t t = column.ColumnType;
        if (schedulerMode && t == tcBalance)
            column.Visible = false;
        // The setting replaces the visibility just loaded. A missing value counts as 1 and shows
        // the column; any value other than 1 hides it.
        if (t == tcProgress || t == tcRemainder)
            column.Visible =
                settings.ReadInteger(layoutSection, Settings::PrefixedKey(SharedHeaderConstants::ShowColumns_, t), 1) == 1;
        column.RightAligned = IsRightAlignedColumn(t);
        column.Caption = TransactionColumnCaption(t, customNames);
    }
    return columns;
}

void ApplyDefaultWidths(const Settings::CSettingsStorage& settings, const QString& layoutSection,
                        const TColumnWidths& widths, std::vector<Settings::TColumn>& columns)
{
    // The default of -1 stands for "nothing stored", so a stored width of 0 still counts as the
    // user's. If widths lists a type twice, the later pair wins.
    for (Settings::TColumn& column : columns)
        for (const auto& [type, width] : widths)
            if (column.ColumnType == type &&
                settings.ReadInteger(layoutSection, Settings::PrefixedKey(SharedHeaderConstants::ColumnWidth_, type), -1) < 0)
                column.Width = width;
}

QString LayoutSectionOf(const QString& section, uint64_t databaseId)
{
    return section + QLatin1Char('_') + QString::number(databaseId);
}

} // namespace ui
