// The record of which state of the database file each change file follows, and how the change files
// beside a file are sorted at its open.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

#include "app/ChangeLedger.h"

namespace {

using app::TChangeLedger;
using Kind = TChangeLedger::TKind;

// Writes a ledger, reads it back through a second object, then replaces the file with texts that
// must yield no records.
TEST(ChangeLedger, RecordsReadBackAndAStrangeRecordCountsAsNone)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // The folder is still empty: a missing record file gives an empty ledger, not an error.
    TChangeLedger ledger = TChangeLedger::Read(folder);
    EXPECT_FALSE(ledger.Find(QStringLiteral("7.1")));
    ledger.Set(QStringLiteral("7.1"), Kind::In, QStringLiteral("00000000000000aa"));
    ledger.Set(QStringLiteral("7.2"), Kind::After, QStringLiteral("00000000000000bb"));
    ledger.Set(QStringLiteral("7.3"), Kind::After, QStringLiteral("00000000000000bb"));
    // Dropped before the write, so 7.3 must be absent from the file and not just from this object.
    ledger.Drop(QStringLiteral("7.3"));
    // An empty path names no database file to take permissions from, and the write must still
    // succeed.
    ASSERT_TRUE(ledger.Write(QString()));
    EXPECT_FALSE(ledger.Unwritten());

    const TChangeLedger again = TChangeLedger::Read(folder);
    const auto record = [](Kind kind, const char* state) { return TChangeLedger::TRecord{kind, QLatin1String(state)}; };
    EXPECT_EQ(again.Find(QStringLiteral("7.1")), record(Kind::In, "00000000000000aa"));
    EXPECT_EQ(again.Find(QStringLiteral("7.2")), record(Kind::After, "00000000000000bb"));
    EXPECT_FALSE(again.Find(QStringLiteral("7.3")));
    // Written under a temporary name and renamed: nothing else is left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".states")});

