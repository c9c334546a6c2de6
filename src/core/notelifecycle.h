// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/noteloader.h"
#include "core/notesaver.h"
#include "note/notelimits.h"
#include "note/notestate.h"

#include <QObject>
#include <QScopedValueRollback>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace notes {
struct NoteText;
}
class CursorPositions;
class LockedNotes;
class NoteEditor;
class Prompts;
class QStackedWidget;
class SettingsModel;
class TableGrid;

// Shows the note at the current position and writes it back when it was edited, through its
// saver (NoteSaver: the writes, and the wait for a save in flight), whose reports it passes on.
// Owns the rules of loading and saving, the view mode and the modified flag, and is with its saver
// the one writer of the session's shown-note flags; announces what it did, and the parts that show
// something of the note follow.
class NoteLifecycle : public QObject
{
    Q_OBJECT
public:
    NoteLifecycle(NotebookSession &session, const SettingsModel &settings, NoteEditor &editor, TableGrid &grid,
                  QStackedWidget &viewingPanel, LockedNotes &lockedNotes, CursorPositions &cursorPositions,
                  Prompts &prompts);

    // Shows the note of the current position from its file, in text or table view by its tab's
    // name. Only the navigation calls it, after it has moved. A large note shows its first screen
    // at once and the rest as it arrives (noteCompleted); it is read-only until then.
    void ShowCurrentNote();
    // A large note's text is still arriving.
    bool loading() const { return m_session.note.loading(); }
    // Selects characters of the shown note: at once, or when a note still loading is complete
    // (after its cursor is restored), so that a match found in its file is what ends selected.
    void selectInNote(qsizetype start, qsizetype length);
    // Notes larger than this many bytes are loaded away from the window.
    qint64 backgroundBytes() const { return m_limits.backgroundBytes; }
    // What a save is for: the Save command's, or one before the note is left.
    using SaveKind = NoteSaver::SaveKind;
    // False when the note could not be written: it then stays modified in the editor, and the
    // caller must not leave it, or the edit would be lost. A save still in flight ends first
    // (saveInFlight). The Save command's save of a large note in text view returns at once: its
    // text is copied a slice per turn of the event loop, with what is typed meanwhile, then
    // written away from the window. The note counts as saved, as it stood when the copy was
    // whole, only when every byte is on the disk.
    bool SaveCurrentNote(SaveKind kind = SaveKind::Leaving);
    // Saves the note in the locked form `form` (None: plain), as an edit of it. When the note
    // cannot be written its file and its form stay as they were; the note is then modified.
    bool saveInForm(notes::LockForm form, SaveKind kind = SaveKind::Leaving);
    // A large note's save is being encoded, written and synced away from the window. Meanwhile
    // the note stays modified, and nothing may write, rename, renumber or replace its file, nor
    // take the program's own write for a change made outside.
    bool saveInFlight() const { return m_saver.saveInFlight(); }
    // Waits for the save in flight, without taking other events, and takes its result: the note
    // saved (unless it was typed into meanwhile), or the error shown and the note modified. False
    // when it failed. Whatever ends the note or touches its file calls it first.
    bool waitForSave() { return m_saver.waitForSave(); }
    // The shown note has changed and will be saved.
    void markModified();
    // Replaces the shown note's text by the program's hand; it counts as an edit. With an
    // encoding, the note is saved in it from now on (a file's text taken into the note). Refused,
    // with the reason, while a large note is still loading.
    void replaceText(const QString &text, std::optional<store::TextEncoding> encoding = std::nullopt);
    // How the shown note's text is written: its encoding and its locked form.
    struct TextForm
    {
        store::TextEncoding encoding = store::TextEncoding::Windows1252;
        bool locked = false;
        notes::LockForm lockForm = notes::LockForm::None;
        strong::Params lockParams;
    };
    TextForm textForm() const
    {
        const ShownNote &note = m_session.note;
        return {note.encoding(), note.lockedOrigin(), note.lockForm(), note.lockParams()};
    }
    // replaceText, the text then written in `form`: another note's text taken along with its form
    // (a locked note's stays locked).
    void replaceText(const QString &text, const TextForm &form)
    {
        replaceText(text, form.encoding);
        m_session.note.setLock(form.locked, form.lockForm, form.lockParams);
    }
    // The file of the shown note is as `stamp` says, and counts as read: a save writes over it
    // without asking, and a watch that sees it takes it for no change.
    void takeStamp(const notes::FileStamp &stamp) { m_session.note.m_readStamp = stamp; }
    // The shown note's text as it would be saved: in table view the grid's.
    QString shownText();
    // Shows the note in text or table view; the grid's edits reach the text on the way back.
    // False, with a message, when the text would make a table too large to show.
    bool setViewMode(ViewMode mode);
    bool tableViewOn() const { return m_session.note.view() == ViewMode::Table; }
    // The editor and the grid take typing unless the text is locked or cannot be saved.
    void applyEditable();

