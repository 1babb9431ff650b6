// Times the CSV import window on generated households of 100k and 1M transactions (bench/support):
// a bank's file of 100,000 rows (date, text, amount, category, payee over the last three years) is
// read into the dialog's grid when it opens, and each OK turns it into transactions, marks the
// duplicates and shows the preview, painted; the preview is then cancelled (which takes back the
// payees the conversion created) and OK pressed again. Last, the preview is confirmed: from its OK to
// the message that tells the counts, and the Undo of that import. Runs offscreen through the real
// windows.
//
//   importwindow_bench [transactions ...]     (default: 100000 1000000)
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "bench/support/WindowBench.h"
#include "foundation/SettingsStorage.h"
#include "store/DataBase.h"
#include "ui/common/MessageBoxes.h"
#include "ui/interchange/CsvImportDialog.h"
#include "ui/interchange/ImportPreview.h"

using namespace vemar;

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 5;

// The bank's file: one row a transaction of the last three years, most names new to the database.
QString WriteBankFile(const QString& folder)
{
    std::mt19937 rng(7);
    QByteArray text = "Date;Text;Amount;Category;Payee\r\n";
    text.reserve(kRows * 64);
    const ADate today = ADate::Today();
    for (int i = 0; i < kRows; ++i) {
        const ADate day = today - static_cast<int32_t>(rng() % 1095);
        const int d = ADate::Day(day), m = ADate::Month(day) + 1, y = ADate::Year(day) % 100;
        char line[160];
        const auto next = [&rng](unsigned below) { return static_cast<unsigned>(rng() % below); };
        std::snprintf(line, sizeof line, "%02d/%02d/%02d;Card payment %d at shop %u;-%u.%02u;Category %c%u;Shop %u\r\n", d,
                      m, y, i, next(5000), next(500), next(100), static_cast<char>('a' + next(26)), next(8), next(50));
        text += line;
    }
    const QString path = folder + QStringLiteral("/bank.csv");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

void StoreProfile()
{
    Settings::CSettingsStorage& s = Settings::GetSettings();
    const QString section = QStringLiteral("CSVImportProfile_Default");
    s.WriteString(section, QStringLiteral("Delimiter"), QStringLiteral(";"));
    s.WriteInteger(section, QStringLiteral("FirstRow"), 2);
    const int types[] = {2, 0, 3, 4, 6};
    for (int i = 0; i < 5; ++i)
        s.WriteInteger(section, QStringLiteral("ColType_%1").arg(i), types[i]);
}

// Calls act with the next modal window of class T once it is shown.
template <class T>
void WhenShown(std::function<void(T*)> act)
{
    QTimer::singleShot(1, [act] {
        if (T* w = qobject_cast<T*>(QApplication::activeModalWidget()))
            act(w);
        else
            WhenShown<T>(act);
    });
}

void Run(int transactions, const QString& folder)
{
    TDataBase db;
    bench::OpenHousehold(db, transactions, folder);
    const QString path = WriteBankFile(folder);
    StoreProfile();
    // The message that ends an import is the moment the person sees it done.
    bench::Clock::time_point told{};
    ui::TMessageResponder quiet([&told](ui::TMessageKind, const QString&) {
        told = bench::Clock::now();
        return false;
    });

    std::vector<double> opening, previews, adds, undos;
    size_t rows = 0;
    bench::Clock::time_point confirmed{};
    ui::TFormImportFromCSV form(nullptr, &db);
    const bench::Clock::time_point opened = bench::Clock::now();
    WhenShown<ui::TFormImportFromCSV>([&](ui::TFormImportFromCSV* d) {
        d->PreviewGrid->viewport()->repaint();
        opening.push_back(bench::MsSince(opened));
        d->CBAccounts->setCurrentIndex(1);
        for (int run = 0; run < kRuns; ++run) {
            const bench::Clock::time_point pressed = bench::Clock::now();
            WhenShown<ui::TFormImportPreview>([&](ui::TFormImportPreview* p) {
                p->PreviewGrid->viewport()->repaint();
                previews.push_back(bench::MsSince(pressed));
                rows = p->Model().RowCount();
                p->BtCancel->click();
            });
            d->BtOK->click();
        }
        // Once more, and the preview confirmed: the ticked rows are added in one step.
        WhenShown<ui::TFormImportPreview>([&](ui::TFormImportPreview* p) {
            p->PreviewGrid->viewport()->repaint();
            confirmed = bench::Clock::now();
            p->BtOk->click();
        });
        d->BtOK->click();
    });
    form.Execute(path, ui::TFormImportFromCSV::kCsvFile, 0);
    adds.push_back(std::chrono::duration<double, std::milli>(told - confirmed).count());
    undos.push_back(bench::TimeMs([&] { db.Undo(); }));
    bench::PrintFigure("open: read the file, fill the grid, painted", opening, bench::Counted(form.FileRowCount(), "rows"));
    bench::PrintFigure("OK to a filled preview, painted", previews, bench::Counted(rows, "rows"));
    bench::PrintFigure("preview's OK to \"Import complete\"", adds, bench::Counted(rows, "rows"));
    bench::PrintFigure("Undo of the import", undos);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, "CSV import window", {100000, 1000000}, Run);
}
