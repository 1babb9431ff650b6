/*
 * Ties a line edit to the calculator. An event filter asks CalculatorKeyOf about each key press,
 * and both it and the optional button end in OpenCalculatorFor, which parses the field, runs the
 * calculator and writes the formatted result back.
 */
#include "ui/common/CalculatorField.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>

#include "foundation/core/NumberText.h"
#include "ui/common/Calculator.h"
#include "ui/common/FieldFocus.h"
#include "ui/common/FormGround.h"

namespace ui {

namespace {

// Watches one field's key presses for the operator keys.
class TCalculatorKeys : public QObject {
public:
    TCalculatorKeys(QLineEdit* field, TResultFormat format, bool signAllowed)
        : QObject(field), field_(field), format_(std::move(format)), signAllowed_(signAllowed)
    {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A read-only field keeps its operator keys to itself, since a result could not be entered
        // there by hand either.
        if (watched == field_ && event->type() == QEvent::KeyPress && !field_->isReadOnly()) {
            const char16_t key = CalculatorKeyOf(*static_cast<QKeyEvent*>(event), *field_, signAllowed_);
            if (key != 0) {
                OpenCalculatorFor(field_, key, format_);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* field_;
    TResultFormat format_;
    bool signAllowed_;
};

} // namespace

char16_t CalculatorKeyOf(const QKeyEvent& event, const QLineEdit& field, bool signAllowed)
{
    const QString text = event.text();
    if (text.size() != 1) return 0;
    const char16_t c = text.at(0).unicode();
    if (c != u'*' && c != u'+' && c != u'-' && c != u'/' && c != u'=') return 0;
    if (c == u'-' && signAllowed) {
        // A selection counts from its start because typing replaces it: with the whole text
        // selected, "-" begins a new negative number. With the cursor after "12" it opens the
        // calculator.
        const int start = field.hasSelectedText() ? field.selectionStart() : field.cursorPosition();
        if (start == 0) return 0;
    }
    return c;
}

bool OpenCalculatorFor(QLineEdit* field, char16_t firstKey, const TResultFormat& format)
{
    const QString text = field->text();
    // The view points into the buffer of text, so text has to stay alive and unchanged during the
    // call.
    double value = ParseUserNumber(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                       static_cast<size_t>(text.size())),
                                   0);
    if (!RunCalculator(field->window(), value, QChar(firstKey))) return false;
    const QString result = format(value);
    field->setText(result);
    // setText does not emit textEdited, so handlers of user edits would miss the result without
    // this.
    Q_EMIT field->textEdited(result);
    return true;
}

void AttachCalculatorKeys(QLineEdit* field, TResultFormat format, bool signAllowed)
{
    // The field is the filter's parent and deletes it, so the pointer need not be kept.
    new TCalculatorKeys(field, std::move(format), signAllowed);
    SelectAllOnFocus(field);
}

QAction* AttachCalculator(QLineEdit* field, TResultFormat format, bool signAllowed)
{
    // Passes a copy of format, because the button's handler below still needs it.
    AttachCalculatorKeys(field, format, signAllowed);
    QAction* button =
        field->addAction(QIcon::fromTheme(QStringLiteral("accessories-calculator")), QLineEdit::TrailingPosition);
    button->setObjectName(field->objectName() + QStringLiteral("Calc"));
    button->setToolTip(Tr(23, "Calculator"));
    QObject::connect(button, &QAction::triggered, field,
                     [field, format = std::move(format)] { OpenCalculatorFor(field, 0, format); });
    return button;
}

} // namespace ui
