/*
 * Lets the user reorder and check columns in a list, with a modal dialog around it. The user's
 * actions go to the model first, and after a move the list is rebuilt from the model, so the model
 * stays the authority on order, selection and check marks. The showing_ flag separates the list's
 * signals during a rebuild from real user input. Edits stay in the model until Execute saves them
 * after OK, so Cancel has nothing to undo.
 */
#include "ui/common/ColumnsDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/common/DialogGeometry.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"

namespace ui {
namespace {

const QString kWindowSection = QStringLiteral("ColumnsWindow");

} // namespace

TColumnsFrame::TColumnsFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColumnsFrame1"));
    ColumnsList = new QListWidget(this);
    ColumnsList->setObjectName(QStringLiteral("ColumnsList"));
    const auto button = [this](const char* name, TFrameIcon icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(FrameIcon(icon));
        b->setFixedSize(28, 28);
        return b;
    };
    BtColumnTop = button("BtColumnTop", TFrameIcon::Top);
    BtColumnUp = button("BtColumnUp", TFrameIcon::Up);
    BtColumnDown = button("BtColumnDown", TFrameIcon::Down);
    BtColumnBottom = button("BtColumnBottom", TFrameIcon::Bottom);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    for (QToolButton* b : {BtColumnTop, BtColumnUp, BtColumnDown, BtColumnBottom})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(ColumnsList, 1);
    row->addLayout(buttons);

    connect(ColumnsList, &QListWidget::currentRowChanged, this, [this] { ColumnsListClick(); });
    connect(ColumnsList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!showing_)
            model_.SetChecked(ColumnsList->row(item), item->checkState() == Qt::Checked);
    });
    // The model makes its swap while the argument is evaluated; Move then only learns whether the
    // rows have to be shown again.
    connect(BtColumnTop, &QToolButton::clicked, this, [this] { Move(model_.Top()); });
    connect(BtColumnUp, &QToolButton::clicked, this, [this] { Move(model_.Up()); });
    connect(BtColumnDown, &QToolButton::clicked, this, [this] { Move(model_.Down()); });
    connect(BtColumnBottom, &QToolButton::clicked, this, [this] { Move(model_.Bottom()); });
}

void TColumnsFrame::LoadColumns(const QString& section, const std::vector<Settings::TColumn>& columns)
{
    model_.LoadColumns(section, columns);
    ShowRows();
    // Down and Bottom keep their state, as the first row is selected.
    BtColumnTop->setEnabled(false);
    BtColumnUp->setEnabled(false);
}

// Writes the model's state rather than reading the list, so it relies on each user change having
// reached the model through the signals above.
void TColumnsFrame::SaveColumns()
{
    model_.SaveColumns([](const QString& section, const QString& key, int value) { WriteSettingInt(section, key, value); });
}

void TColumnsFrame::ShowRows()
{
    // Without this flag the rebuild would damage the model. Setting an item's flags already
    // signals a change while its check mark is still unset, so SetChecked would store false for a
    // visible column, and the next line would read that false back through column. Clearing the
    // list also signals a row change to -1, which would drop the selection.
    showing_ = true;
    ColumnsList->clear();
    for (const Settings::TColumn& column : model_.Columns()) {
        auto* item = new QListWidgetItem(column.Caption, ColumnsList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(column.Visible ? Qt::Checked : Qt::Unchecked);
    }
    ColumnsList->setCurrentRow(model_.Selected());
    showing_ = false;
}

void TColumnsFrame::ColumnsListClick()
{
    // During a rebuild the model's selection is the valid one and the list's row is passing
    // through other values, so only the buttons are refreshed.
    if (!showing_)
        model_.Select(ColumnsList->currentRow());
    BtColumnTop->setEnabled(model_.CanMoveUp());
    BtColumnUp->setEnabled(model_.CanMoveUp());
    BtColumnDown->setEnabled(model_.CanMoveDown());
    BtColumnBottom->setEnabled(model_.CanMoveDown());
}

// After a rebuild the list's current row equals the model's selection, so reading it back in
// ColumnsListClick changes nothing and just brings the buttons up to date.
void TColumnsFrame::Move(bool moved)
{
    if (moved)
        ShowRows();
    ColumnsListClick();
}

TFormColumns::TFormColumns(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormColumns"));
    ApplyFormFontName(*this);
    setMinimumSize(240, 300);
    ColumnsFrame1 = new TColumnsFrame(this);
    BtOk = new QPushButton(Tr(1, "OK"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setDefault(true);
    BtOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BtCancel = new QPushButton(Tr(2, "Cancel"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(8, 0, 8, 8);
    strip->addStretch(1);
    strip->addWidget(BtOk);
    strip->addWidget(BtCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ColumnsFrame1, 1);
    layout->addLayout(strip);
    setWindowTitle(Tr(12009, "Columns"));
    // Only ends the dialog; the writing happens in Execute once exec has returned.
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormColumns::Execute(const QString& section, const std::vector<Settings::TColumn>& columns)
{
    ApplyFormFont(*this);
    RestoreDialogGeometry(*this, kWindowSection, size());
    // Replaces the rows and edits of an earlier run, so the same dialog can be executed again for
    // another list.
    ColumnsFrame1->LoadColumns(section, columns);
    // Escape and closing the window also end here, as they reject the dialog just as Cancel does.
    if (exec() != QDialog::Accepted)
        return false;
    ColumnsFrame1->SaveColumns();
    StoreDialogGeometry(*this, kWindowSection);
    return true;
}

} // namespace ui
