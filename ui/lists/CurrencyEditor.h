#pragma once
// What the currency editor loads and stores, without the window. The editor works on a copy of the
// stored currency (or a new one); storing is one undo step of its own (add or change). A code is
// stored only when it is empty or three ASCII letters, as typed (no change of case). User interface
// thread only.
#include <QString>
#include <cstdint>

#include "model/Currency.h"

namespace vemar {
class TDataBase;
}

namespace ui {

struct TCurrencyFields {
    QString name;
    QString symbol;
    QString code;
    bool symbolAfter = false;
    int decimals = 2; // 0 .. 12
    bool hidden = false;
    bool updateRate = false;
    bool isDefault = false; // the database's main currency
};

class TCurrencyEdit {
public:
    static constexpr int kMaxDecimals = 12;

    explicit TCurrencyEdit(vemar::TDataBase& db) : db_(db) {}

    // Loads the currency of the id (0, or an id that names no currency: a new one).
    TCurrencyFields Load(uint64_t id);
    uint64_t Id() const { return currency_.GetId(); }

    // Empty, or exactly three ASCII letters.
    static bool CodeAcceptable(const QString& code);

    // Stores the fields; the id of the stored currency, 0 when the code is refused or the store
    // refused a new currency. Checking "main currency" makes it the main currency; unchecking
    // changes nothing.
    uint64_t Store(const TCurrencyFields& fields);

private:
    vemar::TDataBase& db_;
    vemar::TCurrency currency_;
};

} // namespace ui
