#pragma once
// The pieces the import and export dialogs build their option rows from. User interface thread only.
#include <QString>
#include <QStringList>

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
// Today's date in a date box's format: the example shown under the box.
QString TodayInFormat(const QString& format);

} // namespace ui
