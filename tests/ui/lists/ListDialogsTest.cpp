// The lists dialog with its category frame, the list item editor and the icon picker through their
// real controls, offscreen.
#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include "ListsFixture.h"
#include "model/Category.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"
#include "ui/lists/CategoriesFrame.h"
#include "ui/lists/IconCategories.h"
#include "ui/lists/ImagePickerDialog.h"
#include "ui/lists/ListItemEditDialog.h"
#include "ui/lists/ListTreeView.h"
#include "ui/lists/TypesDialog.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace {

using namespace uitest;
using vemar::rootExpense;

// Shows the lists window over a small file: Fruit below Food, and Rent beside Food, both at the
// top of the expense categories. The tests work the visible controls and then check the outcome in
// the database, by the parent of an entry, the number of journal records and the message boxes the
// base fixture collects.
class ListsDialog : public ListsFixture {
protected:
    void SetUp() override
    {
        // Has to come first: it opens the database the categories below are added to and puts in
        // place the responder that answers the message boxes.
        ListsFixture::SetUp();
        food = AddCategory(u"Food", rootExpense);
        fruit = AddCategory(u"Fruit", food);
        rent = AddCategory(u"Rent", rootExpense);
        // Drops the steps that added the three categories, so that a test that asks for the undo
        // kind or calls Undo meets only its own steps.
        db->ClearUndoHistory();
        form = std::make_unique<ui::TFormTypes>(nullptr, db.get());
        form->Prepare(vemar::rootIncomeAndExpense);
        form->show();
        // The helpers click at positions worked out from the laid-out tree, so the window must be
        // up before a test starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override
    {
        // The form works on the raw pointer taken from db, so it has to go before the base class
        // destroys the database.
        form.reset();
        ListsFixture::TearDown();
    }
    ui::TFrameCategories& Frame() { return *form->FrameCategories1; }
    // Makes a row current with a real click at its centre. The row must be in the filled tree and
    // its parents expanded, or there is no rectangle to click. A failed ASSERT here leaves only
    // this helper, and the test goes on.
    void Choose(uint64_t id)
    {
        ui::TListTreeView* tree = Frame().CategoriesTree;
        const platform::TRowNode* node = Frame().Tree().FindRow(id);
        ASSERT_NE(node, nullptr);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->IndexOf(node)).center());
    }
    // Ends a drag of the chosen rows on the row of the target as the window system ends a user's
    // drag: the tree gets the events of its own drag's data over that row.
    void DropOnto(uint64_t target)
    {
        // The dragged data comes from the tree's own selection, so Choose has to be called before
        // this.
        uitest::DropOntoRow(Frame().CategoriesTree, Frame().Tree().FindRow(target));
    }
    // Finds the id of an entry the dialog has just made, which the test cannot know beforehand.
    // Gives the first category with exactly this name, or 0 when there is none.
    uint64_t Named(const std::u16string& name)
    {
        std::vector<vemar::TCategory> all;
        db->GetAllCategories(all, true);
        for (const vemar::TCategory& c : all)
            if (c.name == name)
                return c.GetId();
        return 0;
    }
    std::unique_ptr<ui::TFormTypes> form;
    uint64_t food = 0, fruit = 0, rent = 0;
};

