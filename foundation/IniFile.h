#pragma once
// The settings file's INI layer: "[Section]" lines followed by "key=value" lines, UTF-8.
//
// Nothing is cached: every read parses the file anew and every write that changes a value rewrites it
// by atomic replace (a temporary file renamed over the old one), so a failed write leaves the old file
// whole; writing the value a key already holds leaves the file untouched. Section and
// key names compare without regard to ASCII case; a value is everything after the first "=" up to the
// end of its line, blanks included, so that a blank stored as a separator reads back as a blank. A
// value written with a line break is cut at it (one key never writes another).
#include <QString>
#include <optional>
#include <vector>

namespace Settings {

class IniFile {
public:
    explicit IniFile(QString path) : path_(std::move(path)) {}

    const QString& Path() const { return path_; }
    // The value of the key; nullopt when the file, the section or the key is absent, or the file
    // cannot be read.
    std::optional<QString> Read(const QString& section, const QString& key) const;
    // The values of several keys of one section, each as Read gives it, from one reading of the file
    // (a list's layout reads some eighty keys at once).
    std::vector<std::optional<QString>> ReadKeys(const QString& section, const std::vector<QString>& keys) const;
    // False when the file cannot be written, or when it is there but cannot be read: it is then left
    // as it is rather than replaced by a file that holds only this key.
    bool Write(const QString& section, const QString& key, const QString& value);
    // Something is at the path (a file without permission, a folder) that cannot be read as a file.
    bool Unreadable() const;

private:
    QString path_;
};

}  // namespace Settings
