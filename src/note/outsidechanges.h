// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/notelifecycle.h"
#include "note/notestate.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class Navigation;
class NoteEditor;
class Prompts;
class TabEditing;

// Notices what other programs do to the file the shown note came from: its note file, or a linked
// note's target. Owns the watch on that file and its folder, and the question asked when the note
// has edits of its own; uses the note lifecycle to save, the navigation to show the note again
// and the tab editing to add a tab for the user's text.
//
// A note without edits is shown again from its file, the caret kept where it can be. A note with
// edits asks: keep my text (written over the file), load the file's text, or save my text under a
// new tab. A save asks the same before it would write over a file changed since it was read.
class OutsideChanges : public QObject
{
    Q_OBJECT
public:
    OutsideChanges(NotebookSession &session, NoteLifecycle &note, Navigation &navigation, TabEditing &tabs,
                   NoteEditor &editor, Prompts &prompts);

    // Watches the file of the note now shown (the note was shown, or its tab moved).
    void watchShownNote();
    // While held (at start, until the first note is painted) no folder watch is armed; the
    // release arms the shown note's folder.
    void holdFolderWatch(bool held);
    // While held (a sync writes the notebook, and the note is shown again from its files once it
    // is over) what the watch sees waits: the notebook is not read half written.
    void holdWatch(bool held) { m_held = held; }
    // The note lifecycle's check before it writes a modified note over its file.
    NoteLifecycle::BeforeWrite beforeWrite();

    QString watchedFile() const { return m_file; }
    bool watchesFolder() const { return !m_watcher.directories().isEmpty(); }

signals:
    // The user gave the note's edits up for the file's text.
    void editsDropped();

private:
    enum class Asked { WhileEdited, BeforeSave };

    // The file the shown note's text came from and goes back to; empty when there is none.
    QString shownFile() const;
    // `afresh`: every watch is taken anew, the folder's at once; otherwise a folder already
    // watched keeps its watch and a new one is armed from the event loop.
    void arm(bool afresh);
    void armFolder();
    // Runs once a burst of signals has settled: editors write a file in several steps.
    void settled();
    NoteLifecycle::BeforeWrite ask(Asked when, const QString &path);
    void reloadKeepingCaret();
    bool saveToNewTab(Asked when);

    NotebookSession &m_session;
    NoteLifecycle &m_note;
    Navigation &m_navigation;
    TabEditing &m_tabs;
    NoteEditor &m_editor;
    Prompts &m_prompts;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QTimer m_folderArming;
    QString m_file;
    QString m_folder;
    bool m_folderHeld = false;
    bool m_held = false;
    bool m_fileSignalled = false;
    // A question is open: the signals of its answer's own writes wait until it is answered.
    bool m_asking = false;
    bool m_folderReported = false;
    // The file as it was when the user cancelled the question: that change is not asked about
    // again until the next save, which would write over it.
    notes::FileStamp m_declined;
};
