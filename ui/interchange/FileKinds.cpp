#include "ui/interchange/FileKinds.h"

#include <QFile>
#include <QFileInfo>

namespace ui {

namespace {

constexpr qint64 kHeadBytes = 64 * 1024;

// The head as 8-bit text: a UTF-16 head loses its zero bytes, a byte-order mark goes.
QByteArray PlainHead(const QByteArray& head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        return head.mid(3);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        QByteArray plain;
        for (qsizetype i = 2; i < head.size(); ++i)
            if (head[i] != '\0')
                plain.append(head[i]);
        return plain;
    }
    return head;
}

} // namespace

QStringList ImportFileFilters()
{
    return {QStringLiteral("Quicken Interchange Format (*.qif)"), QStringLiteral("Open Financial Exchange (*.ofx *.qfx)"),
            QStringLiteral("CSV files (*.csv)"), QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")};
}

TImportKind ImportKindOfContent(const QByteArray& head)
{
    const QByteArray text = PlainHead(head).trimmed();
    const QByteArray upper = text.toUpper();
    if (upper.startsWith("OFXHEADER") || upper.contains("<OFX>") || upper.contains("<?OFX"))
        return TImportKind::Ofx;
    for (const char* header : {"!TYPE:", "!ACCOUNT", "!OPTION", "!CLEAR"})
        if (upper.startsWith(header))
            return TImportKind::Qif;
    return TImportKind::TextFile;
}

TImportKind ImportKindFor(int filterIndex, const QString& path)
{
    switch (filterIndex) {
    case 1: return TImportKind::Qif;
    case 2: return TImportKind::Ofx;
    case 3: return TImportKind::CsvFile;
    default: break;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TImportKind::TextFile; // the text import tells why it cannot read it
    return ImportKindOfContent(file.read(kHeadBytes));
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
