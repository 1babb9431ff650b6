/*
 * Reads the separator boxes as single characters and supplies the fixed lists the dialogs put into
 * their boxes. The order of the import encodings matters because the import dialog passes on the
 * index of the chosen item, not its text.
 */
#include "ui/interchange/Choices.h"

#include <QValidator>

#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/interchange/ColumnTypes.h"

namespace ui {

char16_t DelimiterOfText(const QString& text)
{
    if (text == QLatin1String("TAB"))
        return u'\t';
    // Longer text is cut to its first character, so "TA", typed on the way to TAB, reads as "T"
    // for the moment.
    return text.isEmpty() ? u';' : text.front().unicode();
}

namespace {

class TDelimiterValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        if (input.size() <= 1 || input == QLatin1String("TAB"))
            return Acceptable;
        // The comparison is case-sensitive: "TA" may still become TAB, while "tab" and ";;" are
        // refused.
        return QStringLiteral("TAB").startsWith(input) ? Intermediate : Invalid;
    }
};

} // namespace

QValidator* NewDelimiterValidator(QObject* parent)
{
    return new TDelimiterValidator(parent);
}

char16_t DecimalOfText(const QString& text)
{
    return text.isEmpty() ? u'.' : text.front().unicode();
}

QStringList ImportEncodingNames()
{
    return {Tr(19015, "Auto"), QStringLiteral("ANSI"), QStringLiteral("Unicode"), QStringLiteral("Big Endian Unicode"),
            QStringLiteral("UTF-8")};
}

QStringList ExportEncodingNames()
{
    return {QStringLiteral("ANSI"), QStringLiteral("Unicode"), QStringLiteral("Big Endian Unicode"),
            QStringLiteral("UTF-8")};
}

QStringList DateFormatItems()
{
    return {QStringLiteral("dd/MM/yy"), QStringLiteral("MM/dd/yy"), QStringLiteral("dd.MM.yy")};
}

QStringList TextTargetItems(vemar::TDataBase& db, int lastTarget, const char* notesEnglish)
{
    const QStringList all = {Tr(19022, "<none>"), ColumnTypeCaption(19, false, db), ColumnTypeCaption(21, false, db),
                             Tr(401, "Description"), Tr(405, notesEnglish), Tr(419, "Payee")};
    // An item's index is its target code, so the list is cut only at its end: lastTarget 2 keeps
    // the first three.
    return all.mid(0, lastTarget + 1);
}

} // namespace ui