    // While it lives, the editor's changes are no edit of the note: moving through the text, or
    // marking it. `const auto quiet = lifecycle.notAnEdit();`
    class [[nodiscard]] NotAnEdit
    {
    public:
        NotAnEdit(const NotAnEdit &) = delete;
        NotAnEdit &operator=(const NotAnEdit &) = delete;

    private:
        friend class NoteLifecycle;
        explicit NotAnEdit(bool &tracking)
            : m_tracking(tracking, false)
        {}
        QScopedValueRollback<bool> m_tracking;
    };
    NotAnEdit notAnEdit() { return NotAnEdit(m_session.note.m_changeTracking); }

    using BeforeWrite = NoteSaver::BeforeWrite;
    // Asked before a modified note is written over its file.
    void setWriteCheck(std::function<BeforeWrite()> check) { m_saver.setWriteCheck(std::move(check)); }

    // Each change of the editor's text: an edit while the note is shown.
    void followEdit()
    {
        if (m_session.note.changeTracking())
            markModified();
    }
    void saveByCommand() { SaveCurrentNote(SaveKind::Command); }

signals:
    // The note's text is in the editor (and the grid); edits are not counted yet.
    void noteLoaded();
    // The note is shown, its cursor restored, ready for typing.
    void noteShown();
    // A large note's load went on: the read-only reason in the status bar says how far.
    void loadProgressed();
    // A large note is complete (or was refused): its list's entries, its cursor restored, ready
    // for typing.
    void noteCompleted(const QStringList &subTabEntries);
    void modifiedChanged(bool modified);
    // The shown note was edited (each edit, by the user or the program's hand).
    void edited();
    // The shown note changed between text and table view (a note being shown only says noteShown).
    void viewModeChanged(ViewMode mode);
    // The note's file (or its link target) now holds `bytes`, a locked note's in locked form;
    // `hashBefore` is the stamp's hash of what it held before, empty when it was not there.
    // `kind` is that of the save that wrote it, also when it ends after the Save command.
    void noteWritten(const QByteArray &bytes, const QByteArray &hashBefore, NoteLifecycle::SaveKind kind);

private:
    void showInBackground(const notes::LargeText &large);
    void largeNoteLoaded(const NoteLoader::Loaded &loaded);
    // The note is in the editor (or the grid): says so, unmodified; a complete one has its cursor
    // back and counts its edits from now on.
    void announceShown(bool complete);
    // Whether the lines make a table within the limit; tells the user when they do not.
    bool tableFits(const QStringList &lines);
    // Takes the grid's pending edit. When the note is modified, the text behind the grid becomes
    // the grid's, which is returned: what a save writes.
    std::optional<QString> gridToText();
    void setModified(bool modified);

    NotebookSession &m_session;
    const SettingsModel &m_settings;
    NoteEditor &m_editor;
    TableGrid &m_grid;
    QStackedWidget &m_viewingPanel;
    LockedNotes &m_lockedNotes;
    CursorPositions &m_cursorPositions;
    Prompts &m_prompts;
    const notes::ShowLimits m_limits = notes::ShowLimits::fromEnvironment();
    NoteLoader m_loader;
    // After the loader: a save in flight ends before a load's thread stops.
    NoteSaver m_saver;
    bool m_showWhole = false; // the next show reads the note in one go
    std::optional<std::pair<qsizetype, qsizetype>> m_selectWhenComplete;
};
