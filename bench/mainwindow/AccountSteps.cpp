// The account editor's steps, in a unit of their own: the accounts dialog's headers and the accounts
// panel's do not mix in one.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/MainForm.h"
#include "bench/mainwindow/WindowProbes.h"
#include "ui/lists/AccountEditDialog.h"
#include "ui/lists/AccountsDialog.h"
#include "ui/lists/ListTreeView.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace mainwindow {

void TypeOver(QLineEdit* edit)
{
    // A figure no earlier launch saved: 100 to 999 and the milliseconds of the clock as cents.
    const int64_t ms = SteadyNow() / 1'000'000;
    // At 1,234,567 ms this is 100 + 12,345 % 900 = 745 and 67 cents, so 745.67; the cents are
    // padded to two digits. The figures repeat after 90 seconds.
    const QString figure = QStringLiteral("%1.%2").arg(100 + ms / 100 % 900).arg(ms % 100, 2, 10, QLatin1Char('0'));
    edit->setFocus();
    // Selecting everything first makes the typed figure replace the old one instead of joining it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, figure);
}

std::vector<double> EditAccount(app::TFormMain& form, PaintClock& paints, uint64_t account)
{
    // The tests go by type, so that each step's static_cast below meets a widget already known to
    // be of that class.
    const auto isList = [](QWidget* w) { return qobject_cast<ui::TFormAccounts*>(w) != nullptr; };
    const auto isEditor = [](QWidget* w) { return qobject_cast<ui::TFormEditAccount*>(w) != nullptr; };
    // Lets earlier work finish so that it is not counted as part of opening the dialog.
    paints.Settle(SteadyNow());
    return AnswerDialogs(paints, [&] { form.Action(QStringLiteral("BtMenuAccounts"))->trigger(); },
                         {{isList,
                           [account](QWidget* w) {
                               auto* dialog = static_cast<ui::TFormAccounts*>(w);
                               // If the account has no row, the current row stays and Edit is
                               // clicked on that.
                               if (const platform::TRowNode* node = dialog->List().NodeOf(account))
                                   dialog->AccountsTree->setCurrentIndex(dialog->AccountsTree->IndexOf(node));
                               dialog->BtEdit->click();
                           }},
                          {isEditor,
                           [](QWidget* w) {
                               TypeOver(static_cast<ui::TFormEditAccount*>(w)->EdInitialBalance);
                           }},
                          {isEditor,
                           [](QWidget* w) {
                               // The OK button belongs to the editor's access restrictions frame;
                               // after it the list is expected again, and the last step closes
                               // that.
                               static_cast<ui::TFormEditAccount*>(w)->FrameAccessRestrictions1->BtOk->click();
                           }},
                          {isList, [](QWidget* w) { static_cast<ui::TFormAccounts*>(w)->BtExit->click(); }}});
}

} // namespace mainwindow
