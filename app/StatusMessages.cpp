#include "app/StatusMessages.h"

#include "ui/common/FormGround.h"

namespace app {

QString DbResultMessage(int code)
{
    switch (code) {
    case 1: return ui::Tr(1107, "Version mismatch. Update data base file first.");
    case 3: return ui::Tr(1108, "Data base ID mismatch, synchronization impossible.");
    case 4: return ui::Tr(1058, "Invalid password!");
    case 7:
        return ui::Tr(41101, "Some schedules have more occurrences due than can be entered at once. The rest are "
                             "entered step by step while the database is in use.");
    case -1: return ui::Tr(1109, "This is not a valid Hollowmere data base file.");
    case -2: return ui::Tr(1052, "Can't open file");
    case -3: return ui::Tr(1111, "Update failed.");
    case -4: return ui::Tr(1112, "Can't create backup file. Update failed.");
    case -5: return ui::Tr(1113, "Data base version too old. Update impossible.");
    case -6: return ui::Tr(1114, "Unknown data base version. Update software to latest version to open this file.");
    // A save waited in vain for another program's save of the same file.
    case -7: return ui::Tr(16110, "Another program is saving this database. Try again in a moment.");
    case -8:
        return ui::Tr(16111, "The database file is read-only, so it was not replaced. Use \"Save as\" to keep "
                             "your changes in another file.");
    // The new file could not be written whole; the file that was there is kept.
    case -9: return ui::Tr(16113, "There is no space left on the disk. Free some space and try again.");
    default: return QStringLiteral("Error code: ") + QString::number(code);
    }
}

} // namespace app
