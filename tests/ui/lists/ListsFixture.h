#pragma once
// A new database in a temporary folder (USD, EUR and GBP enabled, USD the main currency, one account
// "Main" in USD) with a settings file beside it, message boxes answered and recorded, and a helper
// that works a modal dialog's real controls while its Execute runs.
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

#include "store/DataBase.h"
#include "ui/common/MessageBoxes.h"

// Texts in test messages as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace uitest {

class ListsFixture : public ::testing::Test {
protected:
    static constexpr uint64_t kUsd = 100000;
    static constexpr uint64_t kEur = 100001;
    static constexpr uint64_t kGbp = 100002;

    // The application exists before any member of a derived fixture is made.
    ListsFixture();
    void SetUp() override;
    void TearDown() override;

    // Runs `drive` on the next modal dialog once it shows (from the event loop).
    static void WhenModal(std::function<void(QWidget*)> drive);
    template <class T> static void WhenModalIs(std::function<void(T*)> drive)
    {
        WhenModal([drive = std::move(drive)](QWidget* w) {
            auto* dialog = qobject_cast<T*>(w);
            ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
            drive(dialog);
        });
    }

    // Types the text into the widget key by key (also characters that have no key of their own).
    static void TypeText(QWidget* widget, const QString& text);

    // A currency added as the editor adds one; returns its id.
    uint64_t AddCurrency(const std::u16string& name, const std::u16string& code, bool visible = true,
                         bool updateRate = true);
    uint64_t AddAccount(const std::u16string& name, uint64_t currency);
    size_t StoredRates() const { return db->GetTable(vemar::tblExRates).size(); }

    struct Box {
        ui::TMessageKind kind;
        QString text;
    };
    std::vector<Box> boxes;
    bool answerYes = false;

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<vemar::TDataBase> db;
    std::unique_ptr<ui::TMessageResponder> responder;
};

} // namespace uitest
