/*
 * Drives the currency dialog through its own widgets and compares the result with what the
 * database holds afterwards. A handler is registered with WhenModalOf before Execute is called,
 * because Execute returns only once the dialog has closed; the handler does the typing and
 * clicking and closes the dialog with OK or Cancel. Execute then gives the id of the stored
 * currency, or 0 if nothing was stored, and Stored reads the entry back for the checks.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "CurrenciesFixture.h"
#include "model/Currency.h"
#include "ui/lists/CurrencyEditDialog.h"

namespace {

using namespace uitest;

class CurrencyEditor : public CurrenciesFixture {
protected:
    // Copies the entry into the member `loaded` and loads its strings there, so the result is a
    // snapshot. The next call overwrites it, also for references returned earlier.
    const vemar::TCurrency& Stored(uint64_t id)
    {
        const auto* c = dynamic_cast<const vemar::TCurrency*>(db->FindEntry(id, vemar::tblObjects));
        EXPECT_NE(c, nullptr);
        loaded = *c;
        loaded.LoadStrings(*db);
        return loaded;
    }
    // Opens the editor on the id, lets `fill` work its controls, presses OK; the editor's result.
    uint64_t EditAndConfirm(uint64_t id, std::function<void(ui::TFormEditCurrency*)> fill)
    {
        WhenModalOf<ui::TFormEditCurrency>([fill](ui::TFormEditCurrency* editor) {
            fill(editor);
            QTest::mouseClick(editor->BtOk, Qt::LeftButton);
        });
        ui::TFormEditCurrency editor(nullptr, db.get());
        return editor.Execute(id);
    }

    vemar::TCurrency loaded;
};

TEST_F(CurrencyEditor, ANewCurrencyIsStoredAsTypedInOneUndoStep)
{
    // Id 0 asks for a new currency. The checks before any typing fix its defaults: symbol on the
    // left, two decimals, not hidden.
    const uint64_t id = EditAndConfirm(0, [](ui::TFormEditCurrency* editor) {
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Currency")); // titled by what it edits, not by an id
        EXPECT_TRUE(editor->RBAlignLeft->isChecked());
        EXPECT_EQ(editor->FormatSpin->value(), 2);
        EXPECT_FALSE(editor->CBHidden->isChecked());
        QTest::keyClicks(editor->EdFullName, QStringLiteral("Bitcoin "));
        TypeText(editor->EdSymbol, QStringLiteral("\u20bf"));
        QTest::keyClicks(editor->EdCode, QStringLiteral("xbt")); // lower case stays lower case
        QTest::mouseClick(editor->RBAlignRight, Qt::LeftButton);
        editor->FormatSpin->setValue(8);
        // A click toggles the box and updateRate is 1 afterwards, so a new currency starts with
        // this box unchecked.
        QTest::mouseClick(editor->CBUpdateExRate, Qt::LeftButton);
        QTest::mouseClick(editor->CBDefault, Qt::LeftButton);
    });
    ASSERT_NE(id, 0u);
    const vemar::TCurrency& c = Stored(id);
    EXPECT_EQ(c.name, u"Bitcoin "); // not trimmed
    EXPECT_EQ(c.symbol, u"\u20bf");
    EXPECT_EQ(c.GetCode(), u"xbt");
    EXPECT_EQ(c.symbolAfter, 1);
    EXPECT_EQ(c.decimals, 8);
    EXPECT_EQ(c.visible, 1);
    EXPECT_EQ(c.updateRate, 1);
    EXPECT_EQ(c.builtIn, 0);
    EXPECT_EQ(db->GetViewState().mainCurrencyId, id); // at once
    EXPECT_EQ(db->GetUndoKind(), vemar::ukAdd);
    // Storing the currency and making it the main one must not take two steps: a single Undo has
    // to remove the entry.
    db->Undo();
    EXPECT_EQ(db->FindEntry(id, vemar::tblObjects), nullptr);
}

TEST_F(CurrencyEditor, AnExistingCurrencyShowsItsFieldsAndKeepsItsHeader)
{
    // The copy comes from Stored, with its strings loaded, so that name and code are still there
    // when the editor shows them.
    auto c = std::make_unique<vemar::TCurrency>(Stored(kEur));
    c->decimals = 15; // from an older file
    c->symbol.assign(1, u'\u20ac');
    c->symbolAfter = 1;
    db->StoreEntry(std::move(c), vemar::CurrentTimestamp());
    const uint64_t id = EditAndConfirm(kEur, [](ui::TFormEditCurrency* editor) {
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Currency"));
        EXPECT_EQ(editor->EdFullName->text(), QStringLiteral("Euro"));
        EXPECT_EQ(editor->EdSymbol->text(), QStringLiteral("\u20ac"));
        EXPECT_EQ(editor->EdCode->text(), QStringLiteral("EUR"));
        EXPECT_TRUE(editor->RBAlignRight->isChecked());
        // The stored 15 is shown as 12, and OK writes that 12 back although the field was never
        // touched.
        EXPECT_EQ(editor->FormatSpin->value(), 12);
        EXPECT_TRUE(editor->CBUpdateExRate->isChecked());
        EXPECT_FALSE(editor->CBDefault->isChecked());
        // The box is the inverse of the field: checking it stores visible as 0.
        QTest::mouseClick(editor->CBHidden, Qt::LeftButton);
    });
    EXPECT_EQ(id, kEur);
    const vemar::TCurrency& stored = Stored(kEur);
    EXPECT_EQ(stored.decimals, 12);
    EXPECT_EQ(stored.visible, 0);
    EXPECT_EQ(stored.builtIn, 1); // the protection stays
    EXPECT_EQ(db->GetUndoKind(), vemar::ukEdit);

    // Unchecking "Default currency" on the main currency changes nothing.
    EditAndConfirm(kUsd, [](ui::TFormEditCurrency* editor) {
        EXPECT_TRUE(editor->CBDefault->isChecked());
        QTest::mouseClick(editor->CBDefault, Qt::LeftButton);
    });
    EXPECT_EQ(db->GetViewState().mainCurrencyId, kUsd);
}

TEST_F(CurrencyEditor, CancelStoresNothing)
{
    const uint64_t steps = db->UndoSteps().size();
    WhenModalOf<ui::TFormEditCurrency>([](ui::TFormEditCurrency* editor) {
        editor->EdFullName->selectAll();
        QTest::keyClicks(editor->EdFullName, QStringLiteral("Changed"));
        // The main currency lies in the view state, not in the entry, so Cancel has to drop this
        // choice as well as the typed name.
        QTest::mouseClick(editor->CBDefault, Qt::LeftButton);
        QTest::mouseClick(editor->BtCancel, Qt::LeftButton);
    });
    ui::TFormEditCurrency editor(nullptr, db.get());
    EXPECT_EQ(editor.Execute(kEur), 0u);
    EXPECT_EQ(Stored(kEur).name, u"Euro");
    EXPECT_EQ(db->GetViewState().mainCurrencyId, kUsd);
    EXPECT_EQ(db->UndoSteps().size(), steps);
}

TEST_F(CurrencyEditor, CodesThatAreNotThreeLettersAreRefused)
{
    struct Case {
        const char* typed;
        bool refused;
        std::u16string stored;
    };
    // A refused code stores nothing, hence the empty third value. A code passes when empty or made
    // of three letters A to Z in either case, so Xau is kept as typed, while an umlaut fails
    // although it is a letter.
    const Case cases[] = {
        {"U$D", true, u""},   {"E1R", true, u""},     {"E R", true, u""},      {"\u00c4BC", true, u""},
        {"EU", true, u""},    {"ab", true, u""},      {"", false, u""},        {"Xau", false, u"Xau"},
        {"XAUX", false, u"XAU"}, // the field takes three characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Message boxes collect across the loop; clearing them makes the count below cover this
        // case alone.
        boxes.clear();
        bool stayedOpen = false;
        WhenModalOf<ui::TFormEditCurrency>([&c, &stayedOpen](ui::TFormEditCurrency* editor) {
            QTest::keyClicks(editor->EdFullName, QStringLiteral("Metal"));
            TypeText(editor->EdCode, QString::fromUtf8(c.typed));
            QTest::mouseClick(editor->BtOk, Qt::LeftButton);
            // A refused code leaves the dialog open with the focus on the code field. It must then
            // be cancelled here, or Execute would not return.
            stayedOpen = editor->isVisible();
            if (stayedOpen) {
                EXPECT_EQ(editor->focusWidget(), editor->EdCode);
                QTest::mouseClick(editor->BtCancel, Qt::LeftButton);
            }
        });
        ui::TFormEditCurrency editor(nullptr, db.get());
        const uint64_t id = editor.Execute(0);
        EXPECT_EQ(stayedOpen, c.refused);
        if (c.refused) {
            EXPECT_EQ(id, 0u);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, QStringLiteral("The code must be three letters A to Z, or empty."));
        } else {
            // Accepted cases pile up in one database, so this also needs the repeated name Metal,
            // and XAU beside Xau, to be accepted.
            ASSERT_NE(id, 0u);
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(Stored(id).GetCode(), c.stored);
        }
    }
}

} // namespace
