#pragma once
// What the editors of accounts, account groups and list items share: storing the working copy as OK
// stores it, with what can go wrong said plainly, and the currency list of the account and group
// editors. User interface thread only.
#include <QString>
#include <cstdint>
#include <vector>

#include "model/Currency.h"

class QWidget;

namespace vemar {
class TBaseEntry;
class TDataBase;
class TVemarDB;
} // namespace vemar

namespace ui {

// What the access bar hands back on OK.
struct TAccessChoice {
    bool readOnly = false;
    bool hidden = false;
    uint64_t owner = 0;
};

enum class TStoreOutcome {
    Stored,
    Refused,  // the store refused it (another user's read-only entry)
    Vanished, // a changed entry that is no longer stored (deleted meanwhile)
    MoveRefused, // it would move, carrying what is hidden from or read-only for the user
};

// Stores a copy of the working entry: a new entry (isNew) under an add step, which returns its new
// id; else a change over the stored entry of its id under an edit step, which returns that id. An
// entry that vanished meanwhile is not stored again (no step is opened). 0 when nothing was stored;
// outcome says why.
uint64_t StoreWorkingCopy(vemar::TDataBase& db, const vemar::TBaseEntry& working, bool isNew, TStoreOutcome& outcome);
// Tells the user why nothing was stored; nothing for Stored. name: the entry's, for MoveRefused.
void ReportStoreOutcome(QWidget* parent, TStoreOutcome outcome, const QString& name = {});

// The currencies an account or group may take: the enabled ones by name (one "<none>" of id 0 when
// none is enabled). An entry whose own currency is disabled keeps it: it is listed last, marked as
// disabled, until the user picks another.
class TCurrencyChoice {
public:
    void Fill(vemar::TVemarDB& db, uint64_t ownCurrency);
    int Count() const { return static_cast<int>(currencies_.size()); }
    QString Caption(int item) const;
    // The item of the currency, -1 when it is not listed.
    int ItemOf(uint64_t id) const;
    // The currency of an item; null outside the list.
    const vemar::TCurrency* At(int item) const;

private:
    std::vector<vemar::TCurrency> currencies_;
    int disabledItem_ = -1;
};

} // namespace ui
