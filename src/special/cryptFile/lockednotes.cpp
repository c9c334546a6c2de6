/*
 * Turns locked note files into plain bytes and back with one key per run, and decodes
 * password-encoded text shown in the editor. The two classes share no key: LockedNotes keeps
 * derived key values, EncodedText the last password typed. The cipher functions do the arithmetic,
 * while this code does the asking and decides when a result is used.
 */
#include "special/cryptFile/lockednotes.h"

#include "LoadVal/languagetexts.h"
#include "LoadVal/settingsmodel.h"
#include "dialogs/prompts.h"
#include "note/noteeditor.h"
#include "note/notelifecycle.h"
#include "store/textcodec.h"

#include <QTextBlock>

using namespace Qt::StringLiterals;

cipher::CipherConstants LockedNotes::constants() const
{
    const settings::Settings &s = m_settings.values();
    // Only the low 16 bits of each setting count, so 65537 acts as 1.
    return {std::uint16_t(s.CipherMultiplierOffset & 0xFFFF), std::uint16_t(s.CipherAddendBase & 0xFFFF)};
}

bool LockedNotes::AskKeyWord()
{
    if (m_keyInUse)
        return true;
    const std::optional<QString> word = m_prompts.inputBox(m_texts.text(lang::Message::KeyCaption),
                                                           m_texts.text(lang::Message::KeyPrompt), QString(), true);
    if (!word || word->isEmpty())
        return false;
    // The key word stays for the whole run, right or wrong, and only as its key values.
    m_key = cipher::makeKey(cipher::codesOf(*word), constants());
    m_keyInUse = true;
    return true;
}

bool LockedNotes::unlockNote(const QByteArray &locked, QByteArray *plain)
{
    if (!AskKeyWord())
        return false;
    return cipher::unlock(locked, m_key, plain);
}

// Never asks for a key word, so AskKeyWord() must have returned true earlier in the run.
QByteArray LockedNotes::lockNote(const QByteArray &plain) const
{
    return cipher::lock(plain, m_key);
}

void EncodedText::checkOpenedFile()
{
    const QString first = m_editor.document()->firstBlock().text();
    if (cipher::encodedMarkerIndex(first) < 0)
        return;
    if (m_prompts.askYesCancel(m_texts.text(lang::Message::EncryptedFile)))
        Decrypttext1Click();
}

void EncodedText::Decrypttext1Click()
{
    const QStringList lines = store::splitLines(m_editor.noteText());
    if (lines.isEmpty() || cipher::encodedMarkerIndex(lines.first()) < 0)
        return;
    // The marker line also carries the expected sum; the encoded text starts on the second line.
    const qint64 expected = cipher::expectedSum(lines.first());
    const std::optional<QString> password = m_prompts.inputBox(
        m_texts.text(lang::Message::PasswordCaption), m_texts.text(lang::Message::PasswordPrompt), m_password, true);
    if (!password || password->isEmpty())
        return; // an empty password counts as Cancel
    // Kept before decoding is tried, so even a password that fails is the next prompt's default.
    m_password = *password;
    const cipher::Decoded decoded = cipher::decodeLines(lines.mid(1), cipher::codesOf(*password));
    if (decoded.stopped)
        return;
    // A differing sum is only reported; the note is still replaced below.
    if (decoded.sum != expected)
        m_prompts.information(m_texts.text(lang::Message::CorruptedFile));
    // The decoded text replaces the editor's and is saved as the current note.
    m_note.replaceText(decoded.lines.join(u'\n'));
}
