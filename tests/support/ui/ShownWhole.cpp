/*
 * Checks by measured geometry that a scrolled panel shows its controls uncut. ExpectShownWhole
 * does the measuring, and ExpectEachTypedKindShownWhole runs it again after each key typed into a
 * combo box, while ExpectUsersSizeKept looks at the window and its scroll range after each resize.
 * Both drivers deliver pending events before they measure, because layouts settle through posted
 * events. The window must already be shown: controls that are not visible are skipped, so a hidden
 * panel would pass unmeasured.
 */
#include "support/ui/ShownWhole.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QCoreApplication>
#include <algorithm>
#include <gtest/gtest.h>

#include "ui/common/DateField.h"

namespace uitest {

namespace {

std::string Name(const QWidget& widget)
{
    const QString name = widget.objectName();
    return (name.isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : name).toStdString();
}

} // namespace

void ExpectShownWhole(const QWidget& frame, const QScrollArea& area, const std::string& context)
{
    const QWidget* view = area.viewport();
    const QWidget* window = area.window();
    // The window's rectangle in viewport coordinates, since a viewport can reach past its window's
    // edge. A viewport 300 x 200 placed at (10, 20) in a window 300 x 150 gives x 0 to 289 and y 0
    // to 129.
    const QRect shown = view->rect().intersected(QRect(view->mapFrom(window, QPoint(0, 0)), window->size()));
    const QScreen* screen = window->screen();
    // With 600 pixels available, a frame 599 high is still checked downwards and one 600 high is
    // not.
    const bool downToo = screen == nullptr || window->frameGeometry().height() < screen->availableGeometry().height();
    for (const QWidget* control : frame.findChildren<QWidget*>()) {
        if (!control->isVisible() || control->isWindow()) continue;
        const QRect place(control->mapTo(view, QPoint(0, 0)), control->size());
        EXPECT_GE(place.left(), shown.left()) << context << ": " << Name(*control);
        EXPECT_LE(place.right(), shown.right()) << context << ": " << Name(*control) << " cut at the right";
        if (downToo) {
            EXPECT_GE(place.top(), shown.top()) << context << ": " << Name(*control);
            EXPECT_LE(place.bottom(), shown.bottom()) << context << ": " << Name(*control) << " cut below";
        }
        if (qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
            qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control)) {
            // A control squeezed by its layout can lie inside the viewport and still cut its own
            // content, so position alone is not enough.
            EXPECT_GE(control->width(), std::max(control->minimumWidth(), control->minimumSizeHint().width()))
                << context << ": " << Name(*control);
        }
        if (const auto* date = qobject_cast<const ui::TDateField*>(control)) {
            EXPECT_GE(date->TextRoom(), date->fontMetrics().horizontalAdvance(date->text()))
                << context << ": " << Name(*control) << " shows \"" << date->text().toStdString() << "\" cut";
        }
    }
}

void ExpectEachTypedKindShownWhole(QComboBox& box, const QWidget& frame, const QScrollArea& area,
                                   std::initializer_list<Qt::Key> keys)
{
    for (const Qt::Key key : keys) {
        box.setFocus();
        QTest::keyClick(&box, key);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const std::string kind = box.currentText().toStdString();
        // Index 0 counts as nothing chosen; a failure here returns and leaves the remaining keys
        // untried.
        ASSERT_NE(box.currentIndex(), 0) << kind;
        EXPECT_EQ(area.verticalScrollBar()->maximum(), 0) << kind << " scrolls";
        ExpectShownWhole(frame, area, kind);
    }
}

void ExpectUsersSizeKept(QWidget& window, const QScrollArea& area, const std::vector<QSize>& sizes)
{
    for (const QSize size : sizes) {
        window.resize(size);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Compared only after the events ran, so a layout that pushes the window back to a larger
        // size is caught.
        EXPECT_EQ(window.size(), size) << "asked " << size.width() << "x" << size.height() << ", given "
                                       << window.width() << "x" << window.height();
        EXPECT_GT(area.verticalScrollBar()->maximum(), 0) << "at a height of " << size.height();
    }
}

} // namespace uitest
