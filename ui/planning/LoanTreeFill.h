#pragma once
// The rows of the loans tree: TLoanTreeFill turns the loans query's result into the group rows
// "Debtors" (money lent) and "Credits taken" (money borrowed), the classification rows of a grouping,
// one row per loan with its cells, the group sums and a "Total" row, by the list's options.
//
// A fill never clears the tree: every row is found again by its key under its parent (RowTree.h), so
// a row that survives keeps its node and with it its expansion, selection and focus. Fill runs
// BeginRefill, places and fills every row and sums the groups; the caller ends the refill with its
// comparator (TRowTreeView::EndRefill sorts by the header).
//
// A loan row shows its own figures in its own currency (negative for money borrowed); its row
// carries them converted into the view currency at the latest rate for the sums. Group rows sum
// their children from zero on every fill, and the Total row sums the top-level rows (the Total
// itself left out), so that nothing of an earlier fill is ever added again. The loans whose rows stay
// keep their repayments (moved out of the query's result) and their figures for the repayments list
// and a new repayment. Plain C++ over QtCore and the store; user interface thread only.
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/Loan.h"
#include "platform/rowtree/ImageList.h"
#include "platform/rowtree/CategoryRows.h"
#include "platform/rowtree/RowTree.h"
#include "ui/planning/PlanRowCells.h"

namespace vemar {
class TDataBase;
}

namespace ui {

enum TLoanColumn : int32_t {
    lcName = 0,
    lcComment = 1,
    lcAmountToPay = 2, // "Repayment amount"
    lcPaid = 3,
    lcRemainder = 4,
    lcProgress = 5,
    lcDueDate = 6,
    lcDate = 7,
    lcAmount = 8,
    lcRate = 9,
    lcCategory = 10,
    lcFamily = 11,
    lcPayee = 12,
    lcProject = 13,
    lcTags = 14,
    lcAccess = 15,
    lcOwner = 16,
};
inline constexpr int kLoanColumnCount = 17;

// The caption of a column type in the current language; "Column #n" for a type the list lacks.
QString LoanColumnCaption(int32_t type);
// The amounts are right-aligned.
bool LoanColumnRightAligned(int32_t type);

// Pictures of the loans tree, by index: 0 money lent, 1 money borrowed, 2 hidden, 3 read only.
enum TLoanIcon : int32_t { liLent = 0, liBorrowed = 1, liHidden = 2, liReadOnly = 3 };

class TLoanIcons : public platform::IImageList {
public:
    static const TLoanIcons& Shared();
    QSize ImageSize() const override { return QSize(16, 16); }
    QIcon Image(int index) const override;
};

// Keys of the group rows.
enum TLoanGroupKey : uint64_t { lgDebtors = 1, lgCredits = 2, lgTotal = 5 };

// Row heights of the loans tree: "Debtors" 30, the other group rows 50, classification rows 29,
// loans 27.
int LoanRowHeight(const platform::TRowNode& node);

struct TLoanListOptions {
    bool DebtorsAndCreditors = true;
    bool Total = true;
    int Grouping = 1; // 0 none, 1 categories, 2 family members, 3 payee, 4 projects
};

struct TLoanListTexts {
    QString Debtors, CreditsTaken, Total, Once, Annual, Month, Months, Administrator;
    void Localize();
};

// What a shown loan keeps for the repayments list and a new repayment.
struct TLoanListing {
    std::vector<vemar::TTransaction> Repayments; // as the query listed them, with progress and remainder
    double Remainder = 0;                        // in the loan's currency; negative while borrowed money is owed
    uint64_t CurrencyId = 0;
    bool Borrowed = false;
    double Total = 0; // the amount to pay, signed as the remainder
    double Paid = 0;  // repaid up to today, signed as the remainder
};

// The repayment proposed for a shown loan: the next instalment of its amount to pay (LoanAmount.h),
// counted on from what was repaid, the exact remainder as the last one, in the loan's currency at
// `decimals` and signed as the transaction editor takes it (negative: money out of the account, for
// money borrowed); 0 when nothing is left. Dated `lastUsed`, the last date entered, unless that lies
// before the loan's own date: then the day the instalment falls due.
struct TRepaymentProposal {
    double Amount = 0;
    vemar::ADate Date;
};
TRepaymentProposal ProposeRepayment(const vemar::TLoan& loan, const TLoanListing& listing, int decimals,
                                    vemar::ADate lastUsed);

class TLoanTreeFill {
public:
    TLoanTreeFill(platform::TRowTree& tree, vemar::TDataBase& db);
    ~TLoanTreeFill();
    TLoanTreeFill(const TLoanTreeFill&) = delete;
    TLoanTreeFill& operator=(const TLoanTreeFill&) = delete;

    // entryIcons: categories, tags and users (null: no pictures).
    void SetEntryImages(const platform::IImageList* entryIcons) { cells_.SetEntryImages(entryIcons); }

    TLoanListOptions Options;
    TLoanListTexts Texts;
    uint64_t ViewCurrency = 0; // the sums and the Total
    QString SearchText;        // upper case; empty: no search

    // Places the loans (in list order) into the tree inside a refill that the caller ends; takes
    // their repayment lists.
    void Fill(std::vector<vemar::TLoan>& loans);

    // The loans whose rows stayed in the last fill, by id.
    const std::unordered_map<uint64_t, TLoanListing>& Listings() const { return listings_; }
    const TLoanListing* Listing(uint64_t loanId) const;
    TLoanListing* Listing(uint64_t loanId);

    platform::TRowNode* DebtorsRow() const { return debtors_; }
    platform::TRowNode* CreditsRow() const { return credits_; }
    platform::TRowNode* TotalRow() const { return total_; }

private:
    platform::TRowNode& GroupRow(uint64_t key, int32_t code, int32_t icon, const QString& caption);
    void AddGroupRows();
    void AddLoanRow(vemar::TLoan& loan);
    void FillTotal();
    QString Amount(double value, uint64_t currency) const;
    void SetAmount(platform::VTRow& row, int32_t type, double value, uint64_t currency) const;
    double RateOf(uint64_t currency);

    platform::TRowTree& tree_;
    vemar::TDataBase& db_;
    TPlanRowCells cells_;
    std::unordered_map<uint64_t, TLoanListing> listings_;
    std::unordered_map<uint64_t, double> rates_;
    platform::TRowNode* debtors_ = nullptr;
    platform::TRowNode* credits_ = nullptr;
    platform::TRowNode* total_ = nullptr;
};

} // namespace ui
