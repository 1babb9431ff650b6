#include "ListsFixture.h"

#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "model/Currency.h"
#include "store/entries/Ids.h"

namespace uitest {

ListsFixture::ListsFixture()
{
    if (!qApp) {
        static int argc = 1;
        static char name[] = "ui_lists_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

void ListsFixture::SetUp()
{
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    Settings::CreateSettings(dir->filePath(QStringLiteral("hollowmere.ini")));
    db = std::make_unique<vemar::TDataBase>();
    const std::u16string path = dir->filePath(QStringLiteral("test.xqd")).toStdU16String();
    ASSERT_EQ(db->CreateDataBase(path), 0);
    ASSERT_EQ(db->OpenDataBase(path), 0);
    ASSERT_EQ(db->GetViewState().mainCurrencyId, kUsd);
    responder = std::make_unique<ui::TMessageResponder>([this](ui::TMessageKind kind, const QString& text) {
        boxes.push_back({kind, text});
        return answerYes;
    });
}

void ListsFixture::TearDown()
{
    responder.reset();
    db.reset();
    Settings::FreeSettings();
    dir.reset();
}

uint64_t ListsFixture::AddCurrency(const std::u16string& name, const std::u16string& code, bool visible,
                                   bool updateRate)
{
    auto c = std::make_unique<vemar::TCurrency>();
    c->name = name;
    c->SetCode(code);
    c->visible = visible ? 1 : 0;
    c->updateRate = updateRate ? 1 : 0;
    return db->AddEntry(std::move(c), 0, vemar::CurrentTimestamp());
}

uint64_t ListsFixture::AddAccount(const std::u16string& name, uint64_t currency)
{
    auto a = std::make_unique<vemar::TAccount>();
    a->name = name;
    a->currencyId = currency;
    return db->AddEntry(std::move(a), 0, vemar::CurrentTimestamp());
}

void ListsFixture::TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

namespace {
// Looks for the modal dialog until one shows; each timer holds its own copy of `drive`.
void DriveWhenModal(const std::function<void(QWidget*)>& drive)
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        drive(modal);
        return;
    }
    QTimer::singleShot(5, [drive] { DriveWhenModal(drive); });
}
} // namespace

void ListsFixture::WhenModal(std::function<void(QWidget*)> drive)
{
    QTimer::singleShot(0, [drive = std::move(drive)] { DriveWhenModal(drive); });
}

} // namespace uitest
