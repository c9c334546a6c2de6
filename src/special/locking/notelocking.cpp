// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "special/locking/notelocking.h"

#include "core/lockednotes.h"
#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "note/notestate.h"
#include "note/recovery.h"
#include "settings/languagetexts.h"
#include "settings/settingsmodel.h"
#include "store/filewrite.h"
#include "widgets/noteeditor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

// The answer file holds one of these words with its line feed and nothing else; storedAnswer
// compares the whole content.
const QByteArray ConvertWord = "convert\n";
const QByteArray KeepWord = "keep\n";

} // namespace

NoteLocking::NoteLocking(NotebookSession &session, NoteLifecycle &lifecycle, Navigation &navigation, NoteEditor &editor,
                         LockedNotes &lockedNotes, const SettingsModel &settings, Prompts &prompts, Commands commands,
                         QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_lifecycle(lifecycle)
    , m_navigation(navigation)
    , m_editor(editor)
    , m_lockedNotes(lockedNotes)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_commands(commands)
{
    // Sets both commands before the first noteShown.
    updateCommands();
}

QString NoteLocking::answerFile(const QString &workingFolder)
{
    return recovery::notebookFolder(workingFolder) + u"lockform"_s;
}

// A missing, unreadable, cut-off or unknown file counts as not asked, so the question can come
// again.
NoteLocking::Answer NoteLocking::storedAnswer(const QString &workingFolder)
{
    QFile file(answerFile(workingFolder));
    if (!file.open(QIODevice::ReadOnly))
        return Answer::NotAsked;
    // Reads past the length of either word, so that a file which only begins with one does not
    // match.
    const QByteArray word = file.read(64);
    if (word == ConvertWord)
        return Answer::Convert;
    return word == KeepWord ? Answer::Keep : Answer::NotAsked;
}

bool NoteLocking::storeAnswer(Answer answer)
{
    const QString path = answerFile(m_session.folders.working);
    const QString folder = QFileInfo(path).absolutePath();
    QString error;
    // The state folder is the user's alone, as the recovery copies in it are.
    const bool made = QDir(folder).exists() || QDir().mkpath(folder);
    if (made) {
        for (const QString &own : {recovery::stateFolder(), folder})
            QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (made && store::writeFileAtomically(path, answer == Answer::Convert ? ConvertWord : KeepWord, &error))
        return true;
    // The error is still empty when the folder could not be made, since no write was tried; the
    // message then names the folder.
    m_prompts.error(m_session.texts.text(lang::Message::LockAnswerNotStored)
                        .arg(error.isEmpty() ? QDir::toNativeSeparators(folder) : error));
    return false;
}

// A plain note can be locked, a strong one unlocked, one of the old form both; a note that is not
// writable or has another save target gets neither. Either action may be null.
void NoteLocking::updateCommands()
{
    const ShownNote &note = m_session.note;
    const bool writable = note.savePermission() && note.saveTarget() == SaveTarget::Normal;
    if (m_commands.lock)
        m_commands.lock->setEnabled(writable && !(note.lockedOrigin() && note.lockForm() == notes::LockForm::Strong));
    if (m_commands.unlock)
        m_commands.unlock->setEnabled(writable && note.lockedOrigin());
}

bool NoteLocking::rewrite(notes::LockForm form)
{
    // Read before the save, so that the choice on failure goes by the state before the attempt.
    const bool wasModified = m_session.note.modified();
    if (m_lifecycle.saveInForm(form)) {
        // Sent only once the save in the strong form has succeeded; unlocking sends nothing.
        if (form == notes::LockForm::Strong) {
            const NotebookPosition &pos = m_session.position();
            emit noteLocked(pos.currentCategory, pos.currentTab);
        }
        return true;
    }
    // The save said why it failed. A note that had no edits is shown again from its file, as it
    // was, so that leaving it does not try the write again.
    if (!wasModified) {
        // Keeps noteShown from making the offer again while the failed attempt is still being
        // handled; the rollback restores the flag when the block ends.
        const QScopedValueRollback showing(m_showingAgain, true);
        m_navigation.reload();
    }
    return false;
}

void NoteLocking::showAgain()
{
    // Taken before the reload, so that it is the place the user had in the view being replaced.
    const NoteEditor::Place place = m_editor.place();
    m_navigation.reload();
    m_editor.returnTo(place);
}

// The refusals come before the key word is asked for, so none is typed for a note that cannot be
// locked. The link test is first, so a linked note gets its own message even when it is also not
// writable.
void NoteLocking::lockNote()
{
    const ShownNote &note = m_session.note;
    const lang::LanguageTexts &texts = m_session.texts;
    const QString caption = texts.text(lang::Message::LockNoteCaption);
    if (note.saveTarget() == SaveTarget::Link) {
        m_prompts.information(
            texts.text(lang::Message::LinkedNoteNotLocked).arg(QDir::toNativeSeparators(note.linkPath())), caption);
        return;
    }
    if (!note.savePermission()) {
        m_prompts.information(texts.text(lang::Message::NoteCannotBeWritten).arg(note.readOnlyReason()), caption);
        return;
    }
    if (note.lockedOrigin() && note.lockForm() == notes::LockForm::Strong) {
        m_prompts.information(texts.text(lang::Message::NoteAlreadyLocked), caption);
        return;
    }
    if (!m_lockedNotes.askNewKeyWord())
        return;
    if (rewrite(notes::LockForm::Strong))
        showAgain(); // read back from its file, as a locked note is shown
}

// Works on both locked forms, as only lockedOrigin is tested, and asks before the plain text is
// written.
void NoteLocking::unlockNote()
{
    const ShownNote &note = m_session.note;
    const lang::LanguageTexts &texts = m_session.texts;
    const QString caption = texts.text(lang::Message::LockNoteCaption);
    if (!note.savePermission()) {
        m_prompts.information(texts.text(lang::Message::NoteCannotBeWritten).arg(note.readOnlyReason()), caption);
        return;
    }
    if (!note.lockedOrigin()) {
        m_prompts.information(texts.text(lang::Message::NoteNotLocked), caption);
        return;
    }
    if (!m_prompts.askYesCancel(texts.text(lang::Message::UnlockNoteQuestion), caption))
        return;
    if (rewrite(notes::LockForm::None))
        showAgain();
}

void NoteLocking::noteShown()
{
    // Comes before the returns below, so the commands follow the note whether or not an offer is
    // made.
    updateCommands();
    if (m_showingAgain || m_conversionFailed)
        return;
    const ShownNote &note = m_session.note;
    // An edited note is passed over, as converting saves the note at once. It also means that a
    // failed rewrite below finds no edits and reloads the note.
    if (!note.lockedOrigin() || note.lockForm() != notes::LockForm::Old || !note.savePermission() || note.modified())
        return;
    // With Lock Text on (also a notebook opened while another window may hold it) nothing is
    // written that the user did not ask for.
    if (m_settings.values().LockText)
        return;
    const QString &working = m_session.folders.working;
    // Keep ends here; Convert goes on to the rewrite without a question.
    switch (storedAnswer(working)) {
    case Answer::Keep:
        return;
    case Answer::NotAsked: {
        const bool convert = m_prompts.askYesNo(m_session.texts.text(lang::Message::ConvertLockQuestion),
                                                m_session.texts.text(lang::Message::LockNoteCaption));
        // The choice is followed even when it cannot be stored; storeAnswer reports that itself,
        // and another old note can bring the question again.
        storeAnswer(convert ? Answer::Convert : Answer::Keep);
        if (!convert)
            return;
        break;
    }
    case Answer::Convert:
        break;
    }
    // The text on screen stays as it is; only its file changes form. A notebook that cannot be
    // written is not tried again in this run.
    if (rewrite(notes::LockForm::Strong))
        updateCommands();
    else
        m_conversionFailed = true;
}
