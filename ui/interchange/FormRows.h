#pragma once
// The pieces the import and export dialogs build their option rows from. User interface thread only.
#include <QString>
#include <QStringList>
#include <initializer_list>

class QComboBox;
class QGridLayout;
class QLabel;
class QWidget;

namespace ui {

// A label standing right-aligned before its control.
QLabel* RightLabel(QWidget* parent, const char* name);
// An editable box offering the items, whose typed text is never added to them.
QComboBox* EditableBox(QWidget* parent, const char* name, const QStringList& items);
// Appends a row of the label (none: the control alone, under the others) and its control.
void AddGridRow(QGridLayout& grid, QLabel* label, QWidget* control);
// Makes the Tab key walk the grid's controls as they stand, down each column from the left (a
// control that takes no focus itself, such as a group box, gives its own controls in turn), then
// the controls after it; hidden ones are passed over. Call once every row is in place.
void OrderTabs(QGridLayout& grid, std::initializer_list<QWidget*> after);
// Today's date in a date box's format: the example shown under the box.
QString TodayInFormat(const QString& format);

} // namespace ui
