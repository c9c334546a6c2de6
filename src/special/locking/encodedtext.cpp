// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "special/locking/encodedtext.h"

#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "settings/languagetexts.h"
#include "special/locking/notecipher.h"
#include "store/textcodec.h"
#include "widgets/noteeditor.h"

#include <QGuiApplication>
#include <QTextBlock>

using namespace Qt::StringLiterals;

// The marker test here only decides whether to ask; decodeText repeats it, as it can also be
// called without this question.
void EncodedText::checkOpenedFile()
{
    const QString first = m_editor.document()->firstBlock().text();
    if (cipher::encodedMarkerIndex(first) < 0)
        return;
    if (m_prompts.askYesCancel(m_texts.text(lang::Message::EncryptedFile)))
        decodeText();
}

void EncodedText::decodeText()
{
    const QStringList lines = store::splitLines(m_editor.noteText());
    if (lines.isEmpty() || cipher::encodedMarkerIndex(lines.first()) < 0)
        return;
    const qint64 expected = cipher::expectedSum(lines.first());
    const std::optional<QString> password = m_prompts.inputBox(
        m_texts.text(lang::Message::PasswordCaption), m_texts.text(lang::Message::PasswordPrompt), m_password, true);
    if (!password || password->isEmpty())
        return; // an empty password counts as Cancel
    m_password = *password;
    // The marker line is left out of the result, so the decoded text no longer starts with it.
    const cipher::Decoded decoded = cipher::decodeLines(lines.mid(1), cipher::codesOf(*password));
    // A stopped decoding carries no lines, so going on would empty the note.
    if (decoded.stopped)
        return;
    // A mismatch only warns, and the text is still replaced. A marker line without a valid number
    // gives -1, which no sum of codes equals, so it warns too.
    if (decoded.sum != expected)
        m_prompts.information(m_texts.text(lang::Message::CorruptedFile));
    // The decoded text replaces the editor's and is saved as the current note.
    m_note.replaceText(decoded.lines.join(u'\n'));
}
