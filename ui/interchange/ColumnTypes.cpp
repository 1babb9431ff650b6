/*
 * Maps column type codes to the captions shown for them and fixes the order in which the import
 * menu offers the codes. A menu caption is the plain caption, given the platform's menu treatment
 * when it comes from a custom field's own name.
 */
#include "ui/interchange/ColumnTypes.h"

#include <array>

#include "interchange/CsvFormat.h"
#include "platform/MenuCaption.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"

namespace ui {

namespace {

using namespace ExportUtils;

constexpr std::array<int, 23> kImportMenuOrder = {
    ctNone,     ctName,   ctComment, ctDate,          ctAmount,          ctDebit,
    ctCredit,   ctPrice,  ctQuantity, ctAccount,      ctWithdrawAccount, ctTargetAccount,
    ctCategory, ctFamilyMember, ctPayee, ctProject,   ctTags,            ctTax,
    ctAmountWithoutTax, ctStatus, ctCustomField1, ctCustomField2, ctCustomField3};

} // namespace

std::span<const int> CsvImportMenuOrder()
{
    return kImportMenuOrder;
}

QString ColumnTypeCaption(int code, bool exportList, vemar::TDataBase& db)
{
    // The last argument has the opposite sense of exportList, hence the negation.
    const QString name = QString::fromStdU16String(ExportUtils::CsvColumnTypeName(code, &db, !exportList));
    if (!name.isEmpty() || code < ctCustomField1 || code > ctCustomField3)
        return name;
    static const char* const kUnnamed[] = {"Custom field #1", "Custom field #2", "Custom field #3"};
    // The second custom field, for example, gets text 16008 with "Custom field #2" as its English.
    return Tr(16007 + (code - ctCustomField1), kUnnamed[code - ctCustomField1]);
}

QString ColumnTypeMenuCaption(int code, vemar::TDataBase& db, const QWidget& menu)
{
    const QString caption = ColumnTypeCaption(code, false, db);
    const bool named =
        code >= ctCustomField1 && code <= ctCustomField3 && !db.GetFixedString(code - ctCustomField1).empty();
    return named ? platform::MenuCaption(menu, caption) : caption;
}

} // namespace ui
