#pragma once
// A text of the user's own (a description, the name of an account, category, payee, loan, user or
// file...) where Qt reads "&" as the mark of an access letter: menu items, buttons, check boxes,
// labels with a buddy and tabs. There Qt hides an "&", underlines the character after it and lets
// Alt and that character choose the control; a trailing "&" vanishes. Passed through
// AsTypedCaption before it is set, the text shows as typed and marks nothing. Texts of the
// language file keep their access letters and never pass through it. Code that needs to know what
// was chosen keeps the entry's id beside the item (data, a tag), never its caption.
// Plain functions, any thread.
#include <QString>

class QFontMetrics;

namespace platform {

// Every "&" doubled: "Marks & Spencer" becomes "Marks && Spencer".
QString AsTypedCaption(const QString& text);

// What Qt paints of a caption: an "&" that marks the character after it is dropped, "&&" shows as
// one "&", a trailing "&" is dropped. For what AsTypedCaption made: the text as typed.
QString PaintedCaption(const QString& caption);

// The caption for a room of width pixels, measured on what it paints: the caption itself where
// that fits, else its painted text cut with "…" and passed through AsTypedCaption (so a doubled
// "&" is never cut in half, and a cut caption marks no letter).
QString FittedCaption(const QFontMetrics& metrics, const QString& caption, int width);

} // namespace platform
