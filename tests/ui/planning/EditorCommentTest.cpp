// The comment box of every planning editor (event, budget, loan) is left by Tab and entered again by
// Shift+Tab, as any field is: a Tab never goes into the comment.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <functional>

#include "PlanningFixture.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/editor/TransactionForm.h"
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

// With Advanced settings shown, the Tab from the comment lands on the header of the first side panel:
// the area that scrolls the panels takes no stop of its own, where the focus would show nowhere.
template <class Form>
void TabFromCommentIntoThePanels(Form* editor, const char* which)
{
    QTest::mouseClick(editor->TransactionType->widgetForAction(editor->BtExSettings), Qt::LeftButton);
    editor->EdComment->setFocus();
    QTest::keyClick(editor->windowHandle(), Qt::Key_Tab);
    QWidget* focus = editor->focusWidget();
    ASSERT_NE(focus, nullptr) << which;
    EXPECT_NE(qobject_cast<ui::TSidePanel*>(focus->parentWidget()), nullptr)
        << which << ": the Tab went to " << focus->metaObject()->className() << " " << qPrintable(focus->objectName());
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

TEST_F(EditorCommentTest, TabGoesFromTheCommentToTheFirstSidePanel)
{
    {
        ui::TFormEditEvent form(nullptr, db.get());
        uitest::WhenModalOf<ui::TFormEditEvent>([](ui::TFormEditEvent* f) { TabFromCommentIntoThePanels(f, "event"); });
        form.ExecuteNew(false, today);
    }
    {
        ui::TFormEditBudget form(nullptr, db.get());
        uitest::WhenModalOf<ui::TFormEditBudget>([](ui::TFormEditBudget* f) { TabFromCommentIntoThePanels(f, "budget"); });
        form.Execute(0);
    }
    {
        ui::TFormEditLoan form(nullptr, db.get());
        uitest::WhenModalOf<ui::TFormEditLoan>([](ui::TFormEditLoan* f) { TabFromCommentIntoThePanels(f, "loan"); });
        form.Execute(0);
    }
}

} // namespace
} // namespace planningtest
