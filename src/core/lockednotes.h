// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notefile.h"
#include "special/locking/notecipher.h"
#include "special/locking/strongcipher.h"

#include <QByteArray>
#include <QString>

#include <optional>

class Prompts;
class SettingsModel;

namespace lang {
class LanguageTexts;
}

// The key of locked notes. Holds the key word of this run and the keys derived from it, in locked
// memory only (the strong form's; the old form's key values are plain numbers): they are never
// logged, shown or written, and are wiped by forget() at the end of the run. Asks for the key
// word the first time a locked note is opened, or twice over when a note is locked first.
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
    // For a new lock: true when a key word is in use, or one was typed twice alike (an empty one or
    // two that differ are refused with a message and asked again); false on Cancel.
    bool askNewKeyWord();
    bool keyInUse() const { return m_keyInUse; }
    // The plain bytes of a locked note file's contents, in either form. Closed when no key word is
    // given or it does not open the note; Corrupted when a strong-form file was changed or cut.
    notes::Unlocked unlockNote(const QByteArray &locked, QByteArray *plain);
    // The locked form of a note's bytes with the key word in use. For the strong form `params`
    // are the note's salt and cost (null for a new lock) and are set to those used. Nothing, after
    // an error box, when the key could not be derived.
    std::optional<QByteArray> lockNote(const QByteArray &plain, notes::LockForm form, strong::Params *params);
    // Wipes the key word and every key: the run is over.
    void forget();
    const strong::KeyRing &keys() const { return m_keys; }

private:
    cipher::CipherConstants constants() const;
    // Makes the typed word the key word in use and wipes it.
    void takeKeyWord(QString &word);

    Prompts &m_prompts;
    const SettingsModel &m_settings;
    const lang::LanguageTexts &m_texts;
    bool m_keyInUse = false;
    cipher::Key m_key;
    strong::KeyRing m_keys;
};
