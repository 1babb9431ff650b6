/*
 * Gives each test of the frames a new database in a temporary folder and a host widget that
 * collects the messages posted to it. SetUp makes the folder before the database file that goes
 * into it, and TearDown runs the other way round. Messages wait in Qt's queue until they are
 * delivered, so tests read them through Host::Received, not from the field directly.
 */
#include "FramesFixture.h"

#include "foundation/SettingsStorage.h"
#include "foundation/core/FormatSettings.h"
#include "model/Account.h"
#include "model/Category.h"
#include "store/entries/Ids.h"

namespace uitest {

std::vector<platform::TMessage> Host::Received()
{
    // Delivers only what is queued for the host itself; events queued for its child widgets go on
    // waiting.
    QCoreApplication::sendPostedEvents(this);
    return received;
}

bool Host::event(QEvent* e)
{
    if (const platform::TMessage* m = platform::TakeMessage(e)) {
        received.push_back(*m);
        return true;
    }
    return QWidget::event(e);
}

void FramesFixture::SetUp()
{
    UseProgramIcons();
    ASSERT_NO_FATAL_FAILURE(MakeFolder());
    Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
    db = std::make_unique<vemar::TDataBase>();
    ASSERT_NO_FATAL_FAILURE(OpenNewFile(*db, QStringLiteral("test.xqd")));
    host = std::make_unique<Host>();
}

void FramesFixture::TearDown()
{
    // The host deletes the frames that are its children, and those were handed a plain pointer to
    // the database, so the host must go first.
    host.reset();
    db.reset();
    RemoveFolder();
}

uint64_t FramesFixture::AddCategory(const std::u16string& name, uint64_t parent, int32_t icon)
{
    auto c = std::make_unique<vemar::TCategory>();
    c->name = name;
    c->parentId = parent;
    c->icon = icon;
    return db->AddEntry(std::move(c), 0, vemar::CurrentTimestamp());
}

uint64_t FramesFixture::AddAccount(const std::u16string& name, int32_t icon)
{
    auto a = std::make_unique<vemar::TAccount>();
    a->name = name;
    a->icon = icon;
    return db->AddEntry(std::move(a), 0, vemar::CurrentTimestamp());
}

void FramesFixture::EmptyLists()
{
    std::vector<vemar::TAccount> accounts;
    db->GetAccounts(accounts, false);
    for (const vemar::TAccount& a : accounts)
        db->DeleteEntry(vemar::tblObjects, a.GetId());
    std::vector<vemar::TCategory> categories;
    db->GetAllCategories(categories, false);
    for (const vemar::TCategory& c : categories)
        db->DeleteEntry(vemar::tblObjects, c.GetId());
}

} // namespace uitest
