#include "ui/transactions/TransactionTreeFill.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "foundation/core/NumberText.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Loan.h"
#include "model/RunParts.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "model/User.h"
#include "platform/rowtree/GroupSums.h"
#include "store/DataBase.h"
#include "store/entries/IdCursor.h"
#include "store/queries/QueryTypes.h"
#include "ui/transactions/TransactionColumns.h"

namespace ui {

using platform::TRowNode;
using platform::VTRow;
using vemar::ADate;
using vemar::RunParts;
using vemar::TTransaction;
using vemar::TTransactionRecord;

namespace {

QString FromU16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The split stored as entry (of the id asked for), or a cleared one of today where there is none.
vemar::TSplit SplitOfEntry(vemar::TDataBase& db, const vemar::TBaseEntry* stored, bool texts)
{
    if (stored != nullptr && stored->GetType() == vemar::etSplit) {
        vemar::TSplit split(static_cast<const vemar::TSplit&>(*stored));
        if (texts)
            split.LoadStrings(db);
        return split;
    }
    vemar::TSplit split;
    split.date = ADate::Today();
    split.status = vemar::TTransaction::kCleared;
    return split;
}

// A split of the list: the stored one with its texts, or a default one when it is gone.
vemar::TSplit ReadSplit(vemar::TDataBase& db, uint64_t id, bool texts)
{
    return SplitOfEntry(db, db.FindEntry(id, vemar::tblObjects), texts);
}

// The records and texts of a list lie all over the store's memory. Asking for those of a row a few
// rows ahead lets the work on one row overlap the wait for the next ones.
constexpr size_t kReadAhead = 8;

void ReadAhead(const vemar::TTransactionRow& r, bool texts = true, bool record = true)
{
    if (record) {
        const char* fields = reinterpret_cast<const char*>(r.record);
        for (size_t at = 0; at < sizeof(TTransactionRecord); at += 64)
            __builtin_prefetch(fields + at);
    }
    if (texts)
        for (size_t k = 0; k < vemar::TTransactionRow::tCount; ++k)
            if (r.textSize[k] != 0)
                __builtin_prefetch(r.textData[k]);
}

platform::TRowKey EntryKey(uint64_t id) { return {platform::rkEntry, platform::gcCombined, id}; }

// Parts of the cells of a long list written at once: up to six, as the machine runs that many threads
// at once.
size_t MaxCellParts()
{
    static const size_t most = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 6);
    return most;
}
// Rows made between two handings of rows to the threads that write their cells.
constexpr size_t kHandRows = 512;

} // namespace

void TListTexts::Localize()
{
    const QLocale system = QLocale::system();
    for (int i = 0; i < 12; ++i)
        Months[static_cast<size_t>(i)] = Translate(100 + static_cast<uint32_t>(i), system.standaloneMonthName(i + 1));
    Combined = Translate(23003, QStringLiteral("Income and expenses"));
    Income = Translate(1038, QStringLiteral("Income"));
    Expenses = Translate(1039, QStringLiteral("Expenses"));
    Transfers = Translate(1090, QStringLiteral("Transfers"));
    Loans = Translate(1102, QStringLiteral("Loans"));
    Total = Translate(23007, QStringLiteral("Total"));
    Administrator = Translate(26, QStringLiteral("Administrator"));
    Split = Translate(23009, QStringLiteral("Split"));
    Awaiting = Translate(32001, QStringLiteral("Awaiting approval"));
}

void TTransactionTreeFill::TLookups::Clear()
{
    categoryCaptions.Clear();
    familyCaptions.Clear();
    payeeCaptions.Clear();
    projectCaptions.Clear();
    tagCaptions.Clear();
    accounts.clear();
    users.Clear();
    loans.clear();
    ForgetTexts();
    dates.clear();
    looks.clear();
}

TTransactionTreeFill::TTransactionTreeFill(platform::TRowTree& tree, vemar::TDataBase& db)
    : tree_(tree), db_(db), categories_(db), lookups_(db)
{
    tree_.SetLaterCells(this);
}

TTransactionTreeFill::~TTransactionTreeFill()
{
    // Rows still waiting keep empty cells: nothing could write them any longer.
    EmptyWaitingRows();
    if (tree_.LaterCells() == this)
        tree_.SetLaterCells(nullptr);
}

void TTransactionTreeFill::SetImages(const platform::IImageList* rowIcons, const platform::IImageList* entryIcons)
{
    rowIcons_ = rowIcons;
    entryIcons_ = entryIcons;
    narrowable_ = false;
}

QString TTransactionTreeFill::DayCaption(ADate day) const
{
    return Texts.Months[static_cast<size_t>(ADate::Month(day))] + QStringLiteral(", ") +
           QString::number(ADate::Day(day));
}

const TTransactionTreeFill::TCurrencyLook& TTransactionTreeFill::Look(TLookups& l, uint64_t currency) const
{
    auto it = l.looks.find(currency);
    if (it == l.looks.end()) {
        TCurrencyLook look;
        const vemar::TBaseEntry* stored = db_.FindEntry(currency, vemar::tblObjects);
        if (stored != nullptr && stored->GetType() == vemar::etCurrency) {
            vemar::TCurrency copy(static_cast<const vemar::TCurrency&>(*stored));
            copy.LoadStrings(db_);
            look.Decimals = std::min<int>(copy.decimals, 12);
            look.Symbol = FromU16(copy.symbol);
            look.SymbolAfter = copy.symbolAfter != 0;
        }
        it = l.looks.emplace(currency, look).first;
    }
    return it->second;
}

double TTransactionTreeFill::ShownAmount(TLookups& l, double amount) const
{
    // A transfer between two currencies at the stored rate nets to the conversions' rounding
    // residue (-100 EUR x 1.1 + 110 USD is -1.4e-14): what reads as 0.00 counts as 0. Half a unit is
    // at most 0.5, so nearly every row returns at the first test.
    if (std::fabs(amount) >= 0.5) return amount;
    const double unit = std::pow(10.0, -Look(l, CurrencyId).Decimals);
    return std::fabs(amount) < unit / 2 ? 0.0 : amount;
}

QString TTransactionTreeFill::CurrencyText(TLookups& l, double amount, uint64_t currency, bool withSymbol) const
{
    const TCurrencyLook& look = Look(l, currency);
    // A long list writes several amounts a row: each is made as one string, of its final length.
    AmountText number;
    ::FormatAmountInto(number, amount, look.Decimals);
    const auto digits = static_cast<qsizetype>(number.size);
    const qsizetype symbol = withSymbol ? look.Symbol.size() : 0;
    QString text(digits + symbol, Qt::Uninitialized);
    QChar* at = text.data();
    if (symbol > 0 && !look.SymbolAfter)
        at = std::copy_n(look.Symbol.constData(), symbol, at);
    at = std::copy_n(reinterpret_cast<const QChar*>(number.units), digits, at);
    if (symbol > 0 && look.SymbolAfter)
        std::copy_n(look.Symbol.constData(), symbol, at);
    return text;
}

QString TTransactionTreeFill::FormatAmount(double amount, bool withSymbol) const
{
    return CurrencyText(lookups_, amount, CurrencyId, withSymbol);
}

const platform::TRowTree::THashedText& TTransactionTreeFill::CellText(TLookups& l, std::u16string_view text)
{
    static const platform::TRowTree::THashedText empty = platform::TRowTree::Hashed(QString());
    if (text.empty())
        return empty;
    auto it = l.texts.find(text);
    if (it == l.texts.end())
        it = l.texts.emplace(text, platform::TRowTree::Hashed(FromU16(text))).first;
    return it->second;
}

const QString& TTransactionTreeFill::UpperText(TLookups& l, std::u16string_view text)
{
    static const QString empty;
    if (text.empty())
        return empty;
    auto it = l.upperTexts.find(text);
    if (it == l.upperTexts.end())
        it = l.upperTexts.emplace(text, CellText(l, text).text.toUpper()).first;
    return it->second;
}

const platform::TRowTree::THashedText& TTransactionTreeFill::DateText(TLookups& l, ADate day)
{
    auto it = l.dates.find(day);
    if (it == l.dates.end())
        it = l.dates.emplace(day, platform::TRowTree::Hashed(settings_->FormatDateValue(ADate::ToDateTime(day)))).first;
    return it->second;
}

