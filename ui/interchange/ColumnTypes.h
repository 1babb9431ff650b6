#pragma once
// The column types of delimited files as the import and export dialogs show them: the codes the
// import dialog's column menu offers, in menu order, and the caption of each code. User interface
// thread only.
#include <QString>
#include <span>

namespace vemar {
class TDataBase;
}

class QWidget;

namespace ui {

// The 23 codes of the import dialog's column menu: "<none>", the texts and amounts, the accounts,
// the lists, tax, status and the three custom fields. The balance is not offered.
std::span<const int> CsvImportMenuOrder();

// The caption of a column type in the import list or the export list (ExportUtils::CsvColumnTypeName);
// a custom field the database has not named is "Custom field #n", not an empty caption.
QString ColumnTypeCaption(int code, bool exportList, vemar::TDataBase& db);
// The same caption of the import list for an item of menu: a custom field's name shows as typed
// and a long one ends in "…" (platform/MenuCaption.h).
QString ColumnTypeMenuCaption(int code, vemar::TDataBase& db, const QWidget& menu);

} // namespace ui
