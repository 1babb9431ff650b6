// The split editor through its real controls: lines added by typing, Up and Down between lines, a
// category for every line from the header menu, a refused line reported and nothing stored, and the
// editor over the demo database.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "../editor/EditorFixture.h"
#include "app/demo/DemoDatabase.h"
#include "foundation/SettingsStorage.h"
#include "platform/SuggestionMenu.h"
#include "store/entries/Ids.h"
#include "store/history/HistorySnapshot.h"
#include "store/history/HistoryThread.h"
#include "support/ui/CalendarKeys.h"
#include "support/ui/ScreenSize.h"
#include "support/ui/ShownWhole.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/Calculator.h"
#include "ui/common/DatePopup.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/editor/CustomFieldsForm.h"
#include "ui/editor/FileSelectorFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/splits/BatchTransactionsForm.h"
#include "ui/splits/GridEditors.h"
#include "ui/splits/SplitGridModel.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace {

using ui::TFormBatchTransactions;
using vemar::ADate;
using vemar::TTransaction;

class BatchTransactionsFormTest : public editortest::EditorFixture {
protected:
    void TearDown() override
    {
        ui::SetCalculatorRunner(nullptr);
        vemar::StopHistoryWork();
        EditorFixture::TearDown();
    }
    // A USD account with its picture; with hidden given, it belongs to user 77 and is hidden from
    // the others or not as hidden says.
    uint64_t PicturedAccount(const char16_t* name, int32_t icon, std::optional<uint8_t> hidden = std::nullopt)
    {
        auto a = std::make_unique<vemar::TAccount>();
        a->name = name;
        a->icon = icon;
        a->currencyId = CurrencyOf(u"USD");
        if (hidden)
            a->SetOwner(0, *hidden, 77);
        return db->AddEntry(std::move(a), 0, vemar::CurrentTimestamp());
    }
    // The pixels drawn in the square of the given size at x, halfway down a transfer glyph 24 high.
    static int DrawnPixels(const QImage& glyph, int x, int size)
    {
        int count = 0;
        for (int dx = 0; dx < size; ++dx)
            for (int dy = 0; dy < size; ++dy)
                if (qAlpha(glyph.pixel(x + dx, (24 - size) / 2 + dy)) > 0) ++count;
        return count;
    }
    // A split of wallet whose first line moves 40 to savings.
    static vemar::TSplit TripWithTransfer(uint64_t wallet, uint64_t savings)
    {
        vemar::TSplit split;
        split.accountId = wallet;
        split.description = u"Trip";
        TTransaction transfer;
        transfer.description = u"To savings";
        transfer.fromAccountId = wallet;
        transfer.toAccountId = savings;
        transfer.amountOut = transfer.amountIn = 40;
        split.lines = {transfer};
        return split;
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Expenses of 3.00 from cash with these descriptions, in the history the suggestions come from.
    void AddPastExpenses(std::initializer_list<const char16_t*> descriptions, uint64_t category = 0)
    {
        for (const char16_t* text : descriptions) {
            TTransaction t;
            t.fromAccountId = cash;
            t.amountOut = 3;
            t.tagged.categoryId = category;
            t.description = text;
            t.date = kDay;
            AddTransaction(t);
        }
        vemar::StartHistoryLoad(*db)->Join();
    }
    static void ClickOk(TFormBatchTransactions* f)
    {
        QCoreApplication::sendPostedEvents();
        QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    }
    // Posted messages (1042, then 1025) run before the next check.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
    }
    // Drives the open editor: the window takes the keyboard, body runs, and an editor that a failed
    // check left open is cancelled.
    static void Drive(TFormBatchTransactions* f, const std::function<void()>& body)
    {
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        Settle();
        body();
        if (f->isVisible()) f->reject();
    }
    static void ClickHeader(TFormBatchTransactions* f, int column)
    {
        QHeaderView* header = f->TransactionsGrid->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    std::vector<TTransaction> Parts(uint64_t splitId)
    {
        std::vector<TTransaction> parts;
        db->GetSplitParts(splitId, parts, true);
        std::sort(parts.begin(), parts.end(),
                  [](const TTransaction& a, const TTransaction& b) { return a.GetId() < b.GetId(); });
        return parts;
    }
    static std::string Rect(const QRect& r)
    {
        return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
    }
    uint64_t StoredSplitId()
    {
        for (const auto& [id, e] : db->GetTable(vemar::tblObjects))
            if (e->GetType() == vemar::etSplit) return id;
        return 0;
    }
};

TEST_F(BatchTransactionsFormTest, LinesAreAddedByTyping)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            ASSERT_EQ(f->CurrentLine(), 0);
            ASSERT_TRUE(f->EdTransactionName->isVisible());
            Type(f->EdTransactionName, QStringLiteral("Bread"));
            Type(f->EdValueEdit, QStringLiteral("2.50"));
            QTest::keyClick(f->EdValueEdit, Qt::Key_Insert); // New
            Settle();
            ASSERT_EQ(f->CurrentLine(), 1);
            Type(f->EdTransactionName, QStringLiteral("Milk"));
            Type(f->EdPriceEdit, QStringLiteral("1.20"));
            Type(f->EdQuantityEdit, QStringLiteral("3")); // the amount follows the price and quantity
            EXPECT_EQ(f->EdValueEdit->text(), QStringLiteral("3.60"));
            ClickOk(f);
        });
    });
    ASSERT_TRUE(form.Execute(false, kDay, 0, 0, cash));
    const uint64_t split = StoredSplitId();
    ASSERT_NE(split, 0u);
    const std::vector<TTransaction> parts = Parts(split);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].description, u"Bread");
    EXPECT_DOUBLE_EQ(parts[0].amountOut, 2.5);
    EXPECT_EQ(parts[1].description, u"Milk");
    EXPECT_DOUBLE_EQ(parts[1].amountOut, 3.6);
    EXPECT_DOUBLE_EQ(parts[1].quantity, 3);
    EXPECT_EQ(parts[1].date, kDay);
    EXPECT_EQ(parts[1].fromAccountId, cash);
}

// The keyboard alone: Tab and Shift+Tab move the typing from cell to cell, Enter ends a cell and
// moves on without storing, and only Ctrl+Enter (or OK) stores.
// A line's description shows whole when the split opens again, in the grid's font: its column takes
// the width of the longest description beside the button of the suggestions.
TEST_F(BatchTransactionsFormTest, ALinesDescriptionShowsWhole)
{
    const QString text = QStringLiteral("Bread and milk from the corner shop");
    {
        TFormBatchTransactions form(nullptr, db.get());
        uitest::WhenModalOf<TFormBatchTransactions>([&text](TFormBatchTransactions* f) {
            Drive(f, [&] {
                Type(f->EdTransactionName, text);
                Type(f->EdValueEdit, QStringLiteral("2.50"));
                ClickOk(f);
            });
        });
        ASSERT_TRUE(form.Execute(false, kDay, 0, 0, cash));
    }
    const uint64_t split = StoredSplitId();
    ASSERT_NE(split, 0u);
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([&text](TFormBatchTransactions* f) {
        Drive(f, [&] {
            ASSERT_EQ(f->EdTransactionName->text(), text);
            const QFontMetrics metrics(f->EdTransactionName->font());
            // The editor's text area: its width less the square button of the suggestions and margins.
            const int room = f->EdTransactionName->width() - f->EdTransactionName->height() - 8;
            EXPECT_GE(room, metrics.horizontalAdvance(text));
            f->reject();
        });
    });
    form.Execute(false, kDay, 0, split, cash);
}

// At its first size (nothing stored) the editor shows a long category and a four-digit amount whole,
// in the grid and in the current line's controls over it, and every column of the grid: at once
// where the screen has room for them, else by the grid's scroll bar, the window within the screen.
TEST_F(BatchTransactionsFormTest, ALongCategoryAndAFourDigitAmountShowWholeAtTheFirstSize)
{
    ui::FillEntryIcons();
    const uint64_t household = AddCategory(u"Household goods", 3);
    vemar::TSplit split;
    split.accountId = cash;
    split.description = u"Hypermarket";
    TTransaction goods;
    goods.fromAccountId = cash;
    goods.amountOut = 1500;
    goods.tagged.categoryId = household;
    TTransaction bread = goods;
    bread.amountOut = 2.5;
    bread.tagged.categoryId = food;
    split.lines = {bread, goods};
    db->BeginUndoStep(vemar::ukAdd);
    ASSERT_TRUE(db->vemar::TDataBase::StoreSplit(split));
    const uint64_t part = split.lines[1].GetId();

    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([&](TFormBatchTransactions* f) {
        Drive(f, [&] {
            ASSERT_EQ(f->CurrentLine(), 1);
            QTableView* grid = f->TransactionsGrid;
            const auto* model = static_cast<const ui::TSplitGridModel*>(grid->model());
            const QFontMetrics metrics(grid->font());
            // The category: its picture and name in the cell; the button over it as wide as it asks.
            const int category = model->ColumnOf(ui::scCategory);
            ASSERT_GE(category, 0);
            EXPECT_GE(grid->columnWidth(category),
                      ui::TIconList::kIconSize + metrics.horizontalAdvance(QStringLiteral("Household goods")) + 8);
            EXPECT_EQ(f->BtCategoryButton->text(), QStringLiteral("Household goods"));
            EXPECT_GE(f->BtCategoryButton->width(), f->BtCategoryButton->sizeHint().width());
            // The amount: its text in the edit over the cell beside the calculator button.
            const int amount = model->ColumnOf(ui::scAmount);
            ASSERT_GE(amount, 0);
            const QString text = model->index(1, amount).data().toString();
            EXPECT_EQ(text, QStringLiteral("-1,500.00"));
            EXPECT_GE(grid->columnWidth(amount), metrics.horizontalAdvance(text) + ui::TIconList::kIconSize + 12);
            // Every column shows: within the grid's view at once where the window had room to widen,
            // else the window spans the screen's free area and the columns scroll.
            const QRect area = f->screen()->availableGeometry();
            EXPECT_TRUE(area.contains(f->frameGeometry())) << Rect(f->frameGeometry()) << " on " << Rect(area);
            const int last = model->columnCount() - 1;
            if (f->frameGeometry().width() < area.width()) {
                EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
            } else {
                EXPECT_EQ(f->frameGeometry().width(), area.width());
                grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
                EXPECT_GE(grid->columnViewportPosition(last), 0);
                EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
            }
            f->reject();
        });
    });
    form.Execute(false, kDay, part, StoredSplitId(), cash);
}

