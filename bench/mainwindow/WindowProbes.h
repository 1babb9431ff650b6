#pragma once
// What the main-window benches need beside the window probes (bench/support/WindowProbes.h): the
// program itself started on a household in a folder of its own (run mode 3: settings beside the
// executable folder), the household made there, and the login answered.
#include <QApplication>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <vector>

#include "bench/support/WindowProbes.h"

class QLineEdit;

namespace platform {
class TRowNode;
}

namespace app {
class TFormMain;
}

namespace mainwindow {

using namespace bench;

// Prepares the program's folder for a launch on the database (run mode 3): settings beside the executable with
// no first-start dialogs, no update reminder, no automatic backup (made once a week, not part of a
// launch), the window in its stored size, the Transactions section as the last one shown.
void PrepareProgramFolder(const QString& folder);

// Logs in the household's first user (Alice, no password) as soon as the login dialog shows, and
// counts the person's own time in it (choosing the user, up to the OK), taken out of what they wait
// for; the login the OK starts and everything after it count.
class AutoLogin : public QObject {
public:
    AutoLogin();
    double OpenMs() const { return openNs_ / 1e6; }

private:
    void Poll();
    QTimer timer_;
    bool answered_ = false;
    int64_t openNs_ = 0;
};

// The program in a launch of a window bench, as main() starts it: freed memory kept, the start of the
// heap brought in, the offscreen platform unless a display or a platform is set, the application
// object, the program's folder, its look and its transaction editor.
class ProgramStart {
public:
    ProgramStart(const QString& folder, const char* name);

private:
    static bool Prepare();
    bool prepared_ = Prepare();
    int argc_ = 1;
    char* argv_[2];
    QApplication application_;
};

// The first transaction row in a list (depth first); null when it has none.
const platform::TRowNode* FirstEntry(const platform::TRowNode& node);

// Replaces the figure in a line edit as a person does: everything selected, another figure typed (one
// that no earlier launch saved on the same household).
void TypeOver(QLineEdit* edit);

// Directories > Accounts, then the account editor opened on that account, its initial balance changed,
// OK, the dialog closed (AccountSteps.cpp): the ms of the dialog shown, the editor shown, the typing,
// the OK until the dialog showed the change, the close until the window was idle; empty when a step
// failed.
std::vector<double> EditAccount(app::TFormMain& form, PaintClock& paints, uint64_t account);

// Generates a household of that many transactions in folder/Data (printing how long it took and its
// size) and prepares the folder for launches (PrepareProgramFolder); the database's path.
QString MakeHousehold(const QString& folder, int transactions);

} // namespace mainwindow
