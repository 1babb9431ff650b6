/*
 * Keeps two currency boxes, the rate field and the code label in step with edit_, which holds the
 * currencies and the chosen pair. A choice in either box runs ShowPair, which passes the pair to
 * edit_ and shows its rate; typing runs EdRateValueChange, which passes the text to edit_ and
 * colours it by the answer. updating_ keeps the two directions apart: it is true while changes of
 * the field count as input. Prepare must fill the boxes before the dialog is used.
 */
#include "ui/lists/ExchangeRateDialog.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "foundation/core/NumberText.h"
#include "store/DataBase.h"
#include "ui/common/Calculator.h"
#include "ui/common/FormControls.h"
#include "ui/common/FormGround.h"
#include "ui/lists/CurrencyListDialog.h"
#include "ui/lists/DownloadRatesDialog.h"

namespace ui {

namespace {

QComboBox* Box(QWidget* parent, const char* name, QRect place)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    return box;
}

} // namespace

TFormExchangeRate::TFormExchangeRate(QWidget* owner, vemar::TDataBase* db)
    : QDialog(owner), db_(db ? db : &vemar::DataBase()), edit_(*db_)
{
    setObjectName(QStringLiteral("FormExchangeRate"));
    MakeFixedDialog(*this, 281, 193);
    setWindowTitle(Tr(22000, "Exchange rates"));

    LbCurrency1 = PlacedLabel(this, "LbCurrency1", Tr(22001, "Currency #1"), QRect(8, 6, 265, 18));
    CurrenciesList1 = Box(this, "CurrenciesList1", QRect(8, 24, 265, 27));
    LbCurrency2 = PlacedLabel(this, "LbCurrency2", Tr(22002, "Currency #2"), QRect(8, 56, 265, 18));
    CurrenciesList2 = Box(this, "CurrenciesList2", QRect(8, 74, 265, 27));
    LbCode = PlacedLabel(this, "LbCode", QString(), QRect(8, 116, 104, 27));
    LbCode->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EdRateValue = new QLineEdit(this);
    EdRateValue->setObjectName(QStringLiteral("EdRateValue"));
    EdRateValue->setGeometry(120, 116, 153, 27);
    EdRateValue->setAlignment(Qt::AlignRight);
    // The standard computer icon steps in when the icon theme has no calculator.
    BtCalc = EdRateValue->addAction(QIcon::fromTheme(QStringLiteral("accessories-calculator"),
                                                     style()->standardIcon(QStyle::SP_ComputerIcon)),
                                    QLineEdit::TrailingPosition);
    BtCalc->setObjectName(QStringLiteral("BtCalc"));
    BtDownload = NamedButton(this, "BtDownload", Tr(27001, "Download"), ButtonImage(6));
    BtDownload->setToolTip(Tr(27000, "Download ex. rates"));
    BtDownload->setGeometry(8, 158, 120, 27);
    BtExit = NamedButton(this, "BtExit", Tr(8, "Close"), ButtonImage(3));
    BtExit->setGeometry(153, 158, 120, 27);
    // Enter closes the dialog; there is nothing to confirm, as rates are stored while they are
    // typed.
    BtExit->setDefault(true);

    EdRateValue->installEventFilter(this);
    connect(CurrenciesList1, &QComboBox::currentIndexChanged, this, &TFormExchangeRate::CurrenciesList1Click);
    // Both boxes share one handler, because ShowPair reads both indexes anyway.
    connect(CurrenciesList2, &QComboBox::currentIndexChanged, this, &TFormExchangeRate::CurrenciesList1Click);
    connect(EdRateValue, &QLineEdit::textChanged, this, &TFormExchangeRate::EdRateValueChange);
    connect(BtCalc, &QAction::triggered, this, &TFormExchangeRate::BtCalcClick);
    connect(BtDownload, &QPushButton::clicked, this, &TFormExchangeRate::BtDownloadClick);
    connect(BtExit, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormExchangeRate::Prepare(uint64_t currencyId)
{
    ApplyFormFont(*this);
    BtCalc->setVisible(HasCalculator());
    if (currencyId != 0)
        edit_.Open(currencyId);
    else
        edit_.Load();
    FillBoxes();
}

void TFormExchangeRate::Execute(uint64_t currencyId)
{
    Prepare(currencyId);
    exec();
}

void TFormExchangeRate::FillBoxes()
{
    {
        // Clearing, adding the first item and setting the index each change the current index.
        // Unblocked, they would run ShowPair on half-filled boxes and choose another pair in edit_
        // before First() and Second() are read. The blockers end with the braces, and a single
        // ShowPair follows.
        const QSignalBlocker block1(CurrenciesList1);
        const QSignalBlocker block2(CurrenciesList2);
        CurrenciesList1->clear();
        CurrenciesList2->clear();
        for (const vemar::TCurrency& c : edit_.Currencies()) {
            CurrenciesList1->addItem(QString::fromStdU16String(c.name));
            CurrenciesList2->addItem(QString::fromStdU16String(c.name));
        }
        CurrenciesList1->setCurrentIndex(edit_.First());
        CurrenciesList2->setCurrentIndex(edit_.Second());
    }
    ShowPair();
}

void TFormExchangeRate::CurrenciesList1Click() { ShowPair(); }

void TFormExchangeRate::ShowPair()
{
    // Comes first: the rate, its editability and the caption below are those of the chosen pair.
    edit_.Choose(CurrenciesList1->currentIndex(), CurrenciesList2->currentIndex());
    EdRateValue->setEnabled(edit_.RateEditable());
    // setText sends textChanged at once, and EdRateValueChange must ignore it; otherwise merely
    // showing a pair would store its formatted rate as if typed.
    updating_ = false;
    EdRateValue->setText(edit_.RateText());
    // Takes away the red that an unfinished text of the previous pair may have left.
    ShowValidity(true);
    LbCode->setText(edit_.CodeCaption());
    updating_ = true;
}

void TFormExchangeRate::ShowValidity(bool valid)
{
    invalid_ = !valid;
    QPalette palette = EdRateValue->palette();
    // The normal colour comes from the style, since the palette of the field itself may already
    // hold the red.
    palette.setColor(QPalette::Text, valid ? EdRateValue->style()->standardPalette().color(QPalette::Text)
                                           : QColor(Qt::red));
    EdRateValue->setPalette(palette);
}

void TFormExchangeRate::EdRateValueChange()
{
    if (!updating_)
        return;
    // A text on its way to a rate ("", "0.") stores nothing: the pair keeps its rate until the text
    // reads as one again.
    ShowValidity(edit_.RateTyped(EdRateValue->text()));
}

void TFormExchangeRate::RunCalculatorOn(QChar firstKey)
{
    // A text that does not read as a number starts the calculator at 0. An accepted result is
    // written while updating_ is true, so it passes through EdRateValueChange and is stored like a
    // typed rate.
    double value = ParseUserNumber(EdRateValue->text().toStdU16String(), 0.0);
    if (RunCalculator(this, value, firstKey))
        EdRateValue->setText(TExchangeRateEdit::FormatRate(value));
}

void TFormExchangeRate::BtCalcClick() { RunCalculatorOn(QChar()); }

void TFormExchangeRate::BtDownloadClick()
{
    {
        // Works on the same database as this dialog, and the braces destroy it before the rates
        // are read again.
        TFormDownloadRates download(this, db_);
        download.Execute(false);
    }
    // The download was a step of its own; rates typed from now on form a new one, on the same pair.
    edit_.Reload();
    FillBoxes();
}

bool TFormExchangeRate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdRateValue) {
        if (event->type() == QEvent::FocusIn) {
            // Queued, because a mouse click that brings the focus places the cursor after this
            // event and would undo a selection made now.
            QMetaObject::invokeMethod(EdRateValue, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::KeyPress && HasCalculator()) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text.size() == 1 && QStringLiteral("*+-/=").contains(text[0])) {
                // At the very start "-" goes into the field as usual; with the cursor after "12"
                // it opens the calculator on 12 with "-" as the first key.
                if (text[0] == QLatin1Char('-') && EdRateValue->cursorPosition() == 0)
                    return false; // a sign
                RunCalculatorOn(text[0]);
                // The key is used up here, so the operator does not also appear in the field.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ui