// The split settings keep every control whole beside the longest account name, a name of thousands
// of letters too (it shows cut, ending in "..."): the panel takes their width and the grid gives up
// its own, within the screen.
struct AccountName {
    const char* label;
    QString name;
    bool cut; // longer than the box shows
};
void PrintTo(const AccountName& name, std::ostream* out) { *out << name.label; }

class SplitSettingsBesideALongAccountName : public BatchTransactionsFormTest,
                                            public ::testing::WithParamInterface<AccountName> {};

TEST_P(SplitSettingsBesideALongAccountName, ShowEveryControlWhole)
{
    const QString name = GetParam().name;
    const uint64_t account = AddAccount(name.toStdU16String());
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([&](TFormBatchTransactions* f) {
        Drive(f, [&] {
            ASSERT_EQ(f->CBAccount->currentText(), name);
            const QRect area = f->screen()->availableGeometry();
            EXPECT_TRUE(area.contains(f->frameGeometry())) << Rect(f->frameGeometry()) << " on " << Rect(area);
            const QWidget* view = f->AdvancedSettingsPanel->viewport();
            const QRect shown = view->rect().intersected(QRect(view->mapFrom(f, QPoint(0, 0)), f->size()));
            const QWidget* body = f->BasicSettingsPanel->Body;
            for (QWidget* control : body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!control->isVisible()) continue;
                const QRect r(control->mapTo(view, QPoint(0, 0)), control->size());
                EXPECT_TRUE(shown.contains(r)) << control->metaObject()->className() << " "
                                               << control->objectName().toStdString();
            }
            // The box's field holds the name whole, up to the length of a household's names.
            QStyleOptionComboBox field;
            field.initFrom(f->CBAccount);
            const QRect text = f->CBAccount->style()->subControlRect(QStyle::CC_ComboBox, &field,
                                                                   QStyle::SC_ComboBoxEditField, f->CBAccount);
            const QFontMetrics metrics(f->CBAccount->fontMetrics());
            EXPECT_GE(text.width(), std::min(metrics.horizontalAdvance(name), 40 * metrics.averageCharWidth()));
            // A name longer than the field ends in "..." inside it, not cut mid-letter at the arrow: the
            // closed box paints just what it paints for that shorter text.
            const QString fits = metrics.elidedText(name, Qt::ElideRight, text.width() - 2);
            EXPECT_EQ(fits != name, GetParam().cut) << fits.toStdString();
            const QImage painted = f->CBAccount->grab().toImage();
            f->CBAccount->setItemText(f->CBAccount->currentIndex(), fits);
            EXPECT_EQ(f->CBAccount->grab().toImage(), painted) << fits.toStdString();
            f->reject();
        });
    });
    form.Execute(false, kDay, 0, 0, account);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SplitSettingsBesideALongAccountName,
    ::testing::Values(AccountName{"Household", QStringLiteral("Household Checking Account of the family"), false},
                      AccountName{"FiftyFiveLetters",
                                  QStringLiteral("Northbank joint household everyday spending account A12"), true},
                      AccountName{"Endless", QString(5000, u'W'), true}),
    [](const ::testing::TestParamInfo<AccountName>& info) { return std::string(info.param.label); });

// The settings panel opens as wide as it was left: the width a user dragged it to is stored when the
// editor closes and is the panel's width when it opens again, as a width written in the settings
// file is (both wider than the panel's least, within the window).
TEST_F(BatchTransactionsFormTest, TheSettingsPanelOpensAsWideAsItWasLeft)
{
    Settings::GetSettings().WriteInteger("SplitTransaction", "WindowWidth", 780);
    Settings::GetSettings().WriteInteger("SplitTransaction", "WindowHeight", 500);
    Settings::GetSettings().WriteInteger("SplitTransaction", "RightPanelWidth", 330);
    int panel = 0;
    const auto open = [&](int dragBy) {
        TFormBatchTransactions form(nullptr, db.get());
        uitest::WhenModalOf<TFormBatchTransactions>([&](TFormBatchTransactions* f) {
            Drive(f, [&] {
                panel = f->AdvancedSettingsPanel->width();
                if (dragBy != 0) {
                    const QList<int> sizes = f->Splitter1->sizes();
                    f->Splitter1->setSizes({sizes[0] - dragBy, sizes[1] + dragBy});
                    QCoreApplication::processEvents();
                }
                QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
            });
        });
        form.Execute(false, kDay, 0, 0, cash);
    };
    open(40);
    EXPECT_EQ(panel, 330) << "as the settings file says";
    EXPECT_EQ(Settings::GetSettings().ReadInteger("SplitTransaction", "RightPanelWidth", -1), 370);
    open(0);
    EXPECT_EQ(panel, 370) << "as the user left it";
}

// The files panel opens whole as the other editors' panels do: the window grows down for its list of
// files, as far as the screen holds it, and again when files are added. A size the user then gives
// it stays, the panels scrolling.
TEST_F(BatchTransactionsFormTest, TheFilesPanelOpensWholeAndTheUsersSizeStays)
{
    const uitest::ScopedScreenSize screen(QSize(1400, 900));
    Settings::GetSettings().WriteInteger("SplitTransaction", "WindowHeight", 517);
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([&](TFormBatchTransactions* f) {
        Drive(f, [&] {
            const int before = f->height();
            f->FrameFileSelector1->SetFileList("a.pdf;b.pdf;c.pdf;d.pdf;e.pdf;f.pdf;g.pdf;h.pdf;i.pdf");
            Settle();
            QTest::mouseClick(f->FilesPanel->Header, Qt::LeftButton);
            Settle();
            QCoreApplication::processEvents();
            ASSERT_TRUE(f->FilesPanel->Expanded());
            EXPECT_GT(f->height(), before);
            EXPECT_EQ(f->AdvancedSettingsPanel->verticalScrollBar()->maximum(), 0) << "opened";
            f->FrameFileSelector1->SetFileList("a.pdf;b.pdf;c.pdf;d.pdf;e.pdf;f.pdf;g.pdf;h.pdf;i.pdf;j.pdf;k.pdf");
            Settle();
            QCoreApplication::processEvents();
            EXPECT_EQ(f->AdvancedSettingsPanel->verticalScrollBar()->maximum(), 0) << "two files more";
            uitest::ExpectUsersSizeKept(*f, *f->AdvancedSettingsPanel, {QSize(f->width(), f->minimumHeight())});
        });
    });
    form.Execute(false, kDay, 0, 0, cash);
}

// With another panel open, the closed settings panel's header stays at the top above the others' headers,
// not in the middle of the room its open body had: the headers stand one under another.
TEST_F(BatchTransactionsFormTest, ClosedPanelsHeadersStandTogetherAtTheTop)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([&](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QTest::mouseClick(f->FilesPanel->Header, Qt::LeftButton);
            Settle();
            QCoreApplication::processEvents();
            ASSERT_TRUE(f->FilesPanel->Expanded());
            ASSERT_FALSE(f->BasicSettingsPanel->Expanded());
            const QWidget* side = f->AdvancedSettingsPanel->widget();
            const auto top = [side](const ui::TSidePanel* panel) { return panel->Header->mapTo(side, QPoint(0, 0)).y(); };
            const int header = f->BasicSettingsPanel->Header->height();
            EXPECT_LE(top(f->BasicSettingsPanel), 2);
            EXPECT_LE(top(f->ExtraFieldsPanel) - top(f->BasicSettingsPanel), header + 4);
            EXPECT_LE(top(f->FilesPanel) - top(f->ExtraFieldsPanel), header + 4);
            f->reject();
        });
    });
    form.Execute(false, kDay, 0, 0, cash);
}

// The settings panel takes the width it needs beyond what was stored from the screen's room, not from
// the grid: at opening (a stored width narrower than its controls need) and when a longer name of an
// extra field widens it. The grid keeps the width the stored sizes give it, and the window stays on
// the screen.
TEST_F(BatchTransactionsFormTest, TheSettingsPanelWidensIntoTheScreensRoomNotTheGrid)
{
    const uitest::ScopedScreenSize screen(QSize(1400, 900));
    Settings::GetSettings().WriteInteger("SplitTransaction", "WindowWidth", 900);
    Settings::GetSettings().WriteInteger("SplitTransaction", "WindowHeight", 500);
    Settings::GetSettings().WriteInteger("SplitTransaction", "RightPanelWidth", 200);
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([&](TFormBatchTransactions* f) {
        Drive(f, [&] {
            const QRect area = f->screen()->availableGeometry();
            const int grid = 900 - 200 - f->Splitter1->handleWidth();
            ASSERT_GT(f->AdvancedSettingsPanel->minimumWidth(), 200) << "a panel that needs more than was stored";
            EXPECT_EQ(f->TransactionsGrid->width(), grid);
            EXPECT_GT(f->width(), 900);
            EXPECT_TRUE(area.contains(f->frameGeometry())) << Rect(f->frameGeometry()) << " on " << Rect(area);
            // At the screen's right edge, a longer name of an extra field.
            f->move(area.right() + 1 - f->frameGeometry().width(), area.top());
            const int least = f->AdvancedSettingsPanel->minimumWidth();
            const int before = f->width();
            uitest::WhenModalOf<ui::TCustomFieldsForm>([](ui::TCustomFieldsForm* names) {
                Type(names->CustomFieldsFrame1->EdCustom1Name,
                     QStringLiteral("Reference number the bank gave the payment"));
                QTest::mouseClick(names->BtOk, Qt::LeftButton);
            });
            QTest::mouseClick(f->BtSetCustomFields, Qt::LeftButton);
            Settle();
            QCoreApplication::processEvents();
            ASSERT_EQ(f->LbCustom1->text(), QStringLiteral("Reference number the bank gave the payment"));
            ASSERT_GT(f->AdvancedSettingsPanel->minimumWidth(), least);
            EXPECT_EQ(f->TransactionsGrid->width(), grid);
            EXPECT_GE(f->AdvancedSettingsPanel->width(), f->AdvancedSettingsPanel->minimumWidth());
            EXPECT_EQ(f->width(), before + f->AdvancedSettingsPanel->minimumWidth() - least);
            EXPECT_TRUE(area.contains(f->frameGeometry())) << Rect(f->frameGeometry()) << " on " << Rect(area);
        });
    });
    form.Execute(false, kDay, 0, 0, cash);
}