const TTransactionTreeFill::TAccountInfo& TTransactionTreeFill::Account(TLookups& l, uint64_t id)
{
    auto it = l.accounts.find(id);
    if (it != l.accounts.end())
        return it->second;
    TAccountInfo info;
    if (const vemar::TAccount* account = db_.FindAccount(id)) {
        // An account hidden from the user shows neither its name nor its picture.
        if (db_.IsAccountHiddenById(id)) {
            info.Name = FromU16(vemar::TDataBase::HiddenAccountName());
        } else {
            std::u16string name;
            if (account->nameId != 0)
                db_.GetString(account->nameId, name);
            info.Name = FromU16(name);
            info.Icon = account->icon;
        }
        info.Currency = account->currencyId;
        info.Found = true;
    }
    info.Rate = db_.GetExRate(info.Currency, CurrencyId);
    return l.accounts.emplace(id, info).first->second;
}

QString TTransactionTreeFill::LoanName(TLookups& l, uint64_t id)
{
    auto it = l.loans.find(id);
    if (it != l.loans.end())
        return it->second;
    // A loan hidden from the user shows the placeholder, as a hidden account does.
    return l.loans.emplace(id, FromU16(db_.SeenLoanName(id))).first->second;
}

// --- fill --------------------------------------------------------------------------------------

TRowNode& TTransactionTreeFill::GroupRow(uint64_t key, int32_t code, int32_t icon, const QString& caption)
{
    TRowNode& node = tree_.FindOrAddRow(tree_.Root(), {platform::rkGroup, code, key});
    tree_.SetRowCaption(node.Row, icon < 0 ? nullptr : rowIcons_, icon < 0 ? -1 : icon, caption);
    return node;
}

void TTransactionTreeFill::CreateGroupNodes()
{
    const TListOptions& o = Options;
    if (o.DayGrouping && o.AllDays) {
        const ADate first = std::min(PeriodStart, PeriodEnd);
        const ADate last = std::max(PeriodStart, PeriodEnd);
        for (int32_t d = first; d <= last; ++d) {
            TRowNode& day = GroupRow(static_cast<uint64_t>(static_cast<uint32_t>(d)), platform::gcDay, riDay,
                                     DayCaption(d));
            day.Row.Date = d;
        }
    }
    incomeRow_ = expensesRow_ = transfersRow_ = loansRow_ = totalRow_ = nullptr;
    if (!o.DayGrouping) {
        if (o.ShowIncomeExpense) {
            incomeRow_ = &GroupRow(gkIncome, platform::gcIncome, riIncome, Texts.Income);
            expensesRow_ = &GroupRow(gkExpenses, platform::gcExpenses, riExpense, Texts.Expenses);
        } else if (o.ShowTransfers || o.ShowLoans) {
            incomeRow_ = expensesRow_ = &GroupRow(gkIncome, platform::gcCombined, riCombined, Texts.Combined);
        }
        if (o.ShowTransfers)
            transfersRow_ = &GroupRow(gkTransfers, platform::gcTransfers, riTransfer, Texts.Transfers);
        if (o.ShowLoans)
            loansRow_ = &GroupRow(gkLoans, platform::gcLoans, riLoans, Texts.Loans);
    }
    if (o.ShowTotal)
        totalRow_ = &GroupRow(gkTotal, platform::gcTotal, -1, Texts.Total);
}

TRowNode& TTransactionTreeFill::AwaitingRow()
{
    // Made once per fill: a list may hold tens of thousands of rows below it.
    if (awaitingRow_ == nullptr) {
        awaitingRow_ = &GroupRow(gkAwaiting, platform::gcCombined, riAwaiting, Texts.Awaiting);
        awaitingRow_->Row.Date = 0;
        // It adds up the rows it holds, and stays out of the Total (GroupSums.h).
        awaitingRow_->Row.Awaiting = true;
    }
    return *awaitingRow_;
}

TRowNode& TTransactionTreeFill::PlaceTopLevel(const vemar::TTransactionRow& r)
{
    // Only what the row carries of its record is read here.
    if (Options.DayGrouping) {
        if (r.Uncleared() && r.date <= fillDate_)
            return AwaitingRow();
        // A day's row is made by its first transaction (or with every day of the period); the
        // others only bring the balance.
        bool existed = false;
        TRowNode& day = tree_.FindOrAddRow(
            tree_.Root(),
            {platform::rkGroup, platform::gcDay, static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(r.date)))},
            &existed);
        if (!existed) {
            tree_.SetRowCaption(day.Row, rowIcons_, riDay, DayCaption(r.date));
            day.Row.Date = r.date;
        }
        // The day shows the balance after its last transaction in the list's order. A day's rows
        // come one after the other: its text is written once, when the next day comes (formatting
        // it at each of a busy day's rows cost more than placing them).
        tree_.SetCellNumber(day.Row, tcBalance, r.balance);
        if (balanceDay_ != &day) {
            WriteDayBalance();
            balanceDay_ = &day;
        }
        dayBalance_ = r.balance;
        return day;
    }
    TRowNode* parent = nullptr;
    if (r.IsTransfer()) {
        parent = transfersRow_ != nullptr ? transfersRow_
                                          : (ShownAmount(lookups_, r.signedAmount) < 0 ? expensesRow_ : incomeRow_);
    } else if ((r.flags & vemar::TTransactionRow::kLoanLinked) != 0 && loansRow_ != nullptr) {
        parent = loansRow_;
    } else if ((r.flags & vemar::TTransactionRow::kFromAccount) != 0) {
        parent = expensesRow_;
    } else if ((r.flags & vemar::TTransactionRow::kToAccount) != 0) {
        parent = incomeRow_;
    }
    return parent != nullptr ? *parent : tree_.Root();
}

void TTransactionTreeFill::WriteDayBalance()
{
    if (balanceDay_ != nullptr)
        tree_.SetCellText(balanceDay_->Row, tcBalance, FormatAmount(dayBalance_, true));
    balanceDay_ = nullptr;
}

TRowNode& TTransactionTreeFill::PlaceBelow(TRowNode& parent, const vemar::TTransactionRow& r)
{
    const TListOptions& o = Options;
    if (o.GroupBySplit)
        return r.splitId != 0 ? AddSplitRow(parent, r) : parent;
    if (!o.GroupsByClassification())
        return parent;
    const TTransactionRecord& t = r.Record();
    TRowNode* node = &parent;
    if (o.GroupByCategory)
        node = &categoryRows_.FindOrAdd(tree_, *node, categories_, t.tagged.categoryId, entryIcons_,
                                        platform::gcCategory);
    if (o.GroupByFamily)
        node = &categoryRows_.FindOrAdd(tree_, *node, categories_, t.tagged.familyMemberId, entryIcons_,
                                        platform::gcFamily);
    if (o.GroupByPayee)
        node = &categoryRows_.FindOrAdd(tree_, *node, categories_, t.tagged.payeeId, entryIcons_,
                                        platform::gcPayee);
    if (o.GroupByProject)
        node = &categoryRows_.FindOrAdd(tree_, *node, categories_, t.tagged.projectId, entryIcons_,
                                        platform::gcProject);
    // The groups under "Awaiting approval" add up what they hold, as it does.
    if (&parent == awaitingRow_)
        for (TRowNode* group = node; group != &parent && group != nullptr; group = group->Parent())
            group->Row.Awaiting = true;
    return *node;
}

void TTransactionTreeFill::FillAccessCells(TLookups& l, VTRow& row, uint64_t owner, bool hidden, bool readOnly)
{
    if (tree_.HasCell(row, tcOwner)) {
        const TUserCaption& user = l.users.Get(owner);
        if (user.Found) {
            tree_.SetCellImage(row, tcOwner, entryIcons_, user.Icon);
            tree_.SetCellText(row, tcOwner, user.Name);
        } else {
            tree_.SetCellText(row, tcOwner, Texts.Administrator);
        }
    }
    if (tree_.HasCell(row, tcAccess)) {
        int32_t images[2];
        size_t count = 0;
        if (hidden)
            images[count++] = riHidden;
        if (readOnly)
            images[count++] = riReadOnly;
        tree_.SetCellImages(row, tcAccess, rowIcons_, {images, count});
    }
}

