/*
 * Carries one import from conversion through the preview to the database. Press keeps the step and
 * the confirmed rows in step_ and rows_, and Commit uses them, so Commit has to follow a Press
 * that returned true. The conversion, the preview and the adding each run inside RunWithinMemory,
 * whose false result is handled as a failure with its refusal text.
 */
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
    // A file this machine cannot hold is refused as one that cannot be read: what the press
    // created is taken back with the step.
    std::u16string refused;
    {
        THourglass hourglass;
        if (!ExportUtils::RunWithinMemory(
                [&] {
                    ExportUtils::TListResolver lists(db_);
                    read = convert(lists, rows, message);
                },
                refused)) {
            // The conversion may have stopped halfway, so its flag and partial rows are discarded
            // and the preview is skipped.
            read = false;
            rows = {};
            message = QString::fromStdU16String(refused);
        }
    }
    if (read) {
        bool confirmed = false;
        if (ExportUtils::RunWithinMemory(
                [&] {
                    TFormImportPreview preview(owner, &db_);
                    confirmed = preview.Execute(rows, detectDuplicates);
                },
                refused)) {
            if (confirmed) {
                rows_ = std::move(rows);
                return true;
            }
        } else {
            // read doubles as the failure flag: false here brings the message below, while a
            // cancelled preview leaves it true and ends silently.
            read = false;
            rows = {};
            message = QString::fromStdU16String(refused);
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
    // Without a confirmed press there is no step, and the call does nothing.
    if (!step_)
        return;
    ExportUtils::ImportCounts counts;
    std::u16string refused;
    bool added = false;
    {
        THourglass hourglass;
        added = ExportUtils::RunWithinMemory([&] { counts = step_->Commit(rows_); }, refused);
        // What was added before memory ran out goes with the lists the press created.
        if (!added)
            step_->Cancel();
    }
    step_.reset();
    if (!added) {
        rows_ = {};
        ShowMessage(owner, TMessageKind::Error,
                    UiText(ExportUtils::kTextImportFailed) + QStringLiteral("\n\n") +
                        QString::fromStdU16String(refused));
        return;
    }
    // step_ is gone by now, but rows_ must still hold the imported rows, because the closing text
    // is made from them and the counts.
    ShowMessage(owner, TMessageKind::Information,
                QString::fromStdU16String(ExportUtils::ImportCompleteText(counts, rows_)));
}

} // namespace ui
