#pragma once
// The controls the split editor lays over the cells of its current line: TMyEdit, a one-line edit
// box with an optional button at its right end, and TMyBitBtn, a button. One set serves every line;
// the form moves it. Up and Down in either never act inside the control: on release they post
// message 1042 (the key code in both arguments) to the form, which moves to the neighbouring line.
// A button may take the text typed on it (TMyBitBtn::OnType).
// A focused edit box starts with its whole text selected (SelectAllOnFocus); Enter in it ends the cell's edit and moves
// on to the next control, as Tab does (it never reaches the dialog's default button; Ctrl+Enter
// does). User interface thread only.
#include <QLineEdit>
#include <QToolButton>
#include <functional>

class QAction;
class QKeyEvent;

namespace ui {

// The message the in-grid controls post for Up and Down.
inline constexpr int kGridArrowKey = 1042;
// The message that selects a line (row number from 1 in both arguments).
inline constexpr int kSelectLine = 1025;
// The attached-files frame's list changed.
inline constexpr int kFilesChanged = 1034;

class TMyEdit : public QLineEdit {
    Q_OBJECT
public:
    TMyEdit(QObject* form, QWidget* parent);

    // When set, Space runs it instead of typing a space.
    std::function<void()> OnSpace;
    // The button at the right end (none until AddButton).
    QAction* AddButton(const QIcon& icon, const QString& name);
    QAction* Button() const { return button_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QObject* form_;
    QAction* button_ = nullptr;
};

class TMyBitBtn : public QToolButton {
    Q_OBJECT
public:
    TMyBitBtn(QObject* form, QWidget* parent);

    // When set, a key that types text (neither Ctrl nor Alt held; Space still presses the button)
    // runs it with the key, so that a letter typed into the cell is not lost.
    std::function<void(const QKeyEvent& key)> OnType;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QObject* form_;
};

} // namespace ui
