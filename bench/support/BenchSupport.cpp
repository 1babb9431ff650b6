/*
 * Measures time, memory and machine load for the bench programs and turns the results into text
 * for printing. A step can run in a forked child, which sends its figures back through a pipe as a
 * count followed by the raw doubles. Separate runs are then reduced to best and median and
 * formatted. Nothing is kept between calls.
 */
#include "bench/support/BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace bench {

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double TimeMs(const std::function<void()>& f)
{
    const auto start = Clock::now();
    f();
    return MsSince(start);
}

double PeakMegabytes()
{
    rusage usage{};
    // Linux gives ru_maxrss in kB. It is a high-water mark that does not fall when memory is
    // freed.
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Matches the field at the start of a line, so pass it with its colon; atof skips the blanks
// before the number and stops at the unit.
double Kilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::atof(line.c_str() + n);
    return 0;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    in >> a >> b >> c;
    char text[64];
    std::snprintf(text, sizeof text, "load average: %.2f %.2f %.2f", a, b, c);
    return text;
}

std::vector<double> InChild(const std::function<std::vector<double>()>& f)
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    // Text still buffered at the fork would be copied into the child and printed twice, as the
    // child flushes too.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::vector<double> figures = f();
        const size_t n = figures.size();
        bool written = write(fds[1], &n, sizeof n) == static_cast<ssize_t>(sizeof n);
        if (n > 0)
            written = written && write(fds[1], figures.data(), n * sizeof(double)) ==
                                     static_cast<ssize_t>(n * sizeof(double));
        std::fflush(stdout);
        std::_Exit(written ? 0 : 1); // the child's memory goes with it, unfreed
    }
    // While the parent held this end open, its reads would never see the end of the data if the
    // child died early.
    close(fds[1]);
    std::vector<double> figures;
    size_t n = 0;
    if (child > 0 && read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n) && n < 100000) {
        figures.resize(n);
        size_t got = 0;
        while (got < n * sizeof(double)) {
            const ssize_t r = read(fds[0], reinterpret_cast<char*>(figures.data()) + got, n * sizeof(double) - got);
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
        if (got != n * sizeof(double)) figures.clear();
    }
    close(fds[0]);
    int status = 0;
    // Waits only after reading: a child blocked on a full pipe could not exit.
    if (child > 0) waitpid(child, &status, 0);
    return figures;
}

Figure Summarise(std::vector<double> runs)
{
    Figure f;
    if (runs.empty()) return f;
    std::sort(runs.begin(), runs.end());
    f.best = runs.front();
    f.median = runs[runs.size() / 2];
    f.valid = true;
    return f;
}

std::string Format(const Figure& f, int decimals)
{
    char text[64];
    if (!f.valid) std::snprintf(text, sizeof text, "%17s", "-");
    else std::snprintf(text, sizeof text, "%8.*f /%8.*f", decimals, f.best, decimals, f.median);
    return text;
}

std::string Counted(std::size_t count, const char* what)
{
    std::string text(1, '(');
    text += std::to_string(count);
    text += ' ';
    text += what;
    text += ')';
    return text;
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

} // namespace bench