// A line's name of thousands of letters widens its column only as far as a long name a household
// writes, whether the line is the current one (its button over the cell) or another.
class SplitEndlessName : public BatchTransactionsFormTest, public ::testing::WithParamInterface<int> {};

TEST_P(SplitEndlessName, WidensItsColumnNoFurtherThanALongName)
{
    const int current = GetParam();
    const uint64_t endless = AddCategory(std::u16string(5000, u'W'), 3);
    vemar::TSplit split;
    split.accountId = cash;
    TTransaction plain;
    plain.fromAccountId = cash;
    plain.amountOut = 2;
    plain.tagged.categoryId = food;
    TTransaction named = plain;
    named.tagged.categoryId = endless;
    split.lines = {plain, named};
    db->BeginUndoStep(vemar::ukAdd);
    ASSERT_TRUE(db->vemar::TDataBase::StoreSplit(split));
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([&](TFormBatchTransactions* f) {
        Drive(f, [&] {
            ASSERT_EQ(f->CurrentLine(), current);
            QTableView* grid = f->TransactionsGrid;
            const auto* model = static_cast<const ui::TSplitGridModel*>(grid->model());
            const int category = model->ColumnOf(ui::scCategory);
            ASSERT_GE(category, 0);
            const QFontMetrics metrics(grid->font());
            EXPECT_GE(grid->columnWidth(category), 40 * metrics.averageCharWidth());
            EXPECT_LE(grid->columnWidth(category), f->screen()->availableGeometry().width());
            f->reject();
        });
    });
    form.Execute(false, kDay, split.lines[static_cast<size_t>(current)].GetId(), StoredSplitId(), cash);
}

// The line with the endless name after a plain one, or the plain one.
INSTANTIATE_TEST_SUITE_P(CurrentLine, SplitEndlessName, ::testing::Values(0, 1));

// A round of Tabs through the editor reaches the settings panel's header and never stops on the area
// that scrolls the panels, which shows no focus.
TEST_F(BatchTransactionsFormTest, TabReachesTheSettingsWithoutAStopOnTheirArea)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            ASSERT_TRUE(f->AdvancedSettingsPanel->isVisible());
            f->EdTransactionName->setFocus();
            bool header = false;
            for (int i = 0; i < 80; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, f->AdvancedSettingsPanel) << "after " << i + 1 << " Tabs";
                header = header || focus->parentWidget() == f->BasicSettingsPanel;
            }
            EXPECT_TRUE(header);
            f->reject();
        });
    });
    form.Execute(false, kDay, 0, 0, cash);
}

TEST_F(BatchTransactionsFormTest, TabAndEnterMoveBetweenCellsAndOnlyCtrlEnterStores)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            f->EdTransactionName->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Apples"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), f->EdTransactionName);
            // Tab on to the amount, then type there.
            for (int i = 0; i < 10 && QApplication::focusWidget() != f->EdValueEdit; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), f->EdValueEdit);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7.25"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_NE(QApplication::focusWidget(), f->EdValueEdit);
            QTest::keyClick(f->EdValueEdit, Qt::Key_Return); // Enter in a cell: on to the next one
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->EdTransactionName->text(), QStringLiteral("Apples"));
            EXPECT_EQ(f->EdValueEdit->text(), QStringLiteral("7.25"));
            f->EdTransactionName->setFocus();
            QTest::keyClick(f->EdTransactionName, Qt::Key_Enter);
            EXPECT_TRUE(f->isVisible());
            EXPECT_NE(QApplication::focusWidget(), f->EdTransactionName);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
            EXPECT_FALSE(f->isVisible());
        });
    });
    ASSERT_TRUE(form.Execute(false, kDay, 0, 0, cash));
    const std::vector<TTransaction> parts = Parts(StoredSplitId());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].description, u"Apples");
    EXPECT_DOUBLE_EQ(parts[0].amountOut, 7.25);
}

// The highlighted cell follows the typing: Tab and Shift+Tab move the grid's current cell with the
// focus, on the same line, and what was typed stays where it was typed.
TEST_F(BatchTransactionsFormTest, TheHighlightedCellIsTheCellBeingEdited)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QTableView* grid = f->TransactionsGrid;
            f->EdTransactionName->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Apples"));
            const auto highlighted = [&] {
                const auto* model = static_cast<const ui::TSplitGridModel*>(grid->model());
                return model->TypeOf(grid->currentIndex().column());
            };
            EXPECT_EQ(highlighted(), ui::scDescription);
            std::vector<int> visited;
            for (int i = 0; i < 10 && QApplication::focusWidget() != f->EdValueEdit; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited.push_back(highlighted());
                EXPECT_EQ(grid->currentIndex().row(), 0);
            }
            ASSERT_EQ(QApplication::focusWidget(), f->EdValueEdit);
            EXPECT_EQ(highlighted(), ui::scAmount);
            EXPECT_GT(visited.size(), 1u); // the highlight went through the cells between
            EXPECT_NE(visited.front(), ui::scAmount);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7.25"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(highlighted(), visited[visited.size() - 2]);
            EXPECT_EQ(f->EdTransactionName->text(), QStringLiteral("Apples"));
            EXPECT_EQ(f->EdValueEdit->text(), QStringLiteral("7.25"));
            ClickOk(f);
        });
    });
    ASSERT_TRUE(form.Execute(false, kDay, 0, 0, cash));
    const std::vector<TTransaction> parts = Parts(StoredSplitId());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].description, u"Apples");
    EXPECT_DOUBLE_EQ(parts[0].amountOut, 7.25);
}

// On a screen too narrow for every column (1024 x 768) the grid scrolls sideways with the typing:
// each cell Tab reaches shows whole in the grid's view, and so does the control over it, the tax,
// the family member and the payee beyond the first view too; Shift+Tab brings the first cells back.
TEST_F(BatchTransactionsFormTest, TheGridScrollsToTheCellBeingTypedInto)
{
    const uitest::ScopedScreenSize screen(QSize(1024, 768));
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QWindow* window = f->windowHandle();
            QTableView* grid = f->TransactionsGrid;
            QWidget* view = grid->viewport();
            const auto* model = static_cast<const ui::TSplitGridModel*>(grid->model());
            ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0) << "the columns are wider than the grid";
            const auto checkShown = [&](QWidget* control) {
                const int type = model->TypeOf(grid->currentIndex().column());
                SCOPED_TRACE(type);
                EXPECT_TRUE(view->rect().contains(grid->visualRect(grid->currentIndex())))
                    << Rect(grid->visualRect(grid->currentIndex())) << " in " << Rect(view->rect());
                const QRect placed(control->mapTo(view, QPoint(0, 0)), control->size());
                EXPECT_TRUE(view->rect().contains(placed)) << Rect(placed) << " in " << Rect(view->rect());
                return type;
            };
            f->EdTransactionName->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Apples"));
            if (f->QuickExpensesMenu->isVisible()) f->QuickExpensesMenu->close();
            std::vector<int> reached;
            for (int i = 0; i < 20; ++i) {
                QTest::keyClick(window, Qt::Key_Tab);
                Settle();
                QWidget* control = QApplication::focusWidget();
                if (control == nullptr || !view->isAncestorOf(control)) break;
                reached.push_back(checkShown(control));
            }
            for (const int type : {ui::scTax, ui::scFamily, ui::scPayee})
                EXPECT_NE(std::find(reached.begin(), reached.end(), type), reached.end()) << type;
            f->EdTransactionName->setFocus();
            Settle();
            checkShown(f->EdTransactionName);
            f->reject();
        });
    });
    form.Execute(false, kDay, 0, 0, cash);
}