TTransactionTreeFill::TKnownSplit& TTransactionTreeFill::SplitOf(uint64_t id, bool texts)
{
    auto known = splits_.find(id);
    if (known != splits_.end())
        return known->second;
    // One the last fill read, when neither it nor any of its texts changed since.
    if (changesSince_ != nullptr) {
        auto last = lastSplits_.find(id);
        if (last != lastSplits_.end()) {
            const vemar::TSplit& split = last->second.split;
            const auto changed = [](const std::vector<uint64_t>& ids, uint64_t id) {
                return id != 0 && std::binary_search(ids.begin(), ids.end(), id);
            };
            const std::vector<uint64_t>& texts = changesSince_->ChangedTexts();
            bool same = !changed(changesSince_->ChangedSplits(), id);
            for (uint64_t text : {split.descriptionId, split.commentId, split.custom1Id, split.custom3Id, split.filesId})
                same = same && !changed(texts, text);
            if (same) {
                TKnownSplit& carried = splits_.emplace(id, std::move(last->second)).first->second;
                carried.carried = true;
                return carried;
            }
        }
    }
    return splits_.emplace(id, TKnownSplit{ReadSplit(db_, id, texts), false, false}).first->second;
}

void TTransactionTreeFill::ReadSplitsOf(const std::vector<vemar::TTransactionRow>& rows)
{
    // In id order, the store's table is read forward, not searched from its top for each split.
    std::vector<uint64_t> ids;
    for (const vemar::TTransactionRow& r : rows)
        if (r.splitId != 0)
            ids.push_back(r.splitId);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    splits_.reserve(ids.size());
    vemar::ReadEntries(
        db_.GetTable(vemar::tblObjects), ids.size(), [&](size_t i) { return ids[i]; },
        [&](size_t i, const vemar::TBaseEntry* entry) {
            splits_.emplace(ids[i], TKnownSplit{SplitOfEntry(db_, entry, false), false, false});
        });
}

TRowNode& TTransactionTreeFill::AddSplitRow(TRowNode& parent, const vemar::TTransactionRow& r)
{
    const platform::TRowKey key{platform::rkSplit, platform::gcCombined, r.splitId};
    TRowNode* found = tree_.FindRow(parent, key);
    if (found != nullptr && found->Row.Present && !found->IsDead()) {
        // Made by an earlier part of this fill; a split that is in effect shows the balance after
        // its last part in the list's order.
        if (!found->Row.Awaiting) {
            const auto later = laterSplitAt_.find(found);
            if (later != laterSplitAt_.end()) {
                laterSplits_[later->second].balance = r.balance;
            } else {
                tree_.SetCellNumber(found->Row, tcBalance, r.balance);
                tree_.SetCellText(found->Row, tcBalance, FormatAmount(lookups_, r.balance, false));
            }
        }
        return *found;
    }
    if (splitCellsLater_) {
        // Its record now, for its place and its check box; its texts and cells with the rows'.
        TKnownSplit& known = SplitOf(r.splitId, false);
        const vemar::TSplit& split = known.split;
        TRowNode& node = tree_.FindOrAddRowCellsLater(parent, key);
        if (Options.CheckBoxes)
            tree_.SetCheck(node, split.status != 0 ? platform::TCheck::Checked : platform::TCheck::Unchecked);
        VTRow& row = node.Row;
        row.Awaiting = split.status == 0 && split.date <= fillDate_;
        row.Dimmed = row.Awaiting || split.date > fillDate_;
        row.Date = split.date;
        laterSplitAt_.emplace(&node, laterSplits_.size());
        // The first row of a split reads its texts (a split may have a row under several parents).
        laterSplits_.push_back({&node, &known, r.balance, !known.textsLater});
        known.textsLater = true;
        return node;
    }
    const TKnownSplit& known = SplitOf(r.splitId, true);
    const vemar::TSplit& split = known.split;
    // A split awaiting approval, unchanged since the last fill (so on the same day), shows no
    // balance: its row shows just what it showed.
    if (known.carried && found != nullptr && !found->IsDead() && split.status == 0 && split.date <= fillDate_) {
        tree_.KeepRow(*found);
        return *found;
    }
    TRowNode& node = tree_.FindOrAddRow(parent, key);
    if (Options.CheckBoxes)
        tree_.SetCheck(node, split.status != 0 ? platform::TCheck::Checked : platform::TCheck::Unchecked);
    WriteSplitRow(lookups_, node.Row, split, r.balance);
    return node;
}

void TTransactionTreeFill::WriteSplitRow(TLookups& l, VTRow& row, const vemar::TSplit& split, double balance)
{
    tree_.SetRowCaption(row, rowIcons_, riSplit, Texts.Split);
    // (A text is made only for a cell the row has.)
    if (!split.description.empty() && tree_.HasCell(row, tcName))
        tree_.SetCellText(row, tcName, FromU16(split.description));
    if (tree_.HasCell(row, tcComment))
        tree_.SetCellText(row, tcComment, FromU16(split.comment));
    if (tree_.HasCell(row, tcDate)) {
        tree_.SetCellInteger(row, tcDate, split.date);
        tree_.SetCellText(row, tcDate, DateText(l, split.date));
    }
    if ((split.status != 0 || split.date > fillDate_) && tree_.HasCell(row, tcBalance)) {
        tree_.SetCellNumber(row, tcBalance, balance);
        tree_.SetCellText(row, tcBalance, FormatAmount(l, balance, false));
    }
    if (tree_.HasCell(row, tcCustom1))
        tree_.SetCellText(row, tcCustom1, FromU16(split.custom1));
    if (tree_.HasCell(row, tcCustom3))
        tree_.SetCellText(row, tcCustom3, FromU16(split.custom3));
    tree_.SetCellImage(row, tcCustom2, rowIcons_, split.custom2 != 0 ? riFlagSet : riFlagClear);
    tree_.SetCellImage(row, tcStatus, rowIcons_, riUncleared + split.status);
    if (!split.files.empty())
        tree_.SetCellImage(row, tcFiles, rowIcons_, riFiles);
    FillAccessCells(l, row, split.GetOwner(), split.IsHidden(), split.IsReadOnly());
    row.Awaiting = split.status == 0 && split.date <= fillDate_;
    row.Dimmed = row.Awaiting || split.date > fillDate_;
    row.Date = split.date;
}

void TTransactionTreeFill::WriteLaterSplits(TLookups& l, size_t first, size_t end)
{
    for (size_t i = first; i < end; ++i) {
        const TLaterSplit& s = laterSplits_[i];
        if (!s.readsTexts)
            continue; // on the filling thread once every split's texts are read
        tree_.FreshCells(s.node->Row);
        s.known->split.LoadStrings(db_);
        WriteSplitRow(l, s.node->Row, s.known->split, s.balance);
    }
}

void TTransactionTreeFill::FillClassification(VTRow& row, int32_t type, uint64_t id, platform::TCaptionCache& cache)
{
    if (id == 0 || !tree_.HasCell(row, type))
        return;
    const platform::TCaption& caption = cache.Get(id, categories_);
    tree_.SetCellImage(row, type, entryIcons_, caption.Icon);
    tree_.SetCellText(row, type, caption.Name);
}

TRowNode& TTransactionTreeFill::AddTransactionRow(TRowNode& parent, const vemar::TTransactionRow& r)
{
    TRowNode& node = tree_.FindOrAddRow(parent, EntryKey(r.id));
    SetTransactionCheck(node, r);
    FillTransactionRow(lookups_, node.Row, r);
    return node;
}

TRowNode& TTransactionTreeFill::AddTransactionNode(TRowNode& parent, const vemar::TTransactionRow& r, uint64_t id,
                                                   bool* again)
{
    TRowNode& node = tree_.FindOrAddRowCellsLater(parent, EntryKey(id), again);
    if (again == nullptr || !*again)
        SetTransactionCheck(node, r);
    return node;
}

void TTransactionTreeFill::SetTransactionCheck(TRowNode& node, const vemar::TTransactionRow& r)
{
    // The check box follows the status the row carries.
    if (Options.CheckBoxes) {
        const bool inSplitRow = Options.GroupBySplit && r.splitId != 0;
        if (!inSplitRow)
            tree_.SetCheck(node, r.Uncleared() ? platform::TCheck::Unchecked : platform::TCheck::Checked);
    }
}

// The row's fields and caption that its status, date and accounts give (the query's row carries
// them, as its record has them).
void TTransactionTreeFill::FillRowFlags(VTRow& row, const vemar::TTransactionRow& r) const
{
    row.IsOccurrence = r.Occurrence() != 0;
    row.ScheduleId = row.IsOccurrence ? r.SourceId() : 0;
    row.Date = r.date;
    if (Options.SchedulerMode) {
        row.Awaiting = false;
        row.Dimmed = r.SourceNoEntries() != 0;
    } else {
        row.Awaiting = r.Uncleared() && r.date <= fillDate_;
        row.Dimmed = row.IsOccurrence || row.Awaiting || r.date > fillDate_;
    }
    const bool expense = (r.flags & vemar::TTransactionRow::kFromAccount) != 0;
    tree_.SetRowCaption(row, rowIcons_, r.IsTransfer() ? riTransfer : (expense ? riExpense : riIncome), QString());
}

