/*
 * Keeps the attached paths in files_ and mirrors them in a list widget, where row i shows
 * files_[i]. Init has to come before SetFileList, because decoding the stored text and encoding it
 * again both use the two folders it sets. Adding, deleting and loading change files_ first and
 * then run RefreshList, which rebuilds the rows and posts kContentsChanged to the host. Opening a
 * file or folder has the path checked first and hands the resolved path to openUrl.
 */
#include "ui/editor/FileSelectorFrame.h"
#include "ui/editor/EditorMessages.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QUrl>

#include "platform/PostedMessage.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/editor/AttachmentCodec.h"
#include "ui/editor/EditorTexts.h"

namespace ui {

namespace {

// Used for the height of a row and for the preferred height of the frame, so both stay in step
// when it changes.
constexpr int kRowHeight = 40;

QToolButton* FileButton(QWidget* parent, const char* name, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    return button;
}

} // namespace

TFrameFileSelector::TFrameFileSelector(QWidget* parent) : QWidget(parent)
{
    LbFiles = new QLabel(this);
    LbFiles->setEnabled(false);
    BtAdd = FileButton(this, "BtAdd", "list-add");
    BtDel = FileButton(this, "BtDel", "list-remove");
    BtOpenFolder = FileButton(this, "BtOpenFolder", "folder-open");
    FilesList = new QListWidget(this);
    FilesList->setObjectName(QStringLiteral("FilesList"));
    FilesList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FilesList->setFrameShape(QFrame::NoFrame);
    FilesList->setIconSize(QSize(32, 32));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addWidget(LbFiles, 0, 0);
    grid->addWidget(BtAdd, 0, 1);
    grid->addWidget(BtDel, 0, 2);
    grid->addWidget(BtOpenFolder, 0, 3);
    grid->addWidget(FilesList, 1, 0, 1, 4);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    // These defaults can be replaced after construction: the click handlers and the open methods
    // look the members up when they run.
    chooseFile = [this] { return QFileDialog::getOpenFileName(this); };
    openUrl = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    connect(BtAdd, &QToolButton::clicked, this, [this] {
        const QString path = chooseFile();
        // A cancelled dialog returns an empty string, which leaves the list as it is.
        if (!path.isEmpty()) AddFile(path);
    });
    connect(BtDel, &QToolButton::clicked, this, [this] {
        // Goes from the last row up, so that erasing one entry does not shift the rows still to be
        // tested: with rows 1 and 3 selected, 3 is erased first and 1 keeps its index. The widget
        // keeps its rows and selection until RefreshList runs after the loop.
        for (int row = FilesList->count() - 1; row >= 0; --row)
            if (FilesList->item(row)->isSelected() && row < FileCount()) files_.erase(files_.begin() + row);
        RefreshList();
    });
    connect(BtOpenFolder, &QToolButton::clicked, this, [this] { OpenFolder(FilesList->currentRow()); });
    connect(FilesList, &QListWidget::itemDoubleClicked, this, [this] { OpenFile(FilesList->currentRow()); });
    connect(FilesList, &QListWidget::itemSelectionChanged, this, &TFrameFileSelector::UpdateButtons);
    // host_ is still null here, so this sets the visibility and the buttons without posting a
    // message.
    RefreshList();
}

// Does not rebuild the list: missingText_ and the folders take effect with the next SetFileList or
// refresh.
void TFrameFileSelector::Init(QObject* host, const QString& databaseFolder, const QString& programFolder)
{
    host_ = host;
    databaseFolder_ = databaseFolder;
    programFolder_ = programFolder;
    missingText_ = Tr(2060, "file not found (deleted or moved)");
    LbFiles->setText(Tr(2062, "Click + to add file"));
}

void TFrameFileSelector::SetFileList(const QString& stored)
{
    files_ = DecodeFileList(stored, databaseFolder_, programFolder_);
    RefreshList();
}

QString TFrameFileSelector::GetFileList() const { return EncodeFileList(files_, databaseFolder_, programFolder_); }

// Two files give 40 * 2 + 71 = 151, an empty list 71. The two 8s are the top and bottom margins of
// the grid.
int TFrameFileSelector::GetPreferredHeight() const { return kRowHeight * FileCount() + 8 + 8 + 23 + 32; }

void TFrameFileSelector::AddFile(const QString& path)
{
    if (!CanAttach(path)) {
        Warn(Tr(kTextFileSeparator, kEnglishFileSeparator).arg(path));
        return;
    }
    files_.push_back(path);
    RefreshList();
}

void TFrameFileSelector::Warn(const QString& text) { ShowMessage(this, TMessageKind::Warning, text); }

void TFrameFileSelector::OpenFile(int row)
{
    // currentRow is -1 when the list has no current row, and such a call ends here.
    if (row < 0 || row >= FileCount()) return;
    const TOpenDecision d = CheckOpen(files_[row]);
    if (d.check == TOpenCheck::Missing) {
        Warn(Tr(kTextFileMissing, kEnglishFileMissing).arg(files_[row]));
        return;
    }
    // The question is asked for the Ask result alone; a no leaves the file unopened.
    if (d.check == TOpenCheck::Ask && !AskYesNo(this, Tr(kTextOpenExecutable, kEnglishOpenExecutable).arg(d.absolutePath)))
        return;
    openUrl(d.absolutePath);
}

void TFrameFileSelector::OpenFolder(int row)
{
    if (row < 0 || row >= FileCount()) return;
    const TOpenDecision d = CheckOpenFolder(files_[row]);
    if (d.check == TOpenCheck::Missing) {
        Warn(Tr(kTextFileMissing, kEnglishFileMissing).arg(FolderOf(files_[row])));
        return;
    }
    openUrl(d.absolutePath);
}

// Looks at the disk on each rebuild, so a file deleted later keeps its normal look until the next
// refresh. Clearing the widget also drops the selection, which is why the buttons are updated at
// the end.
void TFrameFileSelector::RefreshList()
{
    FilesList->clear();
    FilesList->setVisible(!files_.empty());
    LbFiles->setVisible(files_.empty());
    for (const QString& path : files_) {
        const bool exists = QFileInfo(path).isFile();
        const QString second = exists ? FolderOf(path) : missingText_;
        auto* item = new QListWidgetItem(QIcon::fromTheme(exists ? QStringLiteral("text-x-generic")
                                                                 : QStringLiteral("dialog-warning")),
                                         FileNameOf(path) + u'\n' + second, FilesList);
        item->setToolTip(path);
        if (!exists) item->setForeground(Qt::red);
        item->setSizeHint(QSize(0, kRowHeight));
    }
    UpdateButtons();
    if (host_ != nullptr) platform::PostMessage(host_, kContentsChanged);
}

void TFrameFileSelector::UpdateButtons()
{
    const bool selected = !FilesList->selectedItems().isEmpty();
    BtDel->setEnabled(selected);
    BtOpenFolder->setEnabled(selected);
}

} // namespace ui