// A new line, by Insert or by the "+" of the header, takes the keys in its first cell, the one the
// grid shows current: "Kiwi 9" is its description (not appended to the amount left before, where
// Space would open the calculator), Tab goes on along the new line, and after Shift+Tab back from
// its first cell, where the grid shows its highlight there, "Pears" is typed into that cell and the
// line's quantity is left alone. Keys go through the window, as the system delivers them.
TEST_F(BatchTransactionsFormTest, ANewLineTakesTheKeysInItsFirstCell)
{
    int calculators = 0;
    ui::SetCalculatorRunner([&calculators](QWidget*, double&, QChar) {
        ++calculators;
        return false;
    });
    for (const bool byHeader : {false, true}) {
        SCOPED_TRACE(byHeader ? "the + of the header" : "Insert");
        TFormBatchTransactions form(nullptr, db.get());
        uitest::WhenModalOf<TFormBatchTransactions>([byHeader](TFormBatchTransactions* f) {
            Drive(f, [&] {
                QWindow* window = f->windowHandle();
                const auto typeKeys = [window](const char* text) {
                    for (const char* p = text; *p != 0; ++p) QTest::keyClick(window, *p);
                    Settle();
                };
                const auto current = [f] {
                    const auto* model = static_cast<const ui::TSplitGridModel*>(f->TransactionsGrid->model());
                    return model->TypeOf(f->TransactionsGrid->currentIndex().column());
                };
                Type(f->EdTransactionName, QStringLiteral("Bread"));
                Type(f->EdValueEdit, QStringLiteral("2.50"));
                if (byHeader)
                    ClickHeader(f, 0);
                else
                    QTest::keyClick(window, Qt::Key_Insert);
                Settle();
                ASSERT_EQ(f->CurrentLine(), 1);
                EXPECT_EQ(f->TransactionsGrid->currentIndex().column(), 2) << "the first cell";
                EXPECT_EQ(QApplication::focusWidget(), f->EdTransactionName);
                typeKeys("Kiwi 9");
                EXPECT_EQ(f->EdTransactionName->text(), QStringLiteral("Kiwi 9"));
                EXPECT_EQ(f->EdValueEdit->text(), QStringLiteral("0.00"));
                if (f->QuickExpensesMenu->isVisible()) f->QuickExpensesMenu->close();
                // On along the new line: the highlight goes with the keys.
                QTest::keyClick(window, Qt::Key_Tab);
                Settle();
                EXPECT_EQ(f->CurrentLine(), 1);
                EXPECT_NE(current(), ui::scDescription);
                for (int i = 0; i < 10 && QApplication::focusWidget() != f->EdValueEdit; ++i)
                    QTest::keyClick(window, Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), f->EdValueEdit);
                EXPECT_EQ(current(), ui::scAmount);
                typeKeys("3");
                // From the amount again: Insert, then Shift+Tab back from the new line's first cell.
                QTest::keyClick(window, Qt::Key_Insert);
                Settle();
                ASSERT_EQ(f->CurrentLine(), 2);
                const QString quantity = f->EdQuantityEdit->text();
                QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
                Settle();
                typeKeys("Pears");
                EXPECT_EQ(f->EdQuantityEdit->text(), quantity);
                EXPECT_EQ(f->CurrentLine(), 2);
                EXPECT_EQ(current(), ui::scDescription);
                EXPECT_EQ(QApplication::focusWidget(), f->EdTransactionName);
                EXPECT_EQ(f->EdTransactionName->text(), QStringLiteral("Pears"));
                f->reject();
            });
        });
        EXPECT_FALSE(form.Execute(false, kDay, 0, 0, cash));
        const std::vector<TTransaction>& lines = form.Document().Lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1].description, u"Kiwi 9");
        EXPECT_DOUBLE_EQ(lines[1].amountOut, 3);
    }
    EXPECT_EQ(calculators, 0);
}

// With the grid itself holding the keys on a cell whose control is a button (the category), a
// letter typed goes to that button, whose menu opens on it: the key is not passed back and forth
// between the button and the grid, and the line stays as it was.
TEST_F(BatchTransactionsFormTest, ALetterTypedOnTheGridsButtonCellIsLeftAlone)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QWindow* window = f->windowHandle();
            Type(f->EdTransactionName, QStringLiteral("Apples"));
            if (f->QuickExpensesMenu->isVisible()) f->QuickExpensesMenu->close();
            const auto* model = static_cast<const ui::TSplitGridModel*>(f->TransactionsGrid->model());
            int category = -1;
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->TypeOf(c) == ui::scCategory) category = c;
            ASSERT_GE(category, 0);
            f->TransactionsGrid->setFocus();
            f->TransactionsGrid->setCurrentIndex(model->index(0, category));
            Settle();
            ASSERT_EQ(QApplication::focusWidget(), f->TransactionsGrid);
            QTest::keyClick(window, 'K');
            Settle();
            EXPECT_EQ(QApplication::focusWidget(), f->BtCategoryButton);
            EXPECT_TRUE(f->CategoryMenu->isVisible());
            f->CategoryMenu->close();
            Settle();
            EXPECT_EQ(f->CurrentLine(), 0);
            EXPECT_EQ(f->EdTransactionName->text(), QStringLiteral("Apples"));
        });
    });
    EXPECT_FALSE(form.Execute(false, kDay, 0, 0, cash));
}

// While the grid itself has the keys, a letter typed with Alt or Ctrl is no text for its highlighted
// cell: the cell keeps its text and the grid the keys. A copied line taken from a cell's control
// that keeps the keys shows the copy's text selected, so that what is typed replaces it.
TEST_F(BatchTransactionsFormTest, AModifiedLetterTypesNothingAndACopiedLinesCellIsTypedOver)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QWindow* window = f->windowHandle();
            Type(f->EdTransactionName, QStringLiteral("Bread"));
            if (f->QuickExpensesMenu->isVisible()) f->QuickExpensesMenu->close();
            QTest::keyClick(window, Qt::Key_Escape); // the grid takes the keys
            Settle();
            ASSERT_EQ(QApplication::focusWidget(), f->TransactionsGrid);
            const auto* model = static_cast<const ui::TSplitGridModel*>(f->TransactionsGrid->model());
            f->TransactionsGrid->setCurrentIndex(model->index(0, 2));
            Settle();
            // Whatever text the system gives such a key (some give the letter itself).
            for (const Qt::KeyboardModifiers modifiers :
                 {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
                  Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)}) {
                SCOPED_TRACE(static_cast<int>(modifiers));
                QTest::sendKeyEvent(QTest::Press, f->TransactionsGrid, Qt::Key_K, QStringLiteral("k"), modifiers);
                QTest::sendKeyEvent(QTest::Release, f->TransactionsGrid, Qt::Key_K, QStringLiteral("k"), modifiers);
                Settle();
                EXPECT_EQ(QApplication::focusWidget(), f->TransactionsGrid);
                EXPECT_EQ(f->EdTransactionName->text(), QStringLiteral("Bread"));
                EXPECT_EQ(f->Document().Lines()[0].description, u"Bread");
            }
            // From the description, which keeps the keys, a copy of the line: typed over.
            f->EdTransactionName->setFocus();
            Settle();
            QTest::keyClick(window, Qt::Key_C, Qt::AltModifier);
            Settle();
            ASSERT_EQ(f->CurrentLine(), 1);
            ASSERT_EQ(QApplication::focusWidget(), f->EdTransactionName);
            EXPECT_EQ(f->EdTransactionName->selectedText(), QStringLiteral("Bread"));
            for (const char* p = "Kiwi"; *p != 0; ++p) QTest::keyClick(window, *p);
            Settle();
            if (f->QuickExpensesMenu->isVisible()) f->QuickExpensesMenu->close();
            EXPECT_EQ(f->EdTransactionName->text(), QStringLiteral("Kiwi"));
        });
    });
    EXPECT_FALSE(form.Execute(false, kDay, 0, 0, cash));
    ASSERT_EQ(form.Document().Lines().size(), 2u);
    EXPECT_EQ(form.Document().Lines()[0].description, u"Bread");
    EXPECT_EQ(form.Document().Lines()[1].description, u"Kiwi");
}

// A line deleted by its command while a cell's control has the keys: the grid, filled again, shows
// the highlight on that control's cell of the line that takes the deleted one's place, where the
// keys still go (the grid has no current line when it looks the cell up).
TEST_F(BatchTransactionsFormTest, AfterALineIsDeletedTheHighlightStaysWithTheKeys)
{
    const struct {
        const char* what;
        ui::TMyEdit* TFormBatchTransactions::*control;
        int type;
    } cases[] = {{"the amount", &TFormBatchTransactions::EdValueEdit, ui::scAmount},
                 {"the description", &TFormBatchTransactions::EdTransactionName, ui::scDescription}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFormBatchTransactions form(nullptr, db.get());
        uitest::WhenModalOf<TFormBatchTransactions>([&c](TFormBatchTransactions* f) {
            Drive(f, [&] {
                QWindow* window = f->windowHandle();
                for (const char* name : {"Bread", "Milk", "Eggs"}) {
                    if (f->CurrentLine() != 0 || !f->EdTransactionName->text().isEmpty()) {
                        QTest::keyClick(window, Qt::Key_Insert);
                        Settle();
                    }
                    Type(f->EdTransactionName, QString::fromLatin1(name));
                    if (f->QuickExpensesMenu->isVisible()) f->QuickExpensesMenu->close();
                    Type(f->EdValueEdit, QStringLiteral("2.50"));
                }
                QTest::keyClick(window, Qt::Key_Up);
                Settle();
                ASSERT_EQ(f->CurrentLine(), 1);
                (f->*c.control)->setFocus();
                Settle();
                f->Delete->trigger(); // as its menu item does
                Settle();
                ASSERT_EQ(f->Document().Lines().size(), 2u);
                EXPECT_EQ(f->CurrentLine(), 1);
                EXPECT_EQ(QApplication::focusWidget(), f->*c.control);
                const auto* model = static_cast<const ui::TSplitGridModel*>(f->TransactionsGrid->model());
                EXPECT_EQ(model->TypeOf(f->TransactionsGrid->currentIndex().column()), c.type);
                EXPECT_EQ(f->EdTransactionName->text(), QStringLiteral("Eggs"));
            });
        });
        EXPECT_FALSE(form.Execute(false, kDay, 0, 0, cash));
    }
}

// The form stops following the focus before its controls go: a form destroyed while one of its
// cells has the keys (the focus then leaves the cell as the grid under it goes) calls nothing of
// its own that is gone. The sanitizers watch the destruction.
TEST_F(BatchTransactionsFormTest, AFormDestroyedWithTheKeysInACellLetsGoOfTheFocus)
{
    for (const bool inAmount : {false, true}) {
        SCOPED_TRACE(inAmount ? "the amount" : "the description");
        QPointer<QLineEdit> focused;
        {
            TFormBatchTransactions form(nullptr, db.get());
            uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
                Drive(f, [&] { Type(f->EdTransactionName, QStringLiteral("Bread")); });
            });
            EXPECT_FALSE(form.Execute(false, kDay, 0, 0, cash));
            // Shown again, its cell with the keys.
            form.show();
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            focused = inAmount ? form.EdValueEdit : form.EdTransactionName;
            focused->setFocus();
            Settle();
            ASSERT_EQ(QApplication::focusWidget(), focused.data());
        }
        EXPECT_TRUE(focused.isNull());
    }
}

