#pragma once

#include "special/cryptFile/notecipher.h"

#include <QByteArray>
#include <QString>

class Prompts;
class SettingsModel;

namespace lang {
class LanguageTexts;
}

// The key of locked notes. Holds the key of this run, in memory only: it is never logged, shown
// or written. Asks for the key word the first time a locked note is opened.
class LockedNotes
{
public:
    LockedNotes(Prompts &prompts, const SettingsModel &settings, const lang::LanguageTexts &texts)
        : m_prompts(prompts)
        , m_settings(settings)
        , m_texts(texts)
    {}

    // True when a key word is in use, or one was just entered; Cancel or an empty entry: false.
    bool AskKeyWord();
    // The plain bytes of a locked note file's contents; false (nothing shown, nothing to save)
    // when no key word is given or the check sum does not match.
    bool unlockNote(const QByteArray &locked, QByteArray *plain);
    // The locked form of a note's bytes with the key word in use.
    QByteArray lockNote(const QByteArray &plain) const;

private:
    cipher::CipherConstants constants() const;

    Prompts &m_prompts;
    const SettingsModel &m_settings;
    const lang::LanguageTexts &m_texts;
    bool m_keyInUse = false;
    cipher::Key m_key;
};

class NoteEditor;
class NoteLifecycle;

// Encoded text inside a note: a note whose first line carries the encoded-text marker is
// decoded with a password into the note's text. Holds the password of this run in memory only.
class EncodedText
{
public:
    EncodedText(const NoteEditor &editor, NoteLifecycle &note, Prompts &prompts, const lang::LanguageTexts &texts)
        : m_editor(editor)
        , m_note(note)
        , m_prompts(prompts)
        , m_texts(texts)
    {}

    // Decodes the shown text when its first line carries the encoded-text marker.
    void Decrypttext1Click();
    // After a file is opened into a note: offers decoding when its first line is marked.
    void checkOpenedFile();

private:
    const NoteEditor &m_editor;
    NoteLifecycle &m_note;
    Prompts &m_prompts;
    const lang::LanguageTexts &m_texts;
    QString m_password;
};
