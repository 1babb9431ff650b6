#pragma once
// The one length limit of passwords (vemar::password::kMaxPasswordLength), said where a password is
// typed. The fields take no more characters than that; a note under them says the limit and, when
// typing or pasting ran past it (QLineEdit::inputRejected), that the rest was left out, so that a
// pasted passphrase is never cut short without a word:
// - where a password is made (set password, the user editor) the cut one is not taken: the note asks
//   for a shorter one and the dialog keeps OK disabled (Refused) until the field is edited again;
// - where a password is checked (login, password check, the current password) the note says that
//   only the first characters count, which is what the fields always took.
// User interface thread only.
#include <QObject>
#include <QString>
#include <vector>

class QLabel;
class QLineEdit;

namespace ui {

class TPasswordLimitNote : public QObject {
    Q_OBJECT
public:
    // made: fields where a password is made; checked: fields where one is checked. The note is the
    // label under them; it follows what is typed into them. Sets the fields' length limit.
    TPasswordLimitNote(QLabel* note, std::vector<QLineEdit*> made, std::vector<QLineEdit*> checked);

    // Whether a field where a password is made holds a cut one (OK stays disabled).
    bool Refused() const;
    // Forgets the cuts (the dialog filled its fields anew) and writes the note.
    void Reset();

Q_SIGNALS:
    // The note changed: OK may need enabling or disabling.
    void Changed();

private:
    struct TField {
        QLineEdit* edit = nullptr;
        bool made = false;
        bool cut = false;  // the last typing or paste ran past the limit
        QString cutText;   // the field's text right after that cut
    };
    void Watch(TField& field);
    void Update();

    QLabel* note_;
    std::vector<TField> fields_;
};

} // namespace ui