void TTransactionTreeFill::FillDateCell(TLookups& l, VTRow& row, const vemar::TTransactionRow& r)
{
    if (!tree_.HasCell(row, tcDate))
        return;
    const bool dated = !Options.SchedulerMode || r.date >= 1;
    tree_.SetCellInteger(row, tcDate, r.date);
    if (dated)
        tree_.SetCellText(row, tcDate, DateText(l, r.date));
    if (Options.SchedulerMode)
        tree_.SetCellImage(row, tcDate, rowIcons_, r.date >= 1 ? riDated : riUndated);
    else if (r.Occurrence() != 0)
        tree_.SetCellImage(row, tcDate, rowIcons_, riOccurrence);
}

// Everything of a transaction row but its node: only the row is written, and only l is looked
// into, so rows of one fill may be written on several threads at once, each with lookups of its own.
void TTransactionTreeFill::FillTransactionRow(TLookups& l, VTRow& row, const vemar::TTransactionRow& r)
{
    row.UpperName = UpperText(l, r.Description());
    FillRowFlags(row, r);
    FillTransactionCells(l, row, r);
    row.Quantity = r.GetQuantity();
    if (!SearchText.isEmpty()) {
        // Only what the row shows: the texts of its visible cells and the figures of its amounts.
        row.Present = tree_.RowContainsText(row, SearchText);
    }
}

void TTransactionTreeFill::FillLaterRows(const std::vector<TLaterRow>& rows, bool oneThread)
{
    const size_t parts =
        oneThread ? 1 : std::clamp<size_t>(rows.size() / std::max<size_t>(CellPartRows, 1), 1, MaxCellParts());
    // Parts but the first read through lookups of their own, dropped with their texts' keys when
    // the parts are done (the cells share the strings).
    std::vector<std::unique_ptr<TLookups>> own;
    for (size_t k = 1; k < parts; ++k)
        own.push_back(std::make_unique<TLookups>(db_));
    RunParts(parts, [&](size_t part) {
        TLookups& l = part == 0 ? lookups_ : *own[part - 1];
        WriteLaterRows(l, rows.data(), rows.size() * part / parts, rows.size() * (part + 1) / parts);
    });
}

void TTransactionTreeFill::WriteLaterRows(TLookups& l, const TLaterRow* rows, size_t first, size_t end,
                                          TRowPass pass)
{
    for (size_t i = first; i < end; ++i) {
        // The row of the query and the node some rows ahead, whose fields give the addresses of the
        // record, the texts and the cells asked for a few rows later: asking for those at once
        // would wait for the row and the node first.
        if (i + kReadAhead * 2 < end) {
            const TLaterRow& far = rows[i + kReadAhead * 2];
            const char* row = reinterpret_cast<const char*>(far.row);
            for (size_t at = 0; at < sizeof(vemar::TTransactionRow); at += 64)
                __builtin_prefetch(row + at);
            const char* node = reinterpret_cast<const char*>(far.node);
            for (size_t at = 0; at < sizeof(TRowNode); at += 64)
                __builtin_prefetch(node + at, 1);
        }
        if (i + kReadAhead < end) {
            const TLaterRow& near = rows[i + kReadAhead];
            ReadAhead(*near.row);
            // The cells are written whole: room for every one was taken with the node.
            const VTRow& ahead = near.node->Row;
            const char* cells = reinterpret_cast<const char*>(ahead.Cells.data());
            const size_t bytes = ahead.Cells.capacity() * sizeof(platform::VTColumn);
            for (size_t at = 0; at < bytes; at += 64)
                __builtin_prefetch(cells + at, 1);
        }
        VTRow& row = rows[i].node->Row;
        // A row named twice waits with the number of the last time, which alone writes it.
        if (pass == TRowPass::Finish &&
            !(platform::TRowTree::CellsWait(row) && platform::TRowTree::LaterNumber(row) == i))
            continue;
        tree_.FreshCells(row);
        if (pass == TRowPass::Leave)
            platform::TRowTree::LeaveCellsLater(row, static_cast<uint32_t>(i));
        FillTransactionRow(l, row, *rows[i].row);
        if (pass == TRowPass::Finish)
            tree_.CellsWritten(*rows[i].node);
    }
}

bool TTransactionTreeFill::LeavesFromQueryRows() const
{
    // The row of the query carries the date, the status, the accounts' presence and the amount,
    // and where the description lies: enough for the figures, the flags and a description or date
    // cell. Quantities and the other cells come from the record, the scheduler's rows from their
    // schedules.
    const int sort = tree_.SortColumn();
    return leaving_ && !Options.GroupByDescription && !Options.SchedulerMode && tree_.ColumnOfType(tcQuantity) < 0 &&
           sort >= 0 && (sort == tree_.ColumnOfType(tcName) || sort == tree_.ColumnOfType(tcDate));
}

void TTransactionTreeFill::LeaveTransactionRow(VTRow& row, uint32_t number, const vemar::TTransactionRow& r)
{
    // As FillTransactionRow writes a row left for later (its sort cell is the description's or the
    // date's), but from the query's row alone: neither the record nor the upper-case name is read.
    tree_.FreshCellsToWait(row);
    platform::TRowTree::LeaveCellsLater(row, number);
    row.UpperName = QString();
    FillRowFlags(row, r);
    if (tree_.HasCell(row, tcName))
        tree_.SetCellText(row, tcName, CellText(lookups_, r.Description()));
    FillDateCell(lookups_, row, r);
    row.Amount = r.signedAmount;
    row.Debit = row.Credit = row.Tax = row.NetAmount = 0;
    row.Quantity = 0; // no quantity column: the group sums leave quantities out
}

bool TTransactionTreeFill::WaitingRowsValid()
{
    if (waitingCache_ != nullptr && waitingCache_->Generation() == waitingGeneration_ &&
        db_.ChangeCount() == waitingChanges_)
        return true;
    // The records may be gone: the rows keep empty cells until the next fill, which fills every
    // row anew.
    EmptyWaitingRows();
    ForgetWaitingRows();
    return false;
}

void TTransactionTreeFill::EmptyWaitingRows()
{
    for (const TLaterRow& l : waiting_)
        if (platform::TRowTree::CellsWait(l.node->Row))
            tree_.FreshCells(l.node->Row);
}

void TTransactionTreeFill::StillWaiting(TRowNode& node, const vemar::TTransactionRow& r)
{
    if (!platform::TRowTree::CellsWait(node.Row))
        return;
    // Its record and texts are those of the row the cache gives now, which the last fill's row need
    // not outlive.
    platform::TRowTree::LeaveCellsLater(node.Row, static_cast<uint32_t>(stillWaiting_.size()));
    stillWaiting_.push_back({&node, &r});
}

void TTransactionTreeFill::ForgetWaitingRows()
{
    // A row that still waits, asked for, is given empty cells (WriteLaterRow): the next fill fills
    // every row anew.
    waiting_.clear();
    waitingCount_ = 0;
    Forget();
}

void TTransactionTreeFill::RefillStarts()
{
    // Another's refill may let rows go, or fill them otherwise: what waits is written first.
    if (!filling_)
        WriteLaterRows();
}

void TTransactionTreeFill::WriteLaterRow(TRowNode& node, uint32_t number)
{
    if (number >= waiting_.size() || waiting_[number].node != &node) {
        tree_.FreshCells(node.Row); // not a row of ours: it no longer waits
        return;
    }
    if (!WaitingRowsValid())
        return;
    tree_.FreshCells(node.Row);
    FillTransactionRow(lookups_, node.Row, *waiting_[number].row);
    tree_.CellsWritten(node);
    if (--waitingCount_ == 0) {
        waiting_.clear();
        lookups_.ForgetTexts();
    }
}

void TTransactionTreeFill::WriteLaterRows()
{
    if (waiting_.empty() || !WaitingRowsValid())
        return;
    const size_t parts = std::clamp<size_t>(waiting_.size() / std::max<size_t>(CellPartRows, 1), 1, MaxCellParts());
    std::vector<std::unique_ptr<TLookups>> own;
    for (size_t k = 1; k < parts; ++k)
        own.push_back(std::make_unique<TLookups>(db_));
    settings_ = &Settings::GetSettings();
    RunParts(parts, [&](size_t part) {
        TLookups& l = part == 0 ? lookups_ : *own[part - 1];
        WriteLaterRows(l, waiting_.data(), waiting_.size() * part / parts, waiting_.size() * (part + 1) / parts,
                       TRowPass::Finish);
    });
    waiting_.clear();
    waitingCount_ = 0;
    // Their keys view the rows' texts, which need not outlive them.
    lookups_.ForgetTexts();
}

