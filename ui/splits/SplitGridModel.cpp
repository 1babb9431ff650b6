/*
 * Answers a table view's questions about the split document without keeping a copy of its lines:
 * every row, total and picture is read from the document and the database when the view asks.
 * data() settles the properties shared by all rows first, then passes the last row to TotalsData,
 * answers the two fixed columns itself and leaves the rest to LineData, which chooses by column
 * type. Column types come from SetColumnTypes and titles from SetTitles, so both belong before the
 * grid is shown. Since the document is read live, a change to it reaches the view only once
 * Refresh or Reset is called.
 */
#include "ui/splits/SplitGridModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <cmath>

#include "foundation/core/NumberText.h"
#include "model/Category.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/splits/SplitDocument.h"
#include "ui/splits/SplitTexts.h"

namespace ui {

namespace {

const QColor kIncomeColour(0, 96, 0);
const QColor kExpenseColour(153, 0, 0);
const QColor kEvenRow(240, 240, 240);

// Pictures in the grid: entries at the grid's icon size, the arrow between two accounts smaller.
constexpr int kEntryPicture = 20;
constexpr int kArrowPicture = 16;
constexpr int kTagSpacing = 30;

bool RightAligned(int type) { return type == scPrice || type == scQuantity || type == scAmount || type == scTax; }

QIcon KindIcon(int kind)
{
    static const char* const names[] = {"go-previous", "go-next", "exchange-positions"};
    // A kind outside 0 to 2 takes the first name, so the array is never read out of bounds.
    return QIcon::fromTheme(QString::fromLatin1(names[kind < 0 || kind > 2 ? 0 : kind]));
}

} // namespace

TSplitGridModel::TSplitGridModel(TSplitDocument& doc, vemar::TDataBase& db, QObject* parent)
    : QAbstractTableModel(parent), doc_(doc), db_(db)
{
}

void TSplitGridModel::SetColumnTypes(std::vector<int> types)
{
    // The number of columns may change with the types, so the swap has to happen inside a model
    // reset; attached views would otherwise keep indexes into columns that no longer exist.
    beginResetModel();
    types_ = std::move(types);
    endResetModel();
}

int TSplitGridModel::TypeOf(int column) const
{
    // The size check also covers a type list shorter than the two fixed columns, and an invalid
    // index, whose column is -1, ends here too.
    if (column < 2 || column >= static_cast<int>(types_.size())) return -1;
    return types_[static_cast<size_t>(column)];
}

int TSplitGridModel::ColumnOf(int type) const
{
    // The search starts after the fixed columns because their entries are 0 and would otherwise be
    // taken for a column of type 0.
    for (size_t c = 2; c < types_.size(); ++c)
        if (types_[c] == type) return static_cast<int>(c);
    return -1;
}

QString TSplitGridModel::ColumnTitle(int type) const
{
    // titles_ has 14 places, so this test protects the lookup only while scColumnCount is at most
    // 14; enlarge the array together with the column types.
    if (type < 0 || type >= scColumnCount) return QStringLiteral("Column #%1").arg(type);
    return titles_[static_cast<size_t>(type)];
}

void TSplitGridModel::SetCurrentLine(int line)
{
    if (line == current_) return;
    const int old = current_;
    current_ = line;
    // Both the row losing the marker and the row gaining it must be redrawn. The range test drops
    // -1 and rows that have gone: moving from -1 to 2 announces row 2 alone. current_ is already
    // updated here because views call data() in response.
    for (int row : {old, line})
        if (row >= 0 && row < rowCount()) Q_EMIT dataChanged(index(row, 0), index(row, 0));
}

void TSplitGridModel::Refresh()
{
    // The range runs through the totals row as well, since its sums change with the values of the
    // lines.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TSplitGridModel::Reset()
{
    beginResetModel();
    endResetModel();
}

QString TSplitGridModel::AmountText(double value) const
{
    return QString::fromStdU16String(db_.FormatAccountAmount(value, doc_.AccountId(), false));
}

QString TSplitGridModel::NumberText(double value)
{
    return QString::fromStdU16String(FormatNumber(value, FloatFormat::General, 10, 10));
}

QString TSplitGridModel::PriceText(const vemar::TTransaction& t) const
{
    // The unit price is derived, not read from the line: an amount of 30 with quantity 4 shows 7.5
    // in the account's format. A quantity of zero or less shows 1 and so never reaches the
    // division.
    return t.quantity > 0 ? AmountText(LineAmount(t) / t.quantity) : QStringLiteral("1");
}

bool TSplitGridModel::EntryCaption(uint64_t id, QString& name, uint32_t& image) const
{
    const vemar::TBaseEntry* e = id == 0 ? nullptr : db_.FindEntry(id, vemar::tblObjects);
    // The type test must stay ahead of the cast below, which is unchecked. On false, name and
    // image keep what the caller put in them.
    if (e == nullptr || e->GetType() != vemar::etCategory) return false;
    const auto& c = static_cast<const vemar::TCategory&>(*e);
    std::u16string text;
    db_.GetString(c.nameId, text);
    name = QString::fromStdU16String(text);
    // A negative icon number would turn into a huge index when made unsigned, so it becomes
    // picture 0.
    image = static_cast<uint32_t>(std::max(0, c.icon));
    return true;
}

int TSplitGridModel::rowCount(const QModelIndex& parent) const
{
    // The extra row is the totals row, present even when the split has no lines. A valid parent
    // has no rows because the table is flat.
    return parent.isValid() ? 0 : doc_.LineCount() + 1;
}

int TSplitGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(types_.size());
}

QVariant TSplitGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int row = index.row();
    const int column = index.column();
    const int type = TypeOf(column);
    // Answered before the row is looked up so that the totals row joins the striping: row 0 is
    // white, row 1 grey. The fixed columns keep the view's own background.
    if (role == Qt::BackgroundRole && column >= 2) return QBrush(row % 2 == 0 ? QColor(Qt::white) : kEvenRow);
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>((RightAligned(type) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // This row number is one past the last line, so it has to be handled before Lines() is
    // indexed.
    if (row == doc_.LineCount()) return column >= 2 ? TotalsData(type, role) : QVariant();
    if (!doc_.IsLine(row)) return {};
    const vemar::TTransaction& t = doc_.Lines()[static_cast<size_t>(row)];
    if (column == 0)
        return role == Qt::DecorationRole && row == current_ ? QVariant(QIcon::fromTheme(QStringLiteral("go-next-symbolic")))
                                                             : QVariant();
    if (column == 1) {
        if (role == Qt::DecorationRole) return KindIcon(LineKind(t));
        return {};
    }
    return LineData(t, type, role);
}

QVariant TSplitGridModel::LineData(const vemar::TTransaction& t, int type, int role) const
{
    const bool transfer = LineKind(t) == 2;
    auto text = [](const std::u16string& s) { return QString::fromStdU16String(s); };
    // Shared by all columns that show a category-tree entry: the name as text, the picture as
    // decoration. An id that names no entry gives an empty cell.
    auto entry = [&](uint64_t id) -> QVariant {
        QString name;
        uint32_t image = 0;
        if (!EntryCaption(id, name, image)) return {};
        if (role == Qt::DisplayRole) return name;
        if (role == Qt::DecorationRole) return TIconList::Shared().Icon(image);
        return {};
    };
    switch (type) {
    case scDescription: return role == Qt::DisplayRole ? text(t.description) : QVariant();
    case scComment: return role == Qt::DisplayRole ? text(t.comment) : QVariant();
    case scCustom1: return role == Qt::DisplayRole ? text(t.custom1) : QVariant();
    case scCustom3: return role == Qt::DisplayRole ? text(t.custom3) : QVariant();
    case scCategory: return entry(t.tagged.categoryId);
    case scFamily: return entry(t.tagged.familyMemberId);
    case scPayee: return entry(t.tagged.payeeId);
    case scProject: return entry(t.tagged.projectId);
    // Price and quantity stay blank on a transfer line, which has no meaningful unit price.
    case scPrice: return role == Qt::DisplayRole && !transfer ? PriceText(t) : QVariant();
    case scQuantity: return role == Qt::DisplayRole && !transfer ? NumberText(t.quantity) : QVariant();
    case scTax: return role == Qt::DisplayRole ? AmountText(t.tax) : QVariant();
    case scAmount:
        // The missing source account, not the sign of a stored number, marks money coming in. With
        // no source an amountIn of 25 shows as + and the formatted 25; otherwise an amountOut of
        // 25 is negated. The colour below uses the same test, so keep the two alike.
        if (role == Qt::DisplayRole)
            return t.fromAccountId == 0 ? QStringLiteral("+") + AmountText(t.amountIn) : AmountText(-t.amountOut);
        if (role == Qt::ForegroundRole) return QBrush(AmountColour(t.fromAccountId == 0));
        return {};
    case scTag:
        // Two or more tags show only their pictures (Pictures).
        return t.tags.size() == 1 ? entry(t.tags.front()) : QVariant();
    case scCustom2:
        return role == Qt::DecorationRole && t.custom2 != 0 ? QVariant(QIcon::fromTheme(QStringLiteral("checkmark")))
                                                             : QVariant();
    default: return {};
    }
}

std::vector<TGridPicture> TSplitGridModel::Pictures(const QModelIndex& index) const
{
    std::vector<TGridPicture> pictures;
    if (!index.isValid() || !doc_.IsLine(index.row())) return pictures;
    const vemar::TTransaction& t = doc_.Lines()[static_cast<size_t>(index.row())];
    const TIconList& images = TIconList::Shared();
    switch (TypeOf(index.column())) {
    case scAmount:
        if (LineKind(t) == 2) {
            // An account hidden from the user shows no picture: its place stays empty.
            if (!db_.IsAccountHiddenById(t.fromAccountId))
                pictures.push_back({images.Icon(db_.GetAccountImageIndex(t.fromAccountId)), 5, kEntryPicture});
            // Positions are fixed, so a hidden account leaves a gap instead of shifting the rest.
            // The first picture covers 5 to 25, the arrow 30 to 46, and the second account starts
            // right at 46.
            pictures.push_back({FrameIcon(TFrameIcon::Next), 30, kArrowPicture});
            if (!db_.IsAccountHiddenById(t.toAccountId))
                pictures.push_back({images.Icon(db_.GetAccountImageIndex(t.toAccountId)), 46, kEntryPicture});
        }
        break;
    case scTag:
        if (t.tags.size() < 2) break;
        for (size_t i = 0; i < t.tags.size(); ++i) {
            QString name;
            uint32_t image = 0;
            // The offset follows the tag's place in the list, not the number of pictures added:
            // tags 0, 1 and 2 sit at 5, 35 and 65, and if tag 1 has no entry, tag 2 still stands
            // at 65.
            if (EntryCaption(t.tags[i], name, image))
                pictures.push_back({images.Icon(image), 5 + kTagSpacing * static_cast<int>(i), kEntryPicture});
        }
        break;
    default: break;
    }
    return pictures;
}

QColor TSplitGridModel::AmountColour(bool incoming) { return incoming ? kIncomeColour : kExpenseColour; }

QPixmap TSplitGridModel::TransferGlyph(const vemar::TTransaction& t, qreal devicePixelRatio) const
{
    // The pixmap is allocated in device pixels but painted in 60 x 24 logical units: a ratio of 2
    // gives 120 x 48 pixels. The ratio must be set before the painter is opened for the
    // coordinates below to hold.
    QPixmap glyph(QSize(60, 24) * devicePixelRatio);
    glyph.setDevicePixelRatio(devicePixelRatio);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    const TIconList& images = TIconList::Shared();
    const int top = (24 - kEntryPicture) / 2;
    if (!db_.IsAccountHiddenById(t.fromAccountId))
        images.Icon(db_.GetAccountImageIndex(t.fromAccountId)).paint(&painter, QRect(0, top, kEntryPicture, kEntryPicture));
    // The arrow spans 22 to 38 and the second account starts at 36, so their squares overlap by
    // two pixels and the account, painted later, lies on top.
    FrameIcon(TFrameIcon::Next).paint(&painter, QRect(22, 4, kArrowPicture, kArrowPicture));
    if (!db_.IsAccountHiddenById(t.toAccountId))
        images.Icon(db_.GetAccountImageIndex(t.toAccountId)).paint(&painter, QRect(36, top, kEntryPicture, kEntryPicture));
    return glyph;
}

QVariant TSplitGridModel::TotalsData(int type, int role) const
{
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role != Qt::DisplayRole) return {};
    switch (type) {
    // The quantity column counts the lines, for example #3; it does not add up their quantities.
    case scQuantity: return QStringLiteral("#%1").arg(doc_.LineCount());
    case scAmount: {
        const double total = doc_.AccountTotal();
        const double tax = doc_.TaxTotal();
        QString shown = AmountText(total);
        // When there is tax, the total without it follows in brackets: a total of 120 with tax 20
        // shows 120 and then (100), both in the account's format.
        if (std::fabs(tax) > 0) shown += QStringLiteral(" (") + AmountText(total - tax) + QStringLiteral(")");
        return shown;
    }
    case scTax: return AmountText(doc_.TaxTotal());
    default: return {};
    }
}

QVariant TSplitGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) return {};
    if (section == 0 && role == Qt::DecorationRole) return QIcon::fromTheme(QStringLiteral("list-add"));
    if (section == 1 && role == Qt::DecorationRole) return QIcon::fromTheme(QStringLiteral("document-open-recent"));
    if (section == 0 && role == Qt::ToolTipRole) return Tr(kTextNewLine, kEnglishNewLine);
    if (section == 1 && role == Qt::ToolTipRole) return Tr(47, "History");
    const int type = TypeOf(section);
    // The fixed columns have no type and leave here, so their icons and tips must be answered
    // above.
    if (type < 0) return {};
    if (role == Qt::DisplayRole) return ColumnTitle(type);
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>((RightAligned(type) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

} // namespace ui
