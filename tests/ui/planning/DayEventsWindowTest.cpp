// The events of a day, opened from the Calendar section's grid of events: its own period, its keys,
// its size, and the grid's refill once it closes.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "CalendarFixture.h"
#include "foundation/SettingsStorage.h"
#include "platform/rowtree/RowTree.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/planning/CalendarFiltersFrame.h"
#include "ui/planning/CalendarFrame.h"
#include "ui/planning/CalendarGrid.h"
#include "ui/planning/CalendarViewFrame.h"
#include "ui/planning/DayEventsWindow.h"
#include "ui/planning/EventsFilterFrame.h"
#include "ui/planning/EventsFrame.h"
#include "ui/transactions/TransactionsFrame.h"

namespace uitest {
namespace {

using vemar::ADate;

// The names of the entry rows below node.
void Names(const platform::TRowNode& node, std::vector<QString>& out)
{
    // Walks depth first and appends to out without clearing it, so entries under nested group rows
    // are collected in tree order.
    for (const platform::TRowNode* child : node.Children()) {
        // Group rows fail this test but are still descended into below; the check for empty cells
        // keeps front() off an empty vector.
        if (child->Row.RowKind == platform::rkEntry && !child->Row.Cells.empty())
            out.push_back(child->Row.Cells.front().Text);
        Names(*child, out);
    }
}

// The predicate accepts only a TFormEvents, so the cast that feeds drive gives a non-null pointer
// for any window it lets through.
void WhenEventsWindow(std::function<void(ui::TFormEvents*)> drive)
{
    WhenModal([drive](QWidget* w) { drive(dynamic_cast<ui::TFormEvents*>(w)); },
              [](QWidget* w) { return dynamic_cast<ui::TFormEvents*>(w) != nullptr; });
}

class DayEventsWindowTest : public CalendarFixture {};

TEST_F(DayEventsWindowTest, ADayOfTheGridOpensItsEventsWithAPeriodOfItsOwn)
{
    // A whole month for the sections, so that the window's single day can be told apart from it.
    db->GetViewState().periodStart = March(1);
    db->GetViewState().periodEnd = March(31);
    auto section = std::make_unique<ui::TCalendarViewFrame>(nullptr);
    section->resize(1300, 860);
    section->SetDatabase(db.get());
    section->Init();
    section->Localize();
    section->show();
    section->Activate();
    Settle();
    ASSERT_TRUE(section->CalendarFrame->Month().ShowEvents());
    const auto& cells = section->CalendarFrame->Month().Cells();
    // The cells lie in one list, seven to a grid row, and the + 1 steps over grid row 0: index 9
    // gives column 2, row 2.
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].day == March(5))
            section->CalendarFrame->CalendarGrid->SelectCell(static_cast<int>(i % 7), static_cast<int>(i / 7) + 1);
    // Taken before the window opens, so that the check at the end counts only the refills it
    // causes.
    const int refills = section->RefreshCount();

    std::vector<QString> fifth, sixth;
    // Registered ahead of the double click, because the window is modal and has to be driven while
    // it is open.
    WhenEventsWindow([&](ui::TFormEvents* form) {
        const platform::TRowNode& root = form->EventsFrame1->EventsTree->Tree().Root();
        // Waits for the first rows up to 100 times 10 ms, about a second, and goes on as soon as
        // one is there.
        for (int i = 0; i < 100 && root.Children().empty(); ++i)
            QTest::qWait(10);
        Names(root, fifth);
        EXPECT_EQ(form->EventsFilterFrame1->PeriodStart(), March(5));
        EXPECT_EQ(form->EventsFilterFrame1->PeriodEnd(), March(5));
        // Alt+Right: the next day, in the window only.
        QTest::keyClick(form, Qt::Key_Right, Qt::AltModifier);
        // A fixed wait of about 200 ms: the sixth is expected to have no entries, so there is no
        // row whose arrival could end the loop.
        for (int i = 0; i < 20; ++i)
            QTest::qWait(10);
        EXPECT_EQ(form->EventsFilterFrame1->PeriodStart(), March(6));
        Names(root, sixth);
        QTest::mouseClick(form->EventsFrame1->BtClose, Qt::LeftButton);
    });
    // Aims at the centre of the cell selected above, the fifth of March.
    QTest::mouseDClick(section->CalendarFrame->CalendarGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       section->CalendarFrame->CalendarGrid
                           ->CellRect(section->CalendarFrame->CalendarGrid->Col(), section->CalendarFrame->CalendarGrid->Row())
                           .center());
    Settle();
    // Sorted so that the comparison does not depend on the order of the tree's rows.
    std::sort(fifth.begin(), fifth.end());
    EXPECT_EQ(fifth, (std::vector<QString>{QStringLiteral("Call plumber"), QStringLiteral("Dentist"),
                                           QStringLiteral("Pay school trip")}));
    EXPECT_TRUE(sixth.empty());
    // The sections' period stayed; the grid queried again once the window closed.
    EXPECT_EQ(db->GetViewState().periodStart, March(1));
    EXPECT_EQ(db->GetViewState().periodEnd, March(31));
    EXPECT_EQ(section->RefreshCount(), refills + 1);
    section->Deinit();
}

TEST_F(DayEventsWindowTest, TheWindowKeepsItsSizeWithinTheScreenAndItsMinimum)
{
    // The stored width of 500 comes back as 700, the minimum, while the height of 600 is taken as
    // stored.
    Settings::GetSettings().WriteInteger(QStringLiteral("EventsForm"), QStringLiteral("WindowWidth"), 500);
    Settings::GetSettings().WriteInteger(QStringLiteral("EventsForm"), QStringLiteral("WindowHeight"), 600);
    {
        ui::TFormEvents form(nullptr, db.get());
        form.Prepare(March(5), March(5));
        EXPECT_EQ(form.width(), 700);
        EXPECT_EQ(form.height(), 600);
        form.resize(800, 650);
        form.reject();
    }
    // The default of -1 tells a key that was never written from a stored 0, which WindowMaximized
    // is expected to hold.
    auto read = [](const char* key) {
        return Settings::GetSettings().ReadInteger(QStringLiteral("EventsForm"), QString::fromLatin1(key), -1);
    };
    EXPECT_EQ(read("WindowWidth"), 800);
    EXPECT_EQ(read("WindowHeight"), 650);
    EXPECT_EQ(read("WindowMaximized"), 0);
    {
        ui::TFormEvents form(nullptr, db.get());
        form.Prepare(March(5), March(5));
        form.setWindowState(Qt::WindowMaximized);
        form.reject();
    }
    EXPECT_EQ(read("WindowMaximized"), 1);
    EXPECT_EQ(read("WindowWidth"), 800); // not stored while maximised
}

} // namespace
} // namespace uitest
