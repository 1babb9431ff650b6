#pragma once
// A check of what a scrolled panel shows: every control of a frame in it whole, as a person at the
// window would see it.
#include <QSize>
#include <Qt>
#include <initializer_list>
#include <string>
#include <vector>

class QComboBox;
class QScrollArea;
class QWidget;

namespace uitest {

// Expects every control of frame that shows to lie inside what area shows of it (its viewport within
// the window) across, and down too unless the window already takes its screen's whole height; each
// box, label and button at least as wide as it asks to be at least, and each date field's text whole
// in its field. context names the case in failures.
void ExpectShownWhole(const QWidget& frame, const QScrollArea& area, const std::string& context);

// Chooses a kind in box in one step for each key (its first letter typed, as a person does) and
// expects after each that a kind was chosen, that area has nothing left to scroll and that frame shows
// whole in it.
void ExpectEachTypedKindShownWhole(QComboBox& box, const QWidget& frame, const QScrollArea& area,
                                   std::initializer_list<Qt::Key> keys);

// Resizes the shown window of area to each size in turn, as the window system does when the user
// drags its edge, and expects after each that the window keeps that size and that area scrolls what
// it no longer shows.
void ExpectUsersSizeKept(QWidget& window, const QScrollArea& area, const std::vector<QSize>& sizes);

} // namespace uitest