// A line switched to a transfer starts with the split's account on both sides: OK waits, with the
// reason, until the line has two accounts (or is no transfer), and nothing such is ever stored.
TEST_F(BatchTransactionsFormTest, ATransferLineNeedsTwoAccounts)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            Type(f->EdValueEdit, QStringLiteral("5"));
            // The kind cell, clicked twice: expense -> income -> transfer.
            const QRect kind = f->TransactionsGrid->visualRect(f->TransactionsGrid->model()->index(0, 1));
            QTest::mouseClick(f->TransactionsGrid->viewport(), Qt::LeftButton, {}, kind.center());
            QTest::mouseClick(f->TransactionsGrid->viewport(), Qt::LeftButton, {}, kind.center());
            Settle();
            ASSERT_EQ(f->Document().Lines()[0].fromAccountId, f->Document().Lines()[0].toAccountId);
            EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled());
            EXPECT_EQ(f->LbOkReason->text(), QStringLiteral("Line 1 - A transfer needs two different accounts."));
            EXPECT_EQ(f->Document().Commit().outcome, ui::TSplitOutcome::SameAccount);
            ClickOk(f);
            EXPECT_TRUE(f->isVisible());
            // On to an expense again: OK is back.
            QTest::mouseClick(f->TransactionsGrid->viewport(), Qt::LeftButton, {}, kind.center());
            Settle();
            EXPECT_TRUE(f->FrameAccessRestrictions1->BtOk->isEnabled());
            EXPECT_TRUE(f->LbOkReason->text().isEmpty());
            ClickOk(f);
        });
    });
    ASSERT_TRUE(form.Execute(false, kDay, 0, 0, cash));
    const std::vector<TTransaction> parts = Parts(StoredSplitId());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].fromAccountId, cash);
    EXPECT_EQ(parts[0].toAccountId, 0u);
}

// The calculator opens from the amount and quantity cells (an operator key typed first, or Space) and
// its result is taken as if typed: the amount follows a new quantity, and Cancel changes nothing.
TEST_F(BatchTransactionsFormTest, TheCalculatorOpensFromTheNumberCellsAndItsResultIsTaken)
{
    struct Call {
        double value;
        QChar key;
    };
    std::vector<Call> calls;
    bool confirm = true;
    ui::SetCalculatorRunner([&calls, &confirm](QWidget*, double& value, QChar key) {
        calls.push_back({value, key});
        if (!confirm) return false;
        value = key == QLatin1Char('*') ? value * 4 : (key == QLatin1Char('-') ? 5 - value : 6);
        return true;
    });
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([&](TFormBatchTransactions* f) {
        Drive(f, [&] {
            Type(f->EdTransactionName, QStringLiteral("Paint"));
            Type(f->EdValueEdit, QStringLiteral("2.50"));
            QTest::keyClick(f->EdValueEdit, Qt::Key_Asterisk); // opens it with "*" pressed
            Settle();
            EXPECT_EQ(f->EdValueEdit->text(), QStringLiteral("10.00"));
            f->EdValueEdit->setCursorPosition(0);
            QTest::keyClick(f->EdValueEdit, Qt::Key_Minus); // a sign where the amount starts
            EXPECT_EQ(calls.size(), 1u);
            Type(f->EdValueEdit, QStringLiteral("10"));
            Type(f->EdPriceEdit, QStringLiteral("2"));
            f->EdQuantityEdit->setFocus();
            f->EdQuantityEdit->setCursorPosition(0);
            QTest::keyClick(f->EdQuantityEdit, Qt::Key_Minus); // no sign in the quantity: opens it
            Settle();
            EXPECT_EQ(f->EdQuantityEdit->text(), QStringLiteral("0"));
            QTest::keyClick(f->EdQuantityEdit, Qt::Key_Space);
            Settle();
            EXPECT_EQ(f->EdQuantityEdit->text(), QStringLiteral("6"));
            EXPECT_EQ(f->EdValueEdit->text(), QStringLiteral("12.00")); // the amount follows
            confirm = false;
            QTest::keyClick(f->EdValueEdit, Qt::Key_Space);
            Settle();
            EXPECT_EQ(f->EdValueEdit->text(), QStringLiteral("12.00"));
            ClickOk(f);
        });
    });
    ASSERT_TRUE(form.Execute(false, kDay, 0, 0, cash));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_DOUBLE_EQ(calls[0].value, 2.5);
    EXPECT_EQ(calls[0].key, QLatin1Char('*'));
    EXPECT_EQ(calls[1].key, QLatin1Char('-'));
    EXPECT_EQ(calls[2].key, QChar());
    EXPECT_DOUBLE_EQ(calls[3].value, 12);
    const std::vector<TTransaction> parts = Parts(StoredSplitId());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_DOUBLE_EQ(parts[0].amountOut, 12);
    EXPECT_DOUBLE_EQ(parts[0].quantity, 6);
}

// A number cell that does not read leaves its line's value as the last text that read and keeps OK
// disabled, naming the line,
// also while another line is current; typed amounts are rounded to the account's decimals, so the parts
// shown add up to what is stored.
TEST_F(BatchTransactionsFormTest, ARefusedCellKeepsOkDisabledAndTypedAmountsAreRounded)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QPushButton* ok = f->FrameAccessRestrictions1->BtOk;
            Type(f->EdTransactionName, QStringLiteral("Apples"));
            Type(f->EdValueEdit, QStringLiteral("12,50"));
            EXPECT_FALSE(ok->isEnabled());
            EXPECT_TRUE(f->LbOkReason->text().contains(QStringLiteral("Line 1"))) << f->LbOkReason->text().toStdString();
            EXPECT_TRUE(f->LbOkReason->text().contains(QStringLiteral("12,50")));
            for (int line = 1; line < 3; ++line) {
                QTest::keyClick(f->EdValueEdit, Qt::Key_Insert);
                Settle();
                Type(f->EdValueEdit, QStringLiteral("0.333"));
                EXPECT_FALSE(ok->isEnabled()) << "line 1 still holds its text";
            }
            f->EdValueEdit->setFocus();
            for (int i = 0; i < 2; ++i) {
                QTest::keyClick(f->EdValueEdit, Qt::Key_Up);
                Settle();
            }
            ASSERT_EQ(f->CurrentLine(), 0);
            EXPECT_EQ(f->EdValueEdit->text(), QStringLiteral("12,50")) << "the refused text is shown again";
            Type(f->EdValueEdit, QStringLiteral("0.333"));
            EXPECT_TRUE(ok->isEnabled());
            EXPECT_TRUE(f->LbOkReason->text().isEmpty());
            ClickOk(f);
        });
    });
    ASSERT_TRUE(form.Execute(false, kDay, 0, 0, cash));
    const std::vector<TTransaction> parts = Parts(StoredSplitId());
    ASSERT_EQ(parts.size(), 3u);
    double total = 0;
    for (const TTransaction& t : parts) {
        EXPECT_EQ(t.amountOut, 0.33);
        total += t.amountOut;
    }
    EXPECT_EQ(QString::number(total, 'f', 2), QStringLiteral("0.99"));
}

TEST_F(BatchTransactionsFormTest, UpAndDownMoveBetweenLinesAndTheEditorFollows)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QTest::keyClick(f, Qt::Key_Insert);
            QTest::keyClick(f, Qt::Key_Insert);
            Settle();
            ASSERT_EQ(f->CurrentLine(), 2);
            f->EdValueEdit->setFocus();
            const int y = f->EdValueEdit->y();
            const std::pair<Qt::Key, int> steps[] = {
                {Qt::Key_Up, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2}};
            const auto* model = static_cast<const ui::TSplitGridModel*>(f->TransactionsGrid->model());
            for (const auto& [key, line] : steps) {
                QTest::keyClick(f->EdValueEdit, key);
                Settle();
                EXPECT_EQ(f->CurrentLine(), line);
                EXPECT_TRUE(f->EdValueEdit->hasFocus());
                // The grid shows the focus where the keys go: on the amount.
                EXPECT_EQ(model->TypeOf(f->TransactionsGrid->currentIndex().column()), ui::scAmount);
            }
            EXPECT_EQ(f->EdValueEdit->y(), y); // back on the last line
            // The same from a button of the line.
            f->BtCategoryButton->setFocus();
            QTest::keyClick(f->BtCategoryButton, Qt::Key_Up);
            Settle();
            EXPECT_EQ(f->CurrentLine(), 1);
            QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
        });
    });
    EXPECT_FALSE(form.Execute(false, kDay, 0, 0, cash));
    EXPECT_EQ(StoredSplitId(), 0u);
}

// A line's classification and tag buttons pressed from the keyboard open their menus under the
// button, not where the mouse pointer happens to stand.
TEST_F(BatchTransactionsFormTest, AButtonPressedFromTheKeyboardOpensItsMenuUnderIt)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QCursor::setPos(f->mapToGlobal(QPoint(f->width() - 5, f->height() - 5)));
            for (QToolButton* button : std::initializer_list<QToolButton*>{f->BtCategoryButton, f->BtTagButton}) {
                SCOPED_TRACE(button->objectName().toStdString());
                button->setFocus();
                QTest::keyClick(button, Qt::Key_Space);
                Settle();
                QWidget* menu = QApplication::activePopupWidget();
                ASSERT_NE(menu, nullptr);
                EXPECT_EQ(menu->x(), button->mapToGlobal(QPoint(0, 0)).x());
                menu->close();
                Settle();
            }
            QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
        });
    });
    EXPECT_FALSE(form.Execute(false, kDay, 0, 0, cash));
}

