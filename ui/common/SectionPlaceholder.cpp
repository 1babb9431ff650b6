/*
 * Builds a centred grey title at twice the normal font size as the only content of a section's
 * frame; it reads in English from construction until Localize swaps in the text of the current
 * language.
 */
#include "ui/common/SectionPlaceholder.h"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include "ui/common/FormGround.h"

namespace ui {

TSectionPlaceholder::TSectionPlaceholder(QWidget* owner, const char* objectName, QString settingsSection,
                                         int titleId, const char* english)
    : TSectionFrame(owner), settingsSection_(std::move(settingsSection)), titleId_(titleId), english_(english)
{
    // Localize reads english again through the stored pointer, so the text must outlive the frame,
    // as a string literal does.
    setObjectName(QString::fromLatin1(objectName));
    LbTitle = new QLabel(QString::fromUtf8(english), this);
    LbTitle->setObjectName(QStringLiteral("LbTitle"));
    LbTitle->setAlignment(Qt::AlignCenter);
    QFont font = LbTitle->font();
    // A font sized in pixels reports a point size of -1, so its pixel size is doubled instead.
    if (font.pointSize() > 0)
        font.setPointSize(font.pointSize() * 2);
    else
        font.setPixelSize(font.pixelSize() * 2);
    LbTitle->setFont(font);
    QPalette grey = LbTitle->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
    LbTitle->setPalette(grey);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LbTitle);
}

void TSectionPlaceholder::Localize()
{
    LbTitle->setText(Tr(titleId_, english_));
}

} // namespace ui
