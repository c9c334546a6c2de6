// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/lockednotes.h"

#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "settings/languagetexts.h"
#include "settings/settingsmodel.h"
#include "store/textcodec.h"
#include "widgets/noteeditor.h"

#include <QGuiApplication>
#include <QTextBlock>

using namespace Qt::StringLiterals;

// Asks for the key word once and turns note bytes into their locked form and back with it.
// AskKeyWord() and askNewKeyWord() both end in takeKeyWord(), which fills the old form's m_key and
// the strong form's m_keys and sets m_keyInUse. unlockNote() asks by itself and picks the cipher
// from the bytes; lockNote() takes the form from its caller and asks for nothing, so a key word
// must be in use by then. forget() resets all three fields, after which the next request asks
// again.
cipher::CipherConstants LockedNotes::constants() const
{
    const settings::Settings &s = m_settings.values();
    return {std::uint16_t(s.CipherMultiplierOffset & 0xFFFF), std::uint16_t(s.CipherAddendBase & 0xFFFF)};
}

void LockedNotes::takeKeyWord(QString &word)
{
    // The key word stays for the whole run, right or wrong: the old form's key values, and the
    // word itself in locked memory for the strong form's keys. Its copies here are wiped.
    QByteArray codes = cipher::codesOf(word);
    // The constants are read only here: a setting changed later does not alter m_key while this
    // key word is in use.
    m_key = cipher::makeKey(codes, constants());
    strong::wipe(codes);
    if (!m_keys.setKeyWord(word))
        m_prompts.error(m_texts.text(lang::Message::KeyNoMemory));
    strong::wipe(word);
    m_keyInUse = true;
}

bool LockedNotes::AskKeyWord()
{
    // Nothing is asked while a word is in use, even one that opened no note; forget() must come
    // first.
    if (m_keyInUse)
        return true;
    std::optional<QString> word = m_prompts.inputBox(m_texts.text(lang::Message::KeyCaption),
                                                     m_texts.text(lang::Message::KeyPrompt), QString(), true);
    if (!word || word->isEmpty())
        return false;
    takeKeyWord(*word);
    return true;
}

bool LockedNotes::askNewKeyWord()
{
    if (m_keyInUse)
        return true;
    const QString caption = m_texts.text(lang::Message::LockNoteCaption);
    // Left only by Cancel or by two equal entries; each way out wipes what was typed.
    for (;;) {
        std::optional<QString> word =
            m_prompts.inputBox(caption, m_texts.text(lang::Message::KeyPrompt), QString(), true);
        if (!word)
            return false;
        if (word->isEmpty()) {
            m_prompts.information(m_texts.text(lang::Message::KeyWordEmpty), caption);
            continue;
        }
        std::optional<QString> again =
            m_prompts.inputBox(caption, m_texts.text(lang::Message::KeyPromptAgain), QString(), true);
        if (!again) {
            strong::wipe(*word);
            return false;
        }
        // The result is kept so that the second entry can be wiped before either branch.
        const bool same = *word == *again;
        strong::wipe(*again);
        if (same) {
            takeKeyWord(*word);
            return true;
        }
        strong::wipe(*word);
        m_prompts.information(m_texts.text(lang::Message::KeyWordsDiffer), caption);
    }
}

notes::Unlocked LockedNotes::unlockNote(const QByteArray &locked, QByteArray *plain)
{
    if (!AskKeyWord())
        return notes::Unlocked::Closed;
    // The old form knows only open or closed; Corrupted comes from the strong form alone.
    if (notes::lockFormOf(locked) == notes::LockForm::Old)
        return cipher::unlock(locked, m_key, plain) ? notes::Unlocked::Open : notes::Unlocked::Closed;
    // Deriving a key takes a noticeable moment the first time a note's salt is met.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const strong::Opened opened = m_keys.open(locked, plain);
    // Restored before the switch, so that the error box does not open under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    switch (opened) {
    case strong::Opened::Open:
        return notes::Unlocked::Open;
    case strong::Opened::Corrupted:
        return notes::Unlocked::Corrupted;
    // The caller gets the same Closed as for a wrong key; only the box tells them apart.
    case strong::Opened::NoMemory:
        m_prompts.error(m_texts.text(lang::Message::KeyNoMemory));
        return notes::Unlocked::Closed;
    case strong::Opened::WrongKey:
        break;
    }
    return notes::Unlocked::Closed;
}

std::optional<QByteArray> LockedNotes::lockNote(const QByteArray &plain, notes::LockForm form, strong::Params *params)
{
    // The old form leaves `params` untouched.
    if (form == notes::LockForm::Old)
        return cipher::lock(plain, m_key);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<QByteArray> sealed = m_keys.seal(plain, params);
    QGuiApplication::restoreOverrideCursor();
    if (!sealed)
        m_prompts.error(m_texts.text(lang::Message::KeyNoMemory));
    return sealed;
}

void LockedNotes::forget()
{
    m_keys.forget();
    m_key = {};
    m_keyInUse = false;
}
