/*
 * Builds a toolbar from a fixed table of category roots and shows the chosen root's list in one
 * shared frame. A click goes from the button, through the root kept in its Tag property, to
 * ShowRoot, which switches the frame and sets the pressed buttons together. Prepare initialises
 * the frame with the database before its first ShowRoot, and Execute adds the modal loop and the
 * storing of the geometry.
 */
#include "ui/lists/TypesDialog.h"

#include <QLayout>
#include <QToolBar>
#include <QToolButton>

#include "model/Category.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/lists/CategoriesFrame.h"
#include "ui/lists/ListTreeView.h"

namespace ui {

namespace {

struct TListButton {
    const char* name;
    const char* icon;
    uint64_t root;
    int textId;
    const char* english;
};

// Order matters: the constructor assigns the Bt members by position among the buttons. The row
// with a null name becomes a separator and takes no position, so Family members, the sixth row, is
// buttons_[4].
const TListButton kButtons[] = {
    {"BtTransactions", "view-financial-category", vemar::rootIncomeAndExpense, 1011, "Transactions"},
    {"BtEvents", "view-calendar-tasks", vemar::rootEvents, 58, "Events"},
    {"BtBudget", "view-financial-budget", vemar::rootBudget, 1081, "Budget"},
    {"BtLoans", "view-bank", vemar::rootLoans, 1102, "Loans"},
    {nullptr, nullptr, 0, 0, nullptr},
    {"BtFamily", "user-group-properties", vemar::rootFamilyMembers, 7005, "Family members"},
    {"BtPayee", "im-user", vemar::rootPayees, 33004, "Payee"},
    {"BtProjects", "project-development", vemar::rootProjects, 57, "Projects"},
    {"BtTags", "tag", vemar::rootTags, 7006, "Tags"},
};

} // namespace

TFormTypes::TFormTypes(QWidget* owner, vemar::TDataBase* db) : QDialog(owner), db_(db ? db : &vemar::DataBase())
{
    setObjectName(QStringLiteral("FormTypes"));
    ApplyFormFontName(*this);
    setMinimumSize(400, 350);
    // The dialog is still hidden, so Qt holds the resize event back until it is shown. resizeEvent
    // uses ToolBar1 and FrameCategories1, which do not exist yet at this point.
    resize(764, 426);
    setWindowTitle(Tr(7000, "Categories"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setMovable(false);
    for (const TListButton& b : kButtons) {
        if (b.name == nullptr) {
            ToolBar1->addSeparator();
            continue;
        }
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(QIcon::fromTheme(QString::fromLatin1(b.icon)));
        button->setText(Tr(b.textId, b.english));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setProperty("Tag", QVariant::fromValue<qulonglong>(b.root));
        ToolBar1->addWidget(button);
        buttons_.push_back(button);
        connect(button, &QToolButton::clicked, this, [this, button] { BtTransactionsClick(button); });
    }
    BtTransactions = buttons_[0];
    BtEvents = buttons_[1];
    BtBudget = buttons_[2];
    BtLoans = buttons_[3];
    BtFamily = buttons_[4];
    BtPayee = buttons_[5];
    BtProjects = buttons_[6];
    BtTags = buttons_[7];
    FrameCategories1 = new TFrameCategories(this);
}

// The frame is a child widget, deleted only later by the base class destructor, so it is still
// alive for this call.
TFormTypes::~TFormTypes() { FrameCategories1->Deinit(); }

void TFormTypes::Prepare(uint64_t rootId)
{
    ApplyFormFont(*this);
    FrameCategories1->Init(this, db_);
    // At first the whole toolbar shows, whatever the font makes of its captions.
    int toolbarWidth = 40; // margins, handle and separator
    for (QToolButton* button : buttons_)
        toolbarWidth += button->sizeHint().width() + ToolBar1->layout()->spacing();
    RestoreWindowSettings(*this, QString::fromLatin1(kSection), std::max(764, toolbarWidth), 426);
    ShowRoot(rootId);
}

void TFormTypes::Execute(uint64_t rootId)
{
    Prepare(rootId);
    exec();
    StoreGeometry();
}

void TFormTypes::StoreGeometry() { StoreWindowSettings(*this, QString::fromLatin1(kSection)); }

void TFormTypes::ShowRoot(uint64_t rootId)
{
    FrameCategories1->ShowList(false, 0, rootId);
    // A checkable button toggles itself when clicked; setting every button here keeps the current
    // one down when it is clicked again. setChecked does not emit clicked, so this does not come
    // back through BtTransactionsClick.
    for (QToolButton* button : buttons_)
        button->setChecked(button->property("Tag").toULongLong() == rootId);
}

void TFormTypes::BtTransactionsClick(QToolButton* sender)
{
    if (sender != nullptr)
        ShowRoot(sender->property("Tag").toULongLong());
}

bool TFormTypes::event(QEvent* event)
{
    // The frame's 1028 is for pickers; here it is received and ignored.
    if (platform::TakeMessage(event) != nullptr)
        return true;
    return QDialog::event(event);
}

void TFormTypes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FrameCategories1->CategoriesTree->setFocus();
}

// No layout manages the two children, so they are placed here. With a bar 30 high in a 764 by 426
// window, the frame starts at (8, 38) and measures 748 by 380, which leaves a margin of 8 on each
// side.
void TFormTypes::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int bar = ToolBar1->sizeHint().height();
    ToolBar1->setGeometry(0, 0, width(), bar);
    FrameCategories1->setGeometry(8, bar + 8, std::max(0, width() - 16), std::max(0, height() - bar - 16));
}

} // namespace ui
