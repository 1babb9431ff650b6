#pragma once
// Which dialog a file chosen for import or export goes to, and the name an export is written under.
//
// Import: the open dialog's filters are QIF, OFX (also *.qfx), CSV, text files and all files. The
// file's first bytes decide whatever the filter: a QIF header line ("!Type:", "!Account",
// "!Option", "!Clear") opens the QIF import, an OFX header or element the OFX import; blank lines
// and comment lines ("#" first) before them are passed over, and UTF-16 is read with or without
// its byte-order mark. Under the QIF
// filter a file without a header that reads as QIF records (a record letter first, a "^" line)
// is QIF too, and so is an empty file or one of only blank and comment lines (the QIF import says
// it holds nothing); under the OFX filter such a file goes to the OFX import (which says the same). Anything else is a text file: the
// CSV import under the CSV filter, the text file import under the others. A file that is not of
// the filter's kind is said so (OtherKindNote) before its import opens. A file that cannot be
// read goes where its filter says, whose import tells why. Export: the save dialog's filters are
// QIF, CSV and text files; the name gets the filter's extension unless it has it already (letter
// case aside). Plain functions; the import's look at a file reads at most its first 64 KiB.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ui {

enum class TImportKind { Qif, Ofx, CsvFile, TextFile };
enum class TExportKind { Qif, Csv, Text };

// The filters of the import's open dialog, index 1 first.
QStringList ImportFileFilters();

struct TImportChoice {
    TImportKind kind = TImportKind::TextFile; // the import to open
    bool otherKind = false; // the file is not of the kind its filter names (QIF, OFX or CSV)
};
// The import for the file chosen under the filter (1-based index into ImportFileFilters).
TImportChoice ChooseImport(int filterIndex, const QString& path);
TImportKind ImportKindFor(int filterIndex, const QString& path);
// What the first bytes of a file are: Qif (a header line, or records without one when
// `headerlessQif`), Ofx or TextFile.
TImportKind ImportKindOfContent(const QByteArray& head, bool headerlessQif = false);
// What to tell the user of a file chosen under the filter that opens the import of `kind` instead.
QString OtherKindNote(int filterIndex, TImportKind kind);

// The filters of the export's save dialog, index 1 first.
QStringList ExportFileFilters();
TExportKind ExportKindFor(int filterIndex);
// The name with the kind's extension appended unless its extension is that one already.
QString WithExportExtension(const QString& name, TExportKind kind);

} // namespace ui
