#pragma once
// The file work of the start and new-database dialogs: where the demo and template databases of the
// user's language lie, the copy of the demo into the data folder, and writing a new database file
// from the template or as a copy of the open database's structure.
//
// A new database is made on a database object of its own, so the open database stays open and
// unchanged whatever happens; when the open database cannot be saved first, nothing is written.
// User interface thread only.
#include <QString>

namespace vemar {
class TDataBase;
}

namespace app {

// True when the language file name, upper-cased, contains "RUSSIAN" or "UKRAINIAN": the ru demo
// and template are taken, else the en ones.
bool UsesRussianDatabases(const QString& localeFileName);
// The folder of the demo and template files: the program folder + "Demo/" (in the portable run
// mode "App/DefaultData/" below the executable folder).
QString DefaultDataFilesFolder();
// The template database of the current language (whether or not it exists).
QString PrepareTemplateBase();
// The demo source of the current language.
QString DemoSourcePath();
// Copies the demo into the data folder as "Demo.xqd", never over an existing copy; true when this
// call made the copy.
bool PrepareDemoBase();

// The name with ".xqd" appended unless its extension (from the last dot of the file name, dot
// included) is exactly ".xqd", letter case counting.
QString WithDatabaseExtension(const QString& name);

struct TNewDatabaseChoice {
    bool copyStructure = false; // false: from the template
    bool keepCurrencies = true;
    bool keepAccounts = true;
    bool keepCategories = true;
    bool keepUsers = true;
};

enum class TNewDatabaseOutcome {
    Written,
    NotAdministrator, // a copy of the structure asked while a user is logged in; nothing was written
    SaveFailed,   // the open database could not be saved first; nothing was written
    TargetIsOpen, // the chosen file is the open database's own file
    WriteFailed,  // the new file could not be written (status tells why)
};

// Only the Administrator may copy the open database's structure: the copy holds every account and
// category, those hidden from a user too, and opens as the Administrator's when it keeps no users.
bool MayCopyStructure(vemar::TDataBase& open);

// Writes the new database at target. status receives the store's status of the failed step.
TNewDatabaseOutcome WriteNewDatabase(vemar::TDataBase& open, const QString& target, const TNewDatabaseChoice& choice,
                                     const QString& templatePath, int& status);

} // namespace app
