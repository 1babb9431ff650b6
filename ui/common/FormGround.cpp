/*
 * Passes the forms' requests for texts, settings and fonts on to the localization and settings
 * services, converting strings where the types differ. Window geometry goes through the same
 * integer settings: storing and restoring use the same three keys, so both must be given the same
 * section. The icon list is a single shared object that gives null icons until it is filled.
 */
#include "ui/common/FormGround.h"

#include <QScreen>
#include <QWidget>

#include "foundation/SettingsStorage.h"
#include "foundation/SharedKeys.h"
#include "foundation/core/Localization.h"

namespace ui {

QString Tr(int id, const char* english)
{
    const QString fallback = QString::fromUtf8(english);
    return QString::fromStdU16String(
        Localization::Translate(static_cast<uint32_t>(id), std::u16string_view(fallback.toStdU16String())));
}

QString Counted(const TCountedText& text, long long count)
{
    // Only exactly 1 takes the singular words; 0 and negative counts take the other text.
    return (count == 1 ? Tr(text.oneId, text.one) : Tr(text.otherId, text.other)).arg(count);
}

int ReadSettingInt(const QString& section, const QString& key, int defaultValue)
{
    return Settings::GetSettings().ReadInteger(section, key, defaultValue);
}

void WriteSettingInt(const QString& section, const QString& key, int value)
{
    Settings::GetSettings().WriteInteger(section, key, value);
}

QString ReadSettingString(const QString& section, const QString& key, const QString& defaultValue)
{
    return Settings::GetSettings().ReadString(section, key, defaultValue);
}

int FormFontSize() { return Settings::GetSettings().GetFormFontSize(); }

int ListFontSize() { return Settings::GetSettings().FontSize; }

QString UIFontName() { return Settings::GetUIFontName(); }

namespace {

// An empty family would not keep the desktop's font: the font matcher then picks its own default,
// often a serif one. Only a named family is set.
void SetUIFamily(QFont& font)
{
    const QString family = UIFontName();
    if (!family.isEmpty())
        font.setFamily(family);
}

} // namespace

void ApplyFormFontName(QWidget& form)
{
    // Works on a copy of the form's current font, so the size and style already set stay as they
    // are.
    QFont font = form.font();
    SetUIFamily(font);
    form.setFont(font);
}

void ApplyFormFont(QWidget& form)
{
    QFont font = form.font();
    SetUIFamily(font);
    font.setPointSize(FormFontSize());
    form.setFont(font);
}

void RestoreWindowSettings(QWidget& window, const QString& section, int defaultWidth, int defaultHeight)
{
    const QRect screenArea = window.screen() ? window.screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    const QSize least = window.minimumSize();
    // A stored width of 3000 on a screen 1920 wide opens at 1920.
    window.resize(
        Clamp(ReadSettingInt(section, Settings::Key(SharedHeaderConstants::WindowWidth), defaultWidth), least.width(), screenArea.width()),
        Clamp(ReadSettingInt(section, Settings::Key(SharedHeaderConstants::WindowHeight), defaultHeight), least.height(),
              screenArea.height()));
    // Done after the resize, so that leaving the maximized state has the stored size to return to.
    if (ReadSettingInt(section, Settings::Key(SharedHeaderConstants::WindowMaximized), 0) != 0)
        window.setWindowState(Qt::WindowMaximized);
}

void StoreWindowSettings(const QWidget& window, const QString& section)
{
    const Qt::WindowStates state = window.windowState();
    // The flag is written in every state, but a maximized, minimized or full-screen window leaves
    // the stored size alone, which keeps the last normal size for the next opening.
    WriteSettingInt(section, Settings::Key(SharedHeaderConstants::WindowMaximized), state.testFlag(Qt::WindowMaximized) ? 1 : 0);
    // The size read back is the size of the window's inside, so the size kept is that too.
    if (!state.testFlag(Qt::WindowMaximized) && !state.testFlag(Qt::WindowMinimized) &&
        !state.testFlag(Qt::WindowFullScreen)) {
        WriteSettingInt(section, Settings::Key(SharedHeaderConstants::WindowWidth), window.width());
        WriteSettingInt(section, Settings::Key(SharedHeaderConstants::WindowHeight), window.height());
    }
}

int Clamp(int value, int lo, int hi)
{
    // Clamp(5, 10, 8) becomes a clamp to 8 .. 10 and gives 8.
    if (hi < lo)
        std::swap(lo, hi);
    return value < lo ? lo : (value > hi ? hi : value);
}

TIconList& TIconList::Shared()
{
    static TIconList list;
    return list;
}

QIcon TIconList::Icon(uint32_t index) const
{
    // The unsigned comparison with the size also covers an empty list, where every index is out of
    // range.
    if (index == 0 || index >= static_cast<uint32_t>(icons_.size()))
        return QIcon();
    return icons_[static_cast<int>(index)];
}

} // namespace ui
