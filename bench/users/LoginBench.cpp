// Prints what a login waits for: one check of a typed password against a stored verifier of the
// default iteration count, and making a new verifier (setting a password). Each figure is the best
// and the median of several runs.
//
//     login_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "store/users/PasswordHash.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class Work>
void Measure(const char* what, int runs, Work&& work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s best %8.1f ms   median %8.1f ms   (%d runs)\n", what, ms.front(), ms[ms.size() / 2], runs);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace vemar;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    password::TSalt salt{};
    for (size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<uint8_t>(i * 29 + 1);
    const std::u16string stored =
        password::MakeVerifierWithSalt(u"correct horse battery", salt, password::kDefaultIterations).value();
    std::printf("verifier of %u iterations\n", password::kDefaultIterations);

    bool opened = true;
    Measure("login: the right password", runs, [&] { opened = password::Verify(u"correct horse battery", stored) && opened; });
    Measure("login: a wrong password", runs, [&] { opened = !password::Verify(u"correct horse batterz", stored) && opened; });
    Measure("setting a password (a new verifier)", runs, [&] { opened = password::MakeVerifier(u"new one").has_value() && opened; });
    if (!opened) {
        std::fprintf(stderr, "a check gave the wrong answer\n");
        return 1;
    }
    return 0;
}