// The line's category menu finds a category by the letters typed, as the transaction editor's
// picker does: one that begins with them first, else one that holds them, down into a parent's
// submenu; a letter that finds nothing is dropped. Enter chooses what was found. The menu opens by
// Space, or by the first letter typed into the cell, which it takes: no letter is lost.
TEST_F(BatchTransactionsFormTest, TheLinesCategoryMenuFindsByTyping)
{
    const uint64_t car = AddCategory(u"Car", 3);
    const uint64_t fuel = AddCategory(u"Fuel", car);
    const uint64_t wash = AddCategory(u"Car wash", car);
    const uint64_t garden = AddCategory(u"Garden", 3);
    const struct {
        const char* typed;
        uint64_t chosen;
    } cases[] = {{"fo", food}, {"fu", fuel}, {"gar", garden}, {"wash", wash}, {"fuzz", fuel}, {"FOOD", food}};
    for (const auto& c : cases) {
        for (const bool bySpace : {true, false}) {
            SCOPED_TRACE(c.typed);
            SCOPED_TRACE(bySpace ? "opened by Space" : "opened by the first letter");
            TFormBatchTransactions form(nullptr, db.get());
            uitest::WhenModalOf<TFormBatchTransactions>([&c, bySpace](TFormBatchTransactions* f) {
                Drive(f, [&] {
                    QWindow* window = f->windowHandle();
                    f->BtCategoryButton->setFocus();
                    if (bySpace) {
                        QTest::keyClick(window, Qt::Key_Space);
                        Settle();
                        ASSERT_TRUE(f->CategoryMenu->isVisible());
                    }
                    for (const char* p = c.typed; *p != 0; ++p) QTest::keyClick(window, *p);
                    EXPECT_TRUE(f->CategoryMenu->isVisible());
                    QTest::keyClick(window, Qt::Key_Return);
                    Settle();
                    EXPECT_FALSE(f->CategoryMenu->isVisible());
                    ASSERT_EQ(f->CurrentLine(), 0);
                    EXPECT_EQ(f->Document().Lines()[0].tagged.categoryId, c.chosen);
                });
            });
            form.Execute(false, kDay, 0, 0, cash);
        }
    }
}

TEST_F(BatchTransactionsFormTest, TheCategoryHeaderMenuSetsEveryLine)
{
    TFormBatchTransactions form(nullptr, db.get());
    const uint64_t category = food;
    uitest::WhenModalOf<TFormBatchTransactions>([category](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QTest::keyClick(f, Qt::Key_Insert);
            QTest::keyClick(f, Qt::Key_Insert);
            Settle();
            const int column = 2 + 1; // Description, then Category by default
            ASSERT_EQ(f->TransactionsGrid->model()->headerData(column, Qt::Horizontal).toString(),
                      QStringLiteral("Category"));
            ClickHeader(f, column);
            ASSERT_TRUE(f->CategoryMenu->isVisible());
            QAction* item = f->CategoryMenu->findChild<QAction*>(QStringLiteral("CatMenu_Item%1").arg(category));
            ASSERT_NE(item, nullptr);
            f->CategoryMenu->close();
            item->trigger();
            for (const TTransaction& t : f->Document().Lines()) EXPECT_EQ(t.tagged.categoryId, category);
            EXPECT_EQ(f->BtCategoryButton->text(), QStringLiteral("Food"));
            ClickOk(f);
        });
    });
    ASSERT_TRUE(form.Execute(false, kDay, 0, 0, cash));
    const std::vector<TTransaction> parts = Parts(StoredSplitId());
    ASSERT_EQ(parts.size(), 3u);
    for (const TTransaction& t : parts) EXPECT_EQ(t.tagged.categoryId, food);
}

TEST_F(BatchTransactionsFormTest, TheTaxHeaderMenuSetsEveryLineFromTheRecentRates)
{
    Settings::GetSettings().AddTaxRate(0.0018); // 18 %
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            Type(f->EdValueEdit, QStringLiteral("50"));
            QTest::keyClick(f, Qt::Key_Insert);
            Settle();
            Type(f->EdValueEdit, QStringLiteral("10"));
            const int column = f->TransactionsGrid->model()->columnCount() - 3; // Tax/Discount by default
            ASSERT_EQ(f->TransactionsGrid->model()->headerData(column, Qt::Horizontal).toString(),
                      QStringLiteral("Tax/Discount"));
            ClickHeader(f, column);
            ASSERT_TRUE(f->TaxMenu->isVisible());
            QAction* rate = f->TaxMenu->findChild<QAction*>(QStringLiteral("TaxMenuItem_0"));
            ASSERT_NE(rate, nullptr);
            EXPECT_EQ(rate->text(), QStringLiteral("18%"));
            f->TaxMenu->close();
            rate->trigger();
            EXPECT_DOUBLE_EQ(f->Document().Lines()[0].tax, 9);
            EXPECT_DOUBLE_EQ(f->Document().Lines()[1].tax, 1.8);
            EXPECT_EQ(f->EdTaxEdit->text(), QStringLiteral("1.80"));
            ClickOk(f);
        });
    });
    ASSERT_TRUE(form.Execute(false, kDay, 0, 0, cash));
    const std::vector<TTransaction> parts = Parts(StoredSplitId());
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_DOUBLE_EQ(parts[0].amountOut, 59); // stored with the tax
    EXPECT_DOUBLE_EQ(parts[1].amountOut, 11.8);
}

// A description search belongs to the line it was started for: moving to another line drops it, and
// a suggestion fills the line that is current.
TEST_F(BatchTransactionsFormTest, ASuggestionNeverReachesAnotherLine)
{
    AddPastExpenses({u"Bread", u"Brie"}, food);
    TFormBatchTransactions form(nullptr, db.get());
    std::vector<QStringList> shown;
    uitest::WhenModalOf<TFormBatchTransactions>([&shown](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QMenu* menu = f->QuickExpensesMenu;
            QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &shown] {
                QStringList items;
                for (QAction* a : menu->actions()) items << a->text();
                shown.push_back(items);
            });
            QTest::keyClick(f, Qt::Key_Insert);
            Settle();
            f->EdTransactionName->setFocus();
            QTest::keyClick(f->EdTransactionName, Qt::Key_Up);
            Settle();
            ASSERT_EQ(f->CurrentLine(), 0);
            QTest::keyClick(f->EdTransactionName, Qt::Key_B); // a search for line 1...
            QTest::keyClick(f->EdTransactionName, Qt::Key_Down); // ...which the move to line 2 drops
            Settle();
            ASSERT_EQ(f->CurrentLine(), 1);
            QTest::qWait(600); // time enough for the dropped search to have answered
            EXPECT_TRUE(shown.empty());

            QTest::keyClicks(f->EdTransactionName, QStringLiteral("Br"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 10000));
            QAction* bread = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("Bread")) bread = a;
            ASSERT_NE(bread, nullptr);
            menu->close();
            bread->trigger();
            const TTransaction& second = f->Document().Lines()[1];
            EXPECT_EQ(second.description, u"Bread");
            EXPECT_DOUBLE_EQ(second.amountOut, 3);
            EXPECT_EQ(f->Document().Lines()[0].description, u"b");
            EXPECT_EQ(f->EdTransactionName->text(), QStringLiteral("Bread"));
        });
    });
    EXPECT_FALSE(form.Execute(false, kDay, 0, 0, cash));
}

// A click on the "+" of the header while the description's suggestions are open adds the line the
// click asks for, as it does with the list closed, and the keys typed next go into the new line.
TEST_F(BatchTransactionsFormTest, TheHeadersPlusAddsALineWhileTheSuggestionsAreOpen)
{
    AddPastExpenses({u"Milk"}, food);
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QWindow* window = f->windowHandle();
            f->EdTransactionName->setFocus();
            for (const char* p = "Mi"; *p != 0; ++p) QTest::keyClick(window, *p);
            ASSERT_TRUE(QTest::qWaitFor([&] { return f->QuickExpensesMenu->isVisible(); }, 10000));
            // Through the window, as the system delivers a click: the open list sees it first.
            QHeaderView* header = f->TransactionsGrid->horizontalHeader();
            const QPoint plus = header->viewport()->mapTo(
                f, QPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2));
            QTest::mouseClick(window, Qt::LeftButton, {}, plus);
            Settle();
            EXPECT_FALSE(f->QuickExpensesMenu->isVisible());
            ASSERT_EQ(f->Document().Lines().size(), 2u);
            EXPECT_EQ(f->CurrentLine(), 1);
            EXPECT_EQ(QApplication::focusWidget(), f->EdTransactionName);
            for (const char* p = "Figs"; *p != 0; ++p) QTest::keyClick(window, *p);
            Settle();
            if (f->QuickExpensesMenu->isVisible()) f->QuickExpensesMenu->close();
            EXPECT_EQ(f->EdTransactionName->text(), QStringLiteral("Figs"));
            EXPECT_EQ(f->Document().Lines()[0].description, u"Mi");
        });
    });
    EXPECT_FALSE(form.Execute(false, kDay, 0, 0, cash));
}

// A fast typist goes on from the description before its suggestions are ready: their answer, come
// while another cell has the focus, opens no list, and what is typed there stays there.
TEST_F(BatchTransactionsFormTest, SuggestionsReadyAfterTheFocusWentOnAreDropped)
{
    AddPastExpenses({u"Bread", u"Brie"});
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QWindow* window = f->windowHandle();
            f->EdTransactionName->setFocus();
            // Through the window, as the system delivers keys: while a list is open it takes them.
            QTest::keyClick(window, 'B');
            QTest::keyClick(window, 'r');
            for (int i = 0; i < 12 && f->focusWidget() != f->EdValueEdit; ++i) QTest::keyClick(window, Qt::Key_Tab);
            ASSERT_EQ(f->focusWidget(), f->EdValueEdit);
            ASSERT_TRUE(QTest::qWaitFor(
                [] {
                    vemar::HistoryWorkers().Reap();
                    return vemar::HistoryWorkers().Count() == 0;
                },
                10000));
            Settle();
            EXPECT_FALSE(f->QuickExpensesMenu->isVisible());
            QTest::keyClick(window, '7');
            EXPECT_EQ(f->focusWidget(), f->EdValueEdit);
            EXPECT_EQ(f->EdValueEdit->text(), QStringLiteral("7"));
            EXPECT_EQ(f->EdTransactionName->text(), QStringLiteral("Br"));
            f->QuickExpensesMenu->close();
        });
    });
    EXPECT_FALSE(form.Execute(false, kDay, 0, 0, cash));
}

