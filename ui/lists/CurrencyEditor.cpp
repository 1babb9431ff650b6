/*
 * Translates between a stored currency and the plain fields an editor window shows. Load keeps a
 * private copy in currency_, and Store builds the new entry from that copy, so its id decides
 * between changing and adding. Load therefore comes before Store for an existing currency.
 */
#include "ui/lists/CurrencyEditor.h"

#include <algorithm>

#include "store/DataBase.h"
#include "ui/lists/QuoteService.h"

namespace ui {

TCurrencyFields TCurrencyEdit::Load(uint64_t id)
{
    // Starting from a blank currency keeps a previous Load from showing through when the id names
    // nothing or an entry of another type; the failed cast then leaves a new currency with the
    // defaults of TCurrency.
    currency_ = vemar::TCurrency();
    if (const auto* stored = dynamic_cast<const vemar::TCurrency*>(db_.FindEntry(id, vemar::tblObjects))) {
        currency_ = *stored;
        currency_.LoadStrings(db_);
    }
    TCurrencyFields fields;
    fields.name = QString::fromStdU16String(currency_.name);
    fields.symbol = QString::fromStdU16String(currency_.symbol);
    fields.code = QString::fromStdU16String(currency_.GetCode());
    fields.symbolAfter = currency_.symbolAfter != 0;
    // A stored value above the limit is shown as 12, and storing the fields afterwards writes that
    // 12 back.
    fields.decimals = std::min<int>(currency_.decimals, kMaxDecimals);
    fields.hidden = currency_.visible == 0;
    fields.updateRate = currency_.updateRate != 0;
    // The test for 0 keeps a new currency from appearing as the main one when no main currency is
    // set.
    fields.isDefault = currency_.GetId() != 0 && currency_.GetId() == db_.GetViewState().mainCurrencyId;
    return fields;
}

// Shared by the dialog, which asks before closing, and by Store, which refuses a bad code from any
// caller before opening an undo step.
bool TCurrencyEdit::CodeAcceptable(const QString& code) { return code.isEmpty() || IsQuoteCode(code); }

uint64_t TCurrencyEdit::Store(const TCurrencyFields& fields)
{
    if (!CodeAcceptable(fields.code))
        return 0;
    // Copying the loaded currency carries over its id and the members the fields do not cover,
    // such as builtIn. currency_ itself stays as loaded.
    auto copy = std::make_unique<vemar::TCurrency>(currency_);
    copy->name = fields.name.toStdU16String();
    copy->symbol = fields.symbol.toStdU16String();
    copy->SetCode(fields.code.toStdU16String());
    copy->symbolAfter = fields.symbolAfter ? 1 : 0;
    // Clamping has to precede the narrowing: 300 becomes 12, while a bare cast to eight bits would
    // give 44.
    copy->decimals = static_cast<uint8_t>(std::clamp(fields.decimals, 0, kMaxDecimals));
    copy->visible = fields.hidden ? 0 : 1;
    copy->updateRate = fields.updateRate ? 1 : 0;
    uint64_t id = currency_.GetId();
    if (id != 0) {
        db_.BeginUndoStep(vemar::ukEdit);
        if (db_.StoreEntry(std::move(copy), vemar::CurrentTimestamp()) == 0)
            return 0;
    } else {
        db_.BeginUndoStep(vemar::ukAdd);
        id = db_.AddEntry(std::move(copy), 0, vemar::CurrentTimestamp());
    }
    // Comes after the store because a new currency has its id only then, and a refused one must
    // not become the main currency.
    if (id != 0 && fields.isDefault)
        db_.GetViewState().mainCurrencyId = id;
    return id;
}

} // namespace ui
