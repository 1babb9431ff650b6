#include "ui/common/FormGround.h"

#include <QWidget>

#include "foundation/SettingsStorage.h"
#include "foundation/core/Localization.h"

namespace ui {

QString Tr(int id, const char* english)
{
    const QString fallback = QString::fromUtf8(english);
    return QString::fromStdU16String(
        Localization::Translate(static_cast<uint32_t>(id), std::u16string_view(fallback.toStdU16String())));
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
// No name of our own keeps the desktop's font.
void SetFamily(QFont& font)
{
    const QString name = UIFontName();
    if (!name.isEmpty())
        font.setFamily(name);
}
} // namespace

void ApplyFormFontName(QWidget& form)
{
    QFont font = form.font();
    SetFamily(font);
    form.setFont(font);
}

void ApplyFormFont(QWidget& form)
{
    QFont font = form.font();
    SetFamily(font);
    font.setPointSize(FormFontSize());
    form.setFont(font);
}

int Clamp(int value, int lo, int hi)
{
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
    if (index == 0 || index >= static_cast<uint32_t>(icons_.size()))
        return QIcon();
    return icons_[static_cast<int>(index)];
}

} // namespace ui
