// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sync/syncrequests.h"

#include "app/notebooklock.h"
#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "history/historystore.h"
#include "history/noteversions.h"
#include "note/outsidechanges.h"
#include "store/notebookfiles.h"

#include <QApplication>
#include <QStatusBar>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

// What one sync in progress carries from its request to its end.
struct SyncRequests::Running
{
    quint64 ticket = 0;
    QString folder;
    notesync::SyncRequest request;
    // The note shown when it began, by place and by name: the same note is shown again after.
    int category = 0;
    int tab = 0;
    QString categoryEntry;
    QString tabName;
    // The store of the notebook, the window's own when it has one.
    history::HistoryStore *store = nullptr;
    std::unique_ptr<history::HistoryStore> ownStore;
    notesync::SyncReport report; // written by the thread, read once it has ended
};

SyncRequests::SyncRequests(NotebookSession &session, Navigation &navigation, NoteLifecycle &note,
                           NoteVersions &versions, OutsideChanges &outsideChanges, NotebookLock &lock,
                           QStatusBar &statusBar, Prompts &prompts)
    : m_session(session)
    , m_navigation(navigation)
    , m_note(note)
    , m_versions(versions)
    , m_outsideChanges(outsideChanges)
    , m_lock(lock)
    , m_statusBar(statusBar)
    , m_prompts(prompts)
{
    // Taken from the event loop, not inside the socket's own handler: what a sync does to the
    // window (a save, a new notebook shown) is then never under the listener's feet.
    connect(&m_lock, &NotebookLock::syncRequested, this, &SyncRequests::take, Qt::QueuedConnection);
}

SyncRequests::~SyncRequests()
{
    finish();
}

void SyncRequests::refuse(quint64 ticket, const QString &why)
{
    notesync::SyncReport report;
    report.exitCode = 2;
    report.error = why;
    m_lock.answerSync(ticket, notesync::reportAnswer(report));
    m_statusBar.showMessage(m_session.texts.text(lang::Message::SyncFailed).arg(why));
}

void SyncRequests::take(quint64 ticket, const QString &remote)
{
    const lang::LanguageTexts &texts = m_session.texts;
    // A caller that gave up (it waited for a window that did not answer in time) said nothing is
    // synced: nothing is.
    if (!m_lock.syncCallerWaiting(ticket))
        return;
    if (running()) {
        refuse(ticket, texts.text(lang::Message::SyncAlreadyRunning));
        return;
    }
    // A question open in the window would be answered about a notebook rewritten meanwhile.
    if (QApplication::activeModalWidget()) {
        refuse(ticket, texts.text(lang::Message::SyncDialogOpen));
        return;
    }
    // The shown note is saved as leaving it saves it; what stops the save is the caller's to read.
    QString reason;
    bool saved = false;
    {
        const Prompts::ErrorsTaken taken(
            m_prompts, [&reason](const QString &text) { reason += (reason.isEmpty() ? QString() : u" "_s) + text; });
        saved = m_navigation.leave();
    }
    if (!saved) {
        refuse(ticket, texts.text(lang::Message::SyncNoteNotSaved)
                           .arg(m_session.currentTabName(),
                                reason.isEmpty() ? texts.text(lang::Message::SyncNoteNotSavedNoReason) : reason));
        return;
    }
    m_running = std::make_unique<Running>();
    Running &run = *m_running;
    run.ticket = ticket;
    run.folder = m_session.folders.working;
    run.request.remote = remote;
    run.category = m_session.position().currentCategory;
    run.tab = m_session.position().currentTab;
    run.categoryEntry = m_session.currentCategoryEntry();
    run.tabName = m_session.currentTabName();
    run.store = m_versions.store();
    if (!run.store || run.store->workingFolder() != run.folder) {
        run.ownStore = std::make_unique<history::HistoryStore>(run.folder);
        run.store = run.ownStore.get();
    }
    // From here until the end nothing of the window touches the notebook: input waits, and so
    // does the watch on the note's file.
    m_outsideChanges.holdWatch(true);
    emit busyChanged(true);
    m_statusBar.showMessage(texts.text(lang::Message::SyncRunning));
    // The step fetches, merges and writes for seconds; the window's thread goes on painting and
    // answering the caller that it is at work.
    m_thread = QThread::create([&run] { run.report = notesync::syncAsRequested(run.folder, run.request, *run.store); });
    connect(m_thread, &QThread::finished, this, &SyncRequests::ended);
    m_thread->start();
}

void SyncRequests::ended()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const std::unique_ptr<Running> run = std::move(m_running);
    m_outsideChanges.holdWatch(false);
    emit busyChanged(false);
    // The same note again where it is now: found by its category's and tab's names, else at
    // the place it stood.
    int category = run->category;
    int tab = run->tab;
    store::ListFile categories;
    QString unread; // a list not read here is read again, and reported, by the navigation
    if (store::readListFile(run->folder + store::CategoryListFile, &categories, &unread)) {
        if (const qsizetype c = categories.entries.indexOf(run->categoryEntry); c >= 0) {
            category = int(c);
            store::ListFile tabs;
            if (store::readListFile(run->folder + store::TabListFileName(category), &tabs, &unread))
                if (const qsizetype t = tabs.entries.indexOf(run->tabName); t >= 0)
                    tab = int(t);
        }
    }
    m_navigation.notebookRewritten(category, tab);
    const notesync::SyncReport &report = run->report;
    if (report.exitCode == 2) {
        m_statusBar.showMessage(m_session.texts.text(lang::Message::SyncFailed).arg(report.error));
    } else {
        const QStringList lines = report.out.split(u'\n', Qt::SkipEmptyParts);
        auto count = [&lines](const QString &title) {
            return QString::number(std::count_if(lines.begin(), lines.end(),
                                                 [&title](const QString &line) { return line.startsWith(title); }));
        };
        m_statusBar.showMessage(m_session.texts.text(lang::Message::SyncFinished)
                                    .arg(count(u"in: "_s), count(u"out: "_s), count(u"conflict: "_s)));
    }
    m_lock.answerSync(run->ticket, notesync::reportAnswer(report));
}

void SyncRequests::finish()
{
    if (m_thread)
        ended();
}
