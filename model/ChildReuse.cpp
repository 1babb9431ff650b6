#include "model/ChildReuse.h"

namespace vemar {

std::vector<std::ptrdiff_t> ReuseChildIds(size_t newCount, size_t storedCount,
                                          const std::function<bool(size_t, size_t)>& same)
{
    // best[i][j]: the most children of the first i that keep a stored child unchanged when all i
    // take stored ids among the first j stored children, in order (-1: impossible, i > j).
    const size_t n = newCount;
    const size_t m = storedCount;
    std::vector<std::vector<int>> best(n + 1, std::vector<int>(m + 1, -1));
    std::vector<std::vector<char>> equal(n, std::vector<char>(m, 0));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < m; ++j) equal[i][j] = same(i, j) ? 1 : 0;
    for (size_t j = 0; j <= m; ++j) best[0][j] = 0;
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = i; j <= m; ++j) {
            const int skip = best[i][j - 1];
            const int take = best[i - 1][j - 1] < 0 ? -1 : best[i - 1][j - 1] + equal[i - 1][j - 1];
            best[i][j] = std::max(skip, take);
        }
    }
    // The first `taking` children take stored ids, the rest new ones: as many unchanged as can be,
    // then as many stored ids reused as can be (fewer deletions).
    size_t taking = 0;
    for (size_t p = 1; p <= std::min(n, m); ++p)
        if (best[p][m] >= best[taking][m]) taking = p;

    std::vector<std::ptrdiff_t> result(n, -1);
    size_t i = taking;
    size_t j = m;
    while (i > 0) {
        const int take = best[i - 1][j - 1] < 0 ? -1 : best[i - 1][j - 1] + equal[i - 1][j - 1];
        if (j > i && best[i][j - 1] >= take) {
            --j; // stored child j - 1 is taken by nobody
            continue;
        }
        result[i - 1] = static_cast<std::ptrdiff_t>(j - 1);
        --i;
        --j;
    }
    return result;
}

} // namespace vemar
