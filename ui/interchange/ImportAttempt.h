#pragma once
// The OK presses of an import dialog. Each press opens an undo step of kind "import", converts the
// file (the list entries the conversion creates join that step) and shows the converted rows in the
// import preview. A confirmed preview keeps the rows and the step: Commit adds the ticked rows in
// it, so one Undo takes the whole import back, and tells the counts. A failed reading or a
// cancelled preview takes back what that press created and nothing else (an empty step is only
// dropped). A file the machine has not the memory to read, convert, show or add is refused with a
// message alike (RunWithinMemory), the database left as it was. User interface thread only.
#include <QString>
#include <functional>
#include <memory>

#include "interchange/ImportConversion.h"

class QWidget;

namespace ExportUtils {
class TImportStep;
class TListResolver;
}
namespace vemar {
class TDataBase;
}

namespace ui {

class TImportAttempt {
public:
    explicit TImportAttempt(vemar::TDataBase& db);
    ~TImportAttempt();
    TImportAttempt(const TImportAttempt&) = delete;
    TImportAttempt& operator=(const TImportAttempt&) = delete;

    // Reads and converts the file: true with the rows; false with why the file cannot be imported.
    using TConvert = std::function<bool(ExportUtils::TListResolver& lists, ExportUtils::ImportRows& rows,
                                        QString& message)>;
    // One OK press. True when the user confirmed the preview; false after "Import failed" (with the
    // reader's message) or a cancelled preview.
    bool Press(QWidget* owner, bool detectDuplicates, const TConvert& convert);
    // Adds the ticked rows of the confirmed press and shows "Import complete" with the counts.
    void Commit(QWidget* owner);

private:
    vemar::TDataBase& db_;
    std::unique_ptr<ExportUtils::TImportStep> step_;
    ExportUtils::ImportRows rows_;
};

} // namespace ui
