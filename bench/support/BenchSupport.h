#pragma once
// Helpers of the bench programs: timing, peak memory, the load of the machine, and running a step in
// a child process of its own (so that its time includes fresh memory and its peak memory is its own).
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start);
// Milliseconds of one run of f.
double TimeMs(const std::function<void()>& f);
// The process's peak resident memory so far, in MB.
double PeakMegabytes();
// The figure of a field of /proc/self/status ("VmRSS:", "VmHWM:") in kB; 0 when it is not there.
double Kilobytes(const char* field);
// "load average: 1.23 0.98 0.80" as uptime prints it.
std::string LoadAverage();

// Runs f in a child process and returns the figures it produced; empty when the child failed.
std::vector<double> InChild(const std::function<std::vector<double>()>& f);

// The best and the median of a few runs.
struct Figure {
    double best = 0;
    double median = 0;
    bool valid = false;
};
Figure Summarise(std::vector<double> runs);
// "  12.3 /  14.0" (best / median), or "      -" without runs.
std::string Format(const Figure& f, int decimals);
// "(1234 rows)": what a figure was measured over.
std::string Counted(std::size_t count, const char* what);

// An ASCII path or text as the program's UTF-16 strings.
std::u16string Wide(const std::string& s);

} // namespace bench
