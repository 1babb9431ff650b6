#pragma once
// TFormEvents: the events and tasks of one day (or any period) in a modal window, opened from the
// month grid. The Events toolbar above the events tree, with a period of its own: moving it inside the
// window never changes the period the sections share. The tree's Close button closes the window.
// Insert, Ctrl+C, Enter and Delete add, copy, edit and delete; Alt+Left and Alt+Right move the
// period; Ctrl+F shows or hides the tree's filter bar. The window keeps its size under "EventsForm",
// the toolbar's choices under "EventsForm_Settings". Children tell the window only by posting
// messages (1027 columns, 1034 query again, 1036 filter bar, 1037 buttons). User interface thread
// only.
#include <QDialog>

#include "model/ADate.h"

class QAction;

namespace vemar {
class TDataBase;
}

namespace ui {

class TEventsFilterFrame;
class TEventsFrame;

class TFormEvents : public QDialog {
public:
    explicit TFormEvents(QWidget* owner, vemar::TDataBase* db = nullptr);
    ~TFormEvents() override;

    // Shows the window modally for the period; returns when it is closed.
    void Execute(vemar::ADate first, vemar::ADate last);
    // Everything Execute does before the window shows (tests call it instead of Execute).
    void Prepare(vemar::ADate first, vemar::ADate last);
    // The query of message 1034.
    void RefreshData();
    const QString& Section() const { return section_; }

    TEventsFilterFrame* EventsFilterFrame1 = nullptr;
    TEventsFrame* EventsFrame1 = nullptr;
    QAction* ActionAdd = nullptr;
    QAction* ActionCopy = nullptr;
    QAction* ActionEdit = nullptr;
    QAction* ActionDelete = nullptr;
    QAction* ActionNext = nullptr;
    QAction* ActionPrev = nullptr;
    QAction* ActionSearch = nullptr;

protected:
    bool event(QEvent* event) override;
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyWindowSettings();
    void FormClose();

    vemar::TDataBase* db_;
    QString section_ = QStringLiteral("EventsForm");
    bool attached_ = false;
};

// Shows the day's events modally; returns when the window is closed.
void ShowDayEvents(QWidget* owner, vemar::TDataBase* db, vemar::ADate day);

} // namespace ui