// The threads that write the cells of a fill's new rows while the filling thread goes on making
// nodes. The fill hands them the rows it made so far (Hand), a chunk at a time; each thread takes
// chunks of what was handed and writes them with lookups of its own. Finish hands the rest, writes
// with them on the filling thread and returns once every row is written. Only rows handed are
// written, and the filling thread touches no row once handed, but to reach it again after Drain.
class TTransactionTreeFill::TCellWriters {
public:
    // rows: the fill's rows to write, in a vector that does not grow past its capacity meanwhile;
    // parts: the threads writing them, this one included (one: this one alone, in Finish).
    TCellWriters(TTransactionTreeFill& fill, const std::vector<TLaterRow>& rows, size_t parts)
        : fill_(fill), rows_(rows.data()), splits_(fill.laterSplits_.size())
    {
        for (size_t k = 1; k < parts; ++k)
            own_.push_back(std::make_unique<TLookups>(fill.db_));
        threads_.reserve(own_.size());
        for (const std::unique_ptr<TLookups>& l : own_) {
            try {
                threads_.emplace_back([this, &l = *l] { Work(l, false); });
            } catch (const std::system_error&) {
                break; // the others and this thread write them
            }
        }
    }
    ~TCellWriters()
    {
        // A fill that failed: the threads write what they were handed before they end.
        Close();
        for (std::thread& t : threads_)
            t.join();
    }
    TCellWriters(const TCellWriters&) = delete;
    TCellWriters& operator=(const TCellWriters&) = delete;

    // Rows [0, end) may be written now.
    void Hand(size_t end)
    {
        std::lock_guard lock(mutex_);
        handed_ = end;
        // One thread for each chunk there is now: the others would wake to find nothing.
        const size_t chunks = (handed_ - next_ + kChunk - 1) / kChunk;
        for (size_t k = std::min(chunks, idle_); k > 0; --k)
            wake_.notify_one();
    }
    size_t Handed()
    {
        std::lock_guard lock(mutex_);
        return handed_;
    }
    // Hands rows [0, end) and returns once they are written, writing with the threads.
    void Drain(size_t end)
    {
        Hand(end);
        Work(fill_.lookups_, true);
    }
    // Hands rows [0, end), writes with the threads until every row is written and ends them. What
    // a part threw is thrown here.
    void Finish(size_t end)
    {
        Hand(end);
        Close();
        Work(fill_.lookups_, true);
        for (std::thread& t : threads_)
            t.join();
        threads_.clear();
        if (failed_)
            std::rethrow_exception(failed_);
    }

private:
    // Rows handed to no thread at a time.
    static constexpr size_t kChunk = 256;
    static constexpr size_t kSplitChunk = 32;

    void Close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        wake_.notify_all();
    }
    // Takes chunks of the rows handed and writes them. A thread of its own waits for more until
    // closed; the filling thread (`filling`) stops when none is left and waits until the chunks
    // the threads took are written.
    void Work(TLookups& l, bool filling)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            // The split rows first: they are all there from the start.
            const bool split = nextSplit_ < splits_;
            if (!split && next_ == handed_) {
                if (filling) {
                    done_.wait(lock, [this] { return written_ == handed_ && splitsWritten_ == splits_; });
                    return;
                }
                if (closed_)
                    return;
                ++idle_;
                wake_.wait(lock, [this] { return next_ < handed_ || closed_; });
                --idle_;
                continue;
            }
            size_t& next = split ? nextSplit_ : next_;
            const size_t first = next;
            const size_t end = std::min(split ? splits_ : handed_, first + (split ? kSplitChunk : kChunk));
            next = end;
            lock.unlock();
            try {
                if (split)
                    fill_.WriteLaterSplits(l, first, end);
                else
                    fill_.WriteLaterRows(l, rows_, first, end, fill_.leaving_ ? TRowPass::Leave : TRowPass::Whole);
            } catch (...) {
                lock.lock();
                if (!failed_)
                    failed_ = std::current_exception();
                lock.unlock();
            }
            lock.lock();
            (split ? splitsWritten_ : written_) += end - first;
            if (written_ == handed_ && splitsWritten_ == splits_)
                done_.notify_all();
        }
    }

    TTransactionTreeFill& fill_;
    const TLaterRow* rows_;
    std::vector<std::unique_ptr<TLookups>> own_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    size_t handed_ = 0;  // rows that may be written
    size_t next_ = 0;    // rows taken by a thread
    size_t written_ = 0; // rows written
    size_t idle_ = 0;    // threads waiting for rows
    const size_t splits_; // split rows, all there from the start
    size_t nextSplit_ = 0;
    size_t splitsWritten_ = 0;
    bool closed_ = false;
    std::exception_ptr failed_;
};

void TTransactionTreeFill::RefigureLaterRows(const std::vector<TLaterRow>& rows)
{
    if (rows.empty())
        return;
    // The figures are about half of a row's cells: a part per half as many rows as FillLaterRows'.
    const size_t parts = std::clamp<size_t>(rows.size() * 2 / std::max<size_t>(CellPartRows, 1), 1, MaxCellParts());
    std::vector<std::unique_ptr<TLookups>> own;
    for (size_t k = 1; k < parts; ++k)
        own.push_back(std::make_unique<TLookups>(db_));
    RunParts(parts, [&](size_t part) {
        TLookups& l = part == 0 ? lookups_ : *own[part - 1];
        const size_t first = rows.size() * part / parts;
        const size_t end = rows.size() * (part + 1) / parts;
        for (size_t i = first; i < end; ++i) {
            if (i + kReadAhead < end) {
                ReadAhead(*rows[i + kReadAhead].row, false);
                __builtin_prefetch(rows[i + kReadAhead].node->Row.Cells.data());
            }
            RefreshFigures(l, rows[i].node->Row, *rows[i].row, rcNewAmount);
        }
    });
}

void TTransactionTreeFill::FillTransactionCells(TLookups& l, VTRow& row, const vemar::TTransactionRow& r)
{
    const TTransactionRecord& t = r.Record();
    platform::TRowTree& tree = tree_;
    // (A text is looked up only for a cell the row has: one whose cells wait has its sort cell only.)
    if (tree.HasCell(row, tcName))
        tree.SetCellText(row, tcName, CellText(l, r.Description()));
    if (tree.HasCell(row, tcComment))
        tree.SetCellText(row, tcComment, CellText(l, r.Comment()));
    FillDateCell(l, row, r);
    FillClassification(row, tcCategory, t.tagged.categoryId, l.categoryCaptions);
    FillClassification(row, tcFamily, t.tagged.familyMemberId, l.familyCaptions);
    FillClassification(row, tcPayee, t.tagged.payeeId, l.payeeCaptions);
    FillClassification(row, tcProject, t.tagged.projectId, l.projectCaptions);
    if (r.tagCount != 0 && tree.HasCell(row, tcTags)) {
        std::vector<int32_t>& images = l.images;
        images.clear();
        for (const uint64_t* tag = r.TagsBegin(); tag != r.TagsEnd(); ++tag)
            images.push_back(l.tagCaptions.Get(*tag, categories_).Icon);
        tree.SetCellImages(row, tcTags, entryIcons_, images);
        if (r.tagCount == 1)
            tree.SetCellText(row, tcTags, l.tagCaptions.Get(*r.TagsBegin(), categories_).Name);
    }

    // Accounts.
    const bool wantFrom = tree.HasCell(row, tcAccount) || tree.HasCell(row, tcWithdrawAccount);
    const bool wantTo = tree.HasCell(row, tcAccount) || tree.HasCell(row, tcTargetAccount);
    const TAccountInfo* from = wantFrom && t.fromAccountId != 0 ? &Account(l, t.fromAccountId) : nullptr;
    const TAccountInfo* to = wantTo && t.toAccountId != 0 ? &Account(l, t.toAccountId) : nullptr;
    if (from != nullptr && from->Found) {
        tree.SetCellText(row, tcAccount, from->Name);
        tree.SetCellText(row, tcWithdrawAccount, from->Name);
        tree.SetCellImage(row, tcWithdrawAccount, entryIcons_, from->Icon);
    }
    if (to != nullptr && to->Found) {
        if (const platform::VTColumn* cell = tree.CellOf(row, tcAccount)) {
            const QString before = cell->Text;
            tree.SetCellText(row, tcAccount, before.isEmpty() ? to->Name : before + QStringLiteral(" \u279D ") + to->Name);
        }
        tree.SetCellText(row, tcTargetAccount, to->Name);
        tree.SetCellImage(row, tcTargetAccount, entryIcons_, to->Icon);
    }

    FillFigures(l, row, r);
    const bool transferOrLoan = t.IsTransfer() || t.loanId != 0;
    if (!transferOrLoan && tree.HasCell(row, tcQuantity)) {
        const double quantity = r.GetQuantity();
        tree.SetCellNumber(row, tcQuantity, quantity);
        tree.SetCellText(row, tcQuantity,
                         settings_->FormatNumber(quantity, FloatFormat::General, 10, 10));
    }
    if (tree.HasCell(row, tcCustom1))
        tree.SetCellText(row, tcCustom1, CellText(l, r.Custom1()));
    tree.SetCellImage(row, tcCustom2, rowIcons_, t.custom2 != 0 ? riFlagSet : riFlagClear);
    if (tree.HasCell(row, tcCustom3))
        tree.SetCellText(row, tcCustom3, CellText(l, r.Custom3()));
    tree.SetCellImage(row, tcStatus, rowIcons_, riUncleared + t.status);
    if (t.loanId != 0 && tree.HasCell(row, tcLoan))
        tree.SetCellText(row, tcLoan, LoanName(l, t.loanId));
    if (!r.Files().empty())
        tree.SetCellImage(row, tcFiles, rowIcons_, riFiles);
    FillAccessCells(l, row, t.GetOwner(), t.IsHidden(), t.IsReadOnly());
    if (tree.HasCell(row, tcProgress))
        tree.SetCellProgress(row, tcProgress, r.LoanProgress(), Options.ProgressOverrunStyle);
    if (tree.HasCell(row, tcRemainder)) {
        tree.SetCellNumber(row, tcRemainder, r.LoanRemainder());
        tree.SetCellText(row, tcRemainder, FormatAmount(l, r.LoanRemainder(), false));
    }
}

