// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notefile.h"

#include <QObject>
#include <QString>

class LockedNotes;
class Navigation;
class NoteEditor;
class NoteLifecycle;
class NotebookSession;
class Prompts;
class QAction;
class SettingsModel;

// Lock Note and Unlock Note, and the offer to move a note of the old locked form to the strong
// one. Owns the enabled state of its two commands and the answer to the offer, one per notebook,
// kept in the user's state folder beside the notebook's recovery copies (never in the notebook,
// whose files stay as they are). Uses the lifecycle to write the shown note in its new form at
// once, the navigation to show it again, and the key of the run.
class NoteLocking : public QObject
{
    Q_OBJECT
public:
    struct Commands
    {
        QAction *lock = nullptr;
        QAction *unlock = nullptr;
    };
    NoteLocking(NotebookSession &session, NoteLifecycle &lifecycle, Navigation &navigation, NoteEditor &editor,
                LockedNotes &lockedNotes, const SettingsModel &settings, Prompts &prompts, Commands commands,
                QObject *parent = nullptr);

    // Writes the shown note in the strong locked form, asking for a new key word (twice) when
    // none is in use; a note of the old form moves to the strong one.
    void lockNote();
    // Writes the shown locked note back as plain text, after the user's word.
    void unlockNote();
    // A note was shown: the commands follow it, and a note of the old form opened with its key
    // word is offered the strong form (once per notebook; the answer holds for its other notes).
    void noteShown();

    // What the user answered to the offer for a notebook.
    enum class Answer { NotAsked, Convert, Keep };
    static QString answerFile(const QString &workingFolder);
    static Answer storedAnswer(const QString &workingFolder);

signals:
    // The note at (category, tab) was just written in the strong locked form, from plain text or
    // from the old form: what was kept of it before is no longer to be kept in the clear.
    void noteLocked(int category, int tab);

private:
    // Writes the shown note at once as locked in `form`, or as plain text (None). False, with the
    // note's flags as they were, when it could not be written.
    bool rewrite(notes::LockForm form);
    void showAgain();
    void updateCommands();
    bool storeAnswer(Answer answer);

    NotebookSession &m_session;
    NoteLifecycle &m_lifecycle;
    Navigation &m_navigation;
    NoteEditor &m_editor;
    LockedNotes &m_lockedNotes;
    const SettingsModel &m_settings;
    Prompts &m_prompts;
    Commands m_commands;
    bool m_showingAgain = false;     // a failed write shows the note again: no new offer then
    bool m_conversionFailed = false; // an offered conversion could not be written in this run
};
