#pragma once
// A label for one line of text that may be longer than its room, such as a file's path in the
// status bar: text() keeps the whole text and the tool tip shows it, while what is painted ends in
// "…", loses its middle, or, for a path, its folders first (ElidedPath) where the room runs out. A
// plain QLabel asks for the whole text's width, which pushed the window wider than the screen and
// cut a path at the edge without a mark. User interface thread only.
#include <QLabel>

namespace platform {

class TElidedLabel : public QLabel {
public:
    // Where the text is cut: at its end, in its middle, or as a file's path.
    enum class Cut { End, Middle, Path };

    explicit TElidedLabel(Cut cut, QWidget* parent = nullptr);

    // What is painted at the label's present width.
    QString ShownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Cut cut_;
};

} // namespace platform