void TTransactionTreeFill::FillFigures(TLookups& l, VTRow& row, const vemar::TTransactionRow& r)
{
    const TTransactionRecord& t = r.Record();
    platform::TRowTree& tree = tree_;
    row.Amount = r.signedAmount;
    if (tree.HasCell(row, tcAmount)) {
        tree.SetCellNumber(row, tcAmount, ShownAmount(l, r.signedAmount));
        if (t.IsTransfer() && InSet(t.fromAccountId) && InSet(t.toAccountId)) {
            tree.SetCellText(row, tcAmount,
                             CurrencyText(l, t.amountOut, Account(l, t.fromAccountId).Currency, true) +
                                 QStringLiteral(" \u279D ") +
                                 CurrencyText(l, t.amountIn, Account(l, t.toAccountId).Currency, true));
        } else {
            tree.SetCellText(row, tcAmount, FormatAmount(l, r.signedAmount, false));
        }
    }
    // Debit and credit: the value in the list's currency, the text in the account's or the
    // transaction's own currency.
    row.Debit = row.Credit = row.Tax = row.NetAmount = 0;
    if (tree.HasCell(row, tcDebit) && InSet(t.fromAccountId)) {
        const TAccountInfo& account = Account(l, t.fromAccountId);
        const uint64_t currency = account.Currency;
        row.Debit = account.Rate * t.amountOut;
        tree.SetCellNumber(row, tcDebit, row.Debit);
        tree.SetCellText(row, tcDebit, t.currencyId != 0 ? CurrencyText(l, t.currencyAmount, t.currencyId, true)
                                                          : CurrencyText(l, t.amountOut, currency, true));
    }
    if (tree.HasCell(row, tcCredit) && InSet(t.toAccountId)) {
        const TAccountInfo& account = Account(l, t.toAccountId);
        const uint64_t currency = account.Currency;
        row.Credit = account.Rate * t.amountIn;
        tree.SetCellNumber(row, tcCredit, row.Credit);
        tree.SetCellText(row, tcCredit, t.currencyId != 0 ? CurrencyText(l, t.currencyAmount, t.currencyId, true)
                                                           : CurrencyText(l, t.amountIn, currency, true));
    }
    const bool transferOrLoan = t.IsTransfer() || t.loanId != 0;
    if (!transferOrLoan && tree.HasCell(row, tcPrice)) {
        const double price = r.GetPrice();
        tree.SetCellNumber(row, tcPrice, price);
        tree.SetCellText(row, tcPrice, FormatAmount(l, price, false));
    }
    FillBalance(l, row, r);
    if (tree.HasCell(row, tcTax) || tree.HasCell(row, tcAmountWithoutTax)) {
        double tax = 0;
        if (!(t.IsTransfer() && !InSet(t.toAccountId))) {
            tax = Account(l, t.toAccountId != 0 ? t.toAccountId : t.fromAccountId).Rate * t.tax;
        }
        row.Tax = tax;
        row.NetAmount = t.toAccountId != 0 ? r.signedAmount - tax : r.signedAmount + tax;
        tree.SetCellNumber(row, tcTax, row.Tax);
        tree.SetCellText(row, tcTax, FormatAmount(l, row.Tax, false));
        tree.SetCellNumber(row, tcAmountWithoutTax, row.NetAmount);
        tree.SetCellText(row, tcAmountWithoutTax, FormatAmount(l, row.NetAmount, false));
    }
}

void TTransactionTreeFill::RefreshFigures(TLookups& l, VTRow& row, const vemar::TTransactionRow& r, uint8_t change)
{
    if (change == rcNewBalance)
        FillBalance(l, row, r);
    else if (change == rcNewAmount)
        FillFigures(l, row, r);
    else
        return;
    // A search finds the figures of the amounts and the balance too.
    if (!SearchText.isEmpty())
        row.Present = tree_.RowContainsText(row, SearchText);
}

void TTransactionTreeFill::FillBalance(TLookups& l, VTRow& row, const vemar::TTransactionRow& r)
{
    // A transaction not yet effective shows no balance.
    if ((!r.Uncleared() || r.date > fillDate_) && tree_.HasCell(row, tcBalance)) {
        tree_.SetCellNumber(row, tcBalance, r.balance);
        tree_.SetCellText(row, tcBalance, FormatAmount(l, r.balance, false));
    }
}

void TTransactionTreeFill::FillTotal()
{
    if (totalRow_ == nullptr)
        return;
    double amount = 0, quantity = 0, debit = 0, credit = 0;
    for (TRowNode* child : tree_.Root().Children()) {
        const VTRow& row = child->Row;
        if (!row.Present || row.Awaiting || child == totalRow_)
            continue;
        amount += row.Amount;
        quantity += row.Quantity;
        debit += row.Debit;
        credit += row.Credit;
    }
    VTRow& total = totalRow_->Row;
    tree_.SetCellNumber(total, tcAmount, amount);
    tree_.SetCellText(total, tcAmount, FormatAmount(amount, true));
    tree_.SetCellNumber(total, tcQuantity, quantity);
    tree_.SetCellText(total, tcQuantity,
                      settings_->FormatNumber(quantity, FloatFormat::General, 10, 10));
    tree_.SetCellNumber(total, tcDebit, debit);
    tree_.SetCellText(total, tcDebit, FormatAmount(debit, true));
    tree_.SetCellNumber(total, tcCredit, credit);
    tree_.SetCellText(total, tcCredit, FormatAmount(credit, true));
}

void TTransactionTreeFill::FillEmptyDays()
{
    if (!Options.DayGrouping || !Options.AllDays)
        return;
    std::map<int32_t, vemar::TDayBalanceData> balances;
    db_.GetDayBalances(AccountIds, CurrencyId, std::min(PeriodStart, PeriodEnd), std::max(PeriodStart, PeriodEnd),
                       balances, true, true, true);
    for (TRowNode* child : tree_.Root().Children()) {
        VTRow& row = child->Row;
        if (!row.Present || row.GroupCode != platform::gcDay)
            continue;
        const bool hasRows = std::any_of(child->Children().begin(), child->Children().end(),
                                         [](const TRowNode* c) { return c->Row.Present; });
        if (hasRows)
            continue;
        const auto it = balances.find(row.Date);
        const double balance = it != balances.end() ? it->second.ClosingBalance : 0.0;
        tree_.SetCellNumber(row, tcBalance, balance);
        tree_.SetCellText(row, tcBalance, FormatAmount(balance, true));
        row.Dimmed = true;
    }
}

