#pragma once
// The small decisions of the main window's start-up, as plain functions.
#include <QSize>
#include <QString>
#include <QStringList>

namespace app {

// The file the first activation opens: the first command-line argument, made whole against the
// working folder when it is relative; without one the stored last opened file (its data-folder
// marker resolved).
QString StartFile(const QStringList& arguments, const QString& storedLastOpened, const QString& dataFolder,
                  const QString& workingFolder);

// Whether the start-up reminds of the update check: from 7 February 2018 on, when the last check
// (a whole-day count) lies more than 30 days back.
bool UpdateReminderDue(int today, int lastCheck);

// The size of the main window: the stored size held between the minimum and the screen (the bounds
// swap when the screen is smaller than the minimum).
QSize MainWindowSize(int storedWidth, int storedHeight, QSize minimum, QSize screen);

// Today's whole-day count (days since 30 December 1899).
int TodayCount();

} // namespace app
