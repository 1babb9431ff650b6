// The shared number fields: a stored value left alone comes back as it is, a typed one is read and
// rounded, and a refused one names its field and its text.
#include <gtest/gtest.h>

#include "foundation/core/FormatSettings.h"
#include "ui/common/AmountField.h"

namespace {

using ui::TFieldRead;
using ui::TNumberField;

// The field functions take no format argument and follow the current settings, which the tests
// share. Setting the English ones before each test lets a test here install other separators
// without changing what the next one reads.
class AmountField : public ::testing::Test {
protected:
    void SetUp() override { Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings()); }
};

TEST_F(AmountField, AStoredValueLeftAloneComesBackAsItIs)
{
    TNumberField field;
    // Load pairs the full value with the text shown for it, here rounded to 12.35. As long as the
    // field's text equals the loaded one, Read hands back 12.345, so showing an amount never
    // rounds it.
    field.Load(12.345, ui::AmountFieldText(12.345, 2));
    EXPECT_EQ(field.Text(), QStringLiteral("12.35"));
    EXPECT_EQ(field.Read(2).value, 12.345) << "left alone: the stored value";
    field.SetText(QStringLiteral("12.35"));
    EXPECT_EQ(field.Read(2).value, 12.345) << "the same text typed again is still the stored value";
    field.SetText(QStringLiteral("12.345"));
    EXPECT_EQ(field.Read(2).value, 12.35) << "typed: rounded as it is shown";
    field.SetText(QStringLiteral("12,5x"));
    EXPECT_FALSE(field.Read(2).Ok());
    EXPECT_EQ(field.Read(2).Or(-1), -1);

    // The text is as loaded, yet Read gives 0 and not the NaN: the unchanged-text rule covers
    // finite values only.
    TNumberField notANumber;
    notANumber.Load(std::nan(""), QStringLiteral("0.00"));
    EXPECT_EQ(notANumber.Read(2).value, 0) << "a value that is not finite is not handed back";
}

TEST_F(AmountField, TheReasonNamesTheFieldAndTheText)
{
    EXPECT_TRUE(ui::FieldReason(QStringLiteral("Amount"), QStringLiteral("12"), FieldNumberStatus::Read).isEmpty());
    // A label that already ends in a colon must not get a second one.
    const QString unreadable =
        ui::FieldReason(QStringLiteral("Amount:"), QStringLiteral("12,50"), FieldNumberStatus::Unreadable);
    EXPECT_TRUE(unreadable.startsWith(QStringLiteral("Amount: \"12,50\""))) << unreadable.toStdString();
    EXPECT_TRUE(unreadable.contains(QStringLiteral("\".\""))) << "says which separator the decimals take";
    // Sixteen digits, one over the limit. The text holds no "15" itself, so the match below comes
    // from the message.
    const QString tooLong =
        ui::FieldReason(QStringLiteral("Rate"), QStringLiteral("1234567890123456"), FieldNumberStatus::TooManyDigits);
    EXPECT_TRUE(tooLong.contains(QStringLiteral("15"))) << tooLong.toStdString();
}

TEST_F(AmountField, TextsWrittenReadBackInTheFormatInForce)
{
    Settings::FormatSettings german = Settings::EnglishFormatSettings();
    german.decimalSeparator = u',';
    german.thousandsSeparator = u'.';
    Settings::SetCurrentFormatSettings(german);
    const QString text = ui::AmountFieldText(1234567.5, 2);
    EXPECT_EQ(text, QStringLiteral("1.234.567,50"));
    const TFieldRead read = ui::ReadAmountField(text, 2);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.value, 1234567.5);
    EXPECT_EQ(ui::NumberFieldText(0.000000125), QStringLiteral("0,000000125"));
    // Exponents are refused on input, so NumberFieldText has to write small values in plain
    // decimals for them to read back.
    EXPECT_FALSE(ui::ReadNumberField(QStringLiteral("1,5e3")).Ok());
}

} // namespace
