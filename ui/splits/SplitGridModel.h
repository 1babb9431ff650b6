#pragma once
// TSplitGridModel: the split editor's lines as a table for TransactionsGrid. Row i shows line i, the
// last row the totals; column c shows the column type ColumnTypes()[c], columns 0 (the row marker)
// and 1 (the line kind) being fixed. The header gives each column its title; the model draws
// nothing itself (TSplitGridDelegate paints what data() answers and the pictures of Pictures).
// Every change of the document is announced through Refresh (contents) or Reset (rows). User
// interface thread only.
#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <array>
#include <vector>

namespace vemar {
class TDataBase;
class TTransaction;
} // namespace vemar

namespace ui {

class TSplitDocument;

// A picture of a cell, drawn over it by TSplitGridDelegate: x pixels right of the cell's left edge,
// size pixels square, centred in the row's height.
struct TGridPicture {
    QIcon icon;
    int x = 0;
    int size = 0;
};

class TSplitGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TSplitGridModel(TSplitDocument& doc, vemar::TDataBase& db, QObject* parent = nullptr);

    // Column type codes per grid column, the two fixed columns first (their entries are 0).
    void SetColumnTypes(std::vector<int> types);
    const std::vector<int>& ColumnTypes() const { return types_; }
    // The type shown in a grid column, -1 for a fixed column or none.
    int TypeOf(int column) const;
    // The grid column of a type, -1 when it is not shown.
    int ColumnOf(int type) const;
    void SetTitles(const std::array<QString, 14>& titles) { titles_ = titles; }
    QString ColumnTitle(int type) const;
    void SetCurrentLine(int line);

    // The lines changed (values only) / their number changed.
    void Refresh();
    void Reset();

    // Texts the grid and the editors share.
    QString AmountText(double value) const;
    // The colour of an amount: dark green for money coming in, dark red for money going out.
    static QColor AmountColour(bool incoming);
    static QString NumberText(double value);
    QString PriceText(const vemar::TTransaction& t) const;
    // The name and picture index of a category-tree entry; false when the id names none.
    bool EntryCaption(uint64_t id, QString& name, uint32_t& image) const;
    // The pictures a cell shows beside its text: on a transfer line the Amount cell's from-account,
    // arrow and to-account (an account hidden from the user without its picture); the Tag cell of a line with two or more tags, each tag's picture, 30
    // pixels apart (a tag that names no entry leaves its place empty). None for other cells.
    std::vector<TGridPicture> Pictures(const QModelIndex& index) const;
    // The transfer button's picture of a line (60 x 24): from-account, arrow, to-account (an account
    // hidden from the user left blank).
    QPixmap TransferGlyph(const vemar::TTransaction& t, qreal devicePixelRatio) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant LineData(const vemar::TTransaction& t, int type, int role) const;
    QVariant TotalsData(int type, int role) const;

    TSplitDocument& doc_;
    vemar::TDataBase& db_;
    std::vector<int> types_{0, 0, 0};
    std::array<QString, 14> titles_;
    int current_ = -1;
};

} // namespace ui
