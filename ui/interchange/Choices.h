#pragma once
// The small choices the import and export dialogs share: how the delimiter and decimal boxes are
// read, the encoding lists, the date formats offered, and where a text of the file goes (the check
// number, payee and transaction id targets). User interface thread only.
#include <QString>
#include <QStringList>

class QObject;
class QValidator;

namespace vemar {
class TDataBase;
}

namespace ui {

// The delimiter box: "TAB" (exactly) is the tab character, an empty box ";", else its first character.
char16_t DelimiterOfText(const QString& text);
// What the delimiter boxes take: one typed character, or the word TAB (as their lists offer it).
QValidator* NewDelimiterValidator(QObject* parent);
// The decimal separator box: its first character, "." when empty.
char16_t DecimalOfText(const QString& text);

// The encodings of the import readers by index: "Auto", "ANSI", "Unicode", "Big Endian Unicode",
// "UTF-8".
QStringList ImportEncodingNames();
constexpr int kImportEncodingCount = 5;
// The encodings of the writers by index: "ANSI", "Unicode", "Big Endian Unicode", "UTF-8". The
// export dialogs open on UTF-8 (the file dialog has no encoding list of its own).
QStringList ExportEncodingNames();
constexpr int kExportEncodingCount = 4;

// The date formats the date boxes offer, the first being the boxes' initial choice.
QStringList DateFormatItems();

// The items of a box that says where a text of an imported file goes (ExportUtils::TextTarget), up
// to and including lastTarget; notesEnglish is the English caption of the notes item ("Comment" or
// "Notes"). The custom fields are named as the database names them.
QStringList TextTargetItems(vemar::TDataBase& db, int lastTarget, const char* notesEnglish);

} // namespace ui
