/*
 * Shows a TCalculatorEngine as a fixed-size modal dialog. Execute creates the engine, runs the
 * dialog and drops the engine again. Button clicks arrive through Press and typed keys through
 * HistoryKeyPress; both change the engine and then call ShowState, which copies the tape, the
 * memory label and the error state into the widgets. OK goes through Confirm, which may show a
 * result first instead of closing.
 */
#include "ui/common/CalculatorForm.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "foundation/core/FormatSettings.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormGround.h"

namespace ui {

// One static register for all dialogs. The engine keeps its address, so it must not move while a
// dialog runs.
double& CalculatorMemory()
{
    static double memory = 0;
    return memory;
}

namespace {

constexpr int kTapeItemHeight = 18;

// The tape: older lines grey, the line in hand black, right-aligned; "=" as a short rule.
class TTapeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        // The base paint is not called, so the background has to be filled here before anything is
        // drawn.
        painter->fillRect(r, Qt::white);
        const QString text = index.data().toString();
        if (text == QLatin1String("=")) {
            painter->setPen(QColor(Qt::lightGray));
            const int y = r.top() + r.height() / 2;
            // The rule covers the right third of the row: with left 0 and width 210 it runs from
            // 140 to 205.
            painter->drawLine(r.left() + r.width() * 2 / 3, y, r.right() - 4, y);
            return;
        }
        // Worked out at each paint from the row count, so a line turns grey once another follows
        // it.
        const bool last = index.row() == index.model()->rowCount() - 1;
        painter->setPen(last ? QColor(Qt::black) : QColor(Qt::gray));
        painter->setFont(option.font);
        painter->drawText(r.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The fixed height keeps the rows even whatever the font asks for; the width stays that of
        // the base class.
        return {QStyledItemDelegate::sizeHint(option, index).width(), kTapeItemHeight};
    }
};

void SetCaptionColour(QToolButton* button, const QColor& colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}

} // namespace

// Builds the widgets once at fixed positions, without an engine; until Execute creates one, their
// handlers do nothing.
TFormCalculator::TFormCalculator(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormCalculator"));
    MakeFixedDialog(*this);
    setWindowTitle(Tr(23, "Calculator"));
    setFixedSize(248, 305);

    History = Named(new QListWidget(this), "History");
    History->setGeometry(8, 8, 232, 88);
    History->setFocusPolicy(Qt::NoFocus);
    History->setSelectionMode(QAbstractItemView::NoSelection);
    // The list does not take ownership of a delegate, so History is passed as its parent to have
    // it deleted.
    History->setItemDelegate(new TTapeDelegate(History));
    History->setUniformItemSizes(true);
    History->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Bevel1 = Named(new QFrame(this), "Bevel1");
    Bevel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Bevel1->setGeometry(8, 104, 156, 26);
    LbMemory = Named(new QLabel(this), "LbMemory");
    LbMemory->setGeometry(14, 109, 146, 16);
    LbMemory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    using K = TCalculatorKey;
    BtClear = Button(QStringLiteral("CE"), "BtClear", {170, 104, 32, 26}, K::ClearEntry);
    BtReset = Button(QStringLiteral("C"), "BtReset", {208, 104, 32, 26}, K::Clear);
    BtMClear = Button(QStringLiteral("MC"), "BtMClear", {8, 136, 32, 26}, K::MemoryClear);
    BtMRestore = Button(QStringLiteral("MR"), "BtMRestore", {8, 168, 32, 26}, K::MemoryRecall);
    BtMSave = Button(QStringLiteral("MS"), "BtMSave", {8, 200, 32, 26}, K::MemoryStore);
    BtMAdd = Button(QStringLiteral("M+"), "BtMAdd", {8, 232, 32, 26}, K::MemoryAdd);
    static const char* const kDigitNames[] = {"Bt0", "Bt1", "Bt2", "Bt3", "Bt4", "Bt5", "Bt6", "Bt7", "Bt8", "Bt9"};
    for (int d = 0; d < 10; ++d) {
        // Digits 1 to 9 fill three columns from the bottom row up, with 0 below them. For 5, (5 -
        // 1) % 3 = 1 gives x = 94 and (5 - 1) / 3 = 1 gives y = 168.
        const QRect place = d == 0 ? QRect(56, 232, 32, 26)
                                   : QRect(56 + ((d - 1) % 3) * 38, 200 - ((d - 1) / 3) * 32, 32, 26);
        BtDigits[d] = Button(QString::number(d), kDigitNames[d], place, static_cast<K>(static_cast<int>(K::Digit0) + d));
    }
    BtPlusMinus = Button(QStringLiteral("+/-"), "BtPlusMinus", {94, 232, 32, 26}, K::PlusMinus);
    // The caption comes from the same number format setting that Execute hands to the engine as
    // its separator.
    BtDot = Button(QString(QChar(Settings::CurrentNumberFormat().decimalSeparator)), "BtDot", {132, 232, 32, 26},
                   K::Separator);
    BtDiv = Button(QStringLiteral("/"), "BtDiv", {170, 136, 32, 26}, K::Divide);
    BtMult = Button(QStringLiteral("*"), "BtMult", {170, 168, 32, 26}, K::Multiply);
    BtMinus = Button(QStringLiteral("-"), "BtMinus", {170, 200, 32, 26}, K::Subtract);
    BtAdd = Button(QStringLiteral("+"), "BtAdd", {170, 232, 32, 26}, K::Add);
    BtBack = Button(QString(QChar(0x2190)), "BtBack", {208, 136, 32, 26}, K::Back);
    BtUnder = Button(QStringLiteral("1/x"), "BtUnder", {208, 168, 32, 26}, K::Reciprocal);
    BtResult = Button(QStringLiteral("="), "BtResult", {208, 200, 32, 58}, K::Equals);
    for (QToolButton* b : {BtClear, BtReset, BtMClear, BtMRestore, BtMSave, BtMAdd})
        SetCaptionColour(b, QColor(0xC0, 0, 0));
    for (QToolButton* b : {BtDiv, BtMult, BtMinus, BtAdd, BtResult}) SetCaptionColour(b, QColor(0, 0, 0xC0));

    BtOK = Named(new QPushButton(Tr(1, "OK"), this), "BtOK");
    BtOK->setGeometry(34, 272, 100, 25);
    BtOK->setDefault(true);
    BtCancel = Named(new QPushButton(Tr(2, "Cancel"), this), "BtCancel");
    BtCancel->setGeometry(140, 272, 100, 25);
    setTabOrder(BtOK, BtCancel);
    connect(BtOK, &QPushButton::clicked, this, &TFormCalculator::BtOKClick);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK and Cancel can hold the focus, so their key presses are looked at here before the buttons
    // act on them.
    for (QWidget* w : {static_cast<QWidget*>(BtOK), static_cast<QWidget*>(BtCancel), static_cast<QWidget*>(History)})
        w->installEventFilter(this);
}

