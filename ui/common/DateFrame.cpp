/*
 * Builds a row of two arrows around a caption button and hands each choice to model_, then
 * rewrites the button's text from the model's caption. Arrow clicks, menu entries and the host's
 * calls share this path: change the model, then Show. Init has to come before SetPeriod and
 * Localize, which return at once while the model is unattached. The frame has no layout of its
 * own, so DatePanelResize places the inner panel by hand.
 */
#include "ui/common/DateFrame.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "foundation/Translate.h"
#include "store/DataBase.h"
#include "ui/common/CalendarDialog.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/ToolbarParts.h"

namespace ui {
namespace {

constexpr int kArrowWidth = 30;
constexpr int kLimitedWidth = 300;

} // namespace

TDateFrame::TDateFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DateFrame"));
    DatePanel = new QWidget(this);
    DatePanel->setObjectName(QStringLiteral("DatePanel"));
    BtPrev = new QToolButton(DatePanel);
    BtPrev->setObjectName(QStringLiteral("BtPrev"));
    BtPrev->setIcon(FrameIcon(TFrameIcon::Previous));
    BtPrev->setFixedWidth(kArrowWidth);
    BtRange = new QPushButton(DatePanel);
    BtRange->setObjectName(QStringLiteral("BtRange"));
    BtNext = new QToolButton(DatePanel);
    BtNext->setObjectName(QStringLiteral("BtNext"));
    BtNext->setIcon(FrameIcon(TFrameIcon::Next));
    BtNext->setFixedWidth(kArrowWidth);
    // The horizontal policy stays as it was; only the vertical one changes, so the buttons fill
    // whatever height the frame is given.
    for (QWidget* button : {static_cast<QWidget*>(BtPrev), static_cast<QWidget*>(BtRange), static_cast<QWidget*>(BtNext)})
        button->setSizePolicy(button->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    auto* row = new QHBoxLayout(DatePanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(BtPrev);
    row->addWidget(BtRange, 1);
    row->addWidget(BtNext);

    DefIntervalMenu = new QMenu(this);
    DefIntervalMenu->setObjectName(QStringLiteral("DefIntervalMenu"));
    // Entries start with an empty text, which Localize fills in.
    const auto item = [this](const char* name, TFrameIcon icon) {
        QAction* action = DefIntervalMenu->addAction(FrameIcon(icon), QString());
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    BtDay = item("BtDay", TFrameIcon::Day);
    BtWeek = item("BtWeek", TFrameIcon::Week);
    BtMonth = item("BtMonth", TFrameIcon::Month);
    BtQuarter = item("BtQuarter", TFrameIcon::Quarter);
    BtYear = item("BtYear", TFrameIcon::Year);
    DefIntervalMenu->addSeparator();
    BtCustom = item("BtCustom", TFrameIcon::Custom);

    connect(BtPrev, &QToolButton::clicked, this, [this] {
        model_.Previous();
        Show();
    });
    connect(BtNext, &QToolButton::clicked, this, [this] {
        model_.Next();
        Show();
    });
    connect(BtRange, &QPushButton::clicked, this, &TDateFrame::BtRangeClick);
    // Ties a menu entry to one method of the model. The inner lambda copies choose, because the
    // parameter is gone by the time the entry is clicked.
    const auto kind = [this](QAction* action, void (TPeriodModel::*choose)()) {
        connect(action, &QAction::triggered, this, [this, choose] {
            (model_.*choose)();
            Show();
        });
    };
    kind(BtDay, &TPeriodModel::Day);
    kind(BtWeek, &TPeriodModel::Week);
    kind(BtMonth, &TPeriodModel::Month);
    kind(BtQuarter, &TPeriodModel::Quarter);
    kind(BtYear, &TPeriodModel::Year);
    connect(BtCustom, &QAction::triggered, this, &TDateFrame::BtCustomClick);
    setMinimumHeight(26);
}

void TDateFrame::Init(QObject* host, bool limitWidth, vemar::TDataBase* db)
{
    // A second call changes nothing: the first host, width limit and database stay.
    if (model_.Attached())
        return;
    db_ = db ? db : &vemar::DataBase();
    model_.Init(platform::PosterFor(host), limitWidth);
    // The width limit is known only from here on, so a panel placed by an earlier resize is placed
    // again.
    DatePanelResize();
}

void TDateFrame::SetPeriod(vemar::ADate begin, vemar::ADate end)
{
    if (!model_.Attached())
        return;
    model_.SetPeriod(begin, end, db_->FirstDayOfWeek());
    Show();
}

void TDateFrame::CaptionFromHost()
{
    model_.CaptionFromHost();
    Show();
}

void TDateFrame::ShowPeriod(vemar::ADate begin, vemar::ADate end)
{
    model_.ShowPeriod(vemar::ADate::ToDateTime(begin), vemar::ADate::ToDateTime(end));
    Show();
}

void TDateFrame::Localize()
{
    if (!model_.Attached())
        return;
    ApplyFormFont(*this);
    std::vector<QString> months;
    const QLocale locale = QLocale::system();
    // Text numbers run from 100 to 111 while QLocale counts months from 1: i = 0 pairs text 100
    // with January, i = 11 pairs 111 with December.
    for (int i = 0; i < 12; ++i)
        months.push_back(Translate(static_cast<uint32_t>(100 + i), locale.standaloneMonthName(i + 1)));
    model_.Localize(std::move(months));
    BtCustom->setText(Tr(1051, "Custom"));
    BtDay->setText(Tr(21012, "Day"));
    BtWeek->setText(Tr(21011, "Week"));
    BtMonth->setText(Tr(21013, "Month"));
    BtQuarter->setText(Tr(21014, "Quarter"));
    BtYear->setText(Tr(21015, "Year"));
    Show();
}

void TDateFrame::Deinit() { model_.Deinit(); }

void TDateFrame::ExecuteCommand(int tag)
{
    model_.ExecuteCommand(tag);
    Show();
}

void TDateFrame::StepTo(vemar::ADate day)
{
    model_.StepTo(vemar::ADate::ToDateTime(day));
    Show();
}

void TDateFrame::Show() { BtRange->setText(model_.Caption()); }

void TDateFrame::BtRangeClick() { PopUnder(DefIntervalMenu, BtRange); }

void TDateFrame::BtCustomClick()
{
    // db_ is still null when Init has not run, hence the fallback to the program's database.
    TFormCalendar dialog(this, db_ ? db_ : &vemar::DataBase());
    // The dialog works on local values, so closing it without accepting leaves the model's period
    // as it was.
    double begin = model_.Begin();
    double end = model_.End();
    if (dialog.Execute(begin, end)) {
        model_.SetCustom(begin, end);
        Show();
    }
}

// The width asked for is 300 with or without the limit; the height follows the caption button but
// stays at 26 or more, like the minimum height.
QSize TDateFrame::sizeHint() const { return QSize(kLimitedWidth, std::max(26, BtRange->sizeHint().height())); }

void TDateFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    DatePanelResize();
}

// Pins the panel to the left edge at full height. A frame 500 wide gets a panel of 300 with the
// limit and 500 without it; a frame 200 wide gets 200 either way.
void TDateFrame::DatePanelResize()
{
    // With the limit the bar never grows wider than 300 pixels; without it, it fills the frame.
    const int panelWidth = model_.LimitWidth() ? std::min(width(), kLimitedWidth) : width();
    DatePanel->setGeometry(0, 0, panelWidth, height());
}

} // namespace ui
