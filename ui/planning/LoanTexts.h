#pragma once
// Texts of the Loans section and the loan editor that the older program did not have. Their ids lie
// apart from every id the older language files use.
namespace ui {

inline constexpr int kTextLoanRateNegative = 41703;
inline constexpr const char* kEnglishLoanRateNegative = "The interest rate cannot be negative.";
inline constexpr int kTextPayoutRestricted = 41704;
inline constexpr const char* kEnglishPayoutRestricted =
    "The payout of this loan, the transaction that moves its money, belongs to an account or category "
    "you may not change. Nothing was stored.";
inline constexpr int kTextLoanRefused = 41705;
inline constexpr const char* kEnglishLoanRefused =
    "The loan was not stored: it belongs to another user and is read only. Nothing was stored.";
inline constexpr int kTextDeleteLoans = 41706;
inline constexpr const char* kEnglishDeleteLoans =
    "Delete %1 loan(s)? Their payouts and repayments stay, no longer linked to a loan.";
inline constexpr int kTextLoansPassed = 41707;
inline constexpr const char* kEnglishLoansPassed =
    "%1 of the chosen loans were not changed: they, or transactions linked to them, belong to another "
    "user and may not be changed.";
// 41708: "(an account hidden from you)", now TDataBase::HiddenAccountName.

} // namespace ui
