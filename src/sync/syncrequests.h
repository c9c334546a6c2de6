// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notestate.h"
#include "sync/syncrequest.h"

#include <QObject>
#include <QString>

#include <memory>

class Navigation;
class NoteLifecycle;
class NotebookLock;
class NoteVersions;
class OutsideChanges;
class Prompts;
class QStatusBar;
class QThread;

// The syncs that `quillmark --sync` hands to this window through the notebook's socket, so that
// the notebook has one writer. The shown note is saved first (a note that cannot be saved refuses
// the sync, with the reason); the sync step then runs on a thread of its own while the window is
// read-only (busyChanged) and its watch on the note's file waits, so that nothing of the window
// reads or writes the notebook meanwhile; once it is over the lists and the shown note are read
// again through the navigation, and the caller gets the report the command line prints.
class SyncRequests : public QObject
{
    Q_OBJECT
public:
    SyncRequests(NotebookSession &session, Navigation &navigation, NoteLifecycle &note, NoteVersions &versions,
                 OutsideChanges &outsideChanges, NotebookLock &lock, QStatusBar &statusBar, Prompts &prompts);
    ~SyncRequests() override;

    // A sync is running.
    bool running() const { return m_thread != nullptr; }
    // Waits for a running sync and ends it as it would have ended (the window is closing).
    void finish();

signals:
    // The window is read-only while a sync writes the notebook, and takes input again after.
    void busyChanged(bool busy);

private:
    void take(quint64 ticket, const QString &remote);
    void refuse(quint64 ticket, const QString &why);
    void ended();

    NotebookSession &m_session;
    Navigation &m_navigation;
    NoteLifecycle &m_note;
    NoteVersions &m_versions;
    OutsideChanges &m_outsideChanges;
    NotebookLock &m_lock;
    QStatusBar &m_statusBar;
    Prompts &m_prompts;

    struct Running;
    std::unique_ptr<Running> m_running;
    QThread *m_thread = nullptr;
};
