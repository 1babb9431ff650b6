/*
 * Lets the user pick a transaction currency and edit its amount and exchange rate, while linker_
 * keeps the figures. A choice or typed text goes into the linker first, and Show then copies the
 * linker's state back into the widgets. Init hands the linker its services, lambdas over the
 * database and the host, so it has to run before LoadValues and SetBaseAmount. The lambdas keep
 * the plain database pointer, so the database must outlive their use.
 */
#include "ui/editor/CurrencySelectorFrame.h"
#include "ui/editor/EditorMessages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "foundation/core/NumberText.h"
#include "model/Currency.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/AmountField.h"
#include "ui/common/CalculatorField.h"
#include "ui/common/FormGround.h"
#include "ui/editor/EditorTexts.h"

namespace ui {

TFrameCurrencySelector::TFrameCurrencySelector(QWidget* parent)
    : QWidget(parent), linker_({})
{
    CBCurrency = new QComboBox(this);
    CBCurrency->setObjectName(QStringLiteral("CBCurrency"));
    LbAmount = new QLabel(this);
    EdAmount = new QLineEdit(this);
    EdAmount->setObjectName(QStringLiteral("EdCurrencyAmount"));
    EdAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LbExRate = new QLabel(this);
    EdExRate = new QLineEdit(this);
    EdExRate->setObjectName(QStringLiteral("EdExRate"));
    EdExRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addWidget(CBCurrency, 0, 0, 1, 2);
    grid->addWidget(LbAmount, 1, 0);
    grid->addWidget(EdAmount, 1, 1);
    grid->addWidget(LbExRate, 2, 0);
    grid->addWidget(EdExRate, 2, 1);
    grid->setRowStretch(3, 1);
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, and
    // QLineEdit's textEdited is likewise silent on setText. What Show writes therefore does not
    // come back as an edit.
    connect(CBCurrency, &QComboBox::activated, this, [this](int index) {
        linker_.ChooseCurrency(index);
        Show();
    });
    connect(EdAmount, &QLineEdit::textEdited, this, [this](const QString& text) {
        linker_.Edit(TCurrencyLinker::kAmount, text);
        Show();
    });
    connect(EdExRate, &QLineEdit::textEdited, this, [this](const QString& text) {
        linker_.Edit(TCurrencyLinker::kRate, text);
        Show();
    });
    // A calculator result is written as the field writes its own values.
    AttachCalculator(EdAmount, [this](double v) {
        // amountText_ is empty until Init; up to then a result is written as a plain number,
        // without regard to the currency.
        return amountText_ ? amountText_(v, linker_.ChosenId()) : NumberFieldText(v);
    });
    AttachCalculator(EdExRate, [](double v) { return NumberFieldText(v); });
}

void TFrameCurrencySelector::Init(QObject* host, vemar::TDataBase* db)
{
    host_ = host;
    LbAmount->setText(Tr(2032, "Amount"));
    LbExRate->setText(Tr(2033, "Exchange rate"));
    TCurrencyLinker::Services services;
    amountText_ = [db](double v, uint64_t currency) { return AmountFieldText(v, CurrencyDecimals(*db, currency)); };
    services.formatAmount = [this, db](double v, uint64_t currency, bool symbol) {
        if (!symbol) return amountText_(v, currency);
        return QString::fromStdU16String(db->FormatCurrencyAmount(v, currency, true));
    };
    services.formatRate = [](double v) { return NumberFieldText(v); };
    services.decimals = [db](uint64_t currency) { return CurrencyDecimals(*db, currency); };
    services.rate = [db](uint64_t from, uint64_t to) { return db->GetExRate(from, to); };
    // Answers an empty text for id 0, a missing entry or one that is no currency. The type has to
    // be tested before the cast, and the texts are loaded into a copy because the stored entry is
    // const.
    services.name = [db](uint64_t id) {
        const vemar::TBaseEntry* e = id == 0 ? nullptr : db->FindEntry(id, vemar::tblObjects);
        if (e == nullptr || e->GetType() != vemar::etCurrency) return QString();
        vemar::TCurrency c(static_cast<const vemar::TCurrency&>(*e));
        c.LoadStrings(*db);
        return QString::fromStdU16String(c.name);
    };
    services.baseChanged = [this] {
        if (host_ != nullptr) platform::PostMessage(host_, kCurrencyChanged);
    };
    services.changed = [this] {
        if (host_ != nullptr) platform::PostMessage(host_, kContentsChanged, 0, 0, platform::TPostMode::Coalesce);
    };
    // This replaces the whole linker, so values loaded earlier are lost. The lambdas capture the
    // frame and not the linker, which keeps them valid after the move.
    linker_ = TCurrencyLinker(std::move(services));
    std::vector<vemar::TCurrency> currencies;
    db->GetCurrencies(currencies, false);
    std::vector<TCurrencyLinker::Currency> list;
    for (const vemar::TCurrency& c : currencies)
        list.push_back({c.GetId(), QString::fromStdU16String(c.name), false});
    linker_.SetCurrencies(std::move(list));
    Show();
}

void TFrameCurrencySelector::LoadValues(bool lock, double base, double stored, uint64_t currencyId,
                                        uint64_t baseCurrency)
{
    linker_.LoadValues(lock, base, stored, currencyId, baseCurrency);
    Show();
}

void TFrameCurrencySelector::SetBaseAmount(double base)
{
    linker_.SetBaseAmount(base);
    Show();
}

void TFrameCurrencySelector::Show()
{
    if (showing_) return;
    showing_ = true;
    const auto& list = linker_.Currencies();
    if (CBCurrency->count() != static_cast<int>(list.size())) {
        CBCurrency->clear();
        for (const TCurrencyLinker::Currency& c : list)
            CBCurrency->addItem(c.disabled ? Tr(kTextDisabledCurrency, kEnglishDisabledCurrency).arg(c.name) : c.name);
    }
    // Set after a refill, because QComboBox selects an item by itself when the first one is added
    // to an empty list.
    CBCurrency->setCurrentIndex(linker_.ChosenIndex());
    CBCurrency->setEnabled(!linker_.Locked());
    // setText moves the cursor to the end, so a text is written only when it differs; otherwise
    // typing in the middle of a number would lose the place.
    if (EdAmount->text() != linker_.Text(TCurrencyLinker::kAmount))
        EdAmount->setText(linker_.Text(TCurrencyLinker::kAmount));
    if (EdExRate->text() != linker_.Text(TCurrencyLinker::kRate))
        EdExRate->setText(linker_.Text(TCurrencyLinker::kRate));
    const bool foreign = linker_.Foreign();
    for (QWidget* w : {static_cast<QWidget*>(LbAmount), static_cast<QWidget*>(EdAmount),
                       static_cast<QWidget*>(LbExRate), static_cast<QWidget*>(EdExRate)})
        w->setVisible(foreign);
    showing_ = false;
}

int TFrameCurrencySelector::GetPreferredHeight() const
{
    const QWidget* last = linker_.Foreign() ? static_cast<QWidget*>(EdExRate) : CBCurrency;
    // Three rows count while the foreign fields are shown, otherwise the combo box alone, plus a
    // fixed 68. A size hint of 22 gives 3 * 22 + 68 = 134 or 22 + 68 = 90.
    return last->sizeHint().height() * (linker_.Foreign() ? 3 : 1) + 24 + 16 + 28;
}

} // namespace ui
