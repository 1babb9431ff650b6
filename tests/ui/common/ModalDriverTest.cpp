// The driver of modal dialogs that the widget tests share: a test that went wrong fails within its
// bounded wait once, and its later waits do not wait again. Its failures are caught here, so that
// this test itself passes.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <string>

#include "support/ui/WidgetTestSupport.h"

namespace {

// What the caught failures say, one line each.
std::string FailuresSaid(const ::testing::TestPartResultArray& failures)
{
    std::string said;
    for (int i = 0; i < failures.size(); ++i)
        said += std::string(failures.GetTestPartResult(i).message()) + '\n';
    return said;
}

TEST(ModalDriver, AfterOneWaitGaveUpTheTestsLaterWaitsGiveUpAtTheirFirstLook)
{
    uitest::EnsureApplication();
    ::testing::TestPartResultArray failures;
    bool firstGaveUp = false;
    int afterSecondWait = 0;
    bool dialogClosed = false;
    {
        ::testing::ScopedFakeTestPartResultReporter catching(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        {
            // The first wait: no dialog comes, and the wait gives up when its time is over.
            uitest::ScopedModalWait shortWait(50);
            uitest::WhenModal([](QWidget*) {});
            firstGaveUp = QTest::qWaitFor([&failures] { return failures.size() == 1; });
        }
        // The next wait of the same test, with the full ten seconds again, does not wait: its first
        // look, in the next pass of the event loop, fails it.
        uitest::WhenModal([](QWidget*) {});
        QCoreApplication::processEvents();
        afterSecondWait = failures.size();
        // Neither does a dialog that nobody drives keep the test waiting: it is closed at the first
        // look of its watch, and exec returns.
        QDialog undriven;
        undriven.setWindowTitle(QStringLiteral("Nobody drives me"));
        undriven.exec();
        dialogClosed = !undriven.isVisible();
    }
    ASSERT_TRUE(firstGaveUp) << FailuresSaid(failures);
    EXPECT_EQ(afterSecondWait, 2) << FailuresSaid(failures);
    EXPECT_TRUE(dialogClosed);
    ASSERT_EQ(failures.size(), 3) << FailuresSaid(failures);
    EXPECT_STREQ(failures.GetTestPartResult(0).message(), "Failed\nno modal dialog to drive appeared");
    EXPECT_STREQ(failures.GetTestPartResult(1).message(),
                 "Failed\nno modal dialog to drive appeared (an earlier wait of this test gave up, so this one did "
                 "not wait)");
    EXPECT_STREQ(failures.GetTestPartResult(2).message(),
                 "Failed\nthe modal dialog QDialog \"Nobody drives me\" showed and nothing drove it (an earlier wait "
                 "of this test gave up, so this one did not wait)");
}

} // namespace
