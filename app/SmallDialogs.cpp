/*
 * Builds two small dialogs in code, without form files: the About box and the license agreement.
 * Both take their picture from one theme lookup and put it on a white panel that reaches the
 * window's edge. The About box only shows the version and a link to the home page. The agreement
 * hands its answer back through Execute, and acting on a refusal is left to the caller. The
 * widgets get a parent, directly or through their layout, so Qt deletes them with their dialog.
 */
#include "app/SmallDialogs.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "app/HelpPages.h"
#include "foundation/RunMode.h"
#include "ui/common/DialogParts.h"
#include "ui/common/FormGround.h"

namespace app {

namespace {

using ui::Named;

QPixmap ProgramPicture(int size)
{
    // The second icon is the fallback when the desktop theme lacks the first. When neither is
    // found the pixmap is null and the label simply stays empty.
    return QIcon::fromTheme(QStringLiteral("wallet-open"), QIcon::fromTheme(QStringLiteral("view-bank")))
        .pixmap(size, size);
}

} // namespace

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    // The flags replace the default set, so the title bar gets a close button but no minimize or
    // maximize button is asked for.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui::ApplyFormFont(*this);
    setWindowTitle(ui::Tr(10000, "About"));

    QWidget* panel = ui::WhitePanel(this, "Panel1");
    ProgramIcon = Named(new QLabel(panel), "ProgramIcon");
    ProgramIcon->setPixmap(ProgramPicture(128));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(ProgramIcon);
    panelLayout->addStretch();

    ProductName = Named(new QLabel(QStringLiteral("Hollowmere"), this), "ProductName");
    // font() gives the label's current font, so a copy is changed and set back; the size is
    // relative to the form font applied above, for example 9 points becoming 13.
    QFont bold = ProductName->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    ProductName->setFont(bold);
    ProductName->setStyleSheet(QStringLiteral("color: navy;"));
    LbVersion = Named(new QLabel(GetVersionString(true), this), "LbVersion");
    QFont versionFont = LbVersion->font();
    versionFont.setBold(true);
    LbVersion->setFont(versionFont);
    LbVersion->setStyleSheet(QStringLiteral("color: grey;"));
    CompanyURL = Named(new QLabel(this), "CompanyURL");
    // The one arg() call fills both places of %1, the link target and the visible text.
    CompanyURL->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(HomePageAddress()));
    // These flags let the link be reached by mouse and by keyboard. The label is not told to open
    // links itself, so it emits linkActivated and CompanyURLClick does the opening.
    CompanyURL->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    CompanyURL->setCursor(Qt::PointingHandCursor);
    connect(CompanyURL, &QLabel::linkActivated, this, &TAboutBox::CompanyURLClick);
    BtOk = Named(new QPushButton(ui::Tr(1, "OK"), this), "BtOk");
    BtOk->setDefault(true);
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(ProductName);
    text->addWidget(LbVersion);
    text->addSpacing(12);
    text->addWidget(CompanyURL);
    text->addStretch();
    auto* button = new QHBoxLayout;
    button->addStretch();
    button->addWidget(BtOk);
    text->addLayout(button);
    auto* layout = new QHBoxLayout(this);
    // No margin at the left and top lets the white panel touch those edges; the 12 pixels keep the
    // button off the right and bottom.
    layout->setContentsMargins(0, 0, 12, 12);
    layout->addWidget(panel);
    layout->addLayout(text, 1);
    // This comes last because the size hint counts only what the layout already holds. The larger
    // value wins in each direction: a hint of 380 by 200 gives 420 by 200, so longer translations
    // still fit.
    setFixedSize(sizeHint().expandedTo(QSize(420, 180)));
}

void TAboutBox::CompanyURLClick()
{
    OpenPage(this, QUrl(HomePageAddress()));
}

QString AgreementText()
{
    // The text is fixed English and does not pass through ui::Tr, like the captions and buttons of
    // the dialog that shows it. Blank lines separate the numbered points, and the widget wraps the
    // long lines.
    return QStringLiteral(
        "Hollowmere keeps the money records of a household in a database file on your computer.\n\n"
        "1. The program is provided as it is, without any warranty, express or implied, including the "
        "warranties of merchantability and fitness for a particular purpose. You use it at your own risk.\n\n"
        "2. The figures the program shows are computed from what you enter. Check them before you rely on "
        "them for taxes, loans or any other decision; the authors are not liable for any damage that comes "
        "from the use of the program or from the loss of data.\n\n"
        "3. Your data stays yours. The program stores it only in the files you choose, in the backup copies "
        "it makes and in the synchronisation folders you set up. It sends nothing anywhere, except the "
        "currency codes of an exchange-rate download that you start or switch on.\n\n"
        "4. A database password and the rights of users decide who may work with a database in this "
        "program; they do not encrypt the file. Keep the files, their backups and their copies where only "
        "the people you trust can read them.\n\n"
        "5. Keep backups of your database on another disk. The automatic backup of the program keeps copies "
        "in one folder of the same computer only.\n\n"
        "By choosing Accept you agree to these terms. If you do not agree, choose Decline and the program "
        "ends.");
}

TFormLicenseAgreement::TFormLicenseAgreement(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormLicenseAgreement"));
    setWindowTitle(QStringLiteral("License Agreement"));
    QFont font = this->font();
    // Set before the labels are made, so that the bold caption font copied below starts from 10
    // points.
    font.setPointSize(10);
    setFont(font);

    QWidget* header = ui::WhitePanel(this, "Panel1");
    LbCaption1 = Named(new QLabel(QStringLiteral("License Agreement"), header), "LbCaption1");
    QFont bold = LbCaption1->font();
    bold.setBold(true);
    LbCaption1->setFont(bold);
    LbCaption2 = Named(new QLabel(QStringLiteral("Please read the following important information carefully"), header),
                       "LbCaption2");
    auto* picture = new QLabel(header);
    picture->setPixmap(ProgramPicture(48));
    auto* captions = new QVBoxLayout;
    captions->addWidget(LbCaption1);
    captions->addWidget(LbCaption2);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addLayout(captions, 1);
    headerLayout->addWidget(picture);

    Text = Named(new QPlainTextEdit(AgreementText(), this), "Text");
    Text->setReadOnly(true);
    // The call fills in BtOK and BtCancel, so it has to come before the lines that rename and
    // connect them.
    QHBoxLayout* buttons = ui::OkCancelRow(*this, BtOK, BtCancel, "BtOK");
    BtOK->setText(QStringLiteral("Accept"));
    BtCancel->setText(QStringLiteral("Decline"));
    connect(BtOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    // The outer layout has no side margins, so that the white header spans the full width; the
    // body below brings its own 12 pixels at the sides.
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    // The stretch gives extra height to the text, and the button row keeps its own.
    body->addWidget(Text, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    resize(560, 440);
}

bool TFormLicenseAgreement::Execute()
{
    // exec() blocks until the dialog is closed. Accept gives true; Esc or the window's close
    // button rejects the dialog and gives false, so closing it unanswered never counts as
    // agreement.
    return exec() == QDialog::Accepted;
}

} // namespace app
