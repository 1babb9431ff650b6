// The comment box of every planning editor (event, budget, loan) is left by Tab and entered again by
// Shift+Tab, as any field is: a Tab never goes into the comment.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>
#include <functional>

#include "PlanningFixture.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/planning/BudgetForm.h"
#include "ui/planning/EventForm.h"
#include "ui/planning/LoanForm.h"

namespace planningtest {
namespace {

class EditorCommentTest : public PlanningFixture {};

// Types into the comment and checks Tab and Shift+Tab on the open editor, then cancels it.
void TabThroughComment(QDialog* editor, QPlainTextEdit* comment, const char* which)
{
    QWindow* window = editor->windowHandle();
    comment->setFocus();
    QTest::keyClicks(comment, QStringLiteral("Call first"));
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_NE(editor->focusWidget(), comment) << which;
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(editor->focusWidget(), comment) << which;
    EXPECT_EQ(comment->toPlainText(), QStringLiteral("Call first")) << which;
    editor->reject();
}

TEST_F(EditorCommentTest, TabMovesOnFromTheComment)
{
    const struct {
        const char* which;
        std::function<void(vemar::TDataBase*, vemar::ADate)> open;
    } editors[] = {
        {"event",
         [](vemar::TDataBase* db, vemar::ADate day) {
             ui::TFormEditEvent form(nullptr, db);
             uitest::WhenModalOf<ui::TFormEditEvent>(
                 [](ui::TFormEditEvent* f) { TabThroughComment(f, f->EdComment, "event"); });
             form.ExecuteNew(false, day);
         }},
        {"budget",
         [](vemar::TDataBase* db, vemar::ADate) {
             ui::TFormEditBudget form(nullptr, db);
             uitest::WhenModalOf<ui::TFormEditBudget>(
                 [](ui::TFormEditBudget* f) { TabThroughComment(f, f->EdComment, "budget"); });
             form.Execute(0);
         }},
        {"loan",
         [](vemar::TDataBase* db, vemar::ADate) {
             ui::TFormEditLoan form(nullptr, db);
             uitest::WhenModalOf<ui::TFormEditLoan>(
                 [](ui::TFormEditLoan* f) { TabThroughComment(f, f->EdComment, "loan"); });
             form.Execute(0);
         }},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.which);
        e.open(db.get(), today);
    }
}

} // namespace
} // namespace planningtest
