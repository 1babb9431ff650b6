#pragma once
// TFormCalculator: the small calculator every number field of the program can open (RunCalculator,
// Calculator.h).
// A thin window over TCalculatorEngine: its buttons and typed keys go to the engine, and it shows
// the engine's tape, memory and whether OK may close it. The memory register lives for the whole
// program run (CalculatorMemory) and is never stored. User interface thread only.
#include <QDialog>
#include <optional>

#include "ui/common/CalculatorEngine.h"

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace ui {

// The memory register of every calculator of this program run.
double& CalculatorMemory();

class TFormCalculator : public QDialog {
    Q_OBJECT
public:
    explicit TFormCalculator(QWidget* owner);
    ~TFormCalculator() override;

    // Shows the calculator on value, firstKey (0 for none) typed first; true and the result in value
    // after OK, false and value untouched otherwise.
    bool Execute(double& value, char16_t firstKey);

    // The engine of the running dialog (tests read it); valid only inside Execute.
    const TCalculatorEngine* Engine() const { return engine_ ? &*engine_ : nullptr; }

    QListWidget* History;
    QFrame* Bevel1;
    QLabel* LbMemory;
    QToolButton* BtClear;
    QToolButton* BtReset;
    QToolButton* BtMClear;
    QToolButton* BtMRestore;
    QToolButton* BtMSave;
    QToolButton* BtMAdd;
    QToolButton* BtDigits[10];
    QToolButton* BtPlusMinus;
    QToolButton* BtDot;
    QToolButton* BtDiv;
    QToolButton* BtMult;
    QToolButton* BtMinus;
    QToolButton* BtAdd;
    QToolButton* BtBack;
    QToolButton* BtUnder;
    QToolButton* BtResult;
    QPushButton* BtOK;
    QPushButton* BtCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* Button(const QString& caption, const char* name, QRect place, TCalculatorKey key);
    void Press(TCalculatorKey key);
    // A key typed anywhere in the dialog; true when it was the calculator's.
    bool HistoryKeyPress(QKeyEvent* event);
    void BtOKClick();
    void ShowState();

    std::optional<TCalculatorEngine> engine_;
};

} // namespace ui
