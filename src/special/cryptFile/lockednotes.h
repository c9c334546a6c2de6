#pragma once

#include "special/cryptFile/notecipher.h"

#include <QByteArray>
#include <QString>

class TForm1;

// Locked notes and encoded text. Holds the key of this run and the password memory, in memory
// only: neither is ever logged, shown or written. Uses the prompts, the editor and the held
// cipher constants of TForm1.
class LockedNotes
{
public:
    explicit LockedNotes(TForm1 &form)
        : m_form(form)
    {}

    // True when a key word is in use, or one was just entered; Cancel or an empty entry: false.
    bool AskKeyWord();
    // The plain bytes of a locked note file's contents; false (nothing shown, nothing to save)
    // when no key word is given or the check sum does not match.
    bool unlockNote(const QByteArray &locked, QByteArray *plain);
    // The locked form of a note's bytes with the key word in use.
    QByteArray lockNote(const QByteArray &plain) const;

    // Decodes the shown text when its first line carries the encoded-text marker.
    void Decrypttext1Click();
    // After a file is opened into a note: offers decoding when its first line is marked.
    void checkOpenedFile();

private:
    cipher::CipherConstants constants() const;

    TForm1 &m_form;
    bool m_keyInUse = false;
    cipher::Key m_key;
    QString m_password;
};
