#include "interchange/ImportRecord.h"

#include <cmath>

#include "store/history/SuggestionText.h"

namespace ExportUtils {

bool IsPlausibleDate(double date)
{
    return std::isfinite(date) && std::fabs(date - Clock::TodayValue()) <= kMaxDateDistanceDays;
}

size_t ImportFile::ProblemRecords() const
{
    size_t count = 0;
    for (const ImportTransactionInfo& r : Records)
        if ((r.Problems & kFileProblems) != 0) ++count;
    return count;
}

uint32_t DefaultStatement(const ImportFile& file, const std::u16string& accountName)
{
    const std::u16string wanted = vemar::MatchKey(accountName);
    for (size_t i = 0; i < file.Statements.size() && !wanted.empty(); ++i) {
        const ImportStatement& s = file.Statements[i];
        if (vemar::MatchKey(s.Name) == wanted || vemar::MatchKey(s.AccountId) == wanted)
            return static_cast<uint32_t>(i);
    }
    return 0;
}

} // namespace ExportUtils
