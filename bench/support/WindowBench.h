#pragma once
// What the benches of windows share: an application on the offscreen platform (unless another is set),
// a settings file in a temporary folder, and one run per household size named on the command line.
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/Household.h"

namespace vemar {
class TDataBase;
}

namespace bench {

// Runs run(size, folder) for every size on the command line, or for defaultSizes when none is given,
// after printing "title (load average)". Returns the program's exit code.
int RunWindowBench(int argc, char** argv, const char* title, const std::vector<int>& defaultSizes,
                   const std::function<void(int size, const QString& folder)>& run);

// Generates a household of that many transactions in folder (printing how long it took), opens it in
// db with its transaction index built, and returns its well-known entries.
HouseholdIds OpenHousehold(vemar::TDataBase& db, int transactions, const QString& folder);

// One figure line: its name, best / median ms of the runs, and what else there is to say.
void PrintFigure(const char* name, const std::vector<double>& runs, const std::string& extra = {});

// A section frame made ready as the main window makes it, in a window of 1400 x 900: on db,
// initialised, localised and shown. The caller sets the period and activates it.
template <class Section>
void ShowSection(Section& section, vemar::TDataBase& db)
{
    section.resize(1400, 900);
    section.SetDatabase(&db);
    section.Init();
    section.Localize();
    section.show();
}

} // namespace bench
