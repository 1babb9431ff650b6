#include "ui/interchange/ImportAttempt.h"

#include "interchange/ImportStep.h"
#include "interchange/ListPaths.h"
#include "store/DataBase.h"
#include "ui/common/Hourglass.h"
#include "ui/common/MessageBoxes.h"
#include "ui/interchange/ImportPreview.h"
#include "ui/interchange/InterchangeTexts.h"

namespace ui {

TImportAttempt::TImportAttempt(vemar::TDataBase& db) : db_(db) {}

TImportAttempt::~TImportAttempt() = default;

bool TImportAttempt::Press(QWidget* owner, bool detectDuplicates, const TConvert& convert)
{
    step_ = std::make_unique<ExportUtils::TImportStep>(db_);
    rows_ = {};
    ExportUtils::ImportRows rows;
    QString message;
    bool read = false;
    {
        THourglass hourglass;
        ExportUtils::TListResolver lists(db_);
        read = convert(lists, rows, message);
    }
    if (read) {
        TFormImportPreview preview(owner, &db_);
        if (preview.Execute(rows, detectDuplicates)) {
            rows_ = std::move(rows);
            return true;
        }
    }
    step_->Cancel();
    step_.reset();
    if (!read) {
        QString text = UiText(ExportUtils::kTextImportFailed);
        if (!message.isEmpty())
            text += QStringLiteral("\n\n") + message;
        ShowMessage(owner, TMessageKind::Error, text);
    }
    return false;
}

void TImportAttempt::Commit(QWidget* owner)
{
    if (!step_)
        return;
    ExportUtils::ImportCounts counts;
    {
        THourglass hourglass;
        counts = step_->Commit(rows_);
    }
    step_.reset();
    ShowMessage(owner, TMessageKind::Information,
                QString::fromStdU16String(ExportUtils::ImportCompleteText(counts, rows_)));
}

} // namespace ui
