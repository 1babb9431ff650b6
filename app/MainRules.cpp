/*
 * Works out the file to open, the update reminder and the window size from the arguments it is
 * given; only TodayCount reads the clock.
 */
#include "app/MainRules.h"

#include <QDir>

#include "app/StoredPaths.h"
#include "foundation/core/Clock.h"
#include "ui/common/FormGround.h"

namespace app {

QString StartFile(const QStringList& arguments, const QString& storedLastOpened, const QString& dataFolder,
                  const QString& workingFolder)
{
    if (!arguments.isEmpty()) {
        const QString& given = arguments.front();
        // An empty argument stays empty, since resolving it would give the working folder.
        return given.isEmpty() ? given : QDir::cleanPath(QDir(workingFolder).absoluteFilePath(given));
    }
    return FromStoredPath(storedLastOpened, dataFolder);
}

bool UpdateReminderDue(int today, int lastCheck)
{
    const int firstReminder = static_cast<int>(Clock::EncodeDate(2017, 11, 8)) + 90;
    // Exactly 30 days is not yet due. The subtraction is done in long long so that an extreme
    // stored day cannot overflow.
    return today > firstReminder && static_cast<long long>(today) - lastCheck > 30;
}

QSize MainWindowSize(int storedWidth, int storedHeight, QSize minimum, QSize screen)
{
    return {ui::Clamp(storedWidth, minimum.width(), screen.width()),
            ui::Clamp(storedHeight, minimum.height(), screen.height())};
}

int TodayCount()
{
    return static_cast<int>(Clock::TodayValue());
}

} // namespace app
