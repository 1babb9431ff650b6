#include "ui/interchange/FileKinds.h"

#include <QFile>
#include <QFileInfo>

#include "interchange/TextCodec.h"
#include "ui/interchange/InterchangeTexts.h"

namespace ui {

namespace {

constexpr qint64 kHeadBytes = 64 * 1024;

// The head as 8-bit text: a UTF-16 head (with a byte-order mark or told by its zero bytes) loses
// its zero bytes, a byte-order mark goes.
QByteArray PlainHead(const QByteArray& head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        return head.mid(3);
    qsizetype from = -1;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        from = 2;
    else if (ExportUtils::Utf16WithoutMark(std::span(reinterpret_cast<const uint8_t*>(head.constData()),
                                                     static_cast<size_t>(head.size()))))
        from = 0;
    if (from < 0)
        return head;
    QByteArray plain;
    for (qsizetype i = from; i < head.size(); ++i)
        if (head[i] != '\0')
            plain.append(head[i]);
    return plain;
}

// The text from its first line that is neither blank nor a comment ("#" first) on: some programs
// open a QIF or OFX file with a few such lines before its header.
QByteArray WithoutLeadingComments(const QByteArray& text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const QByteArray line = text.mid(at, end - at).trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            break;
        at = end + 1;
    }
    return at < text.size() ? text.mid(at) : QByteArray();
}

// QIF records without a header: the first line begins with a record letter, and a line of its own
// "^" ends a record.
bool HeadlessQif(const QByteArray& text)
{
    const QList<QByteArray> lines = QByteArray(text).replace('\r', '\n').split('\n');
    if (lines.isEmpty())
        return false;
    const QByteArray first = lines.front().trimmed();
    if (first.isEmpty() || !QByteArrayView("DTUCPMNLSE$%^").contains(first.front()))
        return false;
    for (const QByteArray& line : lines)
        if (line.trimmed() == "^")
            return true;
    return false;
}

// An OFX element's tag in upper-case text, a blank before its end allowed ("<OFX>", "<OFX >").
bool HoldsOfxTag(const QByteArray& upper)
{
    for (qsizetype at = upper.indexOf("<OFX"); at >= 0; at = upper.indexOf("<OFX", at + 4)) {
        const char next = at + 4 < upper.size() ? upper[at + 4] : '\0';
        if (next == '>' || next == ' ' || next == '\t' || next == '\r' || next == '\n')
            return true;
    }
    return false;
}

} // namespace

QStringList ImportFileFilters()
{
    return {QStringLiteral("Quicken Interchange Format (*.qif)"), QStringLiteral("Open Financial Exchange (*.ofx *.qfx)"),
            QStringLiteral("CSV files (*.csv)"), QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")};
}

TImportKind ImportKindOfContent(const QByteArray& head, bool headerlessQif)
{
    const QByteArray text = WithoutLeadingComments(PlainHead(head)).trimmed();
    const QByteArray upper = text.toUpper();
    for (const char* header : {"!TYPE:", "!ACCOUNT", "!OPTION", "!CLEAR"})
        if (upper.startsWith(header))
            return TImportKind::Qif;
    if (upper.startsWith("OFXHEADER") || HoldsOfxTag(upper) || upper.contains("<?OFX"))
        return TImportKind::Ofx;
    if (headerlessQif && HeadlessQif(text))
        return TImportKind::Qif;
    return TImportKind::TextFile;
}

TImportChoice ChooseImport(int filterIndex, const QString& path)
{
    const TImportKind named = filterIndex == 1   ? TImportKind::Qif
                              : filterIndex == 2 ? TImportKind::Ofx
                              : filterIndex == 3 ? TImportKind::CsvFile
                                                 : TImportKind::TextFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {named, false}; // its import tells why it cannot read it
    const QByteArray head = file.read(kHeadBytes);
    // Nothing but blank or comment lines: the filter's import says the file holds nothing.
    if (WithoutLeadingComments(PlainHead(head)).trimmed().isEmpty())
        return {named, false};
    TImportKind kind = ImportKindOfContent(head, named != TImportKind::CsvFile);
    if (kind == TImportKind::TextFile && named == TImportKind::CsvFile)
        kind = TImportKind::CsvFile;
    return {kind, named != TImportKind::TextFile && kind != named};
}

TImportKind ImportKindFor(int filterIndex, const QString& path)
{
    return ChooseImport(filterIndex, path).kind;
}

QString OtherKindNote(int filterIndex, TImportKind kind)
{
    const QString chosen = filterIndex == 1   ? QStringLiteral("QIF")
                           : filterIndex == 2 ? QStringLiteral("OFX")
                                              : QStringLiteral("CSV");
    const ExportUtils::TextId& text = kind == TImportKind::Ofx   ? kTextFileIsOfx
                                      : kind == TImportKind::Qif ? kTextFileIsQif
                                                                 : kTextFileIsText;
    return UiText(text).arg(chosen);
}

QStringList ExportFileFilters()
{
    return {QStringLiteral("Quicken Interchange Format (*.qif)"), QStringLiteral("CSV files (*.csv)"),
            QStringLiteral("Text files (*.txt)")};
}

TExportKind ExportKindFor(int filterIndex)
{
    return filterIndex == 1 ? TExportKind::Qif : filterIndex == 2 ? TExportKind::Csv : TExportKind::Text;
}

QString WithExportExtension(const QString& name, TExportKind kind)
{
    const QString extension = kind == TExportKind::Qif   ? QStringLiteral(".qif")
                              : kind == TExportKind::Csv ? QStringLiteral(".csv")
                                                         : QStringLiteral(".txt");
    const QString fileName = QFileInfo(name).fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot >= 0 && fileName.mid(dot).compare(extension, Qt::CaseInsensitive) == 0)
        return name;
    return name + extension;
}

} // namespace ui
