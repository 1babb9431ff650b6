/*
 * Keeps a small text file in a folder that notes a state and a kind, "after" or "in", for change
 * files by name, and sorts change files by these notes. Read gives a ledger, Set, Drop and
 * KeepOnly alter it in memory, and Write saves it only when something did change. SortChangeFiles
 * goes by a note whose state is the current one and asks the compare callback about the other
 * files.
 */
#include "app/ChangeLedger.h"

#include <QFile>
#include <QSet>

#include "app/FileCopy.h"

namespace app {

namespace {

const QString kLedgerName = QStringLiteral(".states");
const QByteArray kFirstLine = QByteArrayLiteral("Hollowmere change files 1");

} // namespace

TChangeLedger TChangeLedger::Read(const QString& folder)
{
    TChangeLedger ledger;
    ledger.folder_ = folder;
    QFile file(folder + kLedgerName);
    // A record much larger than any folder's would be is not ours: read as none.
    if (!file.open(QIODevice::ReadOnly) || file.size() > (qint64{16} << 20))
        return ledger;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.front().trimmed() != kFirstLine)
        return ledger;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A line is name, kind and state with single spaces between, so neither name nor state may
        // hold a space. The final line break leaves an empty last piece, which is passed over.
        const QList<QByteArray> parts = lines[i].trimmed().split(' ');
        if (parts.size() != 3 || parts[0].isEmpty() || parts[2].isEmpty())
            continue; // a line of no use is passed over
        TRecord record;
        if (parts[1] == "after")
            record.kind = TKind::After;
        else if (parts[1] == "in")
            record.kind = TKind::In;
        else
            continue;
        record.state = QString::fromLatin1(parts[2]);
        // Put in directly and not through Set, so that reading does not count as a change.
        ledger.records_.insert(QString::fromUtf8(parts[0]), record);
    }
    return ledger;
}

std::optional<TChangeLedger::TRecord> TChangeLedger::Find(const QString& name) const
{
    const auto found = records_.constFind(name);
    if (found == records_.constEnd())
        return std::nullopt;
    return *found;
}

void TChangeLedger::Set(const QString& name, TKind kind, const QString& state)
{
    const TRecord record{kind, state};
    const auto found = records_.constFind(name);
    // The same record again is no change, so Write can leave the file alone.
    if (found != records_.constEnd() && *found == record)
        return;
    records_.insert(name, record);
    changed_ = true;
}

void TChangeLedger::Drop(const QString& name)
{
    if (records_.remove(name) != 0)
        changed_ = true;
}

void TChangeLedger::KeepOnly(const QStringList& names)
{
    const QSet<QString> kept(names.begin(), names.end());
    for (auto it = records_.begin(); it != records_.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        // erase gives the next entry, so the iterator is stepped by hand only past a name that is
        // kept.
        it = records_.erase(it);
        changed_ = true;
    }
}

bool TChangeLedger::Write(const QString& like)
{
    if (!changed_)
        return true;
    QByteArray text = kFirstLine + '\n';
    for (auto it = records_.constBegin(); it != records_.constEnd(); ++it)
        text += it.key().toUtf8() + (it->kind == TKind::After ? " after " : " in ") + it->state.toLatin1() + '\n';
    // A failed write leaves changed_ set, so the next Write tries again.
    if (!WriteFileSafely(folder_ + kLedgerName, text, like))
        return false;
    changed_ = false;
    return true;
}

TChangeFileSorting SortChangeFiles(const QStringList& newestFirst, const TChangeLedger& ledger, const QString& state,
                                   bool consecutive,
                                   const std::function<int(const QString& name, bool& newer)>& compare)
{
    TChangeFileSorting sorting;
    // Whether the change file before this one follows the file or is held by it: a change file
    // without a record then follows too, since a folder keeps the change files of one run in turn.
    bool chain = false;
    // Runs from oldest to newest, so the resulting lists do too. Take c, b, a as newestFirst with
    // consecutive set: a is recorded "in" the state and is held; b and c have no record, compare
    // as newer and follow. Without consecutive, b goes ahead and breaks the chain, and c goes
    // ahead too.
    for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it) {
        const QString& name = *it;
        const std::optional<TChangeLedger::TRecord> record = ledger.Find(name);
        // An empty state matches no record, so compare then decides for every file.
        if (record && record->state == state && !state.isEmpty()) {
            (record->kind == TChangeLedger::TKind::After ? sorting.follow : sorting.held).push_back(name);
            chain = true;
            continue;
        }
        bool newer = false;
        if (compare(name, newer) != 0) {
            sorting.unreadable.push_back(name);
            chain = false;
        } else if (!newer) {
            sorting.held.push_back(name);
            chain = true;
        } else if (!record && chain && consecutive) {
            sorting.follow.push_back(name);
        } else {
            sorting.ahead.push_back(name);
            // Set once a newer file has a record that did not match the state, and kept for the
            // rest of the run.
            sorting.wentBack = sorting.wentBack || record.has_value();
            chain = false;
        }
    }
    return sorting;
}

} // namespace app
