#include "app/AccessKeys.h"

#include <algorithm>

namespace app {

namespace {

// A caption taken apart: the text shown, and where the letter it marks itself stands (-1 none).
struct TParsedCaption {
    QString shown;
    qsizetype marked = -1;
};

bool KeyLetter(QChar c) { return c.isLetterOrNumber(); }

QChar Folded(QChar c) { return c.toCaseFolded(); }

TParsedCaption Parse(const QString& caption)
{
    TParsedCaption parsed;
    parsed.shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == u'&' && i + 1 < caption.size()) {
            const QChar next = caption.at(i + 1);
            if (next == u'&') {
                parsed.shown += u'&';
                ++i;
                continue;
            }
            if (KeyLetter(next) && parsed.marked < 0) {
                parsed.marked = parsed.shown.size();
                continue;
            }
        }
        parsed.shown += c;
    }
    return parsed;
}

bool BeginsWord(const QString& text, qsizetype i) { return i == 0 || !KeyLetter(text.at(i - 1)); }

// Where key stands in text: at the beginning of a word if it does so anywhere, else first; -1 none.
qsizetype PlaceOf(const QString& text, QChar key)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (Folded(text.at(i)) != key) continue;
        if (BeginsWord(text, i)) return i;
        if (first < 0) first = i;
    }
    return first;
}

// The shown text with "&" doubled and the mark before place (-1 none).
QString Marked(const QString& shown, qsizetype place)
{
    QString out;
    out.reserve(shown.size() + 4);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (i == place) out += u'&';
        if (shown.at(i) == u'&') out += u'&';
        out += shown.at(i);
    }
    return out;
}

} // namespace

std::vector<QString> MarkAccessKeys(const std::vector<QString>& captions, const QString& reserved)
{
    std::vector<QChar> used;
    for (QChar c : reserved) used.push_back(Folded(c));
    const auto free = [&used](QChar c) {
        return KeyLetter(c) && std::find(used.begin(), used.end(), Folded(c)) == used.end();
    };

    std::vector<TParsedCaption> parsed;
    parsed.reserve(captions.size());
    for (const QString& caption : captions) parsed.push_back(Parse(caption));
    // First the letters the captions chose themselves, in order.
    std::vector<qsizetype> place(parsed.size(), -1);
    for (size_t i = 0; i < parsed.size(); ++i) {
        const qsizetype at = parsed[i].marked;
        if (at < 0 || !free(parsed[i].shown.at(at))) continue;
        place[i] = at;
        used.push_back(Folded(parsed[i].shown.at(at)));
    }
    // Then a letter for every other caption: the first free one that begins a word, else any.
    for (size_t i = 0; i < parsed.size(); ++i) {
        if (place[i] >= 0) continue;
        const QString& text = parsed[i].shown;
        for (int pass = 0; pass < 2 && place[i] < 0; ++pass) {
            for (qsizetype at = 0; at < text.size(); ++at) {
                if ((pass == 0 && !BeginsWord(text, at)) || !free(text.at(at))) continue;
                place[i] = at;
                used.push_back(Folded(text.at(at)));
                break;
            }
        }
    }
    std::vector<QString> marked;
    marked.reserve(parsed.size());
    for (size_t i = 0; i < parsed.size(); ++i) marked.push_back(Marked(parsed[i].shown, place[i]));
    return marked;
}

QString MarkAccessKey(const QString& caption, QChar key)
{
    const QString shown = Parse(caption).shown;
    return Marked(shown, key.isNull() ? -1 : PlaceOf(shown, Folded(key)));
}

QString ShownCaption(const QString& marked) { return Parse(marked).shown; }

QChar AccessKey(const QString& marked)
{
    const TParsedCaption parsed = Parse(marked);
    return parsed.marked < 0 ? QChar() : Folded(parsed.shown.at(parsed.marked));
}

} // namespace app
