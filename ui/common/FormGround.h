#pragma once
// What every form of the program takes from the foundation, in the user interface's string type:
// translated texts, the settings the forms read and write, the form font, and the shared 24-pixel
// icon list of categories and users. Thin adapters over the foundation's services; user interface
// thread only.
#include <QFont>
#include <QIcon>
#include <QString>
#include <QVector>

class QWidget;

namespace ui {

// The text of that id in the loaded language, else the English default.
QString Tr(int id, const char* english);

// A message that counts something: its words for a count of one and for any other count, each with
// its own text id, so that the words agree with the number. %1 stands for the count.
struct TCountedText {
    int oneId;
    const char* one;
    int otherId;
    const char* other;
};
// The text for that count, the count written in.
QString Counted(const TCountedText& text, long long count);

int ReadSettingInt(const QString& section, const QString& key, int defaultValue);
void WriteSettingInt(const QString& section, const QString& key, int value);
QString ReadSettingString(const QString& section, const QString& key, const QString& defaultValue);

// The font size forms use (the stored size clamped to 8 .. 10) and the stored size itself, which the
// lists use unclamped.
int FormFontSize();
int ListFontSize();
QString UIFontName();
// Sets the form font name (at construction) or the form font name and size (when the form runs).
void ApplyFormFontName(QWidget& form);
void ApplyFormFont(QWidget& form);

// A resizable dialog's window settings, in its own section: "WindowWidth" and "WindowHeight" (clamped
// to the minimum size and the screen when read; written only while the window is in its normal
// state) and "WindowMaximized".
void RestoreWindowSettings(QWidget& window, const QString& section, int defaultWidth, int defaultHeight);
void StoreWindowSettings(const QWidget& window, const QString& section);

// value limited to [lo, hi]; when hi < lo the two swap roles.
int Clamp(int value, int lo, int hi);

// The shared 24-pixel icon list: image 0 is empty, so index 0 means no icon. Until the main window
// hands its list over, every index shows no icon.
class TIconList {
public:
    static constexpr int kIconSize = 24;
    static TIconList& Shared();

    void Set(QVector<QIcon> icons) { icons_ = std::move(icons); }
    int Count() const { return icons_.size(); }
    // The icon of that index; a null icon for 0 and for an index the list does not hold.
    QIcon Icon(uint32_t index) const;

private:
    QVector<QIcon> icons_;
};

} // namespace ui
