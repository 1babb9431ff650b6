#pragma once
// The menu of suggestions an editor shows below a text field while the user types: it lets the
// user pick with the mouse, the Up and Down keys and Enter, but every key that edits the field's text
// or moves in it (a letter, a digit, Backspace, Home, Shift+Home, Ctrl+A...) closes the menu and
// reaches the focused field as if the menu had not been there, so typing goes on without a pause; so
// do Tab and Shift+Tab, which take the focus on from the field. A
// click beside the menu closes it and reaches what was clicked, as if the menu had not been there
// (Qt's menus swallow such a click on Linux). Any other menu of the program keeps the keyboard and
// the mouse as menus do. Placed with PopupUnder, the menu opens only while its field has the focus (a
// list that is ready after the user went on to another field would take the keys typed there), and
// it leaves the field the user goes on to uncovered, so that a click on it reaches it.
// User interface thread only.
#include <QMenu>
#include <QPointer>
#include <QRect>

namespace platform {

// Where a menu of the given size opens for a field (all in global coordinates): left-aligned with
// the field, below it and below keepFree (an empty rectangle keeps nothing free) where the screen
// has room for it, else above the field where it has room there, else on the side with more room.
QPoint SuggestionMenuPlace(const QRect& field, const QRect& keepFree, const QSize& menu, const QRect& screen);

class TSuggestionMenu : public QMenu {
public:
    explicit TSuggestionMenu(QWidget* parent = nullptr) : QMenu(parent) {}

    // The field that keys go to once they close the menu.
    void SetEditField(QWidget* field) { field_ = field; }
    QWidget* EditField() const { return field_; }
    // Adds a suggestion, text shown as typed (an "&" in it is no access letter); a disabled "-" is
    // the line between the earlier transactions and a list's entries, drawn as a line (and not
    // drawn where nothing stands above it).
    QAction* AddSuggestion(const QIcon& icon, const QString& text, bool disabled);
    // Opens the menu for field as SuggestionMenuPlace places it (keepFree in global coordinates),
    // only while field has the keyboard focus: otherwise nothing is shown.
    void PopupUnder(const QWidget& field, const QRect& keepFree = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> field_;
};

} // namespace platform
