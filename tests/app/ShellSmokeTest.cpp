// The whole program started offscreen as a person starts it the first time: the main window comes up,
// opens the demo database, shows every section and menu, and closes cleanly.
#include <QAction>
#include <QCommandLinkButton>
#include <QListView>
#include <QPushButton>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "AppFixture.h"
#include "app/ApplicationSettingsDialog.h"
#include "app/MainForm.h"
#include "app/SmallDialogs.h"
#include "app/StartDialogs.h"
#include "platform/ShellOpen.h"
#include "store/DataBase.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/FormGround.h"
#include "ui/reports/ReportsViewFrame.h"
#include "ui/reports/TodayViewFrame.h"
#include "ui/transactions/TransactionsFrame.h"

namespace {

using namespace apptest;

class ShellSmoke : public AppFixture {};

TEST_F(ShellSmoke, StartsOnTheDemoShowsEverySectionAndMenuAndCloses)
{
    // A first start: the agreement, the settings, then the start dialog's demo.
    platform::TUrlRecorder browser([](const QUrl&) { return true; });
    uitest::WhenModalOf<app::TFormLicenseAgreement>(
        [](app::TFormLicenseAgreement* f) { QTest::mouseClick(f->BtOK, Qt::LeftButton); });
    uitest::WhenModalOf<app::TFormApplicationSettings>(
        [](app::TFormApplicationSettings* f) { QTest::mouseClick(f->BtOk, Qt::LeftButton); });
    uitest::WhenModalOf<app::TFormOpenDemoWizard>(
        [](app::TFormOpenDemoWizard* f) { QTest::mouseClick(f->BtOpenDemo, Qt::LeftButton); });
    app::TFormMain form({});
    form.ShowAtStart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Initialised() && vemar::DataBase().IsOpen(); }, 20000));
    EXPECT_EQ(SettingInt(QStringLiteral("Main"), QStringLiteral("FirstLaunch"), -1), 0);
    vemar::TDataBase& db = vemar::DataBase();
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(QString::fromStdU16String(db.Path()), DataFolder() + QStringLiteral("Demo.xqd"));
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    // The entry pictures are there for the frames.
    EXPECT_FALSE(ui::TIconList::Shared().Icon(420).isNull());

    const char* buttons[] = {"BtToday", "BtTransactions", "BtCalendar", "BtScheduler",
                             "BtEvents", "BtBudget",       "BtLoans",    "BtReports"};
    for (const char* name : buttons) {
        auto* button = form.ToolBar1->findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        ui::TSectionFrame* shown = form.Frame(form.ActiveSection());
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_EQ(form.Sections->currentWidget(), shown);
        EXPECT_TRUE(shown->isVisible()) << name;
        EXPECT_TRUE(button->isChecked()) << name;
        if (auto* today = dynamic_cast<ui::TTodayViewFrame*>(shown)) {
            // Today shows the household's position and this period's transactions.
            ASSERT_TRUE(QTest::qWaitFor([&] { return today->RefreshCount() > 0; }));
            EXPECT_NE(today->OverallBalance(), 0.0);
            EXPECT_GT(today->LBCurrencies->count(), 1);
            EXPECT_TRUE(today->TransactionsFrame1->isVisible());
        }
    }
    // Reports: the demo's expenses by category over the shared period, in the legend and on the chart.
    auto* reports = dynamic_cast<ui::TFrameReportsView*>(form.Frame(ui::siReports));
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports->ComputeCount() > 0; }));
    EXPECT_FALSE(reports->Report().Series().empty());
    EXPECT_EQ(reports->CBLegend->model()->rowCount(), static_cast<int>(reports->Report().Series().size()));
    for (QAction* top : form.menuBar()->actions()) {
        QMenu* menu = top->menu();
        ASSERT_NE(menu, nullptr);
        menu->popup(form.mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        EXPECT_FALSE(menu->actions().isEmpty()) << top->objectName().toStdString();
        menu->hide();
    }
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(boxes.empty());
}

} // namespace
