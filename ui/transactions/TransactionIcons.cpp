#include "ui/transactions/TransactionIcons.h"

#include <QVector>

#include "ui/common/EntryIcons.h"

namespace ui {

namespace {

// By TRowIcon index; empty: no picture.
const char* const kGlyphs[] = {
    "\U0001F4E4", // 0 expense
    "\U0001F4E5", // 1 income
    "\U0001F501", // 2 transfer
    "\U0001F3E6", // 3 loans
    "\U0001F5C2", // 4 description group
    "\u2702\uFE0F", // 5 split
    "",           // 6
    "\U0001F4CE", // 7 files
    "\U0001F4B0", // 8 income and expenses
    "\u26AA",     // 9 uncleared
    "\u2714\uFE0F", // 10 cleared
    "\u2705",     // 11 reconciled
    "\u2B50",     // 12 custom flag set
    "\u2606",     // 13 custom flag clear
    "\U0001F512", // 14 read only
    "\U0001F648", // 15 hidden
    "\U0001F504", // 16 occurrence
    "\U0001F4C5", // 17 day
    "\u23F3",     // 18 awaiting approval
    "\U0001F4C6", // 19 scheduled, dated
    "\u2754",     // 20 scheduled, no date
};

} // namespace

const TTransactionIcons& TTransactionIcons::Shared()
{
    static const TTransactionIcons icons;
    return icons;
}

QIcon TTransactionIcons::Image(int index) const
{
    static const QVector<QIcon> icons = [] {
        QVector<QIcon> list;
        for (const char* glyph : kGlyphs)
            list.push_back(*glyph ? EmojiIcon(QString::fromUtf8(glyph)) : QIcon());
        return list;
    }();
    return index >= 0 && index < icons.size() ? icons[index] : QIcon();
}

} // namespace ui