void TTransactionTreeFill::Fill(const std::vector<TTransaction>& transactions, ADate today)
{
    Fill(vemar::RowsOf(transactions), today);
}

void TTransactionTreeFill::Fill(const std::vector<vemar::TTransactionRow>& transactions, ADate today,
                                const TTransactionRowsCache* rows)
{
    const TFillInputs inputs{Options, AccountIds, CurrencyId, PeriodStart, PeriodEnd, today};
    const bool fromCache = rows != nullptr && &rows->Rows() == &transactions;
    const std::vector<uint8_t>* unchanged = fromCache ? &rows->Unchanged() : nullptr;
    // Unchanged compares with the rows the cache gave before: those of the last fill.
    const bool keep = unchanged != nullptr && unchanged->size() == transactions.size() && filledFromCache_ &&
                      rows->Generation() == filledGeneration_ + 1 && narrowable_ && !Options.CheckBoxes &&
                      tree_.RefillNumber() == filledRefill_ && inputs == filled_ && SearchText == searched_;
    // The awaiting rows the last fill left straight under "Awaiting approval" are kept through their
    // nodes: nothing else refilled the tree since (keep), so those nodes live. A description row
    // could come or go above them, so not with that grouping.
    const std::vector<uint32_t>* previous = keep ? &rows->Previous() : nullptr;
    const bool byNode = keep && awaitingNodesValid_ && Options.DayGrouping && !Options.GroupByDescription &&
                        previous->size() == transactions.size();
    const bool recordNodes = fromCache && Options.DayGrouping && !Options.GroupByDescription;
    awaitingNodesValid_ = false;
    narrowable_ = false;
    fillDate_ = today;
    lookups_.Clear();
    // The rows that wait are kept waiting by this fill (StillWaiting) or filled anew, or they go: the
    // list of the last fill is not read again, and none of its rows is left in it should the fill
    // fail.
    waiting_.clear();
    waitingCount_ = 0;
    stillWaiting_.clear();
    settings_ = &Settings::GetSettings();

    tree_.PrepareRows(transactions.size());
    filling_ = true;
    tree_.BeginRefill();
    filling_ = false;
    awaitingRow_ = nullptr;
    balanceDay_ = nullptr;
    splits_.clear();
    if (!keep)
        lastSplits_.clear();
    changesSince_ = keep ? rows : nullptr;
    CreateGroupNodes();
    std::vector<TRowNode*>& nodes = nextAwaitingNodes_;
    nodes.clear();
    if (recordNodes)
        nodes.resize(transactions.size(), nullptr);
    // A long list's new transaction rows (tens of thousands: a year of every account, or those
    // awaiting approval in a list of years) get their nodes here and their cells after the loop, in
    // parts at once (FillLaterRows): the tree's nodes and index are this thread's alone, a row's
    // cells are the row's own.
    const bool later = transactions.size() / 2 >= CellPartRows;
    std::vector<TLaterRow>& laterRows = laterRows_;
    laterRows.clear();
    bool twice = false;
    rowsHandedEarly_ = 0;
    // So do the figures of a long list's kept rows that a moved rate changed (RefigureLaterRows),
    // once every node is made: kept rows are those of a cache, which names each transaction once.
    // refresh answers whether the row's cells are done with (false: written after the loop).
    std::vector<TLaterRow>& refigureLater = refiguredRows_;
    refigureLater.clear();
    const auto refresh = [&](TRowNode& node, const vemar::TTransactionRow& row, uint8_t change) {
        if (later && change == rcNewAmount) {
            refigureLater.push_back({&node, &row});
            return false;
        }
        RefreshFigures(lookups_, node.Row, row, change);
        return true;
    };

    // Where each shown transaction goes. The description grouping counts the names under each
    // parent, and the split grouping puts split rows before their parts' siblings, before the first
    // transaction row is added: there every row is placed first. Otherwise a row is placed a few
    // rows ahead of being added, so that its record is read from memory once.
    const bool placeAll = Options.GroupByDescription || Options.GroupBySplit;
    const size_t placeAhead = placeAll ? transactions.size() : kReadAhead * 3;
    // Split rows are all made while placing (placeAll): with cells written on threads, theirs are
    // written there too, after their texts are read.
    splitCellsLater_ = later && !keep && placeAll && Options.GroupBySplit;
    if (splitCellsLater_)
        ReadSplitsOf(transactions); // their records only, as SplitOf reads them there
    // The group sums read a row's figures, and its share cell is theirs to write.
    const auto summedFromCells = [&] {
        for (int32_t type : {tcPercent, tcDebit, tcCredit, tcTax, tcAmountWithoutTax})
            if (tree_.ColumnOfType(type) >= 0)
                return true;
        return false;
    };
    leaving_ = CellsAfterShowing && later && !keep && fromCache && SearchText.isEmpty() &&
               !Options.CheckBoxes && !summedFromCells();

    laterSplits_.clear();
    laterSplitAt_.clear();
    std::vector<TPlaced>& placed = placed_; // its memory kept from fill to fill
    placed.clear();
    ReserveWithRoom(placed, transactions.size());
    // A row kept as it is needs its record to be placed, but neither its texts nor its cells; one
    // kept through its node needs nothing.
    const auto kept = [&](const vemar::TTransactionRow* r) {
        return keep && (*unchanged)[static_cast<size_t>(r - transactions.data())] != rcNew;
    };
    // A row kept whose figures a moved rate changed: its record is read, not its texts.
    const auto refigured = [&](size_t at) { return keep && (*unchanged)[at] == rcNewAmount; };
    const auto keptNode = [&](size_t at) -> TRowNode* {
        if (!byNode || (*unchanged)[at] == rcNew)
            return nullptr;
        const uint32_t before = (*previous)[at];
        return before < awaitingNodes_.size() ? awaitingNodes_[before] : nullptr;
    };
    size_t next = 0;
    const auto placeUpTo = [&](size_t count) {
        for (; next < transactions.size() && placed.size() < count; ++next) {
            const size_t ahead = next + kReadAhead;
            // (Placing every row first, the rows are filled long after: their records and texts
            // are read then. By split or description a row is placed by what it carries alone.)
            if (ahead < transactions.size() && !placeAll && (keptNode(ahead) == nullptr || refigured(ahead)))
                ReadAhead(transactions[ahead], !kept(&transactions[ahead]));
            const vemar::TTransactionRow& r = transactions[next];
            if (TRowNode* node = keptNode(next)) {
                // Awaiting then, and the same record on the same day now: awaiting again.
                placed.push_back({&r, &AwaitingRow(), 0, node});
                continue;
            }
            if (!Options.ShowFutureTransactions && r.date > today)
                continue;
            TRowNode& top = PlaceTopLevel(r);
            placed.push_back({&r, &PlaceBelow(top, r), r.id, nullptr});
        }
    };
    placeUpTo(placeAhead);
    // With the description grouping, names met more than once under one parent get a description row.
    std::unordered_map<const TRowNode*, std::unordered_map<QString, int>> names;
    if (Options.GroupByDescription) {
        for (const TPlaced& p : placed)
            if (!p.row->Description().empty())
                ++names[p.parent][UpperText(lookups_, p.row->Description())];
    }
    // A fill that keeps no row of the last one has its rows' cells written on threads while it
    // goes on making nodes: it touches no row it handed them (a list naming one transaction twice
    // waits until they wrote the first one). Its rows, each at most once, fit in laterRows as
    // reserved, so that what the threads read stays in place.
    // Rows left for later that the query's rows alone describe are written here as their nodes are
    // made (LeaveTransactionRow): no record is read, so threads would gain nothing. Split rows,
    // written whole, still are written on a thread of their own meanwhile.
    const bool fromQueryRows = LeavesFromQueryRows();
    std::optional<TCellWriters> writers;
    if (later && !keep)
        laterRows.reserve(transactions.size());
    if (later && !keep && (!fromQueryRows || !laterSplits_.empty())) {
        const size_t rows = placeAll ? placed.size() : transactions.size();
        writers.emplace(*this, laterRows,
                        fromQueryRows ? 2 : std::clamp<size_t>(rows / std::max<size_t>(CellPartRows, 1), 1, MaxCellParts()));
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        placeUpTo(i + placeAhead);
        // The row's node and cells, in steps (RowTree.h), and its record and texts.
        for (int step = 0; step < 3; ++step) {
            const size_t ahead = i + ((kReadAhead * 2) >> step);
            if (ahead >= placed.size())
                continue;
            if (placed[ahead].kept != nullptr) {
                if (step == 1)
                    __builtin_prefetch(placed[ahead].kept);
            } else if (step < 2 || !(kept(placed[ahead].row) || later)) {
                // (The cells of a row written later are read there.)
                tree_.ReadAheadRow(*placed[ahead].parent, EntryKey(placed[ahead].id), step);
            }
        }
        if (i + kReadAhead < placed.size()) {
            // A row whose cells are written later needs its record here only for a check box or
            // for its description's row.
            const TPlaced& a = placed[i + kReadAhead];
            if (a.kept == nullptr && !kept(a.row) && !(later && !Options.GroupByDescription && !Options.CheckBoxes))
                ReadAhead(*a.row, !later);
            else if (fromQueryRows && a.row->textSize[vemar::TTransactionRow::tDescription] != 0)
                __builtin_prefetch(a.row->textData[vemar::TTransactionRow::tDescription]);
        }
        const TPlaced& p = placed[i];
        const vemar::TTransactionRow* r = p.row;
        const size_t at = static_cast<size_t>(r - transactions.data());
        if (p.kept != nullptr) {
            tree_.KeepRow(*p.kept);
            StillWaiting(*p.kept, *r);
            if (refresh(*p.kept, *r, (*unchanged)[at]) && recordNodes && p.kept->Row.Present)
                nodes[at] = p.kept;
            continue;
        }
        TRowNode* below = p.parent;
        if (Options.GroupByDescription && !r->Description().empty()) {
            const QString& upper = UpperText(lookups_, r->Description());
            if (names[p.parent][upper] > 1) {
                // The key follows the name, so the row is found again by the next fill.
                const uint64_t key = qHash(upper, 0x7a3c9e11u) | 1u;
                TRowNode& group = tree_.FindOrAddRow(*p.parent, {platform::rkDescription, platform::gcCombined, key});
                tree_.SetRowCaption(group.Row, rowIcons_, riDescription, QString());
                tree_.SetCellText(group.Row, tcName, CellText(lookups_, r->Description()));
                group.Row.UpperName = upper;
                below = &group;
            }
        }
        TRowNode* node = nullptr;
        if (kept(r)) {
            node = tree_.KeepRow(*below, EntryKey(p.id));
            if (node != nullptr)
                StillWaiting(*node, *r);
            if (node != nullptr && !refresh(*node, *r, (*unchanged)[at]))
                continue;
        }
        if (node == nullptr && later) {
            // A list naming one transaction twice writes that row twice, the last time winning:
            // the first time is written before the row is reached again, and without threads
            // writing parts at once.
            bool again = false;
            TRowNode* added = &AddTransactionNode(*below, *r, p.id, &again);
            if (again) {
                twice = true;
                if (writers && !fromQueryRows)
                    writers->Drain(laterRows.size());
                added = &AddTransactionNode(*below, *r, p.id, nullptr);
            }
            laterRows.push_back({added, r});
            if (fromQueryRows) {
                LeaveTransactionRow(added->Row, static_cast<uint32_t>(laterRows.size() - 1), *r);
                // Shown whatever its cells hold (nothing is searched): an awaiting row is noted now,
                // not in a walk over every row once all are written.
                if (recordNodes && below == awaitingRow_)
                    nodes[at] = added;
                continue;
            }
            if (writers && laterRows.size() % kHandRows == 0)
                writers->Hand(laterRows.size());
            continue;
        }
        if (node == nullptr)
            node = &AddTransactionRow(*below, *r);
        if (recordNodes && below == awaitingRow_ && node->Row.Present)
            nodes[at] = node;
    }
    WriteDayBalance(); // of the last day placed
    if (writers) {
        rowsHandedEarly_ = writers->Handed();
        // (Rows written from the query's rows were never handed: the threads wrote split rows.)
        writers->Finish(fromQueryRows ? 0 : laterRows.size());
        writers.reset();
        // The other rows of a split, now that its texts are read.
        for (const TLaterSplit& s : laterSplits_) {
            if (!s.readsTexts) {
                tree_.FreshCells(s.node->Row);
                WriteSplitRow(lookups_, s.node->Row, s.known->split, s.balance);
            }
        }
    } else if (!fromQueryRows) {
        FillLaterRows(laterRows, twice);
    }
    RefigureLaterRows(refigureLater);
    rowsWrittenLater_ = laterRows.size() + refigureLater.size();
    splitRowsWrittenLater_ = laterSplits_.size();
    splitCellsLater_ = false;
    laterSplitAt_.clear();
    if (recordNodes) {
        // The awaiting rows written after their nodes were made (a search may have hidden some).
        const auto noteAwaiting = [&](const std::vector<TLaterRow>& written) {
            for (const TLaterRow& l : written)
                if (l.node->Row.Present && l.node->Parent() == awaitingRow_)
                    nodes[static_cast<size_t>(l.row - transactions.data())] = l.node;
        };
        if (!fromQueryRows)
            noteAwaiting(laterRows); // (rows written from the query's rows were noted in the loop)
        noteAwaiting(refigureLater);
    }
    // The rows that wait now: those this fill left for later, or those it kept waiting.
    if (leaving_)
        waiting_.swap(laterRows);
    else
        waiting_.swap(stillWaiting_);
    stillWaiting_.clear();
    leaving_ = false;
    waitingCount_ = waiting_.size();
    if (!waiting_.empty()) {
        waitingCache_ = rows;
        waitingGeneration_ = rows->Generation();
        waitingChanges_ = db_.ChangeCount();
    }
    laterRows.clear();
    refigureLater.clear();

    EndFill();
    // Their keys view the rows' texts, which need not outlive the fill.
    lookups_.ForgetTexts();
    lastSplits_.swap(splits_);
    splits_.clear();
    changesSince_ = nullptr;
    filled_ = {Options, AccountIds, CurrencyId, PeriodStart, PeriodEnd, today};
    filledSearch_ = searched_ = SearchText;
    narrowable_ = true;
    awaitingNodes_.swap(nextAwaitingNodes_);
    awaitingNodesValid_ = recordNodes;
    filledFromCache_ = fromCache;
    filledGeneration_ = fromCache ? rows->Generation() : 0;
}

