#include "bench/mainwindow/WindowProbes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

#include "app/MainForm.h"
#include "app/MainRules.h"
#include "app/TransactionEditors.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "foundation/IniFile.h"
#include "foundation/RunMode.h"
#include "model/HeapMemory.h"
#include "platform/rowtree/RowTree.h"
#include "store/DataBase.h"
#include "ui/users/LoginDialogs.h"

namespace mainwindow {

void PrepareProgramFolder(const QString& folder)
{
    QDir().mkpath(folder + QStringLiteral("/Data"));
    // Run mode 3: settings beside the executable folder and data in its Data/, never the user's own
    // configuration (whose reminders and first-start dialogs would wait for an answer).
    QFile mode(folder + QStringLiteral("/mode.dat"));
    if (mode.open(QIODevice::WriteOnly))
        mode.write(QByteArray(1, '\x03'));
    // The program names its settings file after itself (this bench's own file, also before any
    // application object exists).
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString program = QFileInfo(self).completeBaseName();
    Settings::IniFile ini(folder + u'/' + program + QStringLiteral(".ini"));
    const QString main = QStringLiteral("Main");
    ini.Write(main, QStringLiteral("FirstLaunch"), QStringLiteral("0"));
    ini.Write(main, QStringLiteral("OpenBaseWizard"), QStringLiteral("0"));
    ini.Write(main, QStringLiteral("LastUpdatesCheck"), QString::number(app::TodayCount()));
    ini.Write(main, QStringLiteral("WindowMaximized"), QStringLiteral("0"));
    ini.Write(QStringLiteral("Settings"), QStringLiteral("AutomaticBackup"), QStringLiteral("0"));
    ini.Write(QStringLiteral("MainSettings"), QStringLiteral("ActivePanel"), QStringLiteral("1"));
}

AutoLogin::AutoLogin()
{
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
}

void AutoLogin::Poll()
{
    auto* dialog = qobject_cast<ui::TFormLogin*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
        answered_ = false;
        return;
    }
    if (!answered_) {
        answered_ = true;
        // Only the person's part is taken out: from the dialog shown to the OK. What the OK sets
        // off (the login, the dialog closing, the window filling and painting) is waited for.
        const int64_t shownAt = SteadyNow();
        // The Administrator needs a password while users exist: the first user (Alice) has none.
        dialog->CBUser->setCurrentIndex(std::min(1, dialog->CBUser->count() - 1));
        dialog->EdPassword->clear();
        openNs_ += SteadyNow() - shownAt;
        dialog->BtOk->click();
    }
}

bool ProgramStart::Prepare()
{
    vemar::RetainFreedMemory(); // as the program does
    vemar::BringInHeap(16 << 20);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

ProgramStart::ProgramStart(const QString& folder, const char* name)
    : argv_{const_cast<char*>(name), nullptr}, application_(argc_, argv_)
{
    SetExecutableFolder(folder + u'/');
    app::PrepareApplicationLook();
    app::InstallTransactionEditor();
}

const platform::TRowNode* FirstEntry(const platform::TRowNode& node)
{
    for (const platform::TRowNode* child : node.Children()) {
        if (child->Row.RowKind == platform::rkEntry)
            return child;
        if (const platform::TRowNode* found = FirstEntry(*child))
            return found;
    }
    return nullptr;
}

QString MakeHousehold(const QString& folder, int transactions)
{
    const QString database = folder + QStringLiteral("/Data/household.xqd");
    QDir().mkpath(folder + QStringLiteral("/Data"));
    {
        vemar::TDataBase maker;
        const auto start = bench::Clock::now();
        bench::GenerateHousehold(maker, database.toStdU16String(), transactions);
        std::printf("\n%d transactions (generated in %.0f ms, %.1f MB)\n", transactions, bench::MsSince(start),
                    QFileInfo(database).size() / 1048576.0);
    }
    PrepareProgramFolder(folder);
    return database;
}

} // namespace mainwindow
