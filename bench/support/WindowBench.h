#pragma once
// What the benches of windows share: an application on the offscreen platform (unless another is set),
// a settings file in a temporary folder, and one run per household size named on the command line.
#include <QString>
#include <functional>
#include <vector>

namespace bench {

// Runs run(size, folder) for every size on the command line, or for defaultSizes when none is given,
// after printing "title (load average)". Returns the program's exit code.
int RunWindowBench(int argc, char** argv, const char* title, const std::vector<int>& defaultSizes,
                   const std::function<void(int size, const QString& folder)>& run);

} // namespace bench