TEST_F(ListsDialog, AddChildEditAndCancelThroughTheEditor)
{
    EXPECT_TRUE(form->BtTransactions->isChecked());
    EXPECT_FALSE(Frame().BtOK->isVisible());
    Choose(food);
    ASSERT_TRUE(Frame().BtAddSub->isEnabled());
    // The click that opens the editor returns only when the editor has closed, so what is to be
    // done inside it is set up before the click.
    WhenModalOf<ui::TFormEditType>([](ui::TFormEditType* editor) {
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Category"));
        EXPECT_FALSE(editor->BtKind->isVisible()); // only top-level transaction categories have a kind
        QTest::keyClicks(editor->EdName, QStringLiteral("Bread"));
        QTest::keyClicks(editor->EdComment, QStringLiteral("daily"));
        QTest::mouseClick(editor->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    });
    QTest::mouseClick(Frame().BtAddSub, Qt::LeftButton);
    const uint64_t bread = Named(u"Bread");
    ASSERT_NE(bread, 0u);
    EXPECT_EQ(Category(bread)->parentId, food);
    EXPECT_EQ(Category(bread)->expanded, 0); // a new entry starts collapsed
    EXPECT_EQ(Frame().GetFocusedId(), bread);
    // The history was emptied in SetUp, so this step can only come from the editor's OK.
    EXPECT_EQ(db->GetUndoKind(), vemar::ukAdd);

    // Edit and Cancel store nothing; Edit and OK change the name.
    const size_t journal = db->Journal().size();
    // The focus went to Bread after it was added, and BtEdit works on the focused entry, so Rent
    // has to be chosen first.
    Choose(rent);
    WhenModalOf<ui::TFormEditType>([](ui::TFormEditType* editor) {
        // Rent stands directly below the expense root, unlike Bread, which was added below Food.
        EXPECT_TRUE(editor->BtKind->isVisible());
        // Gives Cancel a change to throw away; with the name untouched the journal check below
        // would prove little.
        QTest::keyClicks(editor->EdName, QStringLiteral("!"));
        QTest::mouseClick(editor->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    QTest::mouseClick(Frame().BtEdit, Qt::LeftButton);
    EXPECT_EQ(db->Journal().size(), journal);
    WhenModalOf<ui::TFormEditType>([](ui::TFormEditType* editor) {
        // setText replaces the whole name, where keyClicks would add to it.
        editor->EdName->setText(QStringLiteral("Housing"));
        QTest::mouseClick(editor->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    });
    QTest::mouseClick(Frame().BtEdit, Qt::LeftButton);
    EXPECT_EQ(Name(rent), u"Housing");
    EXPECT_TRUE(boxes.empty());
}

// Runs the editor without its modal loop: Prepare loads the entry, the action changes the kind,
// and Commit stores it and returns its id. Rent starts below rootExpense and ends below
// rootIncome.
TEST_F(ListsDialog, TheKindButtonMovesATopLevelCategoryUnderItsRoot)
{
    ui::TFormEditType editor(nullptr, db.get());
    ASSERT_TRUE(editor.Prepare(rent, 0));
    EXPECT_TRUE(editor.BtKind->isVisible());
    editor.BtIncome->trigger();
    EXPECT_EQ(editor.Commit(), rent);
    EXPECT_EQ(Category(rent)->parentId, vemar::rootIncome);
}

// The comment box takes 65,535 characters as the name box does, whether they are pasted or typed.
TEST_F(ListsDialog, TheCommentTakesAtMost65535CharactersHoweverTheyCome)
{
    ui::TFormEditType editor(nullptr, db.get());
    ASSERT_TRUE(editor.Prepare(rent, 0));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QPlainTextEdit* memo = editor.EdComment;
    memo->setFocus();
    // Goes through the clipboard and the box's own paste, so the limit is met on the path a user's
    // paste takes and not on that of setPlainText.
    auto paste = [memo](const QString& text) {
        QApplication::clipboard()->setText(text);
        memo->paste();
    };
    auto length = [memo] { return memo->toPlainText().size(); };

    paste(QString(70000, u'a'));
    EXPECT_EQ(length(), 65535);
    // The box is full now, so neither a letter nor a line break may come in. As the text is
    // nothing but "a", looking for the other characters is enough.
    QTest::keyClicks(memo, QStringLiteral("b"));
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_FALSE(memo->toPlainText().contains(u'b'));
    EXPECT_FALSE(memo->toPlainText().contains(u'\n'));

    // In place of a selection of ten, ten come in.
    QTextCursor cursor = memo->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 10);
    memo->setTextCursor(cursor);
    // With the ten selected characters gone there are 65,525 left and room for ten. Of the sixteen
    // pasted, "0123456789" comes in and "ABCDEF" is cut off.
    paste(QStringLiteral("0123456789ABCDEF"));
    EXPECT_EQ(length(), 65535);
    EXPECT_TRUE(memo->toPlainText().endsWith(QStringLiteral("a0123456789")));

    // A line break is one character; a pair of surrogates is not split.
    QTest::keyClick(memo, Qt::Key_Backspace);
    // Backspace took the "9" and left 65,534 characters, so the line break fills the last place.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(length(), 65535);
    EXPECT_TRUE(memo->toPlainText().endsWith(QStringLiteral("8\n")));
    QTest::keyClick(memo, Qt::Key_Backspace);
    // Backspace took the line break, which leaves room for one UTF-16 unit. The pasted character
    // needs two, so nothing comes in and the length stays 65,534.
    paste(QStringLiteral("\U0001F600"));
    EXPECT_EQ(length(), 65534);
    QTest::keyClick(memo, Qt::Key_Backspace);
    // Backspace took the "8", so 65,533 units are there and two are free. The first of the two
    // characters fits exactly and the second is dropped whole.
    paste(QStringLiteral("\U0001F600\U0001F600"));
    EXPECT_EQ(length(), 65535);
    EXPECT_TRUE(memo->toPlainText().endsWith(QStringLiteral("7\U0001F600")));

    EXPECT_EQ(editor.Commit(), rent);
    // The texts are read into a copy with LoadStrings, so the entry held by the database stays as
    // it is. The size counts UTF-16 units, as the limit does.
    vemar::TCategory stored = *Category(rent);
    stored.LoadStrings(*db);
    EXPECT_EQ(stored.comment.size(), 65535u);
}

// Text composed through an input method is cut as pasted text is: a character of two UTF-16 units
// that the room left cannot take whole goes whole, in the name box and in the comment box alike, and
// never half of it is stored.
TEST_F(ListsDialog, ComposedTextIsCutAtAWholeCharacter)
{
    const QString smile = QStringLiteral("\U0001F600");
    ui::TFormEditType editor(nullptr, db.get());
    ASSERT_TRUE(editor.Prepare(rent, 0));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Hands the box a finished composition directly, so no input method of the platform is needed.
    // The committed text goes in at the cursor, which must therefore be at the end of the text.
    const auto compose = [](QWidget* box, const QString& text) {
        box->setFocus();
        QInputMethodEvent composed;
        composed.setCommitString(text);
        QCoreApplication::sendEvent(box, &composed);
    };
    const QString full(65534, u'a'); // room for one unit
    // Each text is one unit too long for the room left. The first is a single pair, so nothing is
    // added and the text still ends in "a". In the second the "b" takes the free unit and the pair
    // after it is dropped, which gives "ab".
    const struct {
        const char* committed;
        QString expectedEnd; // of the 65,534 "a" and what came in
    } cases[] = {
        {"\U0001F600", QStringLiteral("a")},
        {"b\U0001F600", QStringLiteral("ab")},
    };
    for (const auto& c : cases) {
        const QString committed = QString::fromUtf8(c.committed);
        SCOPED_TRACE(committed.toStdString());
        editor.EdName->setText(full);
        compose(editor.EdName, committed);
        EXPECT_TRUE(editor.EdName->text().endsWith(c.expectedEnd));
        // The ending alone does not tell what kind of unit stands last; this check fails if one
        // half of the pair was kept.
        EXPECT_FALSE(editor.EdName->text().back().isSurrogate()) << "half a character in the name";
        editor.EdComment->setPlainText(full);
        // QPlainTextEdit puts the cursor at the start after setPlainText, while QLineEdit puts it
        // at the end after setText, so only the comment box needs this move.
        editor.EdComment->moveCursor(QTextCursor::End);
        compose(editor.EdComment, committed);
        EXPECT_TRUE(editor.EdComment->toPlainText().endsWith(c.expectedEnd));
        EXPECT_FALSE(editor.EdComment->toPlainText().back().isSurrogate()) << "half a character in the comment";
    }
    // Where it fits, the character comes in whole.
    editor.EdComment->setPlainText(QString(65533, u'a'));
    // 65,533 units and the two of the character make 65,535, just the limit.
    editor.EdComment->moveCursor(QTextCursor::End);
    compose(editor.EdComment, smile);
    EXPECT_TRUE(editor.EdComment->toPlainText().endsWith(QStringLiteral("a") + smile));
    EXPECT_EQ(editor.Commit(), rent);
    vemar::TCategory stored = *Category(rent);
    stored.LoadStrings(*db);
    EXPECT_EQ(stored.comment.size(), 65535u);
    // The pair takes the places 65,533 and 65,534, so the rest of the text from 65,533 on must be
    // the whole character.
    EXPECT_EQ(stored.comment.substr(65533), smile.toStdU16String());
}

// Locked belongs to another user and is read-only. Below is added without naming an owner, and yet
// its OK button is off as well: the restriction of a parent reaches the entries under it.
TEST_F(ListsDialog, ReadOnlyEntriesAreViewOnlyAndTheirDeleteIsRefused)
{
    const uint64_t me = AddUser(u"Me");
    const uint64_t other = AddUser(u"Other");
    const uint64_t locked = AddCategory(u"Locked", rootExpense, {other, true});
    const uint64_t below = AddCategory(u"Below", locked);
    Login(me);
    for (uint64_t id : {locked, below}) {
        ui::TFormEditType editor(nullptr, db.get());
        ASSERT_TRUE(editor.Prepare(id, 0));
        EXPECT_FALSE(editor.FrameAccessRestrictions1->BtOk->isEnabled()) << id;
    }
    // The tree was filled before these entries existed and before Me logged in, so it has to be
    // filled again before Locked can be chosen.
    Frame().FillTree();
    const size_t journal = db->Journal().size();
    Choose(locked);
    QTest::mouseClick(Frame().BtDelete, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    // A warning and not the question of an ordinary delete: the refusal comes before the user is
    // asked anything.
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Locked")));
    EXPECT_NE(Category(locked), nullptr);
    EXPECT_EQ(db->Journal().size(), journal);
}

// Home, which the user may change, holds Utilities, hidden from them, with Water and its bill below
// it: dragging Home onto the income category Bonus, or making it income in its editor, would carry
// what they cannot see under income. Either is refused with the reason and nothing in the file
// changes; a drag that carries nothing hidden or read-only moves its entry.
TEST_F(ListsDialog, AMoveThatWouldCarryWhatIsHiddenFromTheUserIsRefusedWithTheReason)
{
    const uint64_t me = AddUser(u"Me");
    const uint64_t home = AddCategory(u"Home", rootExpense);
    const uint64_t utilities = AddCategory(u"Utilities", home);
    const uint64_t water = AddCategory(u"Water", utilities);
    // Put leaves the second flag at 0, so it is set here by hand, after Water has been placed
    // below.
    db->FindEntryForChange(utilities, vemar::tblObjects)->SetOwner(0, 1, 0); // hidden from Me
    const uint64_t bonus = AddCategory(u"Bonus", vemar::rootIncome);
    // The bill is there for the last check of the test, that a transaction keeps its category
    // through the refused moves and the one that succeeds.
    const uint64_t bill = AddTransaction(AddAccount(u"Checking"), water);
    Login(me);
    db->ClearUndoHistory();
    Frame().FillTree();
    Frame().CategoriesTree->expandAll();
    // Makes sure of the situation under test: the user sees Home without any sign of what would
    // move with it.
    ASSERT_EQ(Frame().Tree().FindRow(utilities), nullptr) << "hidden from Me";
    const QString says = QStringLiteral("\"Home\" cannot be moved: entries that would move with it are hidden from you "
                                        "or read-only for you. Nothing was moved.");

    const size_t journal = db->Journal().size();
    Choose(home);
    DropOnto(bonus);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning);
    EXPECT_EQ(boxes[0].text, says);
    EXPECT_EQ(Category(home)->parentId, rootExpense);
    EXPECT_EQ(db->Journal().size(), journal);

    // The editor must give its own warning, so the one from the drag is cleared before the boxes
    // are counted again.
    boxes.clear();
    ui::TFormEditType editor(nullptr, db.get());
    ASSERT_TRUE(editor.Prepare(home, 0));
    editor.BtIncome->trigger();
    // Commit returns 0 when it stores nothing, where a stored entry gives its id.
    EXPECT_EQ(editor.Commit(), 0u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning);
    EXPECT_EQ(boxes[0].text, says);
    EXPECT_EQ(Category(home)->parentId, rootExpense);
    EXPECT_EQ(db->Journal().size(), journal);

    boxes.clear();
    Frame().FillTree();
    // The same target now takes Rent, which has nothing below it. This shows that the refusals
    // came from what Home carries and not from Bonus.
    Choose(rent);
    DropOnto(bonus);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Category(rent)->parentId, bonus);
    EXPECT_EQ(db->FindTransaction(bill)->tagged.categoryId, water);
}

// A category read-only for the user stays where it is, and nothing goes under one: a drag or Move
// to the top is refused with that reason, not with the one of what would move along.
TEST_F(ListsDialog, AMoveOfOrOntoAnEntryReadOnlyForTheUserIsRefusedWithTheReason)
{
    // Bills and Rent are made read-only with the first flag of SetOwner, without a user. Food and
    // Fruit stay free, so that a refusal can be traced either to the entry moved or to the target.
    const uint64_t me = AddUser(u"Me");
    const uint64_t bills = AddCategory(u"Bills", food);
    db->FindEntryForChange(bills, vemar::tblObjects)->SetOwner(1, 0, 0);
    db->FindEntryForChange(rent, vemar::tblObjects)->SetOwner(1, 0, 0);
    Login(me);
    db->ClearUndoHistory();
    Frame().FillTree();
    Frame().CategoriesTree->expandAll();
    const size_t journal = db->Journal().size();
    // Bills is itself read-only in the first two cases, so the message names only Bills, even
    // where the target is read-only too. In the third Fruit may be changed and Rent is the
    // obstacle, so both are named. Both chosen entries stand below Food, which is why the loop can
    // compare the parent with food each time.
    const struct {
        const char* what;
        uint64_t chosen;
        std::function<void()> move;
        QString says;
    } cases[] = {
        {"a drag of it", bills, [&] { DropOnto(rent); },
         QStringLiteral("\"Bills\" cannot be moved: it is read-only for you. Nothing was moved.")},
        {"Move to the top", bills, [&] { Frame().BtMoveToRoot->trigger(); },
         QStringLiteral("\"Bills\" cannot be moved: it is read-only for you. Nothing was moved.")},
        {"a drag onto it", fruit, [&] { DropOnto(rent); },
         QStringLiteral("\"Fruit\" cannot be moved into \"Rent\": \"Rent\" is read-only for you. Nothing was moved.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The boxes add up from case to case, so they are cleared for the count of one to hold.
        boxes.clear();
        Choose(c.chosen);
        c.move();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning);
        EXPECT_EQ(boxes[0].text, c.says);
        EXPECT_EQ(Category(c.chosen)->parentId, food);
        EXPECT_EQ(db->Journal().size(), journal);
    }
}

// After No the entry stays; after Yes Fruit goes up to the parent Food had, the expense root. A
// single Undo must put Fruit back below Food, which it can do only if the move and the delete are
// one step.
TEST_F(ListsDialog, DeleteAsksThenMovesTheChildrenUpInOneStep)
{
    answerYes = false;
    Choose(food);
    QTest::mouseClick(Frame().BtDelete, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Question);
    EXPECT_NE(Category(food), nullptr);
    answerYes = true;
    // Food is not chosen again: it has to keep the focus after the declined question.
    QTest::mouseClick(Frame().BtDelete, Qt::LeftButton);
    EXPECT_EQ(Category(food), nullptr);
    EXPECT_EQ(Category(fruit)->parentId, rootExpense);
    db->Undo();
    EXPECT_EQ(Category(fruit)->parentId, food);
}

TEST_F(ListsDialog, TheSearchWaitsForThePauseAndKeepsRedo)
{
    // Prepares something to redo: a changed copy of Rent is stored in a step of its own and the
    // step is undone. Storing anything more would normally end that redo, so it shows whether the
    // search writes to the file.
    db->BeginUndoStep(vemar::ukEdit);
    vemar::TCategory copy = *Category(rent);
    copy.LoadStrings(*db);
    // GCC 12.2 at -O2 warns wrongly of an overlapping copy when a one-character literal is assigned
    // to a string (its bug 105329, mended in 12.3).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    copy.comment = u"x";
#pragma GCC diagnostic pop
    db->StoreEntry(copy.Clone(), vemar::CurrentTimestamp());
    db->Undo();
    ASSERT_NE(db->GetRedoKind(), 0u);
    const size_t journal = db->Journal().size();

    // Matches Fruit although the case differs, and does not match Rent.
    QTest::keyClicks(Frame().EdSearch, QStringLiteral("fru"));
    EXPECT_TRUE(Frame().SearchTimer->isActive()); // not refilled at every keystroke
    EXPECT_NE(Frame().Tree().FindRow(rent), nullptr);
    // Waits for the timer itself instead of a fixed time; three seconds is only the upper bound
    // before the test fails.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Frame().SearchTimer->isActive(); }, 3000));
    EXPECT_EQ(Frame().Tree().FindRow(rent), nullptr);
    EXPECT_NE(Frame().Tree().FindRow(fruit), nullptr);
    Shoot(form.get(), "lists-search");

    Frame().EdSearchRightButton->trigger(); // clears the search
    EXPECT_TRUE(QTest::qWaitFor([this] { return Frame().Tree().FindRow(rent) != nullptr; }, 3000));
    // Both the search and its clearing have run by now, and neither may have added to the journal
    // or dropped the redo step.
    EXPECT_EQ(db->Journal().size(), journal);
    EXPECT_NE(db->GetRedoKind(), 0u);
    Frame().CategoriesTree->expandAll();
    Shoot(form.get(), "lists");
}

// Commands act on the rows the list shows: given while the search box's pause still runs (typed
// fast, then the command), Edit, Delete, Up, Down and Move to the top first run the search and leave
// an entry it hides alone.
TEST_F(ListsDialog, CommandsGivenInTheSearchPauseLeaveHiddenEntriesAlone)
{
    // Milk stands between two entries below Food, so that every command applies to it.
    const uint64_t milk = AddCategory(u"Milk", food);
    AddCategory(u"Tea", food);
    // With Yes as the answer a question could not save Milk from Delete; only the search run
    // beforehand can.
    answerYes = true;
    // The commands run inside the loop, after the typing, so each lambda reaches the frame by
    // reference and acts on the state of that moment.
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"Edit", [&] { QTest::mouseClick(Frame().BtEdit, Qt::LeftButton); }},
        {"Delete", [&] { QTest::mouseClick(Frame().BtDelete, Qt::LeftButton); }},
        {"Up", [&] { QTest::mouseClick(Frame().BtUp, Qt::LeftButton); }},
        {"Down", [&] { QTest::mouseClick(Frame().BtDown, Qt::LeftButton); }},
        {"Move to the top", [&] { Frame().BtMoveToRoot->trigger(); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        Frame().EdSearchRightButton->trigger(); // every entry shows
        Frame().CategoriesTree->expandAll();
        Choose(milk);
        // Taken anew in each round, after Milk is chosen, so that the comparison covers the typing
        // and the command only.
        const size_t journal = db->Journal().size();
        QTest::keyClicks(Frame().EdSearch, QStringLiteral("fru"));
        ASSERT_TRUE(Frame().SearchTimer->isActive()) << "the pause runs";
        command.run();
        EXPECT_EQ(Frame().Tree().FindRow(milk), nullptr) << "the search ran first";
        EXPECT_EQ(db->Journal().size(), journal);
        // Delete must not even ask about an entry the list no longer shows.
        EXPECT_TRUE(boxes.empty());
        ASSERT_NE(Category(milk), nullptr);
        EXPECT_EQ(Category(milk)->parentId, food);
    }
}

// In the lists dialog a typed letter moves to the first entry that begins with it, as the tree's own
// search does; the search box, which would hide every other entry, is left empty.
TEST_F(ListsDialog, ALetterTypedInTheTreeMovesToTheEntry)
{
    Choose(food);
    ui::TListTreeView* tree = Frame().CategoriesTree;
    tree->setFocus();
    // Food is current and does not begin with the letter, so the focus has to move on to Rent. The
    // key is lower case and the name is not.
    QTest::keyClick(tree, 'r');
    EXPECT_EQ(Frame().EdSearch->text(), QString());
    EXPECT_FALSE(Frame().SearchTimer->isActive());
    EXPECT_EQ(Frame().GetFocusedId(), rent);
    // Food is still listed, so the letter moved the focus and did not filter.
    EXPECT_NE(Frame().Tree().FindRow(food), nullptr);
}

// Ann is added behind the form's back, so she appears only because the button fills the tree anew
// with the entries below rootFamilyMembers. The list shown also decides the title of the editor
// and the root a new top-level entry goes under.
TEST_F(ListsDialog, EachToolbarButtonShowsItsList)
{
    const uint64_t ann = AddCategory(u"Ann", vemar::rootFamilyMembers);
    QTest::mouseClick(form->BtFamily, Qt::LeftButton);
    EXPECT_TRUE(form->BtFamily->isChecked());
    EXPECT_FALSE(form->BtTransactions->isChecked());
    EXPECT_NE(Frame().Tree().FindRow(ann), nullptr);
    EXPECT_EQ(Frame().Tree().FindRow(food), nullptr);
    WhenModalOf<ui::TFormEditType>([](ui::TFormEditType* editor) {
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Family member"));
        editor->EdName->setText(QStringLiteral("Bob"));
        QTest::mouseClick(editor->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    });
    QTest::mouseClick(Frame().BtAdd, Qt::LeftButton);
    EXPECT_EQ(Category(Named(u"Bob"))->parentId, vemar::rootFamilyMembers);
}

TEST_F(ListsDialog, AnEntryDeletedMeanwhileIsSaidAndNotStoredAgain)
{
    ui::TFormEditType editor(nullptr, db.get());
    ASSERT_TRUE(editor.Prepare(rent, 0));
    // Removes the entry while the editor still holds what Prepare loaded. The journal is measured
    // after this, so that only what Commit might write counts.
    db->DeleteEntry(vemar::tblObjects, rent);
    const size_t journal = db->Journal().size();
    EXPECT_EQ(editor.Commit(), 0u);
    EXPECT_EQ(Category(rent), nullptr);
    EXPECT_EQ(db->Journal().size(), journal);
    EXPECT_EQ(boxes.size(), 1u);
}

// ---- the icon picker -------------------------------------------------------------------------------------

TEST(IconCategories, TheGroupsFollowTheTableAndCustomHoldsOnlyWhatTheListHas)
{
    EnsureApplication();
    const std::vector<ui::TEntryIconGroup> table = ui::EntryIconGroups();
    // The expected numbers follow the size of the list: with 1000 images there is no custom group,
    // with 1001 it is there but empty, and with 1005 it holds 1005 - 1001 = 4 icons.
    struct Case {
        int images;
        bool custom;
        size_t customCount;
    };
    for (const Case& c : {Case{1000, false, 0}, Case{1001, true, 0}, Case{1005, true, 4}}) {
        const std::vector<ui::TIconCategory> categories = ui::BuildIconCategories(c.images);
        // The groups keep the order of the table, and the custom one, when present, comes last;
        // the comparison by position and the use of back() below rest on this.
        ASSERT_EQ(categories.size(), table.size() + (c.custom ? 1 : 0)) << c.images;
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(categories[i].icons.size(), table[i].indexes.size());
            EXPECT_EQ(categories[i].representative, table[i].representative);
        }
        if (c.custom) {
            EXPECT_EQ(categories.back().icons.size(), c.customCount) << c.images;
            // An index at or past the size of the list would have no picture to show.
            for (int32_t icon : categories.back().icons)
                EXPECT_LT(icon, c.images);
        }
    }
}

// Gives the picker a list of its own with the first 1001 icons of the shared list. FillEntryIcons
// must run before they are copied, as it fills the list they are read from.
class IconPicker : public ListsFixture {
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        ui::FillEntryIcons();
        icons.Set([] {
            QVector<QIcon> list;
            for (int i = 0; i < 1001; ++i) // exactly 1001: "Custom" is listed without a picture
                list.push_back(ui::TIconList::Shared().Icon(static_cast<uint32_t>(i)));
            return list;
        }());
    }
    ui::TIconList icons;
};

TEST_F(IconPicker, OkNoneCancelAndDoubleClick)
{
    // An index of -1 stands for the icon the test clicked. The choice starts at 77, so Cancel must
    // leave 77 even after a click on another icon, and OK without a click must keep it. None
    // counts as a choice and gives 0.
    struct Case {
        const char* action;
        bool chosen;
        int32_t index;
    };
    for (const Case& c : {Case{"ok", true, -1}, Case{"none", true, 0}, Case{"cancel", false, 77},
                          Case{"double", true, -1}, Case{"ok-without-choice", true, 77}}) {
        ui::TFormImagePicker picker;
        int32_t index = 77;
        // No icon has this number, so the comparison at the end cannot succeed by chance if the
        // click was never made.
        int32_t clicked = -2;
        WhenModalOf<ui::TFormImagePicker>([&](ui::TFormImagePicker* dialog) {
            ASSERT_NE(dialog, nullptr);
            // One more than the table has, because a list of 1001 icons brings in the custom
            // group.
            EXPECT_EQ(dialog->LBCategory->count(), static_cast<int>(ui::EntryIconGroups().size()) + 1);
            EXPECT_EQ(dialog->LBCategory->currentRow(), 0);
            const std::string action = c.action;
            if (action == "ok-without-choice") {
                QTest::mouseClick(dialog->BtOk, Qt::LeftButton);
                return;
            }
            QListWidgetItem* item = dialog->IconsList->item(2);
            ASSERT_NE(item, nullptr);
            // The item carries the index of its icon under UserRole; its row in the list is only
            // the place within the category.
            clicked = item->data(Qt::UserRole).toInt();
            const QPoint at = dialog->IconsList->visualItemRect(item).center();
            QTest::mouseClick(dialog->IconsList->viewport(), Qt::LeftButton, {}, at);
            if (action == "ok")
                QTest::mouseClick(dialog->BtOk, Qt::LeftButton);
            else if (action == "none")
                QTest::mouseClick(dialog->BtNone, Qt::LeftButton);
            else if (action == "cancel")
                QTest::mouseClick(dialog->BtCancel, Qt::LeftButton);
            else
                QTest::mouseDClick(dialog->IconsList->viewport(), Qt::LeftButton, {}, at);
        });
        // Execute returns after the steps above have closed the picker. It tells whether a choice
        // was made, and index is both the starting choice and the result.
        EXPECT_EQ(picker.Execute(icons, 32, index), c.chosen) << c.action;
        EXPECT_EQ(index, c.index < 0 ? clicked : c.index) << c.action;
    }
}

TEST_F(IconPicker, EveryCategoryShowsItsPictures)
{
    ui::TFormImagePicker picker;
    // Prepare and show are used in place of Execute, so that no modal loop runs and the test can
    // click through the categories directly.
    picker.Prepare(icons, 32, 0);
    picker.resize(640, 420);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    for (int row = 0; row < picker.LBCategory->count(); ++row) {
        QTest::mouseClick(picker.LBCategory->viewport(), Qt::LeftButton, {},
                          picker.LBCategory->visualItemRect(picker.LBCategory->item(row)).center());
        // The custom group is among the rows and has no icons here, so the list must also become
        // empty when it is clicked.
        EXPECT_EQ(picker.IconsList->count(), static_cast<int>(picker.Categories()[static_cast<size_t>(row)].icons.size()));
    }
    picker.LBCategory->setCurrentRow(0);
    Shoot(&picker, "iconpicker");
}

} // namespace
