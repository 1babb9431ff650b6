#include "interchange/ImportRecord.h"

#include <cmath>


#include "store/history/SuggestionText.h"

namespace ExportUtils {

void ImportText::Assign(std::u16string_view text)
{
    if (text.empty()) {
        block_.reset();
        return;
    }
    // Texts of a file are at most its size, far below 2^32 units.
    auto block = std::make_unique_for_overwrite<char16_t[]>(text.size() + 2);
    block[0] = static_cast<char16_t>(text.size() & 0xFFFF);
    block[1] = static_cast<char16_t>(text.size() >> 16);
    text.copy(block.get() + 2, text.size());
    block_ = std::move(block);
}

bool IsPlausibleDate(double date, double today)
{
    return std::isfinite(date) && std::fabs(date - today) <= kMaxDateDistanceDays;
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
