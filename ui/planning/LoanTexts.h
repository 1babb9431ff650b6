#pragma once
// Texts of the Loans section and the loan editor that the older program did not have. Their ids lie
// apart from every id the older language files use.
#include "ui/common/FormGround.h"

namespace ui {

inline constexpr int kTextLoanRateNegative = 41703;
inline constexpr const char* kEnglishLoanRateNegative = "The interest rate cannot be negative.";
inline constexpr int kTextPayoutRestricted = 41704;
inline constexpr const char* kEnglishPayoutRestricted =
    "The payout of this loan, the transaction that moves its money, is hidden from you or belongs to an "
    "account or category you may not change. Nothing was stored.";
inline constexpr int kTextLoanRefused = 41705;
inline constexpr const char* kEnglishLoanRefused =
    "The loan was not stored: it belongs to another user and is read only. Nothing was stored.";
inline constexpr TCountedText kTextDeleteLoans{
    41710, "Delete %1 loan? Its payout and repayments stay, no longer linked to a loan.",
    41706, "Delete %1 loans? Their payouts and repayments stay, no longer linked to a loan."};
inline constexpr TCountedText kTextLoansPassed{
    41709, "%1 of the chosen loans was not changed: it, or a transaction linked to it, is hidden from you or "
           "belongs to another user and may not be changed.",
    41707, "%1 of the chosen loans were not changed: they, or transactions linked to them, are hidden from you "
           "or belong to another user and may not be changed."};
// The word after a term of one month in the list's rate column ("5% Annual, 1 Month"); text 33012
// "Months" follows any other term.
inline constexpr int kTextMonth = 41711;
inline constexpr const char* kEnglishMonth = "Month";
// 41708: "(an account hidden from you)", now TDataBase::HiddenAccountName.
inline constexpr int kTextLoanDueBeforeStart = 41712;
inline constexpr const char* kEnglishLoanDueBeforeStart =
    "The loan would be due on %2, before it starts on %1. Choose a repayment date on or after its date.";

} // namespace ui