// The amount cells select their whole text whenever they get the focus, by a click too: a click
// into the amount and "5" typed give 5, not the old amount with a 5 in it.
TEST_F(BatchTransactionsFormTest, AnAmountCellSelectsItsTextWhenEntered)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            Type(f->EdTransactionName, QStringLiteral("Bread"));
            Type(f->EdValueEdit, QStringLiteral("2.50"));
            Type(f->EdPriceEdit, QStringLiteral("1.25"));
            Settle();
            for (QLineEdit* edit : {f->EdValueEdit, f->EdPriceEdit, f->EdQuantityEdit, f->EdTaxEdit}) {
                if (!edit->isVisible()) continue;
                f->EdTransactionName->setFocus();
                Settle();
                // The grid scrolls the cell into view, as a user would.
                QTableView* grid = f->TransactionsGrid;
                for (int c = 0; c < grid->model()->columnCount(); ++c) {
                    const QModelIndex cell = grid->model()->index(f->CurrentLine(), c);
                    if (grid->visualRect(cell).contains(edit->geometry().center())) grid->scrollTo(cell);
                }
                Settle();
                ASSERT_TRUE(grid->viewport()->rect().contains(edit->geometry())) << edit->objectName().toStdString();
                const QString shown = edit->text();
                // Through the window, as the system delivers a click and a key.
                QTest::mouseClick(f->windowHandle(), Qt::LeftButton, {},
                                  edit->mapTo(f, QPoint(edit->width() / 3, edit->height() / 2)));
                Settle();
                EXPECT_EQ(f->focusWidget(), edit) << edit->objectName().toStdString();
                EXPECT_EQ(edit->selectedText(), shown) << edit->objectName().toStdString();
                QTest::keyClick(f->windowHandle(), '5');
                EXPECT_EQ(edit->text(), QStringLiteral("5")) << edit->objectName().toStdString();
            }
        });
    });
    EXPECT_FALSE(form.Execute(false, kDay, 0, 0, cash));
}

// A split's date that names no day ("0" read as 30 Dec 1899) is kept as typed and refused: OK waits
// with the reason and Ctrl+Enter stores nothing; a day typed over it is stored.
TEST_F(BatchTransactionsFormTest, ADateThatNamesNoDayKeepsOkDisabled)
{
    const ADate typedDay = kDay + 4;
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([typedDay](TFormBatchTransactions* f) {
        Drive(f, [&] {
            Type(f->EdTransactionName, QStringLiteral("Bread"));
            Type(f->EdValueEdit, QStringLiteral("2.50"));
            for (const char* text : {"0", "10", "12"}) {
                Type(f->EdDate, QString::fromLatin1(text));
                QTest::keyClick(f->EdDate, Qt::Key_Tab);
                Settle();
                EXPECT_EQ(f->EdDate->text(), QString::fromLatin1(text)) << "kept as typed";
                EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled()) << text;
                EXPECT_TRUE(f->LbOkReason->text().contains(QStringLiteral("\"%1\"").arg(QLatin1String(text))))
                    << f->LbOkReason->text().toStdString();
                QTest::keyClick(f->EdDate, Qt::Key_Return, Qt::ControlModifier); // stores nothing
                EXPECT_TRUE(f->isVisible()) << text;
            }
            Type(f->EdDate, ui::DateFieldText(typedDay));
            Settle();
            EXPECT_TRUE(f->FrameAccessRestrictions1->BtOk->isEnabled());
            ClickOk(f);
        });
    });
    ASSERT_TRUE(form.Execute(false, kDay, 0, 0, cash));
    const std::vector<TTransaction> parts = Parts(StoredSplitId());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].date, typedDay);
}

// The split's date has the calendar of every date box: F4, Alt+Down or Alt+Up drop it down on the
// day typed, the arrows move the day, Return or Enter writes it into the field (the editor stays
// open), Escape leaves the text as typed, though Escape elsewhere goes to the grid. The day taken,
// by the button beside the field too, is stored.
TEST_F(BatchTransactionsFormTest, TheDatesCalendarIsUsedByKeys)
{
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            Type(f->EdTransactionName, QStringLiteral("Bread"));
            Type(f->EdValueEdit, QStringLiteral("2.50"));
            uitest::CheckCalendarWays(f->windowHandle(), f->EdDate, kDay, ui::DateFieldText);
            const uitest::TCalendarUse use = uitest::UseCalendar(
                f->windowHandle(), [f] { QTest::mouseClick(f->BtDate, Qt::LeftButton); },
                {{Qt::Key_Right, {}}, {Qt::Key_Return, {}}});
            EXPECT_TRUE(use.opened) << "the button";
            Settle();
            EXPECT_EQ(f->EdDate->text(), ui::DateFieldText(kDay + 1));
            EXPECT_TRUE(f->LbOkReason->text().isEmpty()) << f->LbOkReason->text().toStdString();
            ClickOk(f);
        });
    });
    ASSERT_TRUE(form.Execute(false, kDay, 0, 0, cash));
    const std::vector<TTransaction> parts = Parts(StoredSplitId());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].date, kDay + 1);
}

TEST_F(BatchTransactionsFormTest, ARefusedLineIsReportedAndNothingIsStored)
{
    auto account = std::unique_ptr<vemar::TBaseEntry>(db->FindEntry(bank, vemar::tblObjects)->Clone());
    account->SetOwner(1, 0, 77);
    db->StoreEntry(std::move(account), vemar::CurrentTimestamp());
    db->ClearUndoHistory();
    db->SetCurrentUser(55);
    std::vector<QString> messages;
    ui::TMessageResponder responder([&messages](ui::TMessageKind, const QString& text) {
        messages.push_back(text);
        return true;
    });
    const size_t entries = db->GetTable(vemar::tblTransactions).size();
    const uint64_t readOnly = bank;
    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([readOnly](TFormBatchTransactions* f) {
        Drive(f, [&] {
            Type(f->EdValueEdit, QStringLiteral("5"));
            QTest::keyClick(f, Qt::Key_Insert);
            Settle();
            f->Document().Lines()[1].fromAccountId = readOnly; // as the transfer details would set it
            Type(f->EdValueEdit, QStringLiteral("7"));
            ClickOk(f);
            EXPECT_TRUE(f->isVisible()); // the editor stays open for the user to mend the line
            QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
        });
    });
    EXPECT_FALSE(form.Execute(false, kDay, 0, 0, cash));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Line 2"))) << messages[0].toStdString();
    EXPECT_EQ(db->GetTable(vemar::tblTransactions).size(), entries);
    EXPECT_EQ(StoredSplitId(), 0u);
}

