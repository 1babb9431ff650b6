/*
 * Runs the steps of closing in a fixed order; after a failed save, a No returns before the
 * sections are taken down, while the database is still open.
 */
#include "app/CloseQuery.h"

#include "app/StatusMessages.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/common/Hourglass.h"
#include "ui/common/MessageBoxes.h"

namespace app {

bool RunCloseQuery(const TCloseQuery& query, vemar::TDataBase& db, QWidget* owner)
{
    query.synchronize();
    query.stopTimers();
    int status = 0;
    {
        // The scope ends the hourglass before a question can be shown.
        ui::THourglass hourglass;
        status = db.SaveDataBase(false);
    }
    if (status != 0) {
        const QString copy = query.copyHoldingEveryChange ? query.copyHoldingEveryChange() : QString();
        // The copy is named before the change files: they are not asked for then.
        const QString changeFolder = copy.isEmpty() && query.folderKeepingUnsavedChanges
                                         ? query.folderKeepingUnsavedChanges()
                                         : QString();
        if (!ui::AskYesNo(owner,
                          CloseAfterFailedSaveQuestion(status, QString::fromStdU16String(db.Path()), copy, changeFolder)))
            return false;
    }
    // Reached with status 0 or after a Yes; from here nothing turns the close back.
    query.deinitSections();
    db.CloseDataBase(true);
    query.storeGeometry();
    return true;
}

} // namespace app
