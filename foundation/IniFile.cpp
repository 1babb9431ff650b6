#include "foundation/IniFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace Settings {
namespace {

// The file's lines; none when there is no file; nullopt when a file is there but cannot be read
// (a write must then not replace it with what little it would hold).
std::optional<QStringList> ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return QStringList{};
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[name]" line; nullopt for other lines.
std::optional<QString> SectionOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return std::nullopt;
}

// The key of a "key=value" line and the position of its "="; -1 for other lines.
qsizetype KeyOf(const QString& line, QString& key)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0)
        return -1;
    key = line.left(equals).trimmed();
    return key.isEmpty() || key.startsWith(u';') ? -1 : equals;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<QString> IniFile::Read(const QString& section, const QString& key) const
{
    return ReadKeys(section, {key}).front();
}

std::vector<std::optional<QString>> IniFile::ReadKeys(const QString& section, const std::vector<QString>& keys) const
{
    std::vector<std::optional<QString>> values(keys.size());
    if (path_.isEmpty())
        return values;
    size_t left = keys.size();
    bool inSection = false;
    for (const QString& line : ReadLines(path_).value_or(QStringList{})) {
        if (std::optional<QString> name = SectionOf(line)) {
            inSection = SameName(*name, section);
            continue;
        }
        QString lineKey;
        const qsizetype equals = inSection ? KeyOf(line, lineKey) : -1;
        if (equals < 0)
            continue;
        // The first line of a key holds its value.
        for (size_t k = 0; k < keys.size(); ++k)
            if (!values[k] && SameName(lineKey, keys[k])) {
                values[k] = line.mid(equals + 1);
                --left;
            }
        if (left == 0)
            break;
    }
    return values;
}

bool IniFile::Unreadable() const
{
    return !path_.isEmpty() && !ReadLines(path_).has_value();
}

bool IniFile::Write(const QString& section, const QString& key, const QString& value)
{
    if (path_.isEmpty())
        return false;
    QString oneLine = value;
    if (const qsizetype cut = oneLine.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))); cut >= 0)
        oneLine.truncate(cut);
    const QString entry = key + u'=' + oneLine;

    std::optional<QStringList> read = ReadLines(path_);
    if (!read)
        return false;  // every other setting would be lost
    QStringList lines = std::move(*read);
    qsizetype sectionLine = -1;
    qsizetype lastOfSection = -1;
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        if (std::optional<QString> name = SectionOf(lines[i])) {
            if (sectionLine >= 0)
                break;  // the section ended without the key
            if (SameName(*name, section))
                sectionLine = lastOfSection = i;
            continue;
        }
        if (sectionLine < 0)
            continue;
        QString lineKey;
        const qsizetype equals = KeyOf(lines[i], lineKey);
        if (equals >= 0 && SameName(lineKey, key)) {
            // A value the file already holds is not written again: the layout is stored this way
            // at every start, and each rewrite waits for the disk.
            if (QStringView(lines[i]).mid(equals + 1) == oneLine)
                return true;
            lines[i] = lines[i].left(equals + 1) + oneLine;  // keeps the key as the file spells it
            done = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            lastOfSection = i;
        }
    }
    if (!done) {
        if (sectionLine >= 0) {
            lines.insert(lastOfSection + 1, entry);
        } else {
            if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
                lines.append(QString());
            lines.append(u'[' + section + u']');
            lines.append(entry);
        }
    }

    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = (lines.join(u'\n') + u'\n').toUtf8();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

}  // namespace Settings
