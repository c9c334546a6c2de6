// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/workingfolders.h"

#include "app/notebooklock.h"
#include "core/cursorpositions.h"
#include "core/navigation.h"
#include "core/prompts.h"
#include "note/notestate.h"
#include "settings/languagetexts.h"
#include "settings/settingsmodel.h"
#include "settings/workingfolderrules.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <system_error>

namespace {

// Makes `folder` the process's current folder; false, with the process where it was, when the
// folder is gone or cannot be entered.
bool enter(const QString &folder)
{
    return QFileInfo(folder).isDir() && QDir::setCurrent(folder);
}

} // namespace

WorkingFolders::WorkingFolders(NotebookSession &session, SettingsModel &settings, Navigation &navigation,
                               CursorPositions &cursorPositions, Prompts &prompts, NotebookLock &lock,
                               QList<QAction *> recentCommands, QWidget &focusAfterOpen, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_settings(settings)
    , m_navigation(navigation)
    , m_cursorPositions(cursorPositions)
    , m_prompts(prompts)
    , m_lock(lock)
    , m_recentCommands(std::move(recentCommands))
    , m_focusAfterOpen(focusAfterOpen)
    , m_startedIn(store::withTrailingSlash(QDir::currentPath()))
{
    if (!m_recentCommands.isEmpty())
        m_recentCommands.first()->setCheckable(true);
    // The list is a setting: whatever changes it, the menu follows.
    connect(&m_settings, &SettingsModel::changed, this, &WorkingFolders::ShowRecentFolders);
    LoadRecentFolders();
}

bool WorkingFolders::ClaimWorkingFolder()
{
    if (m_claimed)
        return true;
    // A notebook named on the command line is all this start opens: nothing is made for another.
    if (m_requested.isEmpty())
        makeStartFolder();
    Folders &folders = m_session.folders;
    const QString wanted = m_requested.isEmpty()
                               ? settings::wantedWorkingFolder(m_settings.values().WorkingDir, folders.start)
                               : m_requested;
    if (enter(wanted)) {
        folders.working = wanted;
        folders.lastDialog = wanted;
    } else {
        // A stored folder that cannot be entered: the notebook is the folder the program started in.
        folders.working = folders.start;
    }
    switch (m_lock.takeAtStart(folders.working)) {
    case NotebookLock::Result::Taken:
        break;
    case NotebookLock::Result::Unguarded:
        warnUnguarded(folders.working);
        break;
    case NotebookLock::Result::HandedOver:
        return false;
    case NotebookLock::Result::InUse: {
        const QString question = m_session.texts.text(lang::Message::NotebookInUse)
                                     .arg(QDir::toNativeSeparators(folders.working), QString::number(m_lock.holder()));
        if (!m_prompts.askYesNo(question))
            return false;
        // Read only, so the two programs never write the same note.
        m_lockTextForRun = true;
        m_lockTextBefore = m_settings.values().LockText;
        m_settings.change([](settings::Settings &s) { s.LockText = true; });
        break;
    }
    }
    m_claimed = true;
    return true;
}

void WorkingFolders::makeStartFolder()
{
    const QString stored = m_settings.values().WorkingDir;
    if (!folders::startsInUserDataFolder(m_startedIn, stored))
        return;
    QStringList samples;
    for (const QString &folder : std::as_const(programFolders))
        samples << QDir(folder).filePath(folders::SampleNotebook);
    const folders::StartFolder start = folders::startFolder(m_startedIn, stored, samples, m_session.texts);
    Folders &folders = m_session.folders;
    if (start.folder != folders.start) {
        folders.start = start.folder;
        folders.lastDialog = folders.start + folders::SampleNotebook + u'/';
        folders.working = folders.start;
    }
    if (!start.error.isEmpty())
        m_prompts.error(start.error);
}

bool WorkingFolders::OpenWorkingFolder()
{
    if (!ClaimWorkingFolder())
        return false;
    // The next start-up of this window (another stored folder) claims its folder anew.
    m_claimed = false;
    openNotebook();
    if (!m_requested.isEmpty()) {
        m_requested.clear();
        AddRecentFolder(m_session.folders.working);
    }
    return true;
}

settings::Settings WorkingFolders::valuesToStore(settings::Settings values) const
{
    if (m_lockTextForRun && values.LockText)
        values.LockText = m_lockTextBefore;
    return values;
}

void WorkingFolders::warnUnguarded(const QString &folder)
{
    m_prompts.error(m_session.texts.text(lang::Message::NotebookUnguarded).arg(QDir::toNativeSeparators(folder)));
}

bool WorkingFolders::lockWhileRunning(const QString &folder)
{
    const NotebookLock::Result result = m_lock.take(folder);
    if (result == NotebookLock::Result::Unguarded)
        warnUnguarded(folder);
    if (result != NotebookLock::Result::InUse)
        return true;
    m_prompts.error(m_session.texts.text(lang::Message::NotebookOpenElsewhere)
                        .arg(QDir::toNativeSeparators(folder), QString::number(m_lock.holder())));
    return false;
}

void WorkingFolders::openNotebook()
{
    // The notebook's files are addressed through the working folder; it is also made the
    // process's current folder, as files the user names relative to it expect.
    Folders &folders = m_session.folders;
    if (!QDir::setCurrent(folders.working))
        folders.working = store::withTrailingSlash(QDir::currentPath());
    // Saves killed mid-write may have left their temporary files here; ours only, and never one a
    // living writer (another window, the command line, this one) still holds. Listing a notebook of
    // 100,000 notes takes a good part of a start, so it is done beside the window's thread.
    waitForLeftTemporaries();
    const auto removeLeft = [folder = folders.working] { store::removeLeftTemporaries(folder); };
    try {
        m_leftTemporaries = std::async(std::launch::async, removeLeft);
    } catch (const std::system_error &) {
        removeLeft(); // no thread to be had: here, then
    }
    // Another window that holds this notebook may be in the middle of a step of its own.
    if (m_lock.holds() || !m_lockTextForRun)
        beforeOpening();
    m_navigation.openNotebook();
    m_focusAfterOpen.setFocus();
}

void WorkingFolders::waitForLeftTemporaries()
{
    if (m_leftTemporaries.valid())
        m_leftTemporaries.wait();
}

void WorkingFolders::LoadRecentFolders()
{
    // The settings file gave the list, its empty values skipped and at most nine kept.
    ShowRecentFolders();
}

void WorkingFolders::AddRecentFolder(const QString &path)
{
    m_settings.change(
        [&path](settings::Settings &s) { s.RecentFolders = folders::withRecentFolder(s.RecentFolders, path); });
    ShowRecentFolders();
}

void WorkingFolders::ShowRecentFolders()
{
    const QStringList &list = m_settings.values().RecentFolders;
    for (qsizetype k = 0; k < m_recentCommands.size(); ++k) {
        QAction *command = m_recentCommands.at(k);
        const bool shown = k < list.size();
        if (shown)
            command->setText(folders::recentFolderCaption(int(k) + 1, list.at(k)));
        command->setVisible(shown);
    }
    // The first command carries its check mark whatever a click on it did.
    if (!m_recentCommands.isEmpty())
        m_recentCommands.first()->setChecked(true);
}

void WorkingFolders::changeWorkingFolder()
{
    const lang::LanguageTexts &texts = m_session.texts;
    if (!m_navigation.leave())
        return;
    const QString &working = m_session.folders.working;
    const std::optional<QString> chosen =
        m_prompts.chooseFolder(texts.text(lang::Message::ChooseWorkingFolder), working);
    if (!chosen || chosen->isEmpty())
        return;
    const QString folder = store::withTrailingSlash(QDir::cleanPath(QDir(working).absoluteFilePath(*chosen)));
    if (!enter(folder)) {
        m_prompts.error(texts.text(lang::Message::FolderNotOpened).arg(QDir::toNativeSeparators(folder)));
        return;
    }
    switchTo(folder, -1);
}

void WorkingFolders::openRecentFolder(int entry)
{
    const QStringList list = m_settings.values().RecentFolders;
    if (entry < 0 || entry >= list.size())
        return;
    if (!m_navigation.leave()) {
        ShowRecentFolders();
        return;
    }
    const QString &stored = list.at(entry);
    const QString folder = store::withTrailingSlash(QDir(m_session.folders.working).absoluteFilePath(stored));
    if (!enter(folder)) {
        // A folder that is gone stays gone: the entry would only fail again.
        m_prompts.error(m_session.texts.text(lang::Message::RecentFolderGone).arg(QDir::toNativeSeparators(stored)));
        m_settings.change([entry](settings::Settings &s) { s.RecentFolders.removeAt(entry); });
        ShowRecentFolders();
        return;
    }
    switchTo(folder, entry);
}

void WorkingFolders::switchTo(const QString &folder, int replacedEntry)
{
    // The folder being left keeps where the user was, as at exit.
    m_cursorPositions.SaveLastCategory();
    m_cursorPositions.SaveLastTab();
    if (!lockWhileRunning(folder)) {
        QDir::setCurrent(m_session.folders.working);
        ShowRecentFolders();
        return;
    }
    m_session.folders.working = folder;
    openNotebook();
    const QString opened = m_session.folders.working;
    m_settings.change([&](settings::Settings &s) {
        // The chosen entry gives way to the folder as it is now written, with its "/".
        if (replacedEntry >= 0)
            s.RecentFolders.removeAt(replacedEntry);
        s.WorkingDir = opened;
    });
    AddRecentFolder(opened);
}
