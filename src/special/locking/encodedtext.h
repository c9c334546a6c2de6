// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class Prompts;

namespace lang {
class LanguageTexts;
}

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
    void decodeText();
    // After a file is opened into a note: offers decoding when its first line is marked.
    void checkOpenedFile();

private:
    const NoteEditor &m_editor;
    NoteLifecycle &m_note;
    Prompts &m_prompts;
    const lang::LanguageTexts &m_texts;
    QString m_password;
};
