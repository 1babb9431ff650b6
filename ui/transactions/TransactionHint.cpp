/*
 * Turns one row into the list of captioned lines that its hint card shows. BuildHintLines first
 * obtains a working transaction, from the row's key or, for an occurrence, from its schedule, and
 * then appends groups of lines in a fixed order, leaving the accounts and amounts to AccountBlock.
 * Nothing is kept between calls: the result depends on the row, the store, the custom names and
 * the settings. A line with no items means a gap, so code that appends a line must give it an item
 * unless a gap is wanted. HintHeight relies on the same rule when it measures the finished list.
 */
#include "ui/transactions/TransactionHint.h"

#include <cmath>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "foundation/core/NumberText.h"
#include "model/ScheduledTransaction.h"
#include "model/Transaction.h"
#include "model/User.h"
#include "platform/rowtree/RowTree.h"
#include "store/DataBase.h"
#include "ui/transactions/TransactionChanges.h"
#include "ui/transactions/TransactionTreeFill.h"

namespace ui {

using vemar::TTransaction;

namespace {

// Amounts are floating point: a tax within this distance of zero counts as none, and a quantity
// this close to 1 counts as 1.
constexpr double kThreshold = 0.00001;

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Puts in exactly one item even when text is empty, so the result is never taken for a separator.
THintLine Line(const QString& caption, const QString& text, THintImages images = THintImages::None, int32_t image = 0)
{
    THintLine line;
    line.Caption = caption;
    line.Images = images;
    line.Items.push_back({image, text});
    return line;
}

QString Caption(int32_t type, const TCustomFieldNames& names)
{
    return TransactionColumnCaption(type, names);
}

QString Number(double value)
{
    return Settings::GetSettings().FormatNumber(value, FloatFormat::General, 10, 10);
}

// The transaction the row shows, as stored: for an occurrence its scheduled transaction on the
// occurrence's day; the defaults when it is gone.
TTransaction WorkingTransaction(vemar::TDataBase& db, const platform::VTRow& row)
{
    TTransaction t;
    if (row.IsOccurrence) {
        vemar::TScheduledTransaction schedule;
        const vemar::TBaseEntry* stored = db.FindEntry(row.ScheduleId, vemar::tblObjects);
        // The type is checked before the cast, because the id is looked up among all kinds of
        // objects in that table.
        if (stored != nullptr && stored->GetType() == vemar::etScheduledTransaction) {
            schedule = static_cast<const vemar::TScheduledTransaction&>(*stored);
            // Works on the copy, as the stored entry is const.
            schedule.LoadStrings(db);
        }
        schedule.CopyToTransaction(t, false);
        return t;
    }
    if (auto stored = ReadTransaction(db, row.Key))
        t = std::move(*stored);
    return t;
}

void AccountLine(vemar::TDataBase& db, std::vector<THintLine>& lines, int32_t type, uint64_t account,
                 const TCustomFieldNames& names)
{
    // A hidden account gets image 0 instead of its own icon index.
    const bool hidden = db.IsAccountHiddenById(account);
    lines.push_back(Line(Caption(type, names), Q(db.SeenAccountName(account)), THintImages::Entries,
                         hidden ? 0 : static_cast<int32_t>(db.GetAccountImageIndex(account))));
}

QString Amount(vemar::TDataBase& db, double amount, uint64_t account, bool withSymbol)
{
    return Q(db.FormatAccountAmount(amount, account, withSymbol));
}

void AccountBlock(vemar::TDataBase& db, const TTransaction& t, std::vector<THintLine>& lines,
                  const TCustomFieldNames& names)
{
    // Also keeps the price division below away from a zero quantity.
    const bool quantityShown = std::fabs(t.quantity - 1.0) > kThreshold && t.quantity > kThreshold;
    if (t.IsTransfer()) {
        AccountLine(db, lines, tcWithdrawAccount, t.fromAccountId, names);
        lines.push_back(Line(Caption(tcDebit, names), Amount(db, t.amountOut, t.fromAccountId, true)));
        // Shown only between accounts of different currencies, and only when there is an outgoing
        // amount to divide by. With 100 out, 95 in and a tax of 5, the rate is (95 - 5) / 100 =
        // 0.9, and the credit line below shows 90.
        if (t.amountOut > kThreshold &&
            db.GetAccountCurrency(t.fromAccountId) != db.GetAccountCurrency(t.toAccountId))
            lines.push_back(Line(Translate(2033, QStringLiteral("Exchange rate")),
                                 Number((t.amountIn - t.tax) / t.amountOut)));
        AccountLine(db, lines, tcTargetAccount, t.toAccountId, names);
        lines.push_back(Line(Caption(tcCredit, names), Amount(db, t.amountIn - t.tax, t.toAccountId, true)));
        if (std::fabs(t.tax) > kThreshold)
            lines.push_back(Line(Caption(tcTax, names), Amount(db, t.tax, t.toAccountId, true)));
        // A transfer ends here, so it never shows quantity or price.
        return;
    }
    // The side that has an account decides: a withdrawal account makes it an expense, read from
    // amountOut; otherwise the target account and amountIn are used.
    const bool expense = t.fromAccountId != 0;
    const uint64_t account = expense ? t.fromAccountId : t.toAccountId;
    const double whole = expense ? t.amountOut : t.amountIn;
    AccountLine(db, lines, expense ? tcWithdrawAccount : tcTargetAccount, account, names);
    lines.push_back(Line(Translate(403, QStringLiteral("Amount")), Amount(db, whole - t.tax, account, true)));
    if (std::fabs(t.tax) > kThreshold)
        lines.push_back(Line(Caption(tcTax, names), Amount(db, t.tax, account, true)));
    if (quantityShown) {
        lines.push_back(Line(Caption(tcQuantity, names), Number(t.quantity)));
        // The price comes from the whole amount, tax included: for a whole of 120, a tax of 20 and
        // a quantity of 4, the lines read amount 100, tax 20, price 30.
        lines.push_back(Line(Caption(tcPrice, names), Amount(db, whole / t.quantity, account, false)));
    }
}

} // namespace

bool HasHint(const platform::VTRow& row, bool selected)
{
    return selected && row.RowKind == platform::rkEntry;
}

std::vector<QString> AttachedFileNames(const QString& files)
{
    std::vector<QString> names;
    for (const QString& path : files.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString name = path;
        // Both kinds of slash are tried whatever the platform, and -1 from both means a bare name.
        // "docs/a.pdf;b.txt;" gives "a.pdf" and "b.txt".
        const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
        if (cut >= 0)
            name = name.mid(cut + 1);
        // A path that ends in a slash leaves no name and is dropped.
        if (!name.isEmpty())
            names.push_back(name);
    }
    return names;
}

std::vector<THintLine> BuildHintLines(vemar::TDataBase& db, const platform::VTRow& row,
                                      const TCustomFieldNames& names)
{
    const TTransaction t = WorkingTransaction(db, row);
    std::vector<THintLine> lines;
    if (!t.description.empty())
        lines.push_back(Line(Caption(tcName, names), Q(t.description)));
    if (!t.comment.empty())
        lines.push_back(Line(Caption(tcComment, names), Q(t.comment)));
    // The date is the row's, not the working transaction's; without one the line stays, with empty
    // text.
    lines.push_back(Line(Caption(tcDate, names),
                         row.Date > 0 ? Settings::GetSettings().FormatDateValue(vemar::ADate::ToDateTime(row.Date))
                                      : QString()));
    static const char* const kStatus[] = {"Uncleared", "Cleared", "Reconciled"};
    static const uint32_t kStatusIds[] = {2066, 2050, 2067};
    // The check keeps the index inside both arrays of three. The icon is found by adding the
    // status, so the three status icons must stay consecutive and in this order.
    if (t.status <= 2)
        lines.push_back(Line(Caption(tcStatus, names), Translate(kStatusIds[t.status], QString::fromUtf8(kStatus[t.status])),
                             THintImages::Rows, riUncleared + t.status));
    lines.emplace_back();
    AccountBlock(db, t, lines, names);
    lines.emplace_back();

    // The order here is the order on the card; an id of 0 means not set and gives no line.
    const struct {
        int32_t type;
        uint64_t id;
    } classes[] = {{tcCategory, t.tagged.categoryId},
                   {tcFamily, t.tagged.familyMemberId},
                   {tcPayee, t.tagged.payeeId},
                   {tcProject, t.tagged.projectId}};
    bool anyClass = false;
    for (const auto& c : classes) {
        if (c.id == 0)
            continue;
        anyClass = true;
        lines.push_back(Line(Caption(c.type, names), Q(db.GetCategoryName(c.id)), THintImages::Entries,
                             static_cast<int32_t>(db.GetCategoryImageIndex(c.id))));
    }
    // Each optional group adds its gap only when it added lines, so an empty group leaves no
    // double gap.
    if (anyClass)
        lines.emplace_back();
    // Only the first tag carries the caption; the rest line up under it.
    for (size_t i = 0; i < t.tags.size(); ++i)
        lines.push_back(Line(i == 0 ? Caption(tcTags, names) : QString(), Q(db.GetCategoryName(t.tags[i])),
                             THintImages::Entries, static_cast<int32_t>(db.GetCategoryImageIndex(t.tags[i]))));
    if (!t.tags.empty())
        lines.emplace_back();

    bool anyCustom = false;
    // A set flag is told by its picture alone, with no text.
    if (t.custom2 != 0) {
        lines.push_back(Line(Caption(tcCustom2, names), QString(), THintImages::Rows, riFlagSet));
        anyCustom = true;
    }
    if (!t.custom1.empty()) {
        lines.push_back(Line(Caption(tcCustom1, names), Q(t.custom1)));
        anyCustom = true;
    }
    if (!t.custom3.empty()) {
        lines.push_back(Line(Caption(tcCustom3, names), Q(t.custom3)));
        anyCustom = true;
    }
    if (anyCustom)
        lines.emplace_back();

    if (!t.files.empty()) {
        THintLine files;
        files.Caption = Caption(tcFiles, names);
        files.Images = THintImages::Files;
        for (const QString& name : AttachedFileNames(Q(t.files)))
            files.Items.push_back({0, name});
        // Text such as ";" is not empty yet yields no names; pushing the line then would show as a
        // stray gap.
        if (!files.Items.empty()) {
            lines.push_back(std::move(files));
            lines.emplace_back();
        }
    }
    // Both rights share one captioned line of up to two items; this condition ensures it has at
    // least one.
    if (t.IsReadOnly() || t.IsHidden()) {
        THintLine access;
        access.Caption = Caption(tcAccess, names);
        access.Images = THintImages::Rows;
        if (t.IsReadOnly())
            access.Items.push_back({riReadOnly, Translate(28, QStringLiteral("Read only"))});
        if (t.IsHidden())
            access.Items.push_back({riHidden, Translate(31, QStringLiteral("Hidden"))});
        lines.push_back(std::move(access));
    }
    vemar::TUser user;
    // With no owner, or one that cannot be loaded, the administrator is named, without a picture.
    if (t.GetOwner() != 0 && db.LoadUser(t.GetOwner(), user))
        lines.push_back(Line(Caption(tcOwner, names), Q(user.name), THintImages::Entries,
                             static_cast<int32_t>(user.icon)));
    else
        lines.push_back(Line(Caption(tcOwner, names), Translate(26, QStringLiteral("Administrator"))));
    return lines;
}

int HintHeight(const std::vector<THintLine>& lines)
{
    int height = 2 * kHintMargin;
    // A line takes one row per item: two single lines, one gap and a line of three files make 6 +
    // 2 * 26 + 13 + 3 * 26 = 149.
    for (const THintLine& line : lines)
        height += line.IsSeparator() ? kHintSeparatorHeight : kHintRowHeight * static_cast<int>(line.Items.size());
    return height;
}

} // namespace ui