    // In turn: an empty file, a well-formed record under a foreign first line, and the right first
    // line followed by an unknown kind and by a record without its state.
    for (const char* text :
         {"", "something else\n7.1 after 1\n", "Hollowmere change files 1\n7.1 beside 1\n7.2 after\n"}) {
        SCOPED_TRACE(text);
        QFile file(folder + QStringLiteral(".states"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        const TChangeLedger strange = TChangeLedger::Read(folder);
        EXPECT_FALSE(strange.Find(QStringLiteral("7.1")));
        EXPECT_FALSE(strange.Find(QStringLiteral("7.2")));
    }
}

// The record takes the permission bits of the database file; one far larger than any folder's record
// would be is not ours and counts as none.
TEST(ChangeLedger, TheRecordTakesTheFilesPermissionsAndAHugeOneCountsAsNone)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString database = folder + QStringLiteral("Home.xqd");
    {
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // 0640 is set explicitly so that the comparison does not depend on the umask of the test run.
    ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0640), 0);
    TChangeLedger ledger = TChangeLedger::Read(folder);
    ledger.Set(QStringLiteral("7.1"), Kind::In, QStringLiteral("00000000000000aa"));
    ASSERT_TRUE(ledger.Write(database));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder + QStringLiteral(".states")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // The limit is tried from both sides, 1024 bytes below and above 16 MiB: 16776192 bytes are
    // read, 16778240 count as none.
    for (const qint64 size : {(qint64{16} << 20) - 1024, (qint64{16} << 20) + 1024}) {
        SCOPED_TRACE(size);
        QFile file(folder + QStringLiteral(".states"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray text("Hollowmere change files 1\n7.1 in 00000000000000aa\n");
        // Pads the text to exactly the wanted size with one long line of x. The start takes 50
        // bytes, so the smaller file gets 16776141 of them and a line end. Below the limit this
        // meaningless line must not cost the valid record before it.
        text += QByteArray(size - text.size() - 1, 'x') + '\n';
        ASSERT_EQ(file.write(text), size);
        file.close();
        EXPECT_EQ(TChangeLedger::Read(folder).Find(QStringLiteral("7.1")).has_value(), size < (qint64{16} << 20));
    }
}

// names newest first, as the folder lists them; what the ledger says of each; whether the file holds
// it (0 held, 1 newer, -1 cannot be read).
TEST(ChangeLedger, ChangeFilesAreSortedByTheStateTheyFollow)
{
    // The state the database file is in now. In the cases "g" and "h" stand for other states, so a
    // record "after f" follows the file and one "in f" is already held by it.
    const QString file = QStringLiteral("f");
    struct Case {
        const char* what;
        QStringList names;                          // newest first
        std::map<QString, TChangeLedger::TRecord> records;
        std::map<QString, int> compared;            // 0 held, 1 newer, -1 unreadable
        QStringList follow, held, ahead, unreadable;
        bool wentBack;
        // When false, a newer file without a record may not be taken to follow the one before it:
        // in the last case 7.2 lands in ahead although 7.1 follows.
        bool consecutive = true;
    };
    const auto after = [](const char* state) { return TChangeLedger::TRecord{Kind::After, QLatin1String(state)}; };
    const auto in = [](const char* state) { return TChangeLedger::TRecord{Kind::In, QLatin1String(state)}; };
    const QStringList three{QStringLiteral("7.3"), QStringLiteral("7.2"), QStringLiteral("7.1")};
    // Names go in newest first, but the expected lists run oldest first, the order in which
    // changes build on each other. In the case of the backup put back, 7.1 is compared and found
    // held, while 7.2 and 7.3 are newer and recorded after "g" and "h", not "f"; so they are ahead
    // and wentBack is set. Without any records, newer files alone do not set it.
    const Case cases[] = {
        {"the way out: every one follows the file", three,
         {{"7.1", after("f")}, {"7.2", after("f")}, {"7.3", after("f")}}, {},
         {"7.1", "7.2", "7.3"}, {}, {}, {}, false},
        {"held by the file, by the record or as read", three,
         {{"7.1", in("f")}, {"7.2", after("g")}}, {{"7.2", 0}, {"7.3", 0}},
         {}, {"7.1", "7.2", "7.3"}, {}, {}, false},
        {"a backup put back: they follow a later state", three,
         {{"7.1", in("g")}, {"7.2", after("g")}, {"7.3", after("h")}}, {{"7.1", 0}, {"7.2", 1}, {"7.3", 1}},
         {}, {"7.1"}, {"7.2", "7.3"}, {}, true},
        {"of an earlier version, after one the file holds", three, {}, {{"7.1", 0}, {"7.2", 1}, {"7.3", 1}},
         {"7.2", "7.3"}, {"7.1"}, {}, {}, false},
        {"of an earlier version, none held: nothing tells what came before", three, {},
         {{"7.1", 1}, {"7.2", 1}, {"7.3", 1}},
         {}, {}, {"7.1", "7.2", "7.3"}, {}, false},
        {"a record lost after the run", three, {{"7.1", after("f")}, {"7.2", after("f")}}, {{"7.3", 1}},
         {"7.1", "7.2", "7.3"}, {}, {}, {}, false},
        {"one that cannot be read breaks the run", three, {}, {{"7.1", 0}, {"7.2", -1}, {"7.3", 1}},
         {}, {"7.1"}, {"7.3"}, {"7.2"}, false},
        {"without a record where other computers' come in too", three, {{"7.1", after("f")}},
         {{"7.2", 1}, {"7.3", 0}}, {"7.1"}, {"7.3"}, {"7.2"}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ledger starts from an empty folder and is filled in memory only, so no case sees the
        // records of another.
        QTemporaryDir dir;
        TChangeLedger ledger = TChangeLedger::Read(dir.path() + u'/');
        for (const auto& [name, record] : c.records)
            ledger.Set(name, record.kind, record.state);
        // The callback stands in for reading a change file and comparing it with the database. It
        // should be asked only where the record does not settle the matter.
        const app::TChangeFileSorting sorting =
            app::SortChangeFiles(c.names, ledger, file, c.consecutive, [&c](const QString& name, bool& newer) {
                const auto found = c.compared.find(name);
                if (found == c.compared.end()) {
                    // A name the case does not list in compared must be settled by its record
                    // alone, as 7.1 "in f" is. ADD_FAILURE is used because the ASSERT macros
                    // cannot return from a function that gives a value.
                    ADD_FAILURE() << "read without need: " << name.toStdString();
                    return 0;
                }
                newer = found->second == 1;
                // The result only tells whether the file could be read; held and newer both return
                // 0 and differ in the newer flag.
                return found->second < 0 ? -1 : 0;
            });
        EXPECT_EQ(sorting.follow, c.follow);
        EXPECT_EQ(sorting.held, c.held);
        EXPECT_EQ(sorting.ahead, c.ahead);
        EXPECT_EQ(sorting.unreadable, c.unreadable);
        EXPECT_EQ(sorting.wentBack, c.wentBack);
    }
}

} // namespace
