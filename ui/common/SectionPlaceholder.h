#pragma once
// A section frame that shows only its title: the stand-in of a section whose own frame is not built
// yet. It keeps the protocol (nothing to initialise, store or print; commands are ignored).
#include <QString>

#include "ui/common/SectionFrame.h"

class QLabel;

namespace ui {

class TSectionPlaceholder : public TSectionFrame {
public:
    // titleId and english: the section's caption (the text of its tool button).
    TSectionPlaceholder(QWidget* owner, const char* objectName, QString settingsSection, int titleId,
                        const char* english);

    void Init() override {}
    void Localize() override;
    void Activate() override {}
    void Print() override {}
    void ExecuteCommand(int) override {}
    void Deinit() override {}
    QString SettingsSection() const override { return settingsSection_; }

    QLabel* LbTitle;

private:
    QString settingsSection_;
    int titleId_;
    const char* english_;
};

} // namespace ui
