#pragma once
// The access letters of menus: the underlined letter that Alt and the letter choose on the menu bar,
// and the letter alone in an open menu. Captions come from the language file with an English
// default, and a language file may or may not mark a letter with "&", so the letters of one menu
// are chosen together, when its captions are known:
//   - a caption that marks a letter itself ("&Datei") keeps it, unless the letter is reserved or
//     an earlier caption took it;
//   - any other caption takes the first free letter that begins one of its words, else any free
//     letter or digit of it, else none;
//   - letters are compared without case; reserved ones (those of Alt+letter shortcuts of the same
//     window, for the menu bar) are never given.
// "&&" stands for a plain "&", and so does an "&" before no letter or digit; both show as "&".
// Plain functions over texts, any thread.
#include <QChar>
#include <QString>
#include <vector>

namespace app {

// The captions of one menu (or of the menu bar) in order, each marked with "&" before its letter
// and every plain "&" doubled, as Qt shows and takes them. An empty caption stays empty.
std::vector<QString> MarkAccessKeys(const std::vector<QString>& captions, const QString& reserved = {});

// The caption with key marked where it begins a word, else where it first stands (case aside);
// without a mark when the caption holds no such letter. A mark of the caption's own is dropped.
QString MarkAccessKey(const QString& caption, QChar key);

// What the menu shows of a marked caption: no mark, "&&" as "&".
QString ShownCaption(const QString& marked);
// The marked letter, folded to lower case; a null QChar when there is none.
QChar AccessKey(const QString& marked);

} // namespace app