void TTransactionTreeFill::EndFill()
{
    // (Without a quantity column a row left for later holds no quantity: none is summed.)
    platform::TTransactionSums sums([this](double amount, bool withSymbol) { return FormatAmount(amount, withSymbol); },
                                    tree_.ColumnOfType(tcQuantity) >= 0);
    platform::SumGroupRows(tree_, sums);
    FillTotal();
    FillEmptyDays();
    filledRefill_ = tree_.RefillNumber();
}

void TTransactionTreeFill::MarkSearched(TRowNode& parent)
{
    // Every row the last fill made stays but the transactions whose cells lack the text; the % cell
    // is not searched, as Fill searches a row before the shares are written. The rows lie all over
    // memory: those a few rows ahead are asked for first, then their cells, then the cells' texts.
    const std::vector<TRowNode*>& children = parent.Children();
    const size_t count = children.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 12 < count)
            __builtin_prefetch(&children[i + 12]->Row);
        if (i + 8 < count)
            __builtin_prefetch(children[i + 8]->Row.Cells.data());
        if (i + 4 < count)
            for (const platform::VTColumn& cell : children[i + 4]->Row.Cells)
                __builtin_prefetch(cell.Text.constData());
        TRowNode& node = *children[i];
        VTRow& row = node.Row;
        if (row.RowKind == platform::rkEntry && !SearchText.isEmpty())
            row.Present = tree_.RowContainsText(row, SearchText, tcPercent);
        else
            row.Present = true;
        if (node.HasChildren())
            MarkSearched(node);
    }
}

bool TTransactionTreeFill::Narrow(bool sameRows, ADate today)
{
    const TFillInputs inputs{Options, AccountIds, CurrencyId, PeriodStart, PeriodEnd, today};
    if (!sameRows || !narrowable_ || Options.CheckBoxes || tree_.RefillNumber() != filledRefill_ ||
        !(inputs == filled_) || SearchText == searched_ || !SearchText.contains(filledSearch_))
        return false;
    fillDate_ = today;
    settings_ = &Settings::GetSettings();
    // Rows set aside now are freed by the next fill's BeginRefill: no node of the last fill is
    // held past a narrowing.
    awaitingNodesValid_ = false;
    // The rows the last fill made are all in the tree or set aside. Those set aside lack the last
    // search, so a search that holds it leaves them there; any other searches every row again.
    tree_.BeginRemark(!SearchText.contains(searched_));
    MarkSearched(tree_.Root());
    EndFill();
    searched_ = SearchText;
    return true;
}

} // namespace ui