// A part hidden from the user (by its own bytes) keeps the split in its account, so the editor
// opens with the account box locked; a split without such a part, and a copy of the split (which
// leaves the hidden part out), may move.
TEST_F(BatchTransactionsFormTest, TheAccountBoxIsLockedForASplitHoldingAPartHiddenFromTheUser)
{
    const auto store = [this](const char16_t* text) {
        vemar::TSplit split;
        split.accountId = cash;
        split.date = kDay;
        split.description = text;
        for (const double amount : {10.0, 99.0}) {
            TTransaction line;
            line.fromAccountId = cash;
            line.amountOut = amount;
            line.description = text;
            split.lines.push_back(line);
        }
        db->BeginUndoStep(vemar::ukAdd);
        EXPECT_TRUE(db->vemar::TDataBase::StoreSplit(split));
        return std::make_pair(split.lines.front().splitId, split.lines.back().GetId());
    };
    const uint64_t plain = store(u"Groceries").first;
    const auto [holding, secretPart] = store(u"Gifts");
    auto hidden = std::unique_ptr<vemar::TBaseEntry>(db->FindEntry(secretPart, vemar::tblTransactions)->Clone());
    hidden->SetOwner(0, 1, 77);
    ASSERT_NE(db->StoreEntry(std::move(hidden), vemar::CurrentTimestamp()), 0u);
    db->ClearUndoHistory();
    db->SetCurrentUser(55);
    ASSERT_TRUE(db->HoldsHiddenParts(holding));

    const struct {
        const char* what;
        bool copy;
        uint64_t split;
        bool locked;
    } cases[] = {
        {"a split holding a hidden part", false, holding, true},
        {"a split without one", false, plain, false},
        {"a copy of the split holding one", true, holding, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int enabled = -1; // until the editor opened
        TFormBatchTransactions form(nullptr, db.get());
        uitest::WhenModalOf<TFormBatchTransactions>([&](TFormBatchTransactions* f) {
            Drive(f, [&] {
                enabled = f->CBAccount->isEnabled() ? 1 : 0;
                QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
            });
        });
        EXPECT_FALSE(form.Execute(c.copy, kDay, 0, c.split, cash));
        EXPECT_EQ(c.locked ? 0 : 1, enabled);
    }
}

// The pictures of the grid: a transfer line's Amount cell shows the from-account, an arrow and the
// to-account beside its amount (and its button the same picture when it is the current line); a line
// with two tags shows their two pictures 30 pixels apart and no name, a line with one tag its picture
// and name. With HOLLOWMERE_SCREENSHOTS set, the picture of the grid is written there.
TEST_F(BatchTransactionsFormTest, TransferAndTagCellsShowTheirPictures)
{
    ui::FillEntryIcons();
    auto tag = [this](const char16_t* name, int32_t icon) {
        auto c = std::make_unique<vemar::TCategory>();
        c->name = name;
        c->icon = icon;
        c->parentId = vemar::rootTags;
        return db->AddEntry(std::move(c), 0, vemar::CurrentTimestamp());
    };
    const uint64_t wallet = PicturedAccount(u"Wallet", 601);
    const uint64_t savings = PicturedAccount(u"Savings", 605);
    const uint64_t holiday = tag(u"Holiday", 420);
    const uint64_t gift = tag(u"Gift", 300);
    vemar::TSplit split = TripWithTransfer(wallet, savings);
    TTransaction twoTags;
    twoTags.description = u"Souvenirs";
    twoTags.fromAccountId = wallet;
    twoTags.amountOut = 12.5;
    twoTags.tagged.categoryId = food;
    twoTags.tags = {holiday, gift};
    TTransaction oneTag = twoTags;
    oneTag.description = u"Postcards";
    oneTag.amountOut = 3;
    oneTag.tags = {gift};
    split.lines.insert(split.lines.end(), {twoTags, oneTag});
    db->BeginUndoStep(vemar::ukAdd);
    ASSERT_TRUE(db->vemar::TDataBase::StoreSplit(split));
    const uint64_t partOfOneTag = split.lines[2].GetId();
    // Description, Category, Amount, Tag and Tax shown.
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    for (int type : {3, 4, 7, 8}) settings.WriteInteger("SplitTransaction", QStringLiteral("ShowColumns_%1").arg(type), 0);
    settings.WriteInteger("SplitTransaction", "ShowColumns_10", 1);
    settings.WriteInteger("SplitTransaction", "ColumnsOrder_10", 6);
    settings.WriteInteger("SplitTransaction", "ColumnsOrder_6", 10);
    settings.WriteInteger("SplitTransaction", "WindowWidth", 1100);
    settings.WriteInteger("SplitTransaction", "WindowHeight", 520);

    TFormBatchTransactions form(nullptr, db.get());
    uitest::WhenModalOf<TFormBatchTransactions>([&](TFormBatchTransactions* f) {
        Drive(f, [&] {
            ASSERT_EQ(f->CurrentLine(), 2); // the one-tag line: its controls cover its cells
            const auto* model = static_cast<const ui::TSplitGridModel*>(f->TransactionsGrid->model());
            const int amount = model->ColumnOf(ui::scAmount);
            const int tags = model->ColumnOf(ui::scTag);
            ASSERT_GE(amount, 0);
            ASSERT_GE(tags, 0);
            const ui::TIconList& images = ui::TIconList::Shared();
            struct Expected {
                int line, column;
                std::vector<std::pair<int, qint64>> pictures; // x, the picture's cache key
            };
            const qint64 arrow = -1; // any picture: the arrow comes from the theme
            const Expected cases[] = {
                {0, amount, {{5, images.Icon(601).cacheKey()}, {30, arrow}, {46, images.Icon(605).cacheKey()}}},
                {1, tags, {{5, images.Icon(420).cacheKey()}, {35, images.Icon(300).cacheKey()}}},
                {1, amount, {}},
                {2, tags, {}},
            };
            for (const Expected& c : cases) {
                SCOPED_TRACE(testing::Message() << "line " << c.line << " column " << c.column);
                const std::vector<ui::TGridPicture> pictures = model->Pictures(model->index(c.line, c.column));
                ASSERT_EQ(pictures.size(), c.pictures.size());
                for (size_t i = 0; i < pictures.size(); ++i) {
                    EXPECT_EQ(pictures[i].x, c.pictures[i].first);
                    EXPECT_FALSE(pictures[i].icon.isNull());
                    if (c.pictures[i].second != arrow) {
                        EXPECT_EQ(pictures[i].icon.cacheKey(), c.pictures[i].second);
                    }
                }
            }
            // Two tags: no name; one tag: its picture and name as any entry cell.
            EXPECT_TRUE(model->index(1, tags).data(Qt::DisplayRole).toString().isEmpty());
            EXPECT_EQ(model->index(2, tags).data(Qt::DisplayRole).toString(), QStringLiteral("Gift"));
            EXPECT_EQ(model->index(0, amount).data(Qt::DisplayRole).toString(), QStringLiteral("-40.00"));

            // What is painted: something in every picture's square, nothing where a third tag would be
            // (each cell scrolled into the grid's view first: on a narrow screen its columns scroll).
            auto painted = [&](int line, int column, int x, int size) {
                f->TransactionsGrid->scrollTo(model->index(line, column));
                const QImage grid = f->TransactionsGrid->viewport()->grab().toImage();
                const QRect cell = f->TransactionsGrid->visualRect(model->index(line, column));
                const QColor background = grid.pixelColor(cell.right() - 2, cell.top() + 2);
                int differing = 0;
                for (int dx = 0; dx < size; ++dx)
                    for (int dy = 0; dy < size; ++dy)
                        if (grid.pixelColor(cell.left() + x + dx, cell.top() + (cell.height() - size) / 2 + dy) != background)
                            ++differing;
                return differing;
            };
            EXPECT_GT(painted(0, amount, 5, 20), 40);
            EXPECT_GT(painted(0, amount, 30, 16), 10);
            EXPECT_GT(painted(0, amount, 46, 20), 40);
            EXPECT_GT(painted(1, tags, 5, 20), 40);
            EXPECT_GT(painted(1, tags, 35, 20), 40);
            EXPECT_EQ(painted(1, tags, 65, 20), 0);

            // The status list shows a picture for every status.
            for (int i = 0; i < f->CBStatus->count(); ++i) EXPECT_FALSE(f->CBStatus->itemIcon(i).isNull()) << i;

            const QString shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
            if (!shots.isEmpty()) f->grab().save(QDir(shots).filePath("split-grid-pictures.png"));

            // On the transfer line the button covers the cell and shows the same three pictures.
            for (int i = 0; i < 2; ++i) {
                QTest::keyClick(f->EdTransactionName, Qt::Key_Up);
                Settle();
            }
            ASSERT_EQ(f->CurrentLine(), 0);
            ASSERT_TRUE(f->BtTransferButton->isVisible());
            EXPECT_EQ(f->BtTransferButton->iconSize(), QSize(60, 24));
            const QImage glyph = f->BtTransferButton->icon().pixmap(QSize(60, 24)).toImage();
            EXPECT_GT(DrawnPixels(glyph, 0, 20), 40);
            EXPECT_GT(DrawnPixels(glyph, 22, 16), 10);
            EXPECT_GT(DrawnPixels(glyph, 36, 20), 40);
            // Its caption, money going out of the split's account, is dark red as the cell's amount.
            const QImage button = f->BtTransferButton->grab().toImage();
            int red = 0;
            for (int x = 60; x < button.width(); ++x)
                for (int y = 0; y < button.height(); ++y) {
                    const QColor c = button.pixelColor(x, y);
                    if (c.red() > 100 && c.green() < 60 && c.blue() < 60) ++red;
                }
            EXPECT_GT(red, 10);
            if (!shots.isEmpty()) f->grab().save(QDir(shots).filePath("split-grid-transfer-button.png"));
            QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
        });
    });
    EXPECT_FALSE(form.Execute(false, kDay, partOfOneTag, split.lines.front().splitId, wallet));
}

// A transfer line into an account hidden from the user shows no picture of that account, neither in
// its Amount cell nor on its transfer button; the other account's picture and the arrow still show.
TEST_F(BatchTransactionsFormTest, ATransferIntoAnAccountHiddenFromTheUserShowsNoPictureOfIt)
{
    ui::FillEntryIcons();
    const uint64_t wallet = PicturedAccount(u"Wallet", 601, 0);
    const uint64_t savings = PicturedAccount(u"Savings", 605, 1);
    vemar::TSplit split = TripWithTransfer(wallet, savings);
    TTransaction food;
    food.description = u"Lunch";
    food.fromAccountId = wallet;
    food.amountOut = 12;
    split.lines.push_back(food);
    db->BeginUndoStep(vemar::ukAdd);
    ASSERT_TRUE(db->vemar::TDataBase::StoreSplit(split));
    db->ClearUndoHistory();
    db->SetCurrentUser(55);
    ASSERT_TRUE(db->IsAccountHiddenById(savings));
    ASSERT_FALSE(db->IsAccountHiddenById(wallet));

    TFormBatchTransactions form(nullptr, db.get());
    bool looked = false;
    uitest::WhenModalOf<TFormBatchTransactions>([&](TFormBatchTransactions* f) {
        Drive(f, [&] {
            const auto* model = static_cast<const ui::TSplitGridModel*>(f->TransactionsGrid->model());
            const int amount = model->ColumnOf(ui::scAmount);
            ASSERT_GE(amount, 0);
            ASSERT_FALSE(f->Document().Lines().empty());
            const TTransaction& line = f->Document().Lines()[0];
            ASSERT_EQ(line.toAccountId, savings);
            std::vector<int> places;
            for (const ui::TGridPicture& picture : model->Pictures(model->index(0, amount))) {
                places.push_back(picture.x);
                EXPECT_NE(picture.icon.cacheKey(), ui::TIconList::Shared().Icon(605).cacheKey());
            }
            EXPECT_EQ((std::vector<int>{5, 30}), places) << "the wallet's picture and the arrow";
            const QImage glyph = model->TransferGlyph(line, 1.0).toImage();
            EXPECT_GT(DrawnPixels(glyph, 0, 20), 40);
            EXPECT_EQ(DrawnPixels(glyph, 36, 20), 0) << "nothing where the hidden account's picture would be";
            looked = true;
            QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
        });
    });
    EXPECT_FALSE(form.Execute(false, kDay, split.lines.front().GetId(), split.lines.front().splitId, wallet));
    EXPECT_TRUE(looked);
}

// The editor over the demo database, as a person sees it; with HOLLOWMERE_SCREENSHOTS set, the picture
// is written there.
TEST_F(BatchTransactionsFormTest, OverTheDemoDatabase)
{
    const std::u16string path = dir->filePath("demo.xqd").toStdU16String();
    ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, ADate::Today()), 0);
    vemar::TDataBase demoDb;
    ASSERT_EQ(demoDb.OpenDataBase(path), 0);
    uint64_t split = 0;
    for (const auto& [entryId, entry] : demoDb.GetTable(vemar::tblObjects))
        if (entry && entry->GetType() == vemar::etSplit) split = entryId;
    Settings::GetSettings().WriteInteger("SplitTransaction", "WindowWidth", 1200);
    Settings::GetSettings().WriteInteger("SplitTransaction", "WindowHeight", 560);
    ui::FillEntryIcons();
    TFormBatchTransactions form(nullptr, &demoDb);
    uitest::WhenModalOf<TFormBatchTransactions>([](TFormBatchTransactions* f) {
        Drive(f, [&] {
            QTest::qWait(300);
            EXPECT_GE(f->Document().LineCount(), 1);
            const QString shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
            if (!shots.isEmpty()) f->grab().save(QDir(shots).filePath("split-editor.png"));
            QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
        });
    });
    EXPECT_FALSE(form.Execute(false, ADate::Today(), 0, split, 0));
}

} // namespace
