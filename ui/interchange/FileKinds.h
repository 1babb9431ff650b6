#pragma once
// Which dialog a file chosen for import or export goes to, and the name an export is written under.
//
// Import: the open dialog's filters are QIF, OFX (also *.qfx), CSV, text files and all files. Under
// the first three the filter decides; under "Text files" and "All files" the file's first bytes do:
// an OFX header or element opens the OFX import, a QIF header line ("!Type:", "!Account", "!Option",
// "!Clear") the QIF import, anything else the import of a text file. Export: the save dialog's
// filters are QIF, CSV and text files; the name gets the filter's extension unless it has it already
// (letter case aside). Plain functions; the import's look at a file reads at most its first 64 KiB.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ui {

enum class TImportKind { Qif, Ofx, CsvFile, TextFile };
enum class TExportKind { Qif, Csv, Text };

// The filters of the import's open dialog, index 1 first.
QStringList ImportFileFilters();
// The dialog for the file chosen under the filter (1-based index into ImportFileFilters).
TImportKind ImportKindFor(int filterIndex, const QString& path);
// What the first bytes of a file are: Qif, Ofx or TextFile.
TImportKind ImportKindOfContent(const QByteArray& head);

// The filters of the export's save dialog, index 1 first.
QStringList ExportFileFilters();
TExportKind ExportKindFor(int filterIndex);
// The name with the kind's extension appended unless its extension is that one already.
QString WithExportExtension(const QString& name, TExportKind kind);

} // namespace ui