TFormCalculator::~TFormCalculator() = default;

// Creates one key button whose click sends key to the engine. It takes no focus, so clicking it
// leaves the focus on OK and typing can go on.
QToolButton* TFormCalculator::Button(const QString& caption, const char* name, QRect place, TCalculatorKey key)
{
    auto* button = Named(new QToolButton(this), name);
    button->setText(caption);
    button->setGeometry(place);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, key] { Press(key); });
    return button;
}

bool TFormCalculator::Execute(double& value, char16_t firstKey)
{
    ApplyFormFont(*this);
    // A new engine per run: the tape and any error of an earlier run are gone, while the memory
    // carries on through the shared register.
    engine_.emplace(value, Settings::CurrentNumberFormat().decimalSeparator, &CalculatorMemory(),
                    TCalculatorErrorTexts{Tr(24001, "Cannot divide by zero").toStdU16String(),
                                                   Tr(24002, "Result out of range").toStdU16String()});
    // Typed before the dialog shows: with value 12.5 and "*", the tape opens with 12.5 and the
    // symbol below it.
    if (firstKey != 0) engine_->Type(firstKey);
    ShowState();
    BtOK->setFocus();
    const bool ok = exec() == QDialog::Accepted;
    // Acceptance through OK follows a successful Confirm, which has already moved a typed number
    // into the accumulator that Result returns.
    if (ok) value = engine_->Result();
    // From here Engine() answers null, and the handlers that test engine_ return early.
    engine_.reset();
    return ok;
}

void TFormCalculator::Press(TCalculatorKey key)
{
    if (!engine_) return;
    engine_->Press(key);
    ShowState();
}

void TFormCalculator::BtOKClick()
{
    if (!engine_) return;
    // With an operation waiting, Confirm evaluates it and answers false, so the dialog stays open
    // and the new tape lines must be shown.
    if (engine_->Confirm())
        accept();
    else
        ShowState();
}

// Brings the widgets in line with the engine and needs one to exist. Surplus rows go first, as the
// tape shrinks when a new number follows a result; then rows are reused and changed only where the
// text differs.
void TFormCalculator::ShowState()
{
    const std::vector<std::u16string>& tape = engine_->Tape();
    History->setUpdatesEnabled(false);
    while (History->count() > static_cast<int>(tape.size())) delete History->takeItem(History->count() - 1);
    for (int i = 0; i < static_cast<int>(tape.size()); ++i) {
        const QString line = QString::fromStdU16String(tape[static_cast<size_t>(i)]);
        if (i < History->count()) {
            if (History->item(i)->text() != line) History->item(i)->setText(line);
        } else {
            History->addItem(line);
        }
    }
    History->setUpdatesEnabled(true);
    History->scrollToBottom();
    LbMemory->setText(QString::fromStdU16String(engine_->MemoryText()));
    // While the error line stands OK stays off; keeping the focus away from Cancel means a user who
    // presses Enter does not throw the calculation away by accident.
    const bool okAllowed = !engine_->InError();
    // Acts on a change only, so ordinary keys leave the focus alone. Disabling a focused button
    // makes Qt move the focus on, hence OK takes it back once the error is cleared.
    if (BtOK->isEnabled() != okAllowed) {
        BtOK->setEnabled(okAllowed);
        if (okAllowed) BtOK->setFocus();
    }
}

// Shared by eventFilter and keyPressEvent. True means the key is used up; false lets Qt handle it,
// so Enter without an error still reaches the buttons.
bool TFormCalculator::HistoryKeyPress(QKeyEvent* event)
{
    if (!engine_) return false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With OK off, Enter would press Cancel: it does nothing until the error is cleared.
        return engine_->InError();
    }
    if (event->key() == Qt::Key_Backspace) {
        Press(TCalculatorKey::Back);
        return true;
    }
    const QString text = event->text();
    // Ctrl and Alt combinations and keys without a single character, such as the arrows, are left
    // to Qt.
    if (text.size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    // Escape has no calculator key, so it passes on and closes the dialog as a cancel.
    if (!engine_->Type(text.at(0).unicode())) return false;
    ShowState();
    return true;
}

bool TFormCalculator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && HistoryKeyPress(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

// Catches keys that reach the dialog itself. A key the filter has already refused may come by
// again, which is harmless because a refused key changes nothing in the engine.
void TFormCalculator::keyPressEvent(QKeyEvent* event)
{
    if (HistoryKeyPress(event)) return;
    QDialog::keyPressEvent(event);
}

} // namespace ui
