/*
 * Decides whether a typed amount can be taken and, if not, words the reason: the text is read
 * first, and only one that reads is measured against a limit of 15 digits.
 */
#include "ui/planning/PlanAmounts.h"

#include <algorithm>
#include <cmath>

#include "ui/common/FormGround.h"

namespace ui {

namespace {

// Apart from the ids of the older language files and from the other planning texts.
constexpr int kTextPlanAmountTooLarge = 41741;
constexpr const char* kEnglishPlanAmountTooLarge =
    "%1: \"%2\" is too large. An amount in this currency has at most %3 digits before its decimals.";

constexpr int kMaxDigits = 15;

} // namespace

bool PlanAmountFits(double value, int decimals)
{
    if (!std::isfinite(value)) return false;
    const int places = std::clamp(decimals, 0, kMaxDigits);
    // The limit is counted in smallest units: with 2 decimals, 10,000,000,000,000 scales to 10^15
    // and is refused, while one cent less rounds to 15 nines and fits.
    return std::round(std::fabs(value) * std::pow(10.0, places)) < std::pow(10.0, kMaxDigits);
}

QString PlanAmountReason(const QString& caption, const QString& text, int decimals)
{
    const TFieldRead read = ReadAmountField(text, decimals);
    if (!read.Ok()) return FieldReason(caption, text, read);
    if (PlanAmountFits(read.value, decimals)) return {};
    QString name = caption.trimmed();
    if (name.endsWith(u':')) name.chop(1);
    // With 2 decimals the message names 15 - 2 = 13 digits.
    return Tr(kTextPlanAmountTooLarge, kEnglishPlanAmountTooLarge)
        .arg(name, text)
        .arg(kMaxDigits - std::clamp(decimals, 0, kMaxDigits));
}

} // namespace ui
