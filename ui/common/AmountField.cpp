/*
 * Moves numbers between field texts and stored values: reading goes through ReadFieldNumber,
 * writing through the FormatField functions, with the decimals looked up from a currency or
 * account. A refused text comes back as a status with value 0, which FieldReason turns into a
 * sentence. TNumberField skips the parsing while its text equals the one it was loaded with.
 */
#include "ui/common/AmountField.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/FormatSettings.h"
#include "model/Account.h"
#include "model/Currency.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"

namespace ui {

namespace {

// Above the ids of the older language files and of the editors' own texts.
constexpr int kTextFieldUnreadable = 41901;
constexpr const char* kEnglishFieldUnreadable = "%1: \"%2\" is not a number. Type digits, with \"%3\" before the decimals.";
constexpr int kTextFieldTooLong = 41902;
constexpr const char* kEnglishFieldTooLong =
    "%1: \"%2\" has more than 15 digits, more than an amount can hold exactly.";

std::u16string_view View(const QString& text)
{
    // The view borrows the string's own buffer, so it must not outlive text.
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

// The currencies store at most 12 decimals; the store formats no more.
constexpr int kMaxDecimals = 12;

} // namespace

TFieldRead ReadAmountField(const QString& text, int decimals)
{
    TFieldRead read;
    double value = 0;
    read.status = ReadFieldNumber(View(text), decimals, value);
    // Copied only on success, so a refused read yields 0 whatever the parser left in value.
    if (read.Ok()) read.value = value;
    return read;
}

TFieldRead ReadNumberField(const QString& text) { return ReadAmountField(text, kNoRounding); }

QString AmountFieldText(double value, int decimals)
{
    // kNoRounding (-1) is clamped to 0 decimals here, so it suits reading only.
    return QString::fromStdU16String(FormatFieldAmount(value, std::clamp(decimals, 0, kMaxDecimals)));
}

QString NumberFieldText(double value) { return QString::fromStdU16String(FormatFieldNumber(value, 10)); }

QString FieldName(const QString& caption)
{
    QString name = caption.trimmed();
    if (name.endsWith(u':')) name.chop(1);
    return name;
}

QString FieldReason(const QString& caption, const QString& text, FieldNumberStatus status)
{
    const QString name = FieldName(caption);
    switch (status) {
    case FieldNumberStatus::Read: return {};
    case FieldNumberStatus::Unreadable:
        // One arg call fills all three places in a single pass, so a typed "%3" is shown as typed.
        return Tr(kTextFieldUnreadable, kEnglishFieldUnreadable)
            .arg(name, text, QString(QChar(Settings::CurrentNumberFormat().decimalSeparator)));
    case FieldNumberStatus::TooManyDigits: return Tr(kTextFieldTooLong, kEnglishFieldTooLong).arg(name, text);
    }
    return {};
}

int CurrencyDecimals(vemar::TDataBase& db, uint64_t currencyId)
{
    // The type is checked before the cast below, since an id may name another kind of object.
    const vemar::TBaseEntry* stored = currencyId == 0 ? nullptr : db.FindEntry(currencyId, vemar::tblObjects);
    if (stored == nullptr || stored->GetType() != vemar::etCurrency) return 2;
    return std::min<int>(static_cast<const vemar::TCurrency*>(stored)->decimals, kMaxDecimals);
}

int AccountDecimals(vemar::TDataBase& db, uint64_t accountId)
{
    const vemar::TAccount* account = accountId == 0 ? nullptr : db.FindAccount(accountId);
    // A missing account becomes currency 0 and so gets 2 decimals.
    return CurrencyDecimals(db, account != nullptr ? account->currencyId : 0);
}

void TNumberField::Load(double value, const QString& text)
{
    text_ = text;
    hasLoaded_ = std::isfinite(value);
    loadedText_ = text;
    loaded_ = value;
}

TFieldRead TNumberField::Read(int decimals) const
{
    // With 12.345 loaded as "12.35", this returns 12.345 and ignores decimals; typing "12.35" back
    // by hand restores it too.
    if (hasLoaded_ && text_ == loadedText_) return {FieldNumberStatus::Read, loaded_};
    return ReadAmountField(text_, decimals);
}

} // namespace ui
