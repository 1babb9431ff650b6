#pragma once
// The message boxes of the forms. Every form asks through these functions, so that widget tests can
// answer a box with TMessageResponder instead of a modal window. User interface thread only.
#include <QString>
#include <functional>

class QWidget;

namespace ui {

enum class TMessageKind { Information, Warning, Error, Question };

// A warning (or information, or error) box with one OK button.
void ShowMessage(QWidget* parent, TMessageKind kind, const QString& text);
// A question with Yes and No, No being the default; true only for Yes.
bool AskYesNo(QWidget* parent, const QString& text);

// While one exists, boxes are not shown: the responder gets each (kind, text) and its answer is
// taken for Yes (true) or No (false); the boxes with one button ignore it.
class TMessageResponder {
public:
    using Handler = std::function<bool(TMessageKind, const QString&)>;
    explicit TMessageResponder(Handler handler);
    ~TMessageResponder();
    TMessageResponder(const TMessageResponder&) = delete;
    TMessageResponder& operator=(const TMessageResponder&) = delete;

private:
    Handler previous_;
};

} // namespace ui
